#pragma once

#include "CellStore.h"
#include "CellStoreModel.h"

#include <QTableView>

// A grid of texts in the manner of the classic string grid: a CellStore with counts that say
// how much of it is shown, fixed heading rows and columns, fixed row heights and column widths,
// and an editing switch. Changing the counts never empties a cell.
class StringGrid : public QTableView {
    Q_OBJECT

public:
    enum class ScrollBars { None, Vertical, Horizontal, Both };

    StringGrid(int storeColumns, int storeRows, QWidget* parent = nullptr);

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

    bool editing() const { return model_.editable(); }
    void setEditing(bool on);

    // The current cell; -1 when there is none.
    int row() const { return currentIndex().row(); }
    int col() const { return currentIndex().column(); }
    void setCurrentCell(int column, int row);

    CellStoreModel& model() { return model_; }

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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    CellStore store_;
    CellStoreModel model_;
    ScrollBars scrollBars_ = ScrollBars::None;
};
