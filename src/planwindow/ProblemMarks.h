#pragma once

#include "Plan.h"

#include <QColor>
#include <QMap>
#include <QStringList>
#include <QVariant>
#include <utility>

class QWidget;

// The cells of one of the planning window's tables that the plan's rules find fault with: each
// marked by a light red background, its faults its tooltip.
class ProblemMarks
{
public:
    using Cells = QMap<std::pair<int, int>, QStringList>; // (row, column): the faults

    // Replaces the marks; true when they changed.
    bool set(const Cells& cells);
    // The background of a marked cell or field.
    static QColor colour();
    // A field the plan's rules find fault with: the tables' mark, the faults as its tooltip;
    // no faults take the mark away.
    static void markField(QWidget* field, const QStringList& faults);
    // The background and the tooltip of a marked cell; nothing for another cell or role.
    QVariant data(int row, int column, int role) const;

private:
    Cells cells_;
};
