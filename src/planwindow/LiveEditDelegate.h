#pragma once

#include <QStyledItemDelegate>

// The editors of the planning window's tables, which hand every keystroke to the model at once,
// so that the result follows the typing: a line for texts, a number field with its range, and a
// list of names that also takes a new name typed. The model says which, through PlanTableRole.
class LiveEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override;
};
