// The file layer's primitives on Windows, and the tool's checks and standard streams. Every
// system call of the file layer is here; PlatformPrimitives.h says what each primitive
// promises, and FileCommit.cpp puts them together.
//
// Paths come as UTF-8 and go to the system as UTF-16, made absolute and given in the
// extended-length form (\\?\C:\...), so that a long folder path is no limit. Errors are given
// as errno's values, so that the program's texts for them are the same on every platform.
// Where POSIX locks a folder, Windows locks a hidden file in it (.ulvrik-lock, never removed:
// removing a lock file races with its next user); where POSIX works relative to an open
// folder, this works by the folder's full path.

#include "PlatformPrimitives.h"

#include <windows.h>

#include <aclapi.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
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

const wchar_t* const LockName = L".ulvrik-lock";

HANDLE handleOf(const os::OpenFile& file)
{
    return reinterpret_cast<HANDLE>(file.handle());
}

os::OpenFile openHandle(const std::wstring& path, DWORD access, DWORD share, DWORD disposition,
                        DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    return os::OpenFile(reinterpret_cast<std::intptr_t>(
        CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr)));
}

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// An entry of a folder by its full path.
std::wstring pathIn(const os::Folder& folder, const std::string& name)
{
    return joinPath(wide(folder.path), wide(name));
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

// Renames, replacing the target, written through to the disk before it returns; 0 or the
// error. A target that another program (a virus scanner, an indexer) holds open for a moment
// refuses the rename, so that is tried again for a while.
int renamePath(const std::wstring& from, const std::wstring& to)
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

FileIdentity folderIdentity(const std::wstring& folder)
{
    const os::OpenFile handle =
        openHandle(folder, 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle.isOpen())
        failLast();
    const BY_HANDLE_FILE_INFORMATION information = informationOf(handleOf(handle));
    if (!(information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        fail(ENOTDIR);
    return identityOf(information);
}

// The folder at a full path in its extended-length form.
os::Folder folderAt(const std::wstring& path)
{
    os::Folder folder;
    folder.identity = folderIdentity(path);
    folder.path = narrow(path);
    folder.shownPath = narrow(classicPath(path));
    return folder;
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
    const os::OpenFile handle =
        openHandle(path, 0, ShareAll, OPEN_EXISTING,
                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!handle.isOpen())
        failLast();
    std::string data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE, '\0');
    DWORD got = 0;
    if (!DeviceIoControl(handleOf(handle), FSCTL_GET_REPARSE_POINT, nullptr, 0, data.data(),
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

// The replaced file's attributes (hidden, system, archive, not indexed) and its access rights
// on the new file. Rights that the folder gives are the new file's already; only those set
// on the file itself are copied, and only where the system lets this user read them.
void keepAttributesAndRights(HANDLE handle, const std::wstring& earlierPath, DWORD attributes)
{
    FILE_BASIC_INFO basic{};
    basic.FileAttributes =
        attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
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

} // namespace

// --- Open files ----------------------------------------------------------------------------

void os::OpenFile::closeQuietly(std::intptr_t handle) noexcept
{
    if (handle != Closed) {
        const DWORD saved = GetLastError();
        CloseHandle(reinterpret_cast<HANDLE>(handle));
        SetLastError(saved);
    }
}

void os::OpenFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(handleOf(*this), bytes.data(), chunk, &written, nullptr))
            failLast();
        if (written == 0)
            fail(EIO);
        bytes.remove_prefix(written);
    }
}

// Flushes the file's data and size to the disk.
void os::OpenFile::sync()
{
    if (!FlushFileBuffers(handleOf(*this)))
        failLast();
}

std::uint64_t os::OpenFile::fileId() const
{
    return fileIndexOf(informationOf(handleOf(*this)));
}

void os::OpenFile::closeChecked()
{
    if (!CloseHandle(reinterpret_cast<HANDLE>(std::exchange(handle_, Closed))))
        failLast();
}

// The end of a file, or of a pipe whose writer has gone, ends the reading.
std::size_t os::OpenFile::read(char* data, std::size_t size, std::optional<std::uint64_t> offset)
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
        if (!ReadFile(handleOf(*this), data + done, wanted, &got, offset ? &at : nullptr)) {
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

void os::OpenFile::rewrite(std::string_view bytes, std::uint64_t size)
{
    seekTo(handleOf(*this), 0);
    write(bytes);
    seekTo(handleOf(*this), size);
    if (!SetEndOfFile(handleOf(*this)))
        failLast();
    sync();
}

// --- Folders -------------------------------------------------------------------------------

os::Folder os::openFolder(const std::string& path)
{
    // A journal names its folders in full already.
    if (path.substr(0, 4) == "\\\\?\\")
        return folderAt(wide(path));
    const SystemPath given = systemPath(path.empty() ? std::string(".") : path);
    if (given.device)
        fail(ENOTDIR);
    return folderAt(given.path);
}

std::string os::journalPath(const Folder& folder)
{
    return folder.path;
}

// A name within a folder, and a full path in the extended-length form (\\?\...).
const JournalNames os::journalNames{
    [](std::string_view name) { return name.find_first_of("/\\:") == std::string_view::npos; },
    [](std::string_view path) { return path.substr(0, 4) == "\\\\?\\"; }};

// The folder's lock file, opened (made, hidden, when it is not there yet) the first time; none
// when the folder takes no lock file and has none. It is shared for reading and writing only:
// while it is open nobody removes it, so that two writers never lock two different files.
os::Lock os::tryLock(Folder& folder, bool exclusive)
{
    if (!folder.handle.isOpen()) {
        const std::wstring path = joinPath(wide(folder.path), LockName);
        folder.handle =
            openHandle(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN);
        if (!folder.handle.isOpen())
            folder.handle =
                openHandle(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        if (!folder.handle.isOpen())
            return Lock::Unsupported;
    }
    OVERLAPPED at{};
    if (LockFileEx(handleOf(folder.handle),
                   (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0) | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &at))
        return Lock::Taken;
    const DWORD error = GetLastError();
    return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? Lock::Busy
                                                                      : Lock::Unsupported;
}

void os::unlock(Folder& folder)
{
    OVERLAPPED at{};
    UnlockFileEx(handleOf(folder.handle), 0, 1, 0, &at);
}

// The renames themselves were written through already.
void os::syncFolder(const Folder& folder)
{
    const OpenFile handle = openHandle(wide(folder.path), GENERIC_WRITE, ShareAll, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS);
    if (!handle.isOpen())
        return;
    if (!FlushFileBuffers(handleOf(handle))) {
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_INVALID_FUNCTION &&
            error != ERROR_INVALID_PARAMETER && error != ERROR_NOT_SUPPORTED &&
            error != ERROR_INVALID_HANDLE)
            failWith(error);
    }
}

std::vector<std::string> os::entriesStartingWith(const Folder& folder, std::string_view prefix)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileExW(joinPath(wide(folder.path), wide(prefix) + L"*").c_str(),
                                     FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        try {
            names.push_back(narrow(entry.cFileName));
        } catch (const FileFailure&) {
            // Not a name of the layer's own.
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

os::Place os::resolvePlace(const std::string& path)
{
    const SystemPath given = systemPath(path);
    if (given.device)
        return {std::nullopt, narrow(given.path), true};
    auto [folder, name] = splitPath(given.path);
    for (int hop = 0; hop <= 40; ++hop) {
        if (name.empty() || name == L"." || name == L"..")
            fail(EISDIR);
        const auto attributes = entryAttributes(joinPath(folder, name));
        if (!attributes || !(*attributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
            (*attributes & FILE_ATTRIBUTE_DIRECTORY))
            return {folderAt(folder), narrow(name), false};
        const auto destination = linkDestination(joinPath(folder, name));
        if (!destination)
            return {folderAt(folder), narrow(name), false};
        if (destination->path.empty())
            fail(ENOENT);
        const std::wstring full =
            fullPath(destination->relative ? joinPath(classicPath(folder), destination->path)
                                           : destination->path);
        if (isDevicePath(full))
            return {std::nullopt, narrow(full), true};
        std::tie(folder, name) = splitPath(extendedPath(full));
    }
    fail(ELOOP);
}

// --- Entries -------------------------------------------------------------------------------

bool os::entryExists(const Folder& folder, const std::string& name)
{
    return entryAttributes(pathIn(folder, name)).has_value();
}

std::optional<FileIdentity> os::entryIdentity(const Folder& folder, const std::string& name)
{
    const OpenFile handle = openHandle(pathIn(folder, name), 0, ShareAll, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (!handle.isOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        failWith(error);
    }
    return identityOf(informationOf(handleOf(handle)));
}

void os::removeEntry(const Folder& folder, const std::string& name)
{
    if (!DeleteFileW(pathIn(folder, name).c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        failLast();
}

int os::renameEntry(const Folder& folder, const std::string& from, const std::string& to)
{
    return renamePath(pathIn(folder, from), pathIn(folder, to));
}

// Shared with nobody while it is written.
std::optional<os::OpenFile> os::createFile(const Folder& folder, const std::string& name)
{
    OpenFile file =
        openHandle(pathIn(folder, name), GENERIC_READ | GENERIC_WRITE | WRITE_DAC, 0, CREATE_NEW);
    if (file.isOpen())
        return file;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
        failWith(error);
    return std::nullopt;
}

std::optional<os::Earlier> os::earlierFile(const Folder& folder, const std::string& name)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(pathIn(folder, name).c_str(), GetFileExInfoStandard, &data)) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        failWith(error);
    }
    Earlier earlier;
    earlier.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    earlier.size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    earlier.mode = data.dwFileAttributes;
    return earlier;
}

// Read-only, or denied by its rights; Windows keeps a read-only file from an administrator
// too. One that another program holds open is left to the rename, which waits a while for it.
void os::checkMayWrite(const Folder& folder, const std::string& name, const Earlier& earlier)
{
    if (earlier.mode & FILE_ATTRIBUTE_READONLY)
        fail(EACCES);
    const OpenFile probe = openHandle(pathIn(folder, name), GENERIC_WRITE, ShareAll, OPEN_EXISTING);
    if (!probe.isOpen() && GetLastError() != ERROR_SHARING_VIOLATION)
        failLast();
}

void os::keepAttributes(OpenFile& file, const Folder& folder, const std::string& name,
                        const Earlier& earlier)
{
    keepAttributesAndRights(handleOf(file), pathIn(folder, name), earlier.mode);
}

bool os::mayLink(const Folder&, const Earlier&)
{
    return true;
}

os::Link os::linkEntry(const Folder& folder, const std::string& from, const std::string& to)
{
    if (CreateHardLinkW(pathIn(folder, to).c_str(), pathIn(folder, from).c_str(), nullptr))
        return Link::Made;
    const DWORD error = GetLastError();
    return error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ? Link::NameTaken
                                                                       : Link::Impossible;
}

// A file system without hard links (FAT, some shares): a copy, on the disk.
bool os::copyEntry(const Folder& folder, const std::string& from, const std::string& to,
                   const Earlier&)
{
    const std::wstring copyPath = pathIn(folder, to);
    if (!CopyFileW(pathIn(folder, from).c_str(), copyPath.c_str(), TRUE)) {
        const DWORD error = GetLastError();
        if (error != ERROR_ALREADY_EXISTS && error != ERROR_FILE_EXISTS)
            failWith(error);
        return false;
    }
    OpenFile copy = openHandle(copyPath, GENERIC_WRITE, 0, OPEN_EXISTING);
    try {
        if (!copy.isOpen())
            failLast();
        copy.sync();
        copy.closeChecked();
    } catch (...) {
        DeleteFileW(copyPath.c_str());
        throw;
    }
    return true;
}

// Kept from other readers until the set is done: they would see the file half rewritten.
os::OpenFile os::openInPlace(const Folder& folder, const std::string& name)
{
    OpenFile file =
        openHandle(pathIn(folder, name), GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    if (!file.isOpen())
        failLast();
    return file;
}

// A pipe or a character device (the console, a serial port) is written into; any other
// device (a disk) is refused. A named pipe whose every instance is busy is waited for.
os::OpenFile os::openNode(const Folder* folder, const std::string& name)
{
    const std::wstring path = folder ? pathIn(*folder, name) : wide(name);
    OpenFile node;
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    for (;;) {
        node = openHandle(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        if (node.isOpen())
            break;
        const DWORD error = GetLastError();
        if (error != ERROR_PIPE_BUSY || std::chrono::steady_clock::now() >= deadline)
            failWith(error);
        WaitNamedPipeW(path.c_str(), 100);
    }
    const DWORD type = GetFileType(handleOf(node));
    if (type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR)
        fail(EINVAL);
    return node;
}

void os::writeNode(OpenFile& node, std::string_view bytes)
{
    node.write(bytes);
    node.closeChecked();
}

// --- Reading -------------------------------------------------------------------------------

// Opening never waits on Windows (a named pipe without a free instance fails at once);
// readers share the file with everyone, so that no reader holds up a writer's rename.
os::OpenedForReading os::openForReading(const std::string& path)
{
    const SystemPath given = systemPath(path);
    OpenedForReading reading;
    reading.file = openHandle(given.path, GENERIC_READ, ShareAll, OPEN_EXISTING);
    if (!reading.file.isOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_ACCESS_DENIED) {
            const DWORD attributes = GetFileAttributesW(given.path.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                fail(EISDIR);
        }
        failWith(error);
    }
    reading.sized = GetFileType(handleOf(reading.file)) == FILE_TYPE_DISK;
    if (reading.sized) {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handleOf(reading.file), &size))
            failLast();
        reading.size = static_cast<std::uint64_t>(size.QuadPart);
    }
    return reading;
}

std::optional<os::OpenedForReading> os::openOwnFile(const Folder& folder, const std::string& name)
{
    OpenedForReading reading;
    reading.file =
        openHandle(pathIn(folder, name), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                   OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
    if (!reading.file.isOpen()) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND)
            return std::nullopt;
        failWith(error);
    }
    const BY_HANDLE_FILE_INFORMATION information = informationOf(handleOf(reading.file));
    reading.sized =
        GetFileType(handleOf(reading.file)) == FILE_TYPE_DISK &&
        !(information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
    reading.size = (std::uint64_t{information.nFileSizeHigh} << 32) | information.nFileSizeLow;
    return reading;
}

void os::waitForData(OpenedForReading&, const std::string&) {}

std::uint64_t os::processId()
{
    return GetCurrentProcessId();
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
    const os::OpenFile handle =
        openHandle(given.path, 0, ShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.isOpen() || !GetFileInformationByHandle(handleOf(handle), &information))
        return std::nullopt;
    return identityOf(information);
}

namespace {

bool isConsole(HANDLE handle)
{
    DWORD mode = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// Every byte to a handle the program does not own (a standard stream).
void writeAll(HANDLE handle, std::string_view bytes)
{
    os::OpenFile borrowed(reinterpret_cast<std::intptr_t>(handle));
    try {
        borrowed.write(bytes);
    } catch (...) {
        static_cast<void>(borrowed.release());
        throw;
    }
    static_cast<void>(borrowed.release());
}

} // namespace

bool standardOutputIsTerminal()
{
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return output != INVALID_HANDLE_VALUE && output != nullptr && isConsole(output);
}

int os::writeStream(Stream stream, std::string_view bytes)
{
    const HANDLE output =
        GetStdHandle(stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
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

bool collationPassesOverHyphens()
{
    // Qt collates with the system's CompareStringEx here.
    return true;
}

} // namespace platform
