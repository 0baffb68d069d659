// ulvrik-cli import, run as the user runs it: the election authority's result files made by
// the test in the authority's layout (the 2022 and the 2026 one, unpacked and in zips as
// published), to the table and the two data files, and every refusal that writes nothing.

#include "CliProcess.h"
#include "MeasuredProcess.h"
#include "TestFiles.h"
#include "ZipBombs.h"
#include "ZipWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Parties = QList<std::pair<QString, int>>;
using Files = QList<std::pair<QString, QByteArray>>; // file name, bytes (or a size marker)

// Runs the built command-line program, whose path the build supplies as ULVRIK_CLI, with these
// arguments and no working folder of its own; the result carries the exit code, standard output as
// bytes and standard error as text, which every check below reads.
CliRun runCli(const QStringList& arguments)
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments);
}

// Builds one partiLista entry with the fields the authority's files carry: all mandates counted as
// fixed ones, no leveling mandates, party code and previous mandates fixed. Full name and
// abbreviation are separate so rows can empty either one, as withoutAbbreviation and the "neither
// abbreviation nor full name" row do.
QJsonObject party(const QString& fullName, const QString& abbreviation, int mandates)
{
    // QJsonObject keeps its keys sorted, so json() prints "antalFastaMandat", "antalMandat",
    // "antalMandatForegaendeVal" in that order; the byte replacements on "\"antalMandat\": 7,"
    // further down rely on antalMandat being followed by another key and so by a comma.
    return QJsonObject{{"partibeteckning", fullName},      {"partikod", "9"},
                       {"partiforkortning", abbreviation}, {"antalMandat", mandates},
                       {"antalFastaMandat", mandates},     {"antalUtjamningsmandat", 0},
                       {"antalMandatForegaendeVal", 1}};
}

// Each pair becomes a party whose full name is the abbreviation plus " partiet", so {"KD", 2}
// gives "KD partiet" with 2 mandates; a short-name line keyed by a full name has to use that form
// to match.
QJsonObject distribution(const Parties& parties)
{
    QJsonArray list;
    // The order of the pairs is kept, and the expected tables list a municipality's parties in
    // this same order.
    for (const auto& [abbreviation, mandates] : parties)
        list.append(party(abbreviation + " partiet", abbreviation, mandates));
    return QJsonObject{{"partiLista", list}};
}

// A final mandate file of a municipal council as the authority publishes it for the 2026
// election: with `valdatum`, and without `test` (only test data has it).
QJsonObject councilFile(const QString& municipality, const QString& code, const Parties& parties)
{
    // totaltAntalMandat is the sum of the pairs, so Lillby's {C 7, KD 2} states 9; with no pairs,
    // as for Kolby, it is 0.
    int total = 0;
    for (const auto& entry : parties)
        total += entry.second;
    return QJsonObject{{"valtillfalle", "Val_2026"},
                       {"valklass", "val"},
                       {"rakningstillfalle", "slutlig"},
                       {"valtyp", "KF"},
                       {"valdatum", "2026-09-13"},
                       {"senasteUppdateringstid", "2026-09-17T14:02:11"},
                       {"antalUppdateringar", 3},
                       {"valomrade", QJsonObject{{"namn", municipality},
                                                 {"kod", code},
                                                 {"totaltAntalMandat", total},
                                                 {"mandatfordelning", distribution(parties)},
                                                 {"valda", QJsonArray{}},
                                                 {"valkretsLista", QJsonArray{}}}}};
}

// The same for the 2022 election: no `valdatum`; the occasion carries the date.
QJsonObject councilFile2022(const QString& municipality, const QString& code,
                            const Parties& parties)
{
    // Starts from the 2026 file and changes only what differs: the date moves into valtillfalle as
    // "Val_20220911", from which the import takes the year 2022.
    QJsonObject file = councilFile(municipality, code, parties);
    file.remove("valdatum");
    file["valtillfalle"] = "Val_20220911";
    file["senasteUppdateringstid"] = "2022-09-15T10:00:00";
    return file;
}

// Indented output, with "key": value and a space after each colon; the replace() calls on these
// bytes in the refusal rows match that exact spacing.
QByteArray json(const QJsonObject& object)
{
    return QJsonDocument(object).toJson();
}

// Takes the object by value, so the shared files such as lillby stay unchanged and each row gets
// its own altered copy.
QJsonObject withField(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object[key] = value;
    return object;
}

// The municipality's field replaced, or removed when `value` is undefined.
QJsonObject withAreaField(QJsonObject object, const QString& key, const QJsonValue& value)
{
    // The nested object is copied out, changed and written back, since QJsonObject::operator[] on
    // the outer object does not reach into valomrade in place.
    QJsonObject area = object["valomrade"].toObject();
    if (value.isUndefined())
        area.remove(key);
    else
        area[key] = value;
    object["valomrade"] = area;
    return object;
}

// Replaces the whole mandatfordelning with an object holding only this partiLista, so parties with
// missing or odd fields can be given exactly as written.
QJsonObject withPartyList(const QJsonObject& object, const QJsonArray& list)
{
    return withAreaField(object, "mandatfordelning", QJsonObject{{"partiLista", list}});
}

// Two constituencies whose own distributions differ from the municipality-wide one.
QByteArray withConstituencies()
{
    // Storstad as a whole has S 30, M 0 and SD 21, while its constituencies show S 16, and S 14
    // with X 21. The expected table has only Storstad;S;30 and Storstad;SD;21, which shows that
    // the constituencies are ignored and that M, with 0 mandates, is left out.
    return json(withAreaField(
        councilFile("Storstad", "0180", {{"S", 30}, {"M", 0}, {"SD", 21}}), "valkretsLista",
        QJsonArray{
            QJsonObject{{"namn", "Valkrets 1"}, {"mandatfordelning", distribution({{"S", 16}})}},
            QJsonObject{{"namn", "Valkrets 2"},
                        {"mandatfordelning", distribution({{"S", 14}, {"X", 21}})}}}));
}

// Votes per election district: what the zip holds beside the mandates.
QByteArray voteFile(const QString& code)
{
    // Has no valomrade at all, only valdistrikt with party votes; the district code is the
    // municipality code plus "0101", e.g. "01800101". Given loose or inside a zip, the import
    // skips it with a warning and does not count it as an error.
    return json(QJsonObject{
        {"valtillfalle", "Val_2026"},
        {"valtyp", "KF"},
        {"rakningstillfalle", "slutlig"},
        {"valdatum", "2026-09-13"},
        {"valdistrikt",
         QJsonArray{QJsonObject{{"namn", "Centrum"},
                                {"kod", code + "0101"},
                                {"partiRoster", QJsonArray{QJsonObject{{"partiforkortning", "S"},
                                                                       {"antalRoster", 812}}}}}}}});
}

// A summary of the country ("OS") or a county ("01"): no single municipality.
QByteArray summaryFile(const QString& code)
{
    // A council file whose valomrade.kod is "OS" or a county number and whose name is that of the
    // country or a county. The import skips it with a warning that cites valomrade.kod.
    return json(withAreaField(councilFile("Sammanställning", code, {{"S", 100}}), "namn",
                              code == "OS" ? "Sverige" : "Stockholms län"));
}

// The zip's bytes, written by libzip as the authority's zips are: deflated members.
QByteArray zipOf(const ZipMembers& members)
{
    // The temporary folder is removed when dir goes out of scope, so the bytes are read before
    // return; if libzip fails the result is empty, which the import then meets as an unreadable
    // zip.
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zip");
    return writeZip(path, members) ? fileBytes(path) : QByteArray();
}

// The published zip of a municipality: the mandates, the votes and a signature for each.
QByteArray publishedZip(const QString& code, const QByteArray& mandates)
{
    // The four member names follow the pattern the import looks for, "*_mandatfordelning_*.json".
    // The two signature members hold 64 filler bytes; the import takes only the mandate member,
    // which the "zips as published" row checks.
    const QString mandateName =
        QStringLiteral("Val_2026_slutlig_mandatfordelning_%1_KF.json").arg(code);
    const QString voteName = QStringLiteral("Val_2026_slutlig_rostfordelning_%1_KF.json").arg(code);
    return zipOf({{mandateName, mandates},
                  {mandateName + "_sign.sha256", QByteArray(64, 'a')},
                  {voteName, voteFile(code)},
                  {voteName + "_sign.sha256", QByteArray(64, 'b')}});
}

// The zip's own name for a code, e.g. "Val_2026_slutlig_2031_KF.zip"; the glob "*_KF.zip" in
// wholeDownloadImportsInOneCommand matches every one of them.
QString zipName(const QString& code)
{
    return QStringLiteral("Val_2026_slutlig_%1_KF.zip").arg(code);
}

// The zip with the uncompressed size of its one member set to `size` in both the member's
// own header and the zip's directory, leaving the packed data as it is.
QByteArray withStatedSize(QByteArray zip, quint32 size)
{
    // In the ZIP format the uncompressed size lies 22 bytes into a local file header and 24 bytes
    // into a central directory header. Only the first header of each kind is found, so with
    // several members only the first one gets the new size. If either signature is missing, the
    // result is empty.
    for (const auto& [signature, offset] :
         {std::pair{QByteArray("PK\x03\x04"), 22}, std::pair{QByteArray("PK\x01\x02"), 24}}) {
        const qsizetype header = zip.indexOf(signature);
        if (header < 0)
            return {};
        // Little-endian, as ZIP stores it: 100 is written as 64 00 00 00, and 3u << 30 =
        // 3221225472 as 00 00 00 C0.
        for (int byte = 0; byte < 4; ++byte)
            zip[header + offset + byte] = static_cast<char>((size >> (8 * byte)) & 0xff);
    }
    return zip;
}

// Valid 2026 file with parties C 7 and KD 2, 9 mandates in all. Many rows alter a copy of it, and
// the "good" file of the refusals places it beside a bad one.
const QJsonObject lillby = councilFile("Lillby", "2031", {{"C", 7}, {"KD", 2}});
// "Åsbypartiet" (11 characters) and "Medborgarlistan" (15) are longer than the 5-character limit
// and need short names; S and KD are within it.
const QJsonObject localParty =
    councilFile("Åsby", "0999", {{"S", 9}, {"Åsbypartiet", 4}, {"Medborgarlistan", 2}, {"KD", 1}});
// A local party that the file gives no abbreviation, as some have.
const QJsonObject withoutAbbreviation = withPartyList(
    lillby, {party("Centerpartiet", "C", 7), party("Lillbys väl", "", 3), party("X", "", 0)});

// Marks a file of that many bytes, made sparse rather than written.
QByteArray sized(qint64 bytes)
{
    // For 100 bytes the marker is "<size 100>". inFolder turns it into a file of that length, so
    // size limits can be tried without holding hundreds of MiB in memory.
    return "<size " + QByteArray::number(bytes) + ">";
}

QStringList inFolder(const QTemporaryDir& dir, const Files& files)
{
    // Returns the paths in the order of files, which is also the order the import receives them
    // and, for valid files, the order of the table.
    QStringList paths;
    for (const auto& [name, bytes] : files) {
        const QString path = dir.filePath(name);
        // mid(6, size - 7) drops "<size " (6 bytes) and the closing ">" (1 byte): "<size 100>" has
        // 10 bytes, and mid(6, 3) gives "100".
        if (bytes.startsWith("<size ")) {
            QFile file(path);
            // resize() extends the new file to the wanted length without writing its contents. On
            // failure the whole list is empty, which the callers catch by comparing its size with
            // the number of files.
            if (!file.open(QIODevice::WriteOnly) ||
                !file.resize(bytes.mid(6, bytes.size() - 7).toLongLong()))
                return {};
        } else {
            writeFile(path, bytes);
        }
        paths << path;
    }
    return paths;
}

// The option naming the short-name file written with these lines, if there are any.
QStringList shortNameOptions(const QTemporaryDir& dir, const QByteArray& shortNames)
{
    // No lines means no --kortnamn option at all, so rows without short names run exactly as a
    // user without a short-name file would.
    if (shortNames.isEmpty())
        return {};
    // The file always goes into the same folder as the inputs, which puts the path of kortnamn.txt
    // into the messages that name it.
    writeFile(dir.filePath("kortnamn.txt"), shortNames);
    return {"--kortnamn", dir.filePath("kortnamn.txt")};
}

// Record 0 as typing in the municipality box reads it: ten parties without names or mandates.
const QByteArray tenEmptyParties = QByteArray(1, '\x0a') + QByteArray(210, '\0');

} // namespace

// Each *_data slot fills a table of rows, and QTest runs the slot of the same name once per row.
// Every run starts the real program as its own process and checks only its exit code, standard
// output, standard error and the files left in the folder.
class CliImportTest : public QObject
{
    Q_OBJECT

private slots:
    void importWritesTheTableAndTheFiles_data();
    void importWritesTheTableAndTheFiles();
    void wholeDownloadImportsInOneCommand();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void missingShortNamesEndWithTheLinesToAdd_data();
    void missingShortNamesEndWithTheLinesToAdd();
    void manyProblemsOfAFileAreCounted_data();
    void manyProblemsOfAFileAreCounted();
    void bombsAreRefusedBeforeTheWork_data();
    void bombsAreRefusedBeforeTheWork();
    void usageErrors_data();
    void usageErrors();
    void helpIsPrinted();
};

// Columns: the input files, extra options, the lines of a short-name file (empty for none), the
// exact table the import must write, and pieces of text each of which standard error must contain.
void CliImportTest::importWritesTheTableAndTheFiles_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("shortNames");
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("warnings");

    // The table starts with "valår;<year>" and then has one "municipality;name;mandates" line for
    // each party with mandates, in the order of the files; Storstad comes before Lillby because
    // its file is given first.
    QTest::newRow("2026 files without test, constituencies ignored, no mandates left out")
        << Files{{"storstad.json", withConstituencies()}, {"lillby.json", json(lillby)}}
        << QStringList() << QByteArray()
        << QByteArray("valår;2026\nStorstad;S;30\nStorstad;SD;21\nLillby;C;7\nLillby;KD;2\n")
        << QStringList();
    // Neither file has valdatum, so the year is read out of "Val_20220911".
    QTest::newRow("2022 files: the year from valtillfalle")
        << Files{{"a.json", json(councilFile2022("Lillby", "2031", {{"C", 7}, {"KD", 2}}))},
                 {"b.json", json(councilFile2022("Storby", "0180", {{"M", 3}}))}}
        << QStringList() << QByteArray()
        << QByteArray("valår;2022\nLillby;C;7\nLillby;KD;2\nStorby;M;3\n") << QStringList();
    // The mandates come out the same as from the unpacked files; only the file order, with Lillby
    // first, changes the table.
    QTest::newRow("zips as published: mandates taken, votes and signatures left")
        << Files{{zipName("2031"), publishedZip("2031", json(lillby))},
                 {zipName("0180"), publishedZip("0180", withConstituencies())}}
        << QStringList() << QByteArray()
        << QByteArray("valår;2026\nLillby;C;7\nLillby;KD;2\nStorstad;S;30\nStorstad;SD;21\n")
        << QStringList();
    // Two warnings, and thus two lines on standard error: the country summary zip and the loose
    // vote file are skipped, yet the import goes on with the other two files.
    QTest::newRow("a zip, an unpacked file, a summary zip and a vote file together")
        << Files{{zipName("2031"), publishedZip("2031", json(lillby))},
                 {zipName("OS"), publishedZip("OS", summaryFile("OS"))},
                 {"Val_2026_slutlig_rostfordelning_0180_KF.json", voteFile("0180")},
                 {"storstad.json", withConstituencies()}}
        << QStringList() << QByteArray()
        << QByteArray("valår;2026\nLillby;C;7\nLillby;KD;2\nStorstad;S;30\nStorstad;SD;21\n")
        << QStringList{zipName("OS") + " hoppas över: sammanställning för landet eller ett län, "
                                       "inte en kommun (valomrade.kod är \"OS\")",
                       "rostfordelning_0180_KF.json hoppas över: rösterna per valdistrikt"};
    // Without --preliminar the same file is refused; the "preliminary count" row in
    // refusalsWriteNothing_data shows that.
    QTest::newRow("preliminary count with --preliminar")
        << Files{{"lillby.json", json(withField(lillby, "rakningstillfalle", "preliminär"))}}
        << QStringList{"--preliminar"} << QByteArray()
        << QByteArray("valår;2026\nLillby;C;7\nLillby;KD;2\n") << QStringList();
    // A line with an empty municipality applies to every municipality, while one naming a
    // municipality wins for that municipality only. So KD becomes "Krd" in Åsby but "KDL" in
    // Lillby. CR LF endings and blank lines are accepted, and short names replace the abbreviation
    // in the table.
    QTest::newRow("short names for this municipality and for all, CR LF, blank lines")
        << Files{{"asby.json", json(localParty)}, {"lillby.json", json(lillby)}} << QStringList()
        << QByteArray("\n;KD;Krd\r\nÅsby;Åsbypartiet;ÅP\r\n\n;Medborgarlistan;ML\nLillby;KD;KDL\n")
        << QByteArray("valår;2026\nÅsby;S;9\nÅsby;ÅP;4\nÅsby;ML;2\nÅsby;Krd;1\nLillby;C;7\n"
                      "Lillby;KDL;2\n")
        << QStringList();
    // The BOM is not taken as part of the first line's empty municipality field, and a last line
    // without a line end still counts.
    QTest::newRow("short names saved by Notepad as UTF-8 with BOM, no end after the last line")
        << Files{{"asby.json", json(localParty)}} << QStringList()
        << QByteArray("\xef\xbb\xbf;Åsbypartiet;ÅP\r\nÅsby;Medborgarlistan;ML")
        << QByteArray("valår;2026\nÅsby;S;9\nÅsby;ÅP;4\nÅsby;ML;2\nÅsby;KD;1\n") << QStringList();
    // The party with an empty abbreviation is matched by its full name "Lillbys väl". Party "X"
    // also lacks an abbreviation but has 0 mandates, so it leaves no line in the table and needs
    // no short name.
    QTest::newRow("empty abbreviation named by the party's full name")
        << Files{{"lillby.json", json(withoutAbbreviation)}} << QStringList()
        << QByteArray("Lillby;Lillbys väl;LV\n")
        << QByteArray("valår;2026\nLillby;C;7\nLillby;LV;3\n") << QStringList();
}

void CliImportTest::importWritesTheTableAndTheFiles()
{
    QFETCH(Files, files);
    QFETCH(QStringList, options);
    QFETCH(QByteArray, shortNames);
    QFETCH(QByteArray, table);
    QFETCH(QStringList, warnings);

    QTemporaryDir dir;
    // Output goes to a subfolder "ut" while the inputs and kortnamn.txt stay in dir, so the files
    // are found only where --mapp points.
    QVERIFY(QDir(dir.path()).mkdir("ut"));
    const QString target = dir.filePath("ut");
    options << shortNameOptions(dir, shortNames);
    const CliRun run =
        runCli(QStringList{"import", "--mapp", target} + options + inFolder(dir, files));
    // Every line on standard error is a warning, so their count must equal the expected warnings:
    // zero for most rows, two for the mixed-files row.
    QCOMPARE(run.err.count('\n'), warnings.size());
    for (const QString& warning : warnings)
        QVERIFY2(run.err.contains("ulvrik-cli: varning: " + dir.path() + "/") &&
                     run.err.contains(warning),
                 qPrintable(run.err));
    QCOMPARE(run.exitCode, 0);
    // Counts the distinct municipalities of the expected table. split('\n') gives an empty last
    // piece and mid(1, count - 1) drops it together with the header:
    // "valår;2026\nLillby;C;7\nLillby;KD;2\n" has 3 line ends and gives the two party lines, so
    // the set is {Lillby} and the message must start "1 kommun".
    QSet<QByteArray> municipalities;
    for (const QByteArray& line : table.split('\n').mid(1, table.count('\n') - 1))
        municipalities.insert(line.split(';').first());
    // "valår;" is 7 bytes in UTF-8, since "å" takes two, so mid(7, 4) is the year; for the 2022
    // row it is "2022".
    QVERIFY2(run.out.startsWith(QByteArray::number(municipalities.size()) + " kommun") &&
                 run.out.contains("(valår " + table.mid(7, 4) + ")"),
             run.out);
    // A successful import prints one line only.
    QCOMPARE(run.out.count('\n'), 1);

    QCOMPARE(fileBytes(QDir(target).filePath("kommuntabell.txt")), table);
    // dump reads the written folder back and must print exactly the table. This shows that the
    // binary data file holds the same municipalities, parties and mandates as kommuntabell.txt.
    const CliRun dumped = runCli({"dump", target});
    QCOMPARE(dumped.err, QString());
    QCOMPARE(dumped.out, table);
    // The first 211 bytes, one count byte and 210 zero bytes, are record 0 and must come out the
    // same whatever was imported.
    QCOMPARE(fileBytes(QDir(target).filePath("Kommundta.sav")).left(211), tenEmptyParties);
}

void CliImportTest::wholeDownloadImportsInOneCommand()
{
    // Every municipality's zip of a download, the country's and a county's summaries among
    // them, all given at once as "*_KF.zip" gives them.
    QTemporaryDir download;
    // The codes make the file order, which also sets the order of the dumped table further down:
    // 0180, 0999, 1480, 2031.
    const QList<std::pair<QString, QJsonObject>> municipalities{
        {"0180", councilFile("Stockholm", "0180", {{"S", 40}, {"M", 25}, {"V", 15}})},
        {"1480", councilFile("Göteborg", "1480", {{"S", 30}, {"M", 20}})},
        {"2031", lillby},
        {"0999", localParty}};
    for (const auto& [code, file] : municipalities)
        writeFile(download.filePath(zipName(code)), publishedZip(code, json(file)));
    writeFile(download.filePath(zipName("OS")), publishedZip("OS", summaryFile("OS")));
    writeFile(download.filePath(zipName("01")), publishedZip("01", summaryFile("01")));
    // A zip holding only a vote file, with no mandate member; the import skips it with a warning
    // and counts it as no error.
    writeFile(download.filePath("Val_2026_slutlig_roster_KF.zip"),
              zipOf({{"Val_2026_slutlig_rostfordelning_0180_KF.json", voteFile("0180")}}));
    // 4 municipalities, 2 summaries and the vote zip make 7, all matched by the same pattern the
    // user's shell would expand.
    const QStringList zips = QDir(download.path()).entryList({"*_KF.zip"}, QDir::Files);
    QCOMPARE(zips.size(), 7);

    QTemporaryDir target;
    // Lines with an empty municipality cover Åsby's two long abbreviations; nothing else in the
    // download needs a short name.
    writeFile(target.filePath("kortnamn.txt"), ";Åsbypartiet;ÅP\n;Medborgarlistan;ML\n");
    QStringList arguments{"import", "--kortnamn", target.filePath("kortnamn.txt"), "--mapp",
                          target.path()};
    for (const QString& zip : zips)
        arguments << download.filePath(zip);
    // All 7 zips in one run: summaries and the vote zip only warn, so the exit code is 0.
    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 0);
    // Only the 4 municipalities count, and the line names all three written files with their full
    // paths.
    QCOMPARE(run.out, "4 kommuner (valår 2026) importerade till " +
                          target.filePath("kommuntabell.txt").toUtf8() + ", " +
                          target.filePath("KommunNamn.txt").toUtf8() + " och " +
                          target.filePath("Kommundta.sav").toUtf8() + "\n");
    // Zips without a mandate member are known before any file is read, so come first.
    QCOMPARE(run.err,
             "ulvrik-cli: varning: " + download.filePath("Val_2026_slutlig_roster_KF.zip") +
                 " hoppas över: zip-filen har ingen mandatfördelning (ingen fil "
                 "*_mandatfordelning_*.json)\n"
                 "ulvrik-cli: varning: " +
                 download.filePath(zipName("01")) +
                 " hoppas över: sammanställning för landet eller ett län, inte en "
                 "kommun (valomrade.kod är \"01\")\n"
                 "ulvrik-cli: varning: " +
                 download.filePath(zipName("OS")) +
                 " hoppas över: sammanställning för landet eller ett län, inte en "
                 "kommun (valomrade.kod är \"OS\")\n");

    // dump exits with 0 and prints the municipalities in file order, with Åsby's short names in
    // place of its abbreviations.
    const CliRun dumped = runCli({"dump", target.path()});
    QCOMPARE(dumped.exitCode, 0);
    // In the order of the files, which is the order of the municipality codes.
    QCOMPARE(dumped.out, QByteArray("valår;2026\nStockholm;S;40\nStockholm;M;25\nStockholm;V;15\n"
                                    "Åsby;S;9\nÅsby;ÅP;4\nÅsby;ML;2\nÅsby;KD;1\n"
                                    "Göteborg;S;30\nGöteborg;M;20\nLillby;C;7\nLillby;KD;2\n"));
    // Record 0 of the binary file comes out the same as after the single-folder imports.
    QCOMPARE(fileBytes(target.filePath("Kommundta.sav")).left(211), tenEmptyParties);
}

void CliImportTest::refusalsWriteNothing_data()
{
    // Columns: input files, extra options, short-name lines, and pieces of text standard error
    // must contain; every row must end with exit code 1 and leave the outputs untouched.
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("shortNames");
    QTest::addColumn<QStringList>("messages");

    // A valid file given beside a bad one shows that even a good file is not written when any
    // other is refused.
    const Files good{{"lillby.json", json(lillby)}};
    const QByteArray none;
    // Both long abbreviations are listed, each with its file and municipality, together with a
    // mention of the --kortnamn option.
    QTest::newRow("abbreviation longer than 5 characters")
        << good + Files{{"asby.json", json(localParty)}} << QStringList() << none
        << QStringList{"asby.json: kommunen \"Åsby\", partiet \"Åsbypartiet\"",
                       "asby.json: kommunen \"Åsby\", partiet \"Medborgarlistan\"", "--kortnamn"};
    QTest::newRow("a short name that is itself too long, and one for another municipality")
        << Files{{"asby.json", json(localParty)}} << QStringList()
        << QByteArray(";Medborgarlistan;ML\nÅsby;Åsbypartiet;ÅsbyLP\nLillby;Åsbypartiet;ÅP\n")
        << QStringList{"kortnamnet \"ÅsbyLP\" från", "rad 2", "längre än 5 tecken",
                       "varning: ", "rad 3: kortnamnet för \"Åsbypartiet\" används inte"};
    // With KD renamed "C", Lillby would have two parties called C, since Centerpartiet already has
    // that abbreviation.
    QTest::newRow("short names making two parties alike")
        << good << QStringList() << QByteArray(";KD;C\n")
        << QStringList{"partiet \"KD\" (kortnamnet \"C\"", "samma namn \"C\" som partiet \"C\""};
    QTest::newRow("malformed short-name lines")
        << good << QStringList() << QByteArray("Lillby;KD\n;C;\n;KD;k\n;KD;d\n")
        << QStringList{"kortnamn.txt, rad 1: raden ska ha tre fält",
                       "kortnamn.txt, rad 2: förkortningen och kortnamnet får inte vara tomma",
                       "kortnamn.txt, rad 4: förkortningen \"KD\" har redan ett kortnamn på rad 3"};
    // The file's municipality is renamed Tomby so it is not refused as a second Lillby. The
    // short-name line names "Lillbys väl partiet", not "Lillbys väl", so the party is still
    // without one and the refusal ends with the line to add.
    QTest::newRow("empty abbreviation without a short name")
        << good + Files{{"tom.json", json(withAreaField(withoutAbbreviation, "namn", "Tomby"))}}
        << QStringList() << QByteArray(";Lillbys väl partiet;LV\n")
        << QStringList{"tom.json: kommunen \"Tomby\", partiet \"Lillbys väl\" har ingen "
                       "förkortning i filen (partiforkortning är tom) och behöver ett kortnamn",
                       "Lägg till raderna nedan (kommun;förkortning;kortnamn) i ",
                       "inga filer skrivna\nulvrik-cli: 1 parti behöver ett kortnamn",
                       "kommandot igen:\nTomby;Lillbys väl;LV\n"};
    // With both fields empty, the party can only be cited by its place in the list, index 0.
    QTest::newRow("neither abbreviation nor full name")
        << Files{{"n.json", json(withPartyList(lillby, {party("", "", 3)}))}} << QStringList()
        << none
        << QStringList{"n.json: partiet valomrade.mandatfordelning.partiLista[0] har varken "
                       "förkortning"};
    // Refused without --preliminar, and the message names that option.
    QTest::newRow("preliminary count")
        << Files{{"p.json", json(withField(lillby, "rakningstillfalle", "preliminär"))}}
        << QStringList() << none << QStringList{"p.json: räkningen är preliminär", "--preliminar"};
    // Only the zip's name says "preliminar"; its members keep their "slutlig" names, so the
    // refusal comes from rakningstillfalle in the file.
    QTest::newRow("preliminary count in a zip")
        << Files{{zipName("2031").replace("slutlig", "preliminar"),
                  publishedZip("2031", json(withField(lillby, "rakningstillfalle", "preliminär")))}}
        << QStringList() << none
        << QStringList{"Val_2026_preliminar_2031_KF.zip: räkningen är preliminär"};
    // Only "slutlig" and "preliminär" are known counts; --preliminar allows the second but not an
    // unknown one such as "delvis".
    QTest::newRow("count neither final nor preliminary, even with --preliminar")
        << Files{{"p.json", json(withField(lillby, "rakningstillfalle", "delvis"))}}
        << QStringList{"--preliminar"} << none << QStringList{"p.json: räkningen är varken"};
    QTest::newRow("test file") << good + Files{{"t.json", json(withField(lillby, "test", true))}}
                               << QStringList() << none
                               << QStringList{"t.json: filen är en testfil"};
    // A rehearsal is told by valtillfalle alone; the rest of the file is the valid Lillby.
    QTest::newRow("rehearsal") << Files{{"g.json",
                                         json(withField(lillby, "valtillfalle", "Genrep_2026"))}}
                               << QStringList() << none
                               << QStringList{
                                      "g.json: filen är från en generalrepetition (valtillfalle är "
                                      "\"Genrep_2026\"), inte ett valresultat"};
    // The 2022 form has no valdatum, so a valtillfalle without a year leaves the import with no
    // year at all.
    QTest::newRow("2022 file without a year in valtillfalle")
        << Files{{"y.json", json(withField(councilFile2022("Lillby", "2031", {{"C", 1}}),
                                           "valtillfalle", "Extraval"))}}
        << QStringList() << none
        << QStringList{"y.json: valåret saknas: filen har inget valdatum, och valtillfalle "
                       "(\"Extraval\")"};
    QTest::newRow("regional council")
        << Files{{"rf.json", json(withField(lillby, "valtyp", "RF"))}} << QStringList() << none
        << QStringList{"rf.json: filen gäller inte ett "
                       "kommunfullmäktigeval (valtyp är \"RF\""};
    // The broken text is 16 bytes long, so the error is reported at byte 16, the end of the input.
    QTest::newRow("broken JSON")
        << good + Files{{"trasig.json", "{\"valtyp\": \"KF\","}} << QStringList() << none
        << QStringList{"trasig.json: filen är inte giltig JSON: ett objekt slutar inte med } "
                       "(vid byte 16)"};
    // 1100 nested lists go past the 1024 levels the message names.
    QTest::newRow("nesting too deep")
        << Files{{"djup.json",
                  "{\"valomrade\":" + QByteArray(1100, '[') + QByteArray(1100, ']') + "}"}}
        << QStringList() << none
        << QStringList{"djup.json: filen är inte giltig JSON: objekt och listor ligger i fler "
                       "än 1024 nivåer i varandra"};
    // mid(1) drops the file's opening brace, so the added valtyp comes before the file's own
    // valtyp in the same object.
    QTest::newRow("the same key twice")
        << Files{{"d.json", "{\"valtyp\":\"KF\"," + json(lillby).mid(1)}} << QStringList() << none
        << QStringList{"d.json: nyckeln \"valtyp\" står två gånger i filens objekt"};
    // The escaped key spells antalMandat once unescaped, as the expected message shows, so keys
    // are compared after unescaping; the message gives the JSON path of the party.
    QTest::newRow("the same key twice, once escaped, in a party")
        << Files{{"d.json", json(lillby).replace("\"antalMandat\": 7", "\"antalMandat\": 7, "
                                                                       "\"antal\\u004dandat\": 1")}}
        << QStringList() << none
        << QStringList{"d.json: nyckeln \"antalMandat\" står två gånger i objektet "
                       "valomrade.mandatfordelning.partiLista[0]"};
    // 2147483648 is 2^31, one past the largest 32-bit int, and the 20-digit value is beyond 64-bit
    // range. Both must be quoted as written, not as a rounded or wrapped number.
    QTest::newRow("mandates of 2^31 and more, quoted as written")
        << Files{{"m.json", json(lillby)
                                .replace("\"antalMandat\": 7,", "\"antalMandat\": 2147483648,")
                                .replace("\"antalMandat\": 2,", "\"antalMandat\": "
                                                                "99999999999999999999,")}}
        << QStringList() << none
        << QStringList{"m.json: fältet valomrade.mandatfordelning.partiLista[0].antalMandat är "
                       "2147483648; ett parti kan ha högst 255 mandat",
                       "partiLista[1].antalMandat är 99999999999999999999;"};
    // Again the message repeats the text of the number, "1.5" and "-2e0", not a converted value.
    QTest::newRow("mandates not whole, negative, above 255")
        << Files{{"m.json", json(lillby)
                                .replace("\"antalMandat\": 7,", "\"antalMandat\": 1.5,")
                                .replace("\"antalMandat\": 2,", "\"antalMandat\": -2e0,")}}
        << QStringList() << none
        << QStringList{"partiLista[0].antalMandat (1.5) ska vara ett heltal från 0 och uppåt",
                       "partiLista[1].antalMandat (-2e0) ska vara ett heltal"};
    // A JSON file under a zip name; the name alone makes the import read it as a zip.
    QTest::newRow("a zip that is no zip")
        << Files{{zipName("2031"), json(lillby)}} << QStringList() << none
        << QStringList{zipName("2031") + ": zip-filen kan inte läsas: filen är inte en zip-fil"};
    // 9 * 1024 * 1024 = 9437184 bytes, over the 8 MiB a mandate member may unpack to. Being
    // spaces, it packs small, so only the size stated in the zip can reveal it.
    QTest::newRow("zip bomb: a member of 9 MiB")
        << Files{{zipName("2031"), zipOf({{"Val_2026_slutlig_mandatfordelning_2031_KF.json",
                                           QByteArray(9 * 1024 * 1024, ' ')}})}}
        << QStringList() << none
        << QStringList{zipName("2031") +
                       ": Val_2026_slutlig_mandatfordelning_2031_KF.json i zip-filen är 9437184 "
                       "byte uppackad, mer än de 8 MiB en mandatfördelning kan vara; den packas "
                       "inte upp"};
    // withStatedSize claims 3221225472 bytes for the mandate member, the first one in
    // publishedZip; the refusal comes from that claim, before any unpacking.
    QTest::newRow("a member said to be 3 GB")
        << Files{{zipName("2031"), withStatedSize(publishedZip("2031", json(lillby)), 3u << 30)}}
        << QStringList() << none << QStringList{"i zip-filen är 3221225472 byte uppackad"};
    // 1 MiB of spaces is stated as 100 bytes; unpacking yields more than stated, and the member is
    // reported as damaged.
    QTest::newRow("a member longer than the zip says")
        << Files{{zipName("2031"),
                  withStatedSize(zipOf({{"Val_2026_slutlig_mandatfordelning_2031_KF.json",
                                         QByteArray(1024 * 1024, ' ')}}),
                                 100)}}
        << QStringList() << none
        << QStringList{"i zip-filen är skadad: den är inte 100 byte uppackad som zip-filen "
                       "säger"};
    // A file of 33 MiB of zero bytes, larger than 32 MiB. The size alone refuses it, so its
    // contents are never read as a zip.
    QTest::newRow("a zip file of 33 MiB")
        << Files{{zipName("2031"), sized(33 * 1024 * 1024)}} << QStringList() << none
        << QStringList{zipName("2031") + ": zip-filen är större än 32 MiB"};
    // 9 MiB passes the 8 MiB limit by one MiB, and the next row by far; both give the same
    // message.
    QTest::newRow("a JSON file of 9 MiB")
        << Files{{"stor.json", sized(9 * 1024 * 1024)}} << QStringList() << none
        << QStringList{"stor.json: filen är större än 8 MiB"};
    QTest::newRow("a JSON file of 200 MiB")
        << Files{{"stor.json", sized(200 * 1024 * 1024)}} << QStringList() << none
        << QStringList{"stor.json: filen är större än 8 MiB"};
    // No files; "." goes into the options and is read as an input. runCliProcess is given dir as
    // the working folder, so "." is that folder.
    QTest::newRow("a folder") << Files() << QStringList{"."} << none
                              << QStringList{"kan inte läsa .: det är en mapp"};
    // The message lists each year with the file it came from.
    QTest::newRow("two election years")
        << good + Files{{"gammal.json", json(councilFile2022("Åsby", "0999", {{"S", 1}}))}}
        << QStringList() << none
        << QStringList{"olika valår: 2022 (", "gammal.json), 2026 (", "lillby.json)"};
    // mandatfordelning set to null means the mandates are not yet distributed; the name Nyby keeps
    // the file from clashing with the good Lillby.
    QTest::newRow("mandates not distributed yet")
        << good + Files{{"n.json", json(withAreaField(withAreaField(lillby, "namn", "Nyby"),
                                                      "mandatfordelning", QJsonValue::Null))}}
        << QStringList() << none
        << QStringList{"n.json: mandaten är inte fördelade än (valomrade.mandatfordelning"};
    // Both faults of one file are reported: valdatum as a number where text is needed, and
    // valomrade.namn removed.
    QTest::newRow("missing and mistyped fields")
        << Files{{"f.json", json(withAreaField(withField(lillby, "valdatum", 2026), "namn",
                                               QJsonValue::Undefined))}}
        << QStringList() << none
        << QStringList{"f.json: fältet valdatum ska vara en text",
                       "f.json: fältet valomrade.namn saknas"};
    const QJsonArray badParties{QJsonObject{{"partiforkortning", "C"}, {"antalMandat", 1.5}},
                                QJsonObject{{"antalMandat", 2}}};
    // The first party has a non-whole number of mandates and the second has no partiforkortning
    // field; each is cited by its full JSON path.
    QTest::newRow("party without abbreviation field, mandates not whole")
        << Files{{"m.json", json(withPartyList(lillby, badParties))}} << QStringList() << none
        << QStringList{"m.json: fältet valomrade.mandatfordelning.partiLista[0].antalMandat (1.5) "
                       "ska vara ett heltal",
                       "m.json: fältet valomrade.mandatfordelning.partiLista[1].partiforkortning "
                       "saknas"};
    // The second file is refused, and the message also names the file that first gave the
    // municipality.
    QTest::newRow("same municipality twice")
        << good + Files{{"igen.json", json(lillby)}} << QStringList() << none
        << QStringList{"igen.json: kommunen \"Lillby\" finns redan i", "lillby.json"};
    // Warnings alone are no success: with nothing left to import, the run is refused with exit
    // code 1.
    QTest::newRow("only files that are skipped")
        << Files{{zipName("OS"), publishedZip("OS", summaryFile("OS"))},
                 {"r.json", voteFile("2031")}}
        << QStringList() << none
        << QStringList{"varning: ", "hoppas över",
                       "ingen av filerna är en kommuns mandatfördelning; inget att importera"};
    // One run reports every problem of every file: two for a.json, one each for b.json and c.json.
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
    // The three outputs already exist with known contents, and each must keep those bytes after a
    // refusal.
    const QStringList outputs{"kommuntabell.txt", "KommunNamn.txt", "Kommundta.sav"};
    for (const QString& name : outputs)
        writeFile(dir.filePath(name), "tidigare " + name.toUtf8());
    options << shortNameOptions(dir, shortNames);
    // If a marked file could not be made, the list is empty and the size check stops the row.
    const QStringList paths = inFolder(dir, files);
    QCOMPARE(paths.size(), files.size());
    // dir is the working folder so that the "." of the folder row points there.
    const CliRun run =
        runCliProcess(QStringLiteral(ULVRIK_CLI),
                      QStringList{"import", "--mapp", dir.path()} + paths + options, dir.path());
    // Exit code 1 is a refusal, different from the 2 of a usage error.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    for (const QString& message : messages)
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // The refusal ends there, or with the lines of the short names that parties lack.
    const QString noFiles = QStringLiteral("ulvrik-cli: inga filer skrivna\n");
    // Everything after "inga filer skrivna". If that line is missing, the contains() check in the
    // condition fails the row anyway.
    const QString after = run.err.mid(run.err.indexOf(noFiles) + noFiles.size());
    QVERIFY2(run.err.contains(noFiles) &&
                 (after.isEmpty() || after.contains(QRegularExpression(
                                         "^ulvrik-cli: \\d+ partie?r? behöver ett kortnamn"))),
             qPrintable(run.err));
    // The pre-existing outputs are unchanged, byte for byte.
    for (const QString& name : outputs)
        QCOMPARE(fileBytes(dir.filePath(name)), "tidigare " + name.toUtf8());
}

void CliImportTest::missingShortNamesEndWithTheLinesToAdd_data()
{
    // Columns: the short-name file's lines, the advice that comes before the suggestions, and the
    // suggested lines in their order.
    QTest::addColumn<QByteArray>("shortNames");
    QTest::addColumn<QString>("advice");
    QTest::addColumn<QStringList>("lines");

    // With no short-name file, the advice asks for a new file and the run must name it. Each party
    // without a short name gets a suggestion, two for Åsby and two for Kolby.
    QTest::newRow("no short-name file yet")
        << QByteArray()
        << "Spara raderna nedan (kommun;förkortning;kortnamn) som UTF-8-text i "
           "en fil, till exempel kortnamn.txt, ändra gärna kortnamnen och kör "
           "kommandot igen med --kortnamn kortnamn.txt:"
        << QStringList{"Åsby;Åsbypartiet;ÅP", "Åsby;Medborgarlistan;MP", "Kolby;Centrumlistan;CEN",
                       "Kolby;Kommunens väl;KO"};
    // The user's own short name "ÅP" is taken: the suggestion is another.
    QTest::newRow("a short-name file that lacks some")
        << QByteArray("Åsby;Medborgarlistan;ÅP\n")
        << "Lägg till raderna nedan (kommun;förkortning;kortnamn) i <kortnamn>, ändra gärna "
           "kortnamnen och kör kommandot igen:"
        << QStringList{"Åsby;Åsbypartiet;ÅS", "Kolby;Centrumlistan;CEN", "Kolby;Kommunens väl;KO"};
}

void CliImportTest::missingShortNamesEndWithTheLinesToAdd()
{
    QFETCH(QByteArray, shortNames);
    QFETCH(QString, advice);
    QFETCH(QStringList, lines);

    // Kolby's names make the first suggestions taken: "C" and "CE" for Centrumlistan, "KV" for
    // Kommunens väl.
    const QJsonObject kolby =
        withPartyList(councilFile("Kolby", "1234", {}),
                      {party("Centerpartiet", "C", 5), party("Centerlistan", "CE", 2),
                       party("Kommunvänner", "KV", 1), party("Centrumlistan", "Centrumlistan", 3),
                       party("Kommunens väl", "", 2)});
    QTemporaryDir dir;
    // Åsby first, Kolby second, which is also the order of the messages and suggestions.
    const QStringList files =
        inFolder(dir, {{"asby.json", json(localParty)}, {"kolby.json", json(kolby)}});
    const QString shortNamePath = dir.filePath("kortnamn.txt");
    // The file is always written, but --kortnamn is passed only when there are lines; for the
    // first row an empty kortnamn.txt exists but is not named.
    writeFile(shortNamePath, shortNames);
    const QStringList arguments =
        QStringList{"import", "--mapp", dir.path()} + files +
        (shortNames.isEmpty() ? QStringList() : QStringList{"--kortnamn", shortNamePath});
    const CliRun refused = runCli(arguments);
    QCOMPARE(refused.exitCode, 1);
    QCOMPARE(refused.out, QByteArray());

    // The message prefix for Åsby and Kolby respectively, each with the file's full path.
    const QString asby = "ulvrik-cli: " + files[0] + ": kommunen \"Åsby\", partiet ";
    const QString kolbyWhere = "ulvrik-cli: " + files[1] + ": kommunen \"Kolby\", partiet ";
    const QString tooLong = ": förkortningen \"%1\" är längre än 5 tecken; partiet behöver ett "
                            "kortnamn\n";
    QString expected = asby + "\"Åsbypartiet\"" + tooLong.arg("Åsbypartiet");
    // With a file mapping Medborgarlistan to ÅP, only Åsbypartiet still lacks a short name in
    // Åsby.
    if (shortNames.isEmpty())
        expected += asby + "\"Medborgarlistan\"" + tooLong.arg("Medborgarlistan");
    // Standard error is compared whole: one line per party, then "inga filer skrivna", then the
    // count with the advice. The first row counts 4 parties, the second 3, followed by the
    // suggested lines.
    expected += kolbyWhere + "\"Centrumlistan\"" + tooLong.arg("Centrumlistan") + kolbyWhere +
                "\"Kommunens väl\" har ingen förkortning i filen (partiforkortning är tom) och "
                "behöver ett kortnamn\n"
                "ulvrik-cli: inga filer skrivna\n" +
                QStringLiteral("ulvrik-cli: %1 partier behöver ett kortnamn på högst 5 tecken. ")
                    .arg(lines.size()) +
                QString(advice).replace("<kortnamn>", shortNamePath) + u'\n' + lines.join(u'\n') +
                u'\n';
    QCOMPARE(refused.err, expected);
    // Refused, so not even the table file exists.
    QVERIFY(!QFile::exists(dir.filePath("kommuntabell.txt")));

    // The lines as they stand, added to the short-name file, make the import go through.
    writeFile(shortNamePath, shortNames + (lines.join(u'\n') + u'\n').toUtf8());
    const CliRun imported =
        runCli(QStringList{"import", "--mapp", dir.path(), "--kortnamn", shortNamePath} + files);
    QCOMPARE(imported.err, QString());
    QCOMPARE(imported.exitCode, 0);
    // First row: MP and ÅP from the suggestions. Second row: the user's ÅP for Medborgarlistan,
    // and ÅS suggested for Åsbypartiet since ÅP was taken.
    const QString medborgarlistan = shortNames.isEmpty() ? "MP" : "ÅP";
    const QString asbypartiet = shortNames.isEmpty() ? "ÅP" : "ÅS";
    QCOMPARE(fileBytes(dir.filePath("kommuntabell.txt")),
             QStringLiteral("valår;2026\nÅsby;S;9\nÅsby;%1;4\nÅsby;%2;2\nÅsby;KD;1\n"
                            "Kolby;C;5\nKolby;CE;2\nKolby;KV;1\nKolby;CEN;3\nKolby;KO;2\n")
                 .arg(asbypartiet, medborgarlistan)
                 .toUtf8());
}

void CliImportTest::manyProblemsOfAFileAreCounted_data()
{
    // Columns: a council file with many faulty parties, and the number of problems it has.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("problems");

    QJsonArray unnamed;
    // Each party has only antalMandat, so all 50 lack partiforkortning.
    for (int k = 0; k < 50; ++k)
        unnamed.append(QJsonObject{{"antalMandat", 1}});
    QTest::newRow("50 parties without an abbreviation")
        << json(withPartyList(lillby, unnamed)) << 50;
    QJsonArray longNames;
    // "Parti10" to "Parti34" have 7 characters each, over the 5-character limit; starting at 10
    // keeps every abbreviation the same length and different.
    for (int k = 0; k < 25; ++k)
        longNames.append(party("Parti", QStringLiteral("Parti%1").arg(k + 10), 1));
    QTest::newRow("25 abbreviations too long") << json(withPartyList(lillby, longNames)) << 25;
}

void CliImportTest::manyProblemsOfAFileAreCounted()
{
    QFETCH(QByteArray, file);
    QFETCH(int, problems);

    QTemporaryDir dir;
    writeFile(dir.filePath("m.json"), file);
    // A second, broken file shows that the per-file limit does not hide what other files report.
    writeFile(dir.filePath("b.json"), "inte json");
    const CliRun run =
        runCli({"import", "--mapp", dir.path(), dir.filePath("m.json"), dir.filePath("b.json")});
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts);
    const QString file1 = "ulvrik-cli: " + dir.filePath("m.json") + ": ";
    QStringList ofFile;
    for (const QString& line : lines)
        if (line.startsWith(file1))
            ofFile << line;
    // 20 problems are listed, then one closing line: 20 + 1 = 21 lines for m.json.
    QCOMPARE(ofFile.size(), 21);
    // The closing line counts the rest: 50 problems give "... och 30 fel till", 25 give "... och 5
    // fel till".
    QCOMPARE(ofFile.last(), file1 + QStringLiteral("... och %1 fel till").arg(problems - 20));
    QVERIFY2(run.err.contains(dir.filePath("b.json") + ": filen är inte giltig JSON"),
             qPrintable(run.err));
}

void CliImportTest::bombsAreRefusedBeforeTheWork_data()
{
    QTest::addColumn<Files>("files");
    QTest::addColumn<QStringList>("messages");
    // The expected number of lines is 2 for most rows: the refusal and the closing "inga filer
    // skrivna".
    QTest::addColumn<int>("lines"); // on standard error, "inga filer skrivna" included

    using namespace ZipBombs;
    constexpr int mebibyte = 1024 * 1024;
    const QByteArray spaces(8 * mebibyte, ' ');
    // The import reads at most 4 mandate members from one zip, so a zip with 40 is refused at
    // once, before any member is unpacked.
    QTest::newRow("40 members of 8 MiB in a zip of 330 KB")
        << Files{{zipName("2031"), zipBomb(spaces, {.entries = 40})}}
        << QStringList{zipName("2031") + ": zip-filen har 40 mandatfördelningar "
                                         "(*_mandatfordelning_*.json); valmyndighetens har en, "
                                         "och fler än 4 läses inte"}
        << 2;
    // Five zips, each with one mandate member of 8 MiB; each alone is within the 8 MiB per member.
    Files fiveZips;
    for (int k = 1; k <= 5; ++k)
        fiveZips << std::pair{zipName(QString::number(k)), zipBomb(spaces, {})};
    // Together 5 × 8388608 = 41943040 bytes, more than the 32 MiB one import reads, so the run is
    // refused on the total.
    QTest::newRow("five mandate members of 8 MiB in five zips")
        << fiveZips
        << QStringList{"ulvrik-cli: mandatfördelningarna i filerna är tillsammans 41943040 byte, "
                       "mer än de 32 MiB en import läser; importera färre åt gången\n"}
        << 2;
    // 2000 entries, more than the 1000 the import reads; 64 KiB of data shared by all of them.
    QTest::newRow("2,000 directory entries pointing at one member")
        << Files{{zipName("2031"),
                  zipBomb(QByteArray(64 * 1024, ' '), {.entries = 2000, .shareData = true})}}
        << QStringList{zipName("2031") +
                       ": zip-filen har 2000 filer; valmyndighetens har fyra, och fler än 1000 "
                       "läses inte"}
        << 2;
    // Three entries sharing Lillby's data are few enough to be counted, and are refused as a
    // damaged zip or a zip bomb.
    QTest::newRow("three directory entries pointing at one member")
        << Files{{zipName("2031"), zipBomb(json(lillby), {.entries = 3, .shareData = true})}}
        << QStringList{zipName("2031") + ": zip-filen är skadad eller en zip-bomb"} << 2;
    // 900 mandate members, refused on their count, as in the 40-member row, whatever size is
    // stated.
    QTest::newRow("900 members said to be 9 MiB each")
        << Files{{zipName("2031"),
                  zipBomb(json(lillby), {.entries = 900, .statedSize = 9 * mebibyte})}}
        << QStringList{zipName("2031") + ": zip-filen har 900 mandatfördelningar"} << 2;
    const QByteArray nested = nestedJson(1000, 8 * mebibyte);
    // Here the limit is 32 levels, reached at byte 58, far below the 1024 levels of the "nesting
    // too deep" row among the refusals.
    QTest::newRow("lists nested 1,000 deep, 8 MiB")
        << Files{{"djup.json", nested}}
        << QStringList{"djup.json: objekt och listor ligger i fler än 32 nivåer i varandra (vid "
                       "byte 58); en mandatfördelning har långt färre"}
        << 2;
    // The same nesting inside a zip is refused with the zip's name before the work.
    QTest::newRow("lists nested 1,000 deep in a zip")
        << Files{{zipName("2031"),
                  zipOf({{"Val_2026_slutlig_mandatfordelning_2031_KF.json", nested}})}}
        << QStringList{zipName("2031") + ": objekt och listor ligger i fler än 32 nivåer"} << 2;
    // "[]," repeated 2,700,000 times makes 8,100,000 bytes and 2,700,001 lists in the inner list,
    // beyond the 10000 objects and lists allowed.
    QTest::newRow("one object or list after another, 8 MiB")
        << Files{{"platt.json",
                  "{\"valomrade\":[" + QByteArray("[],").repeated(2'700'000) + "[]]}"}}
        << QStringList{"platt.json: filen har fler än 10000 objekt och listor"} << 2;
    // Replacing each "00" with "0," keeps the length: 4 MiB of "0," pairs, plus a last "0", makes
    // 2,097,153 values, far above 100000.
    QTest::newRow("values of 8 MiB")
        << Files{{"tal.json",
                  "{\"valomrade\":[" + QByteArray(4 * mebibyte, '0').replace("00", "0,") + "0]}"}}
        << QStringList{"tal.json: filen har fler än 100000 värden i objekt och listor"} << 2;
    // 20 files of 25 problems: the first 15 files fill the run's 300 listed lines.
    QJsonArray unnamed;
    for (int k = 0; k < 25; ++k)
        unnamed.append(QJsonObject{{"antalMandat", 1}});
    // 20 municipalities with distinct names, so none is refused as a duplicate; each has 25
    // parties without partiforkortning.
    Files many;
    for (int k = 1; k <= 20; ++k)
        many << std::pair{
            QStringLiteral("fil%1.json").arg(k),
            json(withPartyList(withAreaField(lillby, "namn", QStringLiteral("Kommun %1").arg(k)),
                               unnamed))};
    // 15 files × 21 lines give 315. fil15 ends with "... och 5 fel till", and the other 5 files'
    // 125 problems fold into one line, so with "inga filer skrivna" the total is 317 = 15 * 21 +
    // 2.
    QTest::newRow("500 problems of 20 files")
        << many << QStringList{"fil15.json: ... och 5 fel till\nulvrik-cli: ... och 125 fel till\n"}
        << 15 * 21 + 2;
}

void CliImportTest::bombsAreRefusedBeforeTheWork()
{
    QFETCH(Files, files);
    QFETCH(QStringList, messages);
    QFETCH(int, lines);

    QTemporaryDir dir;
    const QStringList paths = inFolder(dir, files);
    QCOMPARE(paths.size(), files.size());
    // runMeasured also records the process's peak memory, read after the output checks.
    const MeasuredRun run = runMeasured(QStringLiteral(ULVRIK_CLI),
                                        QStringList{"import", "--mapp", dir.path()} + paths);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    for (const QString& message : messages)
        QVERIFY2(run.err.contains(message), qPrintable(run.err.left(2000)));
    // The exact line count shows nothing is printed beyond the listed lines.
    QCOMPARE(run.err.count(u'\n'), lines);
    QVERIFY(run.err.endsWith("inga filer skrivna\n"));
    // The run is refused, so no data file is created in the fresh folder.
    QVERIFY(!QFile::exists(dir.filePath("Kommundta.sav")));
#if !defined(__SANITIZE_ADDRESS__)
    // Nothing is unpacked or built beyond the bounds (the sanitizer keeps freed memory).
    QVERIFY2(run.peakKiB < 200'000, qPrintable(QString::number(run.peakKiB)));
#endif
}

void CliImportTest::usageErrors_data()
{
    // Columns: the arguments given after the program name, and the text the usage error must
    // contain.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // --preliminar alone leaves no file to import.
    QTest::newRow("no files") << QStringList{"import", "--preliminar"} << "minst en fil";
    QTest::newRow("unknown option")
        << QStringList{"import", "--snabbt", "a.json"} << "okänd flagga --snabbt";
    // --tabell as the last argument has no value after it; the error is about that missing value.
    QTest::newRow("missing option value")
        << QStringList{"import", "a.json", "--tabell"} << "flaggan --tabell saknar värde";
}

void CliImportTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const CliRun run = runCli(arguments);
    // Exit code 2 marks a usage error, apart from the 1 of a refused import.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // One line, pointing to the command's help.
    QCOMPARE(run.err.count(u'\n'), 1);
    // The single line ends by pointing to the import command's help.
    QVERIFY(run.err.endsWith("(se ulvrik-cli import --help)\n"));
}

void CliImportTest::helpIsPrinted()
{
    // Help goes to standard output with exit code 0 and nothing on standard error.
    const CliRun run = runCli({"import", "--help"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QVERIFY(run.out.startsWith("Användning: ulvrik-cli import"));
    // The help names the --kortnamn option with its file argument.
    QVERIFY(run.out.contains("--kortnamn FIL"));
}

// Runs the slots without a GUI application, as the program under check is itself a command-line
// process.
QTEST_GUILESS_MAIN(CliImportTest)
#include "tst_cli_import.moc"
