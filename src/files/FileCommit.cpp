// The set commit, written once for every platform over its primitives (PlatformPrimitives.h):
// the set writer, the folders' locks, the files of a set being written, the journal, the
// completion of an interrupted write forward or back, and the names of the layer's own.
// PlatformFiles.h says what each function promises.

#include "PlatformPrimitives.h"

#include <algorithm>
#include <cerrno>
#include <random>
#include <thread>
#include <utility>

namespace platform {

namespace {

// The names the layer gives its own files in a target's folder: a temporary file or backup is
// ".ulvrik-" and six letters or digits, the record of a set being put in place the journal;
// Windows locks a folder by a file in it.
constexpr std::string_view OwnPrefix = ".ulvrik-";
constexpr std::size_t OwnNameLength = OwnPrefix.size() + 6;
const std::string JournalName = ".ulvrik-journal";
const std::string LockName = ".ulvrik-lock";

constexpr std::uint64_t MaxJournalBytes = 1 << 20;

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

std::mt19937_64& randomNumbers()
{
    // Seeded anew in a forked child, so that two children do not pick the same names.
    static std::uint64_t seededIn = 0;
    static std::mt19937_64 numbers;
    if (seededIn != os::processId()) {
        std::random_device device;
        numbers.seed((std::uint64_t{device()} << 32) ^ device() ^ os::processId());
        seededIn = os::processId();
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

std::string ownName()
{
    return std::string(OwnPrefix) + randomLetters(6);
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

// A name the layer may make, remove or rename over in a folder at any time: never a target.
bool isOwnName(std::string_view name)
{
    return name == JournalName || name == LockName || isOwnLeftoverName(name);
}

// Removes a name of the layer's own where a failure is not the one to report.
void removeQuietly(const os::Folder& folder, const std::string& name) noexcept
{
    try {
        os::removeEntry(folder, name);
    } catch (const FileFailure&) {
        // The next writer removes it.
    }
}

// A new file of the layer's own in the folder, open for writing; its name in `name`.
os::OpenFile createOwnFile(const os::Folder& folder, std::string& name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = ownName();
        if (auto file = os::createFile(folder, name))
            return std::move(*file);
    }
    fail(EEXIST);
}

// Takes the lock, waiting a while for another holder. False when the folder has no locks
// (the write then goes on without).
bool lockFolder(os::Folder& folder, bool exclusive)
{
    const auto deadline = std::chrono::steady_clock::now() + LockWait;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const os::Lock lock = os::tryLock(folder, exclusive);
        if (lock != os::Lock::Busy)
            return lock == os::Lock::Taken;
        if (std::chrono::steady_clock::now() >= deadline)
            throw FileFailure(FailureKind::FolderBusy, EWOULDBLOCK, folder.shownPath);
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
}

// --- The journal ---------------------------------------------------------------------------

// The journal in the folder, or nothing when there is none.
std::optional<Journal> readJournal(const os::Folder& folder)
{
    std::string text;
    auto opened = os::openOwnFile(folder, JournalName);
    if (!opened)
        return std::nullopt;
    if (!opened->sized || opened->size > MaxJournalBytes)
        throw FileFailure(FailureKind::DamagedJournal, 0, folder.shownPath);
    text.resize(static_cast<std::size_t>(opened->size));
    text.resize(opened->file.read(text.data(), text.size(), 0));
    auto journal = decodeJournal(text, os::journalNames);
    if (!journal)
        throw FileFailure(FailureKind::DamagedJournal, 0, folder.shownPath);
    return journal;
}

// Puts the journal in the folder whole or not at all, and on the disk.
void writeJournal(const os::Folder& folder, const Journal& journal)
{
    std::string temporary;
    os::OpenFile file = createOwnFile(folder, temporary);
    try {
        file.write(encodeJournal(journal));
        file.sync();
        file.closeChecked();
        if (const int error = os::renameEntry(folder, temporary, JournalName))
            fail(error);
    } catch (...) {
        removeQuietly(folder, temporary);
        throw;
    }
    os::syncFolder(folder);
}

// Removes the folder's journal if it is the one of set `id`.
void removeJournal(const os::Folder& folder, const std::string& id)
{
    const auto journal = readJournal(folder);
    if (!journal || journal->id != id)
        return;
    os::removeEntry(folder, JournalName);
    os::syncFolder(folder);
}

// --- Locked folders ------------------------------------------------------------------------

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
    std::size_t add(os::Folder folder)
    {
        for (std::size_t i = 0; i < folders_.size(); ++i)
            if (folders_[i].identity == folder.identity)
                return i;
        folder.locked = false;
        folders_.push_back(std::move(folder));
        return folders_.size() - 1;
    }

    os::Folder& operator[](std::size_t index) { return folders_[index]; }
    const os::Folder& operator[](std::size_t index) const { return folders_[index]; }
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
        for (const std::size_t i : order)
            if (os::Folder& folder = folders_[i]; !folder.locked)
                folder.locked = lockFolder(folder, true);
    }

    void unlockAll()
    {
        for (os::Folder& folder : folders_)
            if (std::exchange(folder.locked, false))
                os::unlock(folder);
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
        for (const os::Folder& folder : folders_) {
            if (!folder.locked)
                continue;
            for (const std::string& name : os::entriesStartingWith(folder, OwnPrefix))
                if (isOwnLeftoverName(name))
                    removeQuietly(folder, name);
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
                os::Folder folder = os::openFolder(journal.folders[i]);
                const std::size_t before = folders_.size();
                indexes.push_back(add(std::move(folder)));
                added = added || folders_.size() > before;
            } catch (const FileFailure& failure) {
                if (failure.error != ENOENT && failure.error != ENOTDIR)
                    throw;
                indexes.push_back(std::nullopt);
            }
        }
        return indexes;
    }

    // Puts a set in place from its journal (written, or only planned for a single file):
    // forward when every temporary file is still there or the journal says the set is
    // committed, else back to the earlier files from their backups; a rename that fails turns
    // it back. Then the folders are synced and the journal, the pointers and the backups go.
    // 0, or the error of the rename that failed (`failedEntry` then names it).
    //
    // `confirm`, when given, runs once every file is in place and on the disk and the journal
    // marked committed: from there on the set goes forward, also after a crash, so that what
    // the writer said is never undone. Its false, while the process lives, marks the journal
    // back and puts every earlier file back.
    int completeSet(const Journal& journal, const std::vector<std::optional<std::size_t>>& indexes,
                    std::size_t* failedEntry, const std::function<bool()>& confirm = {},
                    bool* cancelled = nullptr)
    {
        const auto folderOf = [&](const JournalEntry& entry) -> const os::Folder* {
            if (!indexes[entry.folder])
                return nullptr;
            return &folders_[*indexes[entry.folder]];
        };
        bool allTemporaries = true;
        for (const JournalEntry& entry : journal.entries) {
            const os::Folder* folder = folderOf(entry);
            allTemporaries = allTemporaries && folder && os::entryExists(*folder, entry.temporary);
        }

        int error = 0;
        if (allTemporaries && !journal.committed) {
            for (std::size_t i = 0; i < journal.entries.size() && error == 0; ++i) {
                const JournalEntry& entry = journal.entries[i];
                error = os::renameEntry(*folderOf(entry), entry.temporary, entry.target);
                if (error != 0) {
                    if (failedEntry)
                        *failedEntry = i;
                } else {
                    step("rename");
                }
            }
        }
        bool forward = journal.committed || (allTemporaries && error == 0);
        if (forward && confirm) {
            // On the disk, and past the point of no return, before the writer says so.
            syncFolders(indexes);
            Journal committed = journal;
            committed.committed = true;
            writeJournal(folders_[*indexes.front()], committed);
            step("committed");
            if (!confirm()) {
                writeJournal(folders_[*indexes.front()], journal);
                forward = false;
                *cancelled = true;
            }
        }
        if (!forward)
            for (const JournalEntry& entry : journal.entries)
                if (const os::Folder* folder = folderOf(entry))
                    rollBack(*folder, entry);

        syncFolders(indexes);
        step("folder synced");
        // The journal first: once it is gone the set is in place, backups or not.
        for (const auto& index : indexes)
            if (index)
                removeJournal(folders_[*index], journal.id);
        step("journal removed");
        for (const JournalEntry& entry : journal.entries)
            if (const os::Folder* folder = folderOf(entry); folder && !entry.backup.empty())
                os::removeEntry(*folder, entry.backup);
        step("backups removed");
        return error;
    }

private:
    // True when folders were added and the round must start again.
    bool completeJournals()
    {
        for (std::size_t home = 0; home < folders_.size(); ++home) {
            const auto journal = readJournal(folders_[home]);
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
            const auto journal = readJournal(folders_[*index]);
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
                removeJournal(folders_[*index], pointer.id);
        return false;
    }

    void syncFolders(const std::vector<std::optional<std::size_t>>& indexes)
    {
        for (const auto& index : indexes)
            if (index)
                os::syncFolder(folders_[*index]);
    }

    // Puts the earlier file back, or removes a file that was new; the target is touched only
    // while it is the set's own or the earlier file (never a later writer's).
    static void rollBack(const os::Folder& folder, const JournalEntry& entry)
    {
        const auto target = os::entryIdentity(folder, entry.target);
        const bool temporaryThere = os::entryExists(folder, entry.temporary);
        const bool targetIsOurs = !temporaryThere && target && target->file == entry.temporaryFile;
        if (!entry.backup.empty()) {
            if (const auto backup = os::entryIdentity(folder, entry.backup)) {
                const bool targetIsEarlier = target && *target == *backup;
                if ((!target || targetIsOurs) && !targetIsEarlier)
                    if (const int error = os::renameEntry(folder, entry.backup, entry.target))
                        fail(error);
                os::removeEntry(folder, entry.backup);
            }
        } else if (targetIsOurs) {
            os::removeEntry(folder, entry.target);
        }
        os::removeEntry(folder, entry.temporary);
    }

    std::vector<os::Folder> folders_;
};

// --- One file of a set ---------------------------------------------------------------------

enum class Kind { Replace, Node, InPlace };

struct PendingFile
{
    std::optional<std::size_t> folder; // none for a Windows device, written into
    std::string name;
    std::string_view bytes;
    Kind kind = Kind::Replace;
    std::optional<os::Folder> nodeFolder; // a node's, until it is opened
    std::optional<os::Earlier> earlier;
    std::string temporary;
    std::uint64_t temporaryFile = 0;
    std::string backup;
    os::OpenFile open; // the node, or the earlier file written in place
    std::string earlierBytes;
    std::uint64_t earlierSize = 0;
};

class SetWriter
{
public:
    explicit SetWriter(const std::vector<FileWrite>& files) : files_(files.size())
    {
        for (std::size_t i = 0; i < files.size(); ++i)
            forFile(i, [&] {
                os::Place place = os::resolvePlace(files[i].path);
                PendingFile& file = files_[i];
                if (isOwnName(place.name)) {
                    FileFailure failure(FailureKind::OwnName, 0, place.name);
                    failure.file = static_cast<std::ptrdiff_t>(i);
                    throw failure;
                }
                file.name = std::move(place.name);
                file.bytes = files[i].bytes;
                if (place.node) {
                    // Not covered by the journal: its folder is not locked for it.
                    file.kind = Kind::Node;
                    file.nodeFolder = std::move(place.folder);
                } else {
                    file.folder = folders_.add(std::move(*place.folder));
                }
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
        for (const PendingFile& file : files_) {
            if (!file.folder)
                continue;
            if (!file.temporary.empty())
                removeQuietly(folders_[*file.folder], file.temporary);
            if (!file.backup.empty())
                removeQuietly(folders_[*file.folder], file.backup);
        }
        if (!journalWritten_)
            for (const std::size_t folder : pointers_)
                try {
                    removeJournal(folders_[folder], id_);
                } catch (const FileFailure&) {
                    // The next writer removes it.
                }
    }

    bool write(const std::function<bool()>& confirm)
    {
        // A FIFO waits for its reader here, before any folder is locked.
        for (std::size_t i = 0; i < files_.size(); ++i)
            if (PendingFile& file = files_[i]; file.kind == Kind::Node)
                forFile(i, [&] {
                    file.open =
                        os::openNode(file.nodeFolder ? &*file.nodeFolder : nullptr, file.name);
                });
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

    const os::Folder& folderOf(const PendingFile& file) const { return folders_[*file.folder]; }

    // The folders that get a journal or a pointer: those of the set, in order.
    std::vector<std::size_t> setFolders() const
    {
        std::vector<std::size_t> folders;
        for (const PendingFile& file : files_)
            if (file.folder &&
                std::find(folders.begin(), folders.end(), *file.folder) == folders.end())
                folders.push_back(*file.folder);
        return folders;
    }

    // The other folders of the set by full path, as a journal in `home` names them.
    std::vector<std::string> journalFolders(std::size_t home) const
    {
        std::vector<std::string> paths{std::string()};
        for (const std::size_t folder : setFolders())
            if (folder != home)
                paths.push_back(os::journalPath(folders_[folder]));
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
                writeJournal(folders_[folder], pointer);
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
        const os::Folder& folder = folderOf(file);
        file.earlier = os::earlierFile(folder, file.name);
        if (file.earlier && file.earlier->isFolder)
            fail(EISDIR);
        if (file.earlier && !file.earlier->regular) {
            // A node that took the name since it was resolved.
            file.kind = Kind::Node;
            file.open = os::openNode(&folder, file.name);
            return;
        }
        if (file.earlier)
            os::checkMayWrite(folder, file.name, *file.earlier);

        std::optional<os::OpenFile> temporary;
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
            os::keepAttributes(*temporary, folder, file.name, *file.earlier);
        temporary->write(file.bytes);
        temporary->sync();
        file.temporaryFile = temporary->fileId();
        temporary->closeChecked();
        step("temporary");
    }

    static void openInPlace(const os::Folder& folder, PendingFile& file)
    {
        file.open = os::openInPlace(folder, file.name);
        // Only the bytes the new content covers are needed to put the earlier file back.
        file.earlierSize = file.earlier->size;
        file.earlierBytes.resize(
            static_cast<std::size_t>(std::min<std::uint64_t>(file.earlierSize, file.bytes.size())));
        file.earlierBytes.resize(
            file.open.read(file.earlierBytes.data(), file.earlierBytes.size(), 0));
    }

    static void writeInPlace(PendingFile& file)
    {
        if (file.kind == Kind::Node)
            os::writeNode(file.open, file.bytes);
        else
            file.open.rewrite(file.bytes, file.bytes.size());
    }

    // Writes the earlier bytes of in-place files back, after a later step failed.
    static void restore(const std::vector<PendingFile*>& written) noexcept
    {
        for (PendingFile* file : written) {
            if (file->kind != Kind::InPlace || !file->open.isOpen())
                continue;
            try {
                file->open.rewrite(file->earlierBytes, file->earlierSize);
            } catch (const FileFailure&) {
                // The first error is the one reported.
            }
        }
    }

    std::size_t journalHome(const std::vector<std::size_t>& replaced) const
    {
        return replaced.empty() ? 0 : *files_[replaced.front()].folder;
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
            journal.entries.push_back({journalIndexOf(home, *file.folder), file.temporary,
                                       file.name, std::string(), file.temporaryFile});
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
            os::syncFolder(folders_[folder]);
        const std::size_t home = journalHome(replaced);
        // From here on a failure leaves the files for the journal, should it have been written.
        journalWritten_ = true;
        writeJournal(folders_[home], journal);
        step("journal");
    }

    void makeBackup(PendingFile& file)
    {
        const os::Folder& folder = folderOf(file);
        for (int attempt = 0; attempt < 100 && os::mayLink(folder, *file.earlier); ++attempt) {
            file.backup = ownName();
            const os::Link link = os::linkEntry(folder, file.name, file.backup);
            if (link == os::Link::Made)
                return;
            if (link == os::Link::Impossible)
                break;
        }
        // A file system without hard links, or a file we may not link: a copy.
        file.backup.clear();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = ownName();
            if (os::copyEntry(folder, file.name, name, *file.earlier)) {
                file.backup = name;
                return;
            }
        }
        fail(EEXIST);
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
                removeQuietly(folderOf(files_[i]), files_[i].temporary);
        }
        if (journal.entries.size() == 1 && !journalWritten_) {
            // One file: its rename is the whole commit.
            const PendingFile& file = files_[replaced.front()];
            const os::Folder& folder = folderOf(file);
            if (const int error = os::renameEntry(folder, file.temporary, file.name)) {
                removeQuietly(folder, file.temporary);
                if (failedEntry)
                    *failedEntry = 0;
                return error;
            }
            step("rename");
            os::syncFolder(folder);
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

[[noreturn]] void refuseTooLarge(std::uint64_t maxBytes)
{
    FileFailure failure(FailureKind::TooLarge, 0);
    failure.limit = maxBytes;
    throw failure;
}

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

std::string readFile(const std::string& path, std::uint64_t maxBytes, Accept accept)
{
    os::OpenedForReading opened = os::openForReading(path);
    if (!opened.sized && accept == Accept::RegularFileOnly)
        throw FileFailure(FailureKind::NotRegularFile, 0, path);
    if (opened.sized && opened.size > maxBytes)
        refuseTooLarge(maxBytes);
    os::waitForData(opened, path);

    // One byte past the bound tells a file that grew, a FIFO or a device, that is too large.
    const std::uint64_t room = maxBytes + 1;
    std::string bytes;
    bytes.resize(opened.sized ? std::min<std::uint64_t>(opened.size + 1, room)
                              : std::min<std::uint64_t>(room, 65536));
    std::size_t done = 0;
    for (;;) {
        const std::size_t wanted = bytes.size() - done;
        const std::size_t got = opened.file.read(bytes.data() + done, wanted);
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
    os::OpenedForReading opened = os::openForReading(path);
    if (!opened.sized)
        throw FileFailure(FailureKind::NotRegularFile, 0, path);
    if (opened.size > maxFileBytes)
        refuseTooLarge(maxFileBytes);
    if (offset >= opened.size)
        return {};
    std::string bytes(static_cast<std::size_t>(std::min(size, opened.size - offset)), '\0');
    bytes.resize(opened.file.read(bytes.data(), bytes.size(), offset));
    return bytes;
}

FolderReadLock::FolderReadLock(const std::string& folder)
{
    const std::string shown = folder.empty() ? std::string(".") : folder;
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::optional<os::Folder> opened;
        try {
            opened = os::openFolder(folder);
        } catch (const FileFailure&) {
            return; // the reads say why
        }
        opened->shownPath = shown;
        // Without a lock (a folder we may only search, a file system that has none) an
        // interrupted write is still completed.
        const bool locked = lockFolder(*opened, false);
        if (!os::entryExists(*opened, JournalName)) {
            if (locked) {
                opened->locked = true;
                folder_ = std::make_unique<os::Folder>(std::move(*opened));
            }
            return;
        }
        if (locked)
            os::unlock(*opened);
        // An interrupted write: completed as its next writer would.
        try {
            LockedFolders folders;
            folders.add(std::move(*opened));
            folders.settle();
        } catch (const FileFailure& failure) {
            if (failure.kind == FailureKind::System &&
                (failure.error == EACCES || failure.error == EPERM || failure.error == EROFS))
                throw FileFailure(FailureKind::Unfinished, failure.error, shown);
            throw;
        }
    }
    throw FileFailure(FailureKind::FolderBusy, EWOULDBLOCK, shown);
}

FolderReadLock::~FolderReadLock()
{
    if (folder_)
        os::unlock(*folder_);
}

int writeStandardOutput(std::string_view bytes)
{
    return os::writeStream(os::Stream::Output, bytes);
}

int writeStandardError(std::string_view bytes)
{
    return os::writeStream(os::Stream::Error, bytes);
}

void testing::setCommitStepHook(std::function<void(std::string_view step)> hook)
{
    stepHook() = std::move(hook);
}

} // namespace platform
