#include "JoinedNames.h"

QString joinedNames(const QStringList& names)
{
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" och ") +
           names.constLast();
}
