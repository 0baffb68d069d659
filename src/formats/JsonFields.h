#pragma once

#include "Names.h"
#include "ProblemList.h"

#include <QByteArrayView>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// What the readers of JSON files share: typed access to an object's fields, each problem naming
// the field's place in the file; Swedish words for JSON's kinds of value and for the faults of
// Qt's reader; and a scan for what Qt's reader does not say.
namespace JsonFields {

// The problems of one file, each headed by the file's name, and counted under the file the user
// gave (`source`: the zip of a member) where that is another.
class FileProblems
{
public:
    // How a field at fault is named: "fältet PLATS saknas", or "PLATS: saknas".
    enum class Wording { Field, Place };

    FileProblems(const QString& file, ProblemList& problems, Wording wording = Wording::Field)
        : FileProblems(file, file, problems, wording)
    {}
    FileProblems(const QString& file, const QString& source, ProblemList& problems,
                 Wording wording = Wording::Field)
        : file_(file), source_(source), problems_(problems), wording_(wording)
    {}
    void add(const QString& text)
    {
        problems_.add(source_, QStringLiteral("%1: %2").arg(file_, text));
        found_ = true;
    }
    bool found() const { return found_; }
    Wording wording() const { return wording_; }

private:
    const QString& file_;
    const QString& source_;
    ProblemList& problems_;
    Wording wording_;
    bool found_ = false;
};

// A file of one of the program's own formats parsed by `parse` (bytes, FileProblems&), which
// names every problem by its place: the value, or nothing, and the problems as lines
// "SOURCE: PLACE: text" (the first 20, then a line counting the rest).
template <typename Value> struct OwnFileResult
{
    std::optional<Value> value;
    QStringList problems;
};
template <typename Value, typename Parse>
OwnFileResult<Value> parseOwnFile(const QByteArray& bytes, const QString& source, Parse parse)
{
    ProblemList found;
    FileProblems problems(source, found, FileProblems::Wording::Place);
    std::optional<Value> value = parse(bytes, problems);
    return {std::move(value), found.lines()};
}

// "en text", "ett tal", "en lista", ...: what a value of the type is, for "ska vara ...".
QString kindName(QJsonValue::Type type);

// The field `key` of `object` when it is of the type given; `path` names it in a problem.
std::optional<QJsonValue> field(const QJsonObject& object, const QString& key, const QString& path,
                                QJsonValue::Type type, FileProblems& problems);

// As `field`, for a field that may be left out.
std::optional<QJsonValue> optionalField(const QJsonObject& object, const QString& key,
                                        const QString& path, QJsonValue::Type type,
                                        FileProblems& problems);

// Why Qt's reader refused a document, in Swedish.
QString parseErrorReason(QJsonParseError::ParseError error);

// A place in a file's text: line and column from 1, the column counted in characters.
struct TextPosition
{
    qsizetype line = 1;
    qsizetype column = 1;
};

// The place of the byte at `offset` in UTF-8 text (an offset past the end: the end).
TextPosition textPosition(QByteArrayView text, qsizetype offset);

// One open object or list of the scan, from the outermost in.
struct JsonFrame
{
    bool object = false;
    bool expectKey = false;
    QString key;         // objects: the member being read
    qsizetype index = 0; // lists: the item being read
    QSet<QString> keys;
};

// "a.b[2].c": the place of the value being read in the innermost frame.
QString framePath(const std::vector<JsonFrame>& stack);

// What the Qt reader does not say about a document it accepted: an object holding the same
// key twice (the reader keeps the last one), and numbers as the file writes them (the reader
// holds numbers as doubles).
struct JsonScan
{
    QString fault;             // the key given twice, in a sentence; empty when none
    qsizetype faultOffset = 0; // where that key starts
    // The texts of the numbers that `keepNumber` chose, by their place (framePath), at most
    // MaxKeptNumberTexts of them.
    QHash<QString, QString> numberTexts;
};

// Only the first problems of a file are listed, so a few number texts are all ever shown.
inline constexpr qsizetype MaxKeptNumberTexts = 100;

using NumberFilter = std::function<bool(const std::vector<JsonFrame>& stack, const QString& text)>;

// Only run on a document that the Qt reader accepted.
JsonScan scanJson(QByteArrayView json, const NumberFilter& keepNumber = {});

// One of the program's own file formats, as its problems name it.
struct OwnFormat
{
    QString format;   // "orvanda-namndplan", the value of the file's "format"
    int version = 1;  // the newest version this program reads
    QString kind;     // "nämndplan": "filen är ingen nämndplan"
    QString definite; // "planen": "planen är av version 2"
    QString item;     // "en plan": "en plan av version 1 har ingen sådan"
};

// The object of a file of `format`: a UTF-8 byte-order mark skipped, the JSON read (a fault
// with its line and column), and the format and a version no newer than this program's
// checked. Nothing, with the problem said, when any of that fails: such a file is not read
// further.
std::optional<QJsonObject> ownFormatObject(const QByteArray& bytes, const OwnFormat& format,
                                           FileProblems& problems);

// The problem of a key that the version does not have: refused, not dropped, so that a newer
// program's file never loses what it said by being saved here.
QString unknownKeyText(const OwnFormat& format, int version);

// "\"a\" eller \"b\"", "\"a\", \"b\" eller \"c\"": the words a value may be.
QString alternatives(const QStringList& words);

// "namnder[2].ledamoter": the member `key` of the object at `place` ("" for the file's own).
QString memberPlace(const QString& place, const QString& key);

// What the readers of the program's own files do with every object: each problem said with its
// place, a key that the version does not have refused, an item that must be an object, a word
// that names one of an enum's values.
class OwnFormatReader
{
public:
    OwnFormatReader(const OwnFormat& format, FileProblems& problems)
        : format_(format), problems_(problems)
    {}

protected:
    void add(const QString& place, const QString& text)
    {
        problems_.add(QStringLiteral("%1: %2").arg(place, text));
    }

    // Whether a list holds no more items than the file may have; a longer one is not read.
    // `text` says "%1 items; at most %2".
    bool within(const QJsonArray& list, const QString& at, qsizetype most, const QString& text)
    {
        if (list.size() <= most)
            return true;
        add(at, text.arg(list.size()).arg(most));
        return false;
    }

    // A name as the file's reader keeps it (Names::normalName), once it keeps the rule of names.
    QString checkedName(const QString& text, const QString& at)
    {
        const QString fault = Names::nameFault(text);
        if (!fault.isEmpty()) {
            add(at, QStringLiteral("namnet %1").arg(fault));
            return text;
        }
        return Names::normalName(text);
    }

    // A key that this version of the file does not have is refused, not dropped.
    void knownKeys(const QJsonObject& object, const QString& place, const QStringList& keys)
    {
        for (const QString& key : object.keys())
            if (!keys.contains(key))
                add(memberPlace(place, Names::visibleName(key)),
                    unknownKeyText(format_, version_ > 0 ? version_ : format_.version));
    }

    // The object that an item of a list must be, or nothing.
    std::optional<QJsonObject> object(const QJsonValue& value, const QString& place)
    {
        if (value.isObject())
            return value.toObject();
        add(place, QStringLiteral("ska vara %1").arg(kindName(QJsonValue::Object)));
        return std::nullopt;
    }

    // The field `key`, a word of the file that names one of an enum's values; `fallback` when
    // it is not.
    template <typename Value>
    Value word(const QJsonObject& object, const QString& key, const QString& place,
               std::optional<Value> (*fromKey)(const QString&), const QStringList& words,
               Value fallback)
    {
        const QString at = memberPlace(place, key);
        const auto value = field(object, key, at, QJsonValue::String, problems_);
        if (!value)
            return fallback;
        if (const auto known = fromKey(value->toString()))
            return *known;
        add(at, QStringLiteral("ska vara %1, inte %2")
                    .arg(alternatives(words), quoted(Names::visibleName(value->toString()))));
        return fallback;
    }

    const OwnFormat& format_;
    FileProblems& problems_;
    int version_ = 0; // the version of the file being read, once the reader knows it
};

} // namespace JsonFields
