#include "TextFileOutput.h"

#include "TextFile.h"

TextFileOutput::TextFileOutput(QString path) : path_(std::move(path)) {}

void TextFileOutput::open()
{
    lines_.clear();
    currentLine_.clear();
}

void TextFileOutput::write(const QString& piece)
{
    currentLine_ += piece;
}

void TextFileOutput::endLine()
{
    lines_.append(currentLine_);
    currentLine_.clear();
}

void TextFileOutput::close()
{
    // A last piece without a line end still belongs to the file.
    QByteArray bytes = crlfLines(lines_);
    if (!currentLine_.isEmpty())
        bytes += Windows1252::encode(currentLine_);
    writeFileAtomically(path_, bytes);
}
