/*
 * Holds the table editors that send every change straight to the model. createEditor picks a
 * number field, an editable name list or a text line by the index's PlanTableRole::Editor value,
 * and connects the editor's change signal to commitData. Qt then calls setModelData, which writes
 * the editor's value with setData. When the model's dataChanged makes the view call setEditorData,
 * the editor is rewritten only if its value differs, so typing is not disturbed.
 */
#include "LiveEditDelegate.h"

#include "PlanTableRoles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace {

// Each edit goes to the model as it is made: the model's answer (dataChanged) then finds the
// editor already holding that value and leaves the cursor where it is.
template <typename Editor, typename Signal>
void commitOnEveryChange(const LiveEditDelegate* delegate, Editor* editor, Signal signal)
{
    // createEditor is const but commitData is a non-const signal, hence the cast. The connection
    // ends when either the delegate or the editor is destroyed.
    QObject::connect(editor, signal, delegate, [delegate, editor] {
        emit const_cast<LiveEditDelegate*>(delegate)->commitData(editor);
    });
}

} // namespace

QWidget* LiveEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                        const QModelIndex& index) const
{
    switch (index.data(PlanTableRole::Editor).toInt()) {
    case PlanTableRole::Number: {
        auto* spin = new QSpinBox(parent);
        spin->setFrame(false);
        // Minimum and maximum come from the model; the special text, when given, is shown in place
        // of the minimum value.
        spin->setRange(index.data(PlanTableRole::Minimum).toInt(),
                       index.data(PlanTableRole::Maximum).toInt());
        spin->setSpecialValueText(index.data(PlanTableRole::SpecialText).toString());
        spin->setAlignment(Qt::AlignRight);
        spin->setValue(index.data(Qt::EditRole).toInt());
        commitOnEveryChange(this, spin, &QSpinBox::valueChanged);
        return spin;
    }
    case PlanTableRole::Choice: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(true);
        // A typed name goes to the model as text without being added to the list of choices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(index.data(PlanTableRole::Choices).toStringList());
        combo->setCurrentText(index.data(Qt::EditRole).toString());
        commitOnEveryChange(this, combo, &QComboBox::currentTextChanged);
        return combo;
    }
    default: {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        line->setText(index.data(Qt::EditRole).toString());
        // textEdited fires only for the user's edits, so setText in setEditorData does not send
        // the value back.
        commitOnEveryChange(this, line, &QLineEdit::textEdited);
        return line;
    }
    }
}

void LiveEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        if (spin->value() != value.toInt())
            spin->setValue(value.toInt());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Compared trimmed, so a name being typed with a trailing blank is not replaced by the
        // model's trimmed copy.
        if (combo->currentText().trimmed() != value.toString())
            combo->setCurrentText(value.toString());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        if (line->text() != value.toString())
            line->setText(value.toString());
    }
}

void LiveEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                    const QModelIndex& index) const
{
    if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
        // The text typed so far, not only what the field has taken on its own.
        spin->interpretText();
        model->setData(index, spin->value());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, combo->currentText());
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        model->setData(index, line->text());
    }
}
