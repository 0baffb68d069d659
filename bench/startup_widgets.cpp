// A reference for start-up: an empty main window holding one of each standard control that the
// program's main window shows (menu bar, table, line edit, editable combo box, button, label),
// with no code of the program; shown and painted, then it quits. What this costs above the empty
// window is the toolkit's own first use of those controls.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(481, 280);
    window.menuBar()->addMenu(QStringLiteral("&Arkiv"))->addAction(QStringLiteral("&Avsluta"));

    auto* client = new QWidget(&window);
    window.setCentralWidget(client);
    auto* model = new QStandardItemModel(11, 5, &window);
    model->setItem(0, 1, new QStandardItem(QStringLiteral("Parti")));
    auto* table = new QTableView(client);
    table->setModel(model);
    table->setGeometry(8, 1, 284, 190);
    auto* edit = new QLineEdit(QStringLiteral("10"), client);
    edit->setGeometry(334, 19, 54, 21);
    auto* choice = new QComboBox(client);
    choice->setEditable(true);
    choice->addItem(QStringLiteral("Exempelby"));
    choice->setGeometry(320, 98, 153, 21);
    auto* button = new QPushButton(QStringLiteral("&Beräkna"), client);
    button->setGeometry(334, 73, 54, 20);
    auto* label = new QLabel(QStringLiteral("Antal platser"), client);
    label->move(398, 2);

    window.show();
    window.grab();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
