#pragma once

#include "Errors.h"

#include <QString>
#include <utility>

// The system's reasons for a failed file operation (errno), in Swedish: the one table that the
// companion tool's messages and the windows' error boxes both use.

// The reason, "det är en mapp": its own text for every error the file layer can meet, and for
// any other the system's number and words.
QString systemErrorInSwedish(int error);

enum class FileAction { Read, Save };

// What a window's error box says of `error` on the file at `path`. The texts the program
// defines stay as they are ("File not found", "Read beyond end of file", a refusal for size),
// and so does the system's own text of a full disk ("File too large", "No space left on
// device", as the error box has always shown it); any other system error is said in Swedish
// and names the file: "Filen val.pls kan inte läsas: det är en mapp".
QString fileErrorText(const FileError& error, const QString& path, FileAction action);

// Runs `operation` on the file at `path`; a FileError leaves with the text of fileErrorText,
// keeping its system error and size bound, and the path.
template <typename Operation>
decltype(auto) onFile(const QString& path, FileAction action, Operation&& operation)
{
    try {
        return std::forward<Operation>(operation)();
    } catch (const FileError& error) {
        FileError named(fileErrorText(error, path, action), error.systemError(), error.sizeLimit());
        named.setPath(path);
        throw named;
    }
}
