#pragma once

#include "CellStore.h"
#include "CellStoreModel.h"

#include <QTableView>

class FixedCellsView;

// A grid of texts in the manner of the classic string grid: a CellStore with counts that say
// how much of it is shown, fixed heading rows and columns, fixed row heights and column widths,
// and an editing switch. Changing the counts never empties a cell. The fixed rows stay at the top
// and the fixed columns at the left while the other cells scroll beneath them.
class StringGrid : public QTableView
{
    Q_OBJECT

public:
    enum class ScrollBars { None, Vertical, Horizontal, Both };

    StringGrid(int storeColumns, int storeRows, QWidget* parent = nullptr);
    ~StringGrid() override;

    CellStore& cells() { return store_; }
    const CellStore& cells() const { return store_; }
    const QString& cell(int column, int row) const { return store_.text(column, row); }
    void setCell(int column, int row, const QString& text) { store_.setText(column, row, text); }

    int rowCount() const { return model_.rowCount(); }
    void setRowCount(int rows);
    int colCount() const { return model_.columnCount(); }
    void setColCount(int columns);
    int fixedRows() const { return model_.fixedRows(); }
    void setFixedRows(int rows) { model_.setFixedRows(rows); }
    int fixedCols() const { return model_.fixedColumns(); }
    void setFixedCols(int columns) { model_.setFixedColumns(columns); }

    int defaultRowHeight() const;
    void setDefaultRowHeight(int height);
    void setDefaultColWidth(int width);
    int colWidth(int column) const;
    void setColWidth(int column, int width);

    ScrollBars scrollBars() const { return scrollBars_; }
    void setScrollBars(ScrollBars bars);
    // Whether the scroll bars asked for are shown even while every cell fits; otherwise only
    // while the cells do not fit.
    void setScrollBarsAlwaysShown(bool always);

    bool editing() const { return model_.editable(); }
    void setEditing(bool on);

    // The current cell; -1 when there is none.
    int row() const { return currentIndex().row(); }
    int col() const { return currentIndex().column(); }
    void setCurrentCell(int column, int row);

    CellStoreModel& model() { return model_; }

    // Also keeps a cell that is not fixed out from under the headings.
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

signals:
    // Before the grid acts on the key.
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // Every mouse-button press, with all buttons held at that moment.
    void mouseDown(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint position);
    // A left click on a cell that is not fixed, or a move of the current cell by keyboard.
    void cellClicked();

protected:
    using QTableView::edit;
    // Also reports the keys typed into the cell editor, which has the focus while a cell is
    // typed into.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    // Escape gives the cell back the text it had when the editor opened.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    // A grid does not search its cells for typed text.
    void keyboardSearch(const QString& search) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;

private:
    // The height of the fixed rows and the width of the fixed columns, in pixels.
    int headingHeight() const;
    int headingWidth() const;
    // Whether a point of the viewport shows a heading, scrolled or not.
    bool overHeading(QPoint position) const;
    // Whether a point of the viewport shows a cell that is not fixed.
    bool overCell(QPoint position) const;
    void createHeadings();
    void layOutHeadings();
    void followScrolling();
    // Scrolling by whole cells starts the first scrolled cell right at the headings' edge.
    void alignScrolledCells();
    // A grid always has a current cell once it shows one that is not fixed, as the classic
    // grid starts on its first such cell.
    void keepCurrentCell();

    CellStore store_;
    CellStoreModel model_;
    ScrollBars scrollBars_ = ScrollBars::None;
    // The headings laid over the cells, from the first scroll on: the fixed rows, the fixed
    // columns, and their corner.
    FixedCellsView* headingRows_ = nullptr;
    FixedCellsView* headingColumns_ = nullptr;
    FixedCellsView* headingCorner_ = nullptr;
    bool scrollBarsAlwaysShown_ = false;
    // A left press on a heading is ignored, and so is the release that ends it.
    bool leftPressOnHeading_ = false;
    // A left press on a cell: the click it starts ends on the cell where the button goes up.
    bool leftPressOnCell_ = false;
};
