// ulvrik-cli result and overview: the same bytes as the windows' print-to-file for the same
// table, seat count and seed, the examples' printouts, CSV, and every refusal.

#include "Application.h"
#include "CliProcess.h"
#include "OverviewAllocation.h"
#include "ResultAllocation.h"
#include "ScriptedDialogs.h"
#include "SeatFile.h"
#include "TestFiles.h"
#include "Windows1252.h"
#include "tst_print_expected.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using namespace PrintExpected;

namespace {

constexpr quint32 Seed = 4242;

using Run = CliRun;

Run runCli(const QString& folder, const QStringList& arguments)
{
    return runCliProcess(QStringLiteral(ULVRIK_CLI), arguments, folder);
}

QByteArray bytesAt(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A seat file of the parties, given as name and mandates.
QByteArray seatFile(const QList<QStringList>& parties, const QString& seats)
{
    CellStore table(5, 40);
    for (int row = 1; row <= parties.size(); ++row) {
        table.setText(PartyColumn::Name, row, parties[row - 1][0]);
        table.setText(PartyColumn::Mandates, row, parties[row - 1][1]);
    }
    return seatFileBytes(QString::number(parties.size()), seats, table).bytes;
}

QString bundledYear()
{
    const QByteArray table =
        bytesAt(QDir(QStringLiteral(ULVRIK_DATA_DIR)).filePath(QStringLiteral("kommuntabell.txt")));
    // The first line is "valår;" and the year.
    return QString::fromUtf8(table.left(table.indexOf('\n'))).section(u';', 1);
}

QString today()
{
    return QLocale().toString(QDate::currentDate(), QLocale::ShortFormat);
}

} // namespace

using Parties = QList<QStringList>;
Q_DECLARE_METATYPE(Parties)

class CliReportsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void resultIsTheWindowsPrintout_data();
    void resultIsTheWindowsPrintout();
    void resultWithoutDrawingIsThePrintoutBeforeLotta_data();
    void resultWithoutDrawingIsThePrintoutBeforeLotta();
    void overviewIsTheWindowsPrintout();
    void overviewWithoutDrawingIsEachSizeBeforeLotta();
    void municipalityResultIsTheWindowsPrintout();
    void municipalityIsFoundAsInTheBox_data();
    void municipalityIsFoundAsInTheBox();
    void examplesComeOutThroughTheTool();
    void csv();
    void overviewDrawsEachSizeAfresh();
    void filesAreWindows1252UnlessUtf8IsChosen_data();
    void filesAreWindows1252UnlessUtf8IsChosen();
    void seedIsReportedAndRepeats();
    void refusals_data();
    void refusals();
    void refusalLeavesTheOutputFile();

private:
    QString path(const QString& name) const { return QDir(dir_->path()).filePath(name); }
    void writeSeatFile(const Parties& parties, const QString& seats = QStringLiteral("7"));
    // The windows started in the folder, with every drawing seeded with Seed.
    void startWindows();
    // The windows started, val.pls opened and "&Beräkna" pressed for `seats` seats.
    TForm1& calculateSeatFile(int seats);
    QByteArray printToFile(QAction* command, const QString& name);

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<ScriptedDialogs> dialogs_;
    std::unique_ptr<ApplicationWindows> windows_;
};

void CliReportsTest::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    // The folder holds the bundled data files, as the program's start folder does.
    for (const QString& name : {QStringLiteral("KommunNamn.txt"), QStringLiteral("Kommundta.sav")})
        QVERIFY(QFile::copy(QDir(QStringLiteral(ULVRIK_DATA_DIR)).filePath(name), path(name)));
    QVERIFY(QDir::setCurrent(dir_->path()));
}

void CliReportsTest::cleanup()
{
    windows_.reset();
    dialogs_.reset();
    QDir::setCurrent(QDir::tempPath());
    dir_.reset();
}

void CliReportsTest::writeSeatFile(const Parties& parties, const QString& seats)
{
    writeFile(path(QStringLiteral("val.pls")), seatFile(parties, seats));
}

void CliReportsTest::startWindows()
{
    dialogs_ = std::make_unique<ScriptedDialogs>();
    windows_ = std::make_unique<ApplicationWindows>(*dialogs_, dir_->path());
    windows_->Form1.lotGenerator = LotGenerator(LotGenerator::repeatableSeeds(Seed));
    windows_->TillForm.lotGenerator = LotGenerator(LotGenerator::repeatableSeeds(Seed));
}

TForm1& CliReportsTest::calculateSeatFile(int seats)
{
    startWindows();
    TForm1& form = windows_->Form1;
    dialogs_->answerFile(path(QStringLiteral("val.pls")));
    form.ppna1->trigger();
    form.Edit2->setText(QString::number(seats));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    return form;
}

QByteArray CliReportsTest::printToFile(QAction* command, const QString& name)
{
    dialogs_->answerPrint(true);
    dialogs_->answerFile(path(name));
    command->trigger();
    return bytesAt(path(name));
}

void CliReportsTest::resultIsTheWindowsPrintout_data()
{
    QTest::addColumn<Parties>("parties");
    QTest::addColumn<int>("seats");
    QTest::newRow("no tie") << Parties{{"s", "20"}, {"m", "15"}, {"c", "6"}} << 5;
    QTest::newRow("drawing for the last seat")
        << Parties{{"s", "10"}, {"v", "6"}, {"mp", "3"}} << 5;
    QTest::newRow("drawing for two seats among four")
        << Parties{{"a", "4"}, {"b", "4"}, {"c", "4"}, {"d", "4"}, {"e", "9"}} << 5;
    QTest::newRow("a mandate that is no number")
        << Parties{{"x", "tolv"}, {"y", "12"}, {"z", "5"}} << 3;
}

void CliReportsTest::resultIsTheWindowsPrintout()
{
    QFETCH(Parties, parties);
    QFETCH(int, seats);
    writeSeatFile(parties);

    TForm1& form = calculateSeatFile(seats);
    if (form.Button3->isEnabled())
        QTest::mouseClick(form.Button3, Qt::LeftButton);
    const QByteArray window = printToFile(form.Skrivut1, QStringLiteral("fonster.txt"));

    const Run run = runCli(dir_->path(), {"result", "--platser", QString::number(seats), "val.pls",
                                          "--seed", QString::number(Seed)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, window);
}

void CliReportsTest::resultWithoutDrawingIsThePrintoutBeforeLotta_data()
{
    QTest::addColumn<Parties>("parties");
    QTest::addColumn<int>("seats");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("err");

    QTest::newRow("one seat waits between two parties")
        << Parties{{"s", "10"}, {"v", "6"}, {"mp", "3"}} << 5
        << QByteArray("Parti;Mandat;Platser;Lottning\r\ns;10;3;\r\nv;6;1;L\r\nmp;3;;L\r\n")
        << "ulvrik-cli: 1 plats väntar på lottning mellan partierna markerade L\n";
    QTest::newRow("three seats wait among four parties")
        << Parties{{"a", "4"}, {"b", "4"}, {"c", "4"}, {"d", "4"}, {"e", "9"}} << 5
        << QByteArray("Parti;Mandat;Platser;Lottning\r\na;4;;L\r\nb;4;;L\r\nc;4;;L\r\n"
                      "d;4;;L\r\ne;9;2;\r\n")
        << "ulvrik-cli: 3 platser väntar på lottning mellan partierna markerade L\n";
    QTest::newRow("no tie") << Parties{{"s", "20"}, {"m", "15"}, {"c", "6"}} << 5
                            << QByteArray("Parti;Mandat;Platser;Lottning\r\ns;20;3;\r\n"
                                          "m;15;2;\r\nc;6;;\r\n")
                            << "";
}

void CliReportsTest::resultWithoutDrawingIsThePrintoutBeforeLotta()
{
    QFETCH(Parties, parties);
    QFETCH(int, seats);
    QFETCH(QByteArray, csv);
    QFETCH(QString, err);
    writeSeatFile(parties);

    // The window after "&Beräkna", "&Lotta" not pressed.
    TForm1& form = calculateSeatFile(seats);
    QCOMPARE(form.Button3->isEnabled(), !err.isEmpty());
    const QByteArray window = printToFile(form.Skrivut1, QStringLiteral("fonster.txt"));

    const QStringList arguments{"result", "--platser", QString::number(seats), "val.pls",
                                "--utan-lottning"};
    const Run run = runCli(dir_->path(), arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, window);

    const Run asCsv = runCli(dir_->path(), arguments + QStringList{"--csv"});
    QCOMPARE(asCsv.exitCode, 0);
    QCOMPARE(asCsv.err, err);
    QCOMPARE(asCsv.out, csv);
}

void CliReportsTest::overviewIsTheWindowsPrintout()
{
    writeSeatFile({{"s", "10"}, {"v", "6"}, {"mp", "3"}, {"kd", "3"}, {"l", "2"}});
    startWindows();
    TForm1& form = windows_->Form1;
    dialogs_->answerFile(path(QStringLiteral("val.pls")));
    form.ppna1->trigger();
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    form.Visaversikt1->trigger();
    const QByteArray window =
        printToFile(windows_->TillForm.Skrivut1, QStringLiteral("oversikt.txt"));

    const Run run = runCli(dir_->path(), {"overview", "--max", "20", "val.pls", "--seed",
                                          QString::number(Seed), "-o", "verktyg.txt"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.err.contains(QStringLiteral("--seed %1").arg(Seed)));
    QCOMPARE(bytesAt(path(QStringLiteral("verktyg.txt"))), window);
}

void CliReportsTest::overviewWithoutDrawingIsEachSizeBeforeLotta()
{
    // Two seats tie three parties at sizes 2 and 3 (for seats 2 to 4), 6 and 7 (seats 6 to 8),
    // and s and c at size 9.
    writeSeatFile({{"s", "10"}, {"m", "5"}, {"v", "5"}, {"c", "2"}});
    const QString yearLine = QString(YearLine1998).replace(QStringLiteral("1998"), bundledYear());
    const QString waiting = "ulvrik-cli: nämnderna med 2, 3, 6, 7 och 9 platser väntar på "
                            "lottning mellan partierna markerade L\n";

    const Run run = runCli(dir_->path(), {"overview", "--max", "10", "val.pls", "--utan-lottning"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, waiting);
    const QStringList rows{
        "     Parti          s     m     v     c     ",
        "     Ant Mandat     10    5     5     2     ",
        "      1 plats       1                       ",
        "      2 platser     1L    L     L           ",
        "      3 platser     1L    L     L           ",
        "      4 platser     2     1     1           ",
        "      5 platser     3     1     1           ",
        "      6 platser     3L    1L    1L          ",
        "      7 platser     3L    1L    1L          ",
        "      8 platser     4     2     2           ",
        "      9 platser     4L    2     2     L     ",
        "     10 platser     5     2     2     1     ",
    };
    QCOMPARE(run.out, fileBytes(head(today(), QStringLiteral("olika"), yearLine,
                                     QStringLiteral("     /val.pls")) +
                                rows + tail()));

    // Each size is what the main window gives before "&Lotta" (the result without drawing is
    // the window's printout, as tested above).
    const Run csv =
        runCli(dir_->path(), {"overview", "--max", "10", "val.pls", "--utan-lottning", "--csv"});
    QCOMPARE(csv.exitCode, 0);
    QCOMPARE(csv.err, waiting);
    const QList<QByteArray> lines = csv.out.split('\n');
    QCOMPARE(lines.size(), 1 + 10 * 4 + 1);
    for (int size = 1; size <= 10; ++size) {
        const Run result = runCli(dir_->path(), {"result", "--platser", QString::number(size),
                                                 "val.pls", "--utan-lottning", "--csv"});
        QCOMPARE(result.exitCode, 0);
        const QList<QByteArray> parties = result.out.split('\n').mid(1, 4);
        for (int party = 0; party < 4; ++party)
            QCOMPARE(lines[1 + (size - 1) * 4 + party],
                     QByteArray::number(size) + ';' + parties[party]);
    }
}

void CliReportsTest::municipalityResultIsTheWindowsPrintout()
{
    startWindows();
    TForm1& form = windows_->Form1;
    const int item = form.ComboBox1->findText(QStringLiteral("Lottorp"));
    QVERIFY(item >= 0);
    form.ComboBox1->setCurrentIndex(item);
    emit form.ComboBox1->activated(item);
    form.Edit2->setText(QStringLiteral("7"));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    if (form.Button3->isEnabled())
        QTest::mouseClick(form.Button3, Qt::LeftButton);
    const QByteArray window = printToFile(form.Skrivut1, QStringLiteral("fonster.txt"));

    const Run run =
        runCli(QDir::tempPath(), {"result", "--platser", "7", "--kommun", "Lottorp", "--mapp",
                                  dir_->path(), "--seed", QString::number(Seed)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, window);
}

void CliReportsTest::municipalityIsFoundAsInTheBox_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found"); // the name as the list spells it, or empty
    QTest::addColumn<QString>("err");

    QTest::newRow("exact") << "Malmö"
                           << "Malmö"
                           << "";
    QTest::newRow("lower case") << "malmö"
                                << "Malmö"
                                << "ulvrik-cli: --kommun \"malmö\" ger kommunen \"Malmö\"\n";
    QTest::newRow("upper case, Swedish letters")
        << "ÅSELE"
        << "Åsele"
        << "ulvrik-cli: --kommun \"ÅSELE\" ger kommunen \"Åsele\"\n";
    QTest::newRow("blanks around the name")
        << " Uppsala "
        << "Uppsala"
        << "ulvrik-cli: --kommun \" Uppsala \" ger kommunen \"Uppsala\"\n";
    QTest::newRow("a whole name before a longer one it starts")
        << "ed"
        << "Ed"
        << "ulvrik-cli: --kommun \"ed\" ger "
           "kommunen \"Ed\"\n";
    QTest::newRow("the start of one name only")
        << "upplands-"
        << "Upplands-Bro"
        << "ulvrik-cli: --kommun \"upplands-\" ger kommunen \"Upplands-Bro\"\n";
    QTest::newRow("the start of two names")
        << "upplands"
        << ""
        << "ulvrik-cli: \"upplands\" passar 2 kommuner i sok/KommunNamn.txt: Upplands Väsby och "
           "Upplands-Bro; skriv hela namnet\n";
    // "o" is not "ö" in Swedish: the five closest, ties in the box's order (Ed, Eda and
    // Åsele at 5, Lottorp at 6).
    QTest::newRow("no such name") << "Malmo"
                                  << ""
                                  << "ulvrik-cli: kommunen \"Malmo\" finns inte i "
                                     "sok/KommunNamn.txt. Menade du: Malmö, Mala, Ed, Eda eller "
                                     "Åsele?\n";
    // Distances 1, 3, 4, 5 and 5 (Malmö after Eda in the box's order), Ed 6.
    QTest::newRow("a misspelling") << "Upsala"
                                   << ""
                                   << "ulvrik-cli: kommunen \"Upsala\" finns inte i "
                                      "sok/KommunNamn.txt. Menade du: Uppsala, Mala, Åsele, Eda "
                                      "eller Malmö?\n";
}

void CliReportsTest::municipalityIsFoundAsInTheBox()
{
    QFETCH(QString, text);
    QFETCH(QString, found);
    QFETCH(QString, err);

    writeFile(path(QStringLiteral("sok.txt")),
              "valår;2026\nUpplands Väsby;S;10\nUpplands-Bro;M;9\nUppsala;S;5\nMalmö;S;20\n"
              "Malmö;M;4\nMalung-Sälen;C;3\nMala;S;1\nEd;S;3\nEda;S;4\nÅsele;S;1\nLottorp;S;1\n");
    QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("sok")));
    QCOMPARE(runCli(dir_->path(), {"build", "sok.txt", "sok"}).exitCode, 0);

    const QStringList arguments{"result", "--platser", "3", "--mapp", "sok", "--kommun"};
    const Run run = runCli(dir_->path(), arguments + QStringList{text});
    QCOMPARE(run.err, err);
    if (found.isEmpty()) {
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        return;
    }
    QCOMPARE(run.exitCode, 0);
    const Run exact = runCli(dir_->path(), arguments + QStringList{found});
    QCOMPARE(exact.err, QString());
    QCOMPARE(run.out, exact.out);
    QVERIFY(run.out.contains(Windows1252::encode(QStringLiteral("     ") + found + "\r\n")));
}

void CliReportsTest::examplesComeOutThroughTheTool()
{
    writeSeatFile({{"s", "20"}, {"m", "15"}, {"c", "6"}});
    const QString yearLine = QString(YearLine1998).replace(QStringLiteral("1998"), bundledYear());

    const Run result = runCli(dir_->path(), {"result", "--platser", "5", "val.pls"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, fileBytes(head(today(), QStringLiteral("givet"), yearLine,
                                        QStringLiteral("     /val.pls")) +
                                   ExampleResultBody + tail()));

    const Run overview = runCli(dir_->path(), {"overview", "--max", "6", "val.pls"});
    QCOMPARE(overview.exitCode, 0);
    const QStringList rows{
        "     Parti          s     m     c     ", "     Ant Mandat     20    15    6     ",
        "      1 plats       1                 ", "      2 platser     1     1           ",
        "      3 platser     2     1           ", "      4 platser     2     2           ",
        "      5 platser     3     2           ", "      6 platser     3     2     1     ",
    };
    QCOMPARE(overview.out, fileBytes(head(today(), QStringLiteral("olika"), yearLine,
                                          QStringLiteral("     /val.pls")) +
                                     rows + tail()));
}

void CliReportsTest::csv()
{
    writeSeatFile({{"s", "20"}, {"m;x", "15"}, {"c", "6"}});
    const Run result = runCli(dir_->path(), {"result", "--platser", "5", "val.pls", "--csv"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QByteArray("Parti;Mandat;Platser;Lottning\r\n"
                                    "s;20;3;\r\n\"m;x\";15;2;\r\nc;6;;\r\n"));

    // One line per size and party; the seats a number, the drawing's mark apart.
    const Run sizes = runCli(dir_->path(), {"overview", "--max", "2", "val.pls", "--csv"});
    QCOMPARE(sizes.exitCode, 0);
    QCOMPARE(sizes.err, QString());
    QCOMPARE(sizes.out, QByteArray("storlek;parti;mandat;platser;lottning\r\n"
                                   "1;s;20;1;\r\n1;\"m;x\";15;;\r\n1;c;6;;\r\n"
                                   "2;s;20;1;\r\n2;\"m;x\";15;1;\r\n2;c;6;;\r\n"));

    // Names a spreadsheet would take for formulas are written as text, in every CSV.
    writeSeatFile({{"=1+2", "20"}, {"@a", "15"}, {"-c", "6"}});
    const Run formulas = runCli(dir_->path(), {"result", "--platser", "2", "val.pls", "--csv"});
    QCOMPARE(formulas.exitCode, 0);
    QCOMPARE(formulas.out, QByteArray("Parti;Mandat;Platser;Lottning\r\n\"'=1+2\";20;1;\r\n"
                                      "\"'@a\";15;1;\r\n\"'-c\";6;;\r\n"));
    const Run formulaSizes = runCli(dir_->path(), {"overview", "--max", "1", "val.pls", "--csv"});
    QCOMPARE(formulaSizes.exitCode, 0);
    QCOMPARE(formulaSizes.out, QByteArray("storlek;parti;mandat;platser;lottning\r\n"
                                          "1;\"'=1+2\";20;1;\r\n1;\"'@a\";15;;\r\n"
                                          "1;\"'-c\";6;;\r\n"));
    const Run formulaOrder =
        runCli(dir_->path(), {"result", "--platser", "2", "val.pls", "--ordning", "--csv"});
    QCOMPARE(formulaOrder.exitCode, 0);
    QCOMPARE(formulaOrder.out, QByteArray("plats;grupp;mandat;delare;jamforelsetal\r\n"
                                          "1;\"'=1+2\";20;1;20/1\r\n2;\"'@a\";15;1;15/1\r\n"
                                          "nasta;\"'=1+2\";20;2;20/2\r\n"));

    writeSeatFile({{"a", "2"}, {"b", "2"}});
    const Run overview = runCli(dir_->path(), {"overview", "--max", "3", "val.pls", "--csv",
                                               "--seed", QString::number(Seed)});
    QCOMPARE(overview.exitCode, 0);
    const QList<QByteArray> lines = overview.out.split('\n');
    QCOMPARE(lines.size(), 8);
    QCOMPARE(lines[0], QByteArray("storlek;parti;mandat;platser;lottning\r"));
    // One seat between two equal parties is drawn; two seats are one each.
    const QByteArray one = lines[1] + lines[2];
    QVERIFY2(one == "1;a;2;1;L*\r1;b;2;;L\r" || one == "1;a;2;;L\r1;b;2;1;L*\r", one);
    QCOMPARE(lines[3] + lines[4], QByteArray("2;a;2;1;\r2;b;2;1;\r"));
    const QByteArray three = lines[5] + lines[6];
    QVERIFY2(three == "3;a;2;2;L*\r3;b;2;1;L\r" || three == "3;a;2;1;L\r3;b;2;2;L*\r", three);
    QCOMPARE(lines[7], QByteArray());
}

void CliReportsTest::overviewDrawsEachSizeAfresh()
{
    // Every odd committee size draws its last seat between the two parties. Were each size
    // seeded alike, one party would win them all; fifteen fair drawings agree with chance
    // 2^-14, and a seed is fixed, so the outcome is the same on every run.
    writeSeatFile({{"a", "5"}, {"b", "5"}});
    const Run overview = runCli(dir_->path(), {"overview", "--max", "30", "val.pls", "--csv",
                                               "--seed", QString::number(Seed)});
    QCOMPARE(overview.exitCode, 0);
    QSet<QByteArray> winners;
    const QList<QByteArray> lines = overview.out.split('\n');
    QCOMPARE(lines.size(), 1 + 30 * 2 + 1);
    for (const QByteArray& line : lines.mid(1, 60)) {
        const QList<QByteArray> fields = line.chopped(1).split(';');
        QCOMPARE(fields.size(), 5);
        bool isNumber = false;
        fields[3].toInt(&isNumber);
        QVERIFY2(fields[3].isEmpty() || isNumber, line);
        QVERIFY2(QList<QByteArray>({"", "L", "L*"}).contains(fields[4]), line);
        if (fields[4] == "L*")
            winners << fields[1];
    }
    QCOMPARE(winners, (QSet<QByteArray>{"a", "b"}));
}

void CliReportsTest::seedIsReportedAndRepeats()
{
    writeSeatFile({{"a", "5"}, {"b", "5"}, {"c", "5"}, {"d", "5"}, {"e", "5"}, {"f", "5"}});
    static const QRegularExpression seedPattern(QStringLiteral("--seed (\\d+)"));
    const Run first = runCli(dir_->path(), {"result", "--platser", "3", "val.pls", "--csv"});
    QCOMPARE(first.exitCode, 0);
    const auto match = seedPattern.match(first.err);
    QVERIFY2(match.hasMatch(), qPrintable(first.err));
    const Run again = runCli(dir_->path(), {"result", "--platser", "3", "val.pls", "--csv",
                                            "--seed", match.captured(1)});
    QCOMPARE(again.out, first.out);
    // Three of the six tied parties win a seat by lot.
    QCOMPARE(first.out.count(";1;L*"), 3);
    QCOMPARE(first.out.count(";;L\r"), 3);
}

void CliReportsTest::filesAreWindows1252UnlessUtf8IsChosen_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("toFile"); // -o FIL, else a pipe
    QTest::addColumn<bool>("utf8");

    const QStringList result{"result", "--platser", "5", "val.pls"};
    const QStringList overview{"overview", "--max", "6", "val.pls", "--csv"};
    QTest::newRow("result to a file") << result << true << false;
    QTest::newRow("result to a file, windows-1252 named")
        << result + QStringList{"--kodning", "Windows-1252"} << true << false;
    QTest::newRow("result to a file in UTF-8")
        << result + QStringList{"--kodning", "utf-8"} << true << true;
    QTest::newRow("overview as CSV to a pipe") << overview << false << false;
    QTest::newRow("overview as CSV to a pipe in UTF-8")
        << overview + QStringList{"--kodning", "UTF-8"} << false << true;
}

void CliReportsTest::filesAreWindows1252UnlessUtf8IsChosen()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, toFile);
    QFETCH(bool, utf8);

    writeSeatFile({{"sö", "20"}, {"må", "15"}, {"cä", "6"}});
    const QString yearLine = QString(YearLine1998).replace(QStringLiteral("1998"), bundledYear());
    QString text;
    if (arguments[0] == "result") {
        QStringList body = ExampleResultBody;
        for (QString& line : body)
            line.replace(QStringLiteral(" s   "), QStringLiteral(" sö  "))
                .replace(QStringLiteral(" m   "), QStringLiteral(" må  "))
                .replace(QStringLiteral(" c   "), QStringLiteral(" cä  "));
        text = (head(today(), QStringLiteral("givet"), yearLine, QStringLiteral("     /val.pls")) +
                body + tail())
                   .join(QStringLiteral("\r\n")) +
               QStringLiteral("\r\n");
    } else {
        text = QStringLiteral("storlek;parti;mandat;platser;lottning\r\n");
        const QList<QList<int>> seats{{1, 0, 0}, {1, 1, 0}, {2, 1, 0},
                                      {2, 2, 0}, {3, 2, 0}, {3, 2, 1}};
        const QStringList parties{"sö;20", "må;15", "cä;6"};
        for (int size = 1; size <= 6; ++size)
            for (int party = 0; party < 3; ++party) {
                const int given = seats[size - 1][party];
                text += QStringLiteral("%1;%2;%3;\r\n")
                            .arg(QString::number(size), parties[party],
                                 given > 0 ? QString::number(given) : QString());
            }
    }
    const QByteArray expected = utf8 ? text.toUtf8() : Windows1252::encode(text);

    const Run run =
        runCli(dir_->path(), toFile ? arguments + QStringList{"-o", "ut.txt"} : arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QCOMPARE(toFile ? bytesAt(path(QStringLiteral("ut.txt"))) : run.out, expected);
    QVERIFY(expected.contains(utf8 ? "F\xc3\xb6rdelning" : "F\xf6rdelning") ||
            expected.contains(utf8 ? "s\xc3\xb6;" : "s\xf6;"));
}

void CliReportsTest::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("no source") << QStringList{"result", "--platser", "5"} << 2 << "antingen";
    QTest::newRow("file and municipality")
        << QStringList{"result", "--platser", "5", "val.pls", "--kommun", "Lottorp"} << 2
        << "antingen";
    QTest::newRow("no seat count") << QStringList{"result", "val.pls"} << 2 << "--platser N";
    QTest::newRow("seat count no number")
        << QStringList{"result", "--platser", "fem", "val.pls"} << 2 << "inget heltal";
    QTest::newRow("unknown option")
        << QStringList{"overview", "--max", "5", "--färg", "val.pls"} << 2 << "okänd flagga";
    QTest::newRow("option without value")
        << QStringList{"result", "val.pls", "--platser"} << 2 << "saknar värde";
    QTest::newRow("seed no number")
        << QStringList{"result", "--platser", "5", "val.pls", "--seed", "-1"} << 2 << "--seed";
    QTest::newRow("31 seats") << QStringList{"result", "--platser", "31", "val.pls"} << 1
                              << "Antal Platser måste vara ett tal mellan 1 och 30";
    QTest::newRow("overview of 0 seats") << QStringList{"overview", "--max", "0", "val.pls"} << 1
                                         << "Antal Platser måste vara ett tal mellan 1 och 30";
    QTest::newRow("missing seat file")
        << QStringList{"result", "--platser", "5", "saknas.pls"} << 1 << "filen finns inte";
    QTest::newRow("unknown encoding")
        << QStringList{"result", "--platser", "5", "val.pls", "--kodning", "latin1"} << 2
        << "--kodning latin1: välj utf-8 eller windows-1252";
    QTest::newRow("unknown municipality")
        << QStringList{"result", "--platser", "5", "--kommun", "Ingenstans"} << 1
        << "\"Ingenstans\" finns inte";
    QTest::newRow("seat file with no mandates")
        << QStringList{"result", "--platser", "5", "noll.pls"} << 1
        << "Beräkning kan ej utföras om alla mandat är = 0";
    QTest::newRow("seat file with 31 parties")
        << QStringList{"result", "--platser", "5", "stor.pls"} << 1
        << "Antal Partier måste vara ett tal mellan 1 och 30";
    QTest::newRow("output folder missing")
        << QStringList{"result", "--platser", "5", "val.pls", "-o", "saknas/ut.txt"} << 1
        << "kan inte skriva";
}

void CliReportsTest::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    writeSeatFile({{"s", "20"}, {"m", "15"}});
    writeFile(path(QStringLiteral("noll.pls")), seatFile({{"a", "0"}, {"b", "0"}}, "3"));
    writeFile(path(QStringLiteral("stor.pls")), QByteArray("31\r\n5\r\n"));

    const Run run = runCli(dir_->path(), arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    QCOMPARE(run.out, QByteArray());
    // One line; bad arguments point to the command's help.
    QCOMPARE(run.err.count(u'\n'), 1);
    if (exitCode == 2)
        QVERIFY(run.err.endsWith(QStringLiteral("(se ulvrik-cli %1 --help)\n").arg(arguments[0])));
}

void CliReportsTest::refusalLeavesTheOutputFile()
{
    writeFile(path(QStringLiteral("ut.txt")), "tidigare");
    writeSeatFile({{"s", "20"}, {"m", "15"}});
    const Run run = runCli(dir_->path(), {"result", "--platser", "0", "val.pls", "-o", "ut.txt"});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(bytesAt(path(QStringLiteral("ut.txt"))), QByteArray("tidigare"));

    const Run help = runCli(dir_->path(), {"overview", "--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains("ulvrik-cli overview --max N"));
}

QTEST_MAIN(CliReportsTest)
#include "tst_cli_reports.moc"
