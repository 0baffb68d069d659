// Takes the README's pictures: the main window after a calculation that stopped for a drawing
// of lots, the overview, one help topic and the planning window with the committee planning
// example, each saved as a PNG in the folder given.
// Run in the folder of the municipality data files.
#include "HelpTopics.h"
#include "PlanningWindow.h"
#include "Program.h"

#include <QDir>
#include <QTimer>

namespace {

void save(QWidget& window, const QString& folder, const QString& name)
{
    window.grab().save(QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char* argv[])
{
    Program program(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    ApplicationWindows& windows = program.windows;
    TForm1& form = windows.Form1;

    // Lottorp's seventh seat is tied among three parties: the calculation stops for a drawing.
    const int lottorp = form.ComboBox1->findText(QStringLiteral("Lottorp"));
    form.ComboBox1->setCurrentIndex(lottorp);
    form.ComboBox1Change();
    form.Button2Click();
    form.StringGrid1->setCurrentCell(1, 2);
    form.StringGrid1Click();
    QApplication::processEvents();
    save(form, folder, QStringLiteral("main-window.png"));

    form.Visaversikt1Click();
    QApplication::processEvents();
    save(windows.TillForm, folder, QStringLiteral("overview.png"));

    QTimer::singleShot(200, &program.application, [&] {
        if (QWidget* help = QApplication::activeModalWidget()) {
            save(*help, folder, QStringLiteral("help.png"));
            help->close();
        }
    });
    windows.VisaForm.ShowHelpTopic(HelpTopics::aboutLots());

    // The municipalities' association's example of a council of 31: D, E and F cooperate as G.
    form.Planeranmnder1Click();
    PlanningWindow& planning = *form.PlanForm;
    Planning::Plan plan;
    plan.municipality = QStringLiteral("Exempelby");
    plan.electionYear = 2026;
    plan.parties = {{"A", "Arbetarpartiet", 17}, {"B", "Bondepartiet", 5},
                    {"C", "Centrumpartiet", 5},  {"D", "Demokraterna", 2},
                    {"E", "Enhetslistan", 1},    {"F", "Framtidspartiet", 1}};
    plan.cooperations = {{QStringLiteral("G"), {"D", "E", "F"}}};
    plan.committees = {{QStringLiteral("Byggnadsnämnden"), 7, 4, std::nullopt, {}},
                       {QStringLiteral("Socialnämnden"), 9, 5, std::nullopt, {}}};
    planning.startPlan(plan);
    QApplication::processEvents();
    save(planning, folder, QStringLiteral("planning-window.png"));
    return 0;
}
