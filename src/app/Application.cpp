#include "Application.h"

#include "HandlerGuard.h"
#include "PlanFile.h"

#include <QFileInfo>

ApplicationWindows::ApplicationWindows(Dialogs& dialogs, const QString& dataFolder)
    : Form1(dialogs, dataFolder), TillForm(Form1, dialogs), VisaForm(&Form1)
{
    Form1.setOverviewWindow(&TillForm);
    Form1.setHelpWindow(&VisaForm);
}

void ApplicationWindows::openStartFile(const QStringList& arguments)
{
    // QApplication has taken out its own options (-platform and the like): the first argument
    // left is the file. Any further ones are left alone, since a double-click gives one file
    // and the windows show one plan and one seat file at a time.
    if (arguments.size() < 2)
        return;
    const QString path = arguments.at(1);
    runGuarded(Form1.dialogs(), &Form1, [&] {
        const QString suffix = QFileInfo(path).suffix();
        if (suffix.compare(Planning::PlanFileSuffix, Qt::CaseInsensitive) == 0)
            Form1.openPlanFile(path);
        else if (suffix.compare(QStringLiteral("pls"), Qt::CaseInsensitive) == 0)
            Form1.openSeatFile(path);
        else
            Form1.ShowMessageBox(QStringLiteral("Filen %1 kan inte öppnas: programmet öppnar "
                                                "nämndplaner (.nplan) och platsfiler (.pls).")
                                     .arg(QFileInfo(path).fileName()));
    });
}
