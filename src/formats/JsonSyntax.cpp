#include "JsonSyntax.h"

#include "JsonFields.h"

#include <QJsonParseError>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace JsonFields {

namespace {

constexpr size_t MaxDepth = 1024; // as Qt's reader

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isWordCharacter(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

// A text of the file as a reason quotes it: at most 30 characters.
QString shownText(QByteArrayView text)
{
    const QString shown = QString::fromUtf8(text.first(std::min<qsizetype>(text.size(), 30)));
    return text.size() > 30 ? shown + QChar(0x2026) : shown;
}

// The UTF-8 character at `i`: its length in bytes and its code point, or length 0 when the
// bytes there are no character (a stray continuation byte, an overlong form, a surrogate, a
// sequence cut short or beyond U+10FFFF).
struct Utf8Character
{
    qsizetype length = 0;
    char32_t code = 0;
};

Utf8Character utf8At(QByteArrayView json, qsizetype i)
{
    const auto byte = [&json](qsizetype k) { return static_cast<unsigned char>(json[k]); };
    const unsigned char first = byte(i);
    if (first < 0x80)
        return {1, first};
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;
        high = first == 0xED ? 0x9F : 0xBF;
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF;
    } else {
        return {};
    }
    if (i + length > json.size())
        return {};
    char32_t code = first & (0xFF >> (length + 1));
    for (qsizetype k = 1; k < length; ++k) {
        const unsigned char next = byte(i + k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
            return {};
        code = (code << 6) | (next & 0x3F);
    }
    return {length, code};
}

// The checker: one pass over the bytes with a stack of the open objects and lists.
class SyntaxCheck
{
public:
    explicit SyntaxCheck(QByteArrayView json) : json_(json) {}

    std::optional<JsonSyntaxFault> run()
    {
        enum class Expect { Value, ValueOrEnd, Key, KeyOrEnd, Colon, CommaOrEnd };
        Expect expect = Expect::Value;
        bool rootIsObject = false;
        while (true) {
            if (!skipBlanks())
                return fault_;
            if (i_ == json_.size()) {
                if (expect == Expect::CommaOrEnd && stack_.empty())
                    return std::nullopt;
                if (stack_.empty())
                    return JsonSyntaxFault{i_, QStringLiteral("filen är tom")};
                return JsonSyntaxFault{i_, stack_.back() == '{'
                                               ? QStringLiteral("ett objekt slutar inte med }")
                                               : QStringLiteral("en lista slutar inte med ]")};
            }
            const char c = json_[i_];
            switch (expect) {
            case Expect::KeyOrEnd:
            case Expect::Key:
                if (c == '}' && expect == Expect::KeyOrEnd) {
                    close();
                    expect = Expect::CommaOrEnd;
                } else if (c == '"') {
                    if (!string())
                        return fault_;
                    expect = Expect::Colon;
                } else {
                    return keyFault(c);
                }
                break;
            case Expect::Colon:
                if (c != ':')
                    return JsonSyntaxFault{end_, QStringLiteral("kolon saknas efter en nyckel")};
                ++i_;
                end_ = i_;
                expect = Expect::Value;
                break;
            case Expect::ValueOrEnd:
            case Expect::Value:
                if (c == ']' && expect == Expect::ValueOrEnd) {
                    close();
                    expect = Expect::CommaOrEnd;
                    break;
                }
                if (stack_.empty())
                    rootIsObject = c == '{';
                if (c == '{' || c == '[') {
                    if (stack_.size() == MaxDepth)
                        return JsonSyntaxFault{i_,
                                               QStringLiteral("objekt och listor ligger i "
                                                              "fler än 1024 nivåer i varandra")};
                    stack_.push_back(c);
                    ++i_;
                    expect = c == '{' ? Expect::KeyOrEnd : Expect::ValueOrEnd;
                } else if (!value(c)) {
                    return fault_;
                } else {
                    expect = Expect::CommaOrEnd;
                }
                break;
            case Expect::CommaOrEnd:
                if (stack_.empty())
                    return JsonSyntaxFault{i_, rootIsObject
                                                   ? QStringLiteral("det står mer efter filens "
                                                                    "objekt")
                                                   : QStringLiteral("det står mer efter filens "
                                                                    "värde")};
                if (c == ',') {
                    ++i_;
                    end_ = i_;
                    expect = stack_.back() == '{' ? Expect::Key : Expect::Value;
                } else if (c == '}' || c == ']') {
                    if ((c == '}') != (stack_.back() == '{'))
                        return JsonSyntaxFault{
                            i_, stack_.back() == '{'
                                    ? QStringLiteral("ett objekt slutar med ] i stället för }")
                                    : QStringLiteral("en lista slutar med } i stället för ]")};
                    close();
                } else if (c == '"' || c == '\'' || c == '{' || c == '[' || c == '-' ||
                           isWordCharacter(c)) {
                    // The next value or key has begun: the comma before it is missing.
                    return JsonSyntaxFault{end_,
                                           QStringLiteral("kommatecken saknas mellan två värden")};
                } else {
                    return otherCharacter(stack_.back() == '{'
                                              ? QStringLiteral("ett kommatecken eller } ska stå "
                                                               "här")
                                              : QStringLiteral("ett kommatecken eller ] ska stå "
                                                               "här"));
                }
                break;
            }
        }
    }

private:
    std::optional<JsonSyntaxFault> failed(qsizetype offset, const QString& reason)
    {
        fault_ = JsonSyntaxFault{offset, reason};
        return fault_;
    }

    void close()
    {
        stack_.pop_back();
        ++i_;
        end_ = i_;
    }

    // Past the blanks JSON allows; false at a comment, which it does not.
    bool skipBlanks()
    {
        while (i_ < json_.size() && QByteArrayView(" \t\r\n").contains(json_[i_]))
            ++i_;
        if (i_ + 1 < json_.size() && json_[i_] == '/' &&
            (json_[i_ + 1] == '/' || json_[i_ + 1] == '*')) {
            failed(i_, QStringLiteral("JSON har inga kommentarer (// eller /* */)"));
            return false;
        }
        return true;
    }

    // A character that cannot stand here: named when it is no ASCII (a no-break space, a
    // typographic quote), else `expected`.
    std::optional<JsonSyntaxFault> otherCharacter(const QString& expected)
    {
        if (static_cast<unsigned char>(json_[i_]) < 0x80)
            return failed(i_, expected);
        const Utf8Character character = utf8At(json_, i_);
        if (character.length == 0)
            return failed(i_, QStringLiteral("filen är inte giltig UTF-8"));
        if (character.code == 0x201D || character.code == 0x201C || character.code == 0x2019)
            return failed(i_, QStringLiteral("ett typografiskt citattecken (%1) står där JSON "
                                             "skriver \"")
                                  .arg(codePoint(character.code)));
        return failed(i_, QStringLiteral("tecknet %1 hör inte till JSON utanför en text")
                              .arg(codePoint(character.code)));
    }

    std::optional<JsonSyntaxFault> keyFault(char c)
    {
        if (c == '}')
            return failed(end_, QStringLiteral("en nyckel saknas efter ett kommatecken"));
        if (c == '\'')
            return failed(i_, QStringLiteral("en nyckel står inom ' ; JSON skriver nycklar inom "
                                             "\""));
        if (isWordCharacter(c))
            return failed(i_, QStringLiteral("en nyckel står utan citattecken; JSON skriver "
                                             "nycklar inom \""));
        return otherCharacter(QStringLiteral("en nyckel inom \" ska stå här"));
    }

    // A value that is not an object or a list.
    bool value(char c)
    {
        if (c == '"')
            return string();
        if (c == '-' || isDigit(c))
            return number();
        if (!stack_.empty() && (c == ']' || c == '}') && (c == ']') == (stack_.back() == '[')) {
            failed(end_, c == ']' ? QStringLiteral("ett värde saknas efter ett kommatecken")
                                  : QStringLiteral("ett värde saknas efter ett kolon"));
            return false;
        }
        if (c == '\'') {
            failed(i_, QStringLiteral("en text står inom ' ; JSON skriver texter inom \""));
            return false;
        }
        if (c == '+' || c == '.') {
            failed(i_, QStringLiteral("ett tal är inte skrivet som JSON skriver tal"));
            return false;
        }
        if (isWordCharacter(c)) {
            qsizetype end = i_;
            while (end < json_.size() && isWordCharacter(json_[end]))
                ++end;
            const QByteArrayView word = json_.sliced(i_, end - i_);
            if (word == "true" || word == "false" || word == "null") {
                i_ = end;
                end_ = i_;
                return true;
            }
            failed(i_, QStringLiteral("ordet %1 är inget värde i JSON (true, false och null "
                                      "skrivs med små bokstäver, en text inom \")")
                           .arg(shownText(word)));
            return false;
        }
        otherCharacter(QStringLiteral("ett värde är varken objekt, lista, text, tal, true, false "
                                      "eller null"));
        return false;
    }

    bool string()
    {
        const qsizetype start = i_;
        ++i_;
        while (i_ < json_.size()) {
            const auto c = static_cast<unsigned char>(json_[i_]);
            if (c == '"') {
                ++i_;
                end_ = i_;
                return true;
            }
            if (c == '\\') {
                const char escape = i_ + 1 < json_.size() ? json_[i_ + 1] : '\0';
                if (escape == 'u') {
                    for (qsizetype k = i_ + 2; k < i_ + 6; ++k)
                        if (k >= json_.size() || !isHexDigit(json_[k])) {
                            failed(i_, QStringLiteral("en text har en ogiltig \\-följd"));
                            return false;
                        }
                    i_ += 6;
                } else if (QByteArrayView("\"\\/bfnrt").contains(escape) && escape != '\0') {
                    i_ += 2;
                } else {
                    failed(i_, QStringLiteral("en text har en ogiltig \\-följd"));
                    return false;
                }
            } else if (c == '\n' || c == '\r') {
                failed(i_, QStringLiteral("en text fortsätter över radslutet (saknas \" där "
                                          "texten slutar?); ett radbyte i en text skrivs \\n"));
                return false;
            } else if (c < 0x20) {
                failed(i_, QStringLiteral("en text har styrtecknet %1, som JSON bara tar som "
                                          "\\-följd (som \\u%2)")
                               .arg(codePoint(c))
                               .arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')));
                return false;
            } else if (c >= 0x80) {
                const qsizetype length = utf8At(json_, i_).length;
                if (length == 0) {
                    failed(i_, QStringLiteral("en text är inte giltig UTF-8"));
                    return false;
                }
                i_ += length;
            } else {
                ++i_;
            }
        }
        failed(start, QStringLiteral("en text slutar inte med \""));
        return false;
    }

    bool number()
    {
        const qsizetype start = i_;
        const auto digits = [this] {
            const qsizetype from = i_;
            while (i_ < json_.size() && isDigit(json_[i_]))
                ++i_;
            return i_ > from;
        };
        const auto notJson = [this, start] {
            failed(start, QStringLiteral("ett tal är inte skrivet som JSON skriver tal"));
            return false;
        };
        if (json_[i_] == '-')
            ++i_;
        if (i_ < json_.size() && json_[i_] == '0') {
            ++i_;
            if (i_ < json_.size() && isDigit(json_[i_])) {
                failed(start, QStringLiteral("ett tal börjar med 0 och en siffra till; JSON "
                                             "skriver tal utan nollor före"));
                return false;
            }
        } else if (!digits()) {
            return notJson();
        }
        if (i_ < json_.size() && json_[i_] == '.') {
            ++i_;
            if (!digits())
                return notJson();
        }
        if (i_ < json_.size() && (json_[i_] == 'e' || json_[i_] == 'E')) {
            ++i_;
            if (i_ < json_.size() && (json_[i_] == '+' || json_[i_] == '-'))
                ++i_;
            if (!digits())
                return notJson();
        }
        const QByteArrayView text = json_.sliced(start, i_ - start);
        if (!readable(text)) {
            failed(start, QStringLiteral("talet %1 är för stort eller för nära 0 för att läsas")
                              .arg(shownText(text)));
            return false;
        }
        end_ = i_;
        return true;
    }

    // Whether a double holds the number: not infinite, and not 0 for a number that is not.
    static bool readable(QByteArrayView text)
    {
        double value = 0;
        const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
        if (error == std::errc::result_out_of_range || std::isinf(value))
            return false;
        if (value != 0)
            return true;
        // The digits before the exponent are all zeros when the number is 0.
        for (const char c : text) {
            if (c == 'e' || c == 'E')
                break;
            if (c >= '1' && c <= '9')
                return false;
        }
        return true;
    }

    QByteArrayView json_;
    qsizetype i_ = 0;
    qsizetype end_ = 0; // just past the last token read, where a missing separator belongs
    std::vector<char> stack_;
    std::optional<JsonSyntaxFault> fault_;
};

// Where a fault that Qt's reader found lies. It names the byte at fault in a text or a number;
// a fault of structure it names just past the character it could not take, and past the
// blanks before that, so the fault is where those blanks start.
qsizetype qtFaultOffset(QByteArrayView json, const QJsonParseError& error)
{
    qsizetype offset = std::clamp<qsizetype>(error.offset, 0, json.size());
    switch (error.error) {
    case QJsonParseError::IllegalUTF8String:
    case QJsonParseError::IllegalEscapeSequence:
    case QJsonParseError::IllegalNumber:
    case QJsonParseError::UnterminatedString:
    case QJsonParseError::TerminationByNumber:
        return offset;
    default:
        break;
    }
    if (offset > 0 && QByteArrayView("\"{}[],:").contains(json[offset - 1]))
        --offset;
    while (offset > 0 && QByteArrayView(" \t\r\n").contains(json[offset - 1]))
        --offset;
    return offset;
}

QString placed(QByteArrayView json, qsizetype offset, const QString& text)
{
    const TextPosition at = textPosition(json, offset);
    return QStringLiteral("rad %1, kolumn %2: %3").arg(at.line).arg(at.column).arg(text);
}

QString notJson(const QString& reason)
{
    return QStringLiteral("filen är inte giltig JSON: ") + reason;
}

} // namespace

std::optional<JsonSyntaxFault> jsonSyntaxFault(QByteArrayView json)
{
    return SyntaxCheck(json).run();
}

JsonDocumentRead readJsonDocument(QByteArrayView json)
{
    JsonDocumentRead read;
    if (const auto fault = jsonSyntaxFault(json)) {
        read.problem = placed(json, fault->offset, notJson(fault->reason));
        return read;
    }
    QJsonParseError error;
    read.document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError) {
        // JSON that Qt's reader still refuses: its own reason (too large a document).
        read.document = QJsonDocument();
        read.problem =
            placed(json, qtFaultOffset(json, error), notJson(parseErrorReason(error.error)));
        return read;
    }
    const JsonScan scan = scanJson(json);
    if (!scan.fault.isEmpty()) {
        read.document = QJsonDocument();
        read.problem = placed(json, scan.faultOffset, scan.fault);
    }
    return read;
}

} // namespace JsonFields
