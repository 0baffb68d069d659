#include "Dialogs.h"
#include "PrintSetupDialog.h"
#include "QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("Spara ändringar"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QCOMPARE(box->text(), QStringLiteral("Fråga"));
        QStringList texts;
        for (QAbstractButton* shown : box->buttons())
            texts << shown->text();
        texts.sort();
        QCOMPARE(texts, (QStringList{"&Spara", "Avbryt", "Spara &inte"}));
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Spara"));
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
