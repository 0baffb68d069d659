#pragma once

#include "ScriptedDialogs.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

// A window test's child run, for what the test process itself must not meet (a full disk, a
// FIFO that never opens): the test program starts itself again with what to do in its
// environment, and the child does it and writes on its standard output what it showed.
namespace ChildRun {

inline const char* const Action = "ULVRIK_TEST_CHILD_ACTION";
inline const char* const Target = "ULVRIK_TEST_CHILD_TARGET";
inline const char* const FileLimit = "ULVRIK_TEST_CHILD_FILE_LIMIT";

// The child's environment: `action` (none when empty) on `target`, files bounded to `limit`
// bytes, the offscreen platform.
inline QProcessEnvironment environment(const QString& action, const QString& target, qint64 limit)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!action.isEmpty())
        environment.insert(QString::fromLatin1(Action), action);
    environment.insert(QString::fromLatin1(Target), target);
    environment.insert(QString::fromLatin1(FileLimit), QString::number(limit));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// In the child: a write beyond the bound then fails with an error, as on a full disk, instead
// of ending the process. False when the bound could not be set.
inline bool boundFileSize()
{
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t bound = qEnvironmentVariableIntValue(FileLimit);
    const rlimit limit{bound, bound};
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

// The error and information boxes shown, a line each with its kind.
inline QByteArray boxesShown(const ScriptedDialogs& dialogs)
{
    using Kind = ScriptedDialogs::Shown::Kind;
    QByteArray shown;
    for (const ScriptedDialogs::Shown& box : dialogs.shown)
        if (box.kind == Kind::Error || box.kind == Kind::Information)
            shown +=
                (box.kind == Kind::Error ? "Error: " : "Information: ") + box.text.toUtf8() + '\n';
    return shown;
}

// In the child: `report` to the parent; the child's exit status (3 when it could not be told).
inline int tellParent(const QByteArray& report)
{
    return ::write(STDOUT_FILENO, report.constData(), size_t(report.size())) == report.size() ? 0
                                                                                              : 3;
}

} // namespace ChildRun
