#pragma once

#include "PlanReport.h"

#include <QByteArray>

namespace Planning {

// The report as a PDF document on A4, its fonts embedded, each committee starting on a new
// page where it would otherwise be split but fits on one page; every page numbered. The bytes
// are for the caller to save through the safe file layer. Needs a QGuiApplication (the
// offscreen platform will do). Empty only when Qt could not paint the PDF.
QByteArray planReportPdf(const PlanReportDocument& document);

} // namespace Planning
