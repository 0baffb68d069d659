#pragma once

#include <QAbstractButton>
#include <QWidget>
#include <algorithm>

// A button's mnemonic shows the button pressed for a moment before it clicks: a key that
// pressed one is done once every button of the window is up again.
inline bool everyButtonUp(const QWidget* window)
{
    const QList<QAbstractButton*> buttons = window->findChildren<QAbstractButton*>();
    return std::none_of(buttons.cbegin(), buttons.cend(),
                        [](const QAbstractButton* button) { return button->isDown(); });
}
