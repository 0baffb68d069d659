// The baseline for start-up: an empty main window, shown and painted; then it quits.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(481, 280);
    window.show();
    window.grab();
    QTimer::singleShot(0, &application, &QCoreApplication::quit);
    return QApplication::exec();
}
