#include "Application.h"
#include "Help.h"
#include "HelpTopics.h"
#include "ScriptedDialogs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMenuBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <memory>

namespace {

// How one line of the help view is formatted.
struct LineFormat
{
    double points = 0;
    bool bold = false;
    QString family;

    bool operator==(const LineFormat&) const = default;
};

LineFormat lineFormat(const QTextCharFormat& format)
{
    return {format.fontPointSize(), format.fontWeight() >= QFont::Bold, format.font().family()};
}

// What the help window showed while it was open.
struct Shown
{
    bool opened = false;
    bool visible = false;
    QWidget* activeModal = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    QRect frame;
    QRect client;
    QRect view;
    int scrolledBy = -1;
    QString text;
    QStringList lines;
    QList<LineFormat> formats;
    bool formatsUniformWithinLines = true;
    QList<int> screenLines; // per line of the text, how many lines of the view it takes
    qreal textBottom = 0;   // where the last line ends in the view
    int viewportHeight = 0;
};

Shown capture(TVisaForm& help)
{
    Shown shown;
    shown.opened = true;
    shown.visible = help.isVisible();
    shown.activeModal = QApplication::activeModalWidget();
    shown.modality = help.windowModality();
    shown.frame = help.frameGeometry();
    shown.client = help.geometry();
    shown.view = help.RichEdit1->geometry();
    shown.scrolledBy = help.RichEdit1->verticalScrollBar()->value();
    const QTextDocument* document = help.RichEdit1->document();
    shown.text = document->toPlainText();
    shown.textBottom =
        document->documentLayout()->blockBoundingRect(document->lastBlock()).bottom();
    shown.viewportHeight = help.RichEdit1->viewport()->height();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        shown.lines << block.text();
        shown.screenLines << block.layout()->lineCount();
        const QList<QTextLayout::FormatRange> ranges = block.textFormats();
        if (ranges.isEmpty()) {
            shown.formats << lineFormat(block.charFormat());
            continue;
        }
        const LineFormat first = lineFormat(ranges.first().format);
        shown.formats << first;
        for (const auto& range : ranges)
            if (!(lineFormat(range.format) == first))
                shown.formatsUniformWithinLines = false;
    }
    return shown;
}

QString expectedText(const QString& title, const QStringList& bodyLines)
{
    return (QStringList{title, QString()} + bodyLines).join(QLatin1Char('\n'));
}

} // namespace

class HelpWindowTest : public QObject
{
    Q_OBJECT

private:
    ScriptedDialogs dialogs;
    QTemporaryDir dataFolder;
    std::unique_ptr<ApplicationWindows> windows;

    TForm1& form1() { return windows->Form1; }
    TVisaForm& help() { return windows->VisaForm; }

    // Chooses the menu item and waits for the help window; whileOpen runs while it is open,
    // then the window is closed through its close box (a close event).
    Shown chooseTopic(QAction* item, const std::function<void()>& whileOpen = {})
    {
        Shown shown;
        QObject context; // cancels the timer if the item never opens a modal window
        QTimer::singleShot(0, &context, [&] {
            QCoreApplication::processEvents(); // let the window settle as the user sees it
            shown = capture(help());
            if (whileOpen)
                whileOpen();
            help().close();
        });
        item->trigger();
        return shown;
    }

    // The help menu's topic items, separators left out.
    QList<QAction*> topicItems()
    {
        QList<QAction*> items;
        for (QAction* item : form1().Hjlp1->actions())
            if (!item->isSeparator())
                items << item;
        return items;
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        QVERIFY(dataFolder.isValid());
        windows = std::make_unique<ApplicationWindows>(dialogs, dataFolder.path());
        form1().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form1()));
    }

    void cleanupTestCase() { windows.reset(); }

    void windowAtStartUp()
    {
        TVisaForm& window = help();
        QVERIFY(!window.isVisible());
        QCOMPARE(window.windowTitle(), QStringLiteral("Hjälptext"));
        QCOMPARE(window.pos(), QPoint(186, 144));
        QCOMPARE(window.width(), 481);
        QVERIFY(!window.testAttribute(Qt::WA_QuitOnClose));

        const Qt::WindowFlags flags = window.windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));
        QCOMPARE(window.minimumSize(), window.maximumSize());

        QTextEdit* view = window.RichEdit1;
        QCOMPARE(window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{view});
        QVERIFY(!view->isEnabled());
        QCOMPARE(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(view->lineWrapMode(), QTextEdit::WidgetWidth);
    }

    // The menu items in their order, each with its topic's height, title and lines.
    void topics_data()
    {
        QTest::addColumn<int>("position"); // in the help menu, counted from 1
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("bodyLineCount");
        QTest::addColumn<QString>("firstBodyLine");
        QTest::addColumn<QString>("lastBodyLine");

        QTest::newRow("Om programmet")
            << 1 << "Om &programmet" << 120 << "  Om programmet" << 3
            << "    Orvanda är ett fristående program avsett för Windows. För att programmet skall"
            << "    (Kommundta.sav) ligger i samma mapp.";
        QTest::newRow("Om beräkningssättet")
            << 2 << "Om &beräkningssättet" << 150 << "  Om beräkningssättet" << 5
            << "    Fördelningen av platser sker enligt bestämmelserna i lagen om proportionellt "
               "valsätt"
            << "    4 etc. för varje gång partiet tilldelas en plats.";
        QTest::newRow("Gör så här")
            << 3 << "&Gör så här" << 140 << "  Gör så här" << 4
            << "    Välj först kommun i rullningslisten till höger i fönstret. När du valt kommun "
               "visas de"
            << "    du i önskat antal i rutan \"Antal platser\" och trycker åter på \"Beräkna\".";
        QTest::newRow("Om lottningar")
            << 4 << "Om &lottningar" << 200 << "  Om lottningar" << 8
            << "    Eftersom det är partiernas mandattal som ligger till grund för beräkningarna, "
               "alltså i re-"
            << "    Alla lottningar markeras med \"L\". Det parti som vunnit lottningen markeras "
               "med \"L*\".";
        QTest::newRow("Andra partier eller koalitioner")
            << 5 << "&Andra partier eller koalitioner" << 320 << "  Andra partier eller koalitioner"
            << 16
            << "    Det är möjligt att lägga in andra partier än de förvalda. Använd höger "
               "musknapp och "
            << "    kan alltid få tillbaka utgångsläget genom att på nytt välja kommun i "
               "rullningslisten.";
        QTest::newRow("Om platsfiler")
            << 6 << "Om plats&filer" << 140 << "  Om platsfiler" << 4
            << "    Programmet medger att man sparar fördelningar i särskilda filer, kallade "
               "platsfiler. Det"
            << "    För att titta på en tidigare sparad platsfil välj Arkiv/Öppna platsfil.";
        QTest::newRow("Om visa översikt")
            << 7 << "Om &visa översikt" << 200 << "  Om visa översikt" << 8
            << "    Genom att välja \"Visa översikt\" kan man få fram en sammanställning som "
               "visar i vilken "
            << "    fönster.";
        QTest::newRow("Om utskrifter")
            << 8 << "Om &utskrifter" << 140 << "  Om utskrifter" << 4
            << "    Det är möjligt att skriva ut resultatet av fördelningen, både från "
               "huvudfönstret och från "
            << "    bra om man vill använda resultatet i ett annat dokument.";
    }

    void topics()
    {
        QFETCH(int, position);
        QFETCH(QString, caption);
        QFETCH(int, height);
        QFETCH(QString, title);
        QFETCH(int, bodyLineCount);
        QFETCH(QString, firstBodyLine);
        QFETCH(QString, lastBodyLine);

        const QList<QAction*> items = topicItems();
        QCOMPARE(items.size(), 8);
        QAction* item = items.at(position - 1);
        QCOMPARE(item->text(), caption);

        const Shown shown = chooseTopic(item);
        QVERIFY(shown.opened);
        QVERIFY(shown.visible);
        QVERIFY(!help().isVisible());

        // The title, an empty line, then the body lines, and nothing else.
        QCOMPARE(shown.lines.size(), bodyLineCount + 2);
        QCOMPARE(shown.lines.at(0), title);
        QCOMPARE(shown.lines.at(1), QString());
        QCOMPARE(shown.lines.at(2), firstBodyLine);
        QCOMPARE(shown.lines.last(), lastBodyLine);
        QCOMPARE(shown.text,
                 expectedText(title, shown.lines.mid(2))); // one block per line, no extra breaks

        // Title bold at 12 points, the rest regular at 10, in the classic face.
        const LineFormat titleFormat{12, true, QStringLiteral("MS Sans Serif")};
        const LineFormat bodyFormat{10, false, QStringLiteral("MS Sans Serif")};
        QVERIFY(shown.formatsUniformWithinLines);
        QCOMPARE(shown.formats.at(0), titleFormat);
        for (qsizetype line = 1; line < shown.formats.size(); ++line)
            QCOMPARE(shown.formats.at(line), bodyFormat);

        // Outer height as given, the width and the position unchanged, the view filling it.
        QCOMPARE(shown.frame.height(), height);
        QCOMPARE(shown.frame.topLeft(), QPoint(186, 144));
        QCOMPARE(shown.client.width(), 481);
        QCOMPARE(shown.view, QRect(QPoint(0, 0), shown.client.size()));
        // The text is seen from its start.
        QCOMPARE(shown.scrolledBy, 0);

        // Each line of the topic is one line on the screen, and the last one is seen whole.
        QCOMPARE(shown.screenLines, QList<int>(shown.lines.size(), 1));
        QVERIFY2(shown.textBottom <= shown.viewportHeight,
                 qPrintable(QStringLiteral("text ends at %1, the view at %2")
                                .arg(shown.textBottom)
                                .arg(shown.viewportHeight)));
    }

    // The topic texts themselves, line by line, as the window shows them.
    void topicTexts_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("bodyLines");
        const std::pair<int, const HelpTopic*> topics[] = {
            {1, &HelpTopics::aboutProgram()},  {2, &HelpTopics::aboutCalculation()},
            {3, &HelpTopics::howTo()},         {4, &HelpTopics::aboutLots()},
            {5, &HelpTopics::otherParties()},  {6, &HelpTopics::aboutSeatFiles()},
            {7, &HelpTopics::aboutOverview()}, {8, &HelpTopics::aboutPrintouts()},
        };
        for (const auto& [position, topic] : topics)
            QTest::addRow("%d", position) << position << topic->title << topic->bodyLines;
    }

    void topicTexts()
    {
        QFETCH(int, position);
        QFETCH(QString, title);
        QFETCH(QStringList, bodyLines);
        QCOMPARE(chooseTopic(topicItems().value(position - 1)).text,
                 expectedText(title, bodyLines));
    }

    // Lines whose blanks, quotes or repeated words are easily lost.
    void particularLines_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("bodyLine"); // counted from 1
        QTest::addColumn<QString>("text");

        QTest::newRow("blank at the end")
            << 4 << 2
            << "    gel små tal, uppstår ofta lottningar. Programmet utför lottningarna slumpvis "
               "utom i det ";
        QTest::newRow("doubled 'med' and quotes")
            << 4 << 4
            << "    och visar läget innan lottningen. De partier som är inblandade markeras med "
               "med \"L\". ";
        QTest::newRow("empty line") << 4 << 7 << "";
        QTest::newRow("doubled 'rad'")
            << 5 << 5
            << "    i en koalition. Man kan då skapa en ny rad rad och skriva partibeteckningen "
               "för koali-";
        QTest::newRow("four blanks (1)") << 5 << 8 << "    ";
        QTest::newRow("four blanks (2)") << 5 << 11 << "    ";
        QTest::newRow("four blanks (3)") << 5 << 14 << "    ";
        QTest::newRow("line starting with a quote")
            << 5 << 13 << "    \"Mandat\" och skriv in det nya värdet.";
        QTest::newRow("two blanks after a full stop")
            << 6 << 3
            << "    på nytt senare.  Välj då \"Spara platsfil\" under arkivmenyn och ange ett namn "
               "för filen. ";
        QTest::newRow("quote and blank at the end")
            << 7 << 4 << "    för att partiet skall få ytterligare en plats?\" ";
        QTest::newRow("four blanks in the overview topic") << 7 << 5 << "    ";
        QTest::newRow("doubled 'direkt'")
            << 8 << 2
            << "    sammanställningen. Utskrift sker i utgångsläget direkt direkt till den "
               "skrivare som da-";
    }

    void particularLines()
    {
        QFETCH(int, position);
        QFETCH(int, bodyLine);
        QFETCH(QString, text);
        const Shown shown = chooseTopic(topicItems().value(position - 1));
        QCOMPARE(shown.lines.value(bodyLine + 1, QStringLiteral("<missing>")), text);
    }

    void sameTopicTwiceShowsItOnce()
    {
        const HelpTopic& topic = HelpTopics::otherParties();
        chooseTopic(form1().Text41);
        const Shown second = chooseTopic(form1().Text41);
        QCOMPARE(second.text, expectedText(topic.title, topic.bodyLines));
        QCOMPARE(second.lines.count(topic.title), 1);
    }

    void shorterTopicShrinksTheWindowAgain()
    {
        QCOMPARE(chooseTopic(form1().Text41).frame.height(), 320);
        const Shown shown = chooseTopic(form1().Text11);
        QCOMPARE(shown.frame.height(), 120);
        QCOMPARE(shown.view.height(), shown.client.height());
        // Closed, it keeps the last topic's height and text.
        QCOMPARE(help().frameGeometry().height(), 120);
        QCOMPARE(help().RichEdit1->document()->firstBlock().text(),
                 HelpTopics::aboutProgram().title);
    }

    void mainWindowTakesNoInputWhileOpen()
    {
        QWindow* mainWindow = form1().windowHandle();
        QVERIFY(mainWindow);
        const QPoint button = form1().Button1->mapTo(&form1(), form1().Button1->rect().center());
        const QPoint menuTitle = form1().menuBar()->mapTo(
            &form1(), form1().menuBar()->actionGeometry(form1().Hjlp1->menuAction()).center());
        QSignalSpy buttonClicks(form1().Button1, &QPushButton::clicked);
        QSignalSpy menuOpenings(form1().Hjlp1, &QMenu::aboutToShow);

        const Shown shown = chooseTopic(form1().Text31, [&] {
            QTest::mouseClick(mainWindow, Qt::LeftButton, {}, button);
            QTest::mouseClick(mainWindow, Qt::LeftButton, {}, menuTitle);
        });
        QCOMPARE(shown.activeModal, &help());
        QCOMPARE(shown.modality, Qt::ApplicationModal);
        QCOMPARE(buttonClicks.count(), 0);
        QCOMPARE(menuOpenings.count(), 0);

        // The same clicks reach the main window once the help window is closed.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::mouseClick(mainWindow, Qt::LeftButton, {}, button);
        QCOMPARE(buttonClicks.count(), 1);
        QTest::mouseClick(mainWindow, Qt::LeftButton, {}, menuTitle);
        QCOMPARE(menuOpenings.count(), 1);
        form1().Hjlp1->hide();
    }

    void keysAndClicksChangeNothing()
    {
        bool stillOpenAfterKeys = false;
        bool selection = true;
        const HelpTopic& topic = HelpTopics::aboutLots();
        const Shown shown = chooseTopic(form1().Text71, [&] {
            QWindow* window = help().windowHandle();
            const QPoint inText = help().RichEdit1->geometry().center();
            QTest::mouseClick(window, Qt::LeftButton, {}, inText);
            QTest::mouseDClick(window, Qt::LeftButton, {}, inText);
            for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_C})
                QTest::keyClick(window, key);
            QTest::keyClick(window, Qt::Key_Delete);
            QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(window, Qt::Key_Escape);
            QTest::keyClick(window, Qt::Key_Return);
            stillOpenAfterKeys = help().isVisible();
            selection = help().RichEdit1->textCursor().hasSelection();
        });
        QVERIFY(shown.visible);
        QVERIFY(stillOpenAfterKeys);
        QVERIFY(!selection);
        QVERIFY(!help().RichEdit1->hasFocus());
        QCOMPARE(help().RichEdit1->toPlainText(), expectedText(topic.title, topic.bodyLines));
    }

    // A line longer than the view is wide goes on in the next line of the view.
    void longLinesWrapAtTheViewsWidth()
    {
        const QString longLine = QStringLiteral("    ") + QStringLiteral("mandat ").repeated(40);
        int screenLines = 0;
        bool scrollBarShown = true;
        QObject context;
        QTimer::singleShot(0, &context, [&] {
            QTextEdit* view = help().RichEdit1;
            const QTextDocument* document = view->document();
            QCOMPARE(document->textWidth(), qreal(view->viewport()->width()));
            QVERIFY(document->size().width() <= view->viewport()->width());
            screenLines = document->lastBlock().layout()->lineCount();
            scrollBarShown = view->verticalScrollBar()->isVisible();
            help().close();
        });
        help().ShowHelpTopic(200, QStringLiteral("  Lång rad"), {longLine});
        QCOMPARE(help().RichEdit1->document()->lastBlock().text(), longLine);
        QVERIFY(screenLines > 1);
        QVERIFY(!scrollBarShown);
    }
};

QTEST_MAIN(HelpWindowTest)
#include "tst_help.moc"
