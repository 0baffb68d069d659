#include "Utf8Lines.h"

#include <QStringDecoder>

Utf8Lines readUtf8Lines(QByteArrayView bytes)
{
    static constexpr QByteArrayView byteOrderMark("\xef\xbb\xbf");
    if (bytes.startsWith(byteOrderMark))
        bytes = bytes.sliced(byteOrderMark.size());

    Utf8Lines text;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        else if (end > start && bytes[end - 1] == '\r')
            --end;
        const QByteArrayView line = bytes.sliced(start, end - start);
        // QString::fromUtf8 would drop a mark at the start of every line.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless |
                                   QStringConverter::Flag::ConvertInitialBom);
        QString decoded = decoder(line);
        if (text.firstLineNotUtf8 == 0 && decoder.hasError())
            text.firstLineNotUtf8 = static_cast<int>(text.lines.size()) + 1;
        text.lines.append(std::move(decoded));
        start = next;
    }
    return text;
}

QString notUtf8Text(const QString& what)
{
    return QStringLiteral("%1 är inte UTF-8-text (kanske sparad som ANSI eller Windows-1252); "
                          "spara den som UTF-8, i Anteckningar med \"Spara som\" och kodningen "
                          "UTF-8, i Excel som \"CSV UTF-8\"")
        .arg(what);
}
