#include "QtSwedish.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <cstring>

namespace {

struct Translation
{
    const char* context;
    const char* source;
    const char* swedish;
};

// Debian 12's Swedish catalogue was made for an older Qt: these texts of the file dialog and the
// standard buttons came later and are missing from it.
constexpr Translation Gaps[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Spara"},
    {"QPlatformTheme", "Open", "Öppna"},
    {"QPlatformTheme", "Cancel", "Avbryt"},
    {"QPlatformTheme", "Close", "Stäng"},
    {"QPlatformTheme", "Yes", "Ja"},
    {"QPlatformTheme", "No", "Nej"},
    {"QFileDialog", "Look in:", "Leta i:"},
    {"QFileDialog", "&New Folder", "&Ny mapp"},
    {"QFileDialog", "Show ", "Visa "},
    {"QFileDialog", "Recent Places", "Senaste platser"},
    {"QFileDialog", "Computer", "Dator"},
    {"QFileDialog", "&Choose", "&Välj"},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Vill du ta bort '%1'?"},
};

} // namespace

QString QtSwedish::Gaps::translate(const char* context, const char* sourceText,
                                   const char* disambiguation, int) const
{
    if (!context || !sourceText || (disambiguation && *disambiguation))
        return {};
    for (const Translation& gap : ::Gaps)
        if (std::strcmp(gap.context, context) == 0 && std::strcmp(gap.source, sourceText) == 0)
            return QString::fromUtf8(gap.swedish);
    return {};
}

QtSwedish::QtSwedish()
{
    // Later translators are asked first: the catalogue, then the gaps. Newer Qt versions name
    // the catalogue of Qt's base modules qtbase_sv; Debian 12 has the older whole qt_sv.
    QCoreApplication::installTranslator(&gaps_);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    catalogueLoaded_ = catalogue_.load(QStringLiteral("qtbase_sv"), folder) ||
                       catalogue_.load(QStringLiteral("qt_sv"), folder);
    if (catalogueLoaded_)
        QCoreApplication::installTranslator(&catalogue_);
}
