#include "PdfPages.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

namespace Planning {

namespace {

// Lengths in points (1/72 inch), turned into the writer's units when measured.
constexpr qreal MarginMillimetres = 18;
constexpr qreal BodyPoints = 9;
constexpr qreal FooterPoints = 8;
constexpr std::array<qreal, 5> HeadingPoints{BodyPoints, 16, 13, 11, BodyPoints};
constexpr std::array<qreal, 5> SpaceBeforeHeading{0, 0, 16, 10, 7};
constexpr qreal SpaceBeforeParagraph = 2.5;
constexpr qreal SpaceBeforeTable = 3;
constexpr qreal CellPaddingX = 3;
constexpr qreal CellPaddingY = 1.5;
constexpr qreal RulePoints = 0.5;
// Rounding of summed lengths must not push a piece that fits onto the next page.
constexpr qreal Slack = 0.01;

const QColor RuleColour(0xa0, 0xa0, 0xa0);
const QColor HeadingRowColour(0xe8, 0xe8, 0xe8);

QFont printFont(qreal points, bool bold)
{
    // DejaVu Sans covers å, ä, ö and the dashes; the style hint picks a sans-serif elsewhere.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// No character that QPainter::drawText treats apart from a layout of one line: a line break, a
// tab, a paragraph separator, or the mark that separates a text's length variants.
bool fitsOneLine(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) {
        return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
               c == QChar::ParagraphSeparator || c == QChar(0x9c);
    });
}

// A piece measured for the page width: its height and what drawing it needs.
struct Measured
{
    PrintPiece::Kind kind = PrintPiece::Kind::Paragraph;
    qreal spaceBefore = 0;
    // A heading or a paragraph: its lines.
    std::shared_ptr<QTextLayout> layout;
    qreal textHeight = 0;
    // A table: its columns, and the cells as drawn, a wrapped cell's lines separated by "\n";
    // each row's top below the heading row, one more for the end of the last.
    QList<qreal> columns;
    QList<bool> rightAligned;
    qreal headingHeight = 0;
    QStringList headings;
    QList<QStringList> rows;
    QList<qreal> rowTops;

    bool isTable() const { return kind == PrintPiece::Kind::Table; }
    // A table's heading row and its rows from `first` up to `end`.
    qreal rowsHeight(qsizetype first, qsizetype end) const
    {
        return headingHeight + rowTops.at(end) - rowTops.at(first);
    }
    qreal height() const { return isTable() ? rowsHeight(0, rows.size()) : textHeight; }
    // The least of it that may stand at the foot of a page: a table's heading row and first
    // row; a paragraph whole.
    qreal leastHeight() const
    {
        return isTable() ? rowsHeight(0, std::min<qsizetype>(1, rows.size())) : textHeight;
    }
};

struct MeasuredSection
{
    QList<Measured> pieces;
    QList<MeasuredSection> parts;

    qreal spaceBefore() const
    {
        if (!pieces.isEmpty())
            return pieces.first().spaceBefore;
        return parts.isEmpty() ? 0 : parts.first().spaceBefore();
    }
    // With the space before its first piece.
    qreal height() const
    {
        qreal height = 0;
        for (const Measured& piece : pieces)
            height += piece.spaceBefore + piece.height();
        for (const MeasuredSection& part : parts)
            height += part.height();
        return height;
    }
    // What must stand on a page with its beginning: its first piece, and after a heading what
    // comes next.
    qreal leastHeight() const
    {
        if (pieces.isEmpty())
            return parts.isEmpty() ? 0 : parts.first().leastHeight();
        const Measured& first = pieces.first();
        qreal least = first.spaceBefore + first.leastHeight();
        if (first.kind == PrintPiece::Kind::Heading) {
            if (pieces.size() > 1)
                least += pieces.at(1).spaceBefore + pieces.at(1).leastHeight();
            else if (!parts.isEmpty())
                least += parts.first().leastHeight();
        }
        return least;
    }
};

// Measures pieces in the writer's units, with the fonts the PDF is drawn in.
class Typesetter
{
public:
    Typesetter(const QPaintDevice& device, qreal width)
        : device_(device), width_(width), body_(printFont(BodyPoints, false)),
          bold_(printFont(BodyPoints, true)), bodyMetrics_(body_, &device),
          boldMetrics_(bold_, &device)
    {}

    qreal points(qreal length) const { return length * device_.logicalDpiY() / 72.0; }
    const QFont& font(bool bold) const { return bold ? bold_ : body_; }
    const QFontMetricsF& metrics(bool bold) const { return bold ? boldMetrics_ : bodyMetrics_; }

    // The width of a cell's text; tables repeat few texts, so each is measured once.
    qreal advance(const QString& text, bool bold)
    {
        QHash<QString, qreal>& cache = bold ? boldAdvances_ : bodyAdvances_;
        const auto found = cache.constFind(text);
        if (found != cache.constEnd())
            return *found;
        return *cache.insert(text, metrics(bold).horizontalAdvance(text));
    }

    // A cell's text shaped as QPainter::drawText would, its glyphs placed from the start of its
    // baseline: tables repeat their texts on every page, and shaping them for each drawing
    // cost more than writing them. Null for a text that a layout would not hold on one line
    // as drawText does (a line or paragraph separator, a tab).
    const QList<QGlyphRun>* glyphs(const QString& text, bool bold)
    {
        QHash<QString, std::optional<QList<QGlyphRun>>>& cache = bold ? boldGlyphs_ : bodyGlyphs_;
        auto found = cache.constFind(text);
        if (found == cache.constEnd())
            found = cache.insert(text, shaped(text, font(bold)));
        return found->has_value() ? &**found : nullptr;
    }

    MeasuredSection measure(const PrintSection& section)
    {
        MeasuredSection measured;
        for (const PrintPiece& piece : section.pieces)
            measured.pieces.append(measure(piece));
        for (const PrintSection& part : section.parts)
            measured.parts.append(measure(part));
        return measured;
    }

private:
    Measured measure(const PrintPiece& piece)
    {
        Measured measured;
        measured.kind = piece.kind;
        switch (piece.kind) {
        case PrintPiece::Kind::Heading: {
            const int level = std::clamp(piece.level, 1, 4);
            measured.spaceBefore = points(SpaceBeforeHeading[static_cast<size_t>(level)]);
            setLines(measured, piece.text,
                     printFont(HeadingPoints[static_cast<size_t>(level)], true));
            break;
        }
        case PrintPiece::Kind::Paragraph:
            measured.spaceBefore = points(SpaceBeforeParagraph);
            setLines(measured, piece.text, body_);
            break;
        case PrintPiece::Kind::Table:
            measured.spaceBefore = points(SpaceBeforeTable);
            setTable(measured, piece.table);
            break;
        }
        return measured;
    }

    std::optional<QList<QGlyphRun>> shaped(const QString& text, const QFont& font) const
    {
        if (!fitsOneLine(text))
            return std::nullopt;
        QTextLayout layout(text, font, &device_);
        QTextOption option;
        option.setTextDirection(QGuiApplication::layoutDirection()); // as a painter's
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        if (!line.isValid() || line.textLength() != text.size())
            return std::nullopt;
        QList<QGlyphRun> runs = line.glyphRuns();
        const QPointF baseline(0, line.ascent());
        for (QGlyphRun& run : runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF& position : positions)
                position -= baseline;
            run.setPositions(positions);
        }
        return runs;
    }

    // Lines broken at blanks (never at no-break spaces) to the page width. The committees
    // repeat their headings and sentences, so each text is laid out once in each font and its
    // layout shared.
    void setLines(Measured& measured, const QString& text, const QFont& font)
    {
        const std::pair<QString, QFont> key(text, font);
        auto found = lines_.constFind(key);
        if (found == lines_.constEnd()) {
            auto layout =
                std::make_shared<QTextLayout>(withLongWordsBroken(text, font), font, &device_);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout->setTextOption(option);
            // Its glyphs kept for the drawing, which else would shape the text again each time.
            layout->setCacheEnabled(true);
            const qreal lineSpacing = QFontMetricsF(font, &device_).lineSpacing();
            qreal y = 0;
            layout->beginLayout();
            for (QTextLine line = layout->createLine(); line.isValid();
                 line = layout->createLine()) {
                line.setLineWidth(width_);
                line.setPosition(QPointF(0, y));
                y += lineSpacing;
            }
            layout->endLayout();
            found = lines_.insert(key, {std::move(layout), y});
        }
        measured.layout = found->layout;
        measured.textHeight = found->height;
    }

    // A word wider than the page (a name of thousands of letters) cut into pieces that fit a
    // line, each ending its line: the layout seeks a break from the start of a word on every
    // line it fills, which for such a word would cost the square of its length.
    QString withLongWordsBroken(const QString& text, const QFont& font)
    {
        constexpr qsizetype ShortWord = 16; // far narrower than a line at any of the sizes
        const QFontMetricsF metrics(font, &device_);
        // A long word is measured here and twice more by wrappedCell (whole, then as its one
        // word) before its characters: each measurement shapes it, so the last is kept.
        QString last;
        qreal lastWidth = 0;
        const auto measure = [&](const QString& piece) {
            if (piece != last) {
                last = piece;
                lastWidth = metrics.horizontalAdvance(piece);
            }
            return lastWidth;
        };
        QStringList words = text.split(u' ');
        bool broken = false;
        for (QString& word : words) {
            if (word.size() <= ShortWord)
                continue;
            // The names recur in many sentences: each is measured and cut once in each font.
            const std::pair<QString, QFont> key(word, font);
            auto found = brokenWords_.constFind(key);
            if (found == brokenWords_.constEnd())
                found = brokenWords_.insert(
                    key, measure(word) <= width_
                             ? QString()
                             : wrappedCell(word, width_, measure).join(QChar::LineSeparator));
            if (found->isEmpty())
                continue;
            word = *found;
            broken = true;
        }
        return broken ? words.join(u' ') : text;
    }

    // Columns as wide as their texts where the page allows; else the columns of names share
    // what the others leave and their texts wrap, no column narrower than its heading.
    void setTable(Measured& measured, const ReportTable& table)
    {
        const qreal padding = 2 * points(CellPaddingX);
        measured.headings = table.headings;
        measured.rightAligned = table.rightAligned;
        QList<qreal> natural;
        QList<qreal> least;
        for (qsizetype c = 0; c < table.headings.size(); ++c) {
            const qreal heading = advance(table.headings.at(c), true);
            qreal width = heading;
            for (const QStringList& row : table.rows)
                width = std::max(width, advance(row.at(c), false));
            natural.append(width + padding);
            least.append(heading + padding);
        }
        measured.columns = fittedWidths(natural, least, table.wraps, width_);
        const qreal lineSpacing = bodyMetrics_.lineSpacing();
        measured.headingHeight = lineSpacing + 2 * points(CellPaddingY);
        const auto measure = [this](const QString& text) { return advance(text, false); };
        measured.rows.reserve(table.rows.size());
        measured.rowTops.reserve(table.rows.size() + 1);
        qreal top = 0;
        measured.rowTops.append(top);
        for (const QStringList& row : table.rows) {
            QStringList cells;
            qsizetype lines = 1;
            for (qsizetype c = 0; c < row.size(); ++c) {
                const qreal room = measured.columns.at(c) - padding;
                if (table.rightAligned.at(c) || advance(row.at(c), false) <= room + Slack) {
                    cells.append(row.at(c));
                    continue;
                }
                // A name recurs in many tables of the same columns: wrapped once for each width.
                const std::pair<QString, qreal> key(row.at(c), room);
                auto found = wrappedCells_.constFind(key);
                if (found == wrappedCells_.constEnd())
                    found =
                        wrappedCells_.insert(key, wrappedCell(row.at(c), room + Slack, measure));
                lines = std::max(lines, found->size());
                cells.append(found->join(u'\n'));
            }
            measured.rows.append(cells);
            top += static_cast<qreal>(lines) * lineSpacing + 2 * points(CellPaddingY);
            measured.rowTops.append(top);
        }
    }

    const QPaintDevice& device_;
    qreal width_;
    QFont body_;
    QFont bold_;
    QFontMetricsF bodyMetrics_;
    QFontMetricsF boldMetrics_;
    QHash<QString, qreal> bodyAdvances_;
    QHash<QString, qreal> boldAdvances_;
    QHash<QString, std::optional<QList<QGlyphRun>>> bodyGlyphs_;
    QHash<QString, std::optional<QList<QGlyphRun>>> boldGlyphs_;
    // A text's lines in a font, and their height.
    struct Lines
    {
        std::shared_ptr<QTextLayout> layout;
        qreal height = 0;
    };
    QHash<std::pair<QString, QFont>, Lines> lines_;
    // A word wider than the page, cut into lines; empty where it fits.
    QHash<std::pair<QString, QFont>, QString> brokenWords_;
    // A cell's text wrapped to a column's room.
    QHash<std::pair<QString, qreal>, QStringList> wrappedCells_;
};

// Where a piece (or a table's run of rows) stands: its page and its top on the page.
struct Placement
{
    int page = 0;
    qreal top = 0;
    const Measured* piece = nullptr;
    qsizetype firstRow = 0;
    qsizetype endRow = 0;
};

// Puts the measured sections on pages: a section where it fits whole, else its pieces and
// parts one by one by the same rule.
class Pager
{
public:
    explicit Pager(qreal pageHeight) : pageHeight_(pageHeight) {}

    void place(const MeasuredSection& section)
    {
        const qreal whole = section.height() - section.spaceBefore();
        if (fits(space(section.spaceBefore()) + whole)) {
            flow(section);
            return;
        }
        if (whole <= pageHeight_ + Slack) {
            newPage();
            flow(section);
            return;
        }
        // Its own pieces (a heading and its paragraphs) stay with the beginning of its first
        // part, which is that part whole where it fits on a page.
        qreal lead = 0;
        for (const Measured& piece : section.pieces)
            lead += piece.spaceBefore + piece.height();
        if (!section.parts.isEmpty()) {
            const MeasuredSection& first = section.parts.first();
            const qreal firstWhole = first.height() - first.spaceBefore();
            lead += firstWhole <= pageHeight_ + Slack ? first.height() : first.leastHeight();
        }
        lead -= section.spaceBefore();
        if (lead <= pageHeight_ + Slack && !fits(space(section.spaceBefore()) + lead))
            newPage();
        for (qsizetype i = 0; i < section.pieces.size(); ++i) {
            const Measured& piece = section.pieces.at(i);
            if (piece.isTable()) {
                placeTable(piece);
                continue;
            }
            // A heading keeps company with the beginning of what follows it.
            qreal following = 0;
            if (piece.kind == PrintPiece::Kind::Heading) {
                if (i + 1 < section.pieces.size())
                    following = section.pieces.at(i + 1).spaceBefore +
                                section.pieces.at(i + 1).leastHeight();
                else if (!section.parts.isEmpty())
                    following = section.parts.first().leastHeight();
            }
            if (!fits(space(piece.spaceBefore) + piece.height() + following))
                newPage();
            put(piece, 0, piece.rows.size());
        }
        for (const MeasuredSection& part : section.parts)
            place(part);
    }

    // A section that begins on a page of its own.
    void startPage() { newPage(); }

    const QList<Placement>& placements() const { return placements_; }
    int pageCount() const { return page_ + 1; }

private:
    qreal space(qreal spaceBefore) const { return top_ > 0 ? spaceBefore : 0; }
    bool fits(qreal height) const { return top_ + height <= pageHeight_ + Slack; }

    void newPage()
    {
        if (top_ > 0) {
            ++page_;
            top_ = 0;
        }
    }

    void put(const Measured& piece, qsizetype firstRow, qsizetype endRow)
    {
        top_ += space(piece.spaceBefore);
        placements_.append({page_, top_, &piece, firstRow, endRow});
        top_ += piece.isTable() ? piece.rowsHeight(firstRow, endRow) : piece.height();
    }

    void flow(const MeasuredSection& section)
    {
        for (const Measured& piece : section.pieces)
            put(piece, 0, piece.rows.size());
        for (const MeasuredSection& part : section.parts)
            flow(part);
    }

    void placeTable(const Measured& table)
    {
        if (!fits(space(table.spaceBefore) + table.height()) &&
            table.height() <= pageHeight_ + Slack)
            newPage();
        if (fits(space(table.spaceBefore) + table.height())) {
            put(table, 0, table.rows.size());
            return;
        }
        // Longer than a page: as many rows as each page holds, under the heading row; a row
        // taller than a page alone on one.
        qsizetype row = 0;
        while (row < table.rows.size()) {
            const qreal room = pageHeight_ + Slack - top_ - space(table.spaceBefore);
            qsizetype end = row;
            while (end < table.rows.size() && table.rowsHeight(row, end + 1) <= room)
                ++end;
            if (end == row) {
                if (top_ > 0) {
                    newPage();
                    continue;
                }
                end = row + 1;
            }
            put(table, row, end);
            row = end;
            if (row < table.rows.size())
                newPage();
        }
    }

    qreal pageHeight_;
    int page_ = 0;
    qreal top_ = 0;
    QList<Placement> placements_;
};

class Painter
{
public:
    Painter(QPainter& painter, Typesetter& typesetter) : painter_(painter), typesetter_(typesetter)
    {}

    void draw(const Placement& placement)
    {
        const Measured& piece = *placement.piece;
        if (!piece.isTable()) {
            piece.layout->draw(&painter_, QPointF(0, placement.top));
            return;
        }
        drawRow(piece, piece.headings, placement.top, piece.headingHeight, true);
        const qreal first =
            placement.top + piece.headingHeight - piece.rowTops.at(placement.firstRow);
        for (qsizetype r = placement.firstRow; r < placement.endRow; ++r)
            drawRow(piece, piece.rows.at(r), first + piece.rowTops.at(r),
                    piece.rowTops.at(r + 1) - piece.rowTops.at(r), false);
        drawGrid(piece, placement, first);
    }

private:
    void drawRow(const Measured& table, const QStringList& cells, qreal top, qreal height,
                 bool heading)
    {
        if (heading) {
            qreal width = 0;
            for (qreal column : table.columns)
                width += column;
            painter_.fillRect(QRectF(0, top, width, height), HeadingRowColour);
        }
        painter_.setFont(typesetter_.font(heading));
        const qreal padding = typesetter_.points(CellPaddingX);
        const qreal lineSpacing = typesetter_.metrics(heading).lineSpacing();
        const qreal baseline =
            top + typesetter_.points(CellPaddingY) + typesetter_.metrics(heading).ascent();
        qreal left = 0;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            const QString& text = cells.at(c);
            const qreal right = left + table.columns.at(c);
            if (text.contains(u'\n')) {
                qreal y = baseline;
                for (const QString& line : text.split(u'\n')) {
                    drawText(QPointF(left + padding, y), line, heading);
                    y += lineSpacing;
                }
            } else if (!text.isEmpty()) {
                const qreal x = table.rightAligned.at(c)
                                    ? right - padding - typesetter_.advance(text, heading)
                                    : left + padding;
                drawText(QPointF(x, baseline), text, heading);
            }
            left = right;
        }
    }

    void drawText(const QPointF& baseline, const QString& text, bool bold)
    {
        const QList<QGlyphRun>* runs = typesetter_.glyphs(text, bold);
        if (!runs) {
            painter_.drawText(baseline, text);
            return;
        }
        for (const QGlyphRun& run : *runs)
            painter_.drawGlyphRun(baseline, run);
    }

    // The rules of a run of rows whose first row's top is `first` minus its top in the table.
    void drawGrid(const Measured& table, const Placement& placement, qreal first)
    {
        painter_.save();
        painter_.setPen(QPen(RuleColour, typesetter_.points(RulePoints)));
        qreal right = 0;
        for (qreal column : table.columns)
            right += column;
        const qreal top = placement.top;
        const qreal bottom = first + table.rowTops.at(placement.endRow);
        painter_.drawLine(QPointF(0, top), QPointF(right, top));
        for (qsizetype r = placement.firstRow; r <= placement.endRow; ++r) {
            const qreal y = first + table.rowTops.at(r);
            painter_.drawLine(QPointF(0, y), QPointF(right, y));
        }
        qreal x = 0;
        painter_.drawLine(QPointF(x, top), QPointF(x, bottom));
        for (qreal column : table.columns) {
            x += column;
            painter_.drawLine(QPointF(x, top), QPointF(x, bottom));
        }
        painter_.restore();
    }

    QPainter& painter_;
    Typesetter& typesetter_;
};

} // namespace

QByteArray printPdf(const QList<PrintSection>& sections, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageLayout(QPageLayout(
        QPageSize(QPageSize::A4), QPageLayout::Portrait,
        QMarginsF(MarginMillimetres, MarginMillimetres, MarginMillimetres, MarginMillimetres),
        QPageLayout::Millimeter));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Orvanda"));
    if (!printPages(sections, title, writer))
        return {};
    return buffer.data();
}

bool printPages(const QList<PrintSection>& sections, const QString& title,
                QPagedPaintDevice& device)
{
    const qreal width = device.width();
    Typesetter typesetter(device, width);
    const QFont footerFont = printFont(FooterPoints, false);
    const qreal footerHeight = 2 * QFontMetricsF(footerFont, &device).lineSpacing();
    const qreal pageHeight = device.height() - footerHeight;

    QList<MeasuredSection> measured;
    for (const PrintSection& section : sections)
        measured.append(typesetter.measure(section));
    Pager pager(pageHeight);
    for (qsizetype i = 0; i < measured.size(); ++i) {
        if (sections.at(i).newPage)
            pager.startPage();
        pager.place(measured.at(i));
    }

    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setPen(Qt::black);
    Painter pages(painter, typesetter);
    // The title stands at the foot of every page. Laid out once and drawn as
    // QPainter::drawText(footer, Qt::AlignLeft | Qt::AlignBottom, title) would draw it (at the
    // bottom of the footer, clipped to it where wider), which shapes it again on every page.
    QTextLayout titleLayout(title, footerFont, &device);
    QTextOption titleOption;
    titleOption.setWrapMode(QTextOption::ManualWrap);
    titleOption.setTextDirection(painter.layoutDirection());
    titleLayout.setTextOption(titleOption);
    titleLayout.setCacheEnabled(true);
    titleLayout.beginLayout();
    QTextLine titleLine = titleLayout.createLine();
    if (titleLine.isValid())
        titleLine.setPosition(QPointF(0, 0));
    titleLayout.endLayout();
    const bool titleLaidOut = !title.isEmpty() && fitsOneLine(title) && titleLine.isValid() &&
                              titleLine.textLength() == title.size();
    const QRectF footer(0, pageHeight, width, footerHeight);
    QRectF titleBounds;
    if (titleLaidOut) {
        const qreal height = titleLine.ascent() + titleLine.descent();
        titleBounds = QRectF(footer.x(), footer.y() + (footer.height() - height),
                             titleLine.naturalTextWidth(), height);
    }
    const bool clipTitle = !footer.contains(titleBounds);
    int page = 0;
    const auto drawFooter = [&] {
        painter.setFont(footerFont);
        if (titleLaidOut) {
            if (clipTitle) {
                painter.save();
                painter.setClipRect(footer, Qt::IntersectClip);
            }
            titleLayout.draw(&painter, titleBounds.topLeft());
            if (clipTitle)
                painter.restore();
        } else {
            painter.drawText(footer, Qt::AlignLeft | Qt::AlignBottom, title);
        }
        painter.drawText(footer, Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("Sida %1 av %2").arg(page + 1).arg(pager.pageCount()));
    };
    for (const Placement& placement : pager.placements()) {
        while (page < placement.page) {
            drawFooter();
            device.newPage();
            ++page;
        }
        pages.draw(placement);
    }
    drawFooter();
    return painter.end();
}

} // namespace Planning
