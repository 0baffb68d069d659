#pragma once

#include "PlanReport.h"

#include <QWidget>

class QLabel;
class QTabWidget;
class QTableView;
class QTextBrowser;
class ReportTableModel;

// The result of the chosen committee: per election (members, substitutes) a page with the
// demand for a proportional election, the groups alone and with cooperation side by side, the
// seat order of both with the next seat, and the sentences of the report (equal numbers, the
// drawing, the next seat, the margin). In place of a result: why there is none.
class ResultView : public QWidget
{
    Q_OBJECT

public:
    explicit ResultView(QWidget* parent = nullptr);

    // `problems`: why part of the result is left out (a cooperation that breaks a rule).
    void showCommittee(const Planning::ReportCommittee& report, const QStringList& problems = {});
    // The page of an election, shown when the committee has it.
    void showElection(Planning::Election election);
    // No result: the plan breaks a rule (each problem a sentence), or has no committee.
    void showNothing(const QString& heading, const QStringList& reasons);

    struct ElectionPage
    {
        QWidget* page = nullptr;
        QLabel* demand = nullptr;
        QTableView* groups = nullptr;
        QTableView* seatOrder = nullptr;
        QTextBrowser* sentences = nullptr;
        ReportTableModel* groupsModel = nullptr;
        ReportTableModel* seatOrderModel = nullptr;
    };

    QLabel* heading;
    // The committee's notices (recorded draws that no longer hold), or why nothing is shown.
    QLabel* notices;
    QTabWidget* elections;
    ElectionPage members;
    ElectionPage substitutes;

private:
    ElectionPage makePage(const QString& name);
    void fill(ElectionPage& page, const Planning::ReportElection& report);
};
