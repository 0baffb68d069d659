#pragma once

// The journal of a set of files being put in place: what the set commit (FileCommit.cpp)
// writes before the first rename and reads back to complete or roll back an interrupted write.
// Only what a name or a full path may be differs between the platforms.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The record of a set being put in place, in a folder of the set. A full journal lies in the
// folder of the set's first replaced file and names every temporary file, its target and the
// backup of the earlier target; a set whose files lie in several folders puts a pointer in each
// of them first, naming the folders, so that its temporary files there are not taken for an
// abandoned write's. Folder 0 is the journal's own; the others are full paths, as the platform
// writes them. Names and paths are UTF-8.
struct JournalEntry
{
    std::size_t folder = 0;
    std::string temporary;
    std::string target;
    std::string backup; // empty: there was no earlier target
    std::uint64_t temporaryFile = 0;
};

struct Journal
{
    std::string id;
    bool pointer = false;
    // Every file of the set is in place and on the disk, and its writer may have said so: the
    // set goes forward, never back.
    bool committed = false;
    std::vector<std::string> folders{std::string()};
    std::vector<JournalEntry> entries;
};

// What the platform takes for a name within a folder and for a full path of a folder.
struct JournalNames
{
    bool (*isPlainName)(std::string_view name);
    bool (*isFullPath)(std::string_view path);
};

std::string encodeJournal(const Journal& journal);
// The journal the text holds, or nothing when it is not one written whole.
std::optional<Journal> decodeJournal(std::string_view text, const JournalNames& names);

} // namespace platform
