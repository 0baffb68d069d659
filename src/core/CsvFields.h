#pragma once

#include <QString>

// A field of the program's CSV files, fields separated by ";": quoted when it holds ";", a
// quote or a line break, its quotes doubled. A text that a spreadsheet would take for a
// formula (one starting with "=", "+", "-", "@", a tab or a carriage return, such as a party
// named "=HYPERLINK(...)") is quoted with an apostrophe in front, so that the spreadsheet shows
// it as text; a number ("-1", "+2", "3,5") stays a number.
QString csvField(const QString& text);
