// The file layer on POSIX systems. Every system call of the file layer and of the tool's
// checks is here; PlatformFiles.h says what each function promises.

#include "PlatformFiles.h"

#include "FileJournal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <pthread.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

[[noreturn]] void fail(int error)
{
    throw FileFailure(FailureKind::System, error);
}

// The names the layer gives its own files in a target's folder: a temporary file or backup is
// ".ulvrik-" and six letters or digits, the record of a set being put in place the journal.
constexpr std::string_view OwnPrefix = ".ulvrik-";
constexpr std::size_t OwnNameLength = OwnPrefix.size() + 6;
const char* const JournalName = ".ulvrik-journal";

// How long a reader or writer waits for a folder that another writer holds.
constexpr std::chrono::seconds LockWait{10};

std::function<void(std::string_view)>& stepHook()
{
    static std::function<void(std::string_view)> hook;
    return hook;
}

void step(std::string_view name)
{
    if (const auto& hook = stepHook())
        hook(name);
}

// Closes the descriptor when the scope ends unless it was closed and checked before.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd = -1)
    {
        if (fd_ >= 0) {
            const int saved = errno;
            ::close(fd_);
            errno = saved;
        }
        fd_ = fd;
    }
    // A close can report a write that failed late (a network file system does).
    void closeChecked()
    {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            fail(errno);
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
void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written =
            ::write(fd, bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Reads into `data` until `size` bytes are in or the end comes, from `offset` when it is not
// negative and else at the descriptor's position; how many were read.
std::size_t readUpTo(int fd, char* data, std::size_t size, off_t offset = -1)
{
    std::size_t done = 0;
    while (done < size) {
        const std::size_t wanted = size - done;
        const ssize_t got =
            offset >= 0 ? ::pread(fd, data + done, wanted, offset + static_cast<off_t>(done))
                        : ::read(fd, data + done, wanted);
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

// Flushes the file's data to the disk: where delayed allocation finds the disk full.
void syncData(int fd)
{
    if (::fdatasync(fd) != 0 && errno != EINVAL)
        fail(errno);
}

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

bool entryExists(int folder, const std::string& name)
{
    return entryStatus(folder, name).has_value();
}

// Removes a name of the layer's own; one already gone is no error.
void removeEntry(int folder, const std::string& name)
{
    if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT)
        fail(errno);
}

std::mt19937_64& randomNumbers()
{
    // Seeded anew in a forked child, so that two children do not pick the same names.
    static pid_t seededIn = 0;
    static std::mt19937_64 numbers;
    if (seededIn != ::getpid()) {
        std::random_device device;
        numbers.seed((std::uint64_t{device()} << 32) ^ device() ^
                     static_cast<std::uint64_t>(::getpid()));
        seededIn = ::getpid();
    }
    return numbers;
}

std::string randomLetters(std::size_t count)
{
    static constexpr std::string_view letters =
        "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    std::uniform_int_distribution<std::size_t> pick(0, letters.size() - 1);
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += letters[pick(randomNumbers())];
    return text;
}

bool isOwnLeftoverName(std::string_view name)
{
    return name.size() == OwnNameLength && name.substr(0, OwnPrefix.size()) == OwnPrefix &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(OwnPrefix.size()), name.end(),
                       [](char c) {
                           return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                                  (c >= 'a' && c <= 'z');
                       });
}

// A new file of the layer's own in the folder, open for writing; its name in `name`.
Descriptor createOwnFile(int folder, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = std::string(OwnPrefix) + randomLetters(6);
        const int fd =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return Descriptor(fd);
        if (errno != EEXIST)
            fail(errno);
    }
    fail(EEXIST);
}

// --- Folders -------------------------------------------------------------------------------

struct OpenedFolder
{
    Descriptor fd;
    // Opened for reading: it can be locked, synced and listed. A folder we may only search
    // is still written in, without those.
    bool readable = true;
};

OpenedFolder openOneFolder(int at, const char* path)
{
    int fd = ::openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        return {Descriptor(fd), true};
#ifdef O_PATH
    if (errno == EACCES) {
        fd = ::openat(at, path, O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            return {Descriptor(fd), false};
    }
#endif
    fail(errno);
}

// The folder at `path`, relative to `at`. A path longer than the system takes at once is
// walked a folder at a time.
OpenedFolder openFolder(int at, const std::string& path)
{
    try {
        return openOneFolder(at, path.empty() ? "." : path.c_str());
    } catch (const FileFailure& failure) {
        if (failure.error != ENAMETOOLONG)
            throw;
    }
    OpenedFolder current = openOneFolder(at, path.front() == '/' ? "/" : ".");
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start) {
            const std::string part = path.substr(start, end - start);
            current = openOneFolder(current.fd.get(), part.c_str());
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

std::string absolutePath(const std::string& path)
{
    if (!path.empty() && path.front() == '/')
        return path;
    std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
    if (!here)
        fail(errno);
    return joinPath(here.get(), path.empty() ? std::string(".") : path);
}

// Where a file at `path` is written: a link is followed to its destination, also one that
// does not exist yet, a relative link from the link's own folder.
struct Place
{
    OpenedFolder folder;
    std::string folderPath; // as reached from the working folder
    std::string name;
};

Place resolvePlace(const std::string& path)
{
    if (path.empty())
        fail(ENOENT);
    auto [folderPath, name] = splitPath(path);
    Place place{openFolder(AT_FDCWD, folderPath), folderPath, name};
    for (int hop = 0; hop <= 40; ++hop) {
        if (place.name.empty() || place.name == "." || place.name == "..")
            fail(EISDIR);
        const auto status = entryStatus(place.folder.fd.get(), place.name);
        if (!status || !S_ISLNK(status->st_mode))
            return place;
        std::string text(static_cast<std::size_t>(std::max<off_t>(status->st_size, 255)) + 1, '\0');
        for (;;) {
            const ssize_t got =
                ::readlinkat(place.folder.fd.get(), place.name.c_str(), text.data(), text.size());
            if (got < 0)
                fail(errno);
            if (static_cast<std::size_t>(got) < text.size()) {
                text.resize(static_cast<std::size_t>(got));
                break;
            }
            text.resize(text.size() * 2);
        }
        if (text.empty())
            fail(ENOENT);
        auto [linkFolder, linkName] = splitPath(text);
        if (!linkFolder.empty()) {
            place.folder = openFolder(linkFolder.front() == '/' ? AT_FDCWD : place.folder.fd.get(),
                                      linkFolder);
            place.folderPath = joinPath(place.folderPath, linkFolder);
        }
        place.name = linkName;
    }
    fail(ELOOP);
}

FileIdentity identityOf(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// Takes the lock, waiting a while for another holder. False when the file system has no
// locks (the write then goes on without).
bool lockFolder(int fd, int operation, const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileFailure(FailureKind::FolderBusy, EWOULDBLOCK, path);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

void syncFolder(int fd)
{
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        fail(errno);
}

// --- The journal ---------------------------------------------------------------------------

// A name within a folder, and an absolute path.
const JournalNames journalNames{
    [](std::string_view name) { return name.find('/') == std::string_view::npos; },
    [](std::string_view path) { return !path.empty() && path.front() == '/'; }};

// The journal in the folder, or nothing when there is none.
std::optional<Journal> readJournal(int folder, const std::string& folderPath)
{
    Descriptor fd(::openat(folder, JournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.isOpen()) {
        if (errno == ENOENT)
            return std::nullopt;
        if (errno == ELOOP)
            throw FileFailure(FailureKind::DamagedJournal, 0, folderPath);
        fail(errno);
    }
    const struct stat status = statusOf(fd.get());
    constexpr off_t MaxJournalBytes = 1 << 20;
    if (!S_ISREG(status.st_mode) || status.st_size > MaxJournalBytes)
        throw FileFailure(FailureKind::DamagedJournal, 0, folderPath);
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    text.resize(readUpTo(fd.get(), text.data(), text.size(), 0));
    auto journal = decodeJournal(text, journalNames);
    if (!journal)
        throw FileFailure(FailureKind::DamagedJournal, 0, folderPath);
    return journal;
}

// Puts the journal in the folder whole or not at all, and on the disk.
void writeJournal(int folder, const Journal& journal)
{
    std::string temporary;
    Descriptor fd = createOwnFile(folder, temporary);
    try {
        writeAll(fd.get(), encodeJournal(journal));
        syncData(fd.get());
        fd.closeChecked();
        if (::renameat(folder, temporary.c_str(), folder, JournalName) != 0)
            fail(errno);
    } catch (...) {
        ::unlinkat(folder, temporary.c_str(), 0);
        throw;
    }
    syncFolder(folder);
}

// Removes the folder's journal if it is the one of set `id`.
void removeJournal(int folder, const std::string& folderPath, const std::string& id)
{
    const auto journal = readJournal(folder, folderPath);
    if (!journal || journal->id != id)
        return;
    removeEntry(folder, JournalName);
    syncFolder(folder);
}

// --- Locked folders ------------------------------------------------------------------------

struct Folder
{
    OpenedFolder opened;
    std::string path;
    FileIdentity identity;
    bool locked = false;
};

// The folders a writer (or a reader that completes an interrupted write) holds, each once,
// locked in the order of their identities so that two writers of overlapping sets never wait
// for each other.
class LockedFolders
{
public:
    LockedFolders() = default;
    LockedFolders(const LockedFolders&) = delete;
    LockedFolders& operator=(const LockedFolders&) = delete;
    ~LockedFolders() { unlockAll(); }

    // The index of the folder, added if it is not there yet under another name.
    std::size_t add(OpenedFolder opened, const std::string& path)
    {
        const FileIdentity identity = identityOf(statusOf(opened.fd.get()));
        for (std::size_t i = 0; i < folders_.size(); ++i)
            if (folders_[i].identity == identity)
                return i;
        folders_.push_back({std::move(opened), path, identity, false});
        return folders_.size() - 1;
    }

    std::optional<std::size_t> find(const FileIdentity& identity) const
    {
        for (std::size_t i = 0; i < folders_.size(); ++i)
            if (folders_[i].identity == identity)
                return i;
        return std::nullopt;
    }

    Folder& operator[](std::size_t index) { return folders_[index]; }
    std::size_t size() const { return folders_.size(); }

    void lockAll()
    {
        std::vector<std::size_t> order(folders_.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
            const FileIdentity& x = folders_[a].identity;
            const FileIdentity& y = folders_[b].identity;
            return std::pair(x.device, x.file) < std::pair(y.device, y.file);
        });
        for (const std::size_t i : order) {
            Folder& folder = folders_[i];
            if (!folder.locked && folder.opened.readable)
                folder.locked = lockFolder(folder.opened.fd.get(), LOCK_EX, folder.path);
        }
    }

    void unlockAll()
    {
        for (Folder& folder : folders_)
            if (std::exchange(folder.locked, false))
                ::flock(folder.opened.fd.get(), LOCK_UN);
    }

    // Locks every folder, then completes or rolls back each interrupted write found in them;
    // one that reaches into folders not held yet adds them, and all are locked anew in order.
    void settle()
    {
        for (int round = 0; round < 20; ++round) {
            lockAll();
            if (!completeJournals())
                return;
            unlockAll();
        }
        throw FileFailure(FailureKind::FolderBusy, EWOULDBLOCK, folders_.front().path);
    }

    // Removes the temporary files and backups that an abandoned write left.
    void removeLeftovers()
    {
        for (Folder& folder : folders_) {
            if (!folder.opened.readable)
                continue;
            const int listing =
                ::openat(folder.opened.fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (listing < 0)
                continue;
            DIR* entries = ::fdopendir(listing);
            if (!entries) {
                ::close(listing);
                continue;
            }
            std::vector<std::string> leftovers;
            while (const dirent* entry = ::readdir(entries))
                if (isOwnLeftoverName(entry->d_name))
                    leftovers.emplace_back(entry->d_name);
            ::closedir(entries);
            for (const std::string& name : leftovers)
                ::unlinkat(folder.opened.fd.get(), name.c_str(), 0);
        }
    }

    // The folders of a journal found in folder `home`, as indexes here; nothing for one that
    // is gone. True in `added` when a folder had to be added (and so is not locked yet).
    std::vector<std::optional<std::size_t>> foldersOf(const Journal& journal, std::size_t home,
                                                      bool& added)
    {
        std::vector<std::optional<std::size_t>> indexes{home};
        for (std::size_t i = 1; i < journal.folders.size(); ++i) {
            try {
                OpenedFolder opened = openFolder(AT_FDCWD, journal.folders[i]);
                const std::size_t before = folders_.size();
                indexes.push_back(add(std::move(opened), journal.folders[i]));
                added = added || folders_.size() > before;
            } catch (const FileFailure& failure) {
                if (failure.error != ENOENT && failure.error != ENOTDIR)
                    throw;
                indexes.push_back(std::nullopt);
            }
        }
        return indexes;
    }

private:
    // True when folders were added and the round must start again.
    bool completeJournals()
    {
        for (std::size_t home = 0; home < folders_.size(); ++home) {
            const auto journal = readJournal(folders_[home].opened.fd.get(), folders_[home].path);
            if (!journal)
                continue;
            bool added = false;
            const auto indexes = foldersOf(*journal, home, added);
            if (added)
                return true;
            if (!journal->pointer)
                completeSet(*journal, indexes, nullptr);
            else if (completePointer(*journal, indexes))
                return true;
        }
        return false;
    }

    // A pointer leads to the set's journal in one of its folders; without one the set never
    // reached its renames, and its pointers go. True when folders were added.
    bool completePointer(const Journal& pointer,
                         const std::vector<std::optional<std::size_t>>& indexes)
    {
        for (const auto& index : indexes) {
            if (!index)
                continue;
            const auto journal =
                readJournal(folders_[*index].opened.fd.get(), folders_[*index].path);
            if (!journal || journal->id != pointer.id || journal->pointer)
                continue;
            bool added = false;
            const auto setIndexes = foldersOf(*journal, *index, added);
            if (added)
                return true;
            completeSet(*journal, setIndexes, nullptr);
            return false;
        }
        for (const auto& index : indexes)
            if (index)
                removeJournal(folders_[*index].opened.fd.get(), folders_[*index].path, pointer.id);
        return false;
    }

public:
    // Puts a set in place from its journal (written, or only planned when `failedRename` is
    // given): forward when every temporary file is still there, else back to the earlier
    // files from their backups; a rename that fails turns it back. Then the folders are
    // synced and the journal, the pointers and the backups go. 0, or the error of the rename
    // that failed (`failedEntry` then names it).
    int completeSet(const Journal& journal, const std::vector<std::optional<std::size_t>>& indexes,
                    std::size_t* failedEntry, const std::function<bool()>& confirm = {},
                    bool* cancelled = nullptr)
    {
        const auto folderOf = [&](const JournalEntry& entry) -> std::optional<int> {
            if (!indexes[entry.folder])
                return std::nullopt;
            return folders_[*indexes[entry.folder]].opened.fd.get();
        };
        bool allTemporaries = true;
        for (const JournalEntry& entry : journal.entries) {
            const auto folder = folderOf(entry);
            allTemporaries = allTemporaries && folder && entryExists(*folder, entry.temporary);
        }

        int error = 0;
        if (allTemporaries) {
            for (std::size_t i = 0; i < journal.entries.size() && error == 0; ++i) {
                const JournalEntry& entry = journal.entries[i];
                const int folder = *folderOf(entry);
                if (::renameat(folder, entry.temporary.c_str(), folder, entry.target.c_str()) !=
                    0) {
                    error = errno;
                    if (failedEntry)
                        *failedEntry = i;
                } else {
                    step("rename");
                }
            }
        }
        bool forward = allTemporaries && error == 0;
        if (forward && confirm) {
            // On the disk before the writer says so.
            syncFolders(indexes);
            if (!confirm()) {
                forward = false;
                *cancelled = true;
            }
        }
        if (!forward)
            for (const JournalEntry& entry : journal.entries)
                if (const auto folder = folderOf(entry))
                    rollBack(*folder, entry);

        syncFolders(indexes);
        step("folder synced");
        // The journal first: once it is gone the set is in place, backups or not.
        for (std::size_t i = 0; i < indexes.size(); ++i)
            if (indexes[i])
                removeJournal(folders_[*indexes[i]].opened.fd.get(), folders_[*indexes[i]].path,
                              journal.id);
        step("journal removed");
        for (const JournalEntry& entry : journal.entries)
            if (const auto folder = folderOf(entry); folder && !entry.backup.empty())
                removeEntry(*folder, entry.backup);
        step("backups removed");
        return error;
    }

private:
    void syncFolders(const std::vector<std::optional<std::size_t>>& indexes)
    {
        for (const auto& index : indexes)
            if (index && folders_[*index].opened.readable)
                syncFolder(folders_[*index].opened.fd.get());
    }

    // Puts the earlier file back, or removes a file that was new; the target is touched only
    // while it is the set's own or the earlier file (never a later writer's).
    static void rollBack(int folder, const JournalEntry& entry)
    {
        const auto target = entryStatus(folder, entry.target);
        const bool temporaryThere = entryExists(folder, entry.temporary);
        const bool targetIsOurs = !temporaryThere && target &&
                                  static_cast<std::uint64_t>(target->st_ino) == entry.temporaryFile;
        if (!entry.backup.empty()) {
            if (const auto backup = entryStatus(folder, entry.backup)) {
                const bool targetIsEarlier =
                    target && target->st_ino == backup->st_ino && target->st_dev == backup->st_dev;
                if ((!target || targetIsOurs) && !targetIsEarlier &&
                    ::renameat(folder, entry.backup.c_str(), folder, entry.target.c_str()) != 0)
                    fail(errno);
                removeEntry(folder, entry.backup);
            }
        } else if (targetIsOurs) {
            removeEntry(folder, entry.target);
        }
        removeEntry(folder, entry.temporary);
    }

    std::vector<Folder> folders_;
};

// --- One file of a set ---------------------------------------------------------------------

enum class Kind { Replace, Node, InPlace };

struct PendingFile
{
    std::size_t folder = 0;
    std::string name;
    std::string_view bytes;
    Kind kind = Kind::Replace;
    std::optional<struct stat> earlier;
    std::string temporary;
    std::uint64_t temporaryFile = 0;
    std::string backup;
    Descriptor inPlace;
    std::string earlierBytes;
    off_t earlierSize = 0;
};

void keepOwnerAndMode(int fd, const struct stat& earlier)
{
    // Owner and group where the system allows (root; a user for a group of theirs), else the
    // new file is the writer's, as any new file.
    if (::fchown(fd, earlier.st_uid, earlier.st_gid) != 0)
        (void)!::fchown(fd, static_cast<uid_t>(-1), earlier.st_gid);
    if (::fchmod(fd, earlier.st_mode & 07777) != 0)
        fail(errno);
}

void putBack(PendingFile& file)
{
    const int fd = file.inPlace.get();
    if (::lseek(fd, 0, SEEK_SET) != 0)
        fail(errno);
    writeAll(fd, file.earlierBytes);
    if (::ftruncate(fd, file.earlierSize) != 0)
        fail(errno);
    syncData(fd);
}

// A copy of the earlier file under a name of the layer's own, where no hard link can be made.
void copyBackup(int folder, PendingFile& file)
{
    Descriptor source(::openat(folder, file.name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!source.isOpen())
        fail(errno);
    Descriptor copy = createOwnFile(folder, file.backup);
    try {
        keepOwnerAndMode(copy.get(), *file.earlier);
        std::string buffer(1 << 16, '\0');
        while (const std::size_t got = readUpTo(source.get(), buffer.data(), buffer.size()))
            writeAll(copy.get(), std::string_view(buffer).substr(0, got));
        syncData(copy.get());
        copy.closeChecked();
    } catch (...) {
        ::unlinkat(folder, file.backup.c_str(), 0);
        file.backup.clear();
        throw;
    }
}

class SetWriter
{
public:
    explicit SetWriter(const std::vector<FileWrite>& files) : files_(files.size())
    {
        for (std::size_t i = 0; i < files.size(); ++i)
            forFile(i, [&] {
                Place place = resolvePlace(files[i].path);
                files_[i].folder = folders_.add(std::move(place.folder), place.folderPath);
                files_[i].name = std::move(place.name);
                files_[i].bytes = files[i].bytes;
            });
    }
    SetWriter(const SetWriter&) = delete;
    SetWriter& operator=(const SetWriter&) = delete;

    // Whatever a failure left: temporary files, backups, pointers.
    ~SetWriter()
    {
        // A journal that could not be completed keeps every file it names for the next writer.
        if (journalWritten_ && !setCompleted_)
            return;
        for (PendingFile& file : files_) {
            const int folder = folders_[file.folder].opened.fd.get();
            if (!file.temporary.empty())
                ::unlinkat(folder, file.temporary.c_str(), 0);
            if (!file.backup.empty())
                ::unlinkat(folder, file.backup.c_str(), 0);
        }
        if (!journalWritten_)
            for (const std::size_t folder : pointers_)
                try {
                    removeJournal(folders_[folder].opened.fd.get(), folders_[folder].path, id_);
                } catch (const FileFailure&) {
                    // The next writer removes it.
                }
    }

    bool write(const std::function<bool()>& confirm)
    {
        folders_.settle();
        folders_.removeLeftovers();
        writePointers();
        for (std::size_t i = 0; i < files_.size(); ++i)
            forFile(i, [&] { prepare(files_[i]); });

        std::vector<std::size_t> replaced;
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (files_[i].kind == Kind::Replace)
                replaced.push_back(i);
        Journal journal = planJournal(replaced);
        // A set, or a file whose writer may yet take it back, is journaled with backups.
        if (replaced.size() > 1 || (confirm && !replaced.empty()))
            writeSetJournal(journal, replaced);

        // Files written in place first; a failure there puts the earlier ones back.
        std::vector<PendingFile*> written;
        try {
            for (std::size_t i = 0; i < files_.size(); ++i)
                if (files_[i].kind != Kind::Replace) {
                    written.push_back(&files_[i]);
                    forFile(i, [&] { writeInPlace(files_[i]); });
                }
        } catch (const FileFailure&) {
            restore(written);
            if (journalWritten_)
                completeWith(journal, replaced, /*rollBack=*/true);
            throw;
        }
        if (replaced.empty()) {
            if (confirm && !confirm()) {
                restore(written);
                return false;
            }
            return true;
        }

        std::size_t failedEntry = 0;
        bool cancelled = false;
        const int error = completeWith(journal, replaced, false, &failedEntry, confirm, &cancelled);
        for (const std::size_t i : replaced)
            files_[i].temporary.clear();
        if (error != 0 || cancelled)
            restore(written);
        if (error != 0) {
            FileFailure failure(FailureKind::System, error);
            failure.file = static_cast<std::ptrdiff_t>(replaced[failedEntry]);
            throw failure;
        }
        for (const std::size_t i : replaced)
            files_[i].backup.clear();
        return !cancelled;
    }

private:
    template <typename Step> void forFile(std::size_t index, Step run)
    {
        try {
            run();
        } catch (FileFailure& failure) {
            if (failure.file < 0 && failure.kind == FailureKind::System)
                failure.file = static_cast<std::ptrdiff_t>(index);
            throw;
        }
    }

    // The folders that get a journal or a pointer: those of the set, in order.
    std::vector<std::size_t> setFolders() const
    {
        std::vector<std::size_t> folders;
        for (const PendingFile& file : files_)
            if (std::find(folders.begin(), folders.end(), file.folder) == folders.end())
                folders.push_back(file.folder);
        return folders;
    }

    // The other folders of the set by absolute path, as a journal in `home` names them.
    std::vector<std::string> journalFolders(std::size_t home)
    {
        std::vector<std::string> paths{std::string()};
        for (const std::size_t folder : setFolders())
            if (folder != home)
                paths.push_back(absolutePath(folders_[folder].path));
        return paths;
    }

    std::size_t journalIndexOf(std::size_t home, std::size_t folder)
    {
        if (folder == home)
            return 0;
        std::size_t index = 1;
        for (const std::size_t each : setFolders()) {
            if (each == folder)
                return index;
            if (each != home)
                ++index;
        }
        return 0;
    }

    // A set in several folders: before any temporary file is made there, each folder gets a
    // pointer to the set, so that its temporary files are never taken for leftovers.
    void writePointers()
    {
        const std::vector<std::size_t> folders = setFolders();
        if (folders.size() < 2)
            return;
        id_ = randomLetters(16);
        for (const std::size_t folder : folders) {
            Journal pointer;
            pointer.id = id_;
            pointer.pointer = true;
            pointer.folders = journalFolders(folder);
            try {
                writeJournal(folders_[folder].opened.fd.get(), pointer);
            } catch (const FileFailure& failure) {
                // A folder that takes no new file gets no temporary file either.
                if (failure.error == EACCES || failure.error == EPERM || failure.error == EROFS)
                    continue;
                throw;
            }
            pointers_.push_back(folder);
            step("pointer");
        }
    }

    // Everything that can fail before the target is touched: the new content is written and
    // checked under a temporary name, or the target is opened for writing in place.
    void prepare(PendingFile& file)
    {
        const int folder = folders_[file.folder].opened.fd.get();
        file.earlier = entryStatus(folder, file.name);
        if (file.earlier && S_ISDIR(file.earlier->st_mode))
            fail(EISDIR);
        if (file.earlier && !S_ISREG(file.earlier->st_mode)) {
            file.kind = Kind::Node;
            return;
        }
        // A file the user may not write is not replaced behind their back.
        if (file.earlier && ::faccessat(folder, file.name.c_str(), W_OK, AT_EACCESS) != 0)
            fail(errno);

        Descriptor temporary;
        try {
            temporary = createOwnFile(folder, file.temporary);
        } catch (const FileFailure& failure) {
            file.temporary.clear();
            if (!file.earlier || (failure.error != EACCES && failure.error != EPERM))
                throw;
            // The folder takes no new file, but the file itself may be written.
            file.kind = Kind::InPlace;
            openInPlace(folder, file);
            return;
        }
        if (file.earlier)
            keepOwnerAndMode(temporary.get(), *file.earlier);
        writeAll(temporary.get(), file.bytes);
        syncData(temporary.get());
        file.temporaryFile = static_cast<std::uint64_t>(statusOf(temporary.get()).st_ino);
        temporary.closeChecked();
        step("temporary");
    }

    void openInPlace(int folder, PendingFile& file)
    {
        file.inPlace.reset(::openat(folder, file.name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
        if (!file.inPlace.isOpen())
            fail(errno);
        // Only the bytes the new content covers are needed to put the earlier file back.
        file.earlierSize = file.earlier->st_size;
        file.earlierBytes.resize(
            std::min<std::size_t>(static_cast<std::size_t>(file.earlierSize), file.bytes.size()));
        file.earlierBytes.resize(
            readUpTo(file.inPlace.get(), file.earlierBytes.data(), file.earlierBytes.size(), 0));
    }

    void writeInPlace(PendingFile& file)
    {
        const int folder = folders_[file.folder].opened.fd.get();
        if (file.kind == Kind::Node) {
            const BrokenPipeHeld held;
            Descriptor fd(::openat(folder, file.name.c_str(), O_WRONLY | O_CLOEXEC));
            if (!fd.isOpen())
                fail(errno);
            writeAll(fd.get(), file.bytes);
            fd.closeChecked();
            return;
        }
        const int fd = file.inPlace.get();
        if (::lseek(fd, 0, SEEK_SET) != 0)
            fail(errno);
        writeAll(fd, file.bytes);
        if (::ftruncate(fd, static_cast<off_t>(file.bytes.size())) != 0)
            fail(errno);
        syncData(fd);
    }

    // Writes the earlier bytes of in-place files back, after a later step failed.
    static void restore(const std::vector<PendingFile*>& written) noexcept
    {
        for (PendingFile* file : written) {
            if (file->kind != Kind::InPlace || !file->inPlace.isOpen())
                continue;
            try {
                putBack(*file);
            } catch (const FileFailure&) {
                // The first error is the one reported.
            }
        }
    }

    std::size_t journalHome(const std::vector<std::size_t>& replaced) const
    {
        return replaced.empty() ? 0 : files_[replaced.front()].folder;
    }

    Journal planJournal(const std::vector<std::size_t>& replaced)
    {
        Journal journal;
        journal.id = id_.empty() ? randomLetters(16) : id_;
        id_ = journal.id;
        if (replaced.empty())
            return journal;
        const std::size_t home = journalHome(replaced);
        if (replaced.size() > 1 && setFolders().size() > 1)
            journal.folders = journalFolders(home);
        for (const std::size_t i : replaced) {
            const PendingFile& file = files_[i];
            journal.entries.push_back({journalIndexOf(home, file.folder), file.temporary, file.name,
                                       std::string(), file.temporaryFile});
        }
        return journal;
    }

    // Backups of the earlier files, every new name on the disk, then the journal.
    void writeSetJournal(Journal& journal, const std::vector<std::size_t>& replaced)
    {
        for (std::size_t n = 0; n < replaced.size(); ++n) {
            PendingFile& file = files_[replaced[n]];
            if (!file.earlier)
                continue;
            forFile(replaced[n], [&] { makeBackup(file); });
            journal.entries[n].backup = file.backup;
            step("backup");
        }
        for (const std::size_t folder : setFolders())
            if (folders_[folder].opened.readable)
                syncFolder(folders_[folder].opened.fd.get());
        const std::size_t home = journalHome(replaced);
        // From here on a failure leaves the files for the journal, should it have been written.
        journalWritten_ = true;
        writeJournal(folders_[home].opened.fd.get(), journal);
        step("journal");
    }

    void makeBackup(PendingFile& file)
    {
        const int folder = folders_[file.folder].opened.fd.get();
        // A link to another user's file in a sticky folder (as /tmp is) could not be removed
        // again: such a file gets a copy.
        const bool sticky = (statusOf(folder).st_mode & S_ISVTX) != 0;
        const bool mayLink = !sticky || ::geteuid() == 0 || file.earlier->st_uid == ::geteuid();
        for (int attempt = 0; mayLink && attempt < 100; ++attempt) {
            file.backup = std::string(OwnPrefix) + randomLetters(6);
            if (::linkat(folder, file.name.c_str(), folder, file.backup.c_str(), 0) == 0)
                return;
            if (errno != EEXIST)
                break;
        }
        // A file system without hard links, or a file we may not link: a copy.
        file.backup.clear();
        copyBackup(folder, file);
    }

    // Puts the replaced files in place, or rolls them back; 0 or the error of the failed rename.
    int completeWith(const Journal& journal, const std::vector<std::size_t>& replaced,
                     bool rollBack, std::size_t* failedEntry = nullptr,
                     const std::function<bool()>& confirm = {}, bool* cancelled = nullptr)
    {
        const std::size_t home = journalHome(replaced);
        std::vector<std::optional<std::size_t>> indexes{home};
        for (const std::size_t folder : setFolders())
            if (folder != home)
                indexes.emplace_back(folder);
        if (rollBack) {
            // Without every temporary file the set goes back.
            for (const std::size_t i : replaced) {
                const int folder = folders_[files_[i].folder].opened.fd.get();
                ::unlinkat(folder, files_[i].temporary.c_str(), 0);
            }
        }
        if (journal.entries.size() == 1 && !journalWritten_) {
            // One file: its rename is the whole commit.
            const PendingFile& file = files_[replaced.front()];
            const int folder = folders_[file.folder].opened.fd.get();
            if (::renameat(folder, file.temporary.c_str(), folder, file.name.c_str()) != 0) {
                const int error = errno;
                ::unlinkat(folder, file.temporary.c_str(), 0);
                if (failedEntry)
                    *failedEntry = 0;
                return error;
            }
            step("rename");
            if (folders_[file.folder].opened.readable)
                syncFolder(folder);
            step("folder synced");
            return 0;
        }
        const int error = folders_.completeSet(journal, indexes, failedEntry, confirm, cancelled);
        setCompleted_ = true;
        return error;
    }

    std::vector<PendingFile> files_;
    LockedFolders folders_;
    std::string id_;
    std::vector<std::size_t> pointers_;
    bool journalWritten_ = false;
    bool setCompleted_ = false;
};

} // namespace

bool writeFiles(const std::vector<FileWrite>& files, const std::function<bool()>& confirm)
{
    try {
        SetWriter writer(files);
        return writer.write(confirm);
    } catch (FileFailure& failure) {
        // A step of the whole set (its journal, a folder's sync) is told as its first file's.
        if (failure.file < 0 && failure.path.empty() && !files.empty())
            failure.file = 0;
        throw;
    }
}

// --- Reading -------------------------------------------------------------------------------

namespace {

// The file opened for reading without waiting (a FIFO without a writer would hold the open
// forever), and its status.
std::pair<Descriptor, struct stat> openForReading(const std::string& path)
{
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        fail(errno);
    const struct stat status = statusOf(fd.get());
    if (S_ISDIR(status.st_mode))
        fail(EISDIR);
    return {std::move(fd), status};
}

[[noreturn]] void refuseTooLarge(std::uint64_t maxBytes)
{
    FileFailure failure(FailureKind::TooLarge, 0);
    failure.limit = maxBytes;
    throw failure;
}

} // namespace

std::string readFile(const std::string& path, std::uint64_t maxBytes, Accept accept)
{
    auto [fd, status] = openForReading(path);
    const bool sized = S_ISREG(status.st_mode);
    if (!sized && accept == Accept::RegularFileOnly)
        throw FileFailure(FailureKind::NotRegularFile, 0, path);
    if (sized && static_cast<std::uint64_t>(status.st_size) > maxBytes)
        refuseTooLarge(maxBytes);
    if (S_ISFIFO(status.st_mode)) {
        // The tool reads a FIFO as `cat` does: once a writer has it open.
        Descriptor waiting(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        if (!waiting.isOpen())
            fail(errno);
        fd = std::move(waiting);
    } else {
        const int flags = ::fcntl(fd.get(), F_GETFL);
        if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
            fail(errno);
    }

    // One byte past the bound tells a file that grew, a FIFO or a device, that is too large.
    const std::uint64_t room = maxBytes + 1;
    std::string bytes;
    bytes.resize(sized
                     ? std::min<std::uint64_t>(static_cast<std::uint64_t>(status.st_size) + 1, room)
                     : std::min<std::uint64_t>(room, 65536));
    std::size_t done = 0;
    for (;;) {
        const std::size_t wanted = bytes.size() - done;
        const std::size_t got = readUpTo(fd.get(), bytes.data() + done, wanted);
        done += got;
        if (got < wanted || bytes.size() >= room)
            break;
        bytes.resize(std::min<std::uint64_t>(room, std::uint64_t{bytes.size()} * 2));
    }
    if (done > maxBytes)
        refuseTooLarge(maxBytes);
    bytes.resize(done);
    return bytes;
}

std::string readFilePart(const std::string& path, std::uint64_t offset, std::uint64_t size,
                         std::uint64_t maxFileBytes)
{
    auto [fd, status] = openForReading(path);
    if (!S_ISREG(status.st_mode))
        throw FileFailure(FailureKind::NotRegularFile, 0, path);
    if (static_cast<std::uint64_t>(status.st_size) > maxFileBytes)
        refuseTooLarge(maxFileBytes);
    const auto fileSize = static_cast<std::uint64_t>(status.st_size);
    if (offset >= fileSize)
        return {};
    std::string bytes(static_cast<std::size_t>(std::min(size, fileSize - offset)), '\0');
    bytes.resize(readUpTo(fd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset)));
    return bytes;
}

FolderReadLock::FolderReadLock(const std::string& folder)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        OpenedFolder opened;
        try {
            opened = openFolder(AT_FDCWD, folder);
        } catch (const FileFailure&) {
            return; // the reads say why
        }
        // Without a lock (a folder we may only search, a file system that has none) an
        // interrupted write is still completed.
        const bool locked = opened.readable && lockFolder(opened.fd.get(), LOCK_SH, folder);
        if (!entryExists(opened.fd.get(), JournalName)) {
            if (locked)
                handle_ = opened.fd.release();
            return;
        }
        if (locked)
            ::flock(opened.fd.get(), LOCK_UN);
        // An interrupted write: completed as its next writer would.
        try {
            LockedFolders folders;
            folders.add(std::move(opened), folder);
            folders.settle();
        } catch (const FileFailure& failure) {
            if (failure.kind == FailureKind::System &&
                (failure.error == EACCES || failure.error == EPERM || failure.error == EROFS))
                throw FileFailure(FailureKind::Unfinished, failure.error, folder);
            throw;
        }
    }
    throw FileFailure(FailureKind::FolderBusy, EWOULDBLOCK, folder);
}

FolderReadLock::~FolderReadLock()
{
    if (handle_ >= 0)
        ::close(static_cast<int>(handle_));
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

namespace {

int writeStandardStream(int fd, std::string_view bytes)
{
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

} // namespace

int writeStandardOutput(std::string_view bytes)
{
    return writeStandardStream(STDOUT_FILENO, bytes);
}

int writeStandardError(std::string_view bytes)
{
    return writeStandardStream(STDERR_FILENO, bytes);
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

void testing::setCommitStepHook(std::function<void(std::string_view step)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace platform
