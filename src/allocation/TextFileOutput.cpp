#include "TextFileOutput.h"

#include "SafeFiles.h"
#include "SystemErrorText.h"
#include "Windows1252.h"

void TextBytesOutput::open()
{
    lines_.clear();
    currentLine_.clear();
}

void TextBytesOutput::write(const QString& piece)
{
    currentLine_ += piece;
}

void TextBytesOutput::endLine()
{
    lines_.append(currentLine_);
    currentLine_.clear();
}

QByteArray TextBytesOutput::bytes() const
{
    // A last piece without a line end still belongs to the file.
    QByteArray bytes = crlfLines(lines_);
    if (!currentLine_.isEmpty())
        bytes += Windows1252::encode(currentLine_);
    return bytes;
}

TextFileOutput::TextFileOutput(QString path) : path_(std::move(path)) {}

void TextFileOutput::close()
{
    onFile(path_, FileAction::Save, [this] { writeFileAtomically(path_, bytes()); });
}
