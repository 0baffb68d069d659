#include "Plan.h"

#include <QHash>

namespace Planning {

namespace {

constexpr int FirstElectionYear = 1000;
constexpr int LastElectionYear = 9999;

QString quoted(const QString& name)
{
    return QStringLiteral("\u201d%1\u201d").arg(name);
}

QString electionWords(Election election)
{
    return election == Election::Members ? QStringLiteral("ledamöterna")
                                         : QStringLiteral("ersättarna");
}

QString scenarioWords(Scenario scenario)
{
    return scenario == Scenario::Alone ? QStringLiteral("varje parti för sig")
                                       : QStringLiteral("med samverkan");
}

class Validation
{
public:
    explicit Validation(const Plan& plan) : plan_(plan) {}

    QList<PlanProblem> run()
    {
        checkYear();
        checkParties();
        checkCooperations();
        checkCommittees();
        return problems_;
    }

private:
    void add(PlanPlace::Part part, int index, const QString& key, const QString& text,
             int drawIndex = -1)
    {
        problems_.append({{part, index, drawIndex, key}, text});
    }

    void checkYear()
    {
        if (plan_.electionYear < FirstElectionYear || plan_.electionYear > LastElectionYear)
            add(PlanPlace::Part::Plan, -1, QStringLiteral("valar"),
                QStringLiteral("Valåret %1 är inget årtal med fyra siffror.")
                    .arg(plan_.electionYear));
    }

    void checkParties()
    {
        if (plan_.parties.isEmpty()) {
            add(PlanPlace::Part::Plan, -1, QStringLiteral("partier"),
                QStringLiteral("Planen har inga partier."));
            return;
        }
        QHash<QString, int> seen;
        for (int i = 0; i < plan_.parties.size(); ++i) {
            const PlanParty& party = plan_.parties.at(i);
            if (party.abbreviation.trimmed().isEmpty()) {
                add(PlanPlace::Part::Party, i, QStringLiteral("forkortning"),
                    QStringLiteral("Parti %1 saknar förkortning.").arg(i + 1));
            } else if (seen.contains(party.abbreviation)) {
                add(PlanPlace::Part::Party, i, QStringLiteral("forkortning"),
                    QStringLiteral("Partiet %1 finns två gånger (parti %2 och %3).")
                        .arg(quoted(party.abbreviation))
                        .arg(seen.value(party.abbreviation) + 1)
                        .arg(i + 1));
            } else {
                seen.insert(party.abbreviation, i);
            }
            if (party.mandates < 0 || party.mandates > MaxPartyMandates)
                add(PlanPlace::Part::Party, i, QStringLiteral("mandat"),
                    QStringLiteral("Parti %1 (%2) har %3 mandat; mandaten ska vara 0–%4.")
                        .arg(i + 1)
                        .arg(quoted(party.abbreviation))
                        .arg(party.mandates)
                        .arg(MaxPartyMandates));
        }
        if (problems_.isEmpty() && totalMandates(plan_) == 0)
            add(PlanPlace::Part::Plan, -1, QStringLiteral("partier"),
                QStringLiteral("Partierna har sammanlagt 0 mandat; då kan ingen nämnd beräknas."));
    }

    void checkCooperations()
    {
        QHash<QString, int> partyIndex;
        for (int i = 0; i < plan_.parties.size(); ++i)
            partyIndex.insert(plan_.parties.at(i).abbreviation, i);
        QHash<QString, int> names;
        QHash<QString, int> cooperationOfParty;
        for (int i = 0; i < plan_.cooperations.size(); ++i) {
            const Cooperation& cooperation = plan_.cooperations.at(i);
            const QString name = quoted(cooperation.name);
            if (cooperation.name.trimmed().isEmpty()) {
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("namn"),
                    QStringLiteral("Samverkan %1 saknar namn.").arg(i + 1));
            } else if (names.contains(cooperation.name)) {
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("namn"),
                    QStringLiteral("Samverkan %1 finns två gånger.").arg(name));
            } else if (partyIndex.contains(cooperation.name)) {
                // A group is named by its cooperation; a party of that name would make two
                // groups of one name.
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("namn"),
                    QStringLiteral("Samverkan %1 har samma namn som ett parti.").arg(name));
            } else {
                names.insert(cooperation.name, i);
            }

            QStringList distinct;
            for (const QString& party : cooperation.parties) {
                if (distinct.contains(party)) {
                    add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                        QStringLiteral("Samverkan %1 nämner partiet %2 två gånger.")
                            .arg(name, quoted(party)));
                    continue;
                }
                distinct.append(party);
                if (!partyIndex.contains(party)) {
                    add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                        QStringLiteral("Samverkan %1 nämner partiet %2, som inte finns bland "
                                       "partierna.")
                            .arg(name, quoted(party)));
                } else if (cooperationOfParty.contains(party)) {
                    add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                        QStringLiteral("Partiet %1 finns i två samverkansgrupper: %2 och %3. "
                                       "Ett parti kan bara samverka i en grupp.")
                            .arg(
                                quoted(party),
                                quoted(plan_.cooperations.at(cooperationOfParty.value(party)).name),
                                name));
                } else {
                    cooperationOfParty.insert(party, i);
                }
            }
            if (distinct.size() < 2)
                add(PlanPlace::Part::Cooperation, i, QStringLiteral("partier"),
                    QStringLiteral("Samverkan %1 har %2; en samverkan behöver minst två partier.")
                        .arg(name, distinct.isEmpty() ? QStringLiteral("inga partier")
                                                      : QStringLiteral("bara ett parti")));
        }
    }

    void checkSeats(int index, const Committee& committee, const QString& key, int seats,
                    const QString& words)
    {
        if (seats < 0 || seats > MaxCommitteeSeats)
            add(PlanPlace::Part::Committee, index, key,
                QStringLiteral("Nämnden %1 har %2 %3; antalet ska vara 0–%4.")
                    .arg(quoted(committee.name))
                    .arg(seats)
                    .arg(words)
                    .arg(MaxCommitteeSeats));
    }

    void checkCommittees()
    {
        const int council = totalMandates(plan_);
        QHash<QString, int> names;
        for (int i = 0; i < plan_.committees.size(); ++i) {
            const Committee& committee = plan_.committees.at(i);
            const QString name = quoted(committee.name);
            if (committee.name.trimmed().isEmpty()) {
                add(PlanPlace::Part::Committee, i, QStringLiteral("namn"),
                    QStringLiteral("Nämnd %1 saknar namn.").arg(i + 1));
            } else if (names.contains(committee.name)) {
                add(PlanPlace::Part::Committee, i, QStringLiteral("namn"),
                    QStringLiteral("Nämnden %1 finns två gånger.").arg(name));
            } else {
                names.insert(committee.name, i);
            }
            checkSeats(i, committee, QStringLiteral("ledamoter"), committee.members,
                       QStringLiteral("ledamöter"));
            checkSeats(i, committee, QStringLiteral("ersattare"), committee.substitutes,
                       QStringLiteral("ersättare"));
            if (committee.present && *committee.present < 1)
                add(PlanPlace::Part::Committee, i, QStringLiteral("narvarande"),
                    QStringLiteral("Nämnden %1: antalet närvarande ledamöter är %2; det ska "
                                   "vara minst 1.")
                        .arg(name)
                        .arg(*committee.present));
            else if (committee.present && *committee.present > council)
                add(PlanPlace::Part::Committee, i, QStringLiteral("narvarande"),
                    QStringLiteral("Nämnden %1: %2 närvarande ledamöter är fler än "
                                   "fullmäktiges %3 mandat.")
                        .arg(name)
                        .arg(*committee.present)
                        .arg(council));
            checkDraws(i, committee);
        }
    }

    void checkDraws(int index, const Committee& committee)
    {
        const QString name = quoted(committee.name);
        QHash<int, int> firstOfKind;
        for (int d = 0; d < committee.draws.size(); ++d) {
            const RecordedDraw& draw = committee.draws.at(d);
            const QString which =
                QStringLiteral("Nämnden %1: lottningen %2 (%3, %4)")
                    .arg(name)
                    .arg(d + 1)
                    .arg(electionWords(draw.election), scenarioWords(draw.scenario));
            const int kind = 2 * static_cast<int>(draw.election) + static_cast<int>(draw.scenario);
            if (firstOfKind.contains(kind))
                add(PlanPlace::Part::Committee, index, QStringLiteral("lottningar"),
                    QStringLiteral("%1 gäller samma val som lottningen %2; varje val kan ha "
                                   "en registrerad lottning.")
                        .arg(which)
                        .arg(firstOfKind.value(kind) + 1),
                    d);
            else
                firstOfKind.insert(kind, d);
            if (draw.winners.isEmpty())
                add(PlanPlace::Part::Committee, index, QStringLiteral("vinnare"),
                    QStringLiteral("%1 saknar vinnare.").arg(which), d);
            else if (draw.winners.size() > MaxCommitteeSeats)
                add(PlanPlace::Part::Committee, index, QStringLiteral("vinnare"),
                    QStringLiteral("%1 har %2 vinnare; en nämnd har högst %3 platser.")
                        .arg(which)
                        .arg(draw.winners.size())
                        .arg(MaxCommitteeSeats),
                    d);
            else if (draw.winners.contains(QString()))
                add(PlanPlace::Part::Committee, index, QStringLiteral("vinnare"),
                    QStringLiteral("%1 har en vinnare utan namn.").arg(which), d);
        }
    }

    const Plan& plan_;
    QList<PlanProblem> problems_;
};

} // namespace

QString electionKey(Election election)
{
    return election == Election::Members ? QStringLiteral("ledamoter")
                                         : QStringLiteral("ersattare");
}

QString scenarioKey(Scenario scenario)
{
    return scenario == Scenario::Alone ? QStringLiteral("ensam") : QStringLiteral("samverkan");
}

QString drawOriginKey(DrawOrigin origin)
{
    return origin == DrawOrigin::Meeting ? QStringLiteral("sammantradet")
                                         : QStringLiteral("programmet");
}

std::optional<Election> electionFromKey(const QString& key)
{
    for (Election election : {Election::Members, Election::Substitutes})
        if (key == electionKey(election))
            return election;
    return std::nullopt;
}

std::optional<Scenario> scenarioFromKey(const QString& key)
{
    for (Scenario scenario : {Scenario::Alone, Scenario::Cooperation})
        if (key == scenarioKey(scenario))
            return scenario;
    return std::nullopt;
}

std::optional<DrawOrigin> drawOriginFromKey(const QString& key)
{
    for (DrawOrigin origin : {DrawOrigin::Meeting, DrawOrigin::Program})
        if (key == drawOriginKey(origin))
            return origin;
    return std::nullopt;
}

int totalMandates(const Plan& plan)
{
    int total = 0;
    for (const PlanParty& party : plan.parties)
        total += party.mandates;
    return total;
}

int presentMembers(const Plan& plan, const Committee& committee)
{
    return committee.present.value_or(totalMandates(plan));
}

int seatsOf(const Committee& committee, Election election)
{
    return election == Election::Members ? committee.members : committee.substitutes;
}

QList<PlanProblem> validatePlan(const Plan& plan)
{
    return Validation(plan).run();
}

} // namespace Planning
