#pragma once

#include "PrintDocument.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QPagedPaintDevice;

namespace Planning {

// The sections typeset as a PDF document on A4, its fonts embedded, every page footed with
// `title` and its number. Needs a QGuiApplication. Empty only when Qt could not paint the PDF.
QByteArray printPdf(const QList<PrintSection>& sections, const QString& title);

// The same pages on a device of the caller's page size and margins (a printer): false when it
// cannot be painted on.
bool printPages(const QList<PrintSection>& sections, const QString& title,
                QPagedPaintDevice& device);

} // namespace Planning
