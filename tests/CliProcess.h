#pragma once

#include <QProcess>
#include <QStringList>
#include <functional>

// ulvrik-cli run as the user runs it, with what it said and its exit status.
struct CliRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// `setUp` may redirect the process's channels or give it a child-process modifier before it
// starts.
inline CliRun runCliProcess(const QString& program, const QStringList& arguments,
                            const QString& workingDirectory = QString(),
                            const std::function<void(QProcess&)>& setUp = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    if (setUp)
        setUp(process);
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(),
            QString::fromUtf8(process.readAllStandardError())};
}

// The text of every page of a PDF, as pdftotext lays it out, blanks run together.
inline QStringList pdfLines(const QString& path)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, "-"});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {QStringLiteral("(pdftotext failed)")};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}
