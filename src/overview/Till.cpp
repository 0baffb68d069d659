#include "Till.h"

#include "ClassicLook.h"
#include "HandlerGuard.h"
#include "IntegerText.h"
#include "Messages.h"
#include "Ternvald.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr int HeadingRows = 2;
constexpr int RowHeight = 16;
constexpr int LabelColumnWidth = 60;
constexpr int PartyColumnWidth = 30;
// The grid grows by a scroll bar's width where it needs one; the window never changes size.
constexpr int NarrowGridWidth = 374;
constexpr int WideGridWidth = 392;
constexpr int LowGridHeight = 207;
constexpr int TallGridHeight = 225;
constexpr int RowsNeedingScrollBar = 13;
constexpr int ColumnsNeedingScrollBar = 12;

// A row or column count as the grid can show it: the store holds 50 of each, and a count the
// main window has not confirmed may be anything.
int shownCount(qint64 count, int storeCapacity)
{
    return static_cast<int>(std::clamp<qint64>(count, 1, storeCapacity));
}

QPushButton* makeButton(QWidget* parent, const QString& caption, const QRect& geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TTillForm::TTillForm(TForm1& form1, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), Form1(form1), dialogs_(dialogs)
{
    setFont(classicFont());
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    // Closing the overview only hides it; the program ends with the main window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Översikt"));

    createControls();
    createMenu();
    setFixedSize(420, 262 + menuBar()->sizeHint().height());
    move(190, 100);

    connectGuarded(Button1, &QPushButton::clicked, this, &TTillForm::Button1Click);
    connectGuarded(Button2, &QPushButton::clicked, this, &TTillForm::Button2Click);
    connectGuarded(Skrivut1, &QAction::triggered, this, &TTillForm::Skrivut1Click);
    connectGuarded(Avsluta1, &QAction::triggered, this, &TTillForm::Avsluta1Click);

    runGuarded(dialogs_, this, [this] { FormCreate(); });
}

TTillForm::~TTillForm() = default;

void TTillForm::createControls()
{
    auto* client = new QWidget(this);
    client->setAutoFillBackground(true);
    client->setBackgroundRole(QPalette::Button);
    setCentralWidget(client);

    StringGrid1 = new StringGrid(OverviewStoreColumns, OverviewStoreRows, client);
    StringGrid1->setGeometry(8, 2, 392, 225);
    StringGrid1->setFixedCols(1);
    // The scroll bars the grid's size asks for stand there even while every cell fits.
    StringGrid1->setScrollBarsAlwaysShown(true);

    Panel1 = new QLabel(client);
    Panel1->setGeometry(172, 236, 229, 21);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setAlignment(Qt::AlignCenter);

    Edit2 = new QLineEdit(QStringLiteral("20"), client);
    Edit2->setGeometry(140, 236, 29, 21);
    Button1 = makeButton(client, QStringLiteral("&Beräkna"), {8, 236, 63, 21});
    Button2 = makeButton(client, QStringLiteral("Antal &platser"), {72, 236, 69, 21});

    setTabOrder(StringGrid1, Edit2);
    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Button2);
}

void TTillForm::createMenu()
{
    Arkiv1 = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    Skrivut1 = Arkiv1->addAction(QStringLiteral("&Skriv ut..."));
    N1 = Arkiv1->addSeparator();
    Avsluta1 = Arkiv1->addAction(QStringLiteral("A&vsluta"));
}

void TTillForm::FormCreate()
{
    Panel1->clear();
    SetupOverviewGrid(1);
}

void TTillForm::SetupOverviewGrid(quint8 flag)
{
    const qint32 maximum = parseInteger(Edit2->text());
    StringGrid1->setRowCount(shownCount(qint64(maximum) + HeadingRows, OverviewStoreRows));
    const qint32 parties = parseInteger(Form1.Edit1->text());
    StringGrid1->setColCount(shownCount(qint64(parties) + 1, OverviewStoreColumns));
    StringGrid1->setFixedRows(HeadingRows);

    StringGrid1->setDefaultRowHeight(RowHeight);
    StringGrid1->setDefaultColWidth(PartyColumnWidth);
    StringGrid1->setColWidth(0, LabelColumnWidth);

    labelOverviewGrid(StringGrid1->cells(), StringGrid1->rowCount());

    if (flag == 1)
        for (int column = 1; column < StringGrid1->colCount(); ++column)
            StringGrid1->setCell(column, OverviewRow::Names, decimalText(column));

    const bool vertical = StringGrid1->rowCount() >= RowsNeedingScrollBar;
    const bool horizontal = StringGrid1->colCount() >= ColumnsNeedingScrollBar;
    StringGrid1->resize(vertical ? WideGridWidth : NarrowGridWidth,
                        horizontal ? TallGridHeight : LowGridHeight);
    using Bars = StringGrid::ScrollBars;
    StringGrid1->setScrollBars(vertical ? (horizontal ? Bars::Both : Bars::Vertical)
                                        : (horizontal ? Bars::Horizontal : Bars::None));
}

void TTillForm::Button2Click()
{
    Button1->setEnabled(false);
    const auto maximum = tryParseInteger(Edit2->text());
    if (!maximum || *maximum < 1 || *maximum > MaxOverviewCommitteeSize) {
        ShowMessageBox(Message::SeatCount);
        return;
    }
    SetupOverviewGrid(0);
    Button1->setEnabled(true);
}

void TTillForm::Button1Click()
{
    ComputeOverview();
}

void TTillForm::ComputeOverview()
{
    const OverviewOutcome outcome = allocateOverview(
        StringGrid1->cells(), StringGrid1->colCount() - 1, StringGrid1->rowCount() - HeadingRows,
        Edit2->text(), calculation, lotGenerator);
    if (outcome == OverviewOutcome::MaximumRefused)
        ShowMessageBox(Message::SeatCount);
}

void TTillForm::Avsluta1Click()
{
    close();
}

void TTillForm::ShowMessageBox(const QString& text)
{
    dialogs_.showInformation(this, text);
}
