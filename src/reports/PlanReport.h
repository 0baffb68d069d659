#pragma once

#include "PlanCalculation.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace Planning {

// The report for the minutes, built once from a calculated plan and rendered as text, CSV and
// PDF. It holds what every rendering shows, the Swedish sentences included; the renderings
// only lay it out.

// One group's claim on a seat of the seat order.
struct ReportClaim
{
    QString group;
    int mandates = 0;
    int divisor = 1;
    Fraction number() const { return {mandates, divisor}; }
};

// A seat of the seat order, or the next seat. A seat that waits for a drawing of lots, and a
// next seat that several groups could take, have one claim per group in the draw.
struct ReportSeat
{
    int seat = 0;
    QList<ReportClaim> claims;
    SeatMark mark = SeatMark::None;
    bool waiting = false; // the seat waits for a drawing of lots among the claims
};

struct ReportSeatOrder
{
    QList<ReportSeat> seats; // 1..N
    ReportSeat next;         // no claims when no group has mandates
};

// The seat order of one calculation, with its groups' names.
ReportSeatOrder seatOrderOf(const ExactDHondt& allocation, const QStringList& groupNames);

struct ReportGroupRow
{
    QString group;
    QStringList parties; // a cooperation's parties; empty for a party alone
    int mandates = 0;
    SeatRange seats;
    int sureSeats = 0;
    int drawnSeats = 0;
    QStringList drawnAmong; // the groups of the drawing this group takes part in
    bool canDemand = false; // its mandates reach the demand for a proportional election
};

struct ReportScenario
{
    Scenario scenario = Scenario::Alone;
    QString heading; // "Varje parti för sig", "Med samverkan"
    bool noMandates = false;
    QList<ReportGroupRow> groups;
    ReportSeatOrder seatOrder;
    // Equal numbers, draws (waiting or decided), next seat, margin. A number expression in a
    // sentence is held together by no-break spaces (U+00A0).
    QStringList sentences;
    // The drawing of lots for the last seats, waiting or decided, as among the sentences; empty
    // when there is none.
    QString drawSentence;
};

// A row of "Varje parti för sig och med samverkan": a group with cooperation (a party alone or
// a cooperation), and below a cooperation each of its parties alone.
struct ReportComparisonRow
{
    QString group;
    bool partOfCooperation = false; // a party of the cooperation above it
    int mandates = 0;
    QString alone;      // "5", "0 eller 1", "0–2": alone, or a cooperation's parties added up
    QString together;   // with cooperation; empty for a cooperation's party
    QString difference; // "+1", "-1", "0", or "lottas"; empty for a cooperation's party
};

struct ReportElection
{
    Election election = Election::Members;
    QString heading; // "Ledamöter, 7 platser"
    int seatCount = 0;
    int required = 0;
    QString demandSentence;
    QList<ReportScenario> scenarios; // alone, then with cooperation
    QList<ReportComparisonRow> comparison;
};

struct ReportCommittee
{
    QString name;
    QString summary;
    QStringList notices; // recorded draws that do not hold
    QList<ReportElection> elections;
};

// A row of the first page's table: a committee's members and substitutes of one group in the
// scenario that applies.
struct ReportSummaryRow
{
    QString committee; // on the committee's first row only
    QString group;
    QString members; // "3", "0 eller 1"
    QString substitutes;
};

struct ReportParty
{
    QString abbreviation;
    QString fullName;
    int mandates = 0;
};

struct PlanReportDocument
{
    QString title;
    QString subtitle; // election year and date
    QString method;   // the rule the calculation follows and the act it follows
    // The first page, for the minutes: which scenario applies, every committee's seats per
    // group in it, and the drawings of lots waiting or held (and recorded draws that do not
    // hold). The calculations follow as an appendix.
    QString caseSentence;
    QList<ReportSummaryRow> summary;
    QStringList drawSentences;
    QString appendixHeading; // "Bilaga: beräkningarna", before the parties
    QList<ReportParty> parties;
    int totalMandates = 0;
    QStringList cooperations; // one line each; one line saying none when there are none
    QList<ReportCommittee> committees;
};

PlanReportDocument buildPlanReport(const Plan& plan, const PlanResult& result, const QDate& date);

// The committee of that name, or nothing.
const ReportCommittee* findCommittee(const PlanReportDocument& document, const QString& name);

// Words shared by the renderings.
QString seatsText(const SeatRange& seats); // "5", "0 eller 1", "0–2"
QString seatMarkText(SeatMark mark); // "lika jämförelsetal", "lottad vid sammanträdet", ...
// "10/4 = 5/2 = 2,50", "10/2 = 5" (5/1 goes without saying), with no-break spaces.
QString claimNumbersText(const QList<ReportClaim>& claims);
// "+1", "0", "-1", or "lottas" while a draw leaves it open.
QString differenceText(const std::optional<int>& difference);

} // namespace Planning
