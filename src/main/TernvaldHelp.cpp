#include "Ternvald.h"

#include "Help.h"
#include "HelpTopics.h"

// The "&Hjälp" menu: each item shows its topic in the help window until the user closes it.

void TForm1::Text11Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::aboutProgram());
}

void TForm1::Text21Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::aboutCalculation());
}

void TForm1::Text31Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::howTo());
}

void TForm1::Text71Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::aboutLots());
}

void TForm1::Text41Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::otherParties());
}

void TForm1::Text61Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::aboutSeatFiles());
}

void TForm1::Text51Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::aboutOverview());
}

void TForm1::Text81Click()
{
    VisaForm->ShowHelpTopic(HelpTopics::aboutPrintouts());
}
