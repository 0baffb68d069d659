#pragma once

#include "Plan.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The plan file (*.nplan): a plan as UTF-8 JSON, ASCII keys, versioned.
//
//   {
//     "format": "orvanda-namndplan",
//     "version": 1,
//     "kommun": "Exempelby",
//     "valar": 2026,
//     "partier": [
//       {"forkortning": "A", "beteckning": "Arbetarpartiet", "mandat": 17}
//     ],
//     "samverkan": [
//       {"namn": "G", "partier": ["D", "E", "F"]}
//     ],
//     "namnder": [
//       {
//         "namn": "Socialnämnden",
//         "ledamoter": 9,
//         "ersattare": 5,
//         "narvarande": 51,
//         "lottningar": [
//           {"val": "ledamoter", "scenario": "samverkan", "vinnare": ["SD"], "av": "sammantradet"}
//         ]
//       }
//     ]
//   }
//
// "beteckning", "samverkan", "namnder", "narvarande", "lottningar" and "av" may be left out
// (an empty name, no cooperation, no committee, the council's mandates, no draw, a draw at the
// meeting). A key the version does not know is refused, never dropped: a newer program's plan
// must not lose what it said by being saved here.
//
// Version 2 adds three keys a draw may have: "datum" (the meeting's date, "2026-12-10"; the
// program's draw "2026-12-10T14:05:09" with the time it drew), "paragraf" (the minutes'
// paragraph, "§ 112") and, for the program's draw only, "seed" (the seed it drew with, as a
// text of digits, since a JSON number holds only 53 bits exactly). A plan that uses any of them
// is written as version 2, so that a program that reads only version 1 refuses it rather than
// dropping them; any other plan is written as version 1.
//
// Version 2 also keeps the persons. The plan may have "mandatperiod" (after "valar"):
// {"fran": "2027-01-01", "till": "2030-12-31"}. A committee may have, in this order after
// "narvarande": "samverkan" (false when the plan's cooperations do not apply in it; written only
// then), and after "lottningar":
//   "nomineringar": [{"grupp": "S", "val": "ledamoter", "namn": ["Anna Ek", "Bo Berg"]}],
//   "ordforande": "Anna Ek",
//   "vice_ordforande": ["Dag Al"],
//   "vald": {"fil": "socialnamnden.nval", "datum": "2026-12-10",
//            "ledamoter": [{"grupp": "S", "roster": 7, "namn": ["Anna Ek"]}],
//            "ersattare": [{"grupp": "S", "roster": 7, "namn": ["Sara Ny"]}]}
// "vald" holds the persons an accepted count elected, per ballot group (the group that gave each
// its first seat) with the group's vote total, which orders the substitutes. A plan that uses
// any of them is version 2.
namespace Planning {

inline const QString PlanFileFormat = QStringLiteral("orvanda-namndplan");
// The newest version this program reads.
inline constexpr int PlanFileVersion = 2;
inline const QString PlanFileSuffix = QStringLiteral("nplan");

// The most bytes a plan file is read from. A real plan (a dozen parties, some twenty
// committees with their draws) is a few kilobytes, and a plan with a thousand parties and a
// thousand committees some hundreds; 4 MiB holds any of them many times over while keeping an
// endless or mistaken input (a FIFO, a large file of another kind) from being parsed as JSON.
constexpr qint64 MaxPlanFileBytes = 4 * 1024 * 1024;

struct PlanFileResult
{
    std::optional<Plan> plan; // when the file is a plan that keeps every rule of validatePlan
    QStringList problems;     // otherwise: one Swedish line each, naming the file and the place
};

// The plan in `bytes`, or every problem found, each line "SOURCE: PLACE: text" (at most the
// first 20, then a line counting the rest). A UTF-8 byte-order mark is skipped.
PlanFileResult parsePlanFile(const QByteArray& bytes, const QString& source);

// The plan file at `path`, read whole up to MaxPlanFileBytes; `path` names it in the problems.
// Throws FileError when it cannot be read or is larger.
PlanFileResult readPlanFile(const QString& path);

// The file's bytes: UTF-8 without a byte-order mark, keys in the order above, two blanks of
// indentation, lines ended by LF; the same plan always gives the same bytes.
QByteArray planFileBytes(const Plan& plan);

// The version the plan is written as: 2 when a draw keeps a date, a paragraph or a seed, or the
// plan keeps a term or a committee's persons (or leaves out its cooperations), otherwise 1.
int planFileVersion(const Plan& plan);

// Saves the plan through the safe file layer. Throws FileError when it cannot.
void writePlanFile(const QString& path, const Plan& plan);

} // namespace Planning
