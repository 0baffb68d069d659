#pragma once

#include <QTableView>

// One band of a grid's headings, laid over the grid's cells so that the headings stay in view
// while the cells beneath them scroll: the fixed rows along the top, the fixed columns down the
// left side, or the corner where the two meet. It shows the grid's own model with the grid's row
// heights and column widths, scrolls only as far as it is told, and lets every mouse event
// through to the grid beneath.
class FixedCellsView : public QTableView
{
    Q_OBJECT

public:
    explicit FixedCellsView(QTableView& grid);

    // Takes the row heights, column widths and grid lines the grid has now.
    void takeSizes();
    // Shows the cells from these scroll offsets, in pixels from the grid's first row and column.
    void follow(int x, int y);

protected:
    void updateGeometries() override;

private:
    void applyOffsets();

    const QTableView& grid_;
    int x_ = 0;
    int y_ = 0;
};
