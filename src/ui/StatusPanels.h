#pragma once

#include <QLabel>
#include <QList>
#include <QWidget>

// A status bar of sunken text panels of fixed widths, laid left to right.
class StatusPanels : public QWidget
{
    Q_OBJECT

public:
    StatusPanels(const QList<int>& widths, QWidget* parent = nullptr);

    int panelCount() const { return static_cast<int>(panels_.size()); }
    QString panelText(int panel) const { return panels_.at(panel)->text(); }
    void setPanelText(int panel, const QString& text) { panels_.at(panel)->setText(text); }
    int panelWidth(int panel) const { return panels_.at(panel)->width(); }
    void clearPanels();

private:
    QList<QLabel*> panels_;
};
