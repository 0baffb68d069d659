#pragma once

#include "Errors.h"

#include <QString>
#include <cstdio>

// What every command of the tool returns.
enum ExitStatus { Done = 0, Refused = 1, Usage = 2 };

// A message on standard error, named after the tool.
inline void printError(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("ulvrik-cli: %1\n").arg(text)), stderr);
}

// A file error in the tool's own language.
inline QString fileErrorReason(const FileError& error)
{
    if (error.text() == FileErrorText::NotFound)
        return QStringLiteral("filen finns inte");
    return error.text();
}
