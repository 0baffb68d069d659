// The import of a whole election: every municipality's zip as the election authority publishes
// it (the mandates, the votes per district and a signature for each), made here, read and
// made into the table and the two data files; once through the engine, once as the user runs
// "ulvrik-cli import --mapp FOLDER *_KF.zip".
#include "ElectionImport.h"
#include "ElectionInputs.h"
#include "SafeFiles.h"
#include "ZipWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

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
        for (const QString& zip : zips)
            addElectionInput(inputs, zip, readWholeFile(zip, ElectionInputReadBytes));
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv); // for QProcess
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
