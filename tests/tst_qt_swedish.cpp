// Qt's own dialogs speak Swedish after the program's real start-up, and the program's own texts
// stay as they are.
#include "Program.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// The texts of the visible buttons and labels of a dialog.
QStringList textsOf(QWidget* dialog)
{
    QStringList texts;
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dialog) && !button->text().isEmpty())
            texts << button->text();
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog) && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Runs open() and, while the modal dialog it opens is up, takes its texts and cancels it.
QStringList textsOfModal(const std::function<void()>& open)
{
    QStringList texts;
    QObject context;
    QTimer::singleShot(0, &context, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        texts = textsOf(dialog);
        dialog->close();
    });
    open();
    return texts;
}

} // namespace

class QtSwedishTest : public QObject
{
    Q_OBJECT

public:
    explicit QtSwedishTest(Program& program) : program_(program) {}

private:
    Program& program_;

private slots:
    void catalogueInstalled() { QVERIFY(program_.qtSwedish.catalogueLoaded()); }

    void qtTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("swedish");
        // From Debian's catalogue.
        QTest::newRow("file name") << "QFileDialog"
                                   << "File &name:"
                                   << "Fil&namn:";
        QTest::newRow("save button") << "QFileDialog"
                                     << "&Save"
                                     << "&Spara";
        QTest::newRow("open button") << "QFileDialog"
                                     << "&Open"
                                     << "&Öppna";
        QTest::newRow("cut") << "QLineEdit"
                             << "Cu&t"
                             << "Klipp &ut";
        // Missing from it, given by the program.
        QTest::newRow("look in") << "QFileDialog"
                                 << "Look in:"
                                 << "Leta i:";
        QTest::newRow("cancel") << "QPlatformTheme"
                                << "Cancel"
                                << "Avbryt";
    }

    void qtTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, swedish);
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(),
                                             source.toUtf8().constData()),
                 swedish);
    }

    // The real file dialogs of the seat files, as the main window opens them.
    void fileDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("english");
        const QStringList english{
            "Look in:", "File &name:", "Files of type:", "&Save", "&Open", "Cancel"};
        QTest::newRow("save") << true << QStringList{"Leta i:", "Fil&namn:", "&Spara", "Avbryt"}
                              << english;
        QTest::newRow("open") << false << QStringList{"Leta i:", "Fil&namn:", "&Öppna", "Avbryt"}
                              << english;
    }

    void fileDialogs()
    {
        QFETCH(bool, save);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, english);
        FileDialogState state{QString(), QStringLiteral("Platsfil (*.pls)|*.pls"),
                              QStringLiteral("pls"), QString(), 1};
        const QStringList texts = textsOfModal([&] {
            QWidget* parent = &program_.windows.Form1;
            save ? program_.dialogs.executeSave(parent, state)
                 : program_.dialogs.executeOpen(parent, state);
        });
        for (const QString& text : expected)
            QVERIFY2(texts.contains(text), qPrintable(texts.join(QStringLiteral(" | "))));
        for (const QString& text : english)
            QVERIFY2(!texts.contains(text), qPrintable(text));
    }

    // The program's own texts are not translated: the message box keeps its single "OK".
    void ownTextsStay()
    {
        TForm1& form = program_.windows.Form1;
        QCOMPARE(form.windowTitle(), QStringLiteral("Orvanda"));
        QCOMPARE(form.Button2->text(), QStringLiteral("&Beräkna"));
        QCOMPARE(form.Hjlp1->title(), QStringLiteral("&Hjälp"));
        QCOMPARE(form.Text41->text(), QStringLiteral("&Andra partier eller koalitioner"));
        QCOMPARE(program_.windows.VisaForm.windowTitle(), QStringLiteral("Hjälptext"));
        const QStringList texts =
            textsOfModal([&] { program_.dialogs.showInformation(&form, QStringLiteral("Text")); });
        QCOMPARE(texts, (QStringList{QStringLiteral("OK"), QStringLiteral("Text")}));
    }
};

// The program starts as it does for the user, in a folder that holds its data files.
int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    for (const char* name : {"Kommundta.sav", "KommunNamn.txt"})
        if (!QFile::copy(QStringLiteral(ULVRIK_DATA_DIR "/") + QLatin1String(name),
                         folder.filePath(QLatin1String(name))))
            return 1;
    if (!QDir::setCurrent(folder.path()))
        return 1;
    Program program(argc, argv);
    QtSwedishTest test(program);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qt_swedish.moc"
