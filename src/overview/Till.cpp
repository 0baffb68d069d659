#include "Till.h"

#include "ClassicLook.h"
#include "HandlerGuard.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

TTillForm::TTillForm(TForm1& form1, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), Form1(form1), dialogs_(dialogs)
{
    setFont(classicFont());
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Översikt"));

    auto* client = new QWidget(this);
    setCentralWidget(client);
    StringGrid1 = new StringGrid(50, 50, client);
    StringGrid1->setGeometry(8, 2, 392, 225);
    Panel1 = new QLabel(client);
    Panel1->setGeometry(172, 236, 229, 21);
    Edit2 = new QLineEdit(QStringLiteral("20"), client);
    Edit2->setGeometry(140, 236, 29, 21);
    Button1 = new QPushButton(QStringLiteral("&Beräkna"), client);
    Button1->setGeometry(8, 236, 63, 21);
    Button2 = new QPushButton(QStringLiteral("Antal &platser"), client);
    Button2->setGeometry(72, 236, 69, 21);

    Arkiv1 = menuBar()->addMenu(QStringLiteral("&Arkiv"));
    Skrivut1 = Arkiv1->addAction(QStringLiteral("&Skriv ut..."));
    Arkiv1->addSeparator();
    Avsluta1 = Arkiv1->addAction(QStringLiteral("A&vsluta"));
    setFixedSize(420, 262 + menuBar()->sizeHint().height());
    move(190, 100);

    connectGuarded(Button1, &QPushButton::clicked, this, &TTillForm::Button1Click);
    connectGuarded(Button2, &QPushButton::clicked, this, &TTillForm::Button2Click);
    connectGuarded(Skrivut1, &QAction::triggered, this, &TTillForm::Skrivut1Click);
    connectGuarded(Avsluta1, &QAction::triggered, this, &TTillForm::Avsluta1Click);

    runGuarded(dialogs_, this, [this] { FormCreate(); });
}

TTillForm::~TTillForm() = default;

void TTillForm::FormCreate()
{
    Panel1->clear();
}

void TTillForm::Button1Click() {}

void TTillForm::Button2Click() {}

void TTillForm::Avsluta1Click()
{
    close();
}
