#pragma once

#include "Errors.h"

#include <QString>
#include <cerrno>
#include <cstdio>

// What every command of the tool returns.
enum ExitStatus { Done = 0, Refused = 1, Usage = 2 };

// A message on standard error, named after the tool.
inline void printError(const QString& text)
{
    std::fputs(qPrintable(QStringLiteral("ulvrik-cli: %1\n").arg(text)), stderr);
}

// A file error in the tool's own language: the common reasons in Swedish, any other in the
// system's words.
inline QString fileErrorReason(const FileError& error)
{
    if (error.sizeLimit() > 0)
        return QStringLiteral("filen är större än %1 byte, mer än en sådan fil kan hålla")
            .arg(error.sizeLimit());
    if (error.text() == FileErrorText::NotFound)
        return QStringLiteral("filen finns inte");
    switch (error.systemError()) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("disken är full");
    case EFBIG:
        return QStringLiteral("filen blir större än systemet tillåter (disken eller "
                              "gränsen för filstorlek är nådd)");
    case EACCES:
    case EPERM:
        return QStringLiteral("åtkomst nekas");
    case EROFS:
        return QStringLiteral("filsystemet är skrivskyddat");
    case ENOENT:
        return QStringLiteral("filen eller mappen finns inte");
    case ENOTDIR:
        return QStringLiteral("en del av sökvägen är inte en mapp");
    case EISDIR:
        return QStringLiteral("det är en mapp");
    default:
        return error.text();
    }
}
