#pragma once

#include "PlatformFiles.h"
#include "SafeFiles.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// A set of files written in a forked child that is stopped at a chosen step of its commit, as
// a crash or a power cut would stop it, for the tests of what the next reader or writer finds.

// In a forked child: writes `files` together with `record` told each step of the commit (and
// "reported" when the writer, with `reported`, says what it wrote), then ends the child.
[[noreturn]] inline void writeWithSteps(const QList<FileContent>& files, bool reported,
                                        const std::function<void(std::string_view)>& record)
{
    platform::testing::setCommitStepHook(record);
    try {
        if (reported)
            writeFilesTogether(files, [&record] {
                record("reported");
                return true;
            });
        else
            writeFilesTogether(files);
    } catch (...) {
        ::_exit(1);
    }
    ::_exit(0);
}

// The steps of writing `files` together, one name each, as a child run records them. With
// `reported`, the writer says what it wrote as the tool does, a step "reported".
inline QStringList commitSteps(const QList<FileContent>& files, bool reported = false)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return {QStringLiteral("<no pipe>")};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const int out = channel[1];
        writeWithSteps(files, reported, [out](std::string_view step) {
            const std::string line = std::string(step) + '\n';
            (void)!::write(out, line.data(), line.size());
        });
    }
    ::close(channel[1]);
    QByteArray text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, got);
    ::close(channel[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {QStringLiteral("<the write failed>")};
    return QString::fromUtf8(text).split(u'\n', Qt::SkipEmptyParts);
}

// Writes `files` together in a child killed with SIGKILL right after its `step`-th step
// (counted from 1, as commitSteps gives them). True when the child died so.
inline bool writeKilledAfterStep(const QList<FileContent>& files, int step, bool reported = false)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int seen = 0;
        writeWithSteps(files, reported, [&seen, step](std::string_view) {
            if (++seen == step)
                ::kill(::getpid(), SIGKILL);
        });
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
}
