/*
 * Keeps the faults found in one table's cells, keyed by (row, column), and answers a model's data
 * calls for those cells with a light red background and the faults joined line by line as the
 * tooltip. markField gives a single input field the same mark and tooltip.
 */
#include "ProblemMarks.h"

#include <QPalette>
#include <QWidget>

QColor ProblemMarks::colour()
{
    return QColor(0xff, 0xd8, 0xd8);
}

bool ProblemMarks::set(const Cells& cells)
{
    // Returns false for marks equal to those held, so a caller can tell that nothing changed.
    if (cells == cells_)
        return false;
    cells_ = cells;
    return true;
}

QVariant ProblemMarks::data(int row, int column, int role) const
{
    const auto found = cells_.constFind({row, column});
    if (found == cells_.cend())
        return {};
    if (role == Qt::BackgroundRole)
        return colour();
    if (role == Qt::ToolTipRole)
        return found->join(u'\n');
    return {};
}

void ProblemMarks::markField(QWidget* field, const QStringList& faults)
{
    const QString tip = faults.join(u'\n');
    // The same tooltip means the same faults, so the palette is left as it is.
    if (field->toolTip() == tip)
        return;
    field->setToolTip(tip);
    // Only the base colour set: the rest, and all of it once mended, as the window's.
    QPalette palette;
    if (!faults.isEmpty())
        palette.setColor(QPalette::Base, colour());
    field->setPalette(palette);
}
