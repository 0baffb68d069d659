// ulvrik-cli import, run as the user runs it: the election authority's result files made by
// the test, to the table and the two data files, and every refusal that writes nothing.

#include "CliProcess.h"
#include "TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Parties = QList<std::pair<QString, int>>;
using Files = QList<std::pair<QString, QByteArray>>; // file name, bytes

CliRun runCli(const QStringList& arguments)
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments);
}

QJsonObject distribution(const Parties& parties)
{
    QJsonArray list;
    for (const auto& [abbreviation, mandates] : parties)
        list.append(QJsonObject{{"partibeteckning", abbreviation + " partiet"},
                                {"partiforkortning", abbreviation},
                                {"partikod", "0"},
                                {"antalMandat", mandates}});
    return QJsonObject{{"partiLista", list}};
}

// A final result file of a municipal council, as the election authority publishes it.
QJsonObject councilFile(const QString& municipality, const Parties& parties)
{
    int total = 0;
    for (const auto& party : parties)
        total += party.second;
    return QJsonObject{{"valtyp", "KF"},
                       {"rakningstillfalle", "slutlig"},
                       {"valdatum", "2026-09-13"},
                       {"test", false},
                       {"valomrade", QJsonObject{{"namn", municipality},
                                                 {"kod", "9999"},
                                                 {"totaltAntalMandat", total},
                                                 {"mandatfordelning", distribution(parties)}}}};
}

QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

QJsonObject withField(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object[key] = value;
    return object;
}

// The municipality's field replaced, or removed when `value` is undefined.
QJsonObject withAreaField(QJsonObject object, const QString& key, const QJsonValue& value)
{
    QJsonObject area = object["valomrade"].toObject();
    if (value.isUndefined())
        area.remove(key);
    else
        area[key] = value;
    object["valomrade"] = area;
    return object;
}

// Two constituencies whose own distributions differ from the municipality-wide one.
QByteArray withConstituencies()
{
    return json(withAreaField(
        councilFile("Storstad", {{"S", 30}, {"M", 0}, {"SD", 21}}), "valkretsLista",
        QJsonArray{
            QJsonObject{{"namn", "Valkrets 1"}, {"mandatfordelning", distribution({{"S", 16}})}},
            QJsonObject{{"namn", "Valkrets 2"},
                        {"mandatfordelning", distribution({{"S", 14}, {"X", 21}})}}}));
}

const QJsonObject lillby = councilFile("Lillby", {{"C", 7}, {"KD", 2}});
const QJsonObject localParty =
    councilFile("Åsby", {{"S", 9}, {"Åsbypartiet", 4}, {"Medborgarlistan", 2}, {"KD", 1}});

QStringList inFolder(const QTemporaryDir& dir, const Files& files)
{
    QStringList paths;
    for (const auto& [name, bytes] : files) {
        writeFile(dir.filePath(name), bytes);
        paths << dir.filePath(name);
    }
    return paths;
}

// The option naming the short-name file written with these lines, if there are any.
QStringList shortNameOptions(const QTemporaryDir& dir, const QByteArray& shortNames)
{
    if (shortNames.isEmpty())
        return {};
    writeFile(dir.filePath("kortnamn.txt"), shortNames);
    return {"--kortnamn", dir.filePath("kortnamn.txt")};
}

} // namespace

class CliImportTest : public QObject
{
    Q_OBJECT

private slots:
    void importWritesTheTableAndTheFiles_data();
    void importWritesTheTableAndTheFiles();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void usageErrors_data();
    void usageErrors();
    void helpIsPrinted();
};

void CliImportTest::importWritesTheTableAndTheFiles_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("shortNames");
    QTest::addColumn<QByteArray>("table");

    QTest::newRow("constituencies ignored, party without mandates left out")
        << Files{{"storstad.json", withConstituencies()}, {"lillby.json", json(lillby)}}
        << QStringList() << QByteArray()
        << QByteArray("valår;2026\nStorstad;S;30\nStorstad;SD;21\nLillby;C;7\nLillby;KD;2\n");
    QTest::newRow("preliminary count with --preliminar")
        << Files{{"lillby.json", json(withField(lillby, "rakningstillfalle", "preliminär"))}}
        << QStringList{"--preliminar"} << QByteArray()
        << QByteArray("valår;2026\nLillby;C;7\nLillby;KD;2\n");
    QTest::newRow("short names for this municipality and for all, CR LF, blank lines")
        << Files{{"asby.json", json(localParty)}, {"lillby.json", json(lillby)}} << QStringList()
        << QByteArray("\n;KD;Krd\r\nÅsby;Åsbypartiet;ÅP\r\n\n;Medborgarlistan;ML\nLillby;KD;KDL\n")
        << QByteArray("valår;2026\nÅsby;S;9\nÅsby;ÅP;4\nÅsby;ML;2\nÅsby;Krd;1\nLillby;C;7\n"
                      "Lillby;KDL;2\n");
}

void CliImportTest::importWritesTheTableAndTheFiles()
{
    QFETCH(Files, files);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, shortNames);
    QFETCH(QByteArray, table);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("ut"));
    const QString target = dir.filePath("ut");
    options << shortNameOptions(dir, shortNames);
    const CliRun run =
        runCli(QStringList{"import", "--mapp", target} + options + inFolder(dir, files));
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith(QByteArray::number(files.size()) + " kommun"), run.out);
    QVERIFY(run.out.contains("valår 2026"));
    QCOMPARE(run.out.count('\n'), 1);

    QCOMPARE(fileBytes(QDir(target).filePath("kommuntabell.txt")), table);
    const CliRun dumped = runCli({"dump", target});
    QCOMPARE(dumped.err, QString());
    QCOMPARE(dumped.out, table);
}

void CliImportTest::refusalsWriteNothing_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("shortNames");
    QTest::addColumn<QStringList>("messages");

    const Files good{{"lillby.json", json(lillby)}};
    const QByteArray none;
    QTest::newRow("abbreviation longer than 5 bytes")
        << good + Files{{"asby.json", json(localParty)}} << QStringList() << none
        << QStringList{"asby.json: kommunen \"Åsby\", partiet \"Åsbypartiet\"",
                       "asby.json: kommunen \"Åsby\", partiet \"Medborgarlistan\"", "--kortnamn"};
    QTest::newRow("a short name that is itself too long, and one for another municipality")
        << Files{{"asby.json", json(localParty)}} << QStringList()
        << QByteArray(";Medborgarlistan;ML\nÅsby;Åsbypartiet;ÅsbyLP\nLillby;Åsbypartiet;ÅP\n")
        << QStringList{"kortnamnet \"ÅsbyLP\" från", "rad 2", "längre än 5 byte",
                       "varning: ", "rad 3: kortnamnet för \"Åsbypartiet\" används inte"};
    QTest::newRow("short names making two parties alike")
        << good << QStringList() << QByteArray(";KD;C\n")
        << QStringList{"partiet \"KD\" (kortnamnet \"C\"", "samma namn \"C\" som partiet \"C\""};
    QTest::newRow("malformed short-name lines")
        << good << QStringList() << QByteArray("Lillby;KD\n;C;\n;KD;k\n;KD;d\n")
        << QStringList{"kortnamn.txt, rad 1: raden ska ha tre fält",
                       "kortnamn.txt, rad 2: förkortningen och kortnamnet får inte vara tomma",
                       "kortnamn.txt, rad 4: förkortningen \"KD\" har redan ett kortnamn på rad 3"};
    QTest::newRow("preliminary count")
        << Files{{"p.json", json(withField(lillby, "rakningstillfalle", "preliminär"))}}
        << QStringList() << none << QStringList{"p.json: räkningen är preliminär", "--preliminar"};
    QTest::newRow("count neither final nor preliminary, even with --preliminar")
        << Files{{"p.json", json(withField(lillby, "rakningstillfalle", "delvis"))}}
        << QStringList{"--preliminar"} << none << QStringList{"p.json: räkningen är varken"};
    QTest::newRow("test file") << good + Files{{"t.json", json(withField(lillby, "test", true))}}
                               << QStringList() << none
                               << QStringList{"t.json: filen är en testfil"};
    QTest::newRow("regional council")
        << Files{{"rf.json", json(withField(lillby, "valtyp", "RF"))}} << QStringList() << none
        << QStringList{"rf.json: filen gäller inte ett "
                       "kommunfullmäktigeval (valtyp är \"RF\""};
    QTest::newRow("broken JSON") << good + Files{{"trasig.json", "{\"valtyp\": \"KF\","}}
                                 << QStringList() << none
                                 << QStringList{"trasig.json: filen är inte giltig JSON"};
    QTest::newRow("zip by name") << Files{{"0180_KF.zip", json(lillby)}} << QStringList() << none
                                 << QStringList{"0180_KF.zip: filen är en zip-fil; packa upp"};
    QTest::newRow("zip by its bytes")
        << Files{{"kf.json", QByteArray("PK\x03\x04\x14\0\0\0", 8)}} << QStringList() << none
        << QStringList{"kf.json: filen är en zip-fil; packa upp"};
    QTest::newRow("two election years")
        << good + Files{{"gammal.json", json(withField(localParty, "valdatum", "2022-09-11"))}}
        << QStringList() << QByteArray(";Åsbypartiet;ÅP\n;Medborgarlistan;ML\n")
        << QStringList{"olika valår: 2022 (", "gammal.json), 2026 (", "lillby.json)"};
    QTest::newRow("mandates not distributed yet")
        << Files{{"n.json", json(withAreaField(lillby, "mandatfordelning", QJsonValue::Null))}}
        << QStringList() << none
        << QStringList{"n.json: mandaten är inte fördelade än (valomrade.mandatfordelning"};
    QTest::newRow("missing and mistyped fields")
        << Files{{"f.json", json(withAreaField(withField(lillby, "valdatum", 2026), "namn",
                                               QJsonValue::Undefined))}}
        << QStringList() << none
        << QStringList{"f.json: fältet valdatum ska vara en text",
                       "f.json: fältet valomrade.namn saknas"};
    const QJsonArray badParties{QJsonObject{{"partiforkortning", "C"}, {"antalMandat", 1.5}},
                                QJsonObject{{"antalMandat", 2}}};
    QTest::newRow("party without abbreviation, mandates not whole")
        << Files{{"m.json", json(withAreaField(lillby, "mandatfordelning",
                                               QJsonObject{{"partiLista", badParties}}))}}
        << QStringList() << none
        << QStringList{"m.json: fältet valomrade.mandatfordelning.partiLista[0].antalMandat ska "
                       "vara ett heltal",
                       "m.json: fältet valomrade.mandatfordelning.partiLista[1].partiforkortning "
                       "saknas"};
    QTest::newRow("same municipality twice")
        << good + Files{{"igen.json", json(lillby)}} << QStringList() << none
        << QStringList{"igen.json: kommunen \"Lillby\" finns redan i", "lillby.json"};
    QTest::newRow("every problem of every file")
        << Files{{"a.json", json(withField(withField(lillby, "test", true), "valtyp", "RD"))},
                 {"b.json", "inte json"},
                 {"c.json", json(localParty)}}
        << QStringList() << none
        << QStringList{"a.json: filen gäller inte", "a.json: filen är en testfil",
                       "b.json: filen är inte giltig JSON", "c.json: kommunen \"Åsby\""};
}

void CliImportTest::refusalsWriteNothing()
{
    QFETCH(Files, files);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, shortNames);
    QFETCH(QStringList, messages);

    QTemporaryDir dir;
    const QStringList outputs{"kommuntabell.txt", "KommunNamn.txt", "Kommundta.sav"};
    for (const QString& name : outputs)
        writeFile(dir.filePath(name), "tidigare " + name.toUtf8());
    options << shortNameOptions(dir, shortNames);
    const CliRun run =
        runCli(QStringList{"import", "--mapp", dir.path()} + options + inFolder(dir, files));
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    for (const QString& message : messages)
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.err.endsWith("inga filer skrivna\n"));
    for (const QString& name : outputs)
        QCOMPARE(fileBytes(dir.filePath(name)), "tidigare " + name.toUtf8());
}

void CliImportTest::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("no files") << QStringList{"import", "--preliminar"} << "minst en JSON-fil";
    QTest::newRow("unknown option")
        << QStringList{"import", "--snabbt", "a.json"} << "okänd flagga --snabbt";
    QTest::newRow("missing option value")
        << QStringList{"import", "a.json", "--tabell"} << "flaggan --tabell saknar värde";
}

void CliImportTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QVERIFY(run.err.contains("Användning:\n  ulvrik-cli build"));
}

void CliImportTest::helpIsPrinted()
{
    const CliRun run = runCli({"import", "--help"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(run.out.startsWith("Användning: ulvrik-cli import"));
    QVERIFY(run.out.contains("--kortnamn FIL"));
}

QTEST_GUILESS_MAIN(CliImportTest)
#include "tst_cli_import.moc"
