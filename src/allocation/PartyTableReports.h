#pragma once

#include "CellStore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The tool's reports of the main window's result and of the overview, over a party table.

// A party table as the main window holds it once a seat file is opened or a municipality
// chosen: the party count as read, the table's cells, the caption the printouts name and the
// election year of the data files. Not a committee: the seat count is given to each report.
struct LoadedPartyTable
{
    QString partyCountText;
    CellStore partyTable{5, 40};
    QString caption;
    QString electionYear;
};

// Input that the reports refuse, with the Swedish text to show.
class ReportRefused
{
public:
    explicit ReportRefused(QString text) : text_(std::move(text)) {}
    const QString& text() const { return text_; }

private:
    QString text_;
};

// "&Välj": the party count must lie in 1..30; the rows get their numbers. Returns the count.
int confirmPartyCount(LoadedPartyTable& table);

enum class ReportFormat { Printout, Csv };

struct Report
{
    QByteArray bytes;             // Windows-1252, CR LF
    bool drawn = false;           // whether a drawing of lots took place
    int seatsAwaitingDraw = 0;    // the result: the seats left to a drawing that did not take place
    QList<int> sizesAwaitingDraw; // the overview: the sizes whose drawing did not take place
};

// The result for `seats` seats as "&Beräkna" gives it, and "&Lotta" with `seed` when the
// calculation stops at a tie. Without a seed a tie stays as "&Beräkna" leaves it: the tied
// parties marked "L", the totals of the seats given. `date` heads the printout.
Report resultReport(LoadedPartyTable& table, int seats, std::optional<quint32> seed,
                    ReportFormat format, const QString& date);

// The overview for committees of 1 to `maximum` seats as "Visa &översikt" gives it, every
// drawing seeded with `seed`. Without a seed nothing is drawn: each size is as the main window
// leaves it before "&Lotta", the tied parties marked "L" after the seats given. As CSV, one line
// per size and party: storlek;parti;mandat;platser;lottning, the seats a number (empty without
// a seat) and the drawing's mark "L", "L*" or empty.
Report overviewReport(const LoadedPartyTable& table, int maximum, std::optional<quint32> seed,
                      ReportFormat format, const QString& date);
