#include "HelpTopics.h"

// The texts stand exactly as the program has always shown them: the leading blanks that indent
// them, the blanks at the ends of lines and the repeated words included.

// clang-format off
namespace HelpTopics {

const HelpTopic& aboutProgram()
{
    static const HelpTopic topic{120, QStringLiteral("  Om programmet"), {
        QStringLiteral("    Orvanda är ett fristående program avsett för Windows. För att programmet skall"),
        QStringLiteral("    fungera som det är tänkt krävs att programfilen (ulvrik_1.exe) och datafilen"),
        QStringLiteral("    (Kommundta.sav) ligger i samma mapp.")
    }};
    return topic;
}

const HelpTopic& aboutCalculation()
{
    static const HelpTopic topic{150, QStringLiteral("  Om beräkningssättet"), {
        QStringLiteral("    Fördelningen av platser sker enligt bestämmelserna i lagen om proportionellt valsätt"),
        QStringLiteral("    (SFS 1992:339). Till skillnad från mandatfördelningen vid t.ex kommunfullmäktigvalen,"),
        QStringLiteral("    som använder en jämkad uddatalsmetod, används här en rak heltalsmetod. Det innebär"),
        QStringLiteral("    att man utgår från partiernas antal mandat i fullmäktige och dividerar dessa med 1, 2, 3,"),
        QStringLiteral("    4 etc. för varje gång partiet tilldelas en plats.")
    }};
    return topic;
}

const HelpTopic& howTo()
{
    static const HelpTopic topic{140, QStringLiteral("  Gör så här"), {
        QStringLiteral("    Välj först kommun i rullningslisten till höger i fönstret. När du valt kommun visas de"),
        QStringLiteral("    partier som tog mandat i 1998 års kommunfullmäktigval. Trycker du därefter \"Beräkna\""),
        QStringLiteral("    fördelar programmet ut det förvalda antalet (7) platser. Vill du fördela annat antal, fyller"),
        QStringLiteral("    du i önskat antal i rutan \"Antal platser\" och trycker åter på \"Beräkna\".")
    }};
    return topic;
}

const HelpTopic& aboutLots()
{
    static const HelpTopic topic{200, QStringLiteral("  Om lottningar"), {
        QStringLiteral("    Eftersom det är partiernas mandattal som ligger till grund för beräkningarna, alltså i re-"),
        QStringLiteral("    gel små tal, uppstår ofta lottningar. Programmet utför lottningarna slumpvis utom i det "),
        QStringLiteral("    fallet att lottningen sker vid fördelning av den sista platsen. Då stannar programmet "),
        QStringLiteral("    och visar läget innan lottningen. De partier som är inblandade markeras med med \"L\". "),
        QStringLiteral("    Vill man göra en manuell lottning får detta göras utanför programmet. Vill man låta pro-"),
        QStringLiteral("    grammet utföra lottningen trycker man på \"Lotta\"."),
        QStringLiteral(""),
        QStringLiteral("    Alla lottningar markeras med \"L\". Det parti som vunnit lottningen markeras med \"L*\".")
    }};
    return topic;
}

const HelpTopic& otherParties()
{
    static const HelpTopic topic{320, QStringLiteral("  Andra partier eller koalitioner"), {
        QStringLiteral("    Det är möjligt att lägga in andra partier än de förvalda. Använd höger musknapp och "),
        QStringLiteral("    välj \"Infoga rad\" (lägger till en rad ovanför markören) eller \"Lägg till rad\" (lägger till "),
        QStringLiteral("    en rad sist i listan) och skriv därefter in det nya partiets namn och antal mandat. Detta "),
        QStringLiteral("    kan vara ett sätt att arbeta om man vill se hur fördelningen blir om två partier går ihop "),
        QStringLiteral("    i en koalition. Man kan då skapa en ny rad rad och skriva partibeteckningen för koali-"),
        QStringLiteral("    tionen (t.ex. m+c+fp) och därefter partiernas totala antal mandat. Därefter får man sätta "),
        QStringLiteral("    noll (\"0\") på partiernas ursprungliga antal mandat."),
        QStringLiteral("    "),
        QStringLiteral("    Vill man helt ta bort ett parti väljer man höger musknapp och därefter \"Ta bort rad\". Det"),
        QStringLiteral("    är den rad som är markerad som tas bort."),
        QStringLiteral("    "),
        QStringLiteral("    Det är även möjligt att ändra mandattalen för befintliga partier. Ställ markören i fältet "),
        QStringLiteral("    \"Mandat\" och skriv in det nya värdet."),
        QStringLiteral("    "),
        QStringLiteral("    Observera att den ursprungliga mandatfördelningen inte påverkas av ändringarna. Du "),
        QStringLiteral("    kan alltid få tillbaka utgångsläget genom att på nytt välja kommun i rullningslisten.")
    }};
    return topic;
}

const HelpTopic& aboutSeatFiles()
{
    static const HelpTopic topic{140, QStringLiteral("  Om platsfiler"), {
        QStringLiteral("    Programmet medger att man sparar fördelningar i särskilda filer, kallade platsfiler. Det"),
        QStringLiteral("    kan t.ex. vara så att man spara ett antal alternativa fördelningar och kunna hämta dem "),
        QStringLiteral("    på nytt senare.  Välj då \"Spara platsfil\" under arkivmenyn och ange ett namn för filen. "),
        QStringLiteral("    För att titta på en tidigare sparad platsfil välj Arkiv/Öppna platsfil.")
    }};
    return topic;
}

const HelpTopic& aboutOverview()
{
    static const HelpTopic topic{200, QStringLiteral("  Om visa översikt"), {
        QStringLiteral("    Genom att välja \"Visa översikt\" kan man få fram en sammanställning som visar i vilken "),
        QStringLiteral("    ordning partierna tilldelas platserna och vilket parti som får vilken plats.Detta kan vara "),
        QStringLiteral("    intressant om man vill ge svar på frågor av typen \"hur många platser skall nämnden ha "),
        QStringLiteral("    för att partiet skall få ytterligare en plats?\" "),
        QStringLiteral("    "),
        QStringLiteral("    I fönstret Översikt kan man ändra antal platser som skall fördelas. Det är dock inte möj-"),
        QStringLiteral("    ligt att här föra in nya partier eller ändra mandaten. Detta görs i programmets huvud-"),
        QStringLiteral("    fönster.")
    }};
    return topic;
}

const HelpTopic& aboutPrintouts()
{
    static const HelpTopic topic{140, QStringLiteral("  Om utskrifter"), {
        QStringLiteral("    Det är möjligt att skriva ut resultatet av fördelningen, både från huvudfönstret och från "),
        QStringLiteral("    sammanställningen. Utskrift sker i utgångsläget direkt direkt till den skrivare som da-"),
        QStringLiteral("    torn är kopplad till. I dialogrutan kan man även välja \"Skriv ut till fil\", vilket kan vara"),
        QStringLiteral("    bra om man vill använda resultatet i ett annat dokument.")
    }};
    return topic;
}

} // namespace HelpTopics
// clang-format on
