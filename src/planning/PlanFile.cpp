#include "PlanFile.h"

#include "JsonFields.h"
#include "JsonWriting.h"
#include "Names.h"
#include "ProblemList.h"
#include "SafeFiles.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace Planning {

namespace {

using namespace JsonFields;
using namespace JsonWriting;

namespace Key {
const QString Format = QStringLiteral("format");
const QString Version = QStringLiteral("version");
const QString Municipality = QStringLiteral("kommun");
const QString Year = QStringLiteral("valar");
const QString Parties = QStringLiteral("partier");
const QString Cooperations = QStringLiteral("samverkan");
const QString Committees = QStringLiteral("namnder");
const QString Abbreviation = QStringLiteral("forkortning");
const QString FullName = QStringLiteral("beteckning");
const QString Mandates = QStringLiteral("mandat");
const QString Name = QStringLiteral("namn");
const QString Members = QStringLiteral("ledamoter");
const QString Substitutes = QStringLiteral("ersattare");
const QString Present = QStringLiteral("narvarande");
const QString Draws = QStringLiteral("lottningar");
const QString Election = QStringLiteral("val");
const QString Scenario = QStringLiteral("scenario");
const QString Winners = QStringLiteral("vinnare");
const QString Origin = QStringLiteral("av");
const QString Date = QStringLiteral("datum");
const QString Paragraph = QStringLiteral("paragraf");
const QString Seed = QStringLiteral("seed");
const QString Term = QStringLiteral("mandatperiod");
const QString From = QStringLiteral("fran");
const QString To = QStringLiteral("till");
const QString Cooperation = QStringLiteral("samverkan");
const QString Nominations = QStringLiteral("nomineringar");
const QString Group = QStringLiteral("grupp");
const QString Chair = QStringLiteral("ordforande");
const QString ViceChairs = QStringLiteral("vice_ordforande");
const QString Elected = QStringLiteral("vald");
const QString CountFile = QStringLiteral("fil");
const QString Votes = QStringLiteral("roster");
} // namespace Key

// The first version whose draws may keep a date, a paragraph and a seed, and whose plan may
// keep the persons: the term, nominations, chairs and those elected at the meeting.
constexpr int DrawRecordVersion = 2;
constexpr int PersonsVersion = 2;

// "namnder[2] ("Socialnämnden")": an item of a list, with its name where it has one (what the
// name holds that is not seen made visible, a long one cut: the line must read as it is).
QString itemPlace(const QString& list, qsizetype index, const QString& name)
{
    const QString place = QStringLiteral("%1[%2]").arg(list).arg(index);
    const QString shown = Names::visibleName(Names::normalName(name));
    return shown.isEmpty() ? place : QStringLiteral("%1 (%2)").arg(place, quoted(shown));
}

const OwnFormat PlanFormat{PlanFileFormat, PlanFileVersion, QStringLiteral("nämndplan"),
                           QStringLiteral("planen"), QStringLiteral("en plan")};

// A seed as the file writes it: the digits of a 64-bit number, no sign, no leading zero.
std::optional<quint64> parseSeed(const QString& text)
{
    const bool digits = !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    if (!digits || (text.size() > 1 && text.startsWith(u'0')))
        return std::nullopt;
    bool ok = false;
    const quint64 seed = text.toULongLong(&ok, 10);
    return ok ? std::optional<quint64>(seed) : std::nullopt;
}

bool usesDrawRecord(const RecordedDraw& draw)
{
    return !draw.date.isNull() || !draw.time.isNull() || !draw.paragraph.isEmpty() ||
           draw.seed.has_value();
}

bool usesPersons(const Committee& committee)
{
    return !committee.cooperation || !committee.nominations.isEmpty() ||
           !committee.chair.isEmpty() || !committee.viceChairs.isEmpty() ||
           committee.elected.has_value();
}

// Reads the plan's values out of the parsed document, every problem named by its place.
class PlanReader : public OwnFormatReader
{
public:
    explicit PlanReader(FileProblems& problems) : OwnFormatReader(PlanFormat, problems) {}

    // The plan of a document of the right format and version.
    Plan read(const QJsonObject& root)
    {
        Plan plan;
        version_ = root.value(Key::Version).toInt();
        QStringList keys{Key::Format,  Key::Version,      Key::Municipality, Key::Year,
                         Key::Parties, Key::Cooperations, Key::Committees};
        if (version_ >= PersonsVersion)
            keys << Key::Term;
        knownKeys(root, QString(), keys);
        plan.municipality = name(root, Key::Municipality, QString());
        plan.electionYear = integer(root, Key::Year, QString()).value_or(0);
        if (const auto term =
                optionalField(root, Key::Term, Key::Term, QJsonValue::Object, problems_)) {
            const QJsonObject object = term->toObject();
            knownKeys(object, Key::Term, {Key::From, Key::To});
            plan.term = TermOfOffice{date(object, Key::From, Key::Term, false),
                                     date(object, Key::To, Key::Term, false)};
        }

        if (const auto parties =
                field(root, Key::Parties, Key::Parties, QJsonValue::Array, problems_)) {
            const QJsonArray list = parties->toArray();
            if (within(list, Key::Parties, MaxPlanParties,
                       QStringLiteral("planen har %1 partier; en plan har högst %2")))
                for (qsizetype i = 0; i < list.size(); ++i)
                    plan.parties.append(party(list.at(i), i));
        }
        if (const auto cooperations = optionalField(root, Key::Cooperations, Key::Cooperations,
                                                    QJsonValue::Array, problems_)) {
            const QJsonArray list = cooperations->toArray();
            if (within(list, Key::Cooperations, MaxPlanCooperations,
                       QStringLiteral("planen har %1 samverkansgrupper; en plan har högst %2")))
                for (qsizetype i = 0; i < list.size(); ++i)
                    plan.cooperations.append(cooperation(list.at(i), i));
        }
        if (const auto committees = optionalField(root, Key::Committees, Key::Committees,
                                                  QJsonValue::Array, problems_)) {
            const QJsonArray list = committees->toArray();
            if (within(list, Key::Committees, MaxPlanCommittees,
                       QStringLiteral("planen har %1 nämnder; en plan har högst %2")))
                for (qsizetype i = 0; i < list.size(); ++i)
                    plan.committees.append(committee(list.at(i), i));
        }
        return plan;
    }

private:
    QString name(const QJsonObject& object, const QString& key, const QString& place)
    {
        return checkedName(text(object, key, place), memberPlace(place, key));
    }

    QString text(const QJsonObject& object, const QString& key, const QString& place)
    {
        const auto value =
            field(object, key, memberPlace(place, key), QJsonValue::String, problems_);
        return value ? value->toString() : QString();
    }

    QString optionalText(const QJsonObject& object, const QString& key, const QString& place)
    {
        const auto value =
            optionalField(object, key, memberPlace(place, key), QJsonValue::String, problems_);
        return value ? value->toString() : QString();
    }

    // A whole number from `least` to `most`; the range is named in the problem when it is
    // the format's own rather than any integer's.
    std::optional<int> integer(const QJsonObject& object, const QString& key, const QString& place,
                               int least = std::numeric_limits<int>::min(),
                               int most = std::numeric_limits<int>::max())
    {
        const QString at = memberPlace(place, key);
        if (!object.contains(key)) {
            add(at, QStringLiteral("saknas"));
            return std::nullopt;
        }
        return integerValue(object.value(key), at, least, most);
    }

    std::optional<int> integerValue(const QJsonValue& value, const QString& at, int least, int most)
    {
        const double number = value.toDouble(std::nan(""));
        if (value.isDouble() && std::floor(number) == number && number >= least && number <= most)
            return static_cast<int>(number);
        const bool anyInteger =
            least == std::numeric_limits<int>::min() && most == std::numeric_limits<int>::max();
        add(at, anyInteger ? QStringLiteral("ska vara ett heltal")
                           : QStringLiteral("ska vara ett heltal %1–%2").arg(least).arg(most));
        return std::nullopt;
    }

    // A list of names: a cooperation's parties, a draw's winners.
    QStringList names(const QJsonObject& object, const QString& key, const QString& place,
                      qsizetype most, const QString& items)
    {
        QStringList result;
        const QString at = memberPlace(place, key);
        const auto value = field(object, key, at, QJsonValue::Array, problems_);
        if (!value)
            return result;
        const QJsonArray list = value->toArray();
        if (!within(list, at, most, items))
            return result;
        for (qsizetype i = 0; i < list.size(); ++i) {
            if (list.at(i).isString())
                result.append(
                    checkedName(list.at(i).toString(), QStringLiteral("%1[%2]").arg(at).arg(i)));
            else
                add(QStringLiteral("%1[%2]").arg(at).arg(i),
                    QStringLiteral("ska vara %1").arg(kindName(QJsonValue::String)));
        }
        return result;
    }

    // The name an item is known by, for its place; empty when it has none that is a text.
    static QString nameOf(const QJsonValue& item, const QString& key)
    {
        return item.toObject().value(key).toString();
    }

    PlanParty party(const QJsonValue& item, qsizetype index)
    {
        PlanParty party;
        const QString place = itemPlace(Key::Parties, index, nameOf(item, Key::Abbreviation));
        const auto object = this->object(item, place);
        if (!object)
            return party;
        knownKeys(*object, place, {Key::Abbreviation, Key::FullName, Key::Mandates});
        party.abbreviation = name(*object, Key::Abbreviation, place);
        party.fullName = checkedName(optionalText(*object, Key::FullName, place),
                                     memberPlace(place, Key::FullName));
        party.mandates = integer(*object, Key::Mandates, place, 0, MaxPartyMandates).value_or(0);
        return party;
    }

    Cooperation cooperation(const QJsonValue& item, qsizetype index)
    {
        Cooperation cooperation;
        const QString place = itemPlace(Key::Cooperations, index, nameOf(item, Key::Name));
        const auto object = this->object(item, place);
        if (!object)
            return cooperation;
        knownKeys(*object, place, {Key::Name, Key::Parties});
        cooperation.name = name(*object, Key::Name, place);
        cooperation.parties =
            names(*object, Key::Parties, place, MaxPlanParties,
                  QStringLiteral("samverkan nämner %1 partier; en plan har högst %2"));
        return cooperation;
    }

    Committee committee(const QJsonValue& item, qsizetype index)
    {
        Committee committee;
        const QString place = itemPlace(Key::Committees, index, nameOf(item, Key::Name));
        const auto object = this->object(item, place);
        if (!object)
            return committee;
        QStringList keys{Key::Name, Key::Members, Key::Substitutes, Key::Present, Key::Draws};
        if (version_ >= PersonsVersion)
            keys << Key::Cooperation << Key::Nominations << Key::Chair << Key::ViceChairs
                 << Key::Elected;
        knownKeys(*object, place, keys);
        committee.name = name(*object, Key::Name, place);
        committee.members = integer(*object, Key::Members, place, 0, MaxCommitteeSeats).value_or(0);
        committee.substitutes =
            integer(*object, Key::Substitutes, place, 0, MaxCommitteeSeats).value_or(0);
        if (object->contains(Key::Present))
            committee.present = integer(*object, Key::Present, place);
        const QString drawsPlace = memberPlace(place, Key::Draws);
        if (const auto draws =
                optionalField(*object, Key::Draws, drawsPlace, QJsonValue::Array, problems_)) {
            const QJsonArray list = draws->toArray();
            if (within(list, drawsPlace, MaxCommitteeDraws,
                       QStringLiteral("nämnden har %1 lottningar; en nämnd har högst %2, en för "
                                      "varje val och scenario")))
                for (qsizetype i = 0; i < list.size(); ++i)
                    committee.draws.append(
                        draw(list.at(i), QStringLiteral("%1[%2]").arg(drawsPlace).arg(i)));
        }
        persons(*object, place, committee);
        return committee;
    }

    // A date "2027-01-01"; a null date when it is missing (and `optional`) or no date.
    QDate date(const QJsonObject& object, const QString& key, const QString& place, bool optional)
    {
        const QString at = memberPlace(place, key);
        const auto value = optional ? optionalField(object, key, at, QJsonValue::String, problems_)
                                    : field(object, key, at, QJsonValue::String, problems_);
        if (!value)
            return {};
        const auto dateTime = drawDateFromKey(value->toString());
        if (dateTime && dateTime->second.isNull())
            return dateTime->first;
        add(at, QStringLiteral("ska vara ett datum ÅÅÅÅ-MM-DD, inte %1")
                    .arg(quoted(Names::visibleName(value->toString()))));
        return {};
    }

    // What version 2 keeps of a committee's persons; the rules between them are validatePlan's.
    void persons(const QJsonObject& object, const QString& place, Committee& committee)
    {
        if (const auto cooperation =
                optionalField(object, Key::Cooperation, memberPlace(place, Key::Cooperation),
                              QJsonValue::Bool, problems_))
            committee.cooperation = cooperation->toBool();
        const QString nominationsPlace = memberPlace(place, Key::Nominations);
        if (const auto nominations = optionalField(object, Key::Nominations, nominationsPlace,
                                                   QJsonValue::Array, problems_)) {
            const QJsonArray list = nominations->toArray();
            if (within(list, nominationsPlace, MaxNominations,
                       QStringLiteral("nämnden har %1 nomineringar; en nämnd har högst %2")))
                for (qsizetype i = 0; i < list.size(); ++i)
                    committee.nominations.append(
                        nomination(list.at(i),
                                   itemPlace(nominationsPlace, i, nameOf(list.at(i), Key::Group))));
        }
        if (object.contains(Key::Chair))
            committee.chair = name(object, Key::Chair, place);
        if (object.contains(Key::ViceChairs))
            committee.viceChairs =
                names(object, Key::ViceChairs, place, MaxViceChairs,
                      QStringLiteral("nämnden har %1 vice ordförande; en nämnd har högst %2"));
        const QString electedPlace = memberPlace(place, Key::Elected);
        if (const auto elected =
                optionalField(object, Key::Elected, electedPlace, QJsonValue::Object, problems_))
            committee.elected = meetingElection(elected->toObject(), electedPlace);
    }

    Nomination nomination(const QJsonValue& item, const QString& place)
    {
        Nomination nomination;
        const auto object = this->object(item, place);
        if (!object)
            return nomination;
        knownKeys(*object, place, {Key::Group, Key::Election, Key::Name});
        nomination.group = name(*object, Key::Group, place);
        nomination.election =
            word(*object, Key::Election, place, &electionFromKey,
                 {electionKey(Election::Members), electionKey(Election::Substitutes)},
                 Election::Members);
        nomination.names = names(*object, Key::Name, place, MaxNominatedNames,
                                 QStringLiteral("listan har %1 namn; en lista har högst %2"));
        return nomination;
    }

    MeetingElection meetingElection(const QJsonObject& object, const QString& place)
    {
        MeetingElection elected;
        knownKeys(object, place, {Key::CountFile, Key::Date, Key::Members, Key::Substitutes});
        elected.countFile = name(object, Key::CountFile, place);
        elected.date = date(object, Key::Date, place, true);
        for (const Election election : {Election::Members, Election::Substitutes}) {
            const QString key = electionKey(election);
            const QString at = memberPlace(place, key);
            const auto groups = field(object, key, at, QJsonValue::Array, problems_);
            if (!groups)
                continue;
            const QJsonArray list = groups->toArray();
            if (!within(list, at, MaxCommitteeSeats,
                        QStringLiteral("de valda har %1 valsedelsgrupper; ett val har högst %2 "
                                       "platser")))
                continue;
            QList<ElectedGroup>& into =
                election == Election::Members ? elected.members : elected.substitutes;
            for (qsizetype i = 0; i < list.size(); ++i)
                into.append(
                    electedGroup(list.at(i), itemPlace(at, i, nameOf(list.at(i), Key::Group))));
        }
        return elected;
    }

    ElectedGroup electedGroup(const QJsonValue& item, const QString& place)
    {
        ElectedGroup group;
        const auto object = this->object(item, place);
        if (!object)
            return group;
        knownKeys(*object, place, {Key::Group, Key::Votes, Key::Name});
        group.group = name(*object, Key::Group, place);
        // A vote total is a number of ballots; a count file holds at most some thousands.
        group.votes = integer(*object, Key::Votes, place, 1, 1000000).value_or(0);
        group.names = names(*object, Key::Name, place, MaxCommitteeSeats,
                            QStringLiteral("gruppen har %1 valda; ett val har högst %2 platser"));
        return group;
    }

    RecordedDraw draw(const QJsonValue& item, const QString& place)
    {
        RecordedDraw draw;
        const auto object = this->object(item, place);
        if (!object)
            return draw;
        QStringList keys{Key::Election, Key::Scenario, Key::Winners, Key::Origin};
        if (version_ >= DrawRecordVersion)
            keys << Key::Date << Key::Paragraph << Key::Seed;
        knownKeys(*object, place, keys);
        draw.election = word(*object, Key::Election, place, &electionFromKey,
                             {electionKey(Election::Members), electionKey(Election::Substitutes)},
                             Election::Members);
        draw.scenario = word(*object, Key::Scenario, place, &scenarioFromKey,
                             {scenarioKey(Scenario::Alone), scenarioKey(Scenario::Cooperation)},
                             Scenario::Alone);
        draw.winners = names(*object, Key::Winners, place, MaxCommitteeSeats,
                             QStringLiteral("lottningen har %1 vinnare; en nämnd har högst %2 "
                                            "platser"));
        if (object->contains(Key::Origin))
            draw.origin =
                word(*object, Key::Origin, place, &drawOriginFromKey,
                     {drawOriginKey(DrawOrigin::Meeting), drawOriginKey(DrawOrigin::Program)},
                     DrawOrigin::Meeting);
        drawRecord(*object, place, draw);
        return draw;
    }

    // What a draw of version 2 may keep for the minutes; the rules between its values (a seed
    // only for the program's draw) are validatePlan's.
    void drawRecord(const QJsonObject& object, const QString& place, RecordedDraw& draw)
    {
        const QString datePlace = memberPlace(place, Key::Date);
        if (const auto date =
                optionalField(object, Key::Date, datePlace, QJsonValue::String, problems_)) {
            if (const auto dateTime = drawDateFromKey(date->toString()))
                std::tie(draw.date, draw.time) = *dateTime;
            else
                add(datePlace, QStringLiteral("ska vara ett datum ÅÅÅÅ-MM-DD, för programmets "
                                              "lottning med tiden ÅÅÅÅ-MM-DDTtt:mm:ss, inte %1")
                                   .arg(quoted(Names::visibleName(date->toString()))));
        }
        const QString paragraphPlace = memberPlace(place, Key::Paragraph);
        if (const auto paragraph = optionalField(object, Key::Paragraph, paragraphPlace,
                                                 QJsonValue::String, problems_)) {
            draw.paragraph = paragraph->toString();
            if (draw.paragraph.isEmpty())
                add(paragraphPlace, QStringLiteral("ska inte vara tom; utelämna den hellre"));
        }
        const QString seedPlace = memberPlace(place, Key::Seed);
        if (const auto seed =
                optionalField(object, Key::Seed, seedPlace, QJsonValue::String, problems_)) {
            draw.seed = parseSeed(seed->toString());
            if (!draw.seed)
                add(seedPlace, QStringLiteral("ska vara ett heltal 0–%1 skrivet med siffror som "
                                              "text, utan inledande nollor, inte %2")
                                   .arg(std::numeric_limits<quint64>::max())
                                   .arg(quoted(Names::visibleName(seed->toString()))));
        }
    }
};

// Where validatePlan's problem of a committee's persons lies in the file.
QString personPlace(const Committee& committee, const QString& item, const PlanPlace& place)
{
    if (place.list.isEmpty()) // a vice-chair
        return QStringLiteral("%1[%2]").arg(memberPlace(item, place.key)).arg(place.item);
    QString at = memberPlace(item, place.list);
    if (place.item >= 0) {
        QString group;
        if (place.list == Key::Nominations) {
            if (place.item < committee.nominations.size())
                group = committee.nominations.at(place.item).group;
        } else if (committee.elected) {
            const QList<ElectedGroup>& groups = place.list.endsWith(Key::Members)
                                                    ? committee.elected->members
                                                    : committee.elected->substitutes;
            if (place.item < groups.size())
                group = groups.at(place.item).group;
        }
        at = itemPlace(at, place.item, group);
    }
    return memberPlace(at, place.key);
}

// Where validatePlan's problem lies in the file.
QString placeInFile(const Plan& plan, const PlanPlace& place)
{
    QString item;
    switch (place.part) {
    case PlanPlace::Part::Plan:
        return place.key;
    case PlanPlace::Part::Party:
        item = itemPlace(Key::Parties, place.index, plan.parties.at(place.index).abbreviation);
        break;
    case PlanPlace::Part::Cooperation:
        item = itemPlace(Key::Cooperations, place.index, plan.cooperations.at(place.index).name);
        break;
    case PlanPlace::Part::Committee:
        item = itemPlace(Key::Committees, place.index, plan.committees.at(place.index).name);
        if (!place.list.isEmpty() || (place.item >= 0 && place.key == Key::ViceChairs))
            return personPlace(plan.committees.at(place.index), item, place);
        if (place.drawIndex >= 0) {
            item = QStringLiteral("%1.%2[%3]").arg(item, Key::Draws).arg(place.drawIndex);
            if (place.key == Key::Draws)
                return item;
        }
        break;
    }
    return memberPlace(item, place.key);
}

std::optional<Plan> parse(const QByteArray& bytes, FileProblems& problems)
{
    const std::optional<QJsonObject> root = ownFormatObject(bytes, PlanFormat, problems);
    if (!root)
        return std::nullopt;
    const Plan plan = PlanReader(problems).read(*root);
    if (problems.found())
        return std::nullopt;
    for (const PlanProblem& problem : validatePlan(plan))
        problems.add(QStringLiteral("%1: %2").arg(placeInFile(plan, problem.place), problem.text));
    if (problems.found())
        return std::nullopt;
    return plan;
}

// The writing: a JSON text of its own (JsonWriting), since QJsonDocument orders keys
// alphabetically and indents by four.

QStringList drawPairs(const RecordedDraw& draw)
{
    QStringList pairs{pair(Key::Election, jsonString(electionKey(draw.election))),
                      pair(Key::Scenario, jsonString(scenarioKey(draw.scenario))),
                      pair(Key::Winners, stringList(draw.winners)),
                      pair(Key::Origin, jsonString(drawOriginKey(draw.origin)))};
    if (!draw.date.isNull())
        pairs.append(pair(Key::Date, jsonString(drawDateKey(draw.date, draw.time))));
    if (!draw.paragraph.isEmpty())
        pairs.append(pair(Key::Paragraph, jsonString(draw.paragraph)));
    if (draw.seed)
        pairs.append(pair(Key::Seed, jsonString(QString::number(*draw.seed))));
    return pairs;
}

QString electedGroups(const QList<ElectedGroup>& groups, const QString& indent)
{
    QStringList items;
    for (const ElectedGroup& group : groups)
        items.append(inlineObject({pair(Key::Group, jsonString(group.group)),
                                   pair(Key::Votes, QString::number(group.votes)),
                                   pair(Key::Name, stringList(group.names))}));
    return itemList(items, indent);
}

// The committee's persons, each key only when it says something.
void personPairs(const Committee& committee, const QString& indent, QStringList& members)
{
    const QString inner = indent + QStringLiteral("  ");
    if (!committee.nominations.isEmpty()) {
        QStringList nominations;
        for (const Nomination& nomination : committee.nominations)
            nominations.append(
                inlineObject({pair(Key::Group, jsonString(nomination.group)),
                              pair(Key::Election, jsonString(electionKey(nomination.election))),
                              pair(Key::Name, stringList(nomination.names))}));
        members.append(pair(Key::Nominations, itemList(nominations, inner)));
    }
    if (!committee.chair.isEmpty())
        members.append(pair(Key::Chair, jsonString(committee.chair)));
    if (!committee.viceChairs.isEmpty())
        members.append(pair(Key::ViceChairs, stringList(committee.viceChairs)));
    if (committee.elected) {
        const MeetingElection& elected = *committee.elected;
        QStringList pairs{pair(Key::CountFile, jsonString(elected.countFile))};
        if (!elected.date.isNull())
            pairs.append(pair(Key::Date, jsonString(drawDateKey(elected.date))));
        pairs.append(
            pair(Key::Members, electedGroups(elected.members, inner + QStringLiteral("  "))));
        pairs.append(pair(Key::Substitutes,
                          electedGroups(elected.substitutes, inner + QStringLiteral("  "))));
        members.append(pair(Key::Elected, QStringLiteral("{\n") + inner +
                                              pairs.join(QStringLiteral(",\n") + inner) +
                                              QStringLiteral("\n") + indent + u'}'));
    }
}

QString committeeJson(const Committee& committee)
{
    const QString indent = QStringLiteral("      ");
    QStringList draws;
    for (const RecordedDraw& draw : committee.draws)
        draws.append(inlineObject(drawPairs(draw)));
    QStringList members{pair(Key::Name, jsonString(committee.name)),
                        pair(Key::Members, QString::number(committee.members)),
                        pair(Key::Substitutes, QString::number(committee.substitutes))};
    if (committee.present)
        members.append(pair(Key::Present, QString::number(*committee.present)));
    if (!committee.cooperation)
        members.append(pair(Key::Cooperation, QStringLiteral("false")));
    members.append(pair(Key::Draws, itemList(draws, indent + QStringLiteral("  "))));
    personPairs(committee, indent, members);
    return QStringLiteral("{\n") + indent + members.join(QStringLiteral(",\n") + indent) +
           QStringLiteral("\n    }");
}

} // namespace

PlanFileResult parsePlanFile(const QByteArray& bytes, const QString& source)
{
    OwnFileResult<Plan> parsed = parseOwnFile<Plan>(bytes, source, parse);
    return {std::move(parsed.value), parsed.problems};
}

PlanFileResult readPlanFile(const QString& path)
{
    return parsePlanFile(readWholeFile(path, MaxPlanFileBytes), path);
}

QByteArray planFileBytes(const Plan& plan)
{
    const QString indent = QStringLiteral("    ");
    QStringList parties;
    for (const PlanParty& party : plan.parties)
        parties.append(inlineObject({pair(Key::Abbreviation, jsonString(party.abbreviation)),
                                     pair(Key::FullName, jsonString(party.fullName)),
                                     pair(Key::Mandates, QString::number(party.mandates))}));
    QStringList cooperations;
    for (const Cooperation& cooperation : plan.cooperations)
        cooperations.append(inlineObject({pair(Key::Name, jsonString(cooperation.name)),
                                          pair(Key::Parties, stringList(cooperation.parties))}));
    QStringList committees;
    for (const Committee& committee : plan.committees)
        committees.append(committeeJson(committee));

    QStringList members{pair(Key::Format, jsonString(PlanFileFormat)),
                        pair(Key::Version, QString::number(planFileVersion(plan))),
                        pair(Key::Municipality, jsonString(plan.municipality)),
                        pair(Key::Year, QString::number(plan.electionYear))};
    if (plan.term)
        members.append(
            pair(Key::Term, inlineObject({pair(Key::From, jsonString(drawDateKey(plan.term->from))),
                                          pair(Key::To, jsonString(drawDateKey(plan.term->to)))})));
    members.append({pair(Key::Parties, itemList(parties, indent)),
                    pair(Key::Cooperations, itemList(cooperations, indent)),
                    pair(Key::Committees, itemList(committees, indent))});
    return (QStringLiteral("{\n  ") + members.join(QStringLiteral(",\n  ")) +
            QStringLiteral("\n}\n"))
        .toUtf8();
}

int planFileVersion(const Plan& plan)
{
    if (plan.term || std::any_of(plan.committees.cbegin(), plan.committees.cend(), &usesPersons))
        return PersonsVersion;
    for (const Committee& committee : plan.committees)
        if (std::any_of(committee.draws.cbegin(), committee.draws.cend(), &usesDrawRecord))
            return DrawRecordVersion;
    return 1;
}

void writePlanFile(const QString& path, const Plan& plan)
{
    writeFileAtomically(path, planFileBytes(plan));
}

} // namespace Planning
