#pragma once

#include <QString>
#include <QStringView>

// The rule every name read from a file keeps (a party, a cooperation, a committee, a
// municipality; a candidate of a count), so that a name is what it seems: no character that
// changes how the text around it reads (a newline forging a report's row, ESC reaching the
// terminal, a bidi control turning "12 mandat" into "21") and no invisible one that makes two
// names look alike. Names are kept in one form, so that the same name typed two ways is one.
namespace Names {

// The form a name is kept and compared in: Unicode NFC ("Ä" as one character or as "A" and a
// combining diaeresis), without the blanks around it (no-break spaces too) and without a
// byte-order mark at its start (a file's mark left on the first text by the program that wrote
// it). Two names are one name when their forms are equal.
QString normalName(const QString& text);

// Why `name` cannot be a name, as words that follow the name's place ("har ett styrtecken
// (U+001B)"); empty when it can. Refused: control characters (also the line and paragraph
// separators), bidi controls (U+202A–U+202E, U+2066–U+2069, U+200E, U+200F, U+061C), zero-width
// and other invisible format characters (U+200B–U+200D, U+2060, U+FEFF after the first
// character, U+00AD, ...), and half of a surrogate pair without the other.
QString nameFault(QStringView name);

// The name as a message may quote it: every character that nameFault refuses written as
// "<U+202E>", and a name longer than `most` characters cut there with "…".
QString visibleName(QStringView name, qsizetype most = 60);

// The characters of `name` as a reader counts them (a character beyond the Basic Multilingual
// Plane is one, not two).
qsizetype nameLength(QStringView name);

} // namespace Names
