#pragma once

#include <QString>
#include <QStringList>

// The texts every printout holds, as they must come out, for the printout tests.
namespace PrintExpected {

inline const QString Closing = QStringLiteral("     © Orvanda");
inline const QString YearLine1998 = QStringLiteral(
    "     Parti och Ant Mandat visar fördelningen i fullmäktige efter 1998 års val.");
inline const QString ResultHeadings = QStringLiteral(
    "                    Parti          Mandat         Platser        Lottning       ");

// The result printout's lines after the head for the example: s 20, m 15, c 6 and 5 seats.
inline const QStringList ExampleResultBody = {
    ResultHeadings,
    "",
    "     1              s              20             3                             ",
    "     2              m              15             2                             ",
    "     3              c              6                                            ",
    "",
    "     Sammanräknat                  41             5                             ",
};

// Lines 1 to 15; `kind` is "givet" (the result) or "olika" (the overview).
inline QStringList head(const QString& date, const QString& kind, const QString& yearLine,
                        const QString& captionLine)
{
    return {
        QStringLiteral("%1").arg(date, 78),
        QString(),
        QStringLiteral("     Fördelning av nämndplatser"),
        QString(),
        QStringLiteral("     Nedan visas en fördelning av platser i kommunala nämnder vid %1 antal")
            .arg(kind),
        QStringLiteral(
            "     platser i nämnden. Vid beräkningen har reglerna i lagen om proportionellt"),
        QStringLiteral(
            "     valsätt (SFS 1992:339) tillämpats. Siffrorna visar partiernas antal plat-"),
        QStringLiteral(
            "     ser, när de utfaller samt eventuella lottningar mellan partierna. En lott-"),
        QStringLiteral(
            "     ning markeras med \"L\" för alla partier som deltar i lottningen. Det parti"),
        QStringLiteral(
            "     som vunnit lottningen markeras med \"L*\". Lottningen görs slumpmässigt, var-"),
        QStringLiteral(
            "     för utfallet av lottningen kan bli ett annat nästa gång beräkningen görs."),
        yearLine,
        QString(),
        captionLine,
        QString(),
    };
}

// Six empty lines and the closing line.
inline QStringList tail()
{
    return {QString(), QString(), QString(), QString(), QString(), QString(), Closing};
}

// The file: every line ended by CR LF, one byte per character (Latin-1 and Windows-1252 agree
// on every character these texts use).
inline QByteArray fileBytes(const QStringList& lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

} // namespace PrintExpected
