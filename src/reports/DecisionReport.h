#pragma once

#include "Persons.h"
#include "Plan.h"
#include "PrintDocument.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

// The council's decision for the minutes: for every committee the term, the members (name,
// party, chair and vice-chairs marked), the substitutes in the order they serve, with the
// act's rule of that order stated once, and the draws held; the persons elected at the meeting
// where the committee has them, else the proposal, each section saying which. One set of
// sections, rendered as text, as PDF by the report room's typesetter and as an OpenDocument
// text that word processors open.
namespace Planning {

struct DecisionDocument
{
    QString title;
    QList<PrintSection> sections;
};

// `persons` is planPersons of the plan; `date` the document's.
DecisionDocument buildDecision(const Plan& plan, const QList<CommitteePersons>& persons,
                               const QDate& date);

// The plan read, calculated and its decision built.
DecisionDocument buildDecision(const Plan& plan, const QDate& date);

QString decisionText(const DecisionDocument& document);
// Needs a QGuiApplication. Empty only when Qt could not paint the PDF.
QByteArray decisionPdf(const DecisionDocument& document);
// The OpenDocument text (.odt) from Qt's document writer. Needs a QGuiApplication. Empty only
// when Qt could not write it.
QByteArray decisionOdt(const DecisionDocument& document);

} // namespace Planning
