// The file layer's primitives on POSIX systems, and the tool's checks and standard streams.
// Every system call of the file layer is here; PlatformPrimitives.h says what each primitive
// promises, and FileCommit.cpp puts them together.

#include "PlatformPrimitives.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

int fdOf(const os::OpenFile& file)
{
    return static_cast<int>(file.handle());
}

int fdOf(const os::Folder& folder)
{
    return fdOf(folder.handle);
}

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

struct stat statusOf(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) != 0)
        fail(errno);
    return status;
}

// The entry `name` of the folder, links not followed; nothing when there is none.
std::optional<struct stat> entryStatus(int folder, const std::string& name)
{
    struct stat status;
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0)
        return status;
    if (errno != ENOENT)
        fail(errno);
    return std::nullopt;
}

FileIdentity identityOf(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

os::OpenFile opened(int fd)
{
    if (fd < 0)
        fail(errno);
    return os::OpenFile(fd);
}

// --- Folders -------------------------------------------------------------------------------

os::Folder openOneFolder(int at, const char* path)
{
    os::Folder folder;
    int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#ifdef O_PATH
    if (fd < 0 && errno == EACCES) {
        fd = ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
        folder.readable = false;
    }
#endif
    folder.handle = opened(fd);
    return folder;
}

// The folder at `path`, relative to `at`. A path longer than the system takes at once is
// walked a folder at a time.
os::Folder openFolderAt(int at, const std::string& path)
{
    try {
        return openOneFolder(at, path.empty() ? "." : path.c_str());
    } catch (const FileFailure& failure) {
        if (failure.error != ENAMETOOLONG)
            throw;
    }
    os::Folder current = openOneFolder(at, path.front() == '/' ? "/" : ".");
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start) {
            const std::string part = path.substr(start, end - start);
            current = openOneFolder(fdOf(current), part.c_str());
        }
        start = end + 1;
    }
    return current;
}

// A file's path as its folder and its name in that folder.
std::pair<std::string, std::string> splitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& folder, const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    if (folder.empty())
        return path;
    return folder.back() == '/' ? folder + path : folder + '/' + path;
}

// The folder opened, known by its path as reached from the working folder ("." for that).
os::Folder withPath(os::Folder folder, const std::string& path)
{
    folder.identity = identityOf(statusOf(fdOf(folder)));
    folder.path = path.empty() ? std::string(".") : path;
    folder.shownPath = folder.path;
    return folder;
}

std::string linkText(int folder, const std::string& name, off_t size)
{
    std::string text(static_cast<std::size_t>(std::max<off_t>(size, 255)) + 1, '\0');
    for (;;) {
        const ssize_t got = ::readlinkat(folder, name.c_str(), text.data(), text.size());
        if (got < 0)
            fail(errno);
        if (static_cast<std::size_t>(got) < text.size()) {
            text.resize(static_cast<std::size_t>(got));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

} // namespace

// --- Open files ----------------------------------------------------------------------------

void os::OpenFile::closeQuietly(std::intptr_t handle) noexcept
{
    if (handle != Closed) {
        const int saved = errno;
        ::close(static_cast<int>(handle));
        errno = saved;
    }
}

void os::OpenFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written =
            ::write(fdOf(*this), bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Flushes the file's data to the disk: where delayed allocation finds the disk full.
void os::OpenFile::sync()
{
    if (::fdatasync(fdOf(*this)) != 0 && errno != EINVAL)
        fail(errno);
}

std::uint64_t os::OpenFile::fileId() const
{
    return static_cast<std::uint64_t>(statusOf(fdOf(*this)).st_ino);
}

void os::OpenFile::closeChecked()
{
    const int fd = static_cast<int>(std::exchange(handle_, Closed));
    if (::close(fd) != 0 && errno != EINTR)
        fail(errno);
}

std::size_t os::OpenFile::read(char* data, std::size_t size, std::optional<std::uint64_t> offset)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t wanted = size - done;
        const ssize_t got =
            offset ? ::pread(fdOf(*this), data + done, wanted, static_cast<off_t>(*offset + done))
                   : ::read(fdOf(*this), data + done, wanted);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail(errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void os::OpenFile::rewrite(std::string_view bytes, std::uint64_t size)
{
    if (::lseek(fdOf(*this), 0, SEEK_SET) != 0)
        fail(errno);
    write(bytes);
    if (::ftruncate(fdOf(*this), static_cast<off_t>(size)) != 0)
        fail(errno);
    sync();
}

// --- Folders -------------------------------------------------------------------------------

os::Folder os::openFolder(const std::string& path)
{
    return withPath(openFolderAt(AT_FDCWD, path), path);
}

std::string os::journalPath(const Folder& folder)
{
    if (folder.path.front() == '/')
        return folder.path;
    std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
    if (!here)
        fail(errno);
    return joinPath(here.get(), folder.path);
}

// A name within a folder, and an absolute path.
const JournalNames os::journalNames{
    [](std::string_view name) { return name.find('/') == std::string_view::npos; },
    [](std::string_view path) { return !path.empty() && path.front() == '/'; }};

os::Lock os::tryLock(Folder& folder, bool exclusive)
{
    if (!folder.readable)
        return Lock::Unsupported;
    for (;;) {
        if (::flock(fdOf(folder), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
            return Lock::Taken;
        if (errno != EINTR)
            return errno == EWOULDBLOCK ? Lock::Busy : Lock::Unsupported;
    }
}

void os::unlock(Folder& folder)
{
    ::flock(fdOf(folder), LOCK_UN);
}

void os::syncFolder(const Folder& folder)
{
    if (folder.readable && ::fsync(fdOf(folder)) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
}

std::vector<std::string> os::entriesStartingWith(const Folder& folder, std::string_view prefix)
{
    std::vector<std::string> names;
    if (!folder.readable)
        return names;
    const int listing = ::openat(fdOf(folder), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0)
        return names;
    DIR* entries = ::fdopendir(listing);
    if (!entries) {
        ::close(listing);
        return names;
    }
    while (const dirent* entry = ::readdir(entries))
        if (std::string_view(entry->d_name).substr(0, prefix.size()) == prefix)
            names.emplace_back(entry->d_name);
    ::closedir(entries);
    return names;
}

os::Place os::resolvePlace(const std::string& path)
{
    if (path.empty())
        fail(ENOENT);
    auto [folderPath, name] = splitPath(path);
    os::Folder folder = openFolderAt(AT_FDCWD, folderPath);
    for (int hop = 0; hop <= 40; ++hop) {
        if (name.empty() || name == "." || name == "..")
            fail(EISDIR);
        const auto status = entryStatus(fdOf(folder), name);
        if (!status || !S_ISLNK(status->st_mode)) {
            const bool node = status && !S_ISREG(status->st_mode) && !S_ISDIR(status->st_mode);
            return {withPath(std::move(folder), folderPath), name, node};
        }
        const std::string text = linkText(fdOf(folder), name, status->st_size);
        if (text.empty())
            fail(ENOENT);
        auto [linkFolder, linkName] = splitPath(text);
        if (!linkFolder.empty()) {
            folder = openFolderAt(linkFolder.front() == '/' ? AT_FDCWD : fdOf(folder), linkFolder);
            folderPath = joinPath(folderPath, linkFolder);
        }
        name = linkName;
    }
    fail(ELOOP);
}

// --- Entries -------------------------------------------------------------------------------

bool os::entryExists(const Folder& folder, const std::string& name)
{
    return entryStatus(fdOf(folder), name).has_value();
}

std::optional<FileIdentity> os::entryIdentity(const Folder& folder, const std::string& name)
{
    if (const auto status = entryStatus(fdOf(folder), name))
        return identityOf(*status);
    return std::nullopt;
}

void os::removeEntry(const Folder& folder, const std::string& name)
{
    if (::unlinkat(fdOf(folder), name.c_str(), 0) != 0 && errno != ENOENT)
        fail(errno);
}

int os::renameEntry(const Folder& folder, const std::string& from, const std::string& to)
{
    return ::renameat(fdOf(folder), from.c_str(), fdOf(folder), to.c_str()) == 0 ? 0 : errno;
}

std::optional<os::OpenFile> os::createFile(const Folder& folder, const std::string& name)
{
    const int fd =
        ::openat(fdOf(folder), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST)
        return std::nullopt;
    return opened(fd);
}

std::optional<os::Earlier> os::earlierFile(const Folder& folder, const std::string& name)
{
    const auto status = entryStatus(fdOf(folder), name);
    if (!status)
        return std::nullopt;
    return Earlier{S_ISDIR(status->st_mode),
                   S_ISREG(status->st_mode),
                   static_cast<std::uint64_t>(status->st_size),
                   static_cast<std::uint32_t>(status->st_mode),
                   static_cast<std::uint32_t>(status->st_uid),
                   static_cast<std::uint32_t>(status->st_gid)};
}

void os::checkMayWrite(const Folder& folder, const std::string& name, const Earlier&)
{
    if (::faccessat(fdOf(folder), name.c_str(), W_OK, AT_EACCESS) != 0)
        fail(errno);
}

void os::keepAttributes(OpenFile& file, const Folder&, const std::string&, const Earlier& earlier)
{
    // Owner and group where the system allows (root; a user for a group of theirs), else the
    // new file is the writer's, as any new file.
    if (::fchown(fdOf(file), earlier.owner, earlier.group) != 0)
        (void)!::fchown(fdOf(file), static_cast<uid_t>(-1), earlier.group);
    if (::fchmod(fdOf(file), earlier.mode & 07777) != 0)
        fail(errno);
}

bool os::mayLink(const Folder& folder, const Earlier& earlier)
{
    // A link to another user's file in a sticky folder (as /tmp is) could not be removed
    // again: such a file gets a copy.
    const bool sticky = (statusOf(fdOf(folder)).st_mode & S_ISVTX) != 0;
    return !sticky || ::geteuid() == 0 || earlier.owner == ::geteuid();
}

os::Link os::linkEntry(const Folder& folder, const std::string& from, const std::string& to)
{
    if (::linkat(fdOf(folder), from.c_str(), fdOf(folder), to.c_str(), 0) == 0)
        return Link::Made;
    return errno == EEXIST ? Link::NameTaken : Link::Impossible;
}

bool os::copyEntry(const Folder& folder, const std::string& from, const std::string& to,
                   const Earlier& earlier)
{
    OpenFile source =
        opened(::openat(fdOf(folder), from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    auto copy = createFile(folder, to);
    if (!copy)
        return false;
    try {
        keepAttributes(*copy, folder, from, earlier);
        std::string buffer(1 << 16, '\0');
        while (const std::size_t got = source.read(buffer.data(), buffer.size()))
            copy->write(std::string_view(buffer).substr(0, got));
        copy->sync();
        copy->closeChecked();
    } catch (...) {
        ::unlinkat(fdOf(folder), to.c_str(), 0);
        throw;
    }
    return true;
}

os::OpenFile os::openInPlace(const Folder& folder, const std::string& name)
{
    return opened(::openat(fdOf(folder), name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
}

os::OpenFile os::openNode(const Folder* folder, const std::string& name)
{
    return opened(::openat(fdOf(*folder), name.c_str(), O_WRONLY | O_CLOEXEC));
}

void os::writeNode(OpenFile& node, std::string_view bytes)
{
    const BrokenPipeHeld held;
    node.write(bytes);
    node.closeChecked();
}

// --- Reading -------------------------------------------------------------------------------

os::OpenedForReading os::openForReading(const std::string& path)
{
    OpenedForReading reading;
    reading.file = opened(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    const struct stat status = statusOf(fdOf(reading.file));
    if (S_ISDIR(status.st_mode))
        fail(EISDIR);
    reading.sized = S_ISREG(status.st_mode);
    reading.size = static_cast<std::uint64_t>(status.st_size);
    reading.fifo = S_ISFIFO(status.st_mode);
    return reading;
}

std::optional<os::OpenedForReading> os::openOwnFile(const Folder& folder, const std::string& name)
{
    OpenedForReading reading;
    const int fd =
        ::openat(fdOf(folder), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return std::nullopt;
    if (fd < 0 && errno == ELOOP)
        return reading; // a link: not the layer's
    reading.file = opened(fd);
    const struct stat status = statusOf(fd);
    reading.sized = S_ISREG(status.st_mode);
    reading.size = static_cast<std::uint64_t>(status.st_size);
    return reading;
}

void os::waitForData(OpenedForReading& reading, const std::string& path)
{
    if (reading.fifo) {
        // The tool reads a FIFO as `cat` does: once a writer has it open.
        reading.file = opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        return;
    }
    const int flags = ::fcntl(fdOf(reading.file), F_GETFL);
    if (flags < 0 || ::fcntl(fdOf(reading.file), F_SETFL, flags & ~O_NONBLOCK) != 0)
        fail(errno);
}

std::uint64_t os::processId()
{
    return static_cast<std::uint64_t>(::getpid());
}

// --- The tool's checks ---------------------------------------------------------------------

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identityOf(status);
}

bool standardOutputIsTerminal()
{
    return ::isatty(STDOUT_FILENO) == 1;
}

int os::writeStream(Stream stream, std::string_view bytes)
{
    const int fd = stream == Stream::Output ? STDOUT_FILENO : STDERR_FILENO;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written > 0)
            bytes.remove_prefix(static_cast<std::size_t>(written));
        else if (written < 0 && errno != EINTR)
            return errno;
        else if (written == 0)
            return EIO;
    }
    return 0;
}

bool isDiskFull(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

void ignoreFileSignals()
{
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

bool collationPassesOverHyphens()
{
    // Qt collates with ICU here.
    return false;
}

} // namespace platform
