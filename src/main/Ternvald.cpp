#include "Ternvald.h"

#include "ClassicLook.h"
#include "Emblem.h"
#include "HandlerGuard.h"
#include "IntegerText.h"
#include "Messages.h"
#include "PlanningWindow.h"
#include "SafeFiles.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <limits>

namespace {

constexpr int MaxParties = 30;
// Enough rows for any table the row commands can show; cells beyond read as empty.
constexpr int PartyTableStoreRows = 1000;

QLineEdit* makeEdit(QWidget* parent, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setGeometry(geometry);
    // The counts come from seat-file lines of any length; saving again must write them whole.
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QPushButton* makeButton(QWidget* parent, const QRect& geometry)
{
    auto* button = new QPushButton(parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QLabel* makeLabel(QWidget* parent, const QRect& geometry)
{
    auto* label = new QLabel(parent);
    label->setGeometry(geometry);
    return label;
}

} // namespace

TForm1::TForm1(Dialogs& dialogs, const QString& dataFolder, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), dataFolder_(dataFolder)
{
    setFont(classicFont());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    createControls();
    createMenus();
    setFixedSize(481, 258 + menuBar()->sizeHint().height());
    move(188, 104);
    for (FileDialogState* seatFileDialog : {&OpenDialog1, &SaveDialog1}) {
        seatFileDialog->filter = QStringLiteral("Platsfil (*.pls)|*.pls");
        seatFileDialog->defaultExtension = QStringLiteral("pls");
    }
    connectHandlers();

    runGuarded(dialogs_, this, [this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::createControls()
{
    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Button);
    setCentralWidget(client);

    Bevel1 = makeBevel(client, {320, 1, 153, 67}, false);
    Bevel2 = makeBevel(client, {320, 70, 153, 26}, false);
    Bevel4 = makeBevel(client, {320, 126, 25, 105}, true);
    Bevel3 = makeBevel(client, {448, 126, 25, 105}, true);

    StringGrid1 = new StringGrid(5, PartyTableStoreRows, client);
    StringGrid1->setGeometry(8, 1, 284, 190);
    Edit1 = makeEdit(client, {334, 19, 54, 21});
    Button1 = makeButton(client, {334, 43, 54, 20});
    ComboBox1 = new QComboBox(client);
    ComboBox1->setGeometry(320, 98, 153, 21);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMaxVisibleItems(6);
    Edit2 = makeEdit(client, {404, 19, 54, 21});
    Button2 = makeButton(client, {334, 73, 54, 20});
    Button3 = makeButton(client, {404, 73, 54, 20});
    StringGrid2 = new StringGrid(6, 1, client);
    StringGrid2->setGeometry(8, 191, 284, 20);
    StringGrid2->setEnabled(false);
    // Its current cell lies beyond the right edge; the row must not scroll to show it.
    StringGrid2->setAutoScroll(false);
    Label1 = makeLabel(client, {324, 2, 56, 13});
    Label2 = makeLabel(client, {398, 2, 58, 13});

    Image1 = makeLabel(client, {349, 126, 97, 105});
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setPixmap(committeeEmblem());

    StatusBar1 = new StatusPanels({150, 75, 125, 80, 50}, client);
    StatusBar1->setGeometry(0, 234, 481, 24);

    setTabOrder(StringGrid1, Edit1);
    setTabOrder(Edit1, Button1);
    setTabOrder(Button1, ComboBox1);
    setTabOrder(ComboBox1, Edit2);
    setTabOrder(Edit2, Button2);
    setTabOrder(Button2, Button3);
    setTabOrder(Button3, StringGrid2);
}

void TForm1::createMenus()
{
    QMenuBar* bar = menuBar();
    Arkiv1 = bar->addMenu(QStringLiteral("&Arkiv"));
    ppna1 = Arkiv1->addAction(QStringLiteral("&Öppna platsfil..."));
    Arkiv1->addSeparator();
    Spara1 = Arkiv1->addAction(QStringLiteral("S&para platsfil"));
    Sparasom1 = Arkiv1->addAction(QStringLiteral("&Spara platsfil som..."));
    Arkiv1->addSeparator();
    Skrivut1 = Arkiv1->addAction(QStringLiteral("Skriv &ut..."));
    Arkiv1->addSeparator();
    Avsluta1 = Arkiv1->addAction(QStringLiteral("&Avsluta"));

    Visaversikt1 = bar->addAction(QStringLiteral("Visa &översikt"));
    Planeranmnder1 = bar->addAction(QStringLiteral("&Planera nämnder"));

    Hjlp1 = bar->addMenu(QStringLiteral("&Hjälp"));
    Text11 = Hjlp1->addAction(QStringLiteral("Om &programmet"));
    Text21 = Hjlp1->addAction(QStringLiteral("Om &beräkningssättet"));
    Hjlp1->addSeparator();
    Text31 = Hjlp1->addAction(QStringLiteral("&Gör så här"));
    Text71 = Hjlp1->addAction(QStringLiteral("Om &lottningar"));
    Text41 = Hjlp1->addAction(QStringLiteral("&Andra partier eller koalitioner"));
    Text61 = Hjlp1->addAction(QStringLiteral("Om plats&filer"));
    Hjlp1->addSeparator();
    Text51 = Hjlp1->addAction(QStringLiteral("Om &visa översikt"));
    Hjlp1->addSeparator();
    Text81 = Hjlp1->addAction(QStringLiteral("Om &utskrifter"));

    PopupMenu1 = new QMenu(this);
    Tabort1 = PopupMenu1->addAction(QStringLiteral("Ta bort rad"));
    Infoga1 = PopupMenu1->addAction(QStringLiteral("Infoga rad"));
    Lggtillrad1 = PopupMenu1->addAction(QStringLiteral("Lägg till rad"));
}

void TForm1::connectHandlers()
{
    connectGuarded(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connectGuarded(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connectGuarded(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);

    connectGuarded(ppna1, &QAction::triggered, this, &TForm1::ppna1Click);
    connectGuarded(Spara1, &QAction::triggered, this, &TForm1::Spara1Click);
    connectGuarded(Sparasom1, &QAction::triggered, this, &TForm1::Sparasom1Click);
    connectGuarded(Skrivut1, &QAction::triggered, this, &TForm1::Skrivut1Click);
    connectGuarded(Avsluta1, &QAction::triggered, this, &TForm1::Avsluta1Click);
    connectGuarded(Visaversikt1, &QAction::triggered, this, &TForm1::Visaversikt1Click);
    connectGuarded(Planeranmnder1, &QAction::triggered, this, &TForm1::Planeranmnder1Click);
    connectGuarded(Hjlp1, &QMenu::aboutToShow, this, &TForm1::Hjlp1Click);
    connectGuarded(Text11, &QAction::triggered, this, &TForm1::Text11Click);
    connectGuarded(Text21, &QAction::triggered, this, &TForm1::Text21Click);
    connectGuarded(Text31, &QAction::triggered, this, &TForm1::Text31Click);
    connectGuarded(Text71, &QAction::triggered, this, &TForm1::Text71Click);
    connectGuarded(Text41, &QAction::triggered, this, &TForm1::Text41Click);
    connectGuarded(Text61, &QAction::triggered, this, &TForm1::Text61Click);
    connectGuarded(Text51, &QAction::triggered, this, &TForm1::Text51Click);
    connectGuarded(Text81, &QAction::triggered, this, &TForm1::Text81Click);
    connectGuarded(Tabort1, &QAction::triggered, this, &TForm1::Tabort1Click);
    connectGuarded(Infoga1, &QAction::triggered, this, &TForm1::Infoga1Click);
    connectGuarded(Lggtillrad1, &QAction::triggered, this, &TForm1::Lggtillrad1Click);

    connectMunicipalityChoice();
    connectPartyTableEditing();
}

void TForm1::FormCreate()
{
    setWindowTitle(QStringLiteral("Orvanda"));

    Edit1->setText(QStringLiteral("10"));
    Label1->setText(QStringLiteral("Antal partier"));
    Button1->setText(QStringLiteral("&Välj"));
    Edit2->setText(QStringLiteral("7"));
    Label2->setText(QStringLiteral("Antal platser"));
    // The captions size themselves to their text, as the classic labels did.
    Label1->adjustSize();
    Label2->adjustSize();
    ComboBox1->setEditText(QStringLiteral("Välj kommun"));
    Button2->setText(QStringLiteral("&Beräkna"));
    Button3->setText(QStringLiteral("&Lotta"));

    Button3->setEnabled(false);

    StringGrid1->setColCount(5);
    StringGrid1->setFixedCols(1);
    StringGrid1->setFixedRows(1);
    StringGrid1->setRowCount(parseInteger(Edit1->text()) + 1);

    StringGrid1->setDefaultRowHeight(16);
    const int widths[] = {25, 125, 42, 42, 42};
    for (int column = 0; column < 5; ++column)
        StringGrid1->setColWidth(column, widths[column]);

    StringGrid1->setCell(1, 0, QStringLiteral("                Parti"));
    StringGrid1->setCell(2, 0, QStringLiteral("Mandat"));
    StringGrid1->setCell(3, 0, QStringLiteral(" Platser"));
    StringGrid1->setCell(4, 0, QStringLiteral("Lottning"));

    StringGrid1->setScrollBars(StringGrid::ScrollBars::Vertical);
    StringGrid1->resize(284, 190);

    for (int row = 1; row <= StringGrid1->rowCount(); ++row) {
        StringGrid1->setCell(PartyColumn::Number, row, decimalText(row));
        calculation.tables.Mandates[static_cast<size_t>(row)] = 0;
    }

    StringGrid2->setColCount(6);
    StringGrid2->setRowCount(1);
    StringGrid2->setFixedCols(2);
    StringGrid2->setFixedRows(0);
    StringGrid2->setDefaultRowHeight(16);
    const int totalsWidths[] = {25, 125, 42, 42, 42, 42};
    for (int column = 0; column < 6; ++column)
        StringGrid2->setColWidth(column, totalsWidths[column]);
    StringGrid2->setCurrentCell(5, 0);
    // The current cell is there only to be out of sight: nothing in the row looks chosen.
    StringGrid2->clearSelection();
    StringGrid2->setCell(TotalsColumn::Label, 0, QStringLiteral("Sammanräknat"));
    StringGrid2->resize(284, 20);

    // The names and the year from one set of the data files, not from two sides of a write.
    const FileSetReading reading(dataFolder_);
    loadMunicipalityNames();
    readElectionYear();
}

void TForm1::Button1Click()
{
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    Visaversikt1->setEnabled(false);

    const auto count = tryParseInteger(Edit1->text());
    if (!count || *count < 1 || *count > MaxParties) {
        ShowMessageBox(Message::PartyCount);
        return;
    }

    StringGrid1->setRowCount(*count + 1);
    Button2->setEnabled(true);
    Visaversikt1->setEnabled(true);
    StringGrid1->resize(StringGrid1->rowCount() >= 12 ? 302 : 284, 190);
    for (int row = 1; row <= *count + 1; ++row)
        StringGrid1->setCell(PartyColumn::Number, row, decimalText(row));
}

void TForm1::Avsluta1Click()
{
    close();
}

void TForm1::ComboBox1Enter() {}

void TForm1::Hjlp1Click() {}

void TForm1::ShowMessageBox(const QString& text)
{
    dialogs_.showInformation(this, text);
}

QString TForm1::dataFilePath(const QString& fileName) const
{
    return QDir(dataFolder_).filePath(fileName);
}
