#pragma once

#include "PlanReport.h"

#include <QByteArray>

class QPagedPaintDevice;

namespace Planning {

// The report as a PDF document on A4, its fonts embedded, every page numbered (typeset by
// printPdf). A committee starts on a new page where it would otherwise be split but fits on
// one page; a committee longer than a page keeps each election, and then each scenario,
// together the same way. The bytes are for the caller to save through the safe file layer.
// Needs a QGuiApplication (the offscreen platform will do). Empty only when Qt could not paint
// the PDF.
QByteArray planReportPdf(const PlanReportDocument& document);

// The same pages painted on a device of the caller's page size and margins: a printer. False
// when the device cannot be painted on.
bool paintPlanReport(const PlanReportDocument& document, QPagedPaintDevice& device);

} // namespace Planning
