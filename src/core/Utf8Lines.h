#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// UTF-8 text as Windows and Linux tools save it, cut into lines. Every UTF-8 text the program
// reads from a user (the municipality table, the short names) goes through this one reader:
//
// - a leading byte-order mark (Notepad's "UTF-8 med BOM", a spreadsheet's "CSV UTF-8") is
//   dropped;
// - a line ends at LF, and a CR directly before that LF belongs to the line end (CR LF);
// - the last line needs no line end; a line end after it adds no line.
//
// A CR anywhere else, also one at the very end of the text, is no line end: it stays in its
// line for the format to refuse, so that no line end is read that a writer of LF or CR LF
// would not give back.
struct Utf8Lines
{
    QStringList lines;
    // The number (from 1) of the first line that is not UTF-8 text, or 0 when every line is.
    // Such a line holds U+FFFD where its bytes were not UTF-8.
    int firstLineNotUtf8 = 0;
};

Utf8Lines readUtf8Lines(QByteArrayView bytes);

// The refusal of a text that is not UTF-8, `what` naming it ("tabellen", "filen"): most
// likely saved as ANSI, and how to save it as UTF-8 instead.
QString notUtf8Text(const QString& what);
