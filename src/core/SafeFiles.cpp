#include "SafeFiles.h"

#include "Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

[[noreturn]] void throwSystemError(int error)
{
    throw FileError(qt_error_string(error), error);
}

// Closes the descriptor when the scope ends unless it was closed and checked before.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    void reset(int fd)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }
    // A close can report a write that failed late (a network file system does).
    void closeChecked()
    {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            throwSystemError(errno);
    }

private:
    int fd_;
};

// Writing to a FIFO whose reader has gone would end the program with SIGPIPE; while this
// lives, such a write fails with EPIPE instead, and the signal it raised is taken back.
class BrokenPipeHeld
{
public:
    BrokenPipeHeld()
    {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    BrokenPipeHeld(const BrokenPipeHeld&) = delete;
    BrokenPipeHeld& operator=(const BrokenPipeHeld&) = delete;
    ~BrokenPipeHeld()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec noWait{};
            sigtimedwait(&pipeSignal_, nullptr, &noWait);
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pipeSignal_;
    sigset_t previous_;
    bool wasPending_ = false;
};

// Writes every byte at the descriptor's position, or throws with the system's reason.
void writeAll(int fd, QByteArrayView bytes)
{
    const char* next = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written =
            ::write(fd, next, static_cast<size_t>(std::min<qsizetype>(left, 1 << 30)));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            throwSystemError(errno);
        }
        next += written;
        left -= written;
    }
}

// Reads into `data` until `size` bytes are in or the end comes, from `offset` when one is given
// and else at the descriptor's position; how many were read, or throws with the system's reason.
qsizetype readUpTo(int fd, char* data, qsizetype size, std::optional<off_t> offset = std::nullopt)
{
    qsizetype done = 0;
    while (done < size) {
        const auto wanted = static_cast<size_t>(size - done);
        const ssize_t got = offset ? ::pread(fd, data + done, wanted, *offset + done)
                                   : ::read(fd, data + done, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwSystemError(errno);
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Flushes the file's data to the disk: where delayed allocation finds the disk full.
void syncData(int fd)
{
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        throwSystemError(errno);
}

QByteArray encodedPath(const QString& path)
{
    return QFile::encodeName(path);
}

// One file's new content on its way to its target.
class PendingFile
{
public:
    PendingFile(const QString& path, const QByteArray& bytes) : path_(path), bytes_(bytes)
    {
        // A link is followed, so the file it names is replaced and the link stays.
        const QFileInfo info(path);
        const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
        target_ = encodedPath(canonical.isEmpty() ? path : canonical);
    }
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Runs a step of this file's writing; an error it raises names the file.
    template <typename Step> void step(Step run)
    {
        try {
            run();
        } catch (FileError& error) {
            error.setPath(path_);
            throw;
        }
    }
    ~PendingFile()
    {
        if (!temporary_.isEmpty())
            ::unlink(temporary_.constData());
    }

    // Everything that can fail before the target is touched: the new content is written and
    // checked under a temporary name, or the target is opened for writing in place.
    void prepare()
    {
        struct stat existing;
        const bool exists = ::stat(target_.constData(), &existing) == 0;
        if (!exists && errno != ENOENT)
            throwSystemError(errno);
        if (exists && S_ISDIR(existing.st_mode))
            throwSystemError(EISDIR);
        if (exists && !S_ISREG(existing.st_mode)) {
            kind_ = Kind::Node;
            return;
        }
        // A file the user may not write is not replaced behind its back.
        if (exists && ::faccessat(AT_FDCWD, target_.constData(), W_OK, AT_EACCESS) != 0)
            throwSystemError(errno);

        if (const int error = createTemporary(); error != 0) {
            if (!exists || (error != EACCES && error != EPERM))
                throwSystemError(error);
            // The folder takes no new file, but the file itself may be written.
            kind_ = Kind::InPlace;
            openInPlace(existing);
            return;
        }
        if (exists)
            keepOwnerAndMode(existing);
        writeAll(temporaryFd_.get(), bytes_);
        syncData(temporaryFd_.get());
        temporaryFd_.closeChecked();
    }

    // Nodes and in-place files are written first: a failure there still leaves every
    // replaced file as it was.
    bool writesInPlace() const { return kind_ != Kind::Replace; }

    // Puts the new content in place.
    void commit()
    {
        switch (kind_) {
        case Kind::Replace:
            if (::rename(temporary_.constData(), target_.constData()) != 0)
                throwSystemError(errno);
            temporary_.clear();
            return;
        case Kind::Node:
            writeNode();
            return;
        case Kind::InPlace:
            writeInPlace();
            return;
        }
    }

    // Writes the earlier bytes of an in-place file back, after a later file of the set failed.
    void restore() noexcept
    {
        if (kind_ != Kind::InPlace || !inPlaceFd_.isOpen())
            return;
        try {
            putBack();
        } catch (const FileError&) {
            // The first error is the one reported.
        }
    }

private:
    enum class Kind { Replace, Node, InPlace };

    // 0, or the error that kept the temporary file from being made.
    int createTemporary()
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray name =
                target_ + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                temporaryFd_.reset(fd);
                temporary_ = name;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    void keepOwnerAndMode(const struct stat& existing)
    {
        const int fd = temporaryFd_.get();
        // Owner and group where the system allows (root; a user for a group of theirs), else
        // the new file is the writer's, as any new file.
        if (::fchown(fd, existing.st_uid, existing.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
        if (::fchmod(fd, existing.st_mode & 07777) != 0)
            throwSystemError(errno);
    }

    void writeNode()
    {
        const BrokenPipeHeld held;
        Descriptor fd(::open(target_.constData(), O_WRONLY | O_CLOEXEC));
        if (!fd.isOpen())
            throwSystemError(errno);
        writeAll(fd.get(), bytes_);
        fd.closeChecked();
    }

    void openInPlace(const struct stat& existing)
    {
        inPlaceFd_.reset(::open(target_.constData(), O_RDWR | O_CLOEXEC));
        if (!inPlaceFd_.isOpen())
            throwSystemError(errno);
        // Only the bytes the new content covers are needed to put the earlier file back.
        earlierSize_ = existing.st_size;
        earlierBytes_.resize(std::min<qint64>(earlierSize_, bytes_.size()));
        earlierBytes_.truncate(
            readUpTo(inPlaceFd_.get(), earlierBytes_.data(), earlierBytes_.size(), 0));
    }

    void writeInPlace()
    {
        try {
            const int fd = inPlaceFd_.get();
            if (::lseek(fd, 0, SEEK_SET) != 0)
                throwSystemError(errno);
            writeAll(fd, bytes_);
            if (::ftruncate(fd, bytes_.size()) != 0)
                throwSystemError(errno);
            syncData(fd);
        } catch (const FileError&) {
            restore();
            throw;
        }
    }

    void putBack()
    {
        const int fd = inPlaceFd_.get();
        if (::lseek(fd, 0, SEEK_SET) != 0)
            throwSystemError(errno);
        writeAll(fd, earlierBytes_);
        if (::ftruncate(fd, earlierSize_) != 0)
            throwSystemError(errno);
        syncData(fd);
    }

    QString path_;
    QByteArray target_;
    QByteArray bytes_;
    Kind kind_ = Kind::Replace;
    QByteArray temporary_;
    Descriptor temporaryFd_;
    Descriptor inPlaceFd_;
    QByteArray earlierBytes_;
    qint64 earlierSize_ = 0;
};

} // namespace

void writeFilesTogether(const QList<FileContent>& files)
{
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (const FileContent& file : files)
        pending.push_back(std::make_unique<PendingFile>(file.path, file.bytes));
    for (const auto& file : pending)
        file->step([&file] { file->prepare(); });

    // Files written in place first; a failure there puts the earlier ones back.
    std::vector<PendingFile*> written;
    try {
        for (const auto& file : pending)
            if (file->writesInPlace()) {
                file->step([&file] { file->commit(); });
                written.push_back(file.get());
            }
        for (const auto& file : pending)
            if (!file->writesInPlace())
                file->step([&file] { file->commit(); });
    } catch (const FileError&) {
        for (PendingFile* file : written)
            file->restore();
        throw;
    }
}

void writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    writeFilesTogether({{path, bytes}});
}

QString inputTooLargeText(const QString& path, qint64 maxBytes)
{
    return QStringLiteral("Filen %1 är större än %2 byte och har inte lästs")
        .arg(QFileInfo(path).fileName())
        .arg(maxBytes);
}

QByteArray readWholeFile(const QString& path, qint64 maxBytes)
{
    Descriptor fd(::open(encodedPath(path).constData(), O_RDONLY | O_CLOEXEC));
    if (!fd.isOpen()) {
        if (errno == ENOENT)
            throw FileError(FileErrorText::NotFound, ENOENT);
        throwSystemError(errno);
    }
    struct stat status;
    if (::fstat(fd.get(), &status) != 0)
        throwSystemError(errno);
    if (S_ISDIR(status.st_mode))
        throwSystemError(EISDIR);
    const bool sized = S_ISREG(status.st_mode);
    if (sized && status.st_size > maxBytes)
        throw FileError(inputTooLargeText(path, maxBytes), 0, maxBytes);

    // One byte past the bound tells a file that grew, a FIFO or a device, that is too large.
    const qint64 room = maxBytes + 1;
    QByteArray bytes;
    bytes.resize(sized ? std::min<qint64>(status.st_size + 1, room)
                       : std::min<qint64>(room, 65536));
    qsizetype done = 0;
    for (;;) {
        const qsizetype wanted = bytes.size() - done;
        const qsizetype got = readUpTo(fd.get(), bytes.data() + done, wanted);
        done += got;
        if (got < wanted || bytes.size() >= room)
            break;
        bytes.resize(std::min<qint64>(room, qint64{bytes.size()} * 2));
    }
    if (done > maxBytes)
        throw FileError(inputTooLargeText(path, maxBytes), 0, maxBytes);
    bytes.truncate(done);
    return bytes;
}
