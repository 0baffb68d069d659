#include "Count.h"

#include <QTest>

#include <random>

using namespace Count;

namespace {

// A ballot line written as "17 A: a1, a2 [struket], a3": the number of ballots, the label, and
// the names, each with its reason when it is not counted.
BallotLine ballotLine(const QString& text)
{
    BallotLine line;
    const qsizetype blank = text.indexOf(u' ');
    const qsizetype colon = text.indexOf(u':');
    line.count = text.left(blank).toInt();
    line.label = text.mid(blank + 1, colon - blank - 1);
    const QString names = text.mid(colon + 1).trimmed();
    if (names.isEmpty())
        return line;
    for (const QString& written : names.split(QStringLiteral(", "))) {
        BallotName name;
        const qsizetype bracket = written.indexOf(u'[');
        if (bracket < 0) {
            name.name = written;
        } else {
            name.name = written.left(bracket).trimmed();
            name.notCounted = nameReasonFromKey(written.mid(bracket + 1).chopped(1));
            Q_ASSERT(name.notCounted);
        }
        line.names.append(name);
    }
    return line;
}

Election electionOf(int seats, const QStringList& lines, const QList<RecordedDraw>& draws = {})
{
    Election election;
    election.seats = seats;
    for (const QString& line : lines)
        election.ballots.append(ballotLine(line));
    election.draws = draws;
    return election;
}

RecordedDraw drawAt(int round, const QStringList& between, const QString& winner)
{
    RecordedDraw draw;
    draw.round = round;
    draw.between = between;
    draw.winner = winner;
    return draw;
}

QString decisionText(TieDecision decision)
{
    switch (decision) {
    case TieDecision::Pending:
        return QStringLiteral("väntar");
    case TieDecision::AtMeeting:
        return QStringLiteral("lottad på sammanträdet");
    case TieDecision::ByProgram:
        return QStringLiteral("lottad av programmet");
    case TieDecision::NotNeeded:
        return QStringLiteral("ingen lottning behövs");
    }
    return {};
}

// A round as "A 17, B 5, C 5, G 4 => B b1 [lika B, C: ingen lottning behövs]": every group's
// comparison number ("-" once it takes no part), the seat and the tie.
QStringList roundsText(const ElectionCount& count)
{
    QStringList rounds;
    for (const Round& round : count.rounds) {
        QStringList standings;
        for (int g = 0; g < round.standings.size(); ++g) {
            const Standing& standing = round.standings[g];
            standings.append(count.groups[g].name() + u' ' +
                             (standing.takingPart ? standing.number.text() : QStringLiteral("-")));
        }
        QString text = standings.join(QStringLiteral(", "));
        if (round.group >= 0)
            text += QStringLiteral(" => %1 %2%3")
                        .arg(count.groups[round.group].name(), round.person,
                             round.repeat ? QStringLiteral(" (igen)") : QString());
        if (round.tie >= 0) {
            const Tie& tie = count.ties[round.tie];
            QStringList tied;
            for (const int g : tie.groups)
                tied.append(count.groups[g].name());
            text += QStringLiteral(" [lika %1: %2]")
                        .arg(tied.join(QStringLiteral(", ")), decisionText(tie.decision));
        }
        rounds.append(text);
    }
    return rounds;
}

// The elected as "Kim (V; också MP)", in the order they became elected.
QStringList electedText(const ElectionCount& count)
{
    QStringList elected;
    for (const ElectedPerson& person : count.elected) {
        QString text = person.name + QStringLiteral(" (") + count.groups[person.firstGroup].name();
        if (!person.otherGroups.isEmpty()) {
            QStringList others;
            for (const int g : person.otherGroups)
                others.append(count.groups[g].name());
            text += QStringLiteral("; också ") + others.join(QStringLiteral(", "));
        }
        elected.append(text + u')');
    }
    return elected;
}

// The chances as "a1 (A) 1/2", in the count's order.
QStringList chancesText(const ElectionCount& count)
{
    QStringList chances;
    for (const PersonChance& person : count.chances.persons)
        chances.append(QStringLiteral("%1 (%2) %3")
                           .arg(person.name, count.groups[person.firstGroup].name(),
                                person.probability.text()));
    return chances;
}

QStringList notesOf(const ElectionCount& count, NoteKind kind)
{
    QStringList texts;
    for (const Note& note : count.notes) {
        if (note.kind == kind)
            texts.append(note.text);
    }
    return texts;
}

Ratio sumOfOutcomes(const ElectionCount& count)
{
    Ratio sum;
    for (const Outcome& outcome : count.chances.outcomes)
        sum = sum + outcome.probability;
    return sum;
}

} // namespace

class CountTest : public QObject
{
    Q_OBJECT

private slots:
    void naturalArithmetic_data();
    void naturalArithmetic();
    void ratioTexts_data();
    void ratioTexts();
    void harmonicSumIsExact();
    void widestComparisonNumbers();
    void standingsOfEveryRound();
    void threshold_data();
    void threshold();
    void examples_data();
    void examples();
    void edgeCases_data();
    void edgeCases();
    void ballotGroups();
    void surplusReadings_data();
    void surplusReadings();
    void nearEqualLabelsAndNames();
    void recordedDraws_data();
    void recordedDraws();
    void chancesOfPendingDraws_data();
    void chancesOfPendingDraws();
    void drawsByProgram();
    void chancesPastTheBound();
    void randomCountsKeepTheirInvariants();
    void substitutesOrderOfExample6();
    void substituteGroupsWithEqualTotals();
    void substitutesWithoutMembersAreRefused();
};

void CountTest::naturalArithmetic_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("quotient");
    QTest::addColumn<QString>("remainder");
    QTest::addColumn<QString>("gcd");

    QTest::newRow("small") << "84"
                           << "36"
                           << "120"
                           << "3024"
                           << "2"
                           << "12"
                           << "12";
    // 2^64 and 2^32 + 1: carries across limbs.
    QTest::newRow("carries") << "18446744073709551616"
                             << "4294967297"
                             << "18446744078004518913"
                             << "79228162532711081667253501952"
                             << "4294967295"
                             << "1"
                             << "1";
    // (2^100 - 1) and (2^60 - 1): their gcd is 2^20 - 1.
    QTest::newRow("wide") << "1267650600228229401496703205375"
                          << "1152921504606846975"
                          << "1267650600229382323001310052350"
                          << "1461501637330902916936034232486900696654622490625"
                          << "1099511627776"
                          << "1099511627775"
                          << "1048575";
    QTest::newRow("zero") << "0"
                          << "7"
                          << "7"
                          << "0"
                          << "0"
                          << "0"
                          << "7";
}

void CountTest::naturalArithmetic()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(QString, sum);
    QFETCH(QString, product);
    QFETCH(QString, quotient);
    QFETCH(QString, remainder);
    QFETCH(QString, gcd);
    const Natural x = *Natural::fromText(a);
    const Natural y = *Natural::fromText(b);
    QCOMPARE(x.text(), a);
    QCOMPARE((x + y).text(), sum);
    QCOMPARE((x * y).text(), product);
    QCOMPARE((y * x).text(), product);
    Natural q;
    Natural r;
    Natural::divide(x, y, q, r);
    QCOMPARE(q.text(), quotient);
    QCOMPARE(r.text(), remainder);
    QCOMPARE(Natural::gcd(x, y).text(), gcd);
    QCOMPARE((x + y - y).text(), a);
    QCOMPARE(x < y, quotient == QStringLiteral("0"));
}

void CountTest::ratioTexts_data()
{
    QTest::addColumn<quint64>("numerator");
    QTest::addColumn<quint64>("denominator");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("decimal");

    QTest::newRow("half") << quint64(7) << quint64(2) << "7/2"
                          << "3,50";
    QTest::newRow("reduced") << quint64(14) << quint64(4) << "7/2"
                             << "3,50";
    QTest::newRow("whole") << quint64(8) << quint64(4) << "2"
                           << "2,00";
    QTest::newRow("rounded up") << quint64(2) << quint64(3) << "2/3"
                                << "0,67";
    QTest::newRow("half a hundredth") << quint64(1) << quint64(200) << "1/200"
                                      << "0,01";
    QTest::newRow("zero") << quint64(0) << quint64(5) << "0"
                          << "0,00";
    QTest::newRow("wide") << quint64(18446744073709551615ull) << quint64(6)
                          << "6148914691236517205/2"
                          << "3074457345618258602,50";
}

void CountTest::ratioTexts()
{
    QFETCH(quint64, numerator);
    QFETCH(quint64, denominator);
    QFETCH(QString, text);
    QFETCH(QString, decimal);
    const Ratio ratio(numerator, denominator);
    QCOMPARE(ratio.text(), text);
    QCOMPARE(ratio.decimalText(), decimal);
    QCOMPARE(Ratio::fromText(text), ratio);
    QCOMPARE(Ratio::fromText(QStringLiteral("%1/%2").arg(numerator).arg(denominator)), ratio);
}

void CountTest::harmonicSumIsExact()
{
    // The seats a group counts are sums of 1/k: the sum over k = 1..99 needs 136 bits.
    Ratio sum;
    for (quint64 k = 1; k <= 99; ++k)
        sum = sum + Ratio(Natural(1), Natural(k));
    QCOMPARE(sum.text(), QStringLiteral("360968703235711654233892612988250163157207/"
                                        "69720375229712477164533808935312303556800"));
    QCOMPARE(sum.decimalText(), QStringLiteral("5,18"));
    QCOMPARE(sum.denominator().bitCount(), 136);
    // One more 1/k changes the order, however small it is.
    const Ratio more = sum + Ratio(Natural(1), sum.denominator() * sum.denominator());
    QVERIFY(more > sum);
    QVERIFY(sum < more);
    QCOMPARE(Ratio::fromText(sum.text()), sum);

    for (const char* bad : {"", "-1", "1/0", "3/", "/3", "1.5", "1/2/3", " 1", "x"})
        QVERIFY2(!Ratio::fromText(QString::fromLatin1(bad)), bad);
}

void CountTest::standingsOfEveryRound()
{
    // Kim is first on three groups' ballots: every group's seat counts 1/3 once all three
    // have given Kim one (18 §), and the rounds keep each group's standing.
    const ElectionCount count = countElection(
        electionOf(4, {"7 A: Kim, a2", "6 B: Kim, b2", "5 C: Kim, c2"}), ElectionKind::Members);
    QCOMPARE(count.rounds.size(), 6);
    for (const Round& round : count.rounds) {
        // The same standings through the view's iteration as by index.
        qsizetype g = 0;
        for (const Standing standing : round.standings) {
            const Standing byIndex = round.standings.at(g);
            QCOMPARE(standing.assignments, byIndex.assignments);
            QCOMPARE(standing.counted.text(), byIndex.counted.text());
            QCOMPARE(standing.number.text(), byIndex.number.text());
            QCOMPARE(standing.takingPart, byIndex.takingPart);
            ++g;
        }
        QCOMPARE(g, count.groups.size());
    }
    const Standings fourth = count.rounds[3].standings;
    for (qsizetype g = 0; g < fourth.size(); ++g) {
        QCOMPARE(fourth[g].assignments, 1);
        QCOMPARE(fourth[g].counted.text(), QStringLiteral("1/3"));
        QVERIFY(fourth[g].takingPart);
    }
    // A has given both its names: 1/3 + 1, and it takes no further part.
    const Standing a = count.rounds[4].standings.first();
    QCOMPARE(a.assignments, 2);
    QCOMPARE(a.counted.text(), QStringLiteral("4/3"));
    QCOMPARE(a.number.text(), QStringLiteral("3"));
    QVERIFY(!a.takingPart);
    // The first round: nobody has a seat, every number the vote total.
    QCOMPARE(count.rounds.first().standings.last().counted.text(), QStringLiteral("0"));
    QCOMPARE(count.rounds.first().standings.last().number.text(), QStringLiteral("5"));
}

void CountTest::widestComparisonNumbers()
{
    // The widest numbers a count within the bounds can make: every person on X's list holds
    // seats from a prime number of groups (q2 from 2, q3 from 3, ... q89 from 89), so X counts
    // the sum of 1/p over the primes up to 89. Its denominator has 115 bits and comparing the
    // numbers takes 232. The other groups' vote totals are distinct primes, so nothing ties.
    const auto isPrime = [](int n) {
        for (int d = 2; d * d <= n; ++d) {
            if (n % d == 0)
                return false;
        }
        return n > 1;
    };
    QList<int> primes;
    for (int p = 2; p < 90; ++p) {
        if (isPrime(p))
            primes.append(p);
    }
    QList<int> votes;
    for (int n = 1000003; votes.size() < 88; ++n) {
        if (isPrime(n))
            votes.append(n);
    }
    Election election;
    election.seats = static_cast<int>(primes.size()) + 1;
    for (int j = 1; j <= 88; ++j) {
        BallotLine line{QStringLiteral("Y%1").arg(j), votes[88 - j], {}};
        for (const int p : primes) {
            if (p > j)
                line.names.append({QStringLiteral("q%1").arg(p), std::nullopt});
        }
        election.ballots.append(line);
    }
    BallotLine x{QStringLiteral("X"), 1, {}};
    for (const int p : primes)
        x.names.append({QStringLiteral("q%1").arg(p), std::nullopt});
    x.names.append({QStringLiteral("x1"), std::nullopt});
    election.ballots.append(x);

    const ElectionCount count = countElection(election, ElectionKind::Members);
    QCOMPARE(count.status, CountStatus::Decided);
    QCOMPARE(count.rounds.size(), 964);
    QCOMPARE(count.elected.size(), 25);
    const Round& last = count.rounds.last();
    QCOMPARE(last.person, QStringLiteral("x1"));
    QCOMPARE(last.standings.last().counted.text(),
             QStringLiteral("42605658161771733665696611824842057/"
                            "23768741896345550770650537601358310"));
    QCOMPARE(last.standings.last().number.text(),
             QStringLiteral("23768741896345550770650537601358310/"
                            "66374400058117284436347149426200367"));
    for (const ElectedPerson& person : count.elected) {
        if (person.name != QStringLiteral("x1"))
            QCOMPARE(person.otherGroups.size() + 1, person.name.mid(1).toInt());
    }
}

void CountTest::threshold_data()
{
    QTest::addColumn<int>("present");
    QTest::addColumn<int>("seats");
    QTest::addColumn<int>("threshold");

    QTest::newRow("31 present, 7 seats") << 31 << 7 << 4;
    QTest::newRow("51 present, 11 seats") << 51 << 11 << 5;
    QTest::newRow("51 present, 7 seats") << 51 << 7 << 7;
    QTest::newRow("exact quotient") << 48 << 11 << 4;
    QTest::newRow("one seat") << 51 << 1 << 26;
}

void CountTest::threshold()
{
    QFETCH(int, present);
    QFETCH(int, seats);
    QFETCH(int, threshold);
    QCOMPARE(proportionalThreshold(present, seats), threshold);
    const ElectionCount count =
        countElection(electionOf(seats, {QStringLiteral("1 A: a")}), ElectionKind::Members,
                      SurplusReading::Written, present);
    QCOMPARE(count.threshold, std::optional<int>(threshold));
}

void CountTest::examples_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("rounds");
    QTest::addColumn<QStringList>("elected");
    QTest::addColumn<int>("unfilled");
    QTest::addColumn<QStringList>("electedIfStopped");

    QTest::newRow("example 1: a tie that decides only the order")
        << 7 << QStringList{"17 A: a1, a2, a3, a4, a5", "5 B: b1, b2", "5 C: c1, c2", "4 G: g1, g2"}
        << QStringList{"A 17, B 5, C 5, G 4 => A a1",
                       "A 17/2, B 5, C 5, G 4 => A a2",
                       "A 17/3, B 5, C 5, G 4 => A a3",
                       "A 17/4, B 5, C 5, G 4 => B b1 [lika B, C: ingen lottning behövs]",
                       "A 17/4, B 5/2, C 5, G 4 => C c1",
                       "A 17/4, B 5/2, C 5/2, G 4 => A a4",
                       "A 17/5, B 5/2, C 5/2, G 4 => G g1"}
        << QStringList{"a1 (A)", "a2 (A)", "a3 (A)", "b1 (B)", "c1 (C)", "a4 (A)", "g1 (G)"} << 0
        << QStringList{"a1", "a2", "a3", "b1", "c1", "a4", "g1"};
    QTest::newRow("example 3: one person on two groups' ballots")
        << 4 << QStringList{"8 M: Nils, Olle, Per, Qvist", "5 V: Kim, Lo", "3 MP: Kim, Mia"}
        << QStringList{"M 8, V 5, MP 3 => M Nils", "M 4, V 5, MP 3 => V Kim",
                       "M 4, V 5/2, MP 3 => M Olle", "M 8/3, V 5/2, MP 3 => MP Kim (igen)",
                       "M 8/3, V 10/3, MP 2 => V Lo"}
        << QStringList{"Nils (M)", "Kim (V; också MP)", "Olle (M)", "Lo (V)"} << 0
        << QStringList{"Nils", "Kim", "Olle"};
    QTest::newRow("example 5: a group with too few names")
        << 5 << QStringList{"12 A: a1, a2", "5 B: b1, b2, b3", "3 C: c1, c2"}
        << QStringList{"A 12, B 5, C 3 => A a1", "A 6, B 5, C 3 => A a2", "A -, B 5, C 3 => B b1",
                       "A -, B 5/2, C 3 => C c1", "A -, B 5/2, C 3/2 => B b2"}
        << QStringList{"a1 (A)", "a2 (A)", "b1 (B)", "c1 (C)", "b2 (B)"} << 0
        << QStringList{"a1", "a2", "b1", "c1", "b2"};
    QTest::newRow("example 5, variant: a seat no group can fill")
        << 3 << QStringList{"12 A: a1", "5 B: b1"}
        << QStringList{"A 12, B 5 => A a1", "A -, B 5 => B b1"} << QStringList{"a1 (A)", "b1 (B)"}
        << 1 << QStringList{"a1", "b1"};
    QTest::newRow("example 6: members")
        << 5 << QStringList{"7 S: Anna, Bo, Cilla", "5 M: Dag, Eva", "3 V: Fia"}
        << QStringList{"S 7, M 5, V 3 => S Anna", "S 7/2, M 5, V 3 => M Dag",
                       "S 7/2, M 5/2, V 3 => S Bo", "S 7/3, M 5/2, V 3 => V Fia",
                       "S 7/3, M 5/2, V - => M Eva"}
        << QStringList{"Anna (S)", "Dag (M)", "Bo (S)", "Fia (V)", "Eva (M)"} << 0
        << QStringList{"Anna", "Dag", "Bo", "Fia", "Eva"};
    QTest::newRow("example 6: substitutes")
        << 5 << QStringList{"7 S: Sara, Sven, Stina", "5 M: Mats, Maja", "3 V: Vera"}
        << QStringList{"S 7, M 5, V 3 => S Sara", "S 7/2, M 5, V 3 => M Mats",
                       "S 7/2, M 5/2, V 3 => S Sven", "S 7/3, M 5/2, V 3 => V Vera",
                       "S 7/3, M 5/2, V - => M Maja"}
        << QStringList{"Sara (S)", "Mats (M)", "Sven (S)", "Vera (V)", "Maja (M)"} << 0
        << QStringList{"Sara", "Mats", "Sven", "Vera", "Maja"};
}

void CountTest::examples()
{
    QFETCH(int, seats);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, rounds);
    QFETCH(QStringList, elected);
    QFETCH(int, unfilled);
    QFETCH(QStringList, electedIfStopped);

    const ElectionCount count = countElection(electionOf(seats, lines), ElectionKind::Members);
    QCOMPARE(roundsText(count), rounds);
    QCOMPARE(electedText(count), elected);
    QCOMPARE(count.unfilled, unfilled);
    QCOMPARE(count.status, CountStatus::Decided);
    QVERIFY(!count.pendingTie());
    QCOMPARE(count.elected.size() + count.unfilled, seats);
    // Decided: one outcome, everyone in it sure.
    QCOMPARE(count.chances.outcomes.size(), 1);
    QCOMPARE(count.chances.outcomes.first().probability, Ratio(1));
    QCOMPARE(count.chances.outcomes.first().unfilled, unfilled);
    QCOMPARE(count.chances.persons.size(), count.elected.size());
    for (const PersonChance& person : count.chances.persons)
        QCOMPARE(person.probability, Ratio(1));
    QCOMPARE(count.repeatReading.electedIfStopped, electedIfStopped);
    QCOMPARE(count.repeatReading.differs, electedIfStopped.size() < seats && unfilled == 0);
    QCOMPARE(notesOf(count, NoteKind::UnfilledSeats).size(), unfilled > 0 ? 1 : 0);
}

void CountTest::edgeCases_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("rounds");
    QTest::addColumn<QStringList>("elected");
    QTest::addColumn<int>("unfilled");
    QTest::addColumn<QStringList>("chances");
    QTest::addColumn<QStringList>("readings");

    const QString reading10 = QStringLiteral(
        "Namn utöver antalet som ska väljas (10 § andra stycket) räknas bland namnen som de är "
        "skrivna (läsningen ”skrivna”). Med den andra läsningen (”beaktade”) räknas samma namn.");
    const auto reading19 = [](int seats) {
        return QStringLiteral("En plats som ges åt en person som redan har en plats ger ingen ny "
                              "ledamot (19 §): räkningen fortsätter tills %1 olika personer är "
                              "valda.")
            .arg(seats);
    };

    QTest::newRow("all groups exhausted")
        << 4 << QStringList{"5 A: a1", "3 B: b1", "2 C: c1 [struket]"}
        << QStringList{"A 5, B 3, C - => A a1", "A -, B 3, C - => B b1"}
        << QStringList{"a1 (A)", "b1 (B)"} << 2 << QStringList{"a1 (A) 1", "b1 (B) 1"}
        << QStringList{reading10, reading19(4),
                       "2 av 4 platser kan inte besättas: ingen grupp har namn kvar. Lagen säger "
                       "inte vad som då gäller (20 §); platserna lämnas obesatta."};
    QTest::newRow("one seat") << 1 << QStringList{"3 A: a1, a2", "5 B: b1, b2"}
                              << QStringList{"A 3, B 5 => B b1"} << QStringList{"b1 (B)"} << 0
                              << QStringList{"b1 (B) 1"} << QStringList{reading10, reading19(1)};
    QTest::newRow("one seat, the highest vote total without names")
        << 1 << QStringList{"3 A: a1", "5 B: b1 [ej valbar]"} << QStringList{"A 3, B - => A a1"}
        << QStringList{"a1 (A)"} << 0 << QStringList{"a1 (A) 1"}
        << QStringList{reading10, reading19(1),
                       "16 § säger inte vad som gäller när gruppen med högst röstetal (”B”) "
                       "saknar namn. Programmet låter gruppen stå utanför, som 20 § gör med en "
                       "grupp utan namn kvar, och ger platsen till gruppen med högst röstetal "
                       "bland dem som har namn."};
    QTest::newRow("a tie at the first seat")
        << 1 << QStringList{"4 A: a1", "4 B: b1"} << QStringList{"A 4, B 4 [lika A, B: väntar]"}
        << QStringList{} << 0 << QStringList{"a1 (A) 1/2", "b1 (B) 1/2"}
        << QStringList{reading10, reading19(1)};
    QTest::newRow("a person on three groups' ballots")
        << 4 << QStringList{"7 A: Kim, a2", "6 B: Kim, b2", "5 C: Kim, c2"}
        << QStringList{"A 7, B 6, C 5 => A Kim",           "A 7/2, B 6, C 5 => B Kim (igen)",
                       "A 14/3, B 4, C 5 => C Kim (igen)", "A 21/4, B 9/2, C 15/4 => A a2",
                       "A -, B 9/2, C 15/4 => B b2",       "A -, B -, C 15/4 => C c2"}
        << QStringList{"Kim (A; också B, C)", "a2 (A)", "b2 (B)", "c2 (C)"} << 0
        << QStringList{"Kim (A) 1", "a2 (A) 1", "b2 (B) 1", "c2 (C) 1"}
        << QStringList{reading10,
                       reading19(4) + QStringLiteral(" Om räkningen i stället hade stannat efter "
                                                     "4 tilldelningar hade bara Kim och a2 "
                                                     "valts.")};
    // The tie between A and B decides whose name fills the second seat: a lot is needed.
    QTest::newRow("a tie for the last seat between different persons")
        << 2 << QStringList{"9 C: c1", "4 A: a1", "4 B: b1"}
        << QStringList{"C 9, A 4, B 4 => C c1", "C -, A 4, B 4 [lika A, B: väntar]"}
        << QStringList{"c1 (C)"} << 0 << QStringList{"c1 (C) 1", "a1 (A) 1/2", "b1 (B) 1/2"}
        << QStringList{reading10, reading19(2)};
    // Whoever wins the first lot, A and D take the first two seats and tie A and B for the
    // third: only that lot decides anything.
    QTest::newRow("a lot that changes nothing before one that does")
        << 3 << QStringList{"6 A: a1, a2", "6 D: d1", "3 B: b1"}
        << QStringList{"A 6, D 6, B 3 => A a1 [lika A, D: ingen lottning behövs]",
                       "A 3, D 6, B 3 => D d1", "A 3, D -, B 3 [lika A, B: väntar]"}
        << QStringList{"a1 (A)", "d1 (D)"} << 0
        << QStringList{"a1 (A) 1", "a2 (A) 1/2", "d1 (D) 1", "b1 (B) 1/2"}
        << QStringList{reading10, reading19(3)};
    // Both tied groups name the same person: the lot still decides the first group.
    QTest::newRow("a tie that decides a person's first group")
        << 1 << QStringList{"4 A: Kim", "4 B: Kim"} << QStringList{"A 4, B 4 [lika A, B: väntar]"}
        << QStringList{} << 0 << QStringList{"Kim (A) 1/2", "Kim (B) 1/2"}
        << QStringList{reading10, reading19(1)};
}

void CountTest::edgeCases()
{
    QFETCH(int, seats);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, rounds);
    QFETCH(QStringList, elected);
    QFETCH(int, unfilled);
    QFETCH(QStringList, chances);
    QFETCH(QStringList, readings);

    const ElectionCount count = countElection(electionOf(seats, lines), ElectionKind::Members);
    QCOMPARE(roundsText(count), rounds);
    QCOMPARE(electedText(count), elected);
    QCOMPARE(count.unfilled, unfilled);
    QCOMPARE(chancesText(count), chances);
    QCOMPARE(count.readingTexts, readings);
    QVERIFY(count.chances.computed);
    QCOMPARE(sumOfOutcomes(count), Ratio(1));
    const bool pending = rounds.last().endsWith(QStringLiteral("väntar]"));
    QCOMPARE(count.status, pending ? CountStatus::AwaitingDraw : CountStatus::Decided);
    QCOMPARE(count.pendingTie() != nullptr, pending);
    if (!pending)
        QCOMPARE(count.elected.size() + count.unfilled, seats);
}

void CountTest::ballotGroups()
{
    // The same label with other names, or the same names in another order, is another group;
    // lines whose counted names agree are one group, however their other names are marked.
    const Election election = electionOf(3, {"4 S: a, b", "2 S: b, a", "3 S: a, b [struket]",
                                             "1 S: a, x [oklart vem]", "2 V: v", "1 S: a, b"});
    const ElectionCount count = countElection(election, ElectionKind::Members);
    QStringList groups;
    for (const BallotGroup& group : count.groups) {
        QStringList lineNumbers;
        for (const int line : group.lines)
            lineNumbers.append(QString::number(line));
        groups.append(QStringLiteral("%1: %2 = %3 [%4]")
                          .arg(group.name(), group.names.join(QStringLiteral(", ")))
                          .arg(group.votes)
                          .arg(lineNumbers.join(QStringLiteral(", "))));
    }
    QCOMPARE(groups, (QStringList{"S (1): a, b = 5 [0, 5]", "S (2): b, a = 2 [1]",
                                  "S (3): a = 4 [2, 3]", "V: v = 2 [4]"}));
    QCOMPARE(count.validBallots, 13);
    QList<int> lineGroups;
    for (const CountedLine& line : count.lines)
        lineGroups.append(line.group);
    QCOMPARE(lineGroups, (QList<int>{0, 1, 2, 2, 3, 0}));
    const CountedLine& struck = count.lines[2];
    QCOMPARE(struck.names[1].status, NameStatus::NotCounted);
    QCOMPARE(struck.names[1].reason, std::optional<NameReason>(NameReason::Struck));
    QCOMPARE(count.lines[3].names[1].reason, std::optional<NameReason>(NameReason::UnclearWho));
    QCOMPARE(count.lines[0].names[1].status, NameStatus::Counted);
}

void CountTest::surplusReadings_data()
{
    QTest::addColumn<int>("reading");
    QTest::addColumn<QStringList>("elected");
    QTest::addColumn<QList<NameStatus>>("statuses");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("alsoElected");
    QTest::addColumn<QStringList>("notElected");

    QTest::newRow("skrivna") << int(SurplusReading::Written) << QStringList{"a1 (A)", "b1 (B)"}
                             << QList<NameStatus>{NameStatus::Counted, NameStatus::NotCounted,
                                                  NameStatus::Surplus}
                             << QStringLiteral(
                                    "Namn utöver antalet som ska väljas (10 § andra stycket) "
                                    "räknas bland namnen som de är skrivna (läsningen "
                                    "”skrivna”). Med den andra läsningen (”beaktade”) hade a3 "
                                    "valts i stället för b1.")
                             << QStringList{"a3"} << QStringList{"b1"};
    QTest::newRow("beaktade") << int(SurplusReading::Counted) << QStringList{"a1 (A)", "a3 (A)"}
                              << QList<NameStatus>{NameStatus::Counted, NameStatus::NotCounted,
                                                   NameStatus::Counted}
                              << QStringLiteral(
                                     "Namn utöver antalet som ska väljas (10 § andra stycket) "
                                     "räknas bland de namn som beaktas efter 10 § första "
                                     "stycket (läsningen ”beaktade”). Med den andra läsningen "
                                     "(”skrivna”) hade b1 valts i stället för a3.")
                              << QStringList{"b1"} << QStringList{"a3"};
}

void CountTest::surplusReadings()
{
    QFETCH(int, reading);
    QFETCH(QStringList, elected);
    QFETCH(QList<NameStatus>, statuses);
    QFETCH(QString, text);
    QFETCH(QStringList, alsoElected);
    QFETCH(QStringList, notElected);

    // Two seats and a ballot of three names with the second struck: as written, the third is
    // beyond the two; as counted, it is the second.
    const Election election = electionOf(2, {"7 A: a1, a2 [struket], a3", "3 B: b1, b2"});
    const ElectionCount count =
        countElection(election, ElectionKind::Members, static_cast<SurplusReading>(reading));
    QCOMPARE(electedText(count), elected);
    QList<NameStatus> lineStatuses;
    for (const LineName& name : count.lines.first().names)
        lineStatuses.append(name.status);
    QCOMPARE(lineStatuses, statuses);
    QCOMPARE(count.readingTexts.first(), text);
    QVERIFY(count.otherReading.changesGroups);
    QVERIFY(count.otherReading.electsOthers);
    QVERIFY(!count.otherReading.dependsOnDraw);
    QCOMPARE(count.otherReading.alsoElected, alsoElected);
    QCOMPARE(count.otherReading.notElected, notElected);
}

void CountTest::nearEqualLabelsAndNames()
{
    const ElectionCount count = countElection(
        electionOf(3, {"3 S: Anna Ek", "2 s : anna  ek", "2 Vänstern: Åsa", "1 Vanstern: Asa"}),
        ElectionKind::Members);
    QCOMPARE(count.groups.size(), 4); // never merged
    QCOMPARE(notesOf(count, NoteKind::NearEqualLabels),
             (QStringList{"Beteckningarna ”S” och ”s ” skiljer sig bara i stora och små "
                          "bokstäver, blanksteg eller accenter. De räknas som olika "
                          "beteckningar; om de är samma beteckning avgör valförrättaren (4 §).",
                          "Beteckningarna ”Vänstern” och ”Vanstern” skiljer sig bara i stora och "
                          "små bokstäver, blanksteg eller accenter. De räknas som olika "
                          "beteckningar; om de är samma beteckning avgör valförrättaren (4 §)."}));
    QCOMPARE(notesOf(count, NoteKind::NearEqualNames),
             (QStringList{"Namnen ”Anna Ek” och ”anna  ek” skiljer sig bara i stora och små "
                          "bokstäver, blanksteg eller accenter. De räknas som olika personer; "
                          "vem som avses avgör valförrättaren (4 §).",
                          "Namnen ”Åsa” och ”Asa” skiljer sig bara i stora och små bokstäver, "
                          "blanksteg eller accenter. De räknas som olika personer; vem som avses "
                          "avgör valförrättaren (4 §)."}));
    QVERIFY(countElection(electionOf(2, {"3 S: Anna, Cia", "2 M: Bo, Dan"}), ElectionKind::Members)
                .notes.isEmpty());
}

void CountTest::recordedDraws_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("lines");
    // A draw as "1: A, B, C -> B", with "= 4" for its recorded comparison number.
    QTest::addColumn<QStringList>("draws");
    QTest::addColumn<QStringList>("rounds");
    QTest::addColumn<QStringList>("statuses");

    const QStringList threeAlike{"4 A: a1", "4 B: b1", "4 C: c1"};
    QTest::newRow("fits") << 2 << threeAlike << QStringList{"1: C, A, B -> B"}
                          << QStringList{"A 4, B 4, C 4 => B b1 [lika A, B, C: lottad på "
                                         "sammanträdet]",
                                         "A 4, B -, C 4 [lika A, C: väntar]"}
                          << QStringList{"använd"};
    QTest::newRow("two draws decide the count")
        << 2 << threeAlike << QStringList{"1: A, B, C -> B = 4", "2: A, C -> C"}
        << QStringList{"A 4, B 4, C 4 => B b1 [lika A, B, C: lottad på sammanträdet]",
                       "A 4, B -, C 4 => C c1 [lika A, C: lottad på sammanträdet]"}
        << QStringList{"använd", "använd"};
    QTest::newRow("other groups tied")
        << 2 << threeAlike << QStringList{"1: A, B -> B"}
        << QStringList{"A 4, B 4, C 4 [lika A, B, C: väntar]"}
        << QStringList{"inaktuell: I omgång 1 var det lika mellan ”A”, ”B” och ”C”, inte mellan "
                       "”A” och ”B”."};
    QTest::newRow("winner not tied")
        << 2 << threeAlike << QStringList{"1: A, B, C -> D"}
        << QStringList{"A 4, B 4, C 4 [lika A, B, C: väntar]"}
        << QStringList{"inaktuell: Vinnaren ”D” var inte med i lottningen."};
    QTest::newRow("another comparison number")
        << 2 << threeAlike << QStringList{"1: A, B, C -> B = 5"}
        << QStringList{"A 4, B 4, C 4 [lika A, B, C: väntar]"}
        << QStringList{"inaktuell: I omgång 1 var jämförelsetalet 4, inte 5."};
    QTest::newRow("a round after the pending draw")
        << 2 << threeAlike << QStringList{"2: A, C -> C"}
        << QStringList{"A 4, B 4, C 4 [lika A, B, C: väntar]"}
        << QStringList{"väntar: Lottningen gäller omgång 2, som räkningen når först när "
                       "lottningen i omgång 1 är gjord."};
    QTest::newRow("a second draw for the same round")
        << 2 << threeAlike << QStringList{"1: A, B, C -> B", "1: A, B, C -> A"}
        << QStringList{"A 4, B 4, C 4 => B b1 [lika A, B, C: lottad på sammanträdet]",
                       "A 4, B -, C 4 [lika A, C: väntar]"}
        << QStringList{"använd",
                       "inaktuell: Omgång 1 avgörs redan av en tidigare lottning i listan."};
    // The ballots were corrected after the lot: A now has one vote more.
    QTest::newRow("no tie any more")
        << 1 << QStringList{"5 A: a1", "4 B: b1"} << QStringList{"1: A, B -> B", "3: A, B -> A"}
        << QStringList{"A 5, B 4 => A a1"}
        << QStringList{"inaktuell: I omgång 1 var det inte lika: ”A” fick platsen ensam.",
                       "inaktuell: Lottningen gäller omgång 3, men räkningen slutade efter "
                       "omgång 1."};
    // A lot drawn at the meeting for a tie that decides nothing is still the order used.
    QTest::newRow("a lot where none was needed")
        << 7 << QStringList{"17 A: a1, a2, a3, a4, a5", "5 B: b1, b2", "5 C: c1, c2", "4 G: g1, g2"}
        << QStringList{"4: B, C -> C"}
        << QStringList{"A 17, B 5, C 5, G 4 => A a1",
                       "A 17/2, B 5, C 5, G 4 => A a2",
                       "A 17/3, B 5, C 5, G 4 => A a3",
                       "A 17/4, B 5, C 5, G 4 => C c1 [lika B, C: lottad på sammanträdet]",
                       "A 17/4, B 5, C 5/2, G 4 => B b1",
                       "A 17/4, B 5/2, C 5/2, G 4 => A a4",
                       "A 17/5, B 5/2, C 5/2, G 4 => G g1"}
        << QStringList{"använd"};
}

void CountTest::recordedDraws()
{
    QFETCH(int, seats);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, draws);
    QFETCH(QStringList, rounds);
    QFETCH(QStringList, statuses);

    QList<RecordedDraw> recorded;
    for (const QString& text : draws) {
        const qsizetype colon = text.indexOf(u':');
        const qsizetype arrow = text.indexOf(QStringLiteral(" -> "));
        const qsizetype equals = text.indexOf(QStringLiteral(" = "));
        RecordedDraw draw =
            drawAt(text.left(colon).toInt(),
                   text.mid(colon + 2, arrow - colon - 2).split(QStringLiteral(", ")),
                   text.mid(arrow + 4, equals < 0 ? -1 : equals - arrow - 4));
        if (equals >= 0)
            draw.number = Ratio::fromText(text.mid(equals + 3));
        recorded.append(draw);
    }
    const ElectionCount count =
        countElection(electionOf(seats, lines, recorded), ElectionKind::Members);
    QCOMPARE(roundsText(count), rounds);
    QStringList drawStatuses;
    for (const DrawStatus& status : count.draws) {
        QCOMPARE(status.draw, drawStatuses.size());
        switch (status.use) {
        case DrawUse::Used:
            QVERIFY(status.text.isEmpty());
            drawStatuses.append(QStringLiteral("använd"));
            break;
        case DrawUse::Stale:
            drawStatuses.append(QStringLiteral("inaktuell: ") + status.text);
            break;
        case DrawUse::Waiting:
            drawStatuses.append(QStringLiteral("väntar: ") + status.text);
            break;
        }
    }
    QCOMPARE(drawStatuses, statuses);
    for (const Tie& tie : count.ties) {
        if (tie.decision == TieDecision::AtMeeting)
            QCOMPARE(count.groups[tie.winner].name(), recorded[tie.draw].winner);
    }
}

void CountTest::chancesOfPendingDraws_data()
{
    QTest::addColumn<int>("seats");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("outcomes");
    QTest::addColumn<QStringList>("chances");

    // A takes the first seat with a third's chance; then the two others tie for the second.
    QTest::newRow("three alike for two seats")
        << 2 << QStringList{"4 A: a1, a2", "4 B: b1", "4 C: c1"} << 3
        << QStringList{"a1 (A) 2/3", "b1 (B) 2/3", "c1 (C) 2/3"};
    QTest::newRow("three alike for one seat")
        << 1 << QStringList{"4 A: a1", "4 B: b1", "4 C: c1"} << 3
        << QStringList{"a1 (A) 1/3", "b1 (B) 1/3", "c1 (C) 1/3"};
    // Six pairs of groups that name the same person: every pair's lot decides the person's
    // first group, so six draws wait one after the other.
    QStringList pairs;
    QStringList halves;
    for (int i = 1; i <= 6; ++i) {
        const int votes = 20 - i;
        pairs << QStringLiteral("%1 A%2: p%2").arg(votes).arg(i)
              << QStringLiteral("%1 B%2: p%2").arg(votes).arg(i);
        halves << QStringLiteral("p%1 (A%1) 1/2").arg(i) << QStringLiteral("p%1 (B%1) 1/2").arg(i);
    }
    QTest::newRow("six pending two-way ties") << 6 << pairs << 64 << halves;
}

void CountTest::chancesOfPendingDraws()
{
    QFETCH(int, seats);
    QFETCH(QStringList, lines);
    QFETCH(int, outcomes);
    QFETCH(QStringList, chances);

    const ElectionCount count = countElection(electionOf(seats, lines), ElectionKind::Members);
    QVERIFY(count.chances.computed);
    QCOMPARE(count.chances.outcomes.size(), outcomes);
    QCOMPARE(sumOfOutcomes(count), Ratio(1));
    QCOMPARE(chancesText(count), chances);
    // Each outcome fills every seat, and the chances add up to the seats.
    Ratio expected;
    for (const Outcome& outcome : count.chances.outcomes) {
        QCOMPARE(outcome.elected.size() + outcome.unfilled, seats);
        expected = expected + outcome.probability * Ratio(quint64(outcome.elected.size()));
    }
    Ratio total;
    for (const PersonChance& person : count.chances.persons)
        total = total + person.probability;
    QCOMPARE(total, expected);
}

void CountTest::drawsByProgram()
{
    Meeting meeting;
    QStringList pairs;
    for (int i = 1; i <= 6; ++i)
        pairs << QStringLiteral("%1 A%2: p%2").arg(20 - i).arg(i)
              << QStringLiteral("%1 B%2: p%2").arg(20 - i).arg(i);
    meeting.members = electionOf(6, pairs);
    const Meeting drawn = drawPending(meeting, 7);
    QCOMPARE(drawn.members->draws.size(), 6);
    QCOMPARE(drawPending(meeting, 7), drawn); // the same seed draws the same lots
    const MeetingCount count = countMeeting(drawn);
    const ElectionCount& members = *count.members;
    QCOMPARE(members.status, CountStatus::Decided);
    QCOMPARE(members.elected.size(), 6);
    QCOMPARE(members.chances.outcomes.size(), 1);
    for (int i = 0; i < 6; ++i) {
        const RecordedDraw& draw = drawn.members->draws[i];
        QCOMPARE(draw.origin, DrawOrigin::Program);
        QCOMPARE(draw.seed, std::optional<quint64>((quint64(i) << 32) | 7));
        QCOMPARE(draw.round, 2 * i + 1);
        QCOMPARE(draw.between,
                 (QStringList{QStringLiteral("A%1").arg(i + 1), QStringLiteral("B%1").arg(i + 1)}));
        QVERIFY(draw.between.contains(draw.winner));
        QCOMPARE(draw.number, std::optional<Ratio>(Ratio(quint64(19 - i))));
        QCOMPARE(members.draws[i].use, DrawUse::Used);
        const Tie& tie = members.ties[i];
        QCOMPARE(tie.decision, TieDecision::ByProgram);
        QCOMPARE(tie.seed, draw.seed);
        QCOMPARE(members.groups[members.elected[i].firstGroup].name(), draw.winner);
    }
    // A decided count has nothing to draw.
    QCOMPARE(drawPending(drawn, 8), drawn);
}

void CountTest::chancesPastTheBound()
{
    // Eighteen groups alike for nine seats: the lots can fall in more ways than the count goes
    // through, so it waits for the first lot and says why it shows no chances.
    QStringList lines;
    for (int i = 1; i <= 18; ++i)
        lines.append(QStringLiteral("1 G%1: p%1").arg(i));
    const ElectionCount count = countElection(electionOf(9, lines), ElectionKind::Members);
    QCOMPARE(count.status, CountStatus::AwaitingDraw);
    QCOMPARE(count.rounds.size(), 1);
    QCOMPARE(count.pendingTie()->groups.size(), 18);
    QVERIFY(!count.chances.computed);
    QVERIFY(count.chances.outcomes.isEmpty());
    QVERIFY(count.chances.persons.isEmpty());
    QCOMPARE(count.chances.message,
             QStringLiteral("Sannolikheterna har inte räknats ut: lottningarna som återstår kan "
                            "falla på fler sätt än programmet går igenom. Gör lottningen i "
                            "omgång 1 och räkna igen."));
}

void CountTest::randomCountsKeepTheirInvariants()
{
    // Small random elections, full of ties, shared persons, struck names and stale draws: every
    // count elects each person once, fills or leaves unfilled every seat, gives chances that sum
    // to one, and is decided once the program has drawn its lots.
    std::mt19937 random(2026);
    const auto below = [&random](int n) {
        return std::uniform_int_distribution<int>(0, n - 1)(random);
    };
    const QStringList labels{"A", "B", "C", "a"};
    for (int trial = 0; trial < 300; ++trial) {
        Election election;
        election.seats = 1 + below(5);
        const int lineCount = 1 + below(6);
        for (int l = 0; l < lineCount; ++l) {
            BallotLine line{labels[below(4)], 1 + below(4), {}};
            const int names = below(5);
            for (int n = 0; n < names; ++n) {
                BallotName name{QStringLiteral("p%1").arg(below(6)), std::nullopt};
                if (below(6) == 0)
                    name.notCounted = allNameReasons()[below(4)];
                line.names.append(name);
            }
            election.ballots.append(line);
        }
        if (below(3) == 0)
            election.draws.append(
                drawAt(1 + below(4), {labels[below(4)], labels[below(4)]}, labels[below(4)]));
        Meeting meeting;
        meeting.surplus = below(2) == 0 ? SurplusReading::Written : SurplusReading::Counted;
        meeting.members = election;
        const QByteArray context = QByteArray::number(trial);

        const ElectionCount count = *countMeeting(meeting).members;
        QStringList names;
        for (const ElectedPerson& person : count.elected) {
            QVERIFY2(!names.contains(person.name), context);
            names.append(person.name);
        }
        if (count.status == CountStatus::Decided)
            QVERIFY2(count.elected.size() + count.unfilled == election.seats, context);
        else
            QVERIFY2(count.pendingTie(), context);
        QVERIFY2(count.chances.computed, context);
        QVERIFY2(sumOfOutcomes(count) == Ratio(1), context);
        for (const Outcome& outcome : count.chances.outcomes)
            QVERIFY2(outcome.elected.size() + outcome.unfilled == election.seats, context);
        QCOMPARE(count.draws.size(), election.draws.size());

        const ElectionCount drawn = *countMeeting(drawPending(meeting, quint32(trial))).members;
        QVERIFY2(drawn.status == CountStatus::Decided, context);
        QVERIFY2(drawn.elected.size() + drawn.unfilled == election.seats, context);
        // The drawn count is one of the outcomes the chances gave.
        QList<OutcomePerson> elected;
        for (const ElectedPerson& person : drawn.elected)
            elected.append({person.name, person.firstGroup});
        std::sort(elected.begin(), elected.end(), [&](const auto& a, const auto& b) {
            return std::pair(a.firstGroup, drawn.groups[a.firstGroup].names.indexOf(a.name)) <
                   std::pair(b.firstGroup, drawn.groups[b.firstGroup].names.indexOf(b.name));
        });
        QVERIFY2(std::any_of(count.chances.outcomes.cbegin(), count.chances.outcomes.cend(),
                             [&](const Outcome& outcome) { return outcome.elected == elected; }),
                 context);
    }
}

void CountTest::substitutesOrderOfExample6()
{
    Meeting meeting;
    meeting.present = 31;
    meeting.members = electionOf(5, {"7 S: Anna, Bo, Cilla", "5 M: Dag, Eva", "3 V: Fia"});
    meeting.substitutes = electionOf(5, {"7 S: Sara, Sven, Stina", "5 M: Mats, Maja", "3 V: Vera"});
    const MeetingCount count = countMeeting(meeting);
    QVERIFY(!count.refused);
    QCOMPARE(count.members->threshold, std::optional<int>(6));
    QCOMPARE(count.substitutes->threshold, std::optional<int>(6));
    QStringList orders;
    for (const SubstituteOrder& order : count.substituteOrder) {
        QStringList names;
        for (const SubstituteEntry& entry : order.order)
            names.append(entry.name + QStringLiteral(" (") +
                         count.substitutes->groups[entry.group].name() + u')');
        orders.append(order.member + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
        QVERIFY(order.equalTotals.isEmpty());
    }
    QCOMPARE(orders, (QStringList{"Anna: Sara (S), Sven (S), Mats (M), Maja (M), Vera (V)",
                                  "Dag: Mats (M), Maja (M), Sara (S), Sven (S), Vera (V)",
                                  "Bo: Sara (S), Sven (S), Mats (M), Maja (M), Vera (V)",
                                  "Fia: Vera (V), Sara (S), Sven (S), Mats (M), Maja (M)",
                                  "Eva: Mats (M), Maja (M), Sara (S), Sven (S), Vera (V)"}));
    QVERIFY(!count.substituteOrderProvisional);
    QCOMPARE(count.substituteOrderTexts,
             (QStringList{"Ersättarna träder in i den ordning 22 § anger: först ersättare från "
                          "grupper med samma beteckning som den grupp ledamoten först fick en "
                          "plats från, sedan ersättare från de andra grupperna efter fallande "
                          "röstetal, och inom varje grupp i namnlistans ordning. Den som fått "
                          "platser från flera grupper räknas för den grupp som gav den första "
                          "platsen. Röstetalen är ersättargruppernas i ersättarvalet."}));
}

void CountTest::substituteGroupsWithEqualTotals()
{
    Meeting meeting;
    meeting.members = electionOf(2, {"5 S: Anna", "3 V: Fia"});
    // Kim is on two substitutes' groups and counts for the first that gave a seat.
    meeting.substitutes =
        electionOf(4, {"5 S: Sara", "5 M: Kim, Mats", "4 v: Kim, Vera", "3 V: Vera"});
    const MeetingCount count = countMeeting(meeting);
    QCOMPARE(electedText(*count.substitutes),
             (QStringList{"Sara (S)", "Kim (M; också v)", "Mats (M)", "Vera (V)"}));
    const SubstituteOrder& fia = count.substituteOrder[1];
    QCOMPARE(fia.member, QStringLiteral("Fia"));
    QStringList names;
    for (const SubstituteEntry& entry : fia.order)
        names.append(entry.name);
    // "v" is not "V": labels are compared as written. Kim serves for M, the first group to give
    // Kim a seat, so v has no substitute of its own.
    QCOMPARE(names, (QStringList{"Vera", "Sara", "Kim", "Mats"}));
    QCOMPARE(fia.equalTotals, (QList<QList<int>>{{0, 1}}));
    QCOMPARE(count.substituteOrderTexts.mid(1),
             (QStringList{"Ersättargrupperna ”S” och ”M” har lika röstetal (5). Lagen säger inte "
                          "i vilken ordning ersättare från grupper med lika röstetal träder in; "
                          "här står de i valsedlarnas ordning."}));
    QCOMPARE(count.notes.size(), 1);
    QCOMPARE(count.notes.first().kind, NoteKind::NearEqualLabels);
    QCOMPARE(count.notes.first().text,
             QStringLiteral("Beteckningarna ”V” och ”v” i ledamotsvalet och ersättarvalet "
                            "skiljer sig bara i stora och små bokstäver, blanksteg eller "
                            "accenter. Ersättarordningen (22 §) jämför beteckningarna som de är "
                            "skrivna; om de är samma beteckning avgör valförrättaren (4 §)."));
}

void CountTest::substitutesWithoutMembersAreRefused()
{
    Meeting meeting;
    meeting.substitutes = electionOf(2, {"5 S: Sara"});
    const MeetingCount count = countMeeting(meeting);
    QVERIFY(count.refused);
    QCOMPARE(count.refusal,
             QStringLiteral("Ersättare får väljas proportionellt bara om ledamöterna har valts "
                            "proportionellt (3 § lagen (2022:629) om proportionella val i "
                            "kommuner och regioner). Räkningen har ett ersättarval men inget "
                            "ledamotsval."));
    QVERIFY(!count.members);
    QVERIFY(!count.substitutes);
    QVERIFY(drawPending(meeting, 1) == meeting);
}

QTEST_GUILESS_MAIN(CountTest)
#include "tst_count.moc"
