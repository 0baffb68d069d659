#pragma once

#include <QByteArrayView>
#include <QJsonDocument>
#include <QString>
#include <optional>

// JSON read as RFC 8259 writes it, with a reason that says what is wrong where it is not: Qt's
// reader takes raw control characters in texts and numbers beyond a double's range, and names
// the fault it meets rather than the one the writer made (a missing comma, a comment, single
// quotes and a leading zero all read to it as "an object that does not end with }").
namespace JsonFields {

struct JsonSyntaxFault
{
    qsizetype offset = 0; // the byte where the fault is seen
    QString reason;       // in Swedish, what is wrong there ("kommatecken saknas ...")
};

// The first fault of `json` as JSON text, or nothing when it is JSON (of any depth up to 1024
// objects and lists inside each other). Linear in the size, whatever the bytes.
std::optional<JsonSyntaxFault> jsonSyntaxFault(QByteArrayView json);

// A document read strictly: the document, or else `problem`, one line with the place of the
// first fault ("rad 3, kolumn 15: filen är inte giltig JSON: kommatecken saknas mellan två
// värden"; "rad 6, kolumn 3: nyckeln ... står två gånger ..."). A byte-order mark is not skipped
// here: the place of a fault is counted in the bytes given.
struct JsonDocumentRead
{
    QJsonDocument document;
    QString problem; // empty when the document was read
};
JsonDocumentRead readJsonDocument(QByteArrayView json);

} // namespace JsonFields
