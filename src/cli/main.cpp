// ulvrik-cli: makes the municipality data files from a plain table, and the table back from
// the files, so that a municipality can check or update its data after an election; gives the
// windows' results and overviews without the windows; and plans the council's committees.

#include "CliOutput.h"
#include "Command.h"
#include "JoinedNames.h"

#include "PlatformFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <new>
#include <vector>

namespace {

QString usageText(const std::vector<std::unique_ptr<Command>>& commands)
{
    QString text = QStringLiteral("Användning: ulvrik-cli KOMMANDO [flaggor] [argument]\n\n"
                                  "Kommandon:\n");
    for (const auto& command : commands) {
        text += usageLine(QStringLiteral("  "), command->name, command->synopsis);
        for (const QString& line : command->summary.split(u'\n'))
            text += QStringLiteral("      ") + line + u'\n';
    }
    text += QStringLiteral(
        "\n"
        "  ulvrik-cli KOMMANDO --help visar hjälpen för kommandot, ulvrik-cli --version\n"
        "  versionen.\n"
        "\n");
    text += TableFormatHelp;
    text += QStringLiteral(
        "\n"
        "Slutstatus: 0 klart, 1 indata vägrade eller fel vid skrivning, 2 fel argument.\n");
    return text;
}

// "build, dump, import, result och overview".
QString commandNames(const std::vector<std::unique_ptr<Command>>& commands)
{
    QStringList names;
    for (const auto& command : commands)
        names << command->name;
    return joinedNames(names);
}

// Qt Gui's notes on its set-up (no runtime folder for a user without a session, a font
// substituted) are nothing the user can act on; the tool says itself what went wrong.
void onlySeriousQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        printError(message);
}

int runTool()
{
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const std::vector<std::unique_ptr<Command>> commands = allCommands();

    const QString first = arguments.value(0);
    if (first == QLatin1String("-h") || first == QLatin1String("--help"))
        return writeTextToStandardOutput(usageText(commands)) ? Done : Refused;
    if (first == QLatin1String("--version"))
        return writeTextToStandardOutput(versionText()) ? Done : Refused;
    const QString hint = QStringLiteral("(se ulvrik-cli --help)");
    if (arguments.isEmpty()) {
        printError(QStringLiteral("inget kommando; kommandona är %1 %2")
                       .arg(commandNames(commands), hint));
        return Usage;
    }
    for (const auto& command : commands)
        if (command->name == first)
            return command->execute(arguments.mid(1));
    printError((first.startsWith(u'-') ? QStringLiteral("okänd flagga %1 %2")
                                       : QStringLiteral("okänt kommando %1 %2"))
                   .arg(first, hint));
    return Usage;
}

// The argument with each byte that is not part of a UTF-8 character written as \xNN.
QString shownArgument(const QByteArray& bytes)
{
    QString text;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const qsizetype length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : 2;
        const QByteArray character = bytes.mid(i, length);
        const QString decoded = QString::fromUtf8(character);
        if (character.size() == length && decoded.toUtf8() == character &&
            !decoded.contains(QChar::ReplacementCharacter)) {
            text += decoded;
            i += length;
        } else {
            text += QStringLiteral("\\x%1").arg(lead, 2, 16, QLatin1Char('0'));
            ++i;
        }
    }
    return text;
}

// File names are taken as the bytes they are: an argument that would come back as other bytes
// (not UTF-8) is refused, so that nothing is ever read from or written to another name.
int refuseArgumentsNotKeptExactly(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray bytes(argv[i]);
        if (QFile::encodeName(QString::fromLocal8Bit(bytes)) != bytes) {
            printError(QStringLiteral("argumentet \"%1\" är inte giltig UTF-8, och ett filnamn "
                                      "som inte är det kan inte läsas eller skrivas under exakt "
                                      "sitt namn; byt namn på filen")
                           .arg(shownArgument(bytes)));
            return Usage;
        }
    }
    return Done;
}

} // namespace

int main(int argc, char* argv[])
{
    // A closed pipe or the file-size limit is reported as a failed write, not ended silently
    // by the signal.
    platform::ignoreFileSignals();
    try {
        if (const int refused = refuseArgumentsNotKeptExactly(argc, argv); refused != Done)
            return refused;
        // A PDF lays out its text with Qt Gui's fonts. Only the command that writes one makes
        // a QGuiApplication, on the offscreen platform so that it needs no display; every
        // other command runs on Qt Core alone.
        QStringList arguments;
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        if (toolNeedsGuiApplication(arguments)) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            qInstallMessageHandler(onlySeriousQtMessages);
            QGuiApplication application(argc, argv);
            return runTool();
        }
        QCoreApplication application(argc, argv);
        return runTool();
    } catch (const std::bad_alloc&) {
        // Said without a new allocation.
        std::fputs("ulvrik-cli: minnet räckte inte till\n", stderr);
    } catch (const UserVisibleError& error) {
        printError(error.text());
    } catch (const std::exception& error) {
        printError(QStringLiteral("oväntat fel: %1").arg(QString::fromLocal8Bit(error.what())));
    } catch (...) {
        printError(QStringLiteral("oväntat fel"));
    }
    return Refused;
}
