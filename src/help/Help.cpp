#include "Help.h"

#include "ClassicLook.h"

#include <QTextEdit>

TVisaForm::TVisaForm(QWidget* parent) : QDialog(parent)
{
    setFont(classicFont());
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Hjälptext"));
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setGeometry(0, 0, 481, 168);
    RichEdit1->setEnabled(false);
    resize(481, 168);
    move(186, 144);
}
