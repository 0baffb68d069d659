#include "CsvFields.h"

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A sign, digits, and a decimal part after "," or ".".
bool isNumber(const QString& text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    const qsizetype integerStart = i;
    while (i < text.size() && isDigit(text.at(i)))
        ++i;
    if (i == integerStart)
        return false;
    if (i < text.size() && (text.at(i) == u',' || text.at(i) == u'.')) {
        const qsizetype decimalStart = ++i;
        while (i < text.size() && isDigit(text.at(i)))
            ++i;
        if (i == decimalStart)
            return false;
    }
    return i == text.size();
}

bool looksLikeFormula(const QString& text)
{
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    return (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' ||
            first == u'\r') &&
           !isNumber(text);
}

} // namespace

QString csvField(const QString& text)
{
    const bool formula = looksLikeFormula(text);
    if (!formula && !text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') &&
        !text.contains(u'\r'))
        return text;
    QString escaped = text;
    escaped.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + (formula ? QStringLiteral("'") : QString()) + escaped + u'"';
}
