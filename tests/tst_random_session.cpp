// A long random session: the three windows driven through thousands of seeded user actions,
// with what must hold checked after every one of them. Every action predicts the whole state
// of both windows and the dialogs it shows from the state before it; only the outcome of a
// drawing of lots is read back, and then checked against the exact D'Hondt of the test.
//
// ULVRIK_SESSION_SEED replays a session (decimal, or hexadecimal with 0x), and
// ULVRIK_SESSION_ACTIONS sets its length.

#include "Application.h"
#include "ComparisonNumberText.h"
#include "IntegerText.h"
#include "MunicipalityData.h"
#include "ScriptedDialogs.h"
#include "tst_random_session_dhondt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace {

// Drives ApplicationWindows' main window (form_) and overview (overview_) through randomly chosen
// actions and checks each one against a prediction. Each action method copies the state the
// previous action left, draws its inputs from random_, queues dialog answers in dialogs_ and the
// dialogs it expects in expectedDialogs_, acts on the widgets, and then passes its predicted
// MainState and OverviewState to finish. finish compares the dialogs, captures and compares both
// windows, keeps those captures as the next action's starting state and runs checkAlways. Any
// mismatch throws SessionFailure, which longSession turns into a single report; tables_, stopped_,
// savedSeatFiles_ and printouts_ carry what later actions predict from.
const QString partyCountMessage =
    QStringLiteral("Antal Partier måste vara ett tal mellan 1 och 30");
// Expected when the main window's seat count and also when the overview's maximum is not an
// integer from 1 to MaxSeats.
const QString seatCountMessage = QStringLiteral("Antal Platser måste vara ett tal mellan 1 och 30");
// Expected when a calculation finds that the parsed mandates of all party rows add up to zero.
const QString noMandatesMessage = QStringLiteral("Beräkning kan ej utföras om alla mandat är = 0");
// The last line of every printout, as its bytes.
const QByteArray printoutClosing = QByteArrayLiteral("     \xa9 Orvanda\r\n");

// Used when ULVRIK_SESSION_SEED is unset or empty, so that a plain run always replays the same
// session.
constexpr quint64 DefaultSeed = 20240611;
// Used when ULVRIK_SESSION_ACTIONS is unset; from 2000 actions on, longSession also requires every
// kind of check to have been reached.
constexpr int DefaultActions = 10000;
// How many action descriptions begin keeps for the failure report; older ones are dropped from the
// front.
constexpr int RememberedActions = 12;

// Columns of the party table as this test uses them: 0 the row number, 1 the name, 2 the mandates,
// 3 the seats, 4 the lot marker "L" or "L*".
constexpr int PartyColumns = 5;
// Rows 0..65 of the party table are captured; a row command moves row 65 into row 64, so the
// rows compared are 0..64.
constexpr int CapturedRows = 66;
// The row that a command can fill from row 65 is compared, while row 65 itself is only captured as
// the source of that move.
constexpr int ComparedRows = CapturedRows - 1;
// Upper bounds of the party count and the seat count, matching the ranges the two messages above
// name.
constexpr int MaxParties = 30;
constexpr int MaxSeats = 30;
// Rows 1..50 have an entry in tables_; clickParty shows empty number panels for any row above
// that.
constexpr int TableEntries = 50;

// Captured overview columns: column 0 holds the row labels and columns 1..49 the parties.
constexpr int OverviewColumns = 50;
// Headings, mandates and the committee sizes 1..30.
constexpr int OverviewCapturedRows = 32;
// At most this many parties are copied into the overview and computed, one column each after the
// label column.
constexpr int OverviewPartyColumns = 49;

// What a user types into a name; every character is one byte in Windows-1252 and the same
// byte in Latin-1.
const QString nameLetters =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZåäöÅÄÖé0123456789 -.&/");
// Municipality names: no letters that Swedish collation could take for equal.
const QString municipalityLetters = QStringLiteral("abcdefghijklmnoprstuåäö");

using Kind = ScriptedDialogs::Shown::Kind;

// Numbers are compared as text, so every predicted count or cell goes through this base-10 form
// without padding or a sign for positives.
QString decimal(qint64 value)
{
    return QString::number(value);
}

// The exact text expected from a field that holds no integer; compareDialogs compares it character
// for character.
QString conversionMessage(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value.").arg(text);
}

// Mandates in 0..255 are the range within which predictions use the test's exact D'Hondt; with any
// mandate outside it only the shape and sums of the result are checked.
bool isSmallMandate(qint64 value)
{
    return value >= 0 && value <= 255;
}

// One key typed: QTest's own typing takes ASCII only, so the Swedish letters go as the key
// events a Swedish keyboard sends.
void typeKey(QWidget* widget, QChar c)
{
    // ASCII goes through keyClick; any other character is sent as a key event whose key code is
    // the upper-case character and whose text is the character itself, e.g. 'ä' as key 'Ä' with
    // text "ä".
    if (c.unicode() < 0x80)
        QTest::keyClick(widget, c.toLatin1());
    else
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

void typeText(QWidget* widget, const QString& text)
{
    // Every character is its own key event, so widgets see the text exactly as a user would type
    // it, one keystroke at a time.
    for (const QChar c : text)
        typeKey(widget, c);
}

QByteArray fileBytes(const QString& path)
{
    // An empty path or an unreadable file both give empty bytes, so callers that must tell an
    // absent file from an empty one also check QFileInfo::exists.
    if (path.isEmpty())
        return QByteArray();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines a seat file's bytes give: a line ends at CR (an LF right after it belongs to the
// line end, any other LF is text); the end of the bytes or a byte 0x1A ends the data, and every
// line after that is empty.
QStringList seatFileLines(const QByteArray& bytes, int count)
{
    // Example with count 4: the bytes "3\r\nab\nc\r5\x1a" give "3", then "ab\nc" (the lone LF is
    // text), then "5", then "" because 0x1A ended the data.
    QStringList lines;
    qsizetype position = 0;
    bool ended = false;
    for (int i = 0; i < count; ++i) {
        QByteArray line;
        // Once ended is set it stays set, so each line after the end of the data is pushed as an
        // empty string and the list always has count entries.
        while (!ended) {
            if (position >= bytes.size() || bytes.at(position) == '\x1a') {
                ended = true;
                break;
            }
            const char byte = bytes.at(position++);
            if (byte == '\r') {
                if (position < bytes.size() && bytes.at(position) == '\n')
                    ++position;
                break;
            }
            line += byte;
        }
        // Each byte becomes the character of the same code, the reading that crlfBytes'
        // one-byte-per-character writing matches.
        lines << QString::fromLatin1(line);
    }
    return lines;
}

// Lines ended by CR LF, one byte a character; nothing when a character has no such byte.
std::optional<QByteArray> crlfBytes(const QStringList& lines)
{
    // Returns nothing for characters above 0xFF and for 0x80..0x9F, the range where Windows-1252
    // and Latin-1 give different characters; saveSeatFile then skips its byte comparison.
    QByteArray bytes;
    for (const QString& line : lines) {
        for (const QChar c : line)
            if (c.unicode() > 0xff || (c.unicode() >= 0x80 && c.unicode() < 0xa0))
                return std::nullopt;
        // The loop above has already rejected every character that toLatin1 could not keep as its
        // own byte, so each line is written byte for byte and closed by CR LF.
        bytes += line.toLatin1() + "\r\n";
    }
    return bytes;
}

// The offscreen platform can neither raise a window nor grab the keyboard for a pop-up menu, and
// says so at every opening of the overview and the menu; those notes say nothing of the program.
QtMessageHandler testLogHandler = nullptr;

void dropOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Only these two exact warning texts are dropped; every other message, warnings included,
    // reaches the previous handler.
    if (type == QtWarningMsg &&
        (text == QLatin1String("This plugin does not support raise()") ||
         text == QLatin1String("This plugin does not support grabbing the keyboard")))
        return;
    testLogHandler(type, context, text);
}

// Thrown by fail; it unwinds out of however deep the action is, so the session stops at the first
// mismatch and longSession reports it once.
struct SessionFailure
{
    // The one-line reason that longSession puts into its failure report.
    QString what;
};

// The session's own generator: mt19937_64 gives the same numbers on every platform.
class SessionRandom
{
public:
    // The same seed always gives the same sequence, which is what makes a session replayable from
    // its seed alone.
    explicit SessionRandom(quint64 seed) : engine_(seed) {}

    quint64 next() { return engine_(); }
    // count must be positive; the result lies in 0..count-1, e.g. below(20) gives 0..19.
    int below(int count) { return static_cast<int>(engine_() % static_cast<quint64>(count)); }
    // Inclusive on both ends: between(1, 12) is 1 + below(12), so 1..12.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True for 40 of the 100 values of below(100) when chance is 40.
    bool percent(int chance) { return below(100) < chance; }
    // items must not be empty; each call uses one number from the engine.
    QString pick(const QStringList& items) { return items.at(below(int(items.size()))); }
    // A length of 0 gives an empty string; each character costs one number from the engine.
    QString word(const QString& letters, int length)
    {
        QString text;
        for (int i = 0; i < length; ++i)
            text += letters.at(below(int(letters.size())));
        return text;
    }

private:
    std::mt19937_64 engine_;
};

// Scripted dialogs that also count the answers the session queued and the program has not
// used, so that no answer waits for a dialog of a later action.
class SessionDialogs : public ScriptedDialogs
{
public:
    // Every queued answer raises a counter that the matching execute call lowers, so checkAlways
    // can tell when the program did not show a dialog the session answered for.
    void queueFile(const QString& name, int filterIndex = 1)
    {
        answerFile(name, filterIndex);
        ++fileAnswers_;
    }
    void queueFileCancel()
    {
        answerFileCancel();
        ++fileAnswers_;
    }
    void queuePrintToFile()
    {
        answerPrint(true);
        ++printAnswers_;
    }
    void queuePrintCancel()
    {
        answerPrintCancel();
        ++printAnswers_;
    }
    // checkAlways requires zero after every action: an answer left over would be taken by a dialog
    // of a later action.
    int unusedAnswers() const { return fileAnswers_ + printAnswers_; }

    bool executeOpen(QWidget* parent, FileDialogState& state) override
    {
        // Clamped at zero so that a dialog the session did not answer for does not make later
        // counts negative.
        fileAnswers_ = std::max(0, fileAnswers_ - 1);
        return ScriptedDialogs::executeOpen(parent, state);
    }
    bool executeSave(QWidget* parent, FileDialogState& state) override
    {
        fileAnswers_ = std::max(0, fileAnswers_ - 1);
        return ScriptedDialogs::executeSave(parent, state);
    }
    bool executePrint(QWidget* parent, PrintDialogState& state) override
    {
        printAnswers_ = std::max(0, printAnswers_ - 1);
        return ScriptedDialogs::executePrint(parent, state);
    }

private:
    // File dialog answers queued and not yet taken by executeOpen or executeSave.
    int fileAnswers_ = 0;
    // Print dialog answers queued and not yet taken by executePrint.
    int printAnswers_ = 0;
};

// Everything of the main window an action can change.
struct MainState
{
    QString partyCount; // Edit1
    QString seatCount;  // Edit2
    int rows = 0;       // of the party table, heading row included
    // Whether Button2 is enabled, as captureMain reads it.
    bool calculate = false;
    // Whether Button3 is enabled.
    bool draw = false;
    // Whether the Visaversikt1 action is enabled.
    bool overview = false;
    // Row-major: row r holds cells r * PartyColumns .. r * PartyColumns + 4; rows 0..65 are
    // stored, rows 0..64 compared.
    std::vector<QString> cells = std::vector<QString>(PartyColumns * CapturedRows);
    // The single row of StringGrid2: index 1 holds the label checkAlways requires, 2 the mandate
    // total, 3 the seats given and 4 the seats drawn, as the predictions set them.
    std::array<QString, 6> totals;
    // The five panels of StatusBar1, which clickParty predicts and other actions mostly clear or
    // keep.
    std::array<QString, 5> panels;
    QString boxText;
    // -1 when the box's text was typed rather than chosen from the list.
    int boxIndex = -1;
    QString seatFile; // the open dialog's file name: where "S&para platsfil" writes

    QString& cell(int column, int row)
    {
        // Column first, then row: cell(2, 3) is cells[17], the mandates of party row 3.
        return cells[static_cast<size_t>(row * PartyColumns + column)];
    }
    const QString& cell(int column, int row) const
    {
        return cells[static_cast<size_t>(row * PartyColumns + column)];
    }
    // The heading row is not a party, so a table of 4 rows holds 3 parties; it is -1 before any
    // table exists.
    int parties() const { return rows - 1; }
};

// Everything of the overview window an action can change.
struct OverviewState
{
    QString maximum; // Edit2
    // Row count of the overview grid: two heading rows plus one row for each committee size.
    int rows = 0;
    // Column count of the overview grid, label column included.
    int columns = 0;
    bool calculate = false;
    // The text of Panel1, set from the municipality box's text or from an opened seat file's name.
    QString caption;
    bool visible = false;
    // Row-major like MainState's cells, OverviewColumns per row and rows 0..31.
    std::vector<QString> cells = std::vector<QString>(OverviewColumns * OverviewCapturedRows);

    QString& cell(int column, int row)
    {
        return cells[static_cast<size_t>(row * OverviewColumns + column)];
    }
    const QString& cell(int column, int row) const
    {
        return cells[static_cast<size_t>(row * OverviewColumns + column)];
    }
};

struct ExpectedDialog
{
    // What kind of dialog must be shown at this position in the order.
    Kind kind;
    std::optional<QString> text; // nothing: any text
};

QString kindName(Kind kind)
{
    // Only builds the failure report of compareDialogs; it has no part in the checks themselves.
    switch (kind) {
    case Kind::Information:
        return QStringLiteral("information");
    case Kind::Error:
        return QStringLiteral("error");
    case Kind::Open:
        return QStringLiteral("open dialog");
    case Kind::Save:
        return QStringLiteral("save dialog");
    case Kind::Print:
        return QStringLiteral("print dialog");
    }
    return QString();
}

// A seat file as it was saved.
struct SavedSeatFile
{
    // The counts as typed, not parsed, since a save writes the field texts unchanged.
    QString partyCount;
    QString seatCount;
    // Names and mandates of rows 1..count, as the table held them when saved.
    QStringList names;
    QStringList mandates;
};

// The main window's comparison number and next divisor of a party row, as the status bar
// shows them.
struct TableEntry
{
    // Computed in double and then narrowed to float, the type kept for the text
    // comparisonNumberText gives.
    float comparison = 0;
    // One more than the divisor clickParty shows: after a calculation giving 2 seats to 12
    // mandates this is 4 and the panel shows "3", beside a comparison number of 12 / 3 = 4.
    qint64 nextDivisor = 0;
};

// A calculation that stopped for a drawing of lots.
struct StoppedCalculation
{
    // The seat count the stopped calculation used; pressDraw falls back to it when the field's
    // count cannot apply.
    int seatCount = 0;
    // Seats handed out before the tie stopped the calculation.
    int seatsGiven = 0;
    // Rows (1-based) that were marked "L"; pressDraw checks them, and only them, for a winner.
    std::vector<int> tiedRows;
};

// How often the session reached each kind of check.
struct Coverage
{
    int exactCalculations = 0; // completed and compared with the exact D'Hondt
    int tiesWithoutLots = 0;   // of those, a tie settled without a drawing
    // Calculations that stopped for lots, whether or not their mandates were small.
    int stoppedCalculations = 0;
    int drawings = 0;
    int overviewSizes = 0; // committee sizes compared with the exact D'Hondt
    int overviewDrawings = 0;
    // Openings of a file whose saved content was then compared with the table.
    int seatFilesReadBack = 0;
    int printouts = 0;
    int municipalityChoices = 0;
    // Messages shown, counted by compareDialogs after each action whose dialogs matched.
    int messages = 0;
};

// What an overview calculation is going to do, worked out before it runs.
struct OverviewPlan
{
    // True only when the overview's grid is going to be filled for sizes 1..maximum.
    bool computes = false;
    int maximum = 0;
    int parties = 0;
    // Parsed from row 1 of the overview grid, one per party column, in column order.
    std::vector<qint64> mandates;
    // True when an error dialog interrupts the calculation; showOverview then predicts the window
    // stays hidden.
    bool raisesError = false;
};

} // namespace

// The test object QTEST_MAIN runs: initTestCase writes the data, longSession runs the whole
// session and cleanupTestCase removes everything again.
class RandomSessionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void longSession();
    void cleanupTestCase();

private:
    // Set-up
    void writeMunicipalityFiles();
    MunicipalityRecord randomRecord(bool holdsTheYear);

    // Texts a user types
    QString partyCountText();
    QString seatCountText();
    QString mandateText();
    QString nameText();
    QByteArray oddSeatFile();

    // Actions
    void runOneAction();
    void typePartyCount();
    void pressChoose();
    void typeSeatCount();
    void typeIntoCell();
    void typeIntoCellThenCalculate();
    void pressCalculate();
    // Takes expected by value since it rewrites mandate, seat and lot cells before finishing.
    void predictCalculation(MainState expected, const OverviewState& overview, bool enabled);
    void pressDraw();
    void rowCommand();
    void chooseMunicipality();
    void clickParty();
    void saveSeatFile();
    void openSeatFile();
    void showOverview();
    void typeOverviewMaximum();
    void overviewSeatCount();
    void overviewCalculate();
    void printResult();
    void printOverview();
    void closeOverview();

    // Predictions
    void applyCountHandler(MainState& state);
    void applyMunicipalityChoice(MainState& state, OverviewState& overview,
                                 const MunicipalityRecord& record, const QString& boxText);
    void applyOverviewGridSetup(OverviewState& overview, qint64 parties);
    // Clears the result rows in the OverviewState given, as the calculation does before it
    // computes, and says what the calculation will then do.
    OverviewPlan planOverviewCalculation(OverviewState& overview);
    void checkOverviewCalculation(const OverviewPlan& plan, OverviewState& expected);

    // Checks
    MainState captureMain() const;
    OverviewState captureOverview() const;
    // The state after the last action: nothing changes between two actions.
    MainState mainBefore() const { return lastMain_ ? *lastMain_ : captureMain(); }
    OverviewState overviewBefore() const
    {
        return lastOverview_ ? *lastOverview_ : captureOverview();
    }
    // Records the description for the failure report; it must be called before the widgets are
    // touched so that a failure inside the action still names it.
    void begin(const QString& description);
    // Every action ends here, and here only are the windows compared with the prediction.
    void finish(const MainState& main, const OverviewState& overview);
    void compareMain(const MainState& actual, const MainState& expected);
    void compareOverview(const OverviewState& actual, const OverviewState& expected);
    void compareDialogs();
    void checkAlways();
    void expectDialog(Kind kind, std::optional<QString> text = std::nullopt)
    {
        expectedDialogs_.push_back({kind, std::move(text)});
    }
    // Never returns: the throw ends the action, and with it the session.
    [[noreturn]] void fail(const QString& what);

    // Helpers
    void typeInto(QLineEdit* edit, const QString& text);
    QString typeIntoEdit(QLineEdit* edit, const QString& replacement);
    void clickCell(int column, int row);
    QString filePath(const QString& name) const { return QDir(filesFolder_).filePath(name); }

    // Read from ULVRIK_SESSION_SEED in initTestCase; both generators are derived from it.
    quint64 seed_ = DefaultSeed;
    int actionCount_ = DefaultActions;
    // -1 until the session starts; it numbers the actions in reports and decides when finish
    // processes events.
    int actionIndex_ = -1;
    // The last RememberedActions descriptions, oldest first, for the failure report.
    std::deque<QString> recentActions_;

    // Holds data and files; dropping it removes them, which cleanupTestCase does last.
    std::unique_ptr<QTemporaryDir> folder_;
    QString dataFolder_;
    QString filesFolder_;
    QString electionYear_;
    // Record 0 is what a typed municipality name reads, records 1.. belong to the list's items.
    QList<MunicipalityRecord> records_; // record n: index n
    QStringList boxNames_;              // item i reads record i + 1

    // Chooses every action and every input; the lots use their own generator.
    std::unique_ptr<SessionRandom> random_;
    std::unique_ptr<SessionRandom> lots_;
    // Passed to ApplicationWindows, so every dialog of both windows goes through it.
    SessionDialogs dialogs_;
    std::vector<ExpectedDialog> expectedDialogs_;
    std::unique_ptr<ApplicationWindows> windows_;
    // Point into windows_ and are valid only while it lives.
    TForm1* form_ = nullptr;
    TTillForm* overview_ = nullptr;

    // Empty until the first finish; mainBefore then captures the live window instead.
    std::optional<MainState> lastMain_;
    std::optional<OverviewState> lastOverview_;
    Coverage coverage_;

    // Indexed by party row; entry 0 is never written and stays zero.
    std::array<TableEntry, TableEntries + 1> tables_{};
    // Set by each calculation that stopped for lots and read by pressDraw.
    StoppedCalculation stopped_;
    // Keyed by path; an entry is replaced by a later save to the same path and removed when an odd
    // file or a printout overwrites that path.
    QHash<QString, SavedSeatFile> savedSeatFiles_;
    // Paths of printouts made, offered to openSeatFile as files that are not seat files.
    QStringList printouts_;
};

// ---------------------------------------------------------------------------------------------
// Set-up

void RandomSessionTest::initTestCase()
{
    // Set before any window is made, so that everything created later takes this locale by
    // default.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
    QApplication::setApplicationName(ApplicationTitle);
    // The previous handler is kept so dropOffscreenNotes can pass messages on to it.
    testLogHandler = qInstallMessageHandler(dropOffscreenNotes);

    const QString seedText = qEnvironmentVariable("ULVRIK_SESSION_SEED");
    if (!seedText.isEmpty()) {
        bool ok = false;
        // Base 0 lets a C-style prefix pick the base, so "0x..." reads as hexadecimal and plain
        // digits as decimal.
        seed_ = seedText.toULongLong(&ok, 0);
        QVERIFY2(ok, "ULVRIK_SESSION_SEED is no number");
    }
    const QString actionsText = qEnvironmentVariable("ULVRIK_SESSION_ACTIONS");
    if (!actionsText.isEmpty()) {
        bool ok = false;
        // Any text that is not a positive int stops the test before the session starts.
        actionCount_ = actionsText.toInt(&ok);
        QVERIFY2(ok && actionCount_ > 0, "ULVRIK_SESSION_ACTIONS is no positive number");
    }
    qInfo("Random session: seed %llu, %d actions (replay with ULVRIK_SESSION_SEED=%llu)",
          static_cast<unsigned long long>(seed_), actionCount_,
          static_cast<unsigned long long>(seed_));

    // Built after the seed is read and before writeMunicipalityFiles, which already draws from it.
    random_ = std::make_unique<SessionRandom>(seed_);
    // The drawings of lots take their seeds from a generator of their own, so the actions
    // chosen do not depend on how often the program draws.
    lots_ = std::make_unique<SessionRandom>(seed_ ^ 0x9e3779b97f4a7c15ULL);

    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    // The canonical path holds no symbolic links or relative parts, so paths built from it are the
    // ones the program itself reports back.
    const QString root = QFileInfo(folder_->path()).canonicalFilePath();
    dataFolder_ = root + QStringLiteral("/data");
    filesFolder_ = root + QStringLiteral("/filer");
    QVERIFY(QDir().mkpath(dataFolder_));
    // The "under" folder receives the save name "under/d.pls".
    QVERIFY(QDir().mkpath(filesFolder_ + QStringLiteral("/under")));
    // The session starts with the files folder as its working folder.
    QVERIFY(QDir::setCurrent(filesFolder_));
    // Must follow the random_ set-up, since the names, records and year are all drawn here.
    writeMunicipalityFiles();
}

void RandomSessionTest::cleanupTestCase()
{
    // Restored first, before the windows are destroyed.
    qInstallMessageHandler(testLogHandler);
    windows_.reset();
    // Leaves the temporary folder before it is removed, so it is no longer the working folder
    // then.
    QDir::setCurrent(QDir::tempPath());
    folder_.reset();
}

// Draws one municipality record; holdsTheYear marks the record that also carries the election
// year.
MunicipalityRecord RandomSessionTest::randomRecord(bool holdsTheYear)
{
    // Party counts: 5 in 100 get 0, 5 get 31..36 unless the record holds the year (then they fall
    // to the next case), 20 get 13..29 or 13..30, and 70 get 1..12.
    SessionRandom& r = *random_;
    MunicipalityRecord record;
    const int kind = r.below(100);
    if (kind < 5)
        record.partyCount = 0;
    else if (kind < 10 && !holdsTheYear)
        record.partyCount = r.between(31, 36);
    else if (kind < 30)
        record.partyCount = r.between(13, holdsTheYear ? 29 : 30);
    else
        record.partyCount = r.between(1, 12);

    // Small mandates, equal ones and multiples of one another give ties often.
    const int style = r.below(100);
    // Styles of mandates: 40 in 100 draw 0..15, 30 draw 0..255, 15 give every party the same
    // value, and 15 give multiples of base, e.g. with base 3 any of 0, 3, .., 24.
    const int same = r.between(1, 9);
    const int base = r.between(1, 6);
    // Only the slots that partiesInSlots gives are filled; a party count above them leaves no
    // names or mandates beyond.
    for (int k = 1; k <= record.partiesInSlots(); ++k) {
        record.names[k] = r.word(nameLetters, r.between(0, 5));
        if (style < 40)
            record.mandates[k] = r.between(0, 15);
        else if (style < 70)
            record.mandates[k] = r.between(0, 255);
        else if (style < 85)
            record.mandates[k] = same;
        else
            record.mandates[k] = base * r.between(0, 8);
    }
    // Written after the parties so that the year replaces whatever the loop put into that slot.
    if (holdsTheYear)
        record.names[ElectionYearSlot] = electionYear_;
    return record;
}

void RandomSessionTest::writeMunicipalityFiles()
{
    // Drawn before any record, since randomRecord(true) reads electionYear_.
    electionYear_ = decimal(random_->between(1970, 2030));
    QStringList names;
    QSet<QString> seen;
    // Draws until count distinct names exist; a name equal to an earlier one without regard to
    // case is drawn again.
    const int count = random_->between(5, 10);
    while (names.size() < count) {
        QString name = random_->word(municipalityLetters, random_->between(2, 8));
        // The first letter is raised, so every name starts with a capital.
        name[0] = name.at(0).toUpper();
        if (!seen.contains(name.toLower())) {
            seen.insert(name.toLower());
            names << name;
        }
    }
    // The data records follow this sorted order while the name list below keeps the drawn order,
    // so item i reads record i + 1 only if the program sorts the names the same way.
    boxNames_ = sortedMunicipalityNames(names);

    // Record 0 comes first and never holds the year; the first item's record does.
    records_ = {randomRecord(false)};
    for (int i = 0; i < boxNames_.size(); ++i)
        records_ << randomRecord(i == 0);

    QByteArray data;
    // The records are written back to back in index order, record 0 first.
    for (const MunicipalityRecord& record : records_)
        data += encodeMunicipalityRecord(record);
    QFile dataFile(QDir(dataFolder_).filePath(MunicipalityFiles::Data));
    QVERIFY(dataFile.open(QIODevice::WriteOnly));
    QCOMPARE(dataFile.write(data), data.size());

    QFile nameFile(QDir(dataFolder_).filePath(MunicipalityFiles::NameList));
    QVERIFY(nameFile.open(QIODevice::WriteOnly));
    // Every name ends with CR LF, the last one included.
    const QByteArray nameBytes = names.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
    QCOMPARE(nameFile.write(nameBytes), nameBytes.size());
}

// ---------------------------------------------------------------------------------------------
// The session

void RandomSessionTest::longSession()
{
    // The windows are built only now, after the data files exist.
    windows_ = std::make_unique<ApplicationWindows>(dialogs_, dataFolder_);
    form_ = &windows_->Form1;
    overview_ = &windows_->TillForm;
    // Both windows draw from lots_, narrowed to 32 bits each time, so the actions chosen do not
    // depend on how many numbers a drawing takes.
    form_->lotGenerator = LotGenerator([this] { return static_cast<quint32>(lots_->next()); });
    overview_->lotGenerator = LotGenerator([this] { return static_cast<quint32>(lots_->next()); });
    // Keyboard actions need an active window, so the session waits until the main window is active
    // before it starts.
    form_->show();
    QVERIFY(QTest::qWaitForWindowActive(form_));

    // Start-up with whole data files shows nothing, lists the names and reads the year.
    QCOMPARE(dialogs_.messages(), QStringList());
    // Cleared so that the start-up leaves no shown dialogs that the first action would have to
    // account for.
    dialogs_.clear();
    QStringList items;
    for (int i = 0; i < form_->ComboBox1->count(); ++i)
        items << form_->ComboBox1->itemText(i);
    QCOMPARE(items, boxNames_);
    QCOMPARE(form_->ElectionYear, electionYear_);

    QElapsedTimer clock;
    clock.start();
    // A SessionFailure from any action ends the loop here; QFAIL then reports it once with the
    // seed.
    try {
        // Checked once before the first action, on the state the start-up left.
        checkAlways();
        for (actionIndex_ = 0; actionIndex_ < actionCount_; ++actionIndex_)
            runOneAction();
    } catch (const SessionFailure& failure) {
        // actionIndex_ still holds the failing action, and the seed is printed so that the session
        // can be replayed.
        QString report = QStringLiteral("Random session failed at action #%1 of %2 (seed %3; "
                                        "replay with ULVRIK_SESSION_SEED=%3):\n  %4\n"
                                        "Last actions:")
                             .arg(actionIndex_)
                             .arg(actionCount_)
                             .arg(seed_)
                             .arg(failure.what);
        for (const QString& action : recentActions_)
            report += QStringLiteral("\n  ") + action;
        QFAIL(qPrintable(report));
    }
    const Coverage& c = coverage_;
    qInfo("Random session: %d actions in %lld ms. Checked: %d calculations against the exact "
          "D'Hondt (%d with a tie settled without lots), %d stopped for lots, %d drawings, %d "
          "overview sizes against the exact D'Hondt (%d with lots), %d seat files read back, %d "
          "printouts, %d municipality choices, %d messages.",
          actionCount_, static_cast<long long>(clock.elapsed()), c.exactCalculations,
          c.tiesWithoutLots, c.stoppedCalculations, c.drawings, c.overviewSizes, c.overviewDrawings,
          c.seatFilesReadBack, c.printouts, c.municipalityChoices, c.messages);
    // A session of some length reaches every kind of check; one that does not has lost its way.
    if (actionCount_ >= 2000) {
        // Requires that the session met exact calculations and a tie settled without lots.
        QVERIFY(c.exactCalculations > 0 && c.tiesWithoutLots > 0);
        // Requires a stopped calculation and a drawing that settled one.
        QVERIFY(c.stoppedCalculations > 0 && c.drawings > 0);
        // Requires compared committee sizes and a committee size decided by lots.
        QVERIFY(c.overviewSizes > 0 && c.overviewDrawings > 0);
        // Requires a seat file read back, a printout and a municipality choice.
        QVERIFY(c.seatFilesReadBack > 0 && c.printouts > 0 && c.municipalityChoices > 0);
    }
}

void RandomSessionTest::runOneAction()
{
    using Action = void (RandomSessionTest::*)();
    // An action and its weight; the weights together give the chance of each action.
    struct Choice
    {
        int weight;
        Action action;
    };
    // Weights add up to 101; a roll of 14, for example, passes 5 for typePartyCount and 5 for
    // pressChoose and lands on typeSeatCount.
    static const Choice choices[] = {
        {5, &RandomSessionTest::typePartyCount},
        {5, &RandomSessionTest::pressChoose},
        {5, &RandomSessionTest::typeSeatCount},
        {24, &RandomSessionTest::typeIntoCell},
        {13, &RandomSessionTest::pressCalculate},
        {4, &RandomSessionTest::pressDraw},
        {6, &RandomSessionTest::rowCommand},
        {7, &RandomSessionTest::chooseMunicipality},
        {4, &RandomSessionTest::clickParty},
        {4, &RandomSessionTest::saveSeatFile},
        {1, &RandomSessionTest::typeIntoCellThenCalculate},
        {4, &RandomSessionTest::openSeatFile},
        {4, &RandomSessionTest::showOverview},
        {3, &RandomSessionTest::typeOverviewMaximum},
        {3, &RandomSessionTest::overviewSeatCount},
        {3, &RandomSessionTest::overviewCalculate},
        {2, &RandomSessionTest::printResult},
        {2, &RandomSessionTest::printOverview},
        {2, &RandomSessionTest::closeOverview},
    };
    // Summed on every call; the table is fixed, so the total is always the same.
    int total = 0;
    for (const Choice& choice : choices)
        total += choice.weight;
    // A calculation that stopped for lots is mostly settled right away, as a user would.
    if (form_->Button3->isEnabled() && random_->percent(40)) {
        pressDraw();
        return;
    }
    // The percent roll above is drawn only when Button3 is enabled, so the random stream follows
    // the windows' state, which a replay reproduces too.
    int roll = random_->below(total);
    // Each weight is taken off the roll in turn until the roll falls below one, so a weight of 24
    // covers 24 of the 101 rolls.
    for (const Choice& choice : choices) {
        if (roll < choice.weight) {
            (this->*choice.action)();
            return;
        }
        roll -= choice.weight;
    }
}

// ---------------------------------------------------------------------------------------------
// Texts

QString RandomSessionTest::partyCountText()
{
    SessionRandom& r = *random_;
    // 11 of 20 give 1..12, 3 give 13..30, and the rest padded, zero, too large, negative or odd
    // texts.
    switch (r.below(20)) {
    case 0:
        return QStringLiteral(" ") + decimal(r.between(1, 12));
    case 1:
        return decimal(r.between(1, 12)) + QStringLiteral(" ");
    case 2:
        return QStringLiteral("0");
    case 3:
        return decimal(r.between(31, 45));
    case 4:
        return decimal(-r.between(1, 5));
    case 5:
        // Whether these texts are numbers is decided by tryParseInteger, the same parser every
        // prediction uses, so they test that the program and the test read them alike.
        return r.pick({"abc", "", "$A", "x0F", "0x1e", "+7", "-", "7a", "$", "0X3", "2147483647",
                       "99999999999", "60"});
    case 6:
    case 7:
    case 8:
        return decimal(r.between(13, 30));
    default:
        return decimal(r.between(1, 12));
    }
}

QString RandomSessionTest::seatCountText()
{
    SessionRandom& r = *random_;
    // 14 of 20 give 1..30, the rest padded counts or odd texts, among them "0" and "31" just
    // outside the range.
    switch (r.below(20)) {
    case 0:
        return QStringLiteral(" ") + decimal(r.between(1, 30));
    case 1:
        return decimal(r.between(1, 30)) + QStringLiteral(" ");
    case 2:
        return r.pick({"0", "31", "-2", "abc", "", "$1E", "x7", "99999999999", "+5"});
    case 3:
    case 4:
    case 5:
        return decimal(r.between(13, 30));
    default:
        return decimal(r.between(1, 12));
    }
}

QString RandomSessionTest::mandateText()
{
    SessionRandom& r = *random_;
    // Half of the draws are 0..20 and a quarter 0..255, which keeps most calculations within the
    // exact D'Hondt; the rest are padded, signed, hexadecimal-looking, junk or beyond 255.
    const int kind = r.below(100);
    if (kind < 50)
        return decimal(r.between(0, 20));
    if (kind < 75)
        return decimal(r.between(0, 255));
    if (kind < 80)
        return QStringLiteral(" ") + decimal(r.between(0, 30));
    if (kind < 83)
        return decimal(r.between(0, 30)) + QStringLiteral(" ");
    if (kind < 88)
        return r.pick({"$1F", "x0A", "0x10", "$ff", "+12"});
    if (kind < 93)
        return decimal(-r.between(1, 20));
    if (kind < 96)
        return r.pick({"abc", "S", "12a", "-", "$"});
    // Values outside 0..255 send predictCalculation to its checks of shape and sums only.
    return r.pick({"2147483647", "99999999999", "300", "1000", "-2147483648"});
}

QString RandomSessionTest::nameText()
{
    // Never empty, so typeIntoCell can always send text.at(0) as the key that opens the editor.
    return random_->word(nameLetters, random_->between(1, 10));
}

// A seat file as no save writes it: odd counts, line ends of every kind, an early end.
QByteArray RandomSessionTest::oddSeatFile()
{
    // Two counts are followed by 0..27 lines alternating names and mandates, so some files have
    // fewer rows than their count says.
    SessionRandom& r = *random_;
    QStringList texts{partyCountText(), seatCountText()};
    const int lines = r.between(0, 2 * 12 + 3);
    for (int i = 0; i < lines; ++i)
        texts << (i % 2 == 0 ? nameText() : mandateText());
    QByteArray bytes;
    for (const QString& text : texts) {
        bytes += text.toLatin1();
        // Line ends: 75 in 100 CR LF, 10 CR only, 10 LF only, 2 the end byte 0x1A, and 3 none at
        // all, which joins the text with the next one.
        const int end = r.below(100);
        if (end < 75)
            bytes += "\r\n";
        else if (end < 85)
            bytes += "\r";
        else if (end < 95)
            bytes += "\n";
        else if (end < 97)
            bytes += "\x1a";
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Actions in the main window

// Replaces the edit's text the way a user does, or adds to it, or takes its last character.
QString RandomSessionTest::typeIntoEdit(QLineEdit* edit, const QString& replacement)
{
    // 12 in 100 add a digit, 8 take the last character and the rest replace the text; the return
    // value is the text the edit must now hold.
    const QString old = edit->text();
    const int way = random_->below(100);
    if (way < 12) {
        const QString added = decimal(random_->between(0, 9));
        // End first, so the digit goes after the existing text wherever the cursor was.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, added);
        return old + added;
    }
    if (way < 20) {
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClick(edit, Qt::Key_Backspace);
        // Backspace on an empty edit removes nothing, matching chopped(0).
        return old.chopped(old.isEmpty() ? 0 : 1);
    }
    typeInto(edit, replacement);
    return replacement;
}

void RandomSessionTest::typeInto(QLineEdit* edit, const QString& text)
{
    // Ctrl+A selects everything, so Delete leaves the edit empty before the new text is typed.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

void RandomSessionTest::typePartyCount()
{
    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    // Drawn before begin, so the description already holds the replacement text.
    const QString text = partyCountText();
    begin(QStringLiteral("type party count (was \"%1\", replacement \"%2\")")
              .arg(expected.partyCount, text));
    // Typing alone runs no handler, so the edit's text is the only change predicted.
    expected.partyCount = typeIntoEdit(form_->Edit1, text);
    finish(expected, overview);
}

void RandomSessionTest::typeSeatCount()
{
    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    const QString text = seatCountText();
    begin(QStringLiteral("type seat count (was \"%1\", replacement \"%2\")")
              .arg(expected.seatCount, text));
    expected.seatCount = typeIntoEdit(form_->Edit2, text);
    finish(expected, overview);
}

void RandomSessionTest::pressChoose()
{
    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    begin(QStringLiteral("\"&Välj\" with party count \"%1\"").arg(expected.partyCount));
    // The count typed is judged only now, by the same rules applyCountHandler predicts.
    QTest::mouseClick(form_->Button1, Qt::LeftButton);
    applyCountHandler(expected);
    finish(expected, overview);
}

void RandomSessionTest::typeIntoCell()
{
    SessionRandom& r = *random_;
    StringGrid* grid = form_->StringGrid1;
    // Row from 1 to the last row; column 1 in 45 of 100 draws, column 2 in 45, and one of the
    // columns 3 and 4 in 10.
    const int row = r.between(1, grid->rowCount() - 1);
    const int kind = r.below(100);
    const int column = kind < 45 ? 1 : (kind < 90 ? 2 : r.between(3, 4));
    grid->setCurrentCell(column, row);
    if (grid->row() != row || grid->col() != column)
        fail(QStringLiteral("cell (%1, %2) did not become current").arg(column).arg(row));

    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    // Seat and lot columns get a single digit, a key that must not open an editor there.
    const QString text =
        column == 1 ? nameText() : (column == 2 ? mandateText() : decimal(r.between(0, 9)));
    // Erasing and cancelling are drawn only for the editable columns.
    const bool erase = column < 3 && r.percent(5);
    const bool cancel = column < 3 && r.percent(10);
    begin(QStringLiteral("type \"%1\" into cell (%2, %3)%4%5")
              .arg(text)
              .arg(column)
              .arg(row)
              .arg(erase ? QStringLiteral(", erased") : QString(),
                   cancel ? QStringLiteral(", cancelled with Escape") : QString()));

    // The first key opens the cell editor and goes into it; the rest are typed into that editor.
    typeKey(grid, text.at(0));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    if (column >= 3) {
        // The seat and lot columns take no typing; the key may only move the current cell.
        if (editor)
            fail(QStringLiteral("a key opened the cell editor in column %1").arg(column));
        const MainState actual = captureMain();
        // The key in a read-only column may move the current cell and with it the status bar,
        // which is taken as it is rather than predicted.
        expected.panels = actual.panels;
        finish(expected, overview);
        return;
    }
    if (!editor)
        fail(QStringLiteral("a key did not open the cell editor in column %1").arg(column));
    typeText(editor, text.mid(1));
    QString typed = text;
    // One Backspace per character typed leaves the editor empty; that empty text is what Return
    // then commits.
    if (erase) {
        for (qsizetype i = 0; i < text.size(); ++i)
            QTest::keyClick(editor, Qt::Key_Backspace);
        typed.clear();
    }
    if (editor->text() != typed)
        fail(QStringLiteral("the cell editor holds \"%1\", typed \"%2\"")
                 .arg(editor->text(), typed));
    // Escape closes the editor and keeps the cell as it was; Return commits the typed text.
    QTest::keyClick(editor, cancel ? Qt::Key_Escape : Qt::Key_Return);
    // The delegate commits the text from a queued call, and the editor goes later still.
    QCoreApplication::sendPostedEvents(grid->itemDelegate(), QEvent::MetaCall);
    // Only after the deferred deletion has run can an editor that stayed open be told from one
    // that is already going.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (grid->indexWidget(grid->currentIndex()))
        fail(QStringLiteral("the cell editor stayed open"));
    // A cancelled edit leaves the expected cell as before.
    if (!cancel)
        expected.cell(column, row) = typed;
    finish(expected, overview);
}

void RandomSessionTest::typeIntoCellThenCalculate()
{
    // With Button2 disabled the accelerator would do nothing, so a plain edit is done instead.
    if (!form_->Button2->isEnabled()) {
        typeIntoCell();
        return;
    }
    SessionRandom& r = *random_;
    StringGrid* grid = form_->StringGrid1;
    const int row = r.between(1, grid->rowCount() - 1);
    // Mandates in 70 of 100 draws, names otherwise.
    const int column = r.percent(70) ? 2 : 1;
    grid->setCurrentCell(column, row);
    if (grid->row() != row || grid->col() != column)
        fail(QStringLiteral("cell (%1, %2) did not become current").arg(column).arg(row));
    // The accelerator reaches the active window only.
    form_->activateWindow();
    // Fails the action if activation does not happen, since the accelerator would then be lost.
    if (!QTest::qWaitForWindowActive(form_))
        fail(QStringLiteral("the main window did not become active"));
    // The window system's notes of the activation come now, not amid the keys below, where
    // the focus they set would close the cell editor.
    QCoreApplication::processEvents();

    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    const QString text = column == 1 ? nameText() : mandateText();
    begin(QStringLiteral("type \"%1\" into cell (%2, %3), then Alt+B with the editor open, seat "
                         "count \"%4\"")
              .arg(text)
              .arg(column)
              .arg(row)
              .arg(expected.seatCount));
    typeKey(grid, text.at(0));
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
    if (!editor)
        fail(QStringLiteral("a key did not open the cell editor in column %1").arg(column));
    typeText(editor, text.mid(1));
    // While the editor is open the cell already holds the typed text, so the calculation sees what
    // was typed.
    if (editor->text() != text || grid->cell(column, row) != text)
        fail(QStringLiteral("the cell holds \"%1\" while its editor shows \"%2\", typed \"%3\"")
                 .arg(grid->cell(column, row), editor->text(), text));

    // The key as the window system delivers it, so that the shortcut map sees it (see
    // tst_classic_controls). The button shows itself pressed for a moment before it clicks.
    const QPointer<QLineEdit> open = editor;
    // Alt+B is sent to the window handle; the QPointer before it notices if the editor is deleted
    // by the click.
    QTest::keyClick(form_->windowHandle(), Qt::Key_B, Qt::AltModifier);
    QElapsedTimer waited;
    waited.start();
    // The button is pressed for a moment before it clicks; waiting up to 10 seconds lets that
    // finish.
    while (form_->Button2->isDown() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (form_->Button2->isDown())
        fail(QStringLiteral("Alt+B did not click \"&Beräkna\""));
    // The accelerator leaves the editor open, showing what the calculation left in the cell;
    // Return closes it on that text.
    if (!open)
        fail(QStringLiteral("Alt+B closed the cell editor"));
    // The editor must show what the calculation left in the cell, e.g. "0" for a mandate that was
    // no integer.
    if (editor->text() != grid->cell(column, row))
        fail(QStringLiteral("after Alt+B the cell holds \"%1\" while its editor shows \"%2\"")
                 .arg(grid->cell(column, row), editor->text()));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents(grid->itemDelegate(), QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (grid->indexWidget(grid->currentIndex()))
        fail(QStringLiteral("the cell editor stayed open"));
    // The typed text is set first, and predictCalculation then turns it into "0" if it is no
    // integer, as the program does.
    expected.cell(column, row) = text;
    predictCalculation(expected, overview, true);
}

void RandomSessionTest::pressCalculate()
{
    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    // Read before the click, since a click on a disabled button does nothing and changes nothing.
    const bool enabled = form_->Button2->isEnabled();
    begin(QStringLiteral("\"&Beräkna\"%1 with seat count \"%2\", %3 parties")
              .arg(enabled ? QString() : QStringLiteral(" (disabled)"), expected.seatCount)
              .arg(expected.parties()));
    QTest::mouseClick(form_->Button2, Qt::LeftButton);
    predictCalculation(expected, overview, enabled);
}

// What "&Beräkna" did, pressed in the state given: checked against the exact D'Hondt.
void RandomSessionTest::predictCalculation(MainState expected, const OverviewState& overview,
                                           bool enabled)
{
    // A disabled button changes nothing, so the state before is the prediction.
    if (!enabled) {
        finish(expected, overview);
        return;
    }

    // Button2 can only be enabled with 1..30 party rows; anything else is a failure of its own.
    const int parties = expected.parties();
    if (parties < 1 || parties > MaxParties)
        fail(QStringLiteral("\"&Beräkna\" was enabled with %1 party rows").arg(parties));
    // Draw and overview go off and the panels clear at once; only a calculation that gets through
    // to the end turns overview on again.
    expected.draw = false;
    expected.overview = false;
    expected.panels = {};
    std::vector<qint64> mandates;
    bool small = true;
    qint64 total = 0;
    // Every party's mandates are parsed; a cell that is no integer becomes "0", and each seat and
    // lot cell is cleared, before the seat count is even looked at.
    for (int row = 1; row <= parties; ++row) {
        auto value = tryParseInteger(expected.cell(2, row));
        if (!value) {
            expected.cell(2, row) = QStringLiteral("0");
            value = 0;
        }
        mandates.push_back(*value);
        small = small && isSmallMandate(*value);
        total += *value;
        expected.cell(3, row).clear();
        expected.cell(4, row).clear();
        // Each row's table entry starts from its whole mandates and divisor 2, e.g. 12 mandates
        // give comparison 12 and a panel divisor of 1.
        tables_[static_cast<size_t>(row)] = {static_cast<float>(*value), 2};
    }
    // A seat count outside 1..30 stops after the cell rewrites above, and then leaves the totals
    // as they were.
    const auto seatCount = tryParseInteger(expected.seatCount);
    if (!seatCount || *seatCount < 1 || *seatCount > MaxSeats) {
        expectDialog(Kind::Information, seatCountMessage);
        finish(expected, overview);
        return;
    }
    // A total of zero clears the three sums as well as showing the message.
    if (total == 0) {
        expected.totals[2].clear();
        expected.totals[3].clear();
        expected.totals[4].clear();
        expectDialog(Kind::Information, noMandatesMessage);
        finish(expected, overview);
        return;
    }
    // From here on the calculation runs, so overview is enabled again.
    expected.overview = true;
    const int seats = *seatCount;
    // Captured after the click; only the branch for large mandates reads the program's seats from
    // it.
    const MainState actual = captureMain();

    std::vector<int> given(static_cast<size_t>(parties), 0);
    std::vector<int> tied;
    bool stopped = false;
    if (small) {
        // The exact D'Hondt decides every seat, and the rule for ties which of them are open.
        const ExactDhondt::SeatBySeat exact = ExactDhondt::seatBySeat(mandates, seats);
        // When the calculation without ties gives a result, it must agree with the seat-by-seat
        // one, or the test's own reference is at fault.
        const auto withoutTie = ExactDhondt::seatsWithoutTie(mandates, seats);
        if (withoutTie && (exact.stopped || exact.seats != *withoutTie))
            fail(QStringLiteral("the test's two exact D'Hondt calculations disagree"));
        given = exact.seats;
        stopped = exact.stopped;
        // Only a calculation that completed counts as compared with the exact D'Hondt.
        if (!stopped) {
            ++coverage_.exactCalculations;
            coverage_.tiesWithoutLots += exact.tieSettled ? 1 : 0;
        }
        // The exact calculation numbers parties from 0, the table's rows from 1.
        for (const int party : exact.tied)
            tied.push_back(party + 1);
    } else {
        // Mandates the exact calculation does not cover: the program's seats must still be a
        // whole allocation, or one that stopped with fewer open seats than tied parties.
        stopped = actual.draw;
        // Each seat cell must be empty or a positive number written without padding; its "L"
        // marker makes the row one of the tied ones.
        for (int row = 1; row <= parties; ++row) {
            const QString& seatText = actual.cell(3, row);
            const auto value = tryParseInteger(seatText);
            if (!seatText.isEmpty() && (!value || *value < 1 || decimal(*value) != seatText))
                fail(QStringLiteral("seat cell (3, %1) holds \"%2\"").arg(row).arg(seatText));
            given[static_cast<size_t>(row - 1)] = value.value_or(0);
            if (actual.cell(4, row) == QStringLiteral("L"))
                tied.push_back(row);
        }
    }
    // Seats and table entries are rebuilt from given, whichever branch filled it.
    int sum = 0;
    for (int row = 1; row <= parties; ++row) {
        const int s = given[static_cast<size_t>(row - 1)];
        sum += s;
        // A party without seats shows an empty seat cell, not "0".
        expected.cell(3, row) = s > 0 ? decimal(s) : QString();
        if (s > 0) {
            // With s seats the next comparison number is mandates / (s + 1): 12 mandates and 2
            // seats give 4, with nextDivisor 4.
            TableEntry& entry = tables_[static_cast<size_t>(row)];
            entry.comparison = static_cast<float>(static_cast<double>(mandates[size_t(row - 1)]) /
                                                  static_cast<double>(s + 1));
            entry.nextDivisor = s + 2;
        }
    }
    if (stopped) {
        // A stop needs at least two tied parties and at least one open seat, but fewer open seats
        // than tied parties; e.g. 5 seats, 3 given and 3 tied leave 2 open, which is allowed.
        if (tied.size() < 2 || seats - sum >= static_cast<int>(tied.size()) || sum >= seats)
            fail(QStringLiteral("the calculation stopped with %1 of %2 seats given and %3 tied "
                                "parties")
                     .arg(sum)
                     .arg(seats)
                     .arg(tied.size()));
        for (const int row : tied)
            expected.cell(4, row) = QStringLiteral("L");
        // Kept so that the next "&Lotta" knows which rows are tied and how many seats are open.
        stopped_ = {seats, sum, tied};
        ++coverage_.stoppedCalculations;
    } else if (sum != seats) {
        fail(QStringLiteral("a completed calculation gave %1 seats of %2").arg(sum).arg(seats));
    }
    expected.draw = stopped;
    // The totals hold the mandate sum and the seats given; seats drawn stay empty until a drawing.
    expected.totals[2] = decimal(total);
    expected.totals[3] = decimal(sum);
    expected.totals[4].clear();
    finish(expected, overview);
}

void RandomSessionTest::pressDraw()
{
    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    // Read before the click, for the same reason as in pressCalculate.
    const bool enabled = form_->Button3->isEnabled();
    begin(QStringLiteral("\"&Lotta\"%1 with seat count \"%2\"")
              .arg(enabled ? QString() : QStringLiteral(" (disabled)"), expected.seatCount));
    QTest::mouseClick(form_->Button3, Qt::LeftButton);
    if (!enabled) {
        finish(expected, overview);
        return;
    }
    // A seat count that is no integer raises the conversion error and changes nothing, so "&Lotta"
    // stays enabled.
    const auto typed = tryParseInteger(expected.seatCount);
    if (!typed) {
        expectDialog(Kind::Error, conversionMessage(expected.seatCount));
        finish(expected, overview);
        return;
    }
    // The seats to draw follow the seat count in the field when the tie can take them (one seat
    // at least, fewer than the tied parties); otherwise the count of the calculation holds.
    const StoppedCalculation& stop = stopped_;
    // Example: stopped at 5 seats with 3 given and 3 tied rows; a field of "4" draws 4 - 3 = 1
    // seat, while "9" gives 6, more than 2, and falls back to 5 - 3 = 2.
    const auto tiedCount = static_cast<qint64>(stop.tiedRows.size());
    qint64 toDraw = qint64(*typed) - stop.seatsGiven;
    if (toDraw < 1 || toDraw > tiedCount - 1)
        toDraw = stop.seatCount - stop.seatsGiven;

    // Which tied rows won cannot be predicted, so the winners are read from the window and the
    // prediction checks their count.
    const MainState actual = captureMain();
    qint64 winners = 0;
    for (const int row : stop.tiedRows) {
        if (expected.cell(4, row) != QStringLiteral("L"))
            fail(QStringLiteral("tied row %1 lost its \"L\" before the drawing").arg(row));
        if (actual.cell(4, row) == QStringLiteral("L*")) {
            ++winners;
            // A winner gets one seat more than the calculation gave it, e.g. "2" becomes "3", and
            // an empty cell becomes "1".
            const qint64 seats = tryParseInteger(expected.cell(3, row)).value_or(0) + 1;
            expected.cell(3, row) = decimal(seats);
            expected.cell(4, row) = QStringLiteral("L*");
        }
    }
    // The number of winners must equal the seats to draw worked out above.
    if (winners != toDraw)
        fail(QStringLiteral("the drawing gave %1 seats, expected %2").arg(winners).arg(toDraw));
    ++coverage_.drawings;
    expected.draw = false;
    // The sum in the totals row, which a municipality choice or an opened file may have cleared
    // since the calculation; an empty cell counts as 0.
    const qint64 givenBefore = tryParseInteger(expected.totals[3]).value_or(0);
    expected.totals[4] = decimal(toDraw);
    expected.totals[3] = decimal(givenBefore + toDraw);
    // With the totals row as the calculation left it, the seats now add up to the seat count.
    if (givenBefore == stop.seatsGiven) {
        // The rows' seats must add up to the seats given plus those drawn, and the totals must
        // show that sum.
        qint64 sum = 0;
        for (int row = 1; row <= expected.parties(); ++row)
            sum += tryParseInteger(expected.cell(3, row)).value_or(0);
        if (sum != stop.seatsGiven + toDraw || expected.totals[3] != decimal(sum))
            fail(QStringLiteral("after the drawing the seats add up to %1, the totals say %2")
                     .arg(sum)
                     .arg(expected.totals[3]));
    }
    finish(expected, overview);
}

void RandomSessionTest::rowCommand()
{
    SessionRandom& r = *random_;
    StringGrid* grid = form_->StringGrid1;
    enum {
        Remove,
        Insert,
        Append
    } command = r.percent(40) ? Remove : (r.percent(58) ? Insert : Append);
    // Above 40 rows an append becomes a remove, which keeps the table's growth bounded.
    if (command == Append && grid->rowCount() > 40)
        command = Remove;
    const int row = r.between(1, grid->rowCount() - 1);
    // Only the row matters to the commands; the column is drawn to vary the current cell.
    grid->setCurrentCell(r.between(1, 4), row);
    if (grid->row() != row)
        fail(QStringLiteral("row %1 did not become current").arg(row));
    QAction* action = command == Remove   ? form_->Tabort1
                      : command == Insert ? form_->Infoga1
                                          : form_->Lggtillrad1;
    // 15 in 100 commands go through the pop-up menu, the others trigger the action straight away.
    const bool throughMenu = r.percent(15);

    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    begin(QStringLiteral("\"%1\" on row %2 with party count \"%3\"%4")
              .arg(action->text())
              .arg(row)
              .arg(expected.partyCount,
                   throughMenu ? QStringLiteral(" (through the pop-up menu)") : QString()));

    if (throughMenu) {
        const QPoint at = grid->visualRect(grid->currentIndex()).center();
        // A press and release of the right button are sent straight to the viewport at the centre
        // of the current cell, which opens the menu.
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at),
                            Qt::RightButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &release);
        if (!form_->PopupMenu1->isVisible())
            fail(QStringLiteral("a right-button press did not open the pop-up menu"));
        // The right button must leave the current row where it was, since the command acts on it.
        if (grid->row() != row)
            fail(QStringLiteral("a right-button press moved the current row"));
        // The click lands at the centre of the action's entry in the open menu.
        QTest::mouseClick(form_->PopupMenu1, Qt::LeftButton, {},
                          form_->PopupMenu1->actionGeometry(action).center());
    } else {
        action->trigger();
    }

    const auto count = tryParseInteger(expected.partyCount);
    // An append adds the row first and then runs the count handler on the new count, so a count
    // above 30 still leaves the row added, with the message shown.
    if (command == Append) {
        expected.rows += 1;
        expected.partyCount = decimal(expected.rows - 1);
        applyCountHandler(expected);
    } else if (!count) {
        expectDialog(Kind::Error, conversionMessage(expected.partyCount));
    } else if (command == Remove && *count > 1) {
        const qint64 last = std::min<qint64>(*count, CapturedRows - 2);
        for (qint64 i = row; i <= last; ++i) {
            const int at = static_cast<int>(i);
            expected.cell(1, at) = expected.cell(1, at + 1);
            expected.cell(2, at) = expected.cell(2, at + 1);
        }
        expected.partyCount = decimal(qint64(*count) - 1);
        applyCountHandler(expected);
    } else if (command == Insert && qint64(*count) + 1 > 1) {
        const qint64 rows = qint64(*count) + 1;
        for (qint64 i = std::min<qint64>(rows, CapturedRows - 2); i >= row; --i) {
            const int at = static_cast<int>(i);
            expected.cell(1, at + 1) = expected.cell(1, at);
            expected.cell(2, at + 1) = expected.cell(2, at);
        }
        for (int column = 1; column <= 4; ++column)
            expected.cell(column, row).clear();
        // The count becomes the old count plus one and the handler then judges it, e.g. 30 becomes
        // "31" and the message is shown.
        expected.partyCount = decimal(rows);
        applyCountHandler(expected);
    }
    finish(expected, overview);
}

void RandomSessionTest::chooseMunicipality()
{
    SessionRandom& r = *random_;
    QComboBox* box = form_->ComboBox1;
    MainState expected = mainBefore();
    OverviewState overview = overviewBefore();
    // 45 in 100 use an arrow key, 30 choose an item, and 25 type into the box.
    const int way = r.below(100);

    if (way < 45) {
        const bool down = r.percent(65);
        begin(QStringLiteral("arrow %1 in the municipality box at item %2")
                  .arg(down ? QStringLiteral("down") : QStringLiteral("up"))
                  .arg(expected.boxIndex));
        QTest::keyClick(box, down ? Qt::Key_Down : Qt::Key_Up);
        const int next = expected.boxIndex + (down ? 1 : -1);
        // Moving past either end changes nothing; from index -1 the down arrow reaches the first
        // item.
        if (next >= 0 && next < boxNames_.size() && next != expected.boxIndex) {
            expected.boxIndex = next;
            expected.boxText = boxNames_.at(next);
            applyMunicipalityChoice(expected, overview, records_.at(next + 1), expected.boxText);
        }
    } else if (way < 75) {
        const int item = r.below(int(boxNames_.size()));
        begin(
            QStringLiteral("choose municipality item %1 \"%2\"").arg(item).arg(boxNames_.at(item)));
        // What a click on the item in the opened list does.
        box->setCurrentIndex(item);
        // Emitted by hand, since setCurrentIndex alone does not emit activated, the signal a
        // user's click sends.
        emit box->activated(item);
        expected.boxIndex = item;
        expected.boxText = boxNames_.at(item);
        applyMunicipalityChoice(expected, overview, records_.at(item + 1), expected.boxText);
    } else {
        // Typing uses the box's line edit, and End puts the new text after the old.
        QLineEdit* field = box->lineEdit();
        const bool erase = r.percent(25);
        const QString typed = erase ? QString() : r.word(nameLetters, r.between(1, 3));
        begin(QStringLiteral("type \"%1\"%2 into the municipality box")
                  .arg(typed, erase ? QStringLiteral("(backspace)") : QString()));
        QTest::keyClick(field, Qt::Key_End);
        if (erase) {
            // Backspace in an empty box changes nothing, so no choice is predicted then.
            const bool edits = !expected.boxText.isEmpty();
            QTest::keyClick(field, Qt::Key_Backspace);
            if (edits) {
                expected.boxText.chop(1);
                expected.boxIndex = -1;
                // Typed text is predicted as record 0, with the index at -1.
                applyMunicipalityChoice(expected, overview, records_.at(0), expected.boxText);
            }
        } else {
            // Every keystroke is a choice of its own.
            for (const QChar c : typed) {
                typeKey(field, c);
                expected.boxText += c;
                expected.boxIndex = -1;
                applyMunicipalityChoice(expected, overview, records_.at(0), expected.boxText);
            }
        }
    }
    finish(expected, overview);
}

void RandomSessionTest::clickCell(int column, int row)
{
    StringGrid* grid = form_->StringGrid1;
    // Scrolled first so that the cell is visible and its centre is inside the viewport.
    grid->scrollTo(grid->model().index(row, column));
    const QPoint centre = grid->visualRect(grid->model().index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre);
}

void RandomSessionTest::clickParty()
{
    StringGrid* grid = form_->StringGrid1;
    // Any row and any of columns 1..4 may be clicked, seat and lot columns included.
    const int row = random_->between(1, grid->rowCount() - 1);
    const int column = random_->between(1, 4);
    MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    begin(QStringLiteral("click party cell (%1, %2)").arg(column).arg(row));
    clickCell(column, row);
    if (grid->row() != row || grid->col() != column)
        fail(QStringLiteral("the click made cell (%1, %2) current")
                 .arg(grid->col())
                 .arg(grid->row()));
    // Rows above TableEntries show the labels but empty numbers.
    const bool inTables = row <= TableEntries;
    const TableEntry& entry = tables_[static_cast<size_t>(inTables ? row : 0)];
    // Panels: the row's name, a label, the comparison number from tables_, a label, and
    // nextDivisor - 1.
    expected.panels = {expected.cell(1, row), QStringLiteral("Jämförelsetal"),
                       inTables ? comparisonNumberText(entry.comparison) : QString(),
                       QStringLiteral("Divisionsfaktor"),
                       inTables ? decimal(entry.nextDivisor - 1) : QString()};
    finish(expected, overview);
}

// ---------------------------------------------------------------------------------------------
// Seat files

void RandomSessionTest::saveSeatFile()
{
    SessionRandom& r = *random_;
    const MainState expected = mainBefore();
    const OverviewState overview = overviewBefore();
    // Half the saves are "save as"; a plain save asks too when no seat file is current.
    const bool saveAs = r.percent(50);
    const bool asks = saveAs || expected.seatFile.isEmpty();
    // Only a save that asks can be cancelled, in 12 of 100 draws.
    const bool cancel = asks && r.percent(12);
    // "utan" lacks an extension and is predicted as "utan.pls"; "under/d.pls" goes into the
    // subfolder.
    const QString name = r.pick({"a.pls", "b.pls", "c.pls", "utan", "under/d.pls"});
    // Stays empty for a cancelled save, and then no file is checked.
    QString target;
    if (asks) {
        expectDialog(Kind::Save);
        if (cancel) {
            dialogs_.queueFileCancel();
        } else {
            dialogs_.queueFile(filePath(name));
            target = filePath(
                name.endsWith(QStringLiteral(".pls")) ? name : name + QStringLiteral(".pls"));
        }
    } else {
        target = expected.seatFile;
    }
    begin(QStringLiteral("%1 (%2) with party count \"%3\"")
              .arg(saveAs ? QStringLiteral("\"&Spara platsfil som...\"")
                          : QStringLiteral("\"S&para platsfil\""),
                   cancel ? QStringLiteral("cancelled") : QFileInfo(target).fileName(),
                   expected.partyCount));
    // Read before the trigger, so that a refused save can be shown to have left the file
    // unchanged.
    const QByteArray before = fileBytes(target);
    const bool existed = !target.isEmpty() && QFileInfo::exists(target);
    (saveAs ? form_->Sparasom1 : form_->Spara1)->trigger();

    if (!target.isEmpty()) {
        const auto count = tryParseInteger(expected.partyCount);
        // A count that is no integer or above 30 is refused; a count of zero or below is saved
        // with the two count lines alone.
        if (!count || *count > MaxParties) {
            // Refused before the file is touched.
            if (!count)
                expectDialog(Kind::Error, conversionMessage(expected.partyCount));
            else
                expectDialog(Kind::Information, partyCountMessage);
            if (QFileInfo::exists(target) != existed || fileBytes(target) != before)
                fail(QStringLiteral("a refused save changed %1").arg(target));
        } else {
            // Both counts are kept as typed, the rows as the table holds them.
            SavedSeatFile saved{expected.partyCount, expected.seatCount, {}, {}};
            QStringList lines{saved.partyCount, saved.seatCount};
            for (int row = 1; row <= *count; ++row) {
                saved.names << expected.cell(1, row);
                saved.mandates << expected.cell(2, row);
                lines << expected.cell(1, row) << expected.cell(2, row);
            }
            const auto bytes = crlfBytes(lines);
            // Without byte-sized characters no comparison is made, but the save is still recorded
            // for reading back.
            if (bytes && fileBytes(target) != *bytes)
                fail(QStringLiteral("%1 holds %2, expected %3")
                         .arg(target, QString::fromLatin1(fileBytes(target).toPercentEncoding()),
                              QString::fromLatin1(bytes->toPercentEncoding())));
            savedSeatFiles_.insert(target, saved);
        }
    }
    // Saving changes neither window, the open dialog's file name included.
    finish(expected, overview);
}

void RandomSessionTest::openSeatFile()
{
    SessionRandom& r = *random_;
    MainState expected = mainBefore();
    OverviewState overview = overviewBefore();
    // The open dialog shows in every branch, cancelled or not.
    expectDialog(Kind::Open);
    // 5 in 100 cancel the dialog, which leaves everything as it was.
    if (r.percent(5)) {
        begin(QStringLiteral("\"&Öppna platsfil...\" cancelled"));
        dialogs_.queueFileCancel();
        form_->ppna1->trigger();
        finish(expected, overview);
        return;
    }

    // 55 in 100 reopen a saved file when one exists, then up to 10 a printout, 10 a file that does
    // not exist, and the rest a freshly written odd file; an empty list falls through to the next
    // case.
    const int kind = r.below(100);
    QString path;
    if (kind < 55 && !savedSeatFiles_.isEmpty()) {
        QStringList saved = savedSeatFiles_.keys();
        // Sorted since QHash order is not fixed, which keeps the pick, and so the replay, the same
        // for a given seed.
        std::sort(saved.begin(), saved.end());
        path = r.pick(saved);
    } else if (kind < 65 && !printouts_.isEmpty()) {
        path = r.pick(printouts_);
    } else if (kind < 75) {
        path = filePath(QStringLiteral("saknas.pls"));
    } else {
        path = filePath(QStringLiteral("udda.pls"));
        QFile odd(path);
        if (!odd.open(QIODevice::WriteOnly) || odd.write(oddSeatFile()) < 0)
            fail(QStringLiteral("could not write %1").arg(path));
        // The odd content replaces whatever was saved at this path, so it must not be checked as a
        // read-back.
        savedSeatFiles_.remove(path);
    }
    dialogs_.queueFile(path);
    // The dialog gives a name without an extension the seat files' one.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pls");
    // Read before the trigger so the prediction uses the file as the program reads it.
    const QByteArray bytes = fileBytes(path);
    const bool exists = QFileInfo::exists(path);
    begin(QStringLiteral("\"&Öppna platsfil...\" %1 (%2)")
              .arg(QFileInfo(path).fileName(),
                   exists ? QString::fromLatin1(bytes.left(60).toPercentEncoding(" "))
                          : QStringLiteral("missing")));
    form_->ppna1->trigger();

    // The file name becomes current and the three sums are cleared even when the file does not
    // exist.
    expected.seatFile = path;
    expected.totals[2].clear();
    expected.totals[3].clear();
    expected.totals[4].clear();
    // The working folder is now the file's folder: the caption keeps the separator and name.
    overview.caption = QStringLiteral("/") + QFileInfo(path).fileName();
    if (!exists) {
        // Any error text is accepted for a file that cannot be read.
        expectDialog(Kind::Error);
        finish(expected, overview);
        return;
    }
    // Two count lines and up to two lines for each of 30 parties.
    const QStringList lines = seatFileLines(bytes, 2 + 2 * MaxParties);
    expected.partyCount = lines.at(0);
    expected.seatCount = lines.at(1);
    // The read count goes through the count handler first, so a count that is no integer shows its
    // information message and then the conversion error, in that order.
    applyCountHandler(expected);
    const auto count = tryParseInteger(expected.partyCount);
    if (!count) {
        expectDialog(Kind::Error, conversionMessage(expected.partyCount));
    } else if (*count >= 1 && *count <= MaxParties) {
        for (int row = 1; row <= *count; ++row) {
            expected.cell(1, row) = lines.at(2 * row);
            expected.cell(2, row) = lines.at(2 * row + 1);
            expected.cell(3, row).clear();
            expected.cell(4, row).clear();
        }
    }
    // The general check comes first; a read-back check follows only for files this session saved.
    finish(expected, overview);

    // A saved seat file read back gives what was saved.
    const auto saved = savedSeatFiles_.constFind(path);
    if (saved == savedSeatFiles_.constEnd())
        return;
    // The counts must come back exactly as saved.
    if (form_->Edit1->text() != saved->partyCount || form_->Edit2->text() != saved->seatCount)
        fail(QStringLiteral("%1 read back gives the counts \"%2\" and \"%3\", saved \"%4\" and "
                            "\"%5\"")
                 .arg(path, form_->Edit1->text(), form_->Edit2->text(), saved->partyCount,
                      saved->seatCount));
    ++coverage_.seatFilesReadBack;
    // The rows are compared only for counts that fill the table.
    if (count && *count >= 1 && *count <= MaxParties)
        for (int row = 1; row <= *count; ++row)
            if (form_->StringGrid1->cell(1, row) != saved->names.at(row - 1) ||
                form_->StringGrid1->cell(2, row) != saved->mandates.at(row - 1))
                fail(QStringLiteral("%1 read back gives row %2 as \"%3\" \"%4\", saved \"%5\" "
                                    "\"%6\"")
                         .arg(path)
                         .arg(row)
                         .arg(form_->StringGrid1->cell(1, row), form_->StringGrid1->cell(2, row),
                              saved->names.at(row - 1), saved->mandates.at(row - 1)));
}

// ---------------------------------------------------------------------------------------------
// The overview

void RandomSessionTest::showOverview()
{
    const MainState main = mainBefore();
    OverviewState expected = overviewBefore();
    // Read before the trigger, since a disabled action changes nothing.
    const bool enabled = form_->Visaversikt1->isEnabled();
    begin(QStringLiteral("\"Visa &översikt\"%1 with party count \"%2\"")
              .arg(enabled ? QString() : QStringLiteral(" (disabled)"), main.partyCount));
    form_->Visaversikt1->trigger();
    if (!enabled) {
        finish(main, expected);
        return;
    }
    // The maximum returns to "20" with 22 rows, two heading rows and a row for each size 1..20,
    // even when the party count then fails.
    expected.maximum = QStringLiteral("20");
    expected.calculate = false;
    expected.rows = 22;
    const auto parties = tryParseInteger(main.partyCount);
    // A party count that is no integer stops with calculate off and the window left as it was.
    if (!parties) {
        expectDialog(Kind::Error, conversionMessage(main.partyCount));
        finish(main, expected);
        return;
    }
    applyOverviewGridSetup(expected, *parties);
    expected.calculate = true;
    // At most 49 parties are copied: names into row 0, mandates into row 1.
    const int copied = std::min<qint64>(*parties, OverviewPartyColumns);
    for (int party = 1; party <= copied; ++party) {
        expected.cell(party, 0) = main.cell(1, party);
        expected.cell(party, 1) = main.cell(2, party);
    }
    const OverviewPlan plan = planOverviewCalculation(expected);
    checkOverviewCalculation(plan, expected);
    // An error during the calculation keeps the window hidden; otherwise it shows.
    if (!plan.raisesError)
        expected.visible = true;
    finish(main, expected);
}

void RandomSessionTest::typeOverviewMaximum()
{
    // While the overview is hidden, showing it takes the action's place.
    if (!overview_->isVisible()) {
        showOverview();
        return;
    }
    const MainState main = mainBefore();
    OverviewState expected = overviewBefore();
    SessionRandom& r = *random_;
    // 85 in 100 are valid, half of them 1..20 and half 1..30; the rest are edge and junk texts.
    const QString text = r.percent(85) ? decimal(r.between(1, r.percent(50) ? 20 : 30))
                                       : r.pick({"0", "31", "-3", "abc", "", " 4", "4 ", "$A"});
    begin(QStringLiteral("type overview maximum (was \"%1\", replacement \"%2\")")
              .arg(expected.maximum, text));
    expected.maximum = typeIntoEdit(overview_->Edit2, text);
    finish(main, expected);
}

void RandomSessionTest::overviewSeatCount()
{
    if (!overview_->isVisible()) {
        showOverview();
        return;
    }
    const MainState main = mainBefore();
    OverviewState expected = overviewBefore();
    begin(QStringLiteral("overview \"Antal &platser\" with maximum \"%1\", party count \"%2\"")
              .arg(expected.maximum, main.partyCount));
    QTest::mouseClick(overview_->Button2, Qt::LeftButton);
    // Calculate goes off first and comes on again only with a valid maximum and a party count that
    // is an integer.
    expected.calculate = false;
    const auto maximum = tryParseInteger(expected.maximum);
    if (!maximum || *maximum < 1 || *maximum > MaxSeats) {
        expectDialog(Kind::Information, seatCountMessage);
    } else {
        // Two heading rows plus one per size, e.g. a maximum of 5 gives 7 rows.
        expected.rows = *maximum + 2;
        const auto parties = tryParseInteger(main.partyCount);
        if (!parties) {
            expectDialog(Kind::Error, conversionMessage(main.partyCount));
        } else {
            // The party columns keep their texts; only the size, the column count and the labels
            // change.
            applyOverviewGridSetup(expected, *parties);
            expected.calculate = true;
        }
    }
    finish(main, expected);
}

void RandomSessionTest::overviewCalculate()
{
    if (!overview_->isVisible()) {
        showOverview();
        return;
    }
    const MainState main = mainBefore();
    OverviewState expected = overviewBefore();
    const bool enabled = overview_->Button1->isEnabled();
    begin(QStringLiteral("overview \"&Beräkna\"%1 with maximum \"%2\", %3 party columns")
              .arg(enabled ? QString() : QStringLiteral(" (disabled)"), expected.maximum)
              .arg(expected.columns - 1));
    QTest::mouseClick(overview_->Button1, Qt::LeftButton);
    // A disabled button changes nothing.
    if (enabled) {
        const OverviewPlan plan = planOverviewCalculation(expected);
        checkOverviewCalculation(plan, expected);
    }
    finish(main, expected);
}

void RandomSessionTest::closeOverview()
{
    if (!overview_->isVisible()) {
        showOverview();
        return;
    }
    const MainState main = mainBefore();
    OverviewState expected = overviewBefore();
    begin(QStringLiteral("overview \"A&vsluta\""));
    overview_->Avsluta1->trigger();
    // Only visibility changes; the grid keeps its content for the next showing.
    expected.visible = false;
    finish(main, expected);
}

// ---------------------------------------------------------------------------------------------
// Printouts

void RandomSessionTest::printResult()
{
    SessionRandom& r = *random_;
    const MainState main = mainBefore();
    const OverviewState overview = overviewBefore();
    // 10 in 100 cancel the print dialog; of the rest 10 in 100 cancel the save.
    const bool cancelPrint = r.percent(10);
    const bool cancelSave = !cancelPrint && r.percent(10);
    const QString name = r.pick({"utskrift.txt", "resultat.doc", "rapport"});
    // Only a name with its own extension is the exact path checked for being left unchanged by a
    // printout that fails.
    const bool named = name.contains(QLatin1Char('.'));
    begin(QStringLiteral("\"Skriv &ut...\" of the result to %1")
              .arg(cancelPrint  ? QStringLiteral("(print cancelled)")
                   : cancelSave ? QStringLiteral("(save cancelled)")
                                : name));
    expectDialog(Kind::Print);
    if (cancelPrint) {
        dialogs_.queuePrintCancel();
    } else {
        // Printing goes to a file, so a save dialog follows the print dialog.
        dialogs_.queuePrintToFile();
        expectDialog(Kind::Save);
        if (cancelSave)
            dialogs_.queueFileCancel();
        else
            dialogs_.queueFile(filePath(name), r.between(1, 2));
    }
    const QByteArray before = fileBytes(filePath(name));
    const bool existed = QFileInfo::exists(filePath(name));
    form_->Skrivut1->trigger();
    if (!cancelPrint && !cancelSave) {
        const auto parties = tryParseInteger(main.partyCount);
        // A party count that is no integer or above 100000 shows an error instead of the printout.
        if (!parties || *parties > 100000) {
            expectDialog(Kind::Error,
                         parties ? QStringLiteral("Utskriften kan inte göras: antal partier %1 ger "
                                                  "för många rader. En utskrift rymmer högst "
                                                  "100000 partier.")
                                       .arg(*parties)
                                 : conversionMessage(main.partyCount));
            if (named && (QFileInfo::exists(filePath(name)) != existed ||
                          fileBytes(filePath(name)) != before))
                fail(QStringLiteral("a printout that failed changed its file"));
        } else {
            // The path the program wrote to, which may carry an extension the dialog added.
            const QString path = form_->SaveDialog2.fileName;
            if (!fileBytes(path).endsWith(printoutClosing))
                fail(
                    QStringLiteral("the printout %1 does not end with the closing line").arg(path));
            ++coverage_.printouts;
            // A printout over a saved seat file means that file may no longer be read back as
            // saved.
            savedSeatFiles_.remove(path);
            if (!printouts_.contains(path))
                printouts_ << path;
        }
    }
    finish(main, overview);
}

void RandomSessionTest::printOverview()
{
    if (!overview_->isVisible()) {
        showOverview();
        return;
    }
    SessionRandom& r = *random_;
    const MainState main = mainBefore();
    const OverviewState overview = overviewBefore();
    // Only the save dialog can be cancelled here; the print dialog always prints to a file.
    const bool cancelSave = r.percent(10);
    const QString name = r.pick({"oversikt.txt", "oversikt.doc", "tabell"});
    begin(QStringLiteral("overview \"&Skriv ut...\" to %1 with maximum \"%2\"")
              .arg(cancelSave ? QStringLiteral("(save cancelled)") : name, overview.maximum));
    expectDialog(Kind::Print);
    expectDialog(Kind::Save);
    dialogs_.queuePrintToFile();
    if (cancelSave)
        dialogs_.queueFileCancel();
    else
        dialogs_.queueFile(filePath(name), r.between(1, 2));
    overview_->Skrivut1->trigger();
    if (!cancelSave) {
        const auto maximum = tryParseInteger(overview.maximum);
        if (!maximum) {
            // A maximum that is no integer gives the conversion error; from -1 upward the party
            // count is read as well.
            expectDialog(Kind::Error, conversionMessage(overview.maximum));
        } else if (*maximum >= -1 && !tryParseInteger(main.partyCount)) {
            expectDialog(Kind::Error, conversionMessage(main.partyCount));
        } else {
            // Read from the window's save dialog, as in printResult.
            const QString path = overview_->SaveDialog1.fileName;
            if (!fileBytes(path).endsWith(printoutClosing))
                fail(
                    QStringLiteral("the printout %1 does not end with the closing line").arg(path));
            ++coverage_.printouts;
            savedSeatFiles_.remove(path);
            if (!printouts_.contains(path))
                printouts_ << path;
        }
    }
    finish(main, overview);
}

// ---------------------------------------------------------------------------------------------
// Predictions

// "&Välj": the one place where the party count is checked and the table sized.
void RandomSessionTest::applyCountHandler(MainState& state)
{
    // Refused counts turn all three flags off and leave rows and cells as they were.
    state.calculate = false;
    state.draw = false;
    state.overview = false;
    const auto count = tryParseInteger(state.partyCount);
    if (!count || *count < 1 || *count > MaxParties) {
        expectDialog(Kind::Information, partyCountMessage);
        return;
    }
    // An accepted count sizes the table to count + 1 rows and turns calculate and overview on.
    state.rows = *count + 1;
    state.calculate = true;
    state.overview = true;
    for (int row = 1; row <= *count + 1; ++row)
        state.cell(0, row) = decimal(row);
}

void RandomSessionTest::applyMunicipalityChoice(MainState& state, OverviewState& overview,
                                                const MunicipalityRecord& record,
                                                const QString& boxText)
{
    // Counted for every choice, so each typed character counts once.
    ++coverage_.municipalityChoices;
    // The sums and all four party columns of the rows shown are cleared before the record fills
    // them.
    state.totals[2].clear();
    state.totals[3].clear();
    state.totals[4].clear();
    for (int row = 1; row <= std::min(state.rows, CapturedRows - 1); ++row)
        for (int column = 1; column <= 4; ++column)
            state.cell(column, row).clear();
    overview.caption = boxText;
    // No seat file stays current, so the next "S&para platsfil" asks for a name.
    state.seatFile.clear();
    state.partyCount = decimal(record.partyCount);
    // Only the slots the record fills are written; the handler then judges the count, e.g. a
    // record with 0 parties shows the message and leaves the rows as they were.
    for (int k = 1; k <= record.partiesInSlots(); ++k) {
        state.cell(1, k) = record.names[k];
        state.cell(2, k) = decimal(record.mandates[k]);
    }
    applyCountHandler(state);
    // Run again over the rows after the handler, which may be more than before the choice.
    for (int row = 1; row <= std::min(state.rows, CapturedRows - 1); ++row)
        state.cell(3, row).clear();
}

// "Antal &platser" once the maximum is accepted: the grid's size and labels.
void RandomSessionTest::applyOverviewGridSetup(OverviewState& overview, qint64 parties)
{
    // Example: 60 parties give 50 columns; a count of -3 gives 1, the label column alone.
    overview.columns = static_cast<int>(std::clamp<qint64>(parties + 1, 1, OverviewColumns));
    overview.cell(0, 0) = QStringLiteral("Parti");
    overview.cell(0, 1) = QStringLiteral("Ant Mandat");
    // Size s sits in row s + 1: "1 plats" in row 2, "2 platser" in row 3.
    overview.cell(0, 2) = QStringLiteral("1 plats");
    for (int row = 3; row < std::min(overview.rows, OverviewCapturedRows); ++row)
        overview.cell(0, row) = decimal(row - 1) + QStringLiteral(" platser");
}

// The overview's "&Beräkna": refused, failing, empty or computing, from the state before it.
OverviewPlan RandomSessionTest::planOverviewCalculation(OverviewState& overview)
{
    OverviewPlan plan;
    const auto maximum = tryParseInteger(overview.maximum);
    // Rows available for results, two heading rows taken off.
    const int resultRows = overview.rows - 2;
    // A maximum that is an integer but too large is refused before anything is cleared; one that
    // is no integer clears first and then fails.
    if (maximum && (*maximum > MaxSeats || *maximum > resultRows)) {
        expectDialog(Kind::Information, seatCountMessage);
        return plan;
    }
    // The results of every party column and size are cleared before any mandate is read.
    for (int column = 1; column < OverviewColumns; ++column)
        for (int row = 2; row < OverviewCapturedRows; ++row)
            overview.cell(column, row).clear();
    if (!maximum) {
        expectDialog(Kind::Error, conversionMessage(overview.maximum));
        plan.raisesError = true;
        return plan;
    }
    const int parties = std::min(overview.columns - 1, OverviewPartyColumns);
    // A maximum of zero or below, or no party column, leaves the grid cleared with nothing
    // computed.
    if (*maximum <= 0 || parties < 1)
        return plan;
    for (int column = 1; column <= parties; ++column) {
        const QString& text = overview.cell(column, 1);
        // An empty mandate cell stops quietly, with no dialog.
        if (text.isEmpty())
            return plan;
        const auto mandates = tryParseInteger(text);
        // A mandate that is no integer raises the conversion error and stops the calculation.
        if (!mandates) {
            expectDialog(Kind::Error, conversionMessage(text));
            plan.raisesError = true;
            return plan;
        }
        plan.mandates.push_back(*mandates);
    }
    plan.computes = true;
    plan.maximum = *maximum;
    plan.parties = parties;
    return plan;
}

// Every committee size's row: its seats add up to the size, and for mandates from 0 to 255
// they are the exact D'Hondt's, with a drawing of lots exactly where a tie leaves seats open.
void RandomSessionTest::checkOverviewCalculation(const OverviewPlan& plan, OverviewState& expected)
{
    if (!plan.computes)
        return;
    // The exact comparison applies only when every mandate is within 0..255.
    const bool small = std::all_of(plan.mandates.begin(), plan.mandates.end(), isSmallMandate);
    for (int size = 1; size <= plan.maximum; ++size) {
        const int row = size + 1;
        // Builds the failure text from the cell as the window shows it.
        const auto where = [&](int column) {
            return QStringLiteral("overview size %1, column %2 holds \"%3\"")
                .arg(size)
                .arg(column)
                .arg(overview_->StringGrid1->cell(column, row));
        };
        std::vector<int> seats;
        std::vector<QString> markers;
        int sum = 0;
        for (int column = 1; column <= plan.parties; ++column) {
            const QString& text = overview_->StringGrid1->cell(column, row);
            // Splits a cell into number and marker: "3L*" gives "3" and "L*", "L" gives 0 seats
            // and "L".
            qsizetype digits = 0;
            while (digits < text.size() && text.at(digits).isDigit())
                ++digits;
            const QString number = text.left(digits);
            const QString marker = text.mid(digits);
            const int value = number.isEmpty() ? 0 : number.toInt();
            // The number must be positive and written without padding, the marker empty, "L" or
            // "L*", and "L*" needs at least one seat.
            if ((!number.isEmpty() && (value < 1 || decimal(value) != number)) ||
                (!marker.isEmpty() && marker != QStringLiteral("L") &&
                 marker != QStringLiteral("L*")) ||
                (marker == QStringLiteral("L*") && value < 1))
                fail(where(column));
            seats.push_back(value);
            markers.push_back(marker);
            sum += value;
            // A cell that passed is copied into the prediction, so compareOverview checks the rest
            // of the grid against it.
            expected.cell(column, row) = text;
        }
        // Every size must hand out exactly its seats, lots included.
        if (sum != size)
            fail(QStringLiteral("overview size %1: the seats add up to %2").arg(size).arg(sum));
        if (!small)
            continue;

        const ExactDhondt::SeatBySeat exact = ExactDhondt::seatBySeat(plan.mandates, size);
        const auto withoutTie = ExactDhondt::seatsWithoutTie(plan.mandates, size);
        if (withoutTie && (exact.stopped || exact.seats != *withoutTie))
            fail(QStringLiteral("the test's two exact D'Hondt calculations disagree"));
        int winners = 0;
        for (int column = 1; column <= plan.parties; ++column) {
            const auto index = static_cast<size_t>(column - 1);
            const bool tied =
                std::find(exact.tied.begin(), exact.tied.end(), column - 1) != exact.tied.end();
            const int base = exact.seats[index];
            const QString& marker = markers[index];
            // An untied party has the exact seats and no marker; a tied one has "L" with the exact
            // seats or "L*" with one more.
            const bool ok = !tied ? (marker.isEmpty() && seats[index] == base)
                                  : ((marker == QStringLiteral("L") && seats[index] == base) ||
                                     (marker == QStringLiteral("L*") && seats[index] == base + 1));
            if (!ok)
                fail(where(column) + QStringLiteral(", exact seats %1%2")
                                         .arg(base)
                                         .arg(tied ? QStringLiteral(" and tied") : QString()));
            winners += marker == QStringLiteral("L*") ? 1 : 0;
        }
        ++coverage_.overviewSizes;
        coverage_.overviewDrawings += exact.stopped ? 1 : 0;
        // The winners drawn must fill exactly the seats the tie left open.
        if (winners != exact.openSeats)
            fail(QStringLiteral("overview size %1: %2 seats drawn, %3 open")
                     .arg(size)
                     .arg(winners)
                     .arg(exact.openSeats));
    }
}

// ---------------------------------------------------------------------------------------------
// Checks

MainState RandomSessionTest::captureMain() const
{
    MainState state;
    state.partyCount = form_->Edit1->text();
    state.seatCount = form_->Edit2->text();
    state.rows = form_->StringGrid1->rowCount();
    state.calculate = form_->Button2->isEnabled();
    state.draw = form_->Button3->isEnabled();
    state.overview = form_->Visaversikt1->isEnabled();
    // 66 rows are captured so that the row a command moves up can be predicted from them.
    for (int row = 0; row < CapturedRows; ++row)
        for (int column = 0; column < PartyColumns; ++column)
            state.cell(column, row) = form_->StringGrid1->cell(column, row);
    for (int column = 0; column < 6; ++column)
        state.totals[static_cast<size_t>(column)] = form_->StringGrid2->cell(column, 0);
    for (int panel = 0; panel < 5; ++panel)
        state.panels[static_cast<size_t>(panel)] = form_->StatusBar1->panelText(panel);
    state.boxText = form_->ComboBox1->currentText();
    state.boxIndex = form_->ComboBox1->currentIndex();
    // The open dialog's file name, the one a plain save writes to.
    state.seatFile = form_->OpenDialog1.fileName;
    return state;
}

OverviewState RandomSessionTest::captureOverview() const
{
    OverviewState state;
    state.maximum = overview_->Edit2->text();
    state.rows = overview_->StringGrid1->rowCount();
    state.columns = overview_->StringGrid1->colCount();
    state.calculate = overview_->Button1->isEnabled();
    state.caption = overview_->Panel1->text();
    state.visible = overview_->isVisible();
    for (int row = 0; row < OverviewCapturedRows; ++row)
        for (int column = 0; column < OverviewColumns; ++column)
            state.cell(column, row) = overview_->StringGrid1->cell(column, row);
    return state;
}

void RandomSessionTest::begin(const QString& description)
{
    // Numbered by actionIndex_ so that the report matches its action numbers.
    recentActions_.push_back(QStringLiteral("#%1: %2").arg(actionIndex_).arg(description));
    if (recentActions_.size() > RememberedActions)
        recentActions_.pop_front();
}

void RandomSessionTest::finish(const MainState& main, const OverviewState& overview)
{
    // Now and then the windows paint and take their posted events, as between a user's actions.
    if (actionIndex_ % 32 == 31)
        QCoreApplication::processEvents();
    // Dialogs are compared first, so a wrong dialog is reported before the differences it causes.
    compareDialogs();
    // The capture becomes the next action's starting state.
    lastMain_ = captureMain();
    compareMain(*lastMain_, main);
    lastOverview_ = captureOverview();
    compareOverview(*lastOverview_, overview);
    // Last, so that it runs only on a state that matched its prediction.
    checkAlways();
}

void RandomSessionTest::compareMain(const MainState& actual, const MainState& expected)
{
    // Throws at the first difference, so only one is reported.
    const auto differs = [this](const QString& what, const QString& is, const QString& was) {
        fail(QStringLiteral("main window: %1 is \"%2\", expected \"%3\"").arg(what, is, was));
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    if (actual.partyCount != expected.partyCount)
        differs(QStringLiteral("the party count"), actual.partyCount, expected.partyCount);
    if (actual.seatCount != expected.seatCount)
        differs(QStringLiteral("the seat count"), actual.seatCount, expected.seatCount);
    if (actual.rows != expected.rows)
        differs(QStringLiteral("the row count"), decimal(actual.rows), decimal(expected.rows));
    if (actual.calculate != expected.calculate)
        differs(QStringLiteral("\"&Beräkna\" enabled"), flag(actual.calculate),
                flag(expected.calculate));
    if (actual.draw != expected.draw)
        differs(QStringLiteral("\"&Lotta\" enabled"), flag(actual.draw), flag(expected.draw));
    if (actual.overview != expected.overview)
        differs(QStringLiteral("\"Visa &översikt\" enabled"), flag(actual.overview),
                flag(expected.overview));
    // Row 65 is left out, as set out at CapturedRows.
    for (int row = 0; row < ComparedRows; ++row)
        for (int column = 0; column < PartyColumns; ++column)
            if (actual.cell(column, row) != expected.cell(column, row))
                differs(QStringLiteral("party table cell (%1, %2)").arg(column).arg(row),
                        actual.cell(column, row), expected.cell(column, row));
    for (size_t column = 0; column < actual.totals.size(); ++column)
        if (actual.totals[column] != expected.totals[column])
            differs(QStringLiteral("totals cell (%1, 0)").arg(column), actual.totals[column],
                    expected.totals[column]);
    for (size_t panel = 0; panel < actual.panels.size(); ++panel)
        if (actual.panels[panel] != expected.panels[panel])
            differs(QStringLiteral("status panel %1").arg(panel), actual.panels[panel],
                    expected.panels[panel]);
    if (actual.boxText != expected.boxText || actual.boxIndex != expected.boxIndex)
        differs(QStringLiteral("the municipality box"),
                QStringLiteral("%1 at %2").arg(actual.boxText).arg(actual.boxIndex),
                QStringLiteral("%1 at %2").arg(expected.boxText).arg(expected.boxIndex));
    if (actual.seatFile != expected.seatFile)
        differs(QStringLiteral("the current seat file"), actual.seatFile, expected.seatFile);
}

void RandomSessionTest::compareOverview(const OverviewState& actual, const OverviewState& expected)
{
    const auto differs = [this](const QString& what, const QString& is, const QString& was) {
        fail(QStringLiteral("overview: %1 is \"%2\", expected \"%3\"").arg(what, is, was));
    };
    const auto flag = [](bool on) { return on ? QStringLiteral("on") : QStringLiteral("off"); };
    if (actual.maximum != expected.maximum)
        differs(QStringLiteral("the maximum"), actual.maximum, expected.maximum);
    if (actual.rows != expected.rows)
        differs(QStringLiteral("the row count"), decimal(actual.rows), decimal(expected.rows));
    if (actual.columns != expected.columns)
        differs(QStringLiteral("the column count"), decimal(actual.columns),
                decimal(expected.columns));
    if (actual.calculate != expected.calculate)
        differs(QStringLiteral("\"&Beräkna\" enabled"), flag(actual.calculate),
                flag(expected.calculate));
    if (actual.caption != expected.caption)
        differs(QStringLiteral("the caption"), actual.caption, expected.caption);
    if (actual.visible != expected.visible)
        differs(QStringLiteral("shown"), flag(actual.visible), flag(expected.visible));
    for (int row = 0; row < OverviewCapturedRows; ++row)
        for (int column = 0; column < OverviewColumns; ++column)
            if (actual.cell(column, row) != expected.cell(column, row))
                differs(QStringLiteral("cell (%1, %2)").arg(column).arg(row),
                        actual.cell(column, row), expected.cell(column, row));
}

void RandomSessionTest::compareDialogs()
{
    // Count and order must match; an expected dialog without text accepts any text.
    bool same = dialogs_.shown.size() == qsizetype(expectedDialogs_.size());
    for (size_t i = 0; same && i < expectedDialogs_.size(); ++i) {
        const ScriptedDialogs::Shown& shown = dialogs_.shown.at(qsizetype(i));
        const ExpectedDialog& expected = expectedDialogs_[i];
        same = shown.kind == expected.kind && (!expected.text || *expected.text == shown.text);
    }
    if (!same) {
        QStringList shownTexts;
        for (const ScriptedDialogs::Shown& shown : dialogs_.shown)
            shownTexts << kindName(shown.kind) + QStringLiteral(" \"") + shown.text +
                              QStringLiteral("\"");
        QStringList expectedTexts;
        for (const ExpectedDialog& expected : expectedDialogs_)
            expectedTexts << kindName(expected.kind) + QStringLiteral(" \"") +
                                 expected.text.value_or(QStringLiteral("…")) + QStringLiteral("\"");
        fail(QStringLiteral("shown: [%1], expected: [%2]")
                 .arg(shownTexts.join(QStringLiteral(", ")),
                      expectedTexts.join(QStringLiteral(", "))));
    }
    // Counted only after a match, so a failing action adds nothing.
    coverage_.messages += int(dialogs_.messages().size());
    // Both lists are emptied, so the next action starts with none.
    dialogs_.clear();
    expectedDialogs_.clear();
}

// What holds after every action, whatever it was.
void RandomSessionTest::checkAlways()
{
    StringGrid* grid = form_->StringGrid1;
    // An answer left over would be taken by some later dialog, which would be some later action's.
    if (dialogs_.unusedAnswers() != 0)
        fail(QStringLiteral("a dialog answer was not used"));
    if (QApplication::activeModalWidget())
        fail(QStringLiteral("a modal window is open"));
    if (form_->PopupMenu1->isVisible())
        fail(QStringLiteral("the pop-up menu stayed open"));
    if (grid->indexWidget(grid->currentIndex()))
        fail(QStringLiteral("a cell editor is open"));
    if (form_->StringGrid2->cell(1, 0) != QStringLiteral("Sammanräknat"))
        fail(QStringLiteral("the totals row lost its label"));
    // "&Lotta" enabled needs "&Beräkna" and "Visa &översikt" enabled too.
    if (form_->Button3->isEnabled() &&
        (!form_->Button2->isEnabled() || !form_->Visaversikt1->isEnabled()))
        fail(QStringLiteral("\"&Lotta\" is enabled without \"&Beräkna\" and \"Visa &översikt\""));
    // Rows 1 up to 31 or the last row, whichever comes first, must be numbered 1, 2, 3 and so on.
    for (int row = 1; row < std::min(grid->rowCount(), MaxParties + 2); ++row)
        if (grid->cell(0, row) != decimal(row))
            fail(QStringLiteral("row %1 is numbered \"%2\"").arg(row).arg(grid->cell(0, row)));
}

[[noreturn]] void RandomSessionTest::fail(const QString& what)
{
    throw SessionFailure{what};
}

// Supplies main, which makes the application object and runs initTestCase, longSession and
// cleanupTestCase in that order.
QTEST_MAIN(RandomSessionTest)
#include "tst_random_session.moc"
