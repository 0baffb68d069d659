#pragma once

// The primitives each platform gives the file layer, and nothing more: open a folder, create a
// file of the layer's own, write, sync and close it, rename, back up by a link or a copy,
// remove, lock, sync a folder, the identity of a file, where a path leads, and the attributes a
// replaced file keeps. The set commit (FileCommit.cpp) is written once over these; each
// platform file (PlatformFilesPosix.cpp, PlatformFilesWindows.cpp) holds every system call.
//
// Names within a folder and paths are UTF-8. Failures throw FileFailure with errno's values,
// on every platform.

#include "FileJournal.h"
#include "PlatformFiles.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

[[noreturn]] inline void fail(int error)
{
    throw FileFailure(FailureKind::System, error);
}

// How long a reader or writer waits for a folder that another writer holds (and, on Windows,
// for a busy named pipe).
inline constexpr std::chrono::seconds LockWait{10};

namespace os {

// An open file: one of the layer's own being written, an earlier file written in place, a
// node written into, or a file being read. Closed when it goes, unless closed and checked
// before.
class OpenFile
{
public:
    OpenFile() = default;
    explicit OpenFile(std::intptr_t handle) : handle_(handle) {}
    OpenFile(OpenFile&& other) noexcept : handle_(std::exchange(other.handle_, Closed)) {}
    OpenFile& operator=(OpenFile&& other) noexcept
    {
        if (this != &other)
            closeQuietly(std::exchange(handle_, std::exchange(other.handle_, Closed)));
        return *this;
    }
    ~OpenFile() { closeQuietly(handle_); }

    bool isOpen() const { return handle_ != Closed; }
    std::intptr_t handle() const { return handle_; }
    // The handle, no longer closed by this.
    std::intptr_t release() { return std::exchange(handle_, Closed); }

    // Every byte at the file's position, each write checked.
    void write(std::string_view bytes);
    // The file's data on the disk.
    void sync();
    // The file within its volume, as FileIdentity::file says it.
    std::uint64_t fileId() const;
    // A close can report a write that failed late (a network file system does).
    void closeChecked();
    // Into `data` until `size` bytes are in or the end comes, from `offset` when given and
    // else at the file's position; how many were read.
    std::size_t read(char* data, std::size_t size, std::optional<std::uint64_t> offset = {});
    // The whole content made `bytes`, the file cut to `size` bytes, and synced.
    void rewrite(std::string_view bytes, std::uint64_t size);

    static constexpr std::intptr_t Closed = -1;

private:
    // Closes an open handle, the system's last error kept.
    static void closeQuietly(std::intptr_t handle) noexcept;

    std::intptr_t handle_ = Closed;
};

// A folder the layer writes in, opened.
struct Folder
{
    // POSIX: the folder's descriptor. Windows: its lock file, once opened.
    OpenFile handle;
    // How the system is given the folder: POSIX as reached from the working folder, Windows
    // the full path in its extended-length form.
    std::string path;
    std::string shownPath; // for messages
    FileIdentity identity;
    // POSIX: opened for reading, so that it can be locked, synced and listed; a folder that we
    // may only search is still written in, without those.
    bool readable = true;
    bool locked = false;
};

// The folder at `path` (the working folder when it is empty); ENOTDIR for a device.
Folder openFolder(const std::string& path);

// The folder's path as a journal names it (absolute on POSIX, extended-length on Windows),
// and what the platform takes for such a path and for a name within a folder.
std::string journalPath(const Folder& folder);
extern const JournalNames journalNames;

enum class Lock { Taken, Busy, Unsupported };
// Takes the folder's lock without waiting: Unsupported when the folder or its file system
// takes none (the write then goes on without).
Lock tryLock(Folder& folder, bool exclusive);
void unlock(Folder& folder);
// Puts the folder's entries on the disk where the system lets a folder be synced.
void syncFolder(const Folder& folder);
// The names in the folder that start with `prefix`; none where it cannot be listed.
std::vector<std::string> entriesStartingWith(const Folder& folder, std::string_view prefix);

// Where a file at `path` is written: a link is followed to its destination, also one that
// does not exist yet, a relative link from the link's own folder. A node (a FIFO, a device)
// is written into; a Windows device has no folder, and its name is its whole path.
struct Place
{
    std::optional<Folder> folder;
    std::string name;
    bool node = false;
};
Place resolvePlace(const std::string& path);

// Entries of a folder, links not followed.
bool entryExists(const Folder& folder, const std::string& name);
std::optional<FileIdentity> entryIdentity(const Folder& folder, const std::string& name);
// Removes an entry; one already gone is no error.
void removeEntry(const Folder& folder, const std::string& name);
// Renames within the folder, replacing `to`: 0 or the error.
int renameEntry(const Folder& folder, const std::string& from, const std::string& to);
// A new file of the layer's own, open for writing and for nobody else; nothing when the name
// is taken.
std::optional<OpenFile> createFile(const Folder& folder, const std::string& name);

// The file a write replaces, as it was.
struct Earlier
{
    bool isFolder = false;
    bool regular = true; // else a node, written into
    std::uint64_t size = 0;
    std::uint32_t mode = 0; // POSIX: st_mode; Windows: the file's attributes
    std::uint32_t owner = 0;
    std::uint32_t group = 0;
};
std::optional<Earlier> earlierFile(const Folder& folder, const std::string& name);
// Refuses a file that the user may not write: it is not replaced behind their back.
void checkMayWrite(const Folder& folder, const std::string& name, const Earlier& earlier);
// Gives the new file what the replaced one had: POSIX its mode and, where the system allows,
// its owner and group; Windows its attributes and the rights set on the file itself.
void keepAttributes(OpenFile& file, const Folder& folder, const std::string& name,
                    const Earlier& earlier);

// Backups of an earlier file: a hard link where the platform may make one, else a copy.
enum class Link { Made, NameTaken, Impossible };
bool mayLink(const Folder& folder, const Earlier& earlier);
Link linkEntry(const Folder& folder, const std::string& from, const std::string& to);
// A copy of `from` under the new name `to`, on the disk; false when `to` is taken.
bool copyEntry(const Folder& folder, const std::string& from, const std::string& to,
               const Earlier& earlier);

// The earlier file opened for writing in place, kept from other readers where the platform can.
OpenFile openInPlace(const Folder& folder, const std::string& name);
// A node opened for writing; a FIFO waits here for its reader.
OpenFile openNode(const Folder* folder, const std::string& name);
// Writes every byte into the node and closes it, checked.
void writeNode(OpenFile& node, std::string_view bytes);

// A file opened for reading without waiting (a FIFO without a writer would hold the open
// forever), and whether its size is known (a file on a disk).
struct OpenedForReading
{
    OpenFile file;
    bool sized = false;
    std::uint64_t size = 0;
    bool fifo = false;
};
OpenedForReading openForReading(const std::string& path);
// A file of the layer's own (the journal) opened for reading, links not followed; nothing when
// there is none, and not `sized` when it is not a plain file.
std::optional<OpenedForReading> openOwnFile(const Folder& folder, const std::string& name);
// Makes the reads wait for data: a FIFO is opened anew once a writer has it, as `cat` does.
void waitForData(OpenedForReading& opened, const std::string& path);

// Writes every byte to standard output or standard error: 0, or the error.
enum class Stream { Output, Error };
int writeStream(Stream stream, std::string_view bytes);

// This process, so that a forked child picks names of its own.
std::uint64_t processId();

} // namespace os
} // namespace platform
