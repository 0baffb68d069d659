#pragma once

#include "PrintReports.h"

#include <QFont>
#include <QPainter>

class QPrinter;

// A printout sent to a printer, in the manner of a line printer's text device: pieces are
// set left to right in the font in force, a line end moves to the next line, a page that is
// full starts the next one, and a line wider than the page goes on at the start of the next
// line. Lines stand a fixed distance apart, whatever font a fontconfig substitute brings, so
// that a page holds the same lines on every machine. Closing ends the job; a job that is not
// closed (a report stopped by an error) is aborted when the output goes.
class PrinterOutput : public ReportOutput
{
public:
    // Six lines to the inch.
    static constexpr double LinePitchPoints = 12.0;

    explicit PrinterOutput(QPrinter& printer);
    ~PrinterOutput() override;
    PrinterOutput(const PrinterOutput&) = delete;
    PrinterOutput& operator=(const PrinterOutput&) = delete;

    void setFont(const ReportFont& font) override;
    void open() override;
    void write(const QString& piece) override;
    void endLine() override;
    void close() override;

    // Physical pages started so far.
    int pageCount() const { return pages_; }

private:
    void requireOpen() const;
    void checkPrinter() const;
    void nextLine();
    void startPendingPages();
    double fromPoints(double points) const;
    double characterAdvance(const ReportFont& font) const;

    QPrinter& printer_;
    QPainter painter_;
    QFont font_;
    double advance_; // of one character in the font in force
    double x_ = 0;
    int line_ = 0; // on the current page, from 0
    int linesPerPage_ = 1;
    int pendingPages_ = 0; // pages to start before the next text is set
    int pages_ = 0;
};

// The text of the error raised when the printer cannot start or go on with a job.
inline const QString PrinterErrorText = QStringLiteral("Printer error");
