#pragma once

#include <QString>
#include <QStringList>

// One topic of the help menu: the help window's outer height while it shows the topic, the
// title line and the body lines.
struct HelpTopic
{
    int height;
    QString title;
    QStringList bodyLines;
};

// The eight topics, in the order of the help menu.
namespace HelpTopics {
const HelpTopic& aboutProgram();     // "Om &programmet"
const HelpTopic& aboutCalculation(); // "Om &beräkningssättet"
const HelpTopic& howTo();            // "&Gör så här"
const HelpTopic& aboutLots();        // "Om &lottningar"
const HelpTopic& otherParties();     // "&Andra partier eller koalitioner"
const HelpTopic& aboutSeatFiles();   // "Om plats&filer"
const HelpTopic& aboutOverview();    // "Om &visa översikt"
const HelpTopic& aboutPrintouts();   // "Om &utskrifter"
} // namespace HelpTopics
