#pragma once

#include "CountReport.h"

#include <QByteArray>

namespace Count {

// The protocol extract as a PDF document on A4, its fonts embedded, every page numbered (the
// plan report's typesetter, Planning::printPdf). The bytes are for the caller to save through
// the safe file layer. Needs a QGuiApplication (the offscreen platform will do). Empty only
// when Qt could not paint the PDF.
QByteArray countReportPdf(const CountReport& report);

} // namespace Count
