#include "Application.h"

ApplicationWindows::ApplicationWindows(Dialogs& dialogs, const QString& dataFolder)
    : Form1(dialogs, dataFolder), TillForm(Form1, dialogs), VisaForm(&Form1)
{
    Form1.setOverviewWindow(&TillForm);
    Form1.setHelpWindow(&VisaForm);
}
