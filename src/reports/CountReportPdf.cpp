/*
 * Passes the count report's sections and title to printPdf.
 */
#include "CountReportPdf.h"

#include "PdfPages.h"

namespace Count {

QByteArray countReportPdf(const CountReport& report)
{
    return Planning::printPdf(report.sections, report.title);
}

} // namespace Count
