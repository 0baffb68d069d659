// The planning window opening a plan file as the user does ("Öppna...", the dialog answered
// with the file's name), its first committee's result shown and painted, then every other
// committee's in turn when "--alla" is given; then it quits. bench_planning measures the whole
// process. Exit 1 when the plan was refused.
#include "PlanningWindow.h"
#include "ScriptedDialogs.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    ScriptedDialogs dialogs;
    PlanningWindow window(dialogs);
    window.show();
    dialogs.answerFile(arguments.at(1));
    window.openAction->trigger();
    if (!dialogs.messages().isEmpty())
        return 1;
    window.grab();
    if (arguments.contains(QStringLiteral("--alla")))
        for (int row = 1; row < window.plan().committees.size(); ++row) {
            window.setCurrentCommittee(row);
            window.grab();
        }
    return 0;
}
