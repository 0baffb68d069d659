// The import of a whole election: every municipality's zip as the election authority publishes
// it (the mandates, the votes per district and a signature for each), made here, read and
// made into the table and the two data files; once through the engine, once as the user runs
// "ulvrik-cli import --mapp FOLDER *_KF.zip".
//
// Then the import of hostile inputs, each as a whole "ulvrik-cli import" process whose CPU time
// (the time column) and peak memory (peak_MiB) are what the system counted for it: zip bombs,
// deeply nested JSON, and the most that passes every bound and is read. The goal: each is
// refused or read in under 2 s of CPU and 200 MB.
#include "ElectionImport.h"
#include "ElectionInputs.h"
#include "MeasuredBenchmark.h"
#include "SafeFiles.h"
#include "ZipBombs.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

constexpr int Municipalities = 290;
constexpr int PartiesEach = 12;
constexpr int DistrictsEach = 40;

const QStringList abbreviations{"S", "M",  "SD", "C",  "V",   "KD",
                                "L", "MP", "LP", "KV", "SPI", "NYA"};

QJsonArray partyList(int municipality, bool withVotes)
{
    QJsonArray list;
    for (int k = 0; k < PartiesEach; ++k) {
        const int mandates = (municipality + 7 * k) % 23;
        QJsonObject party{{"partibeteckning", QStringLiteral("Parti %1").arg(abbreviations[k])},
                          {"partikod", QString::number(k + 1)},
                          {"partiforkortning", abbreviations[k]}};
        if (withVotes) {
            party["antalRoster"] = 100 + 13 * k + municipality;
            party["andelRoster"] = "4,2";
        } else {
            party["antalMandat"] = mandates;
            party["antalFastaMandat"] = mandates;
            party["antalUtjamningsmandat"] = 0;
            party["antalMandatForegaendeVal"] = mandates;
        }
        list.append(party);
    }
    return list;
}

QJsonObject header()
{
    return QJsonObject{
        {"valtillfalle", "Val_2026"},     {"valklass", "val"},
        {"rakningstillfalle", "slutlig"}, {"valtyp", "KF"},
        {"valdatum", "2026-09-13"},       {"senasteUppdateringstid", "2026-09-17T14:02:11"},
        {"antalUppdateringar", 3}};
}

QByteArray mandateFile(int municipality, const QString& code)
{
    QJsonArray elected;
    for (int k = 0; k < 50; ++k)
        elected.append(QJsonObject{{"namn", QStringLiteral("Förnamn Efternamn %1").arg(k)},
                                   {"partiforkortning", abbreviations[k % PartiesEach]},
                                   {"ordning", k + 1}});
    QJsonObject file = header();
    file["valomrade"] = QJsonObject{
        {"namn", QStringLiteral("Kommun %1").arg(municipality, 3, 10, QLatin1Char('0'))},
        {"kod", code},
        {"totaltAntalMandat", 61},
        {"mandatfordelning", QJsonObject{{"partiLista", partyList(municipality, false)}}},
        {"valda", elected},
        {"valkretsLista", QJsonArray{}}};
    return QJsonDocument(file).toJson();
}

QByteArray voteFile(int municipality, const QString& code)
{
    QJsonArray districts;
    for (int d = 0; d < DistrictsEach; ++d)
        districts.append(QJsonObject{{"namn", QStringLiteral("Valdistrikt %1").arg(d)},
                                     {"kod", code + QString::number(d)},
                                     {"partiRoster", partyList(municipality, true)}});
    QJsonObject file = header();
    file["valdistrikt"] = districts;
    return QJsonDocument(file).toJson();
}

// The folder of zips, made once for all the benchmarks.
class Download
{
public:
    Download()
    {
        for (int m = 1; m <= Municipalities; ++m) {
            const QString code = QStringLiteral("%1").arg(100 + m, 4, 10, QLatin1Char('0'));
            const QString mandates =
                QStringLiteral("Val_2026_slutlig_mandatfordelning_%1_KF.json").arg(code);
            const QString votes =
                QStringLiteral("Val_2026_slutlig_rostfordelning_%1_KF.json").arg(code);
            const QString path =
                dir_.filePath(QStringLiteral("Val_2026_slutlig_%1_KF.zip").arg(code));
            if (!writeZip(path, {{mandates, mandateFile(m, code)},
                                 {mandates + "_sign.sha256", QByteArray(64, 'a')},
                                 {votes, voteFile(m, code)},
                                 {votes + "_sign.sha256", QByteArray(64, 'b')}}))
                qFatal("could not write %s", qPrintable(path));
            zips_ << path;
        }
    }
    const QStringList& zips() const { return zips_; }

private:
    QTemporaryDir dir_;
    QStringList zips_;
};

const Download& download()
{
    static const Download made;
    return made;
}

void importZipsEngine(benchmark::State& state)
{
    const QStringList& zips = download().zips();
    for (auto _ : state) {
        ElectionInputs inputs;
        addElectionInputs(inputs, zips, [](const QString& zip, QString&) {
            return std::optional(readWholeFile(zip, ElectionInputReadBytes));
        });
        const ImportResult result = importElectionFiles(inputs, {}, false);
        if (!result.files || result.files->municipalities != Municipalities)
            state.SkipWithError("the import was refused");
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(importZipsEngine)->Unit(benchmark::kMillisecond);

void importZipsProcess(benchmark::State& state)
{
    const QStringList& zips = download().zips();
    QTemporaryDir target;
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral(ULVRIK_CLI),
                      QStringList{"import", "--mapp", target.path()} + zips);
        if (!process.waitForFinished(60000) || process.exitCode() != 0)
            state.SkipWithError("ulvrik-cli import failed");
    }
}
BENCHMARK(importZipsProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int MiB = 1024 * 1024;

// A mandate file's first fields, then `body` as the municipality: JSON that passes every bound
// of the reader's scan and is read by the JSON reader.
QByteArray mandateFileAround(const QByteArray& body)
{
    return "{\"valtillfalle\":\"Val_2026\",\"valtyp\":\"KF\",\"rakningstillfalle\":\"slutlig\","
           "\"valdatum\":\"2026-09-13\",\"valomrade\":" +
           body + "}";
}

// As large as a mandate file may be, and as costly to read as the bounds leave it: 99,000
// keys of one object, each some 80 bytes of escapes, in the object the reader checks for keys
// given twice.
QByteArray escapedKeys()
{
    QByteArray body = "{\"namn\":\"X\",\"kod\":\"0999\"";
    for (int k = 0; body.size() < ElectionJsonMaxBytes - 200; ++k)
        body += ",\"" + QByteArray("\\u00e5").repeated(12) + QByteArray::number(k) + "\":0";
    return mandateFileAround(body + "}");
}

// A municipality of 9,990 parties with long full names, each party read, the municipality
// refused for its count when the table is made.
QByteArray manyParties(const QByteArray& municipality)
{
    QByteArray list;
    for (int k = 0; k < 9990; ++k)
        list += QByteArray(k == 0 ? "" : ",") + "{\"partiforkortning\":\"P" +
                QByteArray::number(k) + "\",\"partibeteckning\":\"" + QByteArray(700, 'p') +
                "\",\"antalMandat\":1}";
    return mandateFileAround("{\"namn\":\"" + municipality +
                             "\",\"kod\":\"0999\",\"mandatfordelning\":{\"partiLista\":[" + list +
                             "]}}");
}

// One hostile input: its files, made once.
class HostileInput
{
public:
    using Files = QList<std::pair<QString, QByteArray>>;
    explicit HostileInput(const Files& files)
    {
        for (const auto& [name, bytes] : files) {
            QFile file(dir_.filePath(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("could not write %s", qPrintable(name));
            paths_ << file.fileName();
        }
    }
    const QStringList& paths() const { return paths_; }

private:
    QTemporaryDir dir_;
    QStringList paths_;
};

QString zipName(int k)
{
    return QStringLiteral("Val_2026_slutlig_%1_KF.zip").arg(k, 4, 10, QLatin1Char('0'));
}

QByteArray zipOf(const QByteArray& mandateFile)
{
    return ZipBombs::zipBomb(mandateFile, {});
}

// Runs "ulvrik-cli import" on the input; the time is the process's CPU time.
void importHostile(benchmark::State& state, const std::function<HostileInput::Files()>& make)
{
    const HostileInput input(make());
    QTemporaryDir target;
    measureProcess(state, QStringLiteral(ULVRIK_CLI),
                   QStringList{"import", "--mapp", target.path()} + input.paths());
}

void registerHostileInputs()
{
    using namespace ZipBombs;
    const QByteArray spaces(8 * MiB, ' ');
    const QList<std::pair<const char*, std::function<HostileInput::Files()>>> inputs{
        {"bomb/2977_members_of_8MiB",
         [=] {
             return HostileInput::Files{{zipName(1), zipBomb(spaces, {.entries = 2977})}};
         }},
        {"bomb/12386_bzip2_members_of_8MiB",
         [=] {
             return HostileInput::Files{
                 {zipName(1), zipBomb(spaces, {.entries = 12386, .method = ZIP_CM_BZIP2})}};
         }},
        {"bomb/65535_entries_on_one_member",
         [=] {
             return HostileInput::Files{
                 {zipName(1), zipBomb(spaces, {.entries = 65535, .shareData = true})}};
         }},
        {"bomb/340000_failing_entries",
         [] {
             return HostileInput::Files{
                 {zipName(1),
                  zipBomb("{}", {.entries = 340000, .shareData = true, .statedSize = 9 * MiB})}};
         }},
        {"bomb/300_zips_of_4_failing_members",
         [] {
             HostileInput::Files files;
             for (int k = 1; k <= 300; ++k)
                 files << std::pair{zipName(k), zipBomb("{", {.entries = 4})};
             return files;
         }},
        {"json/nested_1000_deep_8MiB",
         [] {
             return HostileInput::Files{{"djup.json", nestedJson(1000, ElectionJsonMaxBytes)}};
         }},
        {"json/nested_1000_deep_8MiB_in_a_zip",
         [] {
             return HostileInput::Files{
                 {zipName(1), zipOf(nestedJson(1000, ElectionJsonMaxBytes))}};
         }},
        {"read/4_zips_of_8MiB_escaped_keys",
         [] {
             const QByteArray zip = zipOf(escapedKeys());
             return HostileInput::Files{
                 {zipName(1), zip}, {zipName(2), zip}, {zipName(3), zip}, {zipName(4), zip}};
         }},
        {"read/4_zips_of_8MiB_of_9990_parties",
         [] {
             HostileInput::Files files;
             for (int k = 1; k <= 4; ++k)
                 files << std::pair{zipName(k),
                                    zipOf(manyParties("Kommun " + QByteArray::number(k)))};
             return files;
         }},
    };
    for (const auto& [name, make] : inputs)
        benchmark::RegisterBenchmark(name, importHostile, make)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // for QProcess
    registerHostileInputs();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
