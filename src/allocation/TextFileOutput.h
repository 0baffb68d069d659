#pragma once

#include "PrintReports.h"

#include <QStringList>

// A printout gathered as the bytes of a text file: Windows-1252, every line ended by CR LF.
class TextBytesOutput : public ReportOutput
{
public:
    // Fonts mean nothing in a text file.
    void setFont(const ReportFont&) override {}
    void open() override;
    void write(const QString& piece) override;
    void endLine() override;
    void close() override {}

    // Everything written since open(); a last piece without a line end stays as it is.
    QByteArray bytes() const;

private:
    QStringList lines_;
    QString currentLine_;
};

// A printout written to a text file. The file is replaced only when the whole report is written
// and the output closed; a report that stops with an error leaves an earlier file of that name
// as it was.
class TextFileOutput : public TextBytesOutput
{
public:
    explicit TextFileOutput(QString path);

    void close() override;

private:
    QString path_;
};
