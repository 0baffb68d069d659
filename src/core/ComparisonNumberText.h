#pragma once

#include <QLocale>
#include <QString>

// A comparison number as the status bar shows it: the 32-bit value widened exactly to double,
// 15 significant digits in general format with trailing zeros (and a trailing separator)
// dropped, plain ASCII digits and minus sign, no grouping; only the decimal separator comes
// from the locale. QLocale::toString would bring its own minus sign, grouping and exponents.
QString comparisonNumberText(float value, const QLocale& locale = QLocale());
