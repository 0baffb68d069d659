// The help window's outer size and place under a real window manager, whose title bar and
// borders are only known once it has framed the window. Run by scripts/test-wm under Xvfb with
// openbox and the xcb platform; the topics are shown in the order of this table, so the first
// row is the first topic of the session.
#include "Application.h"
#include "Help.h"
#include "HelpTopics.h"
#include "ScriptedDialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <memory>

namespace {

// What the help window showed once the window manager had framed it.
struct Shown
{
    bool settled = false;
    QRect frame;
    QRect client;
    QRect view;
    int wrappedLines = -1;
    qreal textBottom = 0;
    int viewportHeight = 0;
};

} // namespace

class HelpFrameTest : public QObject
{
    Q_OBJECT

private:
    ScriptedDialogs dialogs;
    QTemporaryDir dataFolder;
    std::unique_ptr<ApplicationWindows> windows;

    TForm1& form1() { return windows->Form1; }
    TVisaForm& help() { return windows->VisaForm; }

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        QVERIFY(dataFolder.isValid());
        windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder.path());
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }

    void cleanupTestCase() { windows.reset(); }

    void topics_data()
    {
        QTest::addColumn<QAction*>("item");
        QTest::addColumn<int>("height");
        // The first topic of the session comes first: its frame is not known before it shows.
        QTest::newRow("Om programmet (first)") << form1().Text11 << 120;
        QTest::newRow("Andra partier eller koalitioner") << form1().Text41 << 320;
        QTest::newRow("Om programmet (shorter again)") << form1().Text11 << 120;
        QTest::newRow("Om beräkningssättet") << form1().Text21 << 150;
        QTest::newRow("Gör så här") << form1().Text31 << 140;
        QTest::newRow("Om lottningar") << form1().Text71 << 200;
        QTest::newRow("Om platsfiler") << form1().Text61 << 140;
        QTest::newRow("Om visa översikt") << form1().Text51 << 200;
        QTest::newRow("Om utskrifter") << form1().Text81 << 140;
        QTest::newRow("Om utskrifter (again)") << form1().Text81 << 140;
    }

    void topics()
    {
        QFETCH(QAction*, item);
        QFETCH(int, height);
        const QPoint corner(186, 144);

        Shown shown;
        QObject context; // cancels the timer if the item never opens a modal window
        QTimer::singleShot(0, &context, [&] {
            TVisaForm& window = help();
            // The window manager frames the window some time after it is mapped: wait until
            // the frame is there and the window has come to rest.
            shown.settled = QTest::qWaitForWindowExposed(&window) &&
                            QTest::qWaitFor(
                                [&] {
                                    const QRect frame = window.frameGeometry();
                                    return frame != window.geometry() && frame.height() == height &&
                                           frame.topLeft() == corner;
                                },
                                3000);
            QTest::qWait(50); // a late correction would show here
            shown.frame = window.frameGeometry();
            shown.client = window.geometry();
            shown.view = window.RichEdit1->geometry();
            QTextEdit* view = window.RichEdit1;
            const QTextDocument* document = view->document();
            shown.wrappedLines = 0;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                shown.wrappedLines += block.layout()->lineCount() - 1;
            shown.textBottom =
                document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
            shown.viewportHeight = view->viewport()->height();
            window.close();
        });
        item->trigger();

        QVERIFY(shown.frame.isValid());
        // A real frame around the client area, and the outer rectangle where it belongs.
        QVERIFY2(shown.frame.height() > shown.client.height(), "no frame around the window");
        QCOMPARE(shown.frame.height(), height);
        QCOMPARE(shown.frame.topLeft(), corner);
        QCOMPARE(shown.client.width(), 481);
        QCOMPARE(shown.view, QRect(QPoint(0, 0), shown.client.size()));
        QVERIFY(shown.settled);
        // Within the framed window every line of the topic is one line on the screen, and the
        // last one is seen.
        QCOMPARE(shown.wrappedLines, 0);
        QVERIFY2(shown.textBottom <= shown.viewportHeight,
                 qPrintable(QStringLiteral("text ends at %1, the view at %2")
                                .arg(shown.textBottom)
                                .arg(shown.viewportHeight)));
    }
};

QTEST_MAIN(HelpFrameTest)
#include "tst_help_frame.moc"
