#pragma once

#include <QString>
#include <QStringList>

// Names listed as a Swedish sentence lists them: "A", "A och B", "A, B och C"; empty for none.
QString joinedNames(const QStringList& names);
