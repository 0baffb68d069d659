#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The plain table from which the two municipality data files are made, and back.
//
// The table is UTF-8 text, each line ended by LF (CR LF, a leading byte-order mark and a last
// line without a line end, as Windows tools save text, are read too, by readUtf8Lines):
//
//     valår;2022
//     Exempelby;s;20
//     Exempelby;m;15
//
// The first line is "valår;" and the election year (at most 5 bytes), which goes into name
// slot 30 of record 1. Every other line is one party: municipality;party;mandates. The lines
// of one municipality stand together, its parties in their order. Lines with an empty
// municipality name make up record 0, the record that text typed into the choice box reads;
// they stand directly after the year line. Without them record 0 holds ten empty parties (no
// name, 0 mandates), so that typing in the box shows ten empty rows; a table may therefore
// not spell out exactly those ten parties, and a dump leaves them out.
//
// Party names and the year hold at most 5 characters (5 bytes in Windows-1252); mandates are
// written as plain decimal 0 to 255 (no sign, blanks or leading zeros); no text holds a control
// character, and every character must exist in Windows-1252. A municipality has at most 30
// parties, and the one that sorts first (record 1, whose slot 30 holds the year) at most 29.
// Only a table in this form is accepted, so that dumping the files built from it gives back
// the same bytes (with LF line ends and no byte-order mark).
//
// The name list keeps the table's order of municipalities (the box sorts it when it reads
// it); the records stand in the box's order.

struct TableProblem
{
    int line = 0; // 1-based; 0 when the problem names no line
    QString text;
    int repeats = 0; // further lines after `line` with the very same problem
};

struct MunicipalityFilesContent
{
    QByteArray nameList; // KommunNamn.txt
    QByteArray data;     // Kommundta.sav
    int municipalities = 0;
};

struct BuildResult
{
    std::optional<MunicipalityFilesContent> files; // set when the table was accepted
    QList<TableProblem> problems; // the refused lines by line number, a repeated problem once
};

// What keeps `text` from being a field of the table, or nothing: a control character, a
// character that Windows-1252 lacks, or more than `maxBytes` bytes (characters) in Windows-1252
// when that is above 0. `what` names the field in the message ("partinamnet").
std::optional<QString> textFault(const QString& text, const QString& what, int maxBytes);

// Reads the table's bytes and makes the two files, or names every line that is refused.
BuildResult buildMunicipalityFiles(const QByteArray& table);

struct DumpResult
{
    std::optional<QByteArray> table;
    QList<TableProblem> problems; // what in the files no table can say
    QStringList warnings;         // what the program ignores and the table leaves out
};

// The table that the two files say. Refuses files that no accepted table would give.
DumpResult dumpMunicipalityFiles(const QByteArray& nameList, const QByteArray& data);
