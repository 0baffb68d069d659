#include "Names.h"

namespace Names {

namespace {

constexpr char32_t ByteOrderMark = 0xFEFF;

enum class Kind { Fine, Control, Bidi, Invisible, HalfPair };

Kind kindOf(char32_t c, bool first)
{
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029)
        return Kind::Control;
    if ((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || c == 0x200E ||
        c == 0x200F || c == 0x061C)
        return Kind::Bidi;
    if (c == ByteOrderMark)
        return first ? Kind::Fine : Kind::Invisible;
    if (QChar::isSurrogate(c))
        return Kind::HalfPair;
    // Format characters (the zero-width ones, the soft hyphen, the word joiner, ...) are not
    // seen where they stand.
    if (QChar::category(c) == QChar::Other_Format)
        return Kind::Invisible;
    return Kind::Fine;
}

// The code points of a text, each with its kind; a surrogate without its pair is one of them.
// A byte-order mark at the start of a name is allowed (normalName drops it) unless
// `markAtStart` is false.
template <typename Visit>
void forEachCharacter(QStringView text, Visit visit, bool markAtStart = true)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        const qsizetype start = i;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        visit(c, kindOf(c, markAtStart && start == 0), start, i + 1 - start);
    }
}

QString codePoint(char32_t c)
{
    return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QString normalName(const QString& text)
{
    QString name = text.trimmed();
    if (name.startsWith(QChar(ByteOrderMark)))
        name = name.mid(1).trimmed();
    return name.normalized(QString::NormalizationForm_C);
}

QString nameFault(QStringView name)
{
    QString fault;
    forEachCharacter(name, [&fault](char32_t c, Kind kind, qsizetype, qsizetype) {
        if (!fault.isEmpty() || kind == Kind::Fine)
            return;
        switch (kind) {
        case Kind::Control:
            fault = QStringLiteral("har ett styrtecken (%1)");
            break;
        case Kind::Bidi:
            fault = QStringLiteral("har ett tecken som ändrar skriftens riktning (%1)");
            break;
        case Kind::Invisible:
            fault = QStringLiteral("har ett osynligt tecken (%1)");
            break;
        default:
            fault = QStringLiteral("har ett halvt tecken (%1) utan sin andra halva");
            break;
        }
        fault = fault.arg(codePoint(c));
    });
    return fault;
}

QString visibleName(QStringView name, qsizetype most)
{
    QString shown;
    qsizetype count = 0;
    bool cut = false;
    forEachCharacter(
        name,
        [&](char32_t c, Kind kind, qsizetype start, qsizetype units) {
            if (cut)
                return;
            if (count == most) {
                cut = true;
                return;
            }
            ++count;
            if (kind == Kind::Fine)
                shown += name.sliced(start, units);
            else
                shown += u'<' + codePoint(c) + u'>';
        },
        false);
    return cut ? shown + QChar(0x2026) : shown;
}

qsizetype nameLength(QStringView name)
{
    qsizetype count = 0;
    forEachCharacter(name, [&count](char32_t, Kind, qsizetype, qsizetype) { ++count; });
    return count;
}

} // namespace Names
