#pragma once

// The file layer's platform part, in standard C++: paths are UTF-8 (std::string; on POSIX
// systems the bytes the system takes, on Windows turned to UTF-16 at the system's calls),
// contents are bytes. The set commit and the readers are written once (FileCommit.cpp) over
// the platform's primitives (PlatformPrimitives.h), and one implementation file per platform
// holds every system call (PlatformFilesPosix.cpp, PlatformFilesWindows.cpp); SafeFiles gives
// the program these functions in Qt's types and texts.

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace os {
struct Folder;
}

enum class FailureKind {
    System,         // the system refused: `error` holds its error number (errno's values)
    TooLarge,       // an input larger than its bound (`limit`), refused unread
    NotRegularFile, // a reader of regular files only met a FIFO, a device or a socket
    FolderBusy,     // the folder stayed locked by another writer for longer than we wait
    Unfinished,     // an interrupted write of a set in the folder that we may not complete
    DamagedJournal, // the record of an interrupted write cannot be read
    OwnName,        // the target bears a name the layer gives its own files (`path` holds it)
};

// Why a file operation failed. `file` is the index of the file of a set that failed, or -1
// when the failure belongs to the set's folder (`path`) as a whole.
class FileFailure : public std::exception
{
public:
    FileFailure(FailureKind kind, int error, std::string path = {})
        : kind(kind), error(error), path(std::move(path))
    {}
    const char* what() const noexcept override { return "file operation failed"; }

    FailureKind kind;
    int error = 0;
    std::string path;
    std::ptrdiff_t file = -1;
    std::uint64_t limit = 0;
};

struct FileWrite
{
    std::string path;
    std::string_view bytes;
};

// Replaces the files as one set: all old or all new, after a failure on any file, a crash at
// any moment, and with other writers and readers of their folders.
//
// Each target's folder is locked for writers (in one order, so two writers never wait for
// each other); an interrupted write found there is completed or rolled back and the
// temporary files of an abandoned one removed. Every new content goes to a short temporary
// name in its target's folder, each write, the sync to disk and the close checked. A set of
// more than one replaced file then gets a backup of each earlier file (a hard link) and a
// journal naming them; the renames follow, the folders are synced, and the journal and the
// backups go. A rename that fails rolls the set back.
//
// `confirm`, when given, runs once every file is in place and on the disk and the journal says
// that the set is committed (a crash from there on completes it forward): false puts every
// earlier file back and returns false. The writer says there what it wrote, so that a report
// that cannot be given leaves the earlier files, and one that was given is never undone.
//
// Links are followed to their destination, also one that does not exist yet. A target that
// exists and is not a regular file (a FIFO, a device) is written into, and so is a writable
// file in a folder that takes no new file (its earlier bytes written back should the writing
// fail); neither is covered by the journal. A node is opened before any folder is locked, so
// that a FIFO waiting for its reader holds up no other writer. A target named as the layer's
// own files are (the journal, the lock, a temporary name) is refused (FailureKind::OwnName).
bool writeFiles(const std::vector<FileWrite>& files, const std::function<bool()>& confirm = {});

enum class Accept { AnyFile, RegularFileOnly };

// The whole file, at most `maxBytes` bytes: a regular file larger than that is refused by its
// size, unread. The file is opened without waiting; with Accept::AnyFile a FIFO or a device is
// then read (a FIFO once a writer has it open) no further than the bound, with
// Accept::RegularFileOnly it is refused.
std::string readFile(const std::string& path, std::uint64_t maxBytes, Accept accept);

// Up to `size` bytes from `offset` of a regular file of at most `maxFileBytes` bytes; fewer
// when the file ends sooner.
std::string readFilePart(const std::string& path, std::uint64_t offset, std::uint64_t size,
                         std::uint64_t maxFileBytes);

// While it lives, no set is being put in place in `folder`: readers of a set hold one around
// their reads. An interrupted write found there is completed or rolled back first
// (FailureKind::Unfinished when we may not). A folder that cannot be opened is not locked;
// the reads then say why.
class FolderReadLock
{
public:
    explicit FolderReadLock(const std::string& folder);
    FolderReadLock(const FolderReadLock&) = delete;
    FolderReadLock& operator=(const FolderReadLock&) = delete;
    ~FolderReadLock();

private:
    std::unique_ptr<os::Folder> folder_; // held locked; none when it could not be locked
};

// What tells two names of one file apart from two files.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path` (links followed), or nothing when there is none.
std::optional<FileIdentity> fileIdentity(const std::string& path);

bool standardOutputIsTerminal();

// Writes every byte to standard output: 0, or the system's error number. A Windows console is
// given UTF-8 as text, so that it shows å, ä and ö in any code page.
int writeStandardOutput(std::string_view bytes);

// The same for standard error, where the tool's messages go in UTF-8.
int writeStandardError(std::string_view bytes);

// Whether the error number says that the disk, or this user's share of it, is full.
bool isDiskFull(int error);

// A write to a closed pipe or beyond the file-size limit fails with an error instead of
// ending the program. Called first thing by both programs.
void ignoreFileSignals();

// Whether the system's collation, which Qt uses for names, passes over hyphens (Windows' word
// sort keeps "co-op" beside "coop") rather than ranking the hyphen as a character of its own,
// after the space and before the digits, as ICU does.
bool collationPassesOverHyphens();

namespace testing {
// Called at each step of a commit with the step's name ("temporary", "backup", "journal",
// "rename", "folder synced", ...), so that tests can stop a writer there.
void setCommitStepHook(std::function<void(std::string_view step)> hook);
} // namespace testing

} // namespace platform
