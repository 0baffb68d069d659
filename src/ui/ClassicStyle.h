#pragma once

#include <QProxyStyle>

// The program's style: the platform's own, except that the standard icons are fetched only
// when first drawn. Fetching one reads its picture through the image-format plug-ins, and the
// menu bar asks for its overflow arrow as it is built, though a window wide enough for its menus
// never shows it; so every start would load plug-ins for nothing.
class ClassicStyle : public QProxyStyle
{
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Gives the application the classic style and the classic font, before any window exists.
void applyClassicLook();
