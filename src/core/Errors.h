#pragma once

#include <QString>
#include <exception>

// An error whose text is shown to the user as it stands by the general error handler.
class UserVisibleError : public std::exception
{
public:
    explicit UserVisibleError(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& text() const { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    QByteArray utf8_;
};

// A text that should have held an integer: "'abc' is not a valid integer value".
class ConversionError : public UserVisibleError
{
public:
    using UserVisibleError::UserVisibleError;
};

// Opening, reading or writing a file failed; the text names the failure.
class FileError : public UserVisibleError
{
public:
    using UserVisibleError::UserVisibleError;
};

namespace FileErrorText {
inline const QString NotFound = QStringLiteral("File not found");
inline const QString ReadBeyondEnd = QStringLiteral("Read beyond end of file");
} // namespace FileErrorText
