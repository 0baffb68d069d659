#pragma once

#include "Ballots.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The count file (*.nval): one meeting's proportional election as UTF-8 JSON, ASCII keys,
// versioned.
//
//   {
//     "format": "orvanda-valrakning",
//     "version": 1,
//     "organ": "Kommunfullmäktige",
//     "namnd": "Socialnämnden",
//     "datum": "2026-12-14",
//     "narvarande": 51,
//     "valforrattare": "Eva Ek",
//     "overskjutande": "skrivna",
//     "ledamoter": {
//       "platser": 9,
//       "valsedlar": [
//         {"beteckning": "S", "antal": 17, "namn": ["Anna Ek", {"namn": "Bo", "skal": "struket"}]}
//       ],
//       "ogiltiga": [{"antal": 1, "skal": "saknar gruppbeteckning"}],
//       "lottningar": [
//         {"omgang": 4, "mellan": ["B", "C"], "vinnare": "C", "jamforelsetal": "5"}
//       ]
//     },
//     "ersattare": { the same keys }
//   }
//
// "narvarande", "valforrattare", "overskjutande" (the names as written), "ogiltiga",
// "lottningar", "ersattare", and a draw's "jamforelsetal" and "av" (the meeting) may be left
// out; "slumpfro" belongs to a draw by the program and only there. A key the version does not
// know is refused, never dropped.
namespace Count {

inline const QString CountFileFormat = QStringLiteral("orvanda-valrakning");
inline constexpr int CountFileVersion = 1;
inline const QString CountFileSuffix = QStringLiteral("nval");

// The most bytes a count file is read from: a count at its bounds (1,000 ballot lines of 99
// names in each election) is some megabytes of names, and a real one a few kilobytes.
constexpr qint64 MaxCountFileBytes = 4 * 1024 * 1024;
// The ballots of one line, of one kind of invalid ballot, and the members present: more than
// any meeting has, and few enough that every sum stays exact in 64 bits.
constexpr int MaxBallotCount = 100000;
// The recorded draws of one election: one a round at the most, and no count of 1,000 ballot
// lines needs that many rounds with a tie.
constexpr int MaxRecordedDraws = 1000;
// The largest seed of a draw by the program: every whole number up to it is exact as a JSON
// number (a double), and every larger one reads as at least 2^53, so none is taken for another.
constexpr quint64 MaxDrawSeed = (quint64(1) << 53) - 1;

struct CountFileResult
{
    std::optional<Meeting> meeting; // when the file is a count that keeps every rule
    QStringList problems; // otherwise: one Swedish line each, naming the file and the place
};

// The count in `bytes`, or every problem found, each line "SOURCE: PLACE: text" (at most the
// first 20, then a line counting the rest). A UTF-8 byte-order mark is skipped.
CountFileResult parseCountFile(const QByteArray& bytes, const QString& source);

// The count file at `path`, read whole up to MaxCountFileBytes; `path` names it in the
// problems. Throws FileError when it cannot be read or is larger.
CountFileResult readCountFile(const QString& path);

// The file's bytes: UTF-8 without a byte-order mark, keys in the order above, two blanks of
// indentation, one ballot line and one draw a line, lines ended by LF; the same count always
// gives the same bytes.
QByteArray countFileBytes(const Meeting& meeting);

// Why a name, a label or another text of the count cannot be one, as words that follow its
// place; empty when it can. The one rule of the count's texts: no control character, no bidi
// control, no invisible character, not empty, no blank at either end, and in Unicode NFC (so
// that a name typed two ways is not two persons).
QString countTextFault(const QString& text);

// Why a text cannot be a group label, beyond countTextFault(); empty when it can. Groups that
// share a label are named by the label and their number among them, "S (1)", "S (2)"
// (BallotGroup::name()), so a label may not itself end in a number in parentheses: "S (1)"
// written on a ballot could then be taken for the first of the groups labelled "S".
QString countLabelFault(const QString& label);

} // namespace Count
