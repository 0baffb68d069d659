#pragma once

#include "PrinterOutput.h"

#include <QList>
#include <QPageLayout>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <cmath>

// A printout on paper read back from a PDF with pdftotext, and the pages it must hold.
namespace PdfTextPages {

// One Courier character at 10 points is 6 points wide, and pdftotext -fixed 6 gives each
// 6 points of the page one column, so the blanks of the report come back.
constexpr double CharacterWidth = 6.0;

inline const QString Title = QStringLiteral("     Fördelning av nämndplatser");

inline QString rightTrimmed(QString line)
{
    while (line.endsWith(u' '))
        line.chop(1);
    return line;
}

// The report's lines as the paper must hold them: each cut into pieces as wide as the
// printable width, as many lines to a page as the fixed pitch allows; blank lines left out,
// as pdftotext does not keep them.
inline QList<QStringList> expectedPages(const QStringList& reportLines, const QPageLayout& layout)
{
    const QRectF area = layout.paintRect(QPageLayout::Point);
    const int columns = static_cast<int>(area.width() / CharacterWidth);
    const int linesPerPage = static_cast<int>(area.height() / PrinterOutput::LinePitchPoints);

    QStringList physical;
    for (const QString& line : reportLines) {
        if (line.isEmpty())
            physical << QString();
        for (qsizetype start = 0; start < line.size(); start += columns)
            physical << line.mid(start, columns);
    }
    QList<QStringList> pages;
    for (qsizetype first = 0; first < physical.size(); first += linesPerPage) {
        QStringList page;
        for (const QString& line : physical.mid(first, linesPerPage))
            if (!rightTrimmed(line).isEmpty())
                page << rightTrimmed(line);
        if (!page.isEmpty())
            pages << page;
    }
    return pages;
}

// The text of each page, read back with pdftotext, the left margin of the layout taken off (a
// line that starts within it is marked with "!").
inline QList<QStringList> pagesReadBack(const QString& pdfPath, const QPageLayout& layout)
{
    const int marginColumns =
        static_cast<int>(std::lround(layout.margins(QPageLayout::Point).left() / CharacterWidth));
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-fixed"), QStringLiteral("6"), pdfPath, QStringLiteral("-")});
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return {};
    const QStringList pageTexts =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\f', Qt::SkipEmptyParts);
    QList<QStringList> pages;
    for (const QString& text : pageTexts) {
        QStringList page;
        for (const QString& line : text.split(u'\n')) {
            const QString trimmed = rightTrimmed(line);
            if (trimmed.isEmpty())
                continue;
            page << (trimmed.startsWith(QString(marginColumns, u' ')) ? trimmed.mid(marginColumns)
                                                                      : u'!' + trimmed);
        }
        if (!page.isEmpty())
            pages << page;
    }
    return pages;
}

// The title is set in 12 points, wider than the 6-point columns, so only its words are
// compared; every other line must come back blank for blank.
inline void normaliseTitle(QList<QStringList>& pages)
{
    for (QStringList& page : pages)
        for (QString& line : page)
            if (line.simplified() == Title.simplified())
                line = Title.simplified();
}

} // namespace PdfTextPages

// Line by line first, so that a failure names the line.
#define COMPARE_PAGES(actual, expected)                                                            \
    do {                                                                                           \
        for (qsizetype p = 0; p < std::min((actual).size(), (expected).size()); ++p)               \
            for (qsizetype l = 0; l < std::min((actual)[p].size(), (expected)[p].size()); ++l)     \
                QCOMPARE((actual)[p][l], (expected)[p][l]);                                        \
        QCOMPARE(actual, expected);                                                                \
    } while (false)
