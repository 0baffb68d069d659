#pragma once

#include "PrintReports.h"

#include <QStringList>

// A printout written to a text file: Windows-1252, every line ended by CR LF. The file is
// replaced only when the whole report is written and the output closed; a report that stops
// with an error leaves an earlier file of that name as it was.
class TextFileOutput : public ReportOutput
{
public:
    explicit TextFileOutput(QString path);

    // Fonts mean nothing in a text file.
    void setFont(const ReportFont&) override {}
    void open() override;
    void write(const QString& piece) override;
    void endLine() override;
    void close() override;

private:
    QString path_;
    QStringList lines_;
    QString currentLine_;
};
