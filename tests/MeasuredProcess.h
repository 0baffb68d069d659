#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// A program run to its end with what it cost: the CPU time and the peak memory (resident set)
// of that one process, as the system counted them, through the small program measure_run
// (ULVRIK_MEASURE_RUN). Its standard output and error go to files in a temporary folder.
struct MeasuredRun
{
    int exitCode = -1; // -1 when it did not end by itself
    QByteArray out;
    QString err;
    double cpuSeconds = 0;
    qint64 peakKiB = 0;
};

inline MeasuredRun runMeasured(const QString& program, const QStringList& arguments)
{
    MeasuredRun run;
    QTemporaryDir dir;
    auto path = [&dir](const char* name) {
        return QFile::encodeName(dir.filePath(QString::fromLatin1(name)));
    };
    const QByteArray out = path("out");
    const QByteArray err = path("err");
    const QByteArray report = path("report");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 3, report.constData(), O_WRONLY | O_CREAT, 0600);
    QList<QByteArray> words{QByteArrayLiteral(ULVRIK_MEASURE_RUN), QFile::encodeName(program)};
    for (const QString& argument : arguments)
        words << QFile::encodeName(argument);
    std::vector<char*> argv;
    for (QByteArray& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return run;
    auto bytesOf = [](const QByteArray& name) {
        QFile file(QFile::decodeName(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QList<QByteArray> fields = bytesOf(report).trimmed().split(' ');
    if (fields.size() != 3)
        return run;
    run.exitCode = fields[0].toInt();
    run.cpuSeconds = fields[1].toDouble();
    run.peakKiB = fields[2].toLongLong();
    run.out = bytesOf(out);
    run.err = QString::fromUtf8(bytesOf(err));
    return run;
}
