#pragma once

#include <QDialog>

class QTextEdit;

// The help window: one help topic at a time, shown modally.
class TVisaForm : public QDialog {
    Q_OBJECT

public:
    explicit TVisaForm(QWidget* parent = nullptr);

    QTextEdit* RichEdit1;
};
