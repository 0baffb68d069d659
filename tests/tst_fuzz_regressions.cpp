// The fuzz targets' checks, without libFuzzer: every seed of fuzz/corpus/<target>/ and every
// input that once broke a target (fuzz/regressions/<target>/) must hold all the properties
// that the target checks. The checks are the targets' own, from fuzz/.

#include "../fuzz/CountFileCheck.h"
#include "../fuzz/ElectionFileCheck.h"
#include "../fuzz/ElectionZipCheck.h"
#include "../fuzz/IntegerParserCheck.h"
#include "../fuzz/MunicipalityRecordCheck.h"
#include "../fuzz/MunicipalityTableCheck.h"
#include "../fuzz/NameListCheck.h"
#include "../fuzz/PlanFileCheck.h"
#include "../fuzz/SeatFileCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <algorithm>
#include <exception>
#include <iterator>

namespace {

struct Target
{
    const char* name; // the target's name without "fuzz_", as in the corpus folders
    PropertyCheckFunction check;
};

const Target targets[] = {
    {"integer_parser", &IntegerParserFuzz::check},
    {"seat_file", &SeatFileFuzz::check},
    {"municipality_record", &MunicipalityRecordFuzz::check},
    {"name_list", &NameListFuzz::check},
    {"municipality_table", &MunicipalityTableFuzz::check},
    {"election_file", &ElectionFileFuzz::check},
    {"election_zip", &ElectionZipFuzz::check},
    {"plan_file", &PlanFileFuzz::check},
    {"count_file", &CountFileFuzz::check},
};

const QString fuzzDir = QStringLiteral(ULVRIK_FUZZ_DIR);

QStringList inputFiles(const QString& folder)
{
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

} // namespace

class FuzzRegressionsTest : public QObject
{
    Q_OBJECT

private slots:
    void everyTargetHasSeeds();
    void everyRegressionBelongsToATarget();
    void inputHoldsTheProperties_data();
    void inputHoldsTheProperties();
};

void FuzzRegressionsTest::everyTargetHasSeeds()
{
    for (const Target& target : targets) {
        const QString folder = fuzzDir + QStringLiteral("/corpus/") + QLatin1String(target.name);
        QVERIFY2(!inputFiles(folder).isEmpty(), qPrintable(folder + QStringLiteral(" is empty")));
        QVERIFY2(QFile::exists(fuzzDir + QStringLiteral("/fuzz_") + QLatin1String(target.name) +
                               QStringLiteral(".cpp")),
                 target.name);
    }
}

void FuzzRegressionsTest::everyRegressionBelongsToATarget()
{
    // A crash saved under a misspelt folder would never run.
    const QDir regressions(fuzzDir + QStringLiteral("/regressions"));
    for (const QString& folder : regressions.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const bool known =
            std::any_of(std::begin(targets), std::end(targets), [&folder](const Target& target) {
                return folder == QLatin1String(target.name);
            });
        QVERIFY2(known, qPrintable(QStringLiteral("regressions/%1 names no target").arg(folder)));
    }
}

void FuzzRegressionsTest::inputHoldsTheProperties_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("path");
    for (int index = 0; index < static_cast<int>(std::size(targets)); ++index) {
        const QString name = QLatin1String(targets[index].name);
        for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("regressions")})
            for (const QString& path : inputFiles(fuzzDir + '/' + kind + '/' + name))
                QTest::addRow("%s/%s/%s", qPrintable(kind), qPrintable(name),
                              qPrintable(QFileInfo(path).fileName()))
                    << index << path;
    }
}

void FuzzRegressionsTest::inputHoldsTheProperties()
{
    QFETCH(int, target);
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();
    try {
        targets[target].check(reinterpret_cast<const uint8_t*>(bytes.constData()),
                              static_cast<size_t>(bytes.size()));
    } catch (const PropertyViolation& violation) {
        QFAIL(violation.what.c_str());
    } catch (const std::exception& error) {
        QFAIL(
            qPrintable(QStringLiteral("unexpected exception: ") + QString::fromUtf8(error.what())));
    }
}

QTEST_GUILESS_MAIN(FuzzRegressionsTest)
#include "tst_fuzz_regressions.moc"
