/*
 * Supplies the planning window's help topic as one function-local static HelpTopic: a title and
 * the body lines, each padded and broken by hand, built on the first call and returned by
 * reference so that every caller shares the same object.
 */
#include "PlanningHelp.h"

// Broken by hand, as the program's other topics are, so that every line fits the help window.

// clang-format off
namespace HelpTopics {

// The static is initialised once, on the first call, and lives until the program ends, so the
// reference returned stays valid for as long as the help window holds it.
const HelpTopic& planning()
{
    // Each string is one line of the topic: the title and body carry leading spaces of their own,
    // and the empty strings stand between paragraphs. A line added here must stay as short as its
    // neighbours to fit the help window.
    static const HelpTopic topic{470, QStringLiteral("  Planera nämnder"), {
        QStringLiteral("    Här planeras alla nämnder på en gång: ledamöter och ersättare, varje parti för sig och"),
        QStringLiteral("    med valteknisk samverkan. Allt räknas om medan du skriver."),
        QStringLiteral(""),
        QStringLiteral("    Partier: skriv förkortning, beteckning och mandat. Partier som samverkar får samma"),
        QStringLiteral("    namn i kolumnen \"Samverkan\" (välj i listan eller skriv ett nytt namn). En samverkan"),
        QStringLiteral("    räknas som ett parti med partiernas sammanlagda mandat och kräver minst två partier."),
        QStringLiteral(""),
        QStringLiteral("    Nämnder: \"Ny nämnd\" lägger till en nämnd. Skriv namn, antal ledamöter och ersättare"),
        QStringLiteral("    och antalet närvarande ledamöter vid valet (\"alla\" betyder hela fullmäktige)."),
        QStringLiteral(""),
        QStringLiteral("    Resultatet gäller den markerade nämnden. Flikarna \"Ledamöter\" och \"Ersättare\" visar"),
        QStringLiteral("    varje grupps platser ensam och med samverkan, säkra och lottade platser, skillnaden,"),
        QStringLiteral("    platsernas ordning med jämförelsetal, vem som skulle få nästa plats och hur många"),
        QStringLiteral("    ledamöter som måste begära proportionellt val."),
        QStringLiteral(""),
        QStringLiteral("    Har grupper lika jämförelsetal om de sista platserna lottas de. Programmet lottar inte"),
        QStringLiteral("    av sig självt: välj vinnaren av lottningen vid sammanträdet och tryck \"Registrera"),
        QStringLiteral("    lottningen\", eller tryck \"Lotta\" så lottar programmet. Platsen märks då \"lottad vid"),
        QStringLiteral("    sammanträdet\" eller \"lottad av programmet\"."),
        QStringLiteral(""),
        QStringLiteral("    Fliken \"Personer i nämnden\" tar de nominerade och visar de valda och ersättarna."),
        QStringLiteral(""),
        QStringLiteral("    Arkiv: \"Ny\" börjar en plan från kommunen i huvudfönstret, från en platsfil eller från"),
        QStringLiteral("    Valmyndighetens zip- eller mandatfil. Planen sparas som nämndplan (.nplan), och"),
        QStringLiteral("    rapporten kan sparas som PDF eller CSV och skrivas ut."),
        QStringLiteral(""),
        QStringLiteral("    Tab går mellan fälten och piltangenterna inom tabellerna. Alt och den understrukna"),
        QStringLiteral("    bokstaven väljer en knapp. F1 visar den här texten.")
    }};
    // A reference to the one static object, never a fresh topic.
    return topic;
}

} // namespace HelpTopics
// clang-format on
