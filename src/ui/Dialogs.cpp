#include "Dialogs.h"

#include <QFileInfo>

QString completeFileName(const QString& typedName, const QString& defaultExtension)
{
    if (defaultExtension.isEmpty() || !QFileInfo(typedName).suffix().isEmpty())
        return typedName;
    return typedName + u'.' + defaultExtension;
}

QString errorTextWithFullStop(const QString& text)
{
    if (!text.isEmpty() && text.back() > QChar(u'.'))
        return text + u'.';
    return text;
}
