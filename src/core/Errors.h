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

// Opening, reading or writing a file failed; the text names the failure. The system's error
// number (errno, 0 when the failure is not the system's) and, for an input refused for its
// size, the bound it passed let the companion tool say the reason in its own words.
class FileError : public UserVisibleError
{
public:
    explicit FileError(QString text, int systemError = 0, qint64 sizeLimit = 0)
        : UserVisibleError(std::move(text)), systemError_(systemError), sizeLimit_(sizeLimit)
    {}

    int systemError() const { return systemError_; }
    // The most bytes the input may hold; 0 unless the input was refused as too large.
    qint64 sizeLimit() const { return sizeLimit_; }
    // The file of a set written together that failed, as its writer named it; empty otherwise.
    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }

private:
    int systemError_ = 0;
    qint64 sizeLimit_ = 0;
    QString path_;
};

namespace FileErrorText {
inline const QString NotFound = QStringLiteral("File not found");
inline const QString ReadBeyondEnd = QStringLiteral("Read beyond end of file");
} // namespace FileErrorText
