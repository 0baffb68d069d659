#include "Dialogs.h"
#include "PrintSetupDialog.h"
#include "QtDialogs.h"
#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// Runs `inspect` on the modal dialog as soon as it is open, then lets it close by `close`.
void whenModalOpens(std::function<void(QWidget*)> inspect)
{
    QTimer::singleShot(0, qApp, [inspect] {
        QWidget* dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        inspect(dialog);
    });
}

// A message box as the user sees it: its title, icon, text, buttons (sorted) and default button.
QStringList boxSeen(const QMessageBox* box)
{
    if (!box)
        return {QStringLiteral("(no message box)")};
    QStringList buttons;
    for (const QAbstractButton* button : box->buttons())
        buttons << button->text();
    buttons.sort();
    return {box->windowTitle(), QString::number(box->icon()), box->text(),
            buttons.join(QStringLiteral(", ")),
            box->defaultButton() ? box->defaultButton()->text() : QString()};
}

} // namespace

Q_DECLARE_METATYPE(SaveChangesAnswer)

class DialogsTest : public QObject
{
    Q_OBJECT

private slots:
    void completesFileNames_data();
    void completesFileNames();
    void appendsFullStopAfterLaterCharacters_data();
    void appendsFullStopAfterLaterCharacters();

    void showsRealMessageBoxes();
    void opensRealFileDialog();
    void realPrintDialogListsPdfAfterThePrinters();
    void asksRealSaveChangesQuestion_data();
    void asksRealSaveChangesQuestion();
    void altLettersAnswerTheRealSaveChangesQuestion_data();
    void altLettersAnswerTheRealSaveChangesQuestion();
    void asksRealYesNoQuestion_data();
    void asksRealYesNoQuestion();
    void asksBeforeASaveReplacesAFile();
};

void DialogsTest::completesFileNames_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("defaultExtension");
    QTest::addColumn<int>("chosenType");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("returned");

    const QString text = QStringLiteral("Textfil (*.txt)|*.txt|Textfil (*.doc)|*.doc");
    const QString seats = QStringLiteral("Platsfil (*.pls)|*.pls");
    QTest::newRow("first type") << text << "txt" << 1 << "a"
                                << "a.txt";
    QTest::newRow("second type, default still txt") << text << "txt" << 2 << "a"
                                                    << "a.doc";
    QTest::newRow("no default extension") << text << "" << 2 << "a"
                                          << "a";
    QTest::newRow("typed extension kept") << text << "txt" << 1 << "a.rtf"
                                          << "a.rtf";
    QTest::newRow("seat file") << seats << "pls" << 1 << "val"
                               << "val.pls";
    QTest::newRow("type out of range") << seats << "pls" << 4 << "val"
                                       << "val.pls";
}

void DialogsTest::completesFileNames()
{
    QFETCH(QString, filter);
    QFETCH(QString, defaultExtension);
    QFETCH(int, chosenType);
    QFETCH(QString, typed);
    FileDialogState state;
    state.filter = filter;
    state.defaultExtension = defaultExtension;
    QTEST(completeFileName(typed, state, chosenType), "returned");
}

void DialogsTest::appendsFullStopAfterLaterCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "File not found"
                            << "File not found.";
    QTest::newRow("quote") << "'x' is not a valid integer value"
                           << "'x' is not a valid integer value.";
    QTest::newRow("digit") << "Error 5"
                           << "Error 5.";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("exclamation sorts before") << "Stop!"
                                              << "Stop!";
    QTest::newRow("closing bracket sorts before") << "(x)"
                                                  << "(x)";
    QTest::newRow("empty") << ""
                           << "";
}

void DialogsTest::appendsFullStopAfterLaterCharacters()
{
    QFETCH(QString, text);
    QTEST(errorTextWithFullStop(text), "shown");
}

void DialogsTest::showsRealMessageBoxes()
{
    QApplication::setApplicationName(QStringLiteral("Zeriruzuvu"));
    QtDialogs dialogs;
    struct Expected
    {
        QString title;
        QMessageBox::Icon icon;
        std::function<void()> show;
    };
    const QList<Expected> cases = {
        {QStringLiteral("Information"), QMessageBox::Information,
         [&] { dialogs.showInformation(nullptr, QStringLiteral("Text")); }},
        {QStringLiteral("Zeriruzuvu"), QMessageBox::Critical,
         [&] { dialogs.showError(nullptr, QStringLiteral("Text")); }},
    };
    for (const Expected& expected : cases) {
        bool seen = false;
        whenModalOpens([&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), expected.title);
            QCOMPARE(box->icon(), expected.icon);
            QCOMPARE(box->text(), QStringLiteral("Text"));
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->standardButton(box->buttons().constFirst()), QMessageBox::Ok);
            seen = true;
            box->buttons().constFirst()->click();
        });
        expected.show();
        QVERIFY(seen);
    }
}

void DialogsTest::opensRealFileDialog()
{
    QTemporaryDir dir;
    QtDialogs dialogs;
    FileDialogState state;
    state.title = QStringLiteral("Spara platsfil som");
    state.filter = QStringLiteral("Platsfil (*.pls)|*.pls");
    state.defaultExtension = QStringLiteral("pls");
    state.fileName = dir.filePath(QStringLiteral("start.pls"));

    whenModalOpens([&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), state.title);
        QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("Platsfil (*.pls)")});
        dialog->selectFile(dir.filePath(QStringLiteral("nytt")));
        static_cast<QDialog*>(dialog)->accept();
    });
    QVERIFY(dialogs.executeSave(nullptr, state));
    QCOMPARE(state.fileName, dir.filePath(QStringLiteral("nytt.pls")));
    QCOMPARE(QDir::currentPath(), QDir(dir.path()).canonicalPath());

    whenModalOpens([](QWidget* widget) { qobject_cast<QDialog*>(widget)->reject(); });
    QVERIFY(!dialogs.executeOpen(nullptr, state));
    QCOMPARE(state.fileName, dir.filePath(QStringLiteral("nytt.pls")));
}

void DialogsTest::realPrintDialogListsPdfAfterThePrinters()
{
    QtDialogs dialogs;
    PrintDialogState state;
    const QStringList printers = QStringList{QStringLiteral("Standardskrivare")} +
                                 QPrinterInfo::availablePrinterNames() +
                                 QStringList{QStringLiteral("PDF-fil")};

    // Listed last, also on a machine without printers, and chosen like any printer.
    whenModalOpens([&](QWidget* widget) {
        auto* dialog = qobject_cast<PrintSetupDialog*>(widget);
        QVERIFY(dialog);
        QStringList listed;
        for (int i = 0; i < dialog->printer->count(); ++i)
            listed << dialog->printer->itemText(i);
        QCOMPARE(listed, printers);
        QCOMPARE(dialog->printer->currentIndex(), 0);
        dialog->printer->setCurrentIndex(dialog->printer->count() - 1);
        dialog->accept();
    });
    QVERIFY(dialogs.executePrint(nullptr, state));
    QVERIFY(state.pdf);
    QCOMPARE(state.printerName, QString());
    QVERIFY(!state.printToFile);

    // It shows chosen at the next opening, and the default printer undoes it.
    QString shown;
    whenModalOpens([&](QWidget* widget) {
        auto* dialog = qobject_cast<PrintSetupDialog*>(widget);
        QVERIFY(dialog);
        shown = dialog->printer->currentText();
        dialog->printer->setCurrentIndex(0);
        dialog->accept();
    });
    QVERIFY(dialogs.executePrint(nullptr, state));
    QCOMPARE(shown, QStringLiteral("PDF-fil"));
    QVERIFY(!state.pdf);
}

void DialogsTest::altLettersAnswerTheRealSaveChangesQuestion_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<SaveChangesAnswer>("answer");
    QTest::newRow("Alt+S") << int(Qt::Key_S) << SaveChangesAnswer::Save;
    QTest::newRow("Alt+I") << int(Qt::Key_I) << SaveChangesAnswer::Discard;
}

// The box's letters work as its buttons show them, whatever window it is asked over.
void DialogsTest::altLettersAnswerTheRealSaveChangesQuestion()
{
    QFETCH(int, key);
    QtDialogs dialogs;
    QWidget owner;
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    bool seen = false;
    whenModalOpens([&](QWidget* widget) {
        QVERIFY(QTest::qWaitForWindowActive(widget));
        seen = true;
        QTest::keyClick(widget->windowHandle(), Qt::Key(key), Qt::AltModifier);
        // The button shows pressed for a moment before it clicks. A box that the key left open
        // is cancelled here, so that the test fails and goes on.
        if (!QTest::qWaitFor([widget] { return !widget->isVisible(); }))
            QTest::keyClick(widget, Qt::Key_Escape);
    });
    QTEST(dialogs.askSaveChanges(&owner, QStringLiteral("Fråga")), "answer");
    QVERIFY(seen);
}

void DialogsTest::asksRealYesNoQuestion_data()
{
    QTest::addColumn<QString>("button"); // empty: Escape; "return": the default button
    QTest::addColumn<bool>("answer");
    QTest::newRow("Ja") << "&Ja" << true;
    QTest::newRow("Nej") << "&Nej" << false;
    QTest::newRow("Escape") << "" << false;
    QTest::newRow("Return, the default") << "return" << false;
}

void DialogsTest::asksRealYesNoQuestion()
{
    QFETCH(QString, button);
    QtDialogs dialogs;
    bool seen = false;
    whenModalOpens([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QCOMPARE(boxSeen(box), (QStringList{"Rubrik", QString::number(QMessageBox::Question),
                                            "Fråga?", "&Ja, &Nej", "&Nej"}));
        seen = true;
        if (button.isEmpty() || button == "return") {
            QTest::keyClick(box, button.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
            return;
        }
        for (QAbstractButton* shown : box->buttons())
            if (shown->text() == button)
                shown->click();
    });
    QTEST(dialogs.askYesNo(nullptr, QStringLiteral("Rubrik"), QStringLiteral("Fråga?")), "answer");
    QVERIFY(seen);
}

// A file that is there is replaced only on "Ja"; "Nej" gives the dialog again.
void DialogsTest::asksBeforeASaveReplacesAFile()
{
    QTemporaryDir dir;
    const QString there = dir.filePath(QStringLiteral("finns.txt"));
    QFile file(there);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    FileDialogState state{QStringLiteral("Spara som"), QStringLiteral("Textfil (*.txt)|*.txt"),
                          QStringLiteral("txt"), QString(), 1};
    ScriptedDialogs dialogs;

    dialogs.answerFile(dir.filePath(QStringLiteral("ny")));
    QVERIFY(executeSaveAskingToReplace(dialogs, nullptr, state));
    QCOMPARE(state.fileName, dir.filePath(QStringLiteral("ny.txt")));
    QCOMPARE(dialogs.yesNoQuestions, QStringList());

    dialogs.clear();
    dialogs.answerFile(there);
    dialogs.answerYesNo(false);
    dialogs.answerFile(dir.filePath(QStringLiteral("annan")));
    QVERIFY(executeSaveAskingToReplace(dialogs, nullptr, state));
    QCOMPARE(state.fileName, dir.filePath(QStringLiteral("annan.txt")));
    QCOMPARE(dialogs.yesNoQuestions,
             QStringList{QStringLiteral("Filen finns.txt finns redan. Vill du ersätta den?")});
    QCOMPARE(dialogs.shown.size(), 2);
    QCOMPARE(dialogs.shown.at(1).fileState.fileName, there);

    // Unanswered, the question takes its default, "Nej", and the dialog is cancelled.
    dialogs.clear();
    dialogs.answerFile(there);
    QVERIFY(!executeSaveAskingToReplace(dialogs, nullptr, state));
    QCOMPARE(dialogs.yesNoQuestions.size(), 1);
    QCOMPARE(dialogs.shown.size(), 2);

    dialogs.clear();
    dialogs.answerFile(there);
    dialogs.answerYesNo(true);
    QVERIFY(executeSaveAskingToReplace(dialogs, nullptr, state));
    QCOMPARE(state.fileName, there);
    QCOMPARE(dialogs.yesNoQuestions.size(), 1);
}

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"

void DialogsTest::asksRealSaveChangesQuestion_data()
{
    QTest::addColumn<QString>("button"); // empty: Escape
    QTest::addColumn<SaveChangesAnswer>("answer");
    QTest::newRow("Spara") << "&Spara" << SaveChangesAnswer::Save;
    QTest::newRow("Spara inte") << "Spara &inte" << SaveChangesAnswer::Discard;
    QTest::newRow("Avbryt") << "Avbryt" << SaveChangesAnswer::Cancel;
    QTest::newRow("Escape") << "" << SaveChangesAnswer::Cancel;
}

void DialogsTest::asksRealSaveChangesQuestion()
{
    QFETCH(QString, button);
    QtDialogs dialogs;
    bool seen = false;
    whenModalOpens([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QCOMPARE(boxSeen(box),
                 (QStringList{"Spara ändringar", QString::number(QMessageBox::Question), "Fråga",
                              "&Spara, Avbryt, Spara &inte", "&Spara"}));
        seen = true;
        if (button.isEmpty()) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* shown : box->buttons())
            if (shown->text() == button)
                shown->click();
    });
    QTEST(dialogs.askSaveChanges(nullptr, QStringLiteral("Fråga")), "answer");
    QVERIFY(seen);
}
