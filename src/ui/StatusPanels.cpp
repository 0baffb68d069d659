#include "StatusPanels.h"

StatusPanels::StatusPanels(const QList<int>& widths, QWidget* parent) : QWidget(parent)
{
    int left = 0;
    for (const int width : widths) {
        auto* panel = new QLabel(this);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setTextFormat(Qt::PlainText);
        panel->setGeometry(left, 2, width, 20);
        panels_.append(panel);
        left += width;
    }
}

void StatusPanels::clearPanels()
{
    for (QLabel* panel : panels_)
        panel->clear();
}
