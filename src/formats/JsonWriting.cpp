#include "JsonWriting.h"

namespace JsonWriting {

QString jsonString(const QString& text)
{
    QString json = QStringLiteral("\"");
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'"':
            json += QStringLiteral("\\\"");
            continue;
        case u'\\':
            json += QStringLiteral("\\\\");
            continue;
        case u'\b':
            json += QStringLiteral("\\b");
            continue;
        case u'\f':
            json += QStringLiteral("\\f");
            continue;
        case u'\n':
            json += QStringLiteral("\\n");
            continue;
        case u'\r':
            json += QStringLiteral("\\r");
            continue;
        case u'\t':
            json += QStringLiteral("\\t");
            continue;
        default:
            break;
        }
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            json += c;
            json += text.at(++i);
        } else if (c.unicode() < 0x20 || c.isSurrogate() || c.category() == QChar::Other_Format ||
                   c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                   c == QChar::ParagraphSeparator) {
            // Control characters, and a surrogate without its pair, which UTF-8 cannot hold;
            // and what is not seen (a byte-order mark, a bidi control, a zero-width space) as
            // it is, so that it reads back and shows in the file.
            json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            json += c;
        }
    }
    return json + u'"';
}

QString stringList(const QStringList& texts)
{
    QStringList items;
    for (const QString& text : texts)
        items.append(jsonString(text));
    return u'[' + items.join(QStringLiteral(", ")) + u']';
}

QString pair(const QString& key, const QString& json)
{
    return jsonString(key) + QStringLiteral(": ") + json;
}

QString itemList(const QStringList& items, const QString& indent)
{
    if (items.isEmpty())
        return QStringLiteral("[]");
    return QStringLiteral("[\n") + indent + items.join(QStringLiteral(",\n") + indent) + u'\n' +
           indent.left(indent.size() - 2) + u']';
}

QString inlineObject(const QStringList& pairs)
{
    return u'{' + pairs.join(QStringLiteral(", ")) + u'}';
}

} // namespace JsonWriting
