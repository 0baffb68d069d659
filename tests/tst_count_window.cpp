// The dialog of the count at the meeting, driven by keyboard as the secretary drives it: the
// worked example typed in, names not counted, a draw held at the meeting and one drawn by the
// program, saving over a file, and a full disk.

#include "ButtonsUp.h"
#include "ChildRun.h"
#include "CountDialog.h"
#include "CountExampleReport.h"
#include "CountFile.h"
#include "CountReport.h"
#include "CountReportPdf.h"
#include "ElectionPage.h"
#include "LotDrawing.h"
#include "ScriptedDialogs.h"
#include "TestFiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Count;
using Kind = ScriptedDialogs::Shown::Kind;

namespace {

// The worked example's count file, named from the macro ULVRIK_DOCS_DIR joined to the file name at
// compile time. Tests read it as a fixture, and compare what the dialog saves with its bytes.
QString exampleFile()
{
    return QStringLiteral(ULVRIK_DOCS_DIR "/exempel.nval");
}

// Parses a fixture into a Meeting. If a fixture does not parse, the whole run stops with qFatal
// and the reader's problems one per line, because no test can go on without its starting count.
Meeting meetingOf(const QByteArray& bytes)
{
    const CountFileResult read = parseCountFile(bytes, QStringLiteral("test"));
    if (!read.meeting)
        qFatal("the fixture is no count: %s", qPrintable(read.problems.join(u'\n')));
    return *read.meeting;
}

// A table as its rows read: the headings, then every row, cells separated by " | ".
QString tableText(const QTableWidget* table)
{
    QStringList lines;
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column) {
        const QTableWidgetItem* heading = table->horizontalHeaderItem(column);
        // A column with no heading item still gets its cell, so every line has columnCount cells
        // and columnCount - 1 separators.
        cells.append(heading ? heading->text() : QString());
    }
    lines.append(cells.join(QStringLiteral(" | ")));
    for (int row = 0; row < table->rowCount(); ++row) {
        cells.clear();
        for (int column = 0; column < table->columnCount(); ++column) {
            const QTableWidgetItem* item = table->item(row, column);
            // An empty cell stays in place as an empty string. That is why "1 | Anna Ek | S |  |
            // 1" has two spaces where the "Också från" column is blank.
            cells.append(item ? item->text() : QString());
        }
        lines.append(cells.join(QStringLiteral(" | ")));
    }
    // The lines join with a single '\n' and there is no newline after the last row. An expected
    // text therefore ends with its last row's final cell.
    return lines.join(u'\n');
}

// A mnemonic pressed. A button's mnemonic clicks it once the button has been shown down: the
// click is awaited.
void alt(QWidget* window, Qt::Key key)
{
    // Alt plus the key goes to the window, so Qt resolves it against every label, tab and button
    // there, not only the focused widget.
    QTest::keyClick(window, key, Qt::AltModifier);
    // QTest::qWaitFor polls until every button of the window is shown up again, within its default
    // timeout. A failing QVERIFY here returns from this helper only, and the calling test goes on
    // to its next step.
    QVERIFY(QTest::qWaitFor([&] { return everyButtonUp(window); }));
}

// Types into the widget that has the focus. QTest's own typing takes ASCII only, so the
// Swedish letters go as the key events a Swedish keyboard sends.
void type(const QString& text)
{
    // The keys go to whichever widget has the focus now, so the caller must first move the focus
    // with a mnemonic.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    for (const QChar c : text) {
        // ASCII letters go through keyClick by character. Any other letter becomes a key event
        // whose key is the upper-case code point: 'ä' upper-cased is U+00C4, the value of
        // Qt::Key_Adiaeresis, and the event carries the letter itself as its text.
        if (c.unicode() < 0x80)
            QTest::keyClick(focus, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(c.toUpper().unicode()), QString(c),
                                Qt::NoModifier);
    }
}

// Replaces what the focused field holds.
void retype(const QString& text)
{
    // Like type, retype works on the focused widget and needs one.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Ctrl+A selects the whole content, so the text typed next replaces it. In a spin box this
    // turns "31" into "32" rather than "3132".
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    type(text);
}

// One ballot line as the secretary types it: the group's label, the number of ballots with that
// line, and its names in the order written.
struct TypedLine
{
    QString label;
    int count;
    QStringList names;
};

// One ballot line by keyboard: "Ny rad", its label, its ballots, its names one a line.
void typeLine(QDialog& dialog, const TypedLine& line)
{
    // Alt+Y adds the line ("Ny rad"), and the label is typed right after, into the field that has
    // the focus once the line is added.
    alt(&dialog, Qt::Key_Y);
    type(line.label);
    // The ballot count is retyped, not typed, so the value the new line starts with is replaced
    // and not extended.
    alt(&dialog, Qt::Key_A);
    retype(QString::number(line.count));
    alt(&dialog, Qt::Key_M);
    // Return goes only between names, so three names give two line breaks and no empty last line
    // that could count as a name.
    for (qsizetype i = 0; i < line.names.size(); ++i) {
        if (i > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        type(line.names.at(i));
    }
}

// The text pdftotext reads from the PDF file, its lines in reading order.
QString pdfText(const QString& path)
{
    // "-layout" keeps the page's columns apart and "-" sends the text to standard output instead
    // of a file.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
    // Sixty seconds at most. If the tool cannot run or fails, the fixed marker comes back. The
    // marker does not contain the sentence protocolExtractExportedAsPdf looks for, so that check
    // fails visibly.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("(pdftotext failed)");
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The mnemonic of a label's or a button's text, upper case; none when it has no "&".
QChar mnemonic(const QString& text)
{
    // The bound i + 1 < size ignores an '&' at the very end, since it has no letter to mark.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        // The first '&' followed by something other than '&' marks the letter after it: "&Spara"
        // gives 'S', and a lower-case "&ändra" gives 'Ä'.
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toUpper();
        // "&&" is a literal ampersand. Skipping its second '&' means "A && &B" yields 'B': the
        // pair at 2–3 is passed over, and the '&' at 5 marks 'B'.
        ++i;
    }
    // A null QChar means no mnemonic, and everyControlHasItsOwnMnemonic tests for exactly that.
    return {};
}

// The example's members' rounds, where each group's number is its votes divided by one more than
// its seats so far. Round 2: S's 7/2 = 3.5 is below M's 5, so M gets the seat. Round 4: S 7/3 ≈
// 2.33, M 5/2 = 2.5 and V 3, so V gets it. V then has no names left, shown as "–".
const QString MembersRounds = QStringLiteral("Omgång | S | M | V | Platsen till\n"
                                             "1 | 7 | 5 | 3 | S: Anna Ek\n"
                                             "2 | 7/2 | 5 | 3 | M: Dag Ås\n"
                                             "3 | 7/2 | 5/2 | 3 | S: Bo Berg\n"
                                             "4 | 7/3 | 5/2 | 3 | V: Fia Lund\n"
                                             "5 | 7/3 | 5/2 | – | M: Eva Ström");
// The elected in seat order, with the group that gave each person a seat first. The empty column
// means no one got seats from more than one group.
const QString MembersElected =
    QStringLiteral("Ordning | Namn | Första grupp | Också från | Omgång\n"
                   "1 | Anna Ek | S |  | 1\n"
                   "2 | Dag Ås | M |  | 2\n"
                   "3 | Bo Berg | S |  | 3\n"
                   "4 | Fia Lund | V |  | 4\n"
                   "5 | Eva Ström | M |  | 5");
// The substitutes' ballots have the same totals of 7, 5 and 3, so the rounds fall as for the
// members, with other names.
const QString SubstitutesRounds = QStringLiteral("Omgång | S | M | V | Platsen till\n"
                                                 "1 | 7 | 5 | 3 | S: Sara Sten\n"
                                                 "2 | 7/2 | 5 | 3 | M: Mats Mo\n"
                                                 "3 | 7/2 | 5/2 | 3 | S: Sven Sand\n"
                                                 "4 | 7/3 | 5/2 | 3 | V: Vera Vik\n"
                                                 "5 | 7/3 | 5/2 | – | M: Maja Malm");
// Sara Sten through Maja Malm in the order of their rounds. This is also the order
// countedElection()->substitutes must hand back.
const QString SubstitutesElected =
    QStringLiteral("Ordning | Namn | Första grupp | Också från | Omgång\n"
                   "1 | Sara Sten | S |  | 1\n"
                   "2 | Mats Mo | M |  | 2\n"
                   "3 | Sven Sand | S |  | 3\n"
                   "4 | Vera Vik | V |  | 4\n"
                   "5 | Maja Malm | M |  | 5");

} // namespace

// Each private slot is a test that QTest runs in declaration order. A slot named X_data adds rows
// that its X reads with QFETCH, and X runs once per row.
class CountWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void workedExampleTypedByKeyboard();
    void nameNotCountedByKeyboard_data();
    void nameNotCountedByKeyboard();
    void pendingTieRecordedByKeyboard();
    void drawTakenBackAfterAsking();
    void unfilledSeatsShown();
    void programDrawsAfterAsking_data();
    void programDrawsAfterAsking();
    void savingOverAFileAsks_data();
    void savingOverAFileAsks();
    void countThatCannotBeReadIsNotSaved();
    void substitutesWithoutMembersAreRefused();
    void cancelAsksBeforeChangesAreLost_data();
    void cancelAsksBeforeChangesAreLost();
    void protocolExtractExportedAsPdf();
    void fullDiskKeepsTheEarlierFile();
    void everyControlHasItsOwnMnemonic();
};

// The README's example count typed in from an empty dialog: the rounds and the elected of each
// election as the act gives them, and on OK the count saved byte for byte as the example file.
void CountWindowTest::workedExampleTypedByKeyboard()
{
    // The folder is removed with everything in it when the test ends, so the saved file only has
    // to live until the bytes are compared.
    QTemporaryDir folder;
    ScriptedDialogs dialogs;
    // An empty Meeting and an empty file name make a count that has never been saved. OK must
    // therefore ask for a file name.
    CountDialog dialog(dialogs, Meeting{}, QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // The header fields are filled in turn: each mnemonic moves the focus, and type writes into
    // the field that then holds it.
    alt(&dialog, Qt::Key_O);
    type(QStringLiteral("Kommunfullmäktige"));
    alt(&dialog, Qt::Key_N);
    type(QStringLiteral("Socialnämnden"));
    alt(&dialog, Qt::Key_D);
    type(QStringLiteral("2026-12-14"));
    // Alt+2 reaches the number present. savingOverAFileAsks shows that this value is saved as
    // "narvarande".
    alt(&dialog, Qt::Key_2);
    retype(QStringLiteral("31"));
    alt(&dialog, Qt::Key_Adiaeresis);
    type(QStringLiteral("Eva Ek"));

    alt(&dialog, Qt::Key_L);
    // Alt+P reaches the seats of the page shown. The five seats must be set before the lines,
    // since the rounds depend on them.
    alt(&dialog, Qt::Key_P);
    retype(QStringLiteral("5"));
    typeLine(dialog, {QStringLiteral("S"),
                      7,
                      {QStringLiteral("Anna Ek"), QStringLiteral("Bo Berg"),
                       QStringLiteral("Cilla Dahl")}});
    typeLine(dialog,
             {QStringLiteral("M"), 5, {QStringLiteral("Dag Ås"), QStringLiteral("Eva Ström")}});
    typeLine(dialog, {QStringLiteral("V"), 3, {QStringLiteral("Fia Lund")}});
    // Alt+B reaches an invalid-ballot count, which the summary below reads back as 1.
    alt(&dialog, Qt::Key_B);
    retype(QStringLiteral("1"));
    QCOMPARE(tableText(dialog.membersPage->lines),
             QStringLiteral("Beteckning | Antal | Namn\n"
                            "S | 7 | Anna Ek, Bo Berg, Cilla Dahl\n"
                            "M | 5 | Dag Ås, Eva Ström\n"
                            "V | 3 | Fia Lund"));
    QCOMPARE(tableText(dialog.membersPage->rounds), MembersRounds);
    QCOMPARE(tableText(dialog.membersPage->elected), MembersElected);
    // There are 15 valid ballots, the sum 7 + 5 + 3 of the three lines. The invalid one is counted
    // apart and gives no votes.
    QCOMPARE(dialog.membersPage->summary->toPlainText(),
             QStringLiteral("Giltiga valsedlar: 15. Ogiltiga valsedlar: 1.\n"
                            "Namn utöver antalet som ska väljas (10 § andra stycket) räknas bland "
                            "namnen som de är skrivna (läsningen ”skrivna”). Med den andra "
                            "läsningen (”beaktade”) räknas samma namn.\n"
                            "En plats som ges åt en person som redan har en plats ger ingen ny "
                            "ledamot (19 §): räkningen fortsätter tills 5 olika personer är "
                            "valda.\n"
                            "Gruppen ”V” har fått platser för alla sina 1 namn efter omgång 4 och "
                            "deltar inte längre (20 §)."));

    // Alt+E changes the tab. The Alt+P that follows reaches the substitutes' seats only because
    // the substitutes' page is now current.
    alt(&dialog, Qt::Key_E);
    QCOMPARE(dialog.tabs->currentWidget(), dialog.substitutesPage);
    alt(&dialog, Qt::Key_P);
    retype(QStringLiteral("5"));
    typeLine(dialog, {QStringLiteral("S"),
                      7,
                      {QStringLiteral("Sara Sten"), QStringLiteral("Sven Sand"),
                       QStringLiteral("Stina Strand")}});
    typeLine(dialog,
             {QStringLiteral("M"), 5, {QStringLiteral("Mats Mo"), QStringLiteral("Maja Malm")}});
    typeLine(dialog, {QStringLiteral("V"), 3, {QStringLiteral("Vera Vik")}});
    QCOMPARE(tableText(dialog.substitutesPage->rounds), SubstitutesRounds);
    QCOMPARE(tableText(dialog.substitutesPage->elected), SubstitutesElected);
    // Each member's substitutes in the order 22 § gives: same label first, then by falling vote
    // total.
    QCOMPARE(dialog.substitutesPage->summary->toPlainText(),
             QStringLiteral(
                 "Giltiga valsedlar: 15. Ogiltiga valsedlar: 0.\n"
                 "Namn utöver antalet som ska väljas (10 § andra stycket) räknas bland namnen som "
                 "de är skrivna (läsningen ”skrivna”). Med den andra läsningen (”beaktade”) räknas "
                 "samma namn.\n"
                 "En plats som ges åt en person som redan har en plats ger ingen ny ersättare (19 "
                 "§): räkningen fortsätter tills 5 olika personer är valda.\n"
                 "Gruppen ”V” har fått platser för alla sina 1 namn efter omgång 4 och deltar "
                 "inte längre (20 §).\n"
                 "Ersättarnas ordning (22 §):\n"
                 "Anna Ek (S): Sara Sten, Sven Sand, Mats Mo, Maja Malm, Vera Vik\n"
                 "Dag Ås (M): Mats Mo, Maja Malm, Sara Sten, Sven Sand, Vera Vik\n"
                 "Bo Berg (S): Sara Sten, Sven Sand, Mats Mo, Maja Malm, Vera Vik\n"
                 "Fia Lund (V): Vera Vik, Sara Sten, Sven Sand, Mats Mo, Maja Malm\n"
                 "Eva Ström (M): Mats Mo, Maja Malm, Sara Sten, Sven Sand, Vera Vik\n"
                 "Ersättarna träder in i den ordning 22 § anger: först ersättare från grupper med "
                 "samma beteckning som den grupp ledamoten först fick en plats från, sedan "
                 "ersättare från de andra grupperna efter fallande röstetal, och inom varje grupp "
                 "i namnlistans ordning. Den som fått platser från flera grupper räknas för den "
                 "grupp som gav den första platsen. Röstetalen är ersättargruppernas i "
                 "ersättarvalet."));
    // An empty problem text means the typed count would pass the file's reader as it stands.
    QCOMPARE(dialog.problemText->text(), QString());
    QCOMPARE(dialog.substitutesPage->drawText->text(), QStringLiteral("Ingen lottning behövs."));

    // OK on a count never saved: saved first, under the name chosen.
    const QString path = folder.filePath(QStringLiteral("socialnamnden.nval"));
    // Both answers are set before OK: Save for the question about unsaved changes, then the path
    // for the file dialog that a count with no file name needs.
    dialogs.answerSaveChanges(SaveChangesAnswer::Save);
    dialogs.answerFile(path);
    alt(&dialog, Qt::Key_O);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // No message box at all, so neither the save nor the acceptance reported a problem.
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(dialog.result(), QDialog::Accepted);
    // Typing the example by hand must give exactly the example file's bytes, including key order,
    // spacing and the final newline.
    QCOMPARE(fileBytes(path), fileBytes(exampleFile()));
    QVERIFY(dialog.countedElection().has_value());
    QCOMPARE(dialog.countedElection()->fileName, path);
    // The members come back in the order they got their seats, each with the label of the group
    // that gave the first seat, not sorted by group.
    QCOMPARE(dialog.countedElection()->members,
             (QList<CountedPerson>{{QStringLiteral("Anna Ek"), QStringLiteral("S")},
                                   {QStringLiteral("Dag Ås"), QStringLiteral("M")},
                                   {QStringLiteral("Bo Berg"), QStringLiteral("S")},
                                   {QStringLiteral("Fia Lund"), QStringLiteral("V")},
                                   {QStringLiteral("Eva Ström"), QStringLiteral("M")}}));
    QCOMPARE(dialog.countedElection()->substitutes.size(), 5);
    QCOMPARE(dialog.countedElection()->substitutes.at(4),
             (CountedPerson{QStringLiteral("Maja Malm"), QStringLiteral("M")}));
    // The whole meeting must equal the example file's after a round trip, which also covers fields
    // the tables do not show.
    QVERIFY(dialog.countedElection()->meeting == meetingOf(fileBytes(exampleFile())));
}

void CountWindowTest::nameNotCountedByKeyboard_data()
{
    // downs is how many times Down is pressed in the reason box. The row's reason must be the
    // entry reached after that many presses, so the rows follow the box's order: two presses give
    // "ej valbar".
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("reason");
    QTest::newRow("struket") << 1 << "struket";
    QTest::newRow("ej valbar") << 2 << "ej valbar";
    QTest::newRow("oklart vem") << 3 << "oklart vem";
    QTest::newRow("oklar ordning") << 4 << "oklar ordning";
}

// Bo Berg marked not counted on the S ballots: the list shows the reason, S's name list loses
// him and Cilla Dahl takes the third seat; marked counted again, the count is as before.
void CountWindowTest::nameNotCountedByKeyboard()
{
    QFETCH(int, downs);
    QFETCH(QString, reason);
    ScriptedDialogs dialogs;
    const Meeting example = meetingOf(fileBytes(exampleFile()));
    CountDialog dialog(dialogs, example, exampleFile());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // A count just opened from its own file starts unmodified.
    QVERIFY(!dialog.isModified());

    alt(&dialog, Qt::Key_R);
    // Alt+R must put the focus on the lines table itself, with the first line (S) current, which
    // the name box below relies on.
    QCOMPARE(QApplication::focusWidget(), dialog.membersPage->lines);
    alt(&dialog, Qt::Key_K);
    // One Down from the first name reaches the second name of S's line, Bo Berg.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dialog.membersPage->markedName->currentText(), QStringLiteral("Bo Berg"));
    alt(&dialog, Qt::Key_I);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The marked name stays in the line's names, with its reason in parentheses, rather than being
    // removed.
    QCOMPARE(dialog.membersPage->lines->item(0, 2)->text(),
             QStringLiteral("Anna Ek, Bo Berg (%1), Cilla Dahl").arg(reason));
    // S has two names left and drops out once it has two seats (20 §).
    QCOMPARE(tableText(dialog.membersPage->rounds),
             QStringLiteral("Omgång | S | M | V | Platsen till\n"
                            "1 | 7 | 5 | 3 | S: Anna Ek\n"
                            "2 | 7/2 | 5 | 3 | M: Dag Ås\n"
                            "3 | 7/2 | 5/2 | 3 | S: Cilla Dahl\n"
                            "4 | – | 5/2 | 3 | V: Fia Lund\n"
                            "5 | – | 5/2 | – | M: Eva Ström"));
    // Marking a name counts as a change, because the meeting now differs from the file.
    QVERIFY(dialog.isModified());
    const auto members = dialog.meeting().members;
    QVERIFY(members);
    // The reason is stored on the name in the ballots, index 1 being Bo Berg. nameReasonKey gives
    // the same text the reason box shows.
    QCOMPARE(nameReasonKey(members->ballots.at(0).names.at(1).notCounted.value()), reason);
    QVERIFY(!members->ballots.at(0).names.at(0).notCounted);

    // The mark stays with the name when the names are edited around it.
    alt(&dialog, Qt::Key_M);
    // Ctrl+Home puts the cursor before the first name. A new first line moves Bo Berg to index 2,
    // and his mark must follow him.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    type(QStringLiteral("Ada Alm"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialog.membersPage->lines->item(0, 2)->text(),
             QStringLiteral("Ada Alm, Anna Ek, Bo Berg (%1), Cilla Dahl").arg(reason));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    // Shift+Down from the start selects the first line with its line break, so Delete removes "Ada
    // Alm" whole and leaves no empty line.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    QCOMPARE(dialog.membersPage->lines->item(0, 2)->text(),
             QStringLiteral("Anna Ek, Bo Berg (%1), Cilla Dahl").arg(reason));

    alt(&dialog, Qt::Key_K);
    // Home then Down reopens Bo Berg whatever name the box showed last. The reason box must then
    // show his stored reason.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(dialog.membersPage->markedName->currentText(), QStringLiteral("Bo Berg"));
    QCOMPARE(dialog.membersPage->reason->currentText(), reason);
    alt(&dialog, Qt::Key_I);
    // Home picks the reason box's first entry, which takes the mark away, so the rounds return to
    // MembersRounds.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    QCOMPARE(tableText(dialog.membersPage->rounds), MembersRounds);
    // Unmodified again even after edits: the test requires that undoing every change makes the
    // dialog equal to its file, not that nothing was typed.
    QVERIFY(!dialog.isModified());

    // The file holds the count as it is: OK takes it without a question.
    alt(&dialog, Qt::Key_O);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogs.messages(), QStringList());
    // No save-changes question, since the file already holds this count.
    QCOMPARE(dialogs.saveChangesQuestions, QStringList());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.countedElection());
    QCOMPARE(dialog.countedElection()->fileName, exampleFile());
    QCOMPARE(dialog.countedElection()->members.size(), 5);
}

// A tie at the top waits for a lot: the rounds stop there, each person's chance is shown, OK
// is refused; the winner drawn at the meeting is recorded by keyboard and the count goes on.
void CountWindowTest::pendingTieRecordedByKeyboard()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bygg.nval"));
    // The fixture is written to disk first, so a later save finds an existing file that this
    // dialog did not write.
    writeFile(path, PendingCount);
    ScriptedDialogs dialogs;
    CountDialog dialog(dialogs, meetingOf(PendingCount), path);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ElectionPage* page = dialog.membersPage;

    // Round 4 stops: A's 17/4 = 4.25 is below B's and C's 5, which tie. G's 4 is lower still, so
    // only B and C are in the lot.
    QCOMPARE(tableText(page->rounds), QStringLiteral("Omgång | A | B | C | G | Platsen till\n"
                                                     "1 | 17 | 5 | 5 | 4 | A: a1\n"
                                                     "2 | 17/2 | 5 | 5 | 4 | A: a2\n"
                                                     "3 | 17/3 | 5 | 5 | 4 | A: a3\n"
                                                     "4 | 17/4 | 5 | 5 | 4 | lottning väntar"));
    // Each of the two tied groups has one person who would be elected, hence 1/2 = 50,0 % each.
    // The comma is the Swedish decimal sign.
    QCOMPARE(page->drawText->text(),
             QStringLiteral("Omgång 4: B och C hade lika jämförelsetal (5). Lottning väntar: "
                            "utgången avgör vem som väljs.\n"
                            "Chansen att väljas medan lottningen väntar, med den grupp som först "
                            "ger personen en plats, när varje lott ger varje grupp samma chans:\n"
                            "b1 (B): 1/2 = 50,0 %\n"
                            "c1 (C): 1/2 = 50,0 %"));
    // "Registrera" stays disabled until a winner is chosen.
    QVERIFY(!page->record->isEnabled());

    // OK waits for the draw.
    alt(&dialog, Qt::Key_O);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("Valet av ledamöter väntar på lottning i omgång 4. "
                                        "Registrera lottningen vid sammanträdet eller låt "
                                        "programmet lotta först.")});
    // A count waiting for a lot is refused on OK: the dialog stays open and hands back no
    // election.
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.countedElection().has_value());

    alt(&dialog, Qt::Key_V);
    QCOMPARE(QApplication::focusWidget(), page->winner);
    // The winner box starts empty, so the first Down gives B and the second gives C, as
    // drawTakenBackAfterAsking also relies on.
    QTest::keyClick(page->winner, Qt::Key_Down);
    QTest::keyClick(page->winner, Qt::Key_Down);
    QCOMPARE(page->winner->currentText(), QStringLiteral("C"));
    QVERIFY(page->record->isEnabled());
    alt(&dialog, Qt::Key_G);

    QCOMPARE(tableText(page->rounds), QStringLiteral("Omgång | A | B | C | G | Platsen till\n"
                                                     "1 | 17 | 5 | 5 | 4 | A: a1\n"
                                                     "2 | 17/2 | 5 | 5 | 4 | A: a2\n"
                                                     "3 | 17/3 | 5 | 5 | 4 | A: a3\n"
                                                     "4 | 17/4 | 5 | 5 | 4 | C: c1"));
    QCOMPARE(tableText(page->elected), QStringLiteral("Ordning | Namn | Första grupp | Också "
                                                      "från | Omgång\n"
                                                      "1 | a1 | A |  | 1\n"
                                                      "2 | a2 | A |  | 2\n"
                                                      "3 | a3 | A |  | 3\n"
                                                      "4 | c1 | C |  | 4"));
    QCOMPARE(page->drawText->text(), QStringLiteral("Omgång 4: B och C hade lika jämförelsetal "
                                                    "(5). Lotten drogs vid sammanträdet och gav "
                                                    "platsen till C."));
    // Once recorded, the winner box is disabled, and undoDraw is the only way back.
    QVERIFY(!page->winner->isEnabled());
    RecordedDraw expected;
    expected.round = 4;
    expected.between = {QStringLiteral("B"), QStringLiteral("C")};
    expected.winner = QStringLiteral("C");
    // number is the comparison number the groups tied on, 5 here as a ratio.
    expected.number = Ratio(5);
    expected.origin = DrawOrigin::Meeting;
    QCOMPARE(dialog.meeting().members->draws, QList<RecordedDraw>{expected});

    // OK saves the draw into the file it was read from, after asking to replace it.
    dialogs.clear();
    dialogs.answerSaveChanges(SaveChangesAnswer::Save);
    // Yes answers the question about replacing bygg.nval, which exists on disk and was not written
    // by this dialog.
    dialogs.answerYesNo(true);
    alt(&dialog, Qt::Key_O);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(dialogs.yesNoQuestions,
             QStringList{QStringLiteral("Filen bygg.nval finns redan. Vill du ersätta den?")});
    QVERIFY(dialog.countedElection().has_value());
    // The draw must reach the file itself, read back through the parser, and not only the dialog's
    // meeting.
    const Meeting saved = meetingOf(fileBytes(path));
    QCOMPARE(saved.members->draws, QList<RecordedDraw>{expected});
    QCOMPARE(dialog.countedElection()->members.last(),
             (CountedPerson{QStringLiteral("c1"), QStringLiteral("C")}));
}

// A draw recorded by mistake is taken back only after the question; the count then waits for
// the lot again.
void CountWindowTest::drawTakenBackAfterAsking()
{
    ScriptedDialogs dialogs;
    // No file name: a change of the draws alone is tested here, and nothing is saved.
    CountDialog dialog(dialogs, meetingOf(PendingCount), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    ElectionPage* page = dialog.membersPage;
    // With no draw recorded there is nothing to take back.
    QVERIFY(!page->undoDraw->isEnabled());
    alt(&dialog, Qt::Key_V);
    QTest::keyClick(page->winner, Qt::Key_Down);
    alt(&dialog, Qt::Key_G);
    // Row 3 is round 4, and column 5 is "Platsen till" after Omgång, A, B, C and G.
    QCOMPARE(page->rounds->item(3, 5)->text(), QStringLiteral("B: b1"));
    QVERIFY(page->undoDraw->isEnabled());

    const QStringList question{
        QStringLiteral("Den senaste lottningen i valet av ledamöter, omgång 4 mellan B och C med B "
                       "som vinnare, dragen vid sammanträdet, tas bort ur valräkningen."),
        QStringLiteral("Ta bort")};
    // The first answer is No. The question is asked and the draw stays, so taking back needs an
    // explicit yes.
    dialogs.answerProceed(false);
    alt(&dialog, Qt::Key_Aring);
    QCOMPARE(dialogs.proceedQuestions, QList<QStringList>{question});
    QCOMPARE(dialog.meeting().members->draws.size(), 1);

    dialogs.answerProceed(true);
    alt(&dialog, Qt::Key_Aring);
    // The second attempt asks the very same question again, so each removal asks afresh.
    QCOMPARE(dialogs.proceedQuestions, (QList<QStringList>{question, question}));
    QCOMPARE(dialog.meeting().members->draws, QList<RecordedDraw>());
    QCOMPARE(page->rounds->item(3, 5)->text(), QStringLiteral("lottning väntar"));
    QVERIFY(!page->undoDraw->isEnabled());
    // After the removal the winner box is back on its empty entry, so "Registrera" is disabled
    // until a new choice.
    QCOMPARE(page->winner->currentText(), QString());
    QVERIFY(!page->record->isEnabled());
}

// Every group used all its names before the seats were filled (20 §): the seat left is shown
// unfilled, and OK hands back the persons elected.
void CountWindowTest::unfilledSeatsShown()
{
    QTemporaryDir folder;
    Meeting meeting = meetingOf(fileBytes(exampleFile()));
    // Only the members' election remains, and the substitutes' page then shows an empty summary.
    meeting.substitutes.reset();
    meeting.members->seats = 3;
    meeting.members->invalid.clear();
    // A and B have one name each, so after a1 (A's 12) and b1 (B's 5) every group is out. Only two
    // of the three seats can be filled.
    meeting.members->ballots = {{QStringLiteral("A"), 12, {{QStringLiteral("a1"), {}}}},
                                {QStringLiteral("B"), 5, {{QStringLiteral("b1"), {}}}}};
    const QString path = folder.filePath(QStringLiteral("val.nval"));
    ScriptedDialogs dialogs;
    CountDialog dialog(dialogs, meeting, path);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QCOMPARE(tableText(dialog.membersPage->rounds), QStringLiteral("Omgång | A | B | Platsen till\n"
                                                                   "1 | 12 | 5 | A: a1\n"
                                                                   "2 | – | 5 | B: b1"));
    QCOMPARE(dialog.membersPage->summary->toPlainText().section(u'\n', 0, 1),
             QStringLiteral("Obesatta platser: 1.\nGiltiga valsedlar: 17. Ogiltiga valsedlar: 0."));
    QCOMPARE(dialog.substitutesPage->summary->toPlainText(), QString());

    // Never saved: OK saves it first, to the file it was opened for.
    dialogs.answerSaveChanges(SaveChangesAnswer::Save);
    alt(&dialog, Qt::Key_O);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(dialogs.yesNoQuestions, QStringList());
    QVERIFY(dialog.countedElection());
    QCOMPARE(dialog.countedElection()->members,
             (QList<CountedPerson>{{QStringLiteral("a1"), QStringLiteral("A")},
                                   {QStringLiteral("b1"), QStringLiteral("B")}}));
    QCOMPARE(dialog.countedElection()->substitutes, QList<CountedPerson>());
    // The file holds exactly what countFileBytes gives for the meeting passed in, since nothing
    // was edited in the dialog.
    QCOMPARE(fileBytes(path), countFileBytes(meeting));
}

void CountWindowTest::programDrawsAfterAsking_data()
{
    // proceed is the answer to the question before the program draws: true for "Lotta", false for
    // "Avbryt".
    QTest::addColumn<bool>("proceed");
    QTest::newRow("Lotta") << true;
    QTest::newRow("Avbryt") << false;
}

// The program draws only after the question, and the draw it records is the one its seed gives.
void CountWindowTest::programDrawsAfterAsking()
{
    QFETCH(bool, proceed);
    ScriptedDialogs dialogs;
    CountDialog dialog(dialogs, meetingOf(PendingCount), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    dialogs.answerProceed(proceed);
    // Alt+1 asks the program to draw. The question is always asked first, whatever the answer will
    // be.
    alt(&dialog, Qt::Key_1);
    QCOMPARE(dialogs.proceedQuestions.size(), 1);
    QCOMPARE(dialogs.proceedQuestions.constFirst(),
             (QStringList{QStringLiteral("Programmet lottar platsen i omgång 4 mellan B och C, och "
                                         "de lottningar som följer i samma val. Lotten "
                                         "registreras i valräkningen med slumpfröet, så att "
                                         "lottningen kan upprepas. Vill du att programmet "
                                         "lottar?"),
                          QStringLiteral("Lotta")}));
    const QList<RecordedDraw> draws = dialog.meeting().members->draws;
    // Cancelling leaves the draws empty and shows no message.
    if (!proceed) {
        QCOMPARE(draws, QList<RecordedDraw>());
        QCOMPARE(dialogs.messages(), QStringList());
        return;
    }
    QCOMPARE(draws.size(), 1);
    const RecordedDraw& draw = draws.constFirst();
    QCOMPARE(draw.origin, DrawOrigin::Program);
    QCOMPARE(draw.round, 4);
    QCOMPARE(draw.between, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    QVERIFY(draw.seed.has_value());
    // The seed must be recorded. A new LotGenerator whose seed source returns it, reseeded, must
    // pick the same entry of between, so the lot can be repeated from the file alone.
    const quint64 seed = *draw.seed;
    LotGenerator generator([seed] { return seed; });
    generator.reseed();
    QCOMPARE(draw.winner, draw.between.at(generator.pick(1)));
    const QString winner = draw.winner;
    // In PendingCount each group's first name is its label in lower case followed by 1, so a win
    // for B shows "B: b1".
    QCOMPARE(dialog.membersPage->rounds->item(3, 5)->text(),
             QStringLiteral("%1: %2").arg(winner, winner.toLower() + u'1'));
    QCOMPARE(dialogs.messages().size(), 1);
    // One message box reports the outcome, and its last line names the round, the winner and the
    // seed.
    QVERIFY2(dialogs.messages().constFirst().endsWith(
                 QStringLiteral("\nOmgång 4: platsen gick till %1 (slumpfrö %2).")
                     .arg(winner)
                     .arg(seed)),
             qPrintable(dialogs.messages().constFirst()));
    QVERIFY(dialog.membersPage->drawText->text().contains(
        QStringLiteral("Lottad av programmet (slumpfrö %1): platsen gick till %2.")
            .arg(seed)
            .arg(winner)));
}

void CountWindowTest::savingOverAFileAsks_data()
{
    // replace is the answer to whether val.nval may be replaced.
    QTest::addColumn<bool>("replace");
    QTest::newRow("Nej keeps the file") << false;
    QTest::newRow("Ja replaces it") << true;
}

// A count file the dialog did not write is replaced only after a question; once written, the
// next save does not ask again.
void CountWindowTest::savingOverAFileAsks()
{
    QFETCH(bool, replace);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("val.nval"));
    const QByteArray earlier = fileBytes(exampleFile());
    // A copy of the example on disk, written by the test and not by the dialog, so the first save
    // must ask.
    writeFile(path, earlier);
    ScriptedDialogs dialogs;
    CountDialog dialog(dialogs, meetingOf(earlier), path);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    alt(&dialog, Qt::Key_2);
    retype(QStringLiteral("32"));
    QVERIFY(dialog.isModified());

    dialogs.answerYesNo(replace);
    alt(&dialog, Qt::Key_S);
    QCOMPARE(dialogs.yesNoQuestions,
             QStringList{QStringLiteral("Filen val.nval finns redan. Vill du ersätta den?")});
    QCOMPARE(dialogs.messages(), QStringList());
    // No leaves the file byte for byte as it was, and the change stays unsaved.
    if (!replace) {
        QCOMPARE(fileBytes(path), earlier);
        QVERIFY(dialog.isModified());
        return;
    }
    QByteArray expected = earlier;
    // A replaced file differs from the example only in the number present. Every other byte is
    // written as before.
    expected.replace("\"narvarande\": 31", "\"narvarande\": 32");
    QCOMPARE(fileBytes(path), expected);
    QVERIFY(!dialog.isModified());

    alt(&dialog, Qt::Key_2);
    retype(QStringLiteral("33"));
    alt(&dialog, Qt::Key_S);
    // Still only one question after a second save, since the dialog wrote the file itself the
    // first time.
    QCOMPARE(dialogs.yesNoQuestions.size(), 1);
    QCOMPARE(fileBytes(path),
             QByteArray(earlier).replace("\"narvarande\": 31", "\"narvarande\": 33"));
    // AllEntries and Hidden list every name in the folder, so a temporary or backup file left by
    // either save would show up here.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("val.nval")});
}

// A count the file's reader would refuse (a ballot line without a label) is shown with the
// reason and neither saved nor taken on OK.
void CountWindowTest::countThatCannotBeReadIsNotSaved()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("val.nval"));
    const QByteArray earlier = fileBytes(exampleFile());
    writeFile(path, earlier);
    ScriptedDialogs dialogs;
    CountDialog dialog(dialogs, meetingOf(earlier), path);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Alt+Y adds a ballot line with no label, which the file's reader refuses.
    alt(&dialog, Qt::Key_Y);
    QVERIFY(!dialog.problemText->isHidden());
    const QString problem = dialog.problemText->text();
    // The problem names the file first, then the reason, which mentions "beteckning".
    QVERIFY2(problem.startsWith(QStringLiteral("val.nval: ")), qPrintable(problem));
    QVERIFY2(problem.contains(QStringLiteral("beteckning")), qPrintable(problem));

    // A yes is ready, but the empty yesNoQuestions shows the save is refused before any question
    // about replacing.
    dialogs.answerYesNo(true);
    alt(&dialog, Qt::Key_S);
    QCOMPARE(dialogs.yesNoQuestions, QStringList());
    QCOMPARE(dialogs.messages(),
             QStringList{QStringLiteral("Valräkningen kan inte sparas förrän den är rättad:\n") +
                         dialog.problems().join(u'\n')});
    QCOMPARE(fileBytes(path), earlier);

    // Typing the label makes it a count again.
    type(QStringLiteral("KD"));
    QVERIFY(dialog.problemText->isHidden());
    // The new line is row 3, after S, M and V.
    QCOMPARE(dialog.membersPage->lines->item(3, 0)->text(), QStringLiteral("KD"));
}

// Substitutes elected proportionally need the members elected so (3 §): with the members'
// election taken away the count is refused, said under the tabs, and not taken on OK.
void CountWindowTest::substitutesWithoutMembersAreRefused()
{
    ScriptedDialogs dialogs;
    CountDialog dialog(dialogs, meetingOf(fileBytes(exampleFile())), exampleFile());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    alt(&dialog, Qt::Key_P);
    // Zero seats takes the members' election out of the meeting, as the next check shows.
    retype(QStringLiteral("0"));
    QCOMPARE(dialog.membersPage->seats->value(), 0);
    QVERIFY(!dialog.meeting().members);
    const QString refusal = QStringLiteral(
        "Ersättare får väljas proportionellt bara om ledamöterna har valts proportionellt (3 § "
        "lagen (2022:629) om proportionella val i kommuner och regioner). Räkningen har ett "
        "ersättarval men inget ledamotsval.");
    QCOMPARE(dialog.problemText->text(), refusal);
    // With no members' election the substitutes' rounds have no group columns at all, only the
    // first and last headings.
    QCOMPARE(tableText(dialog.substitutesPage->rounds), QStringLiteral("Omgång | Platsen till"));
    QCOMPARE(dialog.substitutesPage->elected->rowCount(), 0);
    // The lines cannot be edited while the election has no seats.
    QVERIFY(!dialog.membersPage->lines->isEnabled());

    alt(&dialog, Qt::Key_O);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(dialogs.messages(), QStringList{refusal});
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.countedElection());

    // The members' ballots are kept while the election is taken away, and come back with it.
    alt(&dialog, Qt::Key_P);
    retype(QStringLiteral("5"));
    QCOMPARE(dialog.problemText->text(), QString());
    QCOMPARE(tableText(dialog.membersPage->rounds), MembersRounds);
    QVERIFY(!dialog.isModified());
}

void CountWindowTest::cancelAsksBeforeChangesAreLost_data()
{
    // answer goes through int, converted back to SaveChangesAnswer where it is used.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Spara") << int(SaveChangesAnswer::Save) << true << true;
    QTest::newRow("Spara inte") << int(SaveChangesAnswer::Discard) << true << false;
    QTest::newRow("Avbryt") << int(SaveChangesAnswer::Cancel) << false << false;
}

// Escape with changes not saved asks first: "Spara" saves and closes, "Spara inte" closes and
// leaves the file, "Avbryt" keeps the dialog open; none of them hands a result back.
void CountWindowTest::cancelAsksBeforeChangesAreLost()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("val.nval"));
    const QByteArray earlier = fileBytes(exampleFile());
    writeFile(path, earlier);
    ScriptedDialogs dialogs;
    // Without changes Escape closes at once.
    {
        CountDialog unchanged(dialogs, meetingOf(earlier), path);
        unchanged.show();
        QVERIFY(QTest::qWaitForWindowActive(&unchanged));
        // Escape on an unchanged dialog rejects it without any question.
        QTest::keyClick(&unchanged, Qt::Key_Escape);
        QVERIFY(!unchanged.isVisible());
        QCOMPARE(unchanged.result(), int(QDialog::Rejected));
        QCOMPARE(dialogs.saveChangesQuestions, QStringList());
    }

    CountDialog dialog(dialogs, meetingOf(earlier), path);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // The field reached by Alt+Ä holds "Eva Ek", as the saved bytes below show.
    alt(&dialog, Qt::Key_Adiaeresis);
    retype(QStringLiteral("Per Persson"));
    // Both answers are ready before Escape: the row's answer to the save-changes question, and yes
    // to replacing val.nval in case Save writes it.
    dialogs.answerSaveChanges(SaveChangesAnswer(answer));
    dialogs.answerYesNo(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // The question names the file by its file name only, without the folder.
    QCOMPARE(dialogs.saveChangesQuestions,
             QStringList{QStringLiteral("Vill du spara ändringarna i valräkningen val.nval?")});
    QCOMPARE(dialog.isVisible(), !closed);
    QVERIFY(!dialog.countedElection());
    // A saved file differs from the example only in that one name.
    QCOMPARE(fileBytes(path),
             saved ? QByteArray(earlier).replace("\"Eva Ek\"", "\"Per Persson\"") : earlier);
}

// The protocol extract of the count shown, as PDF, offered beside the count file under its
// name; the text the same as the extract the tool writes of the same count today.
void CountWindowTest::protocolExtractExportedAsPdf()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("val.nval"));
    writeFile(path, PendingCount);
    ScriptedDialogs dialogs;
    CountDialog dialog(dialogs, meetingOf(PendingCount), path);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // A draw is recorded first, so the extract has a sentence that can only come from a recorded
    // draw.
    alt(&dialog, Qt::Key_V);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    alt(&dialog, Qt::Key_G);

    // The dates before and after the export bracket the day the extract is stamped with. The text
    // must match the report built for one of them, even if midnight passes.
    const QDate before = QDate::currentDate();
    const QString pdf = folder.filePath(QStringLiteral("utdrag.pdf"));
    dialogs.answerFile(pdf);
    alt(&dialog, Qt::Key_X);
    const QDate after = QDate::currentDate();
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(dialogs.shown.size(), 1);
    QCOMPARE(dialogs.shown.constFirst().kind, Kind::Save);
    // The save dialog suggests the count file's name with .pdf in the same folder. The answer set
    // above writes to utdrag.pdf instead.
    QCOMPARE(dialogs.shown.constFirst().fileState.fileName, folder.filePath("val.pdf"));
    const QByteArray bytes = fileBytes(pdf);
    // Every PDF file begins with "%PDF-".
    QVERIFY(bytes.startsWith("%PDF-"));

    QStringList expected;
    for (const QDate& day : {before, after}) {
        const QString made = folder.filePath(QStringLiteral("expected.pdf"));
        // The expected extract is built from the dialog's own meeting and count with
        // countReportPdf, written, and read through pdftotext like the exported file.
        writeFile(made, countReportPdf(buildCountReport(dialog.meeting(), dialog.count(), day)));
        expected.append(pdfText(made));
    }
    const QString text = pdfText(pdf);
    QVERIFY2(text.contains(QStringLiteral("Lotten drogs vid sammanträdet och gav platsen till B.")),
             qPrintable(text));
    // The comparison is of pdftotext's text for each date, not of the PDF bytes.
    QVERIFY2(expected.contains(text), qPrintable(text));
}

// On a full disk the save fails with the system's reason, and the earlier file stays whole
// with no temporary file beside it.
void CountWindowTest::fullDiskKeepsTheEarlierFile()
{
    QTemporaryDir folder;
    const QString target = folder.filePath(QStringLiteral("val.nval"));
    const QByteArray earlier = "{\"an earlier\": \"count\"}\n";
    writeFile(target, earlier);
    // The full disk is tried in a child run of this same test program. main runs runChild instead
    // of the tests when ChildRun::Target is set.
    QProcess child;
    // The environment names the target file and carries the limits that boundFileSize applies in
    // the child.
    child.setProcessEnvironment(ChildRun::environment(QString(), target, 300));
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The child's standard output lists, in order, the replace question, the system's error and
    // "Unsaved" for a dialog still modified.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             QStringLiteral("Question: Filen val.nval finns redan. Vill du ersätta den?\n"
                            "Error: File too large.\n"
                            "Unsaved\n"));
    // The earlier bytes are whole and alone in the folder, so the failed write touched neither the
    // file nor left anything beside it.
    QCOMPARE(fileBytes(target), earlier);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("val.nval")});
}

// Every control of the dialog and of each election's tab has a mnemonic, on its label or its
// own, that reaches it, and no two that are shown together share one.
void CountWindowTest::everyControlHasItsOwnMnemonic()
{
    ScriptedDialogs dialogs;
    // PendingCount is used because it has a tie, which enables the controls for draws.
    CountDialog dialog(dialogs, meetingOf(PendingCount), QString());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    for (ElectionPage* page : {dialog.membersPage, dialog.substitutesPage}) {
        // Each page is made current first, since only the shown page's labels are visible and only
        // they can be matched.
        dialog.tabs->setCurrentWidget(page);
        QList<QWidget*> controls{dialog.body,    dialog.committee, dialog.date,   dialog.present,
                                 dialog.officer, dialog.surplus,   page->seats,   page->lines,
                                 page->label,    page->count,      page->names,   page->markedName,
                                 page->reason,   page->rounds,     page->elected, page->winner};
        // Each invalid-ballot spin box is a control of its own, with its own label.
        for (QSpinBox* spin : page->invalid)
            controls.append(spin);
        const QList<QAbstractButton*> buttons{dialog.save,      dialog.exportPdf, page->addLine,
                                              page->removeLine, page->record,     page->drawLots,
                                              page->undoDraw};
        QStringList owners;
        QString keys;
        // note records each mnemonic with the text it came from, at the same index in keys and
        // owners, so a second use can name the first owner.
        const auto note = [&](const QString& text) {
            const QChar key = mnemonic(text);
            // A QVERIFY failing in the lambda returns from the lambda only, and the loop goes on
            // noting the next text.
            QVERIFY2(!key.isNull(), qPrintable(text + QStringLiteral(" has no mnemonic")));
            QVERIFY2(!keys.contains(key), qPrintable(QStringLiteral("%1 and %2 share %3")
                                                         .arg(text, owners.value(keys.indexOf(key)))
                                                         .arg(key)));
            keys.append(key);
            owners.append(text);
        };
        for (int tab = 0; tab < dialog.tabs->count(); ++tab)
            note(dialog.tabs->tabText(tab));
        for (QAbstractButton* button : buttons)
            note(button->text());
        for (QWidget* control : controls) {
            QLabel* found = nullptr;
            // The label whose buddy is the control, among labels visible in the dialog. If several
            // match, the last one found is kept.
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->buddy() == control && label->isVisibleTo(&dialog))
                    found = label;
            QVERIFY2(found, control->metaObject()->className());
            note(found->text());
            // A disabled control still needs its mnemonic, but pressing it is not tried.
            if (!control->isEnabled())
                continue;
            // The focus starts on the committee field, so only the mnemonic can bring it to the
            // control under test.
            dialog.committee->setFocus();
            QTest::keyClick(&dialog, Qt::Key(mnemonic(found->text()).unicode()), Qt::AltModifier);
            QVERIFY2(control->hasFocus(), qPrintable(found->text()));
        }

        // Tab goes round every control that is enabled, in the order of the dialog.
        QList<QWidget*> tabbed;
        dialog.body->setFocus();
        // Tab is pressed until the focus reaches a widget already seen, with at most 100 presses
        // so that a broken cycle cannot loop forever.
        for (int step = 0; step < 100 && !tabbed.contains(QApplication::focusWidget()); ++step) {
            tabbed.append(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        // The cycle must close back on the body field where it began.
        QCOMPARE(QApplication::focusWidget(), dialog.body);
        QList<QWidget*> all = controls;
        for (QAbstractButton* button : buttons)
            all.append(button);
        for (QWidget* control : all)
            if (control->isEnabled())
                QVERIFY2(tabbed.contains(control), control->metaObject()->className());
        QVERIFY(tabbed.indexOf(dialog.body) < tabbed.indexOf(page->seats));
        QVERIFY(tabbed.indexOf(page->seats) < tabbed.indexOf(page->rounds));
        QVERIFY(tabbed.indexOf(page->rounds) < tabbed.indexOf(dialog.save));
        // The substitutes' page of PendingCount has no election, so only the order shared by both
        // pages is checked there.
        if (page == dialog.substitutesPage) {
            // No election: only its seats and the empty count are reached.
            QVERIFY(!page->lines->isEnabled());
            continue;
        }
        QVERIFY(tabbed.indexOf(page->seats) < tabbed.indexOf(page->lines));
        QVERIFY(tabbed.indexOf(page->lines) < tabbed.indexOf(page->label));
        QVERIFY(tabbed.indexOf(page->names) < tabbed.indexOf(page->rounds));
        QVERIFY(tabbed.indexOf(page->rounds) < tabbed.indexOf(page->winner));
        QVERIFY(tabbed.indexOf(page->winner) < tabbed.indexOf(dialog.save));
    }
}

// The child run of fullDiskKeepsTheEarlierFile: the example count with a change, files bounded
// as on a full disk, then "Spara". Writes every question and box it showed.
static int runChild()
{
    ScriptedDialogs dialogs;
    // The dialog opens the example count for the file named by ChildRun::Target.
    CountDialog dialog(dialogs, meetingOf(fileBytes(exampleFile())),
                       qEnvironmentVariable(ChildRun::Target));
    // Thirty-two present differs from the example's 31, so the dialog is modified and "Spara" has
    // something to write.
    dialog.present->setValue(32);
    // If the file size cannot be bounded, the child ends with 3, and the parent's check for exit
    // code 0 fails.
    if (!ChildRun::boundFileSize())
        return 3;
    // Yes to replacing the file, so the write itself is reached and fails there.
    dialogs.answerYesNo(true);
    // The button is clicked directly, with no mnemonic, since the dialog is never shown.
    dialog.save->click();
    QByteArray shown;
    for (const QString& question : dialogs.yesNoQuestions)
        shown += "Question: " + question.toUtf8() + '\n';
    shown += ChildRun::boxesShown(dialogs);
    // "Unsaved" is printed only while the dialog still counts as modified after the failed save.
    if (dialog.isModified())
        shown += "Unsaved\n";
    return ChildRun::tellParent(shown);
}

// Runs the tests with QTest, or the full-disk child of fullDiskKeepsTheEarlierFile when
// ChildRun::Target is set in the environment.
int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // The child mode is decided only by ChildRun::Target being set, and then no test slot runs.
    if (qEnvironmentVariableIsSet(ChildRun::Target))
        return runChild();
    CountWindowTest test;
    // The command-line arguments go to QTest::qExec, so test functions and data rows can be chosen
    // as with any QTest program.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_count_window.moc"
