#include "PrinterOutput.h"

#include "Errors.h"

#include <QFontMetricsF>
#include <QPrinter>
#include <algorithm>
#include <cmath>

namespace {

// Where the baseline lies within a line, as a share of the line pitch; the same for every
// font, so that pieces of different sizes on one line stand on one baseline.
constexpr double BaselineShare = 0.8;
// Slack when comparing summed glyph advances with the page width.
constexpr double WidthTolerance = 0.01;

QFont printerFont(const ReportFont& font)
{
    QFont printerFont(font.family);
    printerFont.setStyleHint(QFont::TypeWriter);
    printerFont.setFixedPitch(font.fixedPitch);
    printerFont.setPointSize(font.pointSize);
    printerFont.setBold(font.bold);
    return printerFont;
}

bool onlyBlanks(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c == u' '; });
}

} // namespace

PrinterOutput::PrinterOutput(QPrinter& printer)
    : printer_(printer), font_(printerFont(ReportFont{})), advance_(characterAdvance(ReportFont{}))
{}

PrinterOutput::~PrinterOutput()
{
    if (painter_.isActive()) {
        printer_.abort();
        painter_.end();
    }
}

// The width of one character of the font, from the font's design rather than from the glyphs
// at the printer's pixel size, which the font engine rounds (a 10-point Courier character
// is 6 points wide, not 6.01). The text device sets its characters in these steps.
double PrinterOutput::characterAdvance(const ReportFont& font) const
{
    constexpr int DesignSize = 1000;
    QFont design = printerFont(font);
    design.setPixelSize(DesignSize);
    const double share = QFontMetricsF(design).horizontalAdvance(u'0') / DesignSize;
    return share * fromPoints(font.pointSize);
}

double PrinterOutput::fromPoints(double points) const
{
    return points * printer_.resolution() / 72.0;
}

void PrinterOutput::setFont(const ReportFont& font)
{
    font_ = printerFont(font);
    advance_ = characterAdvance(font);
    if (painter_.isActive())
        painter_.setFont(font_);
}

void PrinterOutput::open()
{
    if (!painter_.begin(&printer_))
        throw FileError(PrinterErrorText);
    painter_.setFont(font_);
    painter_.setPen(Qt::black);
    x_ = 0;
    line_ = 0;
    pendingPages_ = 0;
    pages_ = 1;
    linesPerPage_ =
        std::max(1, static_cast<int>(std::floor(printer_.height() / fromPoints(LinePitchPoints))));
    checkPrinter();
}

void PrinterOutput::write(const QString& piece)
{
    requireOpen();
    const double pageWidth = printer_.width();
    const double pitch = fromPoints(LinePitchPoints);

    qsizetype start = 0;
    while (start < piece.size()) {
        // As many characters as the rest of the line holds.
        qsizetype count = std::min<qsizetype>(
            piece.size() - start,
            static_cast<qsizetype>(std::floor((pageWidth - x_ + WidthTolerance) / advance_)));
        if (count <= 0) {
            if (x_ > 0) {
                nextLine();
                continue;
            }
            // A page narrower than one character still takes one per line.
            count = 1;
        }
        const QStringView part = QStringView(piece).mid(start, count);
        if (!onlyBlanks(part)) {
            startPendingPages();
            painter_.drawText(QPointF(x_, line_ * pitch + BaselineShare * pitch), part.toString());
        }
        x_ += count * advance_;
        start += count;
    }
    checkPrinter();
}

void PrinterOutput::endLine()
{
    requireOpen();
    nextLine();
    checkPrinter();
}

void PrinterOutput::close()
{
    requireOpen();
    if (!painter_.end())
        throw FileError(PrinterErrorText);
    checkPrinter();
}

void PrinterOutput::requireOpen() const
{
    if (!painter_.isActive())
        throw FileError(PrinterErrorText);
}

void PrinterOutput::checkPrinter() const
{
    if (printer_.printerState() == QPrinter::Error || printer_.printerState() == QPrinter::Aborted)
        throw FileError(PrinterErrorText);
}

void PrinterOutput::nextLine()
{
    x_ = 0;
    if (++line_ >= linesPerPage_) {
        line_ = 0;
        ++pendingPages_;
    }
}

void PrinterOutput::startPendingPages()
{
    for (; pendingPages_ > 0; --pendingPages_) {
        if (!printer_.newPage())
            throw FileError(PrinterErrorText);
        ++pages_;
    }
}
