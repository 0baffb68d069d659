#include "JsonFields.h"

#include "JsonSyntax.h"
#include "Names.h"

#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace JsonFields {

namespace {

// The text of a JSON string's inside (the document is valid, so every escape is whole).
QString decodedString(QByteArrayView inside)
{
    if (!inside.contains('\\'))
        return QString::fromUtf8(inside);
    QString text;
    qsizetype start = 0;
    for (qsizetype i = 0; i < inside.size(); ++i) {
        if (inside[i] != '\\')
            continue;
        text += QString::fromUtf8(inside.sliced(start, i - start));
        const char escape = inside[++i];
        switch (escape) {
        case 'b':
            text += QLatin1Char('\b');
            break;
        case 'f':
            text += QLatin1Char('\f');
            break;
        case 'n':
            text += QLatin1Char('\n');
            break;
        case 'r':
            text += QLatin1Char('\r');
            break;
        case 't':
            text += QLatin1Char('\t');
            break;
        case 'u':
            // UTF-16 units: a surrogate pair comes together as two of them.
            text += QChar(static_cast<char16_t>(
                QByteArray(inside.sliced(i + 1, 4).data(), 4).toUShort(nullptr, 16)));
            i += 4;
            break;
        default:
            text += QLatin1Char(escape);
        }
        start = i + 1;
    }
    return text + QString::fromUtf8(inside.sliced(start));
}

// The position after the string that starts with the quote at `start`.
qsizetype stringEnd(QByteArrayView json, qsizetype start)
{
    qsizetype i = start + 1;
    while (json[i] != '"')
        i += json[i] == '\\' ? 2 : 1;
    return i + 1;
}

// The place of the object that the innermost frame is.
QString objectPath(const std::vector<JsonFrame>& stack)
{
    QString path;
    for (size_t k = 0; k + 1 < stack.size(); ++k)
        path += stack[k].object ? (path.isEmpty() ? QString() : QStringLiteral(".")) + stack[k].key
                                : QStringLiteral("[%1]").arg(stack[k].index);
    return path;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNumberCharacter(char c)
{
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

} // namespace

QString kindName(QJsonValue::Type type)
{
    switch (type) {
    case QJsonValue::Bool:
        return QStringLiteral("true eller false");
    case QJsonValue::Double:
        return QStringLiteral("ett tal");
    case QJsonValue::String:
        return QStringLiteral("en text");
    case QJsonValue::Array:
        return QStringLiteral("en lista");
    default:
        return QStringLiteral("ett objekt");
    }
}

std::optional<QJsonValue> field(const QJsonObject& object, const QString& key, const QString& path,
                                QJsonValue::Type type, FileProblems& problems)
{
    const bool named = problems.wording() == FileProblems::Wording::Field;
    const QJsonValue value = object.value(key);
    if (value.isUndefined()) {
        problems.add(named ? QStringLiteral("fältet %1 saknas").arg(path)
                           : QStringLiteral("%1: saknas").arg(path));
        return std::nullopt;
    }
    if (value.type() != type) {
        problems.add(named ? QStringLiteral("fältet %1 ska vara %2").arg(path, kindName(type))
                           : QStringLiteral("%1: ska vara %2").arg(path, kindName(type)));
        return std::nullopt;
    }
    return value;
}

std::optional<QJsonValue> optionalField(const QJsonObject& object, const QString& key,
                                        const QString& path, QJsonValue::Type type,
                                        FileProblems& problems)
{
    if (!object.contains(key))
        return std::nullopt;
    return field(object, key, path, type, problems);
}

QString parseErrorReason(QJsonParseError::ParseError error)
{
    switch (error) {
    case QJsonParseError::UnterminatedObject:
        return QStringLiteral("ett objekt slutar inte med }");
    case QJsonParseError::MissingNameSeparator:
        return QStringLiteral("kolon saknas efter en nyckel");
    case QJsonParseError::UnterminatedArray:
        return QStringLiteral("en lista slutar inte med ]");
    case QJsonParseError::MissingValueSeparator:
        return QStringLiteral("kommatecken saknas mellan två värden");
    case QJsonParseError::IllegalValue:
        return QStringLiteral("ett värde är varken objekt, lista, text, tal, true, false eller "
                              "null");
    case QJsonParseError::TerminationByNumber:
        return QStringLiteral("filen slutar mitt i ett tal");
    case QJsonParseError::IllegalNumber:
        return QStringLiteral("ett tal är inte skrivet som JSON skriver tal");
    case QJsonParseError::IllegalEscapeSequence:
        return QStringLiteral("en text har en ogiltig \\-följd");
    case QJsonParseError::IllegalUTF8String:
        return QStringLiteral("en text är inte giltig UTF-8");
    case QJsonParseError::UnterminatedString:
        return QStringLiteral("en text slutar inte med \"");
    case QJsonParseError::MissingObject:
        return QStringLiteral("filen börjar inte med ett objekt");
    case QJsonParseError::DeepNesting:
        return QStringLiteral("objekt och listor ligger i fler än 1024 nivåer i varandra");
    case QJsonParseError::DocumentTooLarge:
        return QStringLiteral("filen är för stor");
    case QJsonParseError::GarbageAtEnd:
        return QStringLiteral("det står mer efter filens objekt");
    default:
        return QStringLiteral("okänt fel");
    }
}

TextPosition textPosition(QByteArrayView text, qsizetype offset)
{
    TextPosition position;
    const qsizetype end = std::min(std::max<qsizetype>(offset, 0), text.size());
    for (qsizetype i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            ++position.line;
            position.column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            // A character's first byte; the bytes that continue it add no column.
            ++position.column;
        }
    }
    return position;
}

QString framePath(const std::vector<JsonFrame>& stack)
{
    QString path;
    for (const JsonFrame& frame : stack)
        path += frame.object ? (path.isEmpty() ? QString() : QStringLiteral(".")) + frame.key
                             : QStringLiteral("[%1]").arg(frame.index);
    return path;
}

JsonScan scanJson(QByteArrayView json, const NumberFilter& keepNumber)
{
    JsonScan scan;
    std::vector<JsonFrame> stack;
    qsizetype i = 0;
    while (i < json.size()) {
        const char c = json[i];
        if (c == '{' || c == '[') {
            stack.push_back({c == '{', c == '{', {}, 0, {}});
            ++i;
        } else if (c == '}' || c == ']') {
            stack.pop_back();
            ++i;
        } else if (c == ',') {
            JsonFrame& frame = stack.back();
            if (frame.object)
                frame.expectKey = true;
            else
                ++frame.index;
            ++i;
        } else if (c == '"') {
            const qsizetype end = stringEnd(json, i);
            if (!stack.empty() && stack.back().object && stack.back().expectKey) {
                JsonFrame& frame = stack.back();
                frame.key = decodedString(json.sliced(i + 1, end - i - 2));
                frame.expectKey = false;
                if (frame.keys.contains(frame.key)) {
                    const QString path = objectPath(stack);
                    scan.fault = QStringLiteral("nyckeln %1 står två gånger i %2; varje nyckel "
                                                "får stå en gång i ett objekt")
                                     .arg(quoted(Names::visibleName(frame.key)),
                                          path.isEmpty() ? QStringLiteral("filens objekt")
                                                         : QStringLiteral("objektet ") + path);
                    scan.faultOffset = i;
                    return scan;
                }
                frame.keys.insert(frame.key);
            }
            i = end;
        } else if (isDigit(c) || c == '-') {
            qsizetype end = i;
            while (end < json.size() && isNumberCharacter(json[end]))
                ++end;
            if (keepNumber && scan.numberTexts.size() < MaxKeptNumberTexts) {
                const QString text = QString::fromLatin1(json.sliced(i, end - i));
                if (keepNumber(stack, text))
                    scan.numberTexts.insert(framePath(stack), text);
            }
            i = end;
        } else {
            ++i; // blanks, colons and the letters of true, false and null
        }
    }
    return scan;
}

namespace {

bool readableFormat(const QJsonObject& root, const OwnFormat& own, FileProblems& problems)
{
    const QJsonValue format = root.value(QStringLiteral("format"));
    if (format.isUndefined()) {
        problems.add(QStringLiteral("format: saknas; filen är ingen %1 (en %1 har \"format\": %2)")
                         .arg(own.kind, quoted(own.format)));
        return false;
    }
    if (format.toString() != own.format) {
        problems.add(QStringLiteral("format: filen är ingen %1 (formatet ska vara %2)")
                         .arg(own.kind, quoted(own.format)));
        return false;
    }
    const QJsonValue version = root.value(QStringLiteral("version"));
    const double number = version.toDouble(std::nan(""));
    if (version.isUndefined()) {
        problems.add(QStringLiteral("version: saknas"));
        return false;
    }
    if (!version.isDouble() || std::floor(number) != number || number < 1) {
        problems.add(QStringLiteral("version: ska vara ett heltal från 1"));
        return false;
    }
    if (number > own.version) {
        problems.add(QStringLiteral("version: %1 är av version %2, men det här programmet läser "
                                    "bara version %3; öppna den med en nyare version av "
                                    "programmet")
                         .arg(own.definite, QString::number(number, 'g', 17))
                         .arg(own.version));
        return false;
    }
    return true;
}

} // namespace

std::optional<QJsonObject> ownFormatObject(const QByteArray& bytes, const OwnFormat& format,
                                           FileProblems& problems)
{
    static const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");
    const QByteArray json =
        bytes.startsWith(byteOrderMark) ? bytes.mid(byteOrderMark.size()) : bytes;
    const JsonDocumentRead read = readJsonDocument(json);
    if (!read.problem.isEmpty()) {
        problems.add(read.problem);
        return std::nullopt;
    }
    if (!read.document.isObject()) {
        problems.add(
            QStringLiteral("filen är ingen %1: den är inte ett JSON-objekt").arg(format.kind));
        return std::nullopt;
    }
    const QJsonObject root = read.document.object();
    if (!readableFormat(root, format, problems))
        return std::nullopt;
    return root;
}

QString unknownKeyText(const OwnFormat& format, int version)
{
    return QStringLiteral("okänd nyckel; %1 av version %2 har ingen sådan (är filen skriven av en "
                          "nyare version av programmet?)")
        .arg(format.item)
        .arg(version);
}

QString alternatives(const QStringList& words)
{
    QStringList quotedWords;
    for (const QString& word : words)
        quotedWords.append(quoted(word));
    const QString last = quotedWords.takeLast();
    return quotedWords.isEmpty()
               ? last
               : quotedWords.join(QStringLiteral(", ")) + QStringLiteral(" eller ") + last;
}

QString memberPlace(const QString& place, const QString& key)
{
    return place.isEmpty() ? key : place + u'.' + key;
}

} // namespace JsonFields
