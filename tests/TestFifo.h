#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// FIFOs and large files for the tests of the writers and readers, always made in a temporary
// folder: the system's device nodes are never a target.

inline bool isFifo(const QString& path)
{
    struct stat status;
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

// A file of `size` bytes that holds no data blocks: as large as wanted, at no cost.
inline void makeSparseFile(const QString& path, qint64 size)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.resize(size));
}

// Reads a FIFO in a thread of its own, so that a writer can open it: to its end, or only the
// first `keep` bytes before it goes away.
class FifoReader
{
public:
    explicit FifoReader(const QString& path, qsizetype keep = -1)
        : name_(QFile::encodeName(path)), thread_([this, keep, name = QFile::encodeName(path)] {
              const int fd = open(name.constData(), O_RDONLY);
              opened_.set_value();
              char buffer[4096];
              ssize_t got = 0;
              while (fd >= 0 && (keep < 0 || bytes_.size() < keep) &&
                     (got = read(fd, buffer, sizeof buffer)) > 0)
                  bytes_.append(buffer, got);
              if (fd >= 0)
                  close(fd);
          })
    {}
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;
    // A test that failed before its writer ran leaves the reader waiting for one: a writer
    // that opens and closes at once lets it end.
    ~FifoReader()
    {
        if (!thread_.joinable())
            return;
        if (const int fd = open(name_.constData(), O_WRONLY | O_NONBLOCK); fd >= 0)
            close(fd);
        thread_.join();
    }

    // With a second end held open the reader's open does not wait for the writer; waiting for
    // it here keeps a short write from being lost should every end close before it opens.
    void waitUntilOpen() { opened_.get_future().wait(); }

    QByteArray finish()
    {
        thread_.join();
        return bytes_;
    }

private:
    QByteArray name_;
    QByteArray bytes_;
    std::promise<void> opened_;
    std::thread thread_;
};

// A second end of a FIFO held open while a writer under test writes into it: the reader then
// sees the end of the data only once the writer is done, and finishes even if a faulty writer
// put a regular file in the FIFO's place.
class FifoHeldOpen
{
public:
    explicit FifoHeldOpen(const QString& path)
        : fd_(open(QFile::encodeName(path).constData(), O_RDWR | O_NONBLOCK))
    {}
    FifoHeldOpen(const FifoHeldOpen&) = delete;
    FifoHeldOpen& operator=(const FifoHeldOpen&) = delete;
    ~FifoHeldOpen() { release(); }

    bool isOpen() const { return fd_ >= 0; }
    void release()
    {
        if (fd_ >= 0)
            close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};
