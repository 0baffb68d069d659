/*
 * Reads and writes a meeting's count file: a JSON object in the program's own format with the
 * meeting's details and up to two elections (members and substitutes), each holding seats, ballot
 * lines, invalid ballots and recorded draws. parseCountFile hands the bytes to parseOwnFile with
 * parse, which checks the format header through ownFormatObject and then lets CountReader walk the
 * object. CountReader fills a Meeting and adds every problem to the shared FileProblems under the
 * place it was found, and parse gives no meeting once any problem is listed. Texts are kept in
 * their normal name form. countFileBytes writes a Meeting back as indented JSON under the same
 * keys that are read.
 */
#include "CountFile.h"

#include "Names.h"

#include "JsonFields.h"
#include "JsonWriting.h"
#include "ProblemList.h"
#include "SafeFiles.h"

#include <QDate>
#include <QJsonArray>
#include <cmath>

namespace Count {

namespace {

using namespace JsonFields;
using namespace JsonWriting;

namespace Key {
const QString Format = QStringLiteral("format");
const QString Version = QStringLiteral("version");
const QString Body = QStringLiteral("organ");
const QString Committee = QStringLiteral("namnd");
const QString Date = QStringLiteral("datum");
const QString Present = QStringLiteral("narvarande");
const QString ReturningOfficer = QStringLiteral("valforrattare");
const QString Surplus = QStringLiteral("overskjutande");
const QString Members = QStringLiteral("ledamoter");
const QString Substitutes = QStringLiteral("ersattare");
const QString Seats = QStringLiteral("platser");
const QString Ballots = QStringLiteral("valsedlar");
const QString Invalid = QStringLiteral("ogiltiga");
const QString Draws = QStringLiteral("lottningar");
const QString Label = QStringLiteral("beteckning");
const QString Count = QStringLiteral("antal");
// The same key as Names: a ballot line's name list and a name object's name are both "namn", and
// the two never stand in one object.
const QString Names = QStringLiteral("namn");
const QString Name = QStringLiteral("namn");
const QString Reason = QStringLiteral("skal");
const QString Round = QStringLiteral("omgang");
const QString Between = QStringLiteral("mellan");
const QString Winner = QStringLiteral("vinnare");
const QString Number = QStringLiteral("jamforelsetal");
const QString Origin = QStringLiteral("av");
const QString Seed = QStringLiteral("slumpfro");
} // namespace Key

// The most rounds a draw can name: far more than any count runs.
constexpr int MaxDrawRound = 1000000;

// The place of a list item in problem texts: indexed("x", 2) gives "x[2]".
QString indexed(const QString& place, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(place).arg(index);
}

// The format and version the file must declare, checked by ownFormatObject and parseOwnFile, with
// the forms of the file's name their messages use.
const OwnFormat CountFormat{CountFileFormat, CountFileVersion, QStringLiteral("valräkning"),
                            QStringLiteral("valräkningen"), QStringLiteral("en valräkning")};

// The form a text of the count is kept and compared in: the form of every name the program
// reads.
QString normalText(const QString& text)
{
    // Names in the file are compared in this form, so two spellings that normalise alike count as
    // one, for example in a draw's list of groups.
    return Names::normalName(text);
}

// Reads the count's values out of the parsed document, every problem named by its place.
class CountReader : public OwnFormatReader
{
public:
    explicit CountReader(FileProblems& problems) : OwnFormatReader(CountFormat, problems) {}

    // Reads the root; every fault is added to the problems rather than stopping the read, so one
    // pass reports all of them.
    Meeting read(const QJsonObject& root)
    {
        Meeting meeting;
        knownKeys(root, QString(),
                  {Key::Format, Key::Version, Key::Body, Key::Committee, Key::Date, Key::Present,
                   Key::ReturningOfficer, Key::Surplus, Key::Members, Key::Substitutes});
        meeting.body = text(root, Key::Body, QString());
        meeting.committee = text(root, Key::Committee, QString());
        meeting.date = date(root);
        // The present count is optional, and integer gives 0 on a missing or out-of-range value,
        // so only a valid 1..MaxBallotCount sets it.
        if (root.contains(Key::Present))
            if (const int present = integer(root, Key::Present, QString(), 1, MaxBallotCount))
                meeting.present = present;
        if (root.contains(Key::ReturningOfficer))
            meeting.returningOfficer = text(root, Key::ReturningOfficer, QString());
        // When the word is not one of the two readings, it is reported and the reading falls back
        // to Written.
        if (root.contains(Key::Surplus))
            meeting.surplus = word(root, Key::Surplus, QString(), &surplusReadingFromKey,
                                   {surplusReadingKey(SurplusReading::Written),
                                    surplusReadingKey(SurplusReading::Counted)},
                                   SurplusReading::Written);
        // Without members the substitutes are still read below, so their own faults are reported
        // alongside the 3 § one.
        if (root.contains(Key::Members)) {
            // The present count, already read, lets election() check that the ballots do not
            // outnumber the members present.
            meeting.members = election(root.value(Key::Members), Key::Members, meeting.present);
        } else if (root.contains(Key::Substitutes)) {
            add(Key::Members, QStringLiteral("saknas; ersättare får väljas proportionellt bara om "
                                             "ledamöterna har valts proportionellt (3 § lagen "
                                             "(2022:629) om proportionella val i kommuner och "
                                             "regioner)"));
        } else {
            add(Key::Members, QStringLiteral("saknas"));
        }
        if (root.contains(Key::Substitutes))
            meeting.substitutes =
                election(root.value(Key::Substitutes), Key::Substitutes, meeting.present);
        return meeting;
    }

private:
    // A list of at most `most` items, or nothing; a longer one is not read.
    std::optional<QJsonArray> list(const QJsonObject& object, const QString& key,
                                   const QString& place, qsizetype most, bool optional = false)
    {
        // A missing non-optional list is reported by field; a missing optional one gives nothing
        // quietly.
        const QString at = memberPlace(place, key);
        const auto value = optional ? optionalField(object, key, at, QJsonValue::Array, problems_)
                                    : field(object, key, at, QJsonValue::Array, problems_);
        if (!value)
            return std::nullopt;
        const QJsonArray items = value->toArray();
        // An overlong list is rejected whole, so none of its items are read or checked.
        if (items.size() > most) {
            add(at,
                QStringLiteral("har %1 poster; högst %2 får stå här").arg(items.size()).arg(most));
            return std::nullopt;
        }
        return items;
    }

    // A text that keeps the count's rule of texts, in its normal form.
    QString checkedText(const QString& text, const QString& at)
    {
        // On a fault the raw text is kept only for further messages; the added problem makes parse
        // discard the meeting.
        const QString fault = countTextFault(text);
        if (!fault.isEmpty()) {
            add(at, fault);
            return text;
        }
        return normalText(text);
    }

    QString text(const QJsonObject& object, const QString& key, const QString& place)
    {
        const QString at = memberPlace(place, key);
        const auto value = field(object, key, at, QJsonValue::String, problems_);
        // A missing or non-string value gives an empty text after its problem is added.
        return value ? checkedText(value->toString(), at) : QString();
    }

    QString date(const QJsonObject& root)
    {
        const auto value = field(root, Key::Date, Key::Date, QJsonValue::String, problems_);
        if (!value)
            return {};
        const QString text = value->toString();
        // The length check keeps only the ten-character form YYYY-MM-DD.
        if (text.size() != 10 || !QDate::fromString(text, Qt::ISODate).isValid()) {
            add(Key::Date,
                QStringLiteral("ska vara ett datum ÅÅÅÅ-MM-DD, inte %1").arg(quoted(text)));
            return {};
        }
        return text;
    }

    // A whole number from `least` to `most`.
    std::optional<qint64> number(const QJsonValue& value, const QString& at, qint64 least,
                                 qint64 most)
    {
        // A non-number gives NaN, and isDouble rejects it too; JSON numbers are doubles, so the
        // floor test turns down 2.5 and accepts 3.0 as 3.
        const double number = value.toDouble(std::nan(""));
        if (value.isDouble() && std::floor(number) == number &&
            number >= static_cast<double>(least) && number <= static_cast<double>(most))
            return static_cast<qint64>(number);
        add(at, QStringLiteral("ska vara ett heltal %1–%2").arg(least).arg(most));
        return std::nullopt;
    }

    // Every call in this file passes a least of at least 1, so the 0 returned for a missing or
    // faulty value is never a valid result.
    int integer(const QJsonObject& object, const QString& key, const QString& place, int least,
                int most)
    {
        const QString at = memberPlace(place, key);
        if (!object.contains(key)) {
            add(at, QStringLiteral("saknas"));
            return 0;
        }
        return static_cast<int>(number(object.value(key), at, least, most).value_or(0));
    }

    // Every name reason's key, offered to word() as the accepted values.
    QStringList nameReasonWords()
    {
        QStringList words;
        for (const NameReason reason : allNameReasons())
            words.append(nameReasonKey(reason));
        return words;
    }

    // Every invalid reason's key, offered to word() as the accepted values.
    QStringList invalidReasonWords()
    {
        QStringList words;
        for (const InvalidReason reason : allInvalidReasons())
            words.append(invalidReasonKey(reason));
        return words;
    }

    Election election(const QJsonValue& value, const QString& place, std::optional<int> present)
    {
        Election election;
        const auto object = this->object(value, place);
        if (!object)
            return election;
        knownKeys(*object, place, {Key::Seats, Key::Ballots, Key::Invalid, Key::Draws});
        election.seats = integer(*object, Key::Seats, place, 1, MaxSeats);
        // Sums valid and invalid ballot counts for the comparison with the members present.
        qint64 ballots = 0;
        if (const auto lines = list(*object, Key::Ballots, place, MaxBallotLines))
            for (qsizetype i = 0; i < lines->size(); ++i) {
                // The unindexed list place and the index are passed so ballotLine can add the
                // line's label to its place.
                election.ballots.append(
                    ballotLine(lines->at(i), memberPlace(place, Key::Ballots), i));
                ballots += election.ballots.last().count;
            }
        if (const auto invalid = list(*object, Key::Invalid, place, MaxBallotLines, true))
            for (qsizetype i = 0; i < invalid->size(); ++i) {
                election.invalid.append(
                    invalidBallots(invalid->at(i), indexed(memberPlace(place, Key::Invalid), i)));
                ballots += election.invalid.last().count;
            }
        if (const auto draws = list(*object, Key::Draws, place, MaxRecordedDraws, true))
            for (qsizetype i = 0; i < draws->size(); ++i)
                election.draws.append(
                    draw(draws->at(i), indexed(memberPlace(place, Key::Draws), i)));
        // Only checked when the present count is known; an equal count passes.
        if (present && ballots > *present)
            add(place, QStringLiteral("%1 valsedlar (giltiga och ogiltiga) är fler än de %2 "
                                      "närvarande ledamöterna")
                           .arg(ballots)
                           .arg(*present));
        return election;
    }

    BallotLine ballotLine(const QJsonValue& item, const QString& lines, qsizetype index)
    {
        BallotLine line;
        QString place = indexed(lines, index);
        // The label is read raw before the object is checked, only to name the line in problems,
        // e.g. a place like valsedlar[0] followed by "S" in quotes; a faulty label is left out so
        // no message quotes it.
        const QString label = item.toObject().value(Key::Label).toString();
        if (!label.isEmpty() && countTextFault(label).isEmpty())
            place += QStringLiteral(" (%1)").arg(quoted(label));
        const auto object = this->object(item, place);
        if (!object)
            return line;
        knownKeys(*object, place, {Key::Label, Key::Count, Key::Names});
        line.label = text(*object, Key::Label, place);
        // Labels ending in a number in parentheses would clash with the names groups get when they
        // share a label.
        if (const QString fault = countLabelFault(line.label); !fault.isEmpty())
            add(memberPlace(place, Key::Label), fault);
        line.count = integer(*object, Key::Count, place, 1, MaxBallotCount);
        if (const auto names = list(*object, Key::Names, place, MaxNamesOnBallot))
            for (qsizetype i = 0; i < names->size(); ++i)
                line.names.append(
                    ballotName(names->at(i), indexed(memberPlace(place, Key::Names), i)));
        return line;
    }

    // A plain string is a counted name; an object carries a reason and so marks the name as not
    // counted.
    BallotName ballotName(const QJsonValue& item, const QString& place)
    {
        BallotName name;
        if (item.isString()) {
            name.name = checkedText(item.toString(), place);
            return name;
        }
        if (!item.isObject()) {
            add(place, QStringLiteral("ska vara en text, eller ett objekt med namn och skäl"));
            return name;
        }
        const QJsonObject object = item.toObject();
        knownKeys(object, place, {Key::Name, Key::Reason});
        name.name = text(object, Key::Name, place);
        // An unknown reason word is reported and falls back to Struck.
        name.notCounted = word(object, Key::Reason, place, &nameReasonFromKey, nameReasonWords(),
                               NameReason::Struck);
        return name;
    }

    InvalidBallots invalidBallots(const QJsonValue& item, const QString& place)
    {
        InvalidBallots invalid;
        const auto object = this->object(item, place);
        if (!object)
            return invalid;
        knownKeys(*object, place, {Key::Count, Key::Reason});
        invalid.count = integer(*object, Key::Count, place, 1, MaxBallotCount);
        invalid.reason = word(*object, Key::Reason, place, &invalidReasonFromKey,
                              invalidReasonWords(), InvalidReason::NoLabel);
        return invalid;
    }

    RecordedDraw draw(const QJsonValue& item, const QString& place)
    {
        RecordedDraw draw;
        const auto object = this->object(item, place);
        if (!object)
            return draw;
        knownKeys(*object, place,
                  {Key::Round, Key::Between, Key::Winner, Key::Number, Key::Origin, Key::Seed});
        // The round must be 1..MaxDrawRound.
        draw.round = integer(*object, Key::Round, place, 1, MaxDrawRound);
        const QString betweenPlace = memberPlace(place, Key::Between);
        if (const auto groups = list(*object, Key::Between, place, MaxBallotLines)) {
            for (qsizetype i = 0; i < groups->size(); ++i) {
                const QString at = indexed(betweenPlace, i);
                if (!groups->at(i).isString()) {
                    add(at, QStringLiteral("ska vara %1").arg(kindName(QJsonValue::String)));
                    continue;
                }
                const QString group = checkedText(groups->at(i).toString(), at);
                // Compared after normalising, so two spellings of one group are reported as a
                // repeat; the repeat is still appended.
                if (draw.between.contains(group))
                    add(at, QStringLiteral("gruppen %1 står två gånger").arg(quoted(group)));
                draw.between.append(group);
            }
            // Fewer than two valid or invalid entries: a draw between one group or none is
            // reported.
            if (groups->size() < 2)
                add(betweenPlace, QStringLiteral("en lottning står mellan minst två grupper"));
        }
        draw.winner = text(*object, Key::Winner, place);
        // Checked only when both sides were read, so a missing winner or list gives its own
        // problem and not this one.
        if (!draw.winner.isEmpty() && !draw.between.isEmpty() &&
            !draw.between.contains(draw.winner))
            add(memberPlace(place, Key::Winner),
                QStringLiteral("vinnaren %1 är ingen av grupperna i lottningen")
                    .arg(quoted(draw.winner)));
        const QString numberPlace = memberPlace(place, Key::Number);
        if (const auto number =
                optionalField(*object, Key::Number, numberPlace, QJsonValue::String, problems_)) {
            // The comparison number is a text: a whole number like "5" or a fraction like "7/2";
            // an unreadable one leaves draw.number empty and is reported.
            draw.number = Ratio::fromText(number->toString());
            if (!draw.number)
                add(numberPlace, QStringLiteral("ska vara ett tal som \"5\" eller ett bråk som "
                                                "\"7/2\", inte %1")
                                     .arg(quoted(number->toString())));
        }
        // Without the key the draw keeps its default origin; an unknown word is reported and falls
        // back to Meeting.
        if (object->contains(Key::Origin))
            draw.origin =
                word(*object, Key::Origin, place, &drawOriginFromKey,
                     {drawOriginKey(DrawOrigin::Meeting), drawOriginKey(DrawOrigin::Program)},
                     DrawOrigin::Meeting);
        const QString seedPlace = memberPlace(place, Key::Seed);
        // A program draw must give its seed in 0..MaxDrawSeed; any other draw must not have one.
        if (draw.origin == DrawOrigin::Program) {
            if (!object->contains(Key::Seed))
                add(seedPlace, QStringLiteral("saknas; en lottning av programmet anger sitt "
                                              "slumpfrö"));
            else if (const auto seed = number(object->value(Key::Seed), seedPlace, 0,
                                              static_cast<qint64>(MaxDrawSeed)))
                draw.seed = static_cast<quint64>(*seed);
        } else if (object->contains(Key::Seed)) {
            add(seedPlace, QStringLiteral("bara en lottning av programmet har ett slumpfrö"));
        }
        return draw;
    }
};

// Gives a meeting only when the whole file passed, so a file with a single fault yields none.
std::optional<Meeting> parse(const QByteArray& bytes, FileProblems& problems)
{
    const std::optional<QJsonObject> root = ownFormatObject(bytes, CountFormat, problems);
    if (!root)
        return std::nullopt;
    Meeting meeting = CountReader(problems).read(*root);
    if (problems.found())
        return std::nullopt;
    return meeting;
}

// Writes a name in the form ballotName reads: a plain string when counted, an object with the
// reason's key when not.
QString nameJson(const BallotName& name)
{
    if (!name.notCounted)
        return jsonString(name.name);
    return inlineObject({pair(Key::Name, jsonString(name.name)),
                         pair(Key::Reason, jsonString(nameReasonKey(*name.notCounted)))});
}

// Round, groups, winner and origin are always written; the number only when known and the seed
// only for a program draw that has one.
QString drawJson(const RecordedDraw& draw)
{
    QStringList pairs{pair(Key::Round, QString::number(draw.round)),
                      pair(Key::Between, stringList(draw.between)),
                      pair(Key::Winner, jsonString(draw.winner))};
    if (draw.number)
        pairs.append(pair(Key::Number, jsonString(draw.number->text())));
    pairs.append(pair(Key::Origin, jsonString(drawOriginKey(draw.origin))));
    if (draw.origin == DrawOrigin::Program && draw.seed)
        pairs.append(pair(Key::Seed, QString::number(*draw.seed)));
    return inlineObject(pairs);
}

// The six-space indent nests the items inside the election's members, which sit at four spaces;
// invalid ballots and draws are written even when empty, though reading accepts them absent.
QString electionJson(const Election& election)
{
    const QString indent = QStringLiteral("      ");
    QStringList ballots;
    for (const BallotLine& line : election.ballots) {
        QStringList names;
        for (const BallotName& name : line.names)
            names.append(nameJson(name));
        ballots.append(
            inlineObject({pair(Key::Label, jsonString(line.label)),
                          pair(Key::Count, QString::number(line.count)),
                          pair(Key::Names, u'[' + names.join(QStringLiteral(", ")) + u']')}));
    }
    QStringList invalid;
    for (const InvalidBallots& ballots : election.invalid)
        invalid.append(
            inlineObject({pair(Key::Count, QString::number(ballots.count)),
                          pair(Key::Reason, jsonString(invalidReasonKey(ballots.reason)))}));
    QStringList draws;
    for (const RecordedDraw& draw : election.draws)
        draws.append(drawJson(draw));
    const QStringList members{pair(Key::Seats, QString::number(election.seats)),
                              pair(Key::Ballots, itemList(ballots, indent)),
                              pair(Key::Invalid, itemList(invalid, indent)),
                              pair(Key::Draws, itemList(draws, indent))};
    return QStringLiteral("{\n    ") + members.join(QStringLiteral(",\n    ")) +
           QStringLiteral("\n  }");
}

} // namespace

// A text that is empty once normalised, such as one of blanks only when normalName drops them, is
// reported as empty before the name rules are checked.
QString countTextFault(const QString& text)
{
    if (normalText(text).isEmpty())
        return QStringLiteral("är tom");
    return Names::nameFault(text);
}

// Traced for "S (2)": it ends with ')', the " (" is at 1, 1 + 3 = 4 is below the length 5, and the
// only character between, '2', is a digit, so it is refused; "S ()" is left alone, as 4 is not
// below its length 4, and so is "S (a)".
QString countLabelFault(const QString& label)
{
    // " (" digits ")" at the end: the form BallotGroup::name() gives groups that share a label.
    if (!label.endsWith(u')'))
        return {};
    const qsizetype open = label.lastIndexOf(QStringLiteral(" ("));
    if (open < 0 || open + 3 >= label.size())
        return {};
    // Checks every character between "(" and the final ")"; any non-digit means the label is not
    // of the refused form.
    for (qsizetype i = open + 2; i + 1 < label.size(); ++i) {
        if (label[i] < u'0' || label[i] > u'9')
            return {};
    }
    return QStringLiteral("slutar med ett tal inom parentes, men så skiljer programmet grupper "
                          "med samma beteckning åt (\"S (1)\", \"S (2)\"); skriv beteckningen "
                          "utan talet inom parentes");
}

// The problems come back even when no meeting is read, for the caller to show.
CountFileResult parseCountFile(const QByteArray& bytes, const QString& source)
{
    OwnFileResult<Meeting> parsed = parseOwnFile<Meeting>(bytes, source, parse);
    return {std::move(parsed.value), parsed.problems};
}

// The file is read only up to MaxCountFileBytes before parsing.
CountFileResult readCountFile(const QString& path)
{
    return parseCountFile(readWholeFile(path, MaxCountFileBytes), path);
}

// Format and version come first, then body, committee and date, which are always written; present
// and returning officer only when set.
QByteArray countFileBytes(const Meeting& meeting)
{
    QStringList members{pair(Key::Format, jsonString(CountFileFormat)),
                        pair(Key::Version, QString::number(CountFileVersion)),
                        pair(Key::Body, jsonString(meeting.body)),
                        pair(Key::Committee, jsonString(meeting.committee)),
                        pair(Key::Date, jsonString(meeting.date))};
    if (meeting.present)
        members.append(pair(Key::Present, QString::number(*meeting.present)));
    if (!meeting.returningOfficer.isEmpty())
        members.append(pair(Key::ReturningOfficer, jsonString(meeting.returningOfficer)));
    // The surplus reading is always written, although reading lets it be absent and falls back to
    // Written.
    members.append(pair(Key::Surplus, jsonString(surplusReadingKey(meeting.surplus))));
    if (meeting.members)
        members.append(pair(Key::Members, electionJson(*meeting.members)));
    if (meeting.substitutes)
        members.append(pair(Key::Substitutes, electionJson(*meeting.substitutes)));
    // Two-space indentation, a final newline, and UTF-8 bytes.
    return (QStringLiteral("{\n  ") + members.join(QStringLiteral(",\n  ")) +
            QStringLiteral("\n}\n"))
        .toUtf8();
}

} // namespace Count
