// The file layer on Windows. Every system call of the file layer and of the tool's checks is
// here; PlatformFiles.h says what each function promises, and this file keeps the shape of
// PlatformFilesPosix.cpp so that the two read side by side.
//
// Paths come as UTF-8 and go to the system as UTF-16, made absolute and given in the
// extended-length form (\\?\C:\...), so that a long folder path is no limit. Errors are given
// as errno's values, so that the program's texts for them are the same on every platform.
// Where POSIX locks a folder, Windows locks a hidden file in it (.ulvrik-lock, never removed:
// removing a lock file races with its next user); where POSIX works relative to an open
// folder, this works by the folder's full path.

#include "PlatformFiles.h"

#include "FileJournal.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>
#include <utility>

namespace platform {

namespace {

// --- Errors and texts ----------------------------------------------------------------------

// ERROR_DISK_QUOTA_EXCEEDED, which mingw-w64's headers lack.
constexpr DWORD DiskQuotaExceeded = 1295;

int errorNumberOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_UNIT:
    case ERROR_NOT_READY:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE:
    case ERROR_DELETE_PENDING:
    case ERROR_CURRENT_DIRECTORY:
        return EACCES;
    case ERROR_PRIVILEGE_NOT_HELD:
        return EPERM;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case DiskQuotaExceeded:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
        return EPIPE;
    case ERROR_PIPE_BUSY:
    case ERROR_BUSY:
        return EBUSY;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
        return EINVAL;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_CANT_RESOLVE_FILENAME:
        return ELOOP;
    case ERROR_INVALID_HANDLE:
        return EBADF;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return ENOSYS;
    case ERROR_NO_UNICODE_TRANSLATION:
        return EILSEQ;
    default:
        return EIO;
    }
}

[[noreturn]] void fail(int error)
{
    throw FileFailure(FailureKind::System, error);
}

[[noreturn]] void failWith(DWORD error)
{
    fail(errorNumberOf(error));
}

[[noreturn]] void failLast()
{
    failWith(GetLastError());
}

// UTF-8 to UTF-16; bytes that are not UTF-8 name no file the user can have meant (EILSEQ), so
// they are refused rather than replaced.
std::wstring wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    if (utf8.size() > 0x7fffffff)
        fail(ENAMETOOLONG);
    const int length = static_cast<int>(utf8.size());
    const int size =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (size <= 0)
        fail(EILSEQ);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, text.data(), size);
    return text;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length,
                                         nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        fail(EILSEQ);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), length, utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

// The names the layer gives its own files in a target's folder: a temporary file or backup is
// ".ulvrik-" and six letters or digits, the record of a set being put in place the journal.
constexpr std::wstring_view OwnPrefix = L".ulvrik-";
constexpr std::size_t OwnNameLength = OwnPrefix.size() + 6;
const wchar_t* const JournalName = L".ulvrik-journal";
const wchar_t* const LockName = L".ulvrik-lock";

// How long a reader or writer waits for a folder that another writer holds, and for a busy
// named pipe.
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

// Closes the handle when the scope ends unless it was closed and checked before.
class Handle
{
public:
    explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
    Handle(Handle&& other) noexcept : handle_(std::exchange(other.handle_, INVALID_HANDLE_VALUE)) {}
    Handle& operator=(Handle&& other) noexcept
    {
        reset(std::exchange(other.handle_, INVALID_HANDLE_VALUE));
        return *this;
    }
    ~Handle() { reset(); }

    HANDLE get() const { return handle_; }
    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    void reset(HANDLE handle = INVALID_HANDLE_VALUE)
    {
        if (handle_ != INVALID_HANDLE_VALUE) {
            const DWORD saved = GetLastError();
            CloseHandle(handle_);
            SetLastError(saved);
        }
        handle_ = handle;
    }
    // A close can report a write that failed late (a network share does).
    void closeChecked()
    {
        if (!CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE)))
            failLast();
    }

private:
    HANDLE handle_;
};

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Handle openHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                  DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return Handle(CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr));
}

// Writes every byte at the handle's position, or throws with the system's reason.
void writeAll(HANDLE handle, std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr))
            failLast();
        if (written == 0)
            fail(EIO);
        bytes.remove_prefix(written);
    }
}

// Reads into `data` until `size` bytes are in or the end comes (of a file, or a pipe whose
// writer has gone), from `offset` when it is given and else at the handle's position.
std::size_t readUpTo(HANDLE handle, char* data, std::size_t size,
                     std::optional<std::uint64_t> offset = std::nullopt)
{
    std::size_t done = 0;
    while (done < size) {
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(size - done, 1 << 30));
        DWORD got = 0;
        OVERLAPPED at{};
        if (offset) {
            const std::uint64_t position = *offset + done;
            at.Offset = static_cast<DWORD>(position);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
        }
        if (!ReadFile(handle, data + done, wanted, &got, offset ? &at : nullptr)) {
            const DWORD error = GetLastError();
            // The end of a file, or of a pipe whose other end has closed or let go.
            if (error == ERROR_HANDLE_EOF || error == ERROR_BROKEN_PIPE ||
                error == ERROR_PIPE_NOT_CONNECTED)
                break;
            failWith(error);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

// Flushes the file's data and size to the disk.
void syncData(HANDLE handle)
{
    if (!FlushFileBuffers(handle))
        failLast();
}

void seekTo(HANDLE handle, std::uint64_t position)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(position);
    if (!SetFilePointerEx(handle, at, nullptr, FILE_BEGIN))
        failLast();
}

BY_HANDLE_FILE_INFORMATION informationOf(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        failLast();
    return information;
}

std::uint64_t fileIndexOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    return (std::uint64_t{information.nFileIndexHigh} << 32) | information.nFileIndexLow;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    return {information.dwVolumeSerialNumber, fileIndexOf(information)};
}

// --- Paths ---------------------------------------------------------------------------------

std::wstring joinPath(const std::wstring& folder, std::wstring_view name)
{
    std::wstring path = folder;
    if (!path.empty() && path.back() != L'\\')
        path += L'\\';
    path += name;
    return path;
}

// The absolute path, '/' turned to '\', "." and ".." taken away (GetFullPathNameW is a
// computation on the text, it touches no file).
std::wstring fullPath(const std::wstring& path)
{
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (size == 0)
            failLast();
        if (size < full.size()) {
            full.resize(size);
            return full;
        }
        full.resize(size);
    }
}

bool startsWith(std::wstring_view text, std::wstring_view start)
{
    return text.substr(0, start.size()) == start;
}

// A device's name rather than a file's: \\.\pipe\..., \\.\COM1, and what the classic device
// names (CON, NUL, COM1, ...) become.
bool isDevicePath(std::wstring_view full)
{
    if (startsWith(full, L"\\\\.\\"))
        return true;
    if (!startsWith(full, L"\\\\?\\"))
        return false;
    const std::wstring_view rest = full.substr(4);
    const bool drive = rest.size() >= 2 && rest[1] == L':';
    return !drive && !startsWith(rest, L"UNC\\");
}

std::wstring extendedPath(const std::wstring& full)
{
    if (startsWith(full, L"\\\\?\\"))
        return full;
    if (startsWith(full, L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring classicPath(const std::wstring& extended)
{
    if (startsWith(extended, L"\\\\?\\UNC\\"))
        return L"\\\\" + extended.substr(8);
    if (startsWith(extended, L"\\\\?\\"))
        return extended.substr(4);
    return extended;
}

// The path as the system takes it: a device's name as it is, any other path in full and in
// its extended-length form.
struct SystemPath
{
    std::wstring path;
    bool device = false;
};

SystemPath systemPath(const std::string& path)
{
    if (path.empty())
        fail(ENOENT);
    const std::wstring full = fullPath(wide(path));
    if (isDevicePath(full))
        return {full, true};
    return {extendedPath(full), false};
}

// A file's path as its folder and its name in that folder; a drive's root keeps its '\'.
std::pair<std::wstring, std::wstring> splitPath(const std::wstring& path)
{
    const std::size_t slash = path.rfind(L'\\');
    std::wstring folder = path.substr(0, slash);
    if (!folder.empty() && folder.back() == L':')
        folder += L'\\';
    return {folder, path.substr(slash + 1)};
}

// The attributes of the entry `path`, links not followed; nothing when there is none.
std::optional<DWORD> entryAttributes(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES)
        return attributes;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND)
        return std::nullopt;
    failWith(error);
}

bool entryExists(const std::wstring& path)
{
    return entryAttributes(path).has_value();
}

// The identity of the entry itself (a link not followed); nothing when there is none.
std::optional<FileIdentity> entryIdentity(const std::wstring& path)
{
    Handle handle = openHandle(path, 0, ShareAll, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!handle.isOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        failWith(error);
    }
    return identityOf(informationOf(handle.get()));
}

// Removes a name of the layer's own; one already gone is no error.
void removeEntry(const std::wstring& path)
{
    if (!DeleteFileW(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        failLast();
}

// Renames within a folder, replacing the target, written through to the disk before it
// returns; 0 or the error. A target that another program (a virus scanner, an indexer) holds
// open for a moment refuses the rename, so that is tried again for a while.
int renameEntry(const std::wstring& from, const std::wstring& to)
{
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return 0;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) || attempt >= 20)
            return errorNumberOf(error);
        Sleep(50);
    }
}

std::mt19937_64& randomNumbers()
{
    static std::mt19937_64 numbers = [] {
        std::random_device device;
        return std::mt19937_64((std::uint64_t{device()} << 32) ^ device() ^ GetCurrentProcessId());
    }();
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

std::wstring ownName()
{
    const std::string letters = randomLetters(6);
    return std::wstring(OwnPrefix) + std::wstring(letters.begin(), letters.end());
}

bool isOwnLeftoverName(std::wstring_view name)
{
    return name.size() == OwnNameLength && startsWith(name, OwnPrefix) &&
           std::all_of(name.begin() + static_cast<std::ptrdiff_t>(OwnPrefix.size()), name.end(),
                       [](wchar_t c) {
                           return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') ||
                                  (c >= L'a' && c <= L'z');
                       });
}

// A new file of the layer's own in the folder, open for writing and shared with nobody while
// it is written; its name in `name`.
Handle createOwnFile(const std::wstring& folder, std::wstring& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ownName();
        Handle handle = openHandle(joinPath(folder, name), GENERIC_READ | GENERIC_WRITE | WRITE_DAC,
                                   0, CREATE_NEW);
        if (handle.isOpen())
            return handle;
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            failWith(error);
    }
    fail(EEXIST);
}

// --- Folders -------------------------------------------------------------------------------

FileIdentity folderIdentity(const std::wstring& folder)
{
    Handle handle = openHandle(folder, 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle.isOpen())
        failLast();
    const BY_HANDLE_FILE_INFORMATION information = informationOf(handle.get());
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        fail(ENOTDIR);
    return identityOf(information);
}

// The destination of a symbolic link, as its reparse data gives it; nothing for a reparse
// point of another kind (which is then taken as the file or folder it shows). The data are
// read by their documented offsets: the structure is declared by the driver kit, not by
// windows.h.
struct LinkDestination
{
    std::wstring path;
    bool relative = false;
};

std::optional<LinkDestination> linkDestination(const std::wstring& path)
{
    Handle handle = openHandle(path, 0, ShareAll, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!handle.isOpen())
        failLast();
    std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
    DWORD got = 0;
    if (!DeviceIoControl(handle.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
                         static_cast<DWORD>(data.size()), &got, nullptr))
        failLast();
    const auto field = [&](std::size_t offset, auto value) {
        if (offset + sizeof value > got)
            fail(EIO);
        std::memcpy(&value, data.data() + offset, sizeof value);
        return value;
    };
    if (field(0, DWORD{}) != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;
    constexpr std::size_t PathBuffer = 20;
    const WORD substituteOffset = field(8, WORD{});
    const WORD substituteLength = field(10, WORD{});
    const WORD printOffset = field(12, WORD{});
    const WORD printLength = field(14, WORD{});
    const ULONG flags = field(16, ULONG{});
    const bool print = printLength > 0;
    const std::size_t offset = PathBuffer + (print ? printOffset : substituteOffset);
    const std::size_t length = print ? printLength : substituteLength;
    if (offset + length > got)
        fail(EIO);
    std::wstring text(length / sizeof(wchar_t), L'\0');
    std::memcpy(text.data(), data.data() + offset, text.size() * sizeof(wchar_t));
    if (startsWith(text, L"\\??\\UNC\\"))
        text = L"\\\\" + text.substr(8);
    else if (startsWith(text, L"\\??\\"))
        text = text.substr(4);
    return LinkDestination{text, (flags & SYMLINK_FLAG_RELATIVE) != 0};
}

// Where a file at `path` is written: a link is followed to its destination, also one that
// does not exist yet, a relative link from the link's own folder. A device has no folder.
struct Place
{
    std::wstring folder; // empty for a device
    std::wstring name;   // the device's whole name for a device
};

Place resolvePlace(const std::string& path)
{
    const SystemPath given = systemPath(path);
    if (given.device)
        return {std::wstring(), given.path};
    auto [folder, name] = splitPath(given.path);
    for (int hop = 0; hop <= 40; ++hop) {
        if (name.empty() || name == L"." || name == L"..")
            fail(EISDIR);
        const auto attributes = entryAttributes(joinPath(folder, name));
        if (!attributes || !(*attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
            (*attributes & FILE_ATTRIBUTE_DIRECTORY))
            return {folder, name};
        const auto destination = linkDestination(joinPath(folder, name));
        if (!destination)
            return {folder, name};
        if (destination->path.empty())
            fail(ENOENT);
        const std::wstring full =
            fullPath(destination->relative ? joinPath(classicPath(folder), destination->path)
                                           : destination->path);
        if (isDevicePath(full))
            return {std::wstring(), full};
        std::tie(folder, name) = splitPath(extendedPath(full));
    }
    fail(ELOOP);
}

// The folder's lock file, opened (made, hidden, when it is not there yet); nothing when the
// folder takes no lock file and has none. It is shared for reading and writing only: while
// it is open nobody removes it, so that two writers never lock two different files.
Handle openLockFile(const std::wstring& folder)
{
    const std::wstring path = joinPath(folder, LockName);
    Handle handle =
        openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                   OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
    if (!handle.isOpen())
        handle = openHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    return handle;
}

// Takes the lock, waiting a while for another holder. False when the file system has no
// locks (the write then goes on without).
bool lockFile(HANDLE handle, bool exclusive, const std::string& path)
{
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        OVERLAPPED at{};
        if (LockFileEx(handle,
                       (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                       0, &at))
            return true;
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING)
            return false;
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileFailure(FailureKind::FolderBusy, EWOULDBLOCK, path);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

void unlockFile(HANDLE handle)
{
    OVERLAPPED at{};
    UnlockFileEx(handle, 0, 1, 0, &at);
}

// Puts the folder's entries on the disk where the system lets a folder be flushed; the
// renames themselves were written through already.
void syncFolder(const std::wstring& folder)
{
    Handle handle =
        openHandle(folder, GENERIC_WRITE, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle.isOpen())
        return;
    if (!FlushFileBuffers(handle.get())) {
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_INVALID_FUNCTION &&
            error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
            error != ERROR_INVALID_HANDLE)
            failWith(error);
    }
}

// --- The journal ---------------------------------------------------------------------------

// A name within a folder, and a full path in the extended-length form (\\?\...).
const JournalNames journalNames{
    [](std::string_view name) { return name.find_first_of("/\\:") == std::string_view::npos; },
    [](std::string_view path) { return path.substr(0, 4) == "\\\\?\\"; }};

// The journal in the folder, or nothing when there is none.
std::optional<Journal> readJournal(const std::wstring& folder, const std::string& folderPath)
{
    Handle handle =
        openHandle(joinPath(folder, JournalName), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!handle.isOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        failWith(error);
    }
    const BY_HANDLE_FILE_INFORMATION information = informationOf(handle.get());
    const std::uint64_t size =
        (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    constexpr std::uint64_t MaxJournalBytes = 1 << 20;
    if (GetFileType(handle.get()) != FILE_TYPE_DISK ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        size > MaxJournalBytes)
        throw FileFailure(FailureKind::DamagedJournal, 0, folderPath);
    std::string text(static_cast<std::size_t>(size), '\0');
    text.resize(readUpTo(handle.get(), text.data(), text.size(), 0));
    auto journal = decodeJournal(text, journalNames);
    if (!journal)
        throw FileFailure(FailureKind::DamagedJournal, 0, folderPath);
    return journal;
}

// Puts the journal in the folder whole or not at all, and on the disk.
void writeJournal(const std::wstring& folder, const Journal& journal)
{
    std::wstring temporary;
    Handle handle = createOwnFile(folder, temporary);
    try {
        writeAll(handle.get(), encodeJournal(journal));
        syncData(handle.get());
        handle.closeChecked();
        if (const int error =
                renameEntry(joinPath(folder, temporary), joinPath(folder, JournalName)))
            fail(error);
    } catch (...) {
        DeleteFileW(joinPath(folder, temporary).c_str());
        throw;
    }
    syncFolder(folder);
}

// Removes the folder's journal if it is the one of set `id`.
void removeJournal(const std::wstring& folder, const std::string& folderPath, const std::string& id)
{
    const auto journal = readJournal(folder, folderPath);
    if (!journal || journal->id != id)
        return;
    removeEntry(joinPath(folder, JournalName));
    syncFolder(folder);
}

// --- Locked folders ------------------------------------------------------------------------

struct Folder
{
    std::wstring path;     // full, extended-length
    std::string shownPath; // for messages: without the \\?\ of the extended-length form
    FileIdentity identity;
    Handle lock;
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
    std::size_t add(const std::wstring& path, const std::string& shownPath)
    {
        const FileIdentity identity = folderIdentity(path);
        for (std::size_t i = 0; i < folders_.size(); ++i)
            if (folders_[i].identity == identity)
                return i;
        folders_.push_back({path, shownPath, identity, Handle(), false});
        return folders_.size() - 1;
    }

    Folder& operator[](std::size_t index) { return folders_[index]; }
    const Folder& operator[](std::size_t index) const { return folders_[index]; }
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
            if (folder.locked)
                continue;
            if (!folder.lock.isOpen())
                folder.lock = openLockFile(folder.path);
            if (folder.lock.isOpen())
                folder.locked = lockFile(folder.lock.get(), true, folder.shownPath);
        }
    }

    void unlockAll()
    {
        for (Folder& folder : folders_)
            if (std::exchange(folder.locked, false))
                unlockFile(folder.lock.get());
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
        throw FileFailure(FailureKind::FolderBusy, EWOULDBLOCK, folders_.front().shownPath);
    }

    // Removes the temporary files and backups that an abandoned write left, in the folders
    // held locked (in any other a writer may still be at work).
    void removeLeftovers()
    {
        for (Folder& folder : folders_) {
            if (!folder.locked)
                continue;
            std::vector<std::wstring> leftovers;
            WIN32_FIND_DATAW entry;
            HANDLE search =
                FindFirstFileExW(joinPath(folder.path, std::wstring(OwnPrefix) + L"*").c_str(),
                                 FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
            if (search == INVALID_HANDLE_VALUE)
                continue;
            do {
                if (isOwnLeftoverName(entry.cFileName))
                    leftovers.emplace_back(entry.cFileName);
            } while (FindNextFileW(search, &entry));
            FindClose(search);
            for (const std::wstring& name : leftovers)
                DeleteFileW(joinPath(folder.path, name).c_str());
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
                const std::size_t before = folders_.size();
                const std::wstring path = wide(journal.folders[i]);
                indexes.push_back(add(path, narrow(classicPath(path))));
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
            const auto journal = readJournal(folders_[home].path, folders_[home].shownPath);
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
            const auto journal = readJournal(folders_[*index].path, folders_[*index].shownPath);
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
                removeJournal(folders_[*index].path, folders_[*index].shownPath, pointer.id);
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
        const auto folderOf = [&](const JournalEntry& entry) -> std::optional<std::wstring> {
            if (!indexes[entry.folder])
                return std::nullopt;
            return folders_[*indexes[entry.folder]].path;
        };
        bool allTemporaries = true;
        for (const JournalEntry& entry : journal.entries) {
            const auto folder = folderOf(entry);
            allTemporaries =
                allTemporaries && folder && entryExists(joinPath(*folder, wide(entry.temporary)));
        }

        int error = 0;
        if (allTemporaries) {
            for (std::size_t i = 0; i < journal.entries.size() && error == 0; ++i) {
                const JournalEntry& entry = journal.entries[i];
                const std::wstring folder = *folderOf(entry);
                error = renameEntry(joinPath(folder, wide(entry.temporary)),
                                    joinPath(folder, wide(entry.target)));
                if (error != 0) {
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
                removeJournal(folders_[*indexes[i]].path, folders_[*indexes[i]].shownPath,
                              journal.id);
        step("journal removed");
        for (const JournalEntry& entry : journal.entries)
            if (const auto folder = folderOf(entry); folder && !entry.backup.empty())
                removeEntry(joinPath(*folder, wide(entry.backup)));
        step("backups removed");
        return error;
    }

private:
    void syncFolders(const std::vector<std::optional<std::size_t>>& indexes)
    {
        for (const auto& index : indexes)
            if (index)
                syncFolder(folders_[*index].path);
    }

    // Puts the earlier file back, or removes a file that was new; the target is touched only
    // while it is the set's own or the earlier file (never a later writer's).
    static void rollBack(const std::wstring& folder, const JournalEntry& entry)
    {
        const std::wstring target = joinPath(folder, wide(entry.target));
        const std::wstring temporary = joinPath(folder, wide(entry.temporary));
        const auto targetIdentity = entryIdentity(target);
        const bool temporaryThere = entryExists(temporary);
        const bool targetIsOurs =
            !temporaryThere && targetIdentity && targetIdentity->file == entry.temporaryFile;
        if (!entry.backup.empty()) {
            const std::wstring backup = joinPath(folder, wide(entry.backup));
            if (const auto backupIdentity = entryIdentity(backup)) {
                const bool targetIsEarlier = targetIdentity && *targetIdentity == *backupIdentity;
                if ((!targetIdentity || targetIsOurs) && !targetIsEarlier)
                    if (const int error = renameEntry(backup, target))
                        fail(error);
                removeEntry(backup);
            }
        } else if (targetIsOurs) {
            removeEntry(target);
        }
        removeEntry(temporary);
    }

    std::vector<Folder> folders_;
};

// --- One file of a set ---------------------------------------------------------------------

enum class Kind { Replace, Node, InPlace };

constexpr std::size_t NoFolder = static_cast<std::size_t>(-1);

struct Earlier
{
    DWORD attributes = 0;
    std::uint64_t size = 0;
};

struct PendingFile
{
    std::size_t folder = NoFolder; // NoFolder: a device, written in place
    std::wstring name;             // a device's whole name
    std::string_view bytes;
    Kind kind = Kind::Replace;
    std::optional<Earlier> earlier;
    std::wstring temporary;
    std::uint64_t temporaryFile = 0;
    std::wstring backup;
    Handle inPlace;
    std::string earlierBytes;
    std::uint64_t earlierSize = 0;
};

std::optional<Earlier> earlierFile(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        failWith(error);
    }
    return Earlier{data.dwFileAttributes,
                   (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow};
}

// The replaced file's attributes (hidden, system, archive, not indexed) and its access rights
// on the new file. Rights that the folder gives are the new file's already; only those set
// on the file itself are copied, and only where the system lets this user read them.
void keepAttributesAndRights(HANDLE handle, const std::wstring& earlierPath, const Earlier& earlier)
{
    FILE_BASIC_INFO basic{};
    basic.FileAttributes =
        earlier.attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    if (basic.FileAttributes == 0)
        basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic))
        failLast();

    PACL rights = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(earlierPath.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                              nullptr, nullptr, &rights, nullptr, &descriptor) != ERROR_SUCCESS)
        return;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    DWORD result = ERROR_SUCCESS;
    if (rights && GetSecurityDescriptorControl(descriptor, &control, &revision))
        result = SetSecurityInfo(handle, SE_FILE_OBJECT,
                                 DACL_SECURITY_INFORMATION |
                                     ((control & SE_DACL_PROTECTED)
                                          ? PROTECTED_DACL_SECURITY_INFORMATION
                                          : UNPROTECTED_DACL_SECURITY_INFORMATION),
                                 nullptr, nullptr, rights, nullptr);
    LocalFree(descriptor);
    if (result != ERROR_SUCCESS && result != ERROR_NOT_SUPPORTED &&
        result != ERROR_INVALID_FUNCTION)
        failWith(result);
}

void putBack(PendingFile& file)
{
    const HANDLE handle = file.inPlace.get();
    seekTo(handle, 0);
    writeAll(handle, file.earlierBytes);
    seekTo(handle, file.earlierSize);
    if (!SetEndOfFile(handle))
        failLast();
    syncData(handle);
}

class SetWriter
{
public:
    explicit SetWriter(const std::vector<FileWrite>& files) : files_(files.size())
    {
        for (std::size_t i = 0; i < files.size(); ++i)
            forFile(i, [&] {
                Place place = resolvePlace(files[i].path);
                if (!place.folder.empty())
                    files_[i].folder =
                        folders_.add(place.folder, narrow(classicPath(place.folder)));
                else
                    files_[i].kind = Kind::Node;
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
            if (file.folder == NoFolder)
                continue;
            const std::wstring& folder = folders_[file.folder].path;
            if (!file.temporary.empty())
                DeleteFileW(joinPath(folder, file.temporary).c_str());
            if (!file.backup.empty())
                DeleteFileW(joinPath(folder, file.backup).c_str());
        }
        if (!journalWritten_)
            for (const std::size_t folder : pointers_)
                try {
                    removeJournal(folders_[folder].path, folders_[folder].shownPath, id_);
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

    const std::wstring& folderPath(std::size_t folder) const { return folders_[folder].path; }

    std::wstring pathOf(const PendingFile& file, const std::wstring& name) const
    {
        return joinPath(folders_[file.folder].path, name);
    }

    // The folders that get a journal or a pointer: those of the set, in order.
    std::vector<std::size_t> setFolders() const
    {
        std::vector<std::size_t> folders;
        for (const PendingFile& file : files_)
            if (file.folder != NoFolder &&
                std::find(folders.begin(), folders.end(), file.folder) == folders.end())
                folders.push_back(file.folder);
        return folders;
    }

    // The other folders of the set by full path, as a journal in `home` names them.
    std::vector<std::string> journalFolders(std::size_t home) const
    {
        std::vector<std::string> paths{std::string()};
        for (const std::size_t folder : setFolders())
            if (folder != home)
                paths.push_back(narrow(folderPath(folder)));
        return paths;
    }

    std::size_t journalIndexOf(std::size_t home, std::size_t folder) const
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
                writeJournal(folders_[folder].path, pointer);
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
        if (file.kind == Kind::Node)
            return;
        const std::wstring folder = folderPath(file.folder);
        const std::wstring target = joinPath(folder, file.name);
        file.earlier = earlierFile(target);
        if (file.earlier && (file.earlier->attributes & FILE_ATTRIBUTE_DIRECTORY))
            fail(EISDIR);
        // A file the user may not write (read-only, or denied by its rights) is not replaced
        // behind their back; Windows keeps a read-only file from an administrator too. One
        // that another program holds open is left to the rename, which waits a while for it.
        if (file.earlier) {
            if (file.earlier->attributes & FILE_ATTRIBUTE_READONLY)
                fail(EACCES);
            Handle probe = openHandle(target, GENERIC_WRITE, ShareAll, OPEN_EXISTING);
            if (!probe.isOpen() && GetLastError() != ERROR_SHARING_VIOLATION)
                failLast();
        }

        Handle temporary;
        try {
            temporary = createOwnFile(folder, file.temporary);
        } catch (const FileFailure& failure) {
            file.temporary.clear();
            if (!file.earlier || (failure.error != EACCES && failure.error != EPERM))
                throw;
            // The folder takes no new file, but the file itself may be written.
            file.kind = Kind::InPlace;
            openInPlace(target, file);
            return;
        }
        if (file.earlier)
            keepAttributesAndRights(temporary.get(), target, *file.earlier);
        writeAll(temporary.get(), file.bytes);
        syncData(temporary.get());
        file.temporaryFile = fileIndexOf(informationOf(temporary.get()));
        temporary.closeChecked();
        step("temporary");
    }

    // Kept from other readers until the set is done: they would see the file half rewritten.
    static void openInPlace(const std::wstring& target, PendingFile& file)
    {
        file.inPlace = openHandle(target, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
        if (!file.inPlace.isOpen())
            failLast();
        // Only the bytes the new content covers are needed to put the earlier file back.
        file.earlierSize = file.earlier->size;
        file.earlierBytes.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(file.earlierSize, file.bytes.size())));
        file.earlierBytes.resize(
            readUpTo(file.inPlace.get(), file.earlierBytes.data(), file.earlierBytes.size(), 0));
    }

    // A pipe or a character device (the console, a serial port) is written into; any other
    // device (a disk) is refused. A named pipe whose every instance is busy is waited for.
    static void writeDevice(const PendingFile& file)
    {
        Handle handle;
        const auto deadline = std::chrono::steady_clock::now() + LockWait;
        for (;;) {
            handle = openHandle(file.name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                OPEN_EXISTING);
            if (handle.isOpen())
                break;
            const DWORD error = GetLastError();
            if (error != ERROR_PIPE_BUSY || std::chrono::steady_clock::now() >= deadline)
                failWith(error);
            WaitNamedPipeW(file.name.c_str(), 100);
        }
        const DWORD type = GetFileType(handle.get());
        if (type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR)
            fail(EINVAL);
        writeAll(handle.get(), file.bytes);
        handle.closeChecked();
    }

    void writeInPlace(PendingFile& file)
    {
        if (file.kind == Kind::Node) {
            writeDevice(file);
            return;
        }
        const HANDLE handle = file.inPlace.get();
        seekTo(handle, 0);
        writeAll(handle, file.bytes);
        if (!SetEndOfFile(handle))
            failLast();
        syncData(handle);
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
            journal.entries.push_back({journalIndexOf(home, file.folder), narrow(file.temporary),
                                       narrow(file.name), std::string(), file.temporaryFile});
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
            journal.entries[n].backup = narrow(file.backup);
            step("backup");
        }
        for (const std::size_t folder : setFolders())
            syncFolder(folders_[folder].path);
        const std::size_t home = journalHome(replaced);
        // From here on a failure leaves the files for the journal, should it have been written.
        journalWritten_ = true;
        writeJournal(folders_[home].path, journal);
        step("journal");
    }

    void makeBackup(PendingFile& file)
    {
        const std::wstring target = pathOf(file, file.name);
        for (int attempt = 0; attempt < 100; ++attempt) {
            file.backup = ownName();
            if (CreateHardLinkW(pathOf(file, file.backup).c_str(), target.c_str(), nullptr))
                return;
            const DWORD error = GetLastError();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
                break;
        }
        // A file system without hard links (FAT, some shares): a copy, on the disk.
        for (int attempt = 0; attempt < 100; ++attempt) {
            file.backup = ownName();
            if (CopyFileW(target.c_str(), pathOf(file, file.backup).c_str(), TRUE))
                break;
            const DWORD error = GetLastError();
            file.backup.clear();
            if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
                failWith(error);
        }
        if (file.backup.empty())
            fail(EEXIST);
        Handle copy = openHandle(pathOf(file, file.backup), GENERIC_WRITE, 0, OPEN_EXISTING);
        try {
            if (!copy.isOpen())
                failLast();
            syncData(copy.get());
            copy.closeChecked();
        } catch (...) {
            DeleteFileW(pathOf(file, file.backup).c_str());
            file.backup.clear();
            throw;
        }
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
            for (const std::size_t i : replaced)
                DeleteFileW(pathOf(files_[i], files_[i].temporary).c_str());
        }
        if (journal.entries.size() == 1 && !journalWritten_) {
            // One file: its rename is the whole commit.
            const PendingFile& file = files_[replaced.front()];
            if (const int error =
                    renameEntry(pathOf(file, file.temporary), pathOf(file, file.name))) {
                DeleteFileW(pathOf(file, file.temporary).c_str());
                if (failedEntry)
                    *failedEntry = 0;
                return error;
            }
            step("rename");
            syncFolder(folderPath(file.folder));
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

struct OpenedForReading
{
    Handle handle;
    bool sized = false; // a file on a disk, whose size is known
    std::uint64_t size = 0;
};

// The file opened for reading. Opening never waits on Windows (a named pipe without a free
// instance fails at once); readers share the file with everyone, so that no reader holds up a
// writer's rename.
OpenedForReading openForReading(const std::string& path)
{
    const SystemPath given = systemPath(path);
    Handle handle = openHandle(given.path, GENERIC_READ, ShareAll, OPEN_EXISTING);
    if (!handle.isOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            const DWORD attributes = GetFileAttributesW(given.path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                fail(EISDIR);
        }
        failWith(error);
    }
    OpenedForReading opened;
    opened.sized = GetFileType(handle.get()) == FILE_TYPE_DISK;
    if (opened.sized) {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handle.get(), &size))
            failLast();
        opened.size = static_cast<std::uint64_t>(size.QuadPart);
    }
    opened.handle = std::move(handle);
    return opened;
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
    OpenedForReading opened = openForReading(path);
    if (!opened.sized && accept == Accept::RegularFileOnly)
        throw FileFailure(FailureKind::NotRegularFile, 0, path);
    if (opened.sized && opened.size > maxBytes)
        refuseTooLarge(maxBytes);

    // One byte past the bound tells a file that grew, a pipe or a device, that is too large.
    const std::uint64_t room = maxBytes + 1;
    std::string bytes;
    bytes.resize(opened.sized ? std::min<std::uint64_t>(opened.size + 1, room)
                              : std::min<std::uint64_t>(room, 65536));
    std::size_t done = 0;
    for (;;) {
        const std::size_t wanted = bytes.size() - done;
        const std::size_t got = readUpTo(opened.handle.get(), bytes.data() + done, wanted);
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
    OpenedForReading opened = openForReading(path);
    if (!opened.sized)
        throw FileFailure(FailureKind::NotRegularFile, 0, path);
    if (opened.size > maxFileBytes)
        refuseTooLarge(maxFileBytes);
    if (offset >= opened.size)
        return {};
    std::string bytes(static_cast<std::size_t>(std::min(size, opened.size - offset)), '\0');
    bytes.resize(readUpTo(opened.handle.get(), bytes.data(), bytes.size(), offset));
    return bytes;
}

FolderReadLock::FolderReadLock(const std::string& folder)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::wstring path;
        Handle lock;
        try {
            const SystemPath given = systemPath(folder.empty() ? std::string(".") : folder);
            if (given.device)
                return;
            path = given.path;
            folderIdentity(path);
        } catch (const FileFailure&) {
            return; // the reads say why
        }
        // Without a lock (a folder that takes no lock file, a file system that has no locks)
        // an interrupted write is still completed.
        lock = openLockFile(path);
        const bool locked = lock.isOpen() && lockFile(lock.get(), false, folder);
        if (!entryExists(joinPath(path, JournalName))) {
            if (locked)
                handle_ = reinterpret_cast<std::intptr_t>(lock.release());
            return;
        }
        if (locked)
            unlockFile(lock.get());
        lock.reset();
        // An interrupted write: completed as its next writer would.
        try {
            LockedFolders folders;
            folders.add(path, folder);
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
    if (handle_ != -1) {
        const auto handle = reinterpret_cast<HANDLE>(handle_);
        unlockFile(handle);
        CloseHandle(handle);
    }
}

// --- The tool's checks ---------------------------------------------------------------------

std::optional<FileIdentity> fileIdentity(const std::string& path)
{
    SystemPath given;
    try {
        given = systemPath(path);
    } catch (const FileFailure&) {
        return std::nullopt;
    }
    // Opening a named pipe would take its reader's place; a device is never an input's file.
    if (given.device)
        return std::nullopt;
    Handle handle = openHandle(given.path, 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.isOpen() || !GetFileInformationByHandle(handle.get(), &information))
        return std::nullopt;
    return identityOf(information);
}

namespace {

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

} // namespace

bool standardOutputIsTerminal()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output != INVALID_HANDLE_VALUE && output != nullptr && isConsole(output);
}

namespace {

int writeStandardStream(DWORD stream, std::string_view bytes)
{
    const HANDLE output = GetStdHandle(stream);
    if (output == INVALID_HANDLE_VALUE || output == nullptr)
        return EBADF;
    try {
        if (isConsole(output)) {
            // A console shows UTF-16 text in any code page; UTF-8 bytes only in one.
            std::wstring text;
            try {
                text = wide(bytes);
            } catch (const FileFailure&) {
                writeAll(output, bytes);
                return 0;
            }
            std::wstring_view rest = text;
            while (!rest.empty()) {
                std::size_t chunk = std::min<std::size_t>(rest.size(), 8192);
                if (chunk < rest.size() && IS_HIGH_SURROGATE(rest[chunk - 1]))
                    --chunk;
                DWORD written = 0;
                if (!WriteConsoleW(output, rest.data(), static_cast<DWORD>(chunk), &written,
                                   nullptr))
                    failLast();
                if (written == 0)
                    fail(EIO);
                rest.remove_prefix(written);
            }
            return 0;
        }
        writeAll(output, bytes);
    } catch (const FileFailure& failure) {
        return failure.error;
    }
    return 0;
}

} // namespace

int writeStandardOutput(std::string_view bytes)
{
    return writeStandardStream(STD_OUTPUT_HANDLE, bytes);
}

int writeStandardError(std::string_view bytes)
{
    return writeStandardStream(STD_ERROR_HANDLE, bytes);
}

bool isDiskFull(int error)
{
    return error == ENOSPC; // a full disk and an exceeded quota alike, see errorNumberOf
}

void ignoreFileSignals()
{
    // Windows raises no signal for a closed pipe or a file-size limit: those writes fail with
    // an error already. What it does raise is a system box for a drive that is not ready (an
    // empty card reader), which would hold the tool until someone answers it.
    SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);
}

void testing::setCommitStepHook(std::function<void(std::string_view step)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace platform
