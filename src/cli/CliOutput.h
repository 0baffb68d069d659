#pragma once

#include <QString>
#include <cstdio>

// What every command of the tool returns.
enum ExitStatus { Done = 0, Refused = 1, Usage = 2 };

// A message on standard error, named after the tool.
inline void printError(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("ulvrik-cli: %1\n").arg(text)), stderr);
}
