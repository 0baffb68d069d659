#include "FileJournal.h"

#include <charconv>

namespace platform {

namespace {

constexpr std::string_view JournalHeader = "ulvrik-journal 1\n";

} // namespace

std::string encodeJournal(const Journal& journal)
{
    std::string text(JournalHeader);
    const auto field = [&text](std::string_view value) {
        text += value;
        text += '\0';
    };
    field(journal.id);
    field(journal.pointer ? "pointer" : journal.committed ? "committed" : "set");
    field(std::to_string(journal.folders.size()));
    for (const std::string& folder : journal.folders)
        field(folder);
    field(std::to_string(journal.entries.size()));
    for (const JournalEntry& entry : journal.entries) {
        field(std::to_string(entry.folder));
        field(entry.temporary);
        field(entry.target);
        field(entry.backup);
        field(std::to_string(entry.temporaryFile));
    }
    field("end");
    return text;
}

std::optional<Journal> decodeJournal(std::string_view text, const JournalNames& names)
{
    if (text.substr(0, JournalHeader.size()) != JournalHeader)
        return std::nullopt;
    text.remove_prefix(JournalHeader.size());
    std::vector<std::string_view> fields;
    while (!text.empty()) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        fields.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    std::size_t next = 0;
    const auto take = [&]() -> std::optional<std::string_view> {
        if (next >= fields.size())
            return std::nullopt;
        return fields[next++];
    };
    const auto number = [&]() -> std::optional<std::uint64_t> {
        const auto field = take();
        std::uint64_t value = 0;
        if (!field || field->empty() ||
            std::from_chars(field->data(), field->data() + field->size(), value).ec != std::errc())
            return std::nullopt;
        return value;
    };
    const auto isName = [&names](std::string_view name) {
        return !name.empty() && name != "." && name != ".." && names.isPlainName(name);
    };

    Journal journal;
    const auto id = take();
    const auto kind = take();
    const auto folderCount = number();
    if (!id || !kind || (*kind != "set" && *kind != "pointer" && *kind != "committed") ||
        !folderCount || *folderCount < 1 || *folderCount > fields.size())
        return std::nullopt;
    journal.id = *id;
    journal.pointer = *kind == "pointer";
    journal.committed = *kind == "committed";
    journal.folders.clear();
    for (std::uint64_t i = 0; i < *folderCount; ++i) {
        const auto folder = take();
        if (!folder || (i == 0) != folder->empty() || (i > 0 && !names.isFullPath(*folder)))
            return std::nullopt;
        journal.folders.emplace_back(*folder);
    }
    const auto entryCount = number();
    if (!entryCount || *entryCount > fields.size())
        return std::nullopt;
    for (std::uint64_t i = 0; i < *entryCount; ++i) {
        JournalEntry entry;
        const auto folder = number();
        const auto temporary = take();
        const auto target = take();
        const auto backup = take();
        const auto file = number();
        if (!folder || *folder >= journal.folders.size() || !temporary || !isName(*temporary) ||
            !target || !isName(*target) || !backup || (!backup->empty() && !isName(*backup)) ||
            !file)
            return std::nullopt;
        entry.folder = *folder;
        entry.temporary = *temporary;
        entry.target = *target;
        entry.backup = *backup;
        entry.temporaryFile = *file;
        journal.entries.push_back(std::move(entry));
    }
    if (take() != std::optional<std::string_view>("end") || next != fields.size())
        return std::nullopt;
    return journal;
}

} // namespace platform
