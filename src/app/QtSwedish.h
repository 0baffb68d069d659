#pragma once

#include <QTranslator>

// Qt's own texts (the file dialogs, the standard buttons, the edit fields' menus) in Swedish, as
// the program's own windows are: Debian's Swedish catalogue for Qt, and the texts of the file
// dialog that the catalogue lacks. Installed on the application before any window exists; the
// program's own texts are not translated and stay as they are.
class QtSwedish
{
public:
    QtSwedish();

    QtSwedish(const QtSwedish&) = delete;
    QtSwedish& operator=(const QtSwedish&) = delete;

    // Whether Debian's catalogue was found and installed.
    bool catalogueLoaded() const { return catalogueLoaded_; }

private:
    // The texts that the catalogue lacks; asked only when the catalogue has no translation.
    class Gaps : public QTranslator
    {
    public:
        QString translate(const char* context, const char* sourceText, const char* disambiguation,
                          int n) const override;
        bool isEmpty() const override { return false; }
    };

    Gaps gaps_;
    QTranslator catalogue_;
    bool catalogueLoaded_ = false;
};
