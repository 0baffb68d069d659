#include "Dialogs.h"

#include <QFileInfo>

QString completeFileName(const QString& typedName, const FileDialogState& state, int filterIndex)
{
    if (state.defaultExtension.isEmpty() || !QFileInfo(typedName).suffix().isEmpty())
        return typedName;
    // "Description|*.ext|Description|*.ext": the pattern of the chosen type gives its extension.
    const QStringList parts = state.filter.split(u'|');
    const qsizetype patternIndex = 2 * (qsizetype(filterIndex) - 1) + 1;
    QString extension = state.defaultExtension;
    if (filterIndex >= 1 && patternIndex < parts.size()) {
        const QString pattern = parts.at(patternIndex).section(u';', 0, 0).trimmed();
        if (pattern.startsWith(QStringLiteral("*.")) && !pattern.mid(1).contains(u'*'))
            extension = pattern.mid(2);
    }
    return typedName + u'.' + extension;
}

QString errorTextWithFullStop(const QString& text)
{
    if (!text.isEmpty() && text.back() > QChar(u'.'))
        return text + u'.';
    return text;
}

bool executeSaveAskingToReplace(Dialogs& dialogs, QWidget* parent, FileDialogState& state)
{
    for (;;) {
        if (!dialogs.executeSave(parent, state))
            return false;
        const QFileInfo chosen(state.fileName);
        if (!chosen.exists() ||
            dialogs.askYesNo(parent, state.title,
                             QStringLiteral("Filen %1 finns redan. Vill du ersätta den?")
                                 .arg(chosen.fileName())))
            return true;
    }
}
