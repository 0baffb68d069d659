#include "ProblemMarks.h"

QColor ProblemMarks::colour()
{
    return QColor(0xff, 0xd8, 0xd8);
}

bool ProblemMarks::set(const Cells& cells)
{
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
