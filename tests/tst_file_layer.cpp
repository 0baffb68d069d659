// The file layer's platform part, one table of cases for every platform: built natively against
// PlatformFilesPosix.cpp (in CTest), and cross-compiled with mingw-w64 against
// PlatformFilesWindows.cpp and run under Wine (scripts/test-windows). Standard C++ only, so
// that the same file builds for both; what the cases need of the system beyond
// std::filesystem is in FileLayerSystem.h.
//
// Usage: tst_file_layer [PART-OF-A-CASE-NAME]

#include "FileLayerSystem.h"
#include "PlatformFiles.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::Accept;
using platform::FailureKind;
using platform::FileFailure;
using platform::FileWrite;

namespace {

// --- Checks --------------------------------------------------------------------------------

struct CheckFailed
{
    std::string text;
};

std::string shown(const std::string& bytes)
{
    std::string text = "\"";
    for (const unsigned char c : bytes.substr(0, 200)) {
        if (c == '\\' || c == '"') {
            text += '\\';
            text += static_cast<char>(c);
        } else if (c >= 0x20 && c != 0x7f) {
            text += static_cast<char>(c); // UTF-8 shown as it is
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            text += escaped;
        }
    }
    text += bytes.size() > 200 ? "\"... (" + std::to_string(bytes.size()) + " bytes)" : "\"";
    return text;
}

std::string shown(const char* text)
{
    return shown(std::string(text));
}

std::string shown(const std::vector<std::string>& list)
{
    std::string text = "{";
    for (const std::string& item : list)
        text += (text.size() > 1 ? ", " : "") + shown(item);
    return text + "}";
}

std::string shown(FailureKind kind)
{
    static const char* const names[] = {"System",     "TooLarge",   "NotRegularFile",
                                        "FolderBusy", "Unfinished", "DamagedJournal",
                                        "OwnName"};
    return names[static_cast<int>(kind)];
}

template <typename T> std::string shown(const T& value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

std::string place(const char* file, int line)
{
    return fs::path(file).filename().string() + ":" + std::to_string(line) + ": ";
}

template <typename A, typename B>
void checkEqual(const A& actual, const B& expected, const char* text, const char* file, int line)
{
    if (!(actual == expected))
        throw CheckFailed{place(file, line) + text + "\n      actual:   " + shown(actual) +
                          "\n      expected: " + shown(expected)};
}

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition))                                                                          \
            throw CheckFailed{place(__FILE__, __LINE__) + #condition};                             \
    } while (false)

#define CHECK_EQ(actual, expected)                                                                 \
    checkEqual((actual), (expected), #actual " == " #expected, __FILE__, __LINE__)

template <typename Call>
FileFailure failureOf(Call call, const char* text, const char* file, int line)
{
    try {
        call();
    } catch (const FileFailure& failure) {
        return failure;
    }
    throw CheckFailed{place(file, line) + text + " did not fail"};
}

#define FAILURE_OF(call) failureOf([&] { call; }, #call, __FILE__, __LINE__)

std::string describe(const FileFailure& failure)
{
    return "unexpected FileFailure " + shown(failure.kind) + ", error " +
           std::to_string(failure.error) + " (" + std::strerror(failure.error) + "), file " +
           std::to_string(failure.file) + ", path " + shown(failure.path);
}

// --- Files for the cases -------------------------------------------------------------------

fs::path pathOf(const std::string& utf8)
{
    return fs::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const fs::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// The lock file a platform may keep in a folder it wrote in (Windows locks a file, not the
// folder); every other name of the layer's own is a leftover.
constexpr std::string_view LockName = ".ulvrik-lock";

// A fresh folder of one case. Paths given to the layer are UTF-8 with '/' between the parts,
// as the program gives them on every platform.
class Folder
{
public:
    explicit Folder(std::string path) : path_(std::move(path))
    {
        fs::create_directories(pathOf(path_));
    }

    const std::string& path() const { return path_; }
    std::string at(const std::string& name) const { return path_ + "/" + name; }

    void put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream file(pathOf(at(name)), std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        file.close();
        CHECK(file.good());
    }

    std::string bytesOf(const std::string& name) const
    {
        std::ifstream file(pathOf(at(name)), std::ios::binary);
        if (!file)
            throw CheckFailed{"cannot read " + at(name)};
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    bool exists(const std::string& name) const { return fs::exists(pathOf(at(name))); }

    // The names in the folder, sorted, but for the lock file.
    std::vector<std::string> entries(const std::string& subfolder = {}) const
    {
        std::vector<std::string> names;
        for (const auto& entry :
             fs::directory_iterator(pathOf(subfolder.empty() ? path_ : at(subfolder))))
            if (const std::string name = utf8Of(entry.path().filename()); name != LockName)
                names.push_back(name);
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

// Stops a writer at a step of its commit, as a crash there would.
struct Crash
{};

class StepHook
{
public:
    explicit StepHook(std::function<void(std::string_view)> hook)
    {
        platform::testing::setCommitStepHook(std::move(hook));
    }
    StepHook(const StepHook&) = delete;
    StepHook& operator=(const StepHook&) = delete;
    ~StepHook() { platform::testing::setCommitStepHook({}); }
};

void crashAt(std::string_view step, int occurrence, const std::function<void()>& write)
{
    int seen = 0;
    const StepHook hook([&](std::string_view name) {
        if (name == step && ++seen == occurrence)
            throw Crash{};
    });
    try {
        write();
    } catch (const Crash&) {
        return;
    }
    throw CheckFailed{"the writer never reached step " + std::string(step) + " " +
                      std::to_string(occurrence)};
}

// --- The cases -----------------------------------------------------------------------------

void newFile(const Folder& folder)
{
    const std::string bytes("Parti\tMandat\r\nS\t12\r\n\x1a\0slut", 25);
    CHECK(platform::writeFiles({{folder.at("ny.txt"), bytes}}));
    CHECK_EQ(folder.bytesOf("ny.txt"), bytes);
    CHECK_EQ(folder.entries(), std::vector<std::string>{"ny.txt"});

    CHECK(platform::writeFiles({{folder.at("tom.txt"), ""}}));
    CHECK(folder.exists("tom.txt"));
    CHECK_EQ(folder.bytesOf("tom.txt"), "");

    const FileFailure failure =
        FAILURE_OF(platform::writeFiles({{folder.at("saknas/ny.txt"), "x"}}));
    CHECK_EQ(failure.kind, FailureKind::System);
    CHECK_EQ(failure.error, ENOENT);
    CHECK_EQ(failure.file, 0);
    CHECK_EQ(folder.entries(), (std::vector<std::string>{"ny.txt", "tom.txt"}));
}

void replace(const Folder& folder)
{
    const std::string earlier = "tidigare innehåll, längre än det nya\r\n";
    folder.put("val.pls", earlier);
    // The target holds its earlier bytes until the new content is whole under its temporary
    // name; the rename puts all of it there at once.
    std::vector<std::string> seen;
    {
        const StepHook hook([&](std::string_view step) {
            if (step == "temporary" || step == "rename")
                seen.push_back(std::string(step) + ": " + folder.bytesOf("val.pls"));
        });
        CHECK(platform::writeFiles({{folder.at("val.pls"), "nytt\r\n"}}));
    }
    CHECK_EQ(seen, (std::vector<std::string>{"temporary: " + earlier, "rename: nytt\r\n"}));
    CHECK_EQ(folder.bytesOf("val.pls"), "nytt\r\n");
    CHECK_EQ(folder.entries(), std::vector<std::string>{"val.pls"});

    const std::string longer(100000, 'y');
    CHECK(platform::writeFiles({{folder.at("val.pls"), longer}}));
    CHECK_EQ(folder.bytesOf("val.pls"), longer);
    CHECK_EQ(folder.entries(), std::vector<std::string>{"val.pls"});
}

const std::vector<std::string> SetNames{"kommuntabell.txt", "KommunNamn.txt", "Kommundta.sav"};

void putEarlierSet(const Folder& folder)
{
    folder.put(SetNames[0], "gammal tabell\r\n");
    folder.put(SetNames[1], "gamla namn\r\n");
    fs::remove(pathOf(folder.at(SetNames[2])));
}

std::vector<FileWrite> setOf(const Folder& folder, const std::vector<std::string>& bytes)
{
    std::vector<FileWrite> files;
    for (std::size_t i = 0; i < SetNames.size(); ++i)
        files.push_back({folder.at(SetNames[i]), bytes[i]});
    return files;
}

// "old", "new", or what a mix there is.
std::string setState(const Folder& folder, const std::vector<std::string>& newBytes)
{
    const bool allNew = folder.bytesOf(SetNames[0]) == newBytes[0] &&
                        folder.bytesOf(SetNames[1]) == newBytes[1] && folder.exists(SetNames[2]) &&
                        folder.bytesOf(SetNames[2]) == newBytes[2];
    const bool allOld = folder.bytesOf(SetNames[0]) == "gammal tabell\r\n" &&
                        folder.bytesOf(SetNames[1]) == "gamla namn\r\n" &&
                        !folder.exists(SetNames[2]);
    if (allNew)
        return "new";
    if (allOld)
        return "old";
    return "mixed: " + shown(folder.entries());
}

void setOfThree(const Folder& folder)
{
    const std::vector<std::string> bytes{"ny tabell\r\n", "nya namn\r\n",
                                         std::string(211 * 3, 'R')};
    putEarlierSet(folder);
    CHECK(platform::writeFiles(setOf(folder, bytes)));
    CHECK_EQ(setState(folder, bytes), "new");
    CHECK_EQ(folder.entries(), sorted(SetNames));

    // The writer is asked once the whole set is in place, and its no puts the earlier files
    // back; its yes keeps the new ones.
    for (const bool answer : {false, true}) {
        putEarlierSet(folder);
        std::string seen;
        CHECK_EQ(platform::writeFiles(setOf(folder, bytes),
                                      [&] {
                                          seen = setState(folder, bytes);
                                          return answer;
                                      }),
                 answer);
        CHECK_EQ(seen, "new");
        CHECK_EQ(setState(folder, bytes), answer ? "new" : "old");
        CHECK_EQ(folder.entries(), answer ? sorted(SetNames) : sorted({SetNames[0], SetNames[1]}));
    }
    // So is a writer of one file.
    folder.put("ensam.txt", "förra");
    std::string seen;
    CHECK(!platform::writeFiles({{folder.at("ensam.txt"), "nästa"}}, [&] {
        seen = folder.bytesOf("ensam.txt");
        return false;
    }));
    CHECK_EQ(seen, "nästa");
    CHECK_EQ(folder.bytesOf("ensam.txt"), "förra");
    fs::remove(pathOf(folder.at("ensam.txt")));

    // A failure on the last file leaves the first two as they were.
    putEarlierSet(folder);
    fs::create_directory(pathOf(folder.at(SetNames[2])));
    FileFailure failure = FAILURE_OF(platform::writeFiles(setOf(folder, bytes)));
    CHECK_EQ(failure.kind, FailureKind::System);
    CHECK_EQ(failure.error, EISDIR);
    CHECK_EQ(failure.file, 2);
    CHECK_EQ(folder.bytesOf(SetNames[0]), "gammal tabell\r\n");
    CHECK_EQ(folder.bytesOf(SetNames[1]), "gamla namn\r\n");
    CHECK_EQ(folder.entries(), sorted(SetNames));
    fs::remove(pathOf(folder.at(SetNames[2])));

    // A crash at any step: the next reader of the folder finds all old or all new, and the
    // next writer leaves nothing of it behind.
    struct Stop
    {
        std::string_view step;
        int occurrence;
        const char* expected; // nullptr: either, as long as the set is whole
    };
    const Stop stops[] = {
        {"temporary", 1, "old"},       {"temporary", 3, "old"},       {"backup", 2, "old"},
        {"journal", 1, "new"},         {"rename", 1, nullptr},        {"rename", 3, nullptr},
        {"folder synced", 1, nullptr}, {"journal removed", 1, "new"}, {"backups removed", 1, "new"},
    };
    for (const Stop& stop : stops) {
        putEarlierSet(folder);
        crashAt(stop.step, stop.occurrence, [&] { platform::writeFiles(setOf(folder, bytes)); });
        {
            const platform::FolderReadLock reading(folder.path());
            const std::string state = setState(folder, bytes);
            checkEqual(state == "old" || state == "new", true,
                       (std::string("after a crash at ") + std::string(stop.step) + " " +
                        std::to_string(stop.occurrence) + ": " + state)
                           .c_str(),
                       __FILE__, __LINE__);
            if (stop.expected)
                CHECK_EQ(state, stop.expected);
        }
        const std::vector<std::string> later{"senare tabell", "senare namn", "senare poster"};
        CHECK(platform::writeFiles(setOf(folder, later)));
        CHECK_EQ(setState(folder, later), "new");
        CHECK_EQ(folder.entries(), sorted(SetNames));
    }
}

// A writer that says what it wrote is asked only once the journal marks the set committed:
// a crash from there on, while it says so or after, completes the set forward, so that what
// it said is never undone; before, the set goes back.
void reportedSet(const Folder& folder)
{
    const std::vector<std::string> bytes{"ny tabell\r\n", "nya namn\r\n", "nya poster"};
    const auto stateAfter = [&](const std::function<void()>& crash) {
        putEarlierSet(folder);
        crash();
        std::string state;
        {
            const platform::FolderReadLock reading(folder.path());
            state = setState(folder, bytes);
        }
        const std::vector<std::string> later{"senare tabell", "senare namn", "senare poster"};
        CHECK(platform::writeFiles(setOf(folder, later)));
        CHECK_EQ(setState(folder, later), "new");
        CHECK_EQ(folder.entries(), sorted(SetNames));
        return state;
    };
    const auto sayingYes = [&] { platform::writeFiles(setOf(folder, bytes), [] { return true; }); };
    CHECK_EQ(stateAfter([&] { crashAt("rename", 3, sayingYes); }), "old");
    CHECK_EQ(stateAfter([&] { crashAt("committed", 1, sayingYes); }), "new");
    CHECK_EQ(stateAfter([&] {
                 try {
                     platform::writeFiles(setOf(folder, bytes), []() -> bool { throw Crash{}; });
                 } catch (const Crash&) {
                 }
             }),
             "new");
    CHECK_EQ(stateAfter([&] { crashAt("folder synced", 1, sayingYes); }), "new");
    CHECK_EQ(stateAfter([&] { crashAt("journal removed", 1, sayingYes); }), "new");
    // A crash while the set is put back after a no: the earlier files.
    CHECK_EQ(stateAfter([&] {
                 crashAt("folder synced", 1,
                         [&] { platform::writeFiles(setOf(folder, bytes), [] { return false; }); });
             }),
             "old");
}

// The names the layer gives its own files are never a target: a later writer could remove or
// rename over them. The set is refused whole, the file named.
void ownNames(const Folder& folder)
{
    folder.put("plan.txt", "förra");
    for (const std::string name :
         {".ulvrik-journal", ".ulvrik-lock", ".ulvrik-report", ".ulvrik-Ab12Cd"}) {
        const FileFailure failure = FAILURE_OF(
            platform::writeFiles({{folder.at("plan.txt"), "ny"}, {folder.at(name), "x"}}));
        CHECK_EQ(failure.kind, FailureKind::OwnName);
        CHECK_EQ(failure.file, 1);
        CHECK_EQ(failure.path, name);
    }
    CHECK_EQ(folder.bytesOf("plan.txt"), "förra");
    CHECK_EQ(folder.entries(), std::vector<std::string>{"plan.txt"});
    // Names only like them are the user's.
    for (const std::string name : {".ulvrik-journal.txt", ".ulvrik-abc", "ulvrik-report"}) {
        CHECK(platform::writeFiles({{folder.at(name), name}}));
        CHECK_EQ(folder.bytesOf(name), name);
    }
}

// A set in two folders: each gets a pointer to the set's journal, and a reader of either
// folder completes a write stopped half-way.
void setInTwoFolders(const Folder& folder)
{
    fs::create_directory(pathOf(folder.at("a")));
    fs::create_directory(pathOf(folder.at("b")));
    for (const int occurrence : {1, 2}) {
        folder.put("a/x.txt", "gammal x");
        folder.put("b/y.txt", "gammal y");
        const std::vector<FileWrite> set{{folder.at("a/x.txt"), "ny x"},
                                         {folder.at("b/y.txt"), "ny y"}};
        crashAt("rename", occurrence, [&] { platform::writeFiles(set); });
        {
            const platform::FolderReadLock reading(folder.at(occurrence == 1 ? "b" : "a"));
            const std::string state = folder.bytesOf("a/x.txt") + " + " + folder.bytesOf("b/y.txt");
            CHECK(state == "gammal x + gammal y" || state == "ny x + ny y");
        }
        CHECK(platform::writeFiles(set));
        CHECK_EQ(folder.bytesOf("a/x.txt") + " + " + folder.bytesOf("b/y.txt"), "ny x + ny y");
        CHECK_EQ(folder.entries("a"), std::vector<std::string>{"x.txt"});
        CHECK_EQ(folder.entries("b"), std::vector<std::string>{"y.txt"});
    }
}

// Two writers of one set and a reader of it at once, in threads: each writer locks the folder
// with a lock of its own, as two programs would, and the reader never sees a mix.
void twoWriters(const Folder& folder)
{
    constexpr int Rounds = 25;
    std::atomic<int> writersLeft{2};
    std::atomic<int> mixed{0};
    std::atomic<int> reads{0};
    std::string problem;
    std::mutex problemLock;
    const auto writer = [&](char name) {
        try {
            for (int round = 0; round < Rounds; ++round) {
                const std::string tag = std::string(1, name) + std::to_string(round);
                platform::writeFiles(setOf(folder, {tag + " tabell", tag + " namn", tag}));
            }
        } catch (const FileFailure& failure) {
            const std::lock_guard guard(problemLock);
            problem = describe(failure);
        }
        --writersLeft;
    };
    const auto reader = [&] {
        try {
            while (writersLeft > 0) {
                const platform::FolderReadLock reading(folder.path());
                if (!folder.exists(SetNames[2]))
                    continue;
                const std::string tag =
                    platform::readFile(folder.at(SetNames[2]), 100, Accept::RegularFileOnly);
                ++reads;
                if (platform::readFile(folder.at(SetNames[0]), 100, Accept::AnyFile) !=
                        tag + " tabell" ||
                    platform::readFile(folder.at(SetNames[1]), 100, Accept::AnyFile) !=
                        tag + " namn")
                    ++mixed;
            }
        } catch (const FileFailure& failure) {
            const std::lock_guard guard(problemLock);
            problem = describe(failure);
        }
    };
    putEarlierSet(folder);
    std::thread first(writer, 'A');
    std::thread second(writer, 'B');
    std::thread reading(reader);
    first.join();
    second.join();
    reading.join();
    CHECK_EQ(problem, "");
    CHECK(reads.load() > 0);
    CHECK_EQ(mixed.load(), 0);
    const std::string last = folder.bytesOf(SetNames[2]);
    CHECK(last == "A" + std::to_string(Rounds - 1) || last == "B" + std::to_string(Rounds - 1));
    CHECK_EQ(folder.bytesOf(SetNames[0]), last + " tabell");
    CHECK_EQ(folder.bytesOf(SetNames[1]), last + " namn");
    CHECK_EQ(folder.entries(), sorted(SetNames));
}

// Whether the system lets this user write the file at all: as root on POSIX it does.
bool writableAfterAll(const fs::path& path)
{
    std::ofstream file(path, std::ios::binary | std::ios::app);
    return file.is_open();
}

void readOnlyTarget(const Folder& folder)
{
    constexpr auto writeBits =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    folder.put("låst.txt", "orört\r\n");
    folder.put("annan.txt", "annan\r\n");
    const fs::path locked = pathOf(folder.at("låst.txt"));
    fs::permissions(locked, writeBits, fs::perm_options::remove);

    // A read-only file is not replaced behind the user's back: the set is refused whole.
    // Only a user whom the system lets write it all the same (root on POSIX; Windows keeps
    // a read-only file even from an administrator) may have it replaced, and then it stays
    // read-only.
    const std::vector<FileWrite> set{{folder.at("annan.txt"), "ny annan\r\n"},
                                     {folder.at("låst.txt"), "nytt\r\n"}};
    std::optional<FileFailure> failure;
    try {
        platform::writeFiles(set);
    } catch (const FileFailure& caught) {
        failure = caught;
    }
    if (failure) {
        CHECK_EQ(failure->kind, FailureKind::System);
        CHECK_EQ(failure->error, EACCES);
        CHECK_EQ(failure->file, 1);
        CHECK_EQ(folder.bytesOf("låst.txt"), "orört\r\n");
        CHECK_EQ(folder.bytesOf("annan.txt"), "annan\r\n");
    } else {
        CHECK(writableAfterAll(locked));
        CHECK_EQ(folder.bytesOf("låst.txt"), "nytt\r\n");
        CHECK_EQ(folder.bytesOf("annan.txt"), "ny annan\r\n");
    }
    CHECK((fs::status(locked).permissions() & writeBits) == fs::perms::none);
    CHECK_EQ(folder.entries(), (std::vector<std::string>{"annan.txt", "låst.txt"}));
    CHECK_EQ(platform::readFile(folder.at("låst.txt"), 100, Accept::RegularFileOnly),
             failure ? "orört\r\n" : "nytt\r\n");
    fs::permissions(locked, fs::perms::owner_write, fs::perm_options::add);
}

void folderAsTarget(const Folder& folder)
{
    fs::create_directory(pathOf(folder.at("mapp")));
    folder.put("mapp/inne.txt", "inne");
    for (const std::string& path : {folder.at("mapp"), folder.at("mapp/")}) {
        const FileFailure failure = FAILURE_OF(platform::writeFiles({{path, "ny"}}));
        CHECK_EQ(failure.kind, FailureKind::System);
        CHECK_EQ(failure.error, EISDIR);
        CHECK_EQ(failure.file, 0);
    }
    // A folder that takes the target's name while the new content is being written.
    {
        const StepHook hook([&](std::string_view step) {
            if (step == "temporary")
                fs::create_directory(pathOf(folder.at("sen mapp")));
        });
        const FileFailure failure =
            FAILURE_OF(platform::writeFiles({{folder.at("sen mapp"), "ny"}}));
        CHECK_EQ(failure.kind, FailureKind::System);
        CHECK(failure.error == EISDIR || failure.error == EACCES);
        CHECK_EQ(failure.file, 0);
    }
    CHECK(fs::is_directory(pathOf(folder.at("sen mapp"))));
    fs::remove(pathOf(folder.at("sen mapp")));
    CHECK(fs::is_directory(pathOf(folder.at("mapp"))));
    CHECK_EQ(folder.bytesOf("mapp/inne.txt"), "inne");
    CHECK_EQ(folder.entries(), std::vector<std::string>{"mapp"});
    CHECK_EQ(folder.entries("mapp"), std::vector<std::string>{"inne.txt"});

    const FileFailure reading =
        FAILURE_OF(platform::readFile(folder.at("mapp"), 100, Accept::AnyFile));
    CHECK_EQ(reading.kind, FailureKind::System);
    CHECK_EQ(reading.error, EISDIR);
}

void swedishName(const Folder& folder)
{
    // The name's bytes are kept exactly, composed å ä ö and the en dash included.
    const std::string name = "Röstlängd för Åre och Älvdalen – ÅÄÖ åäö.txt";
    const std::string bytes = "Västerås\r\n";
    CHECK(platform::writeFiles({{folder.at(name), bytes}}));
    CHECK_EQ(folder.entries(), std::vector<std::string>{name});
    CHECK_EQ(folder.bytesOf(name), bytes);
    CHECK_EQ(platform::readFile(folder.at(name), 100, Accept::RegularFileOnly), bytes);
    CHECK(platform::writeFiles({{folder.at(name), "Örebro\r\n"}}));
    CHECK_EQ(folder.bytesOf(name), "Örebro\r\n");

    // A set in a folder with such a name.
    const std::string sub = "Kommundata åäö ÅÄÖ";
    fs::create_directory(pathOf(folder.at(sub)));
    CHECK(platform::writeFiles({{folder.at(sub + "/KommunNamn.txt"), "Höör"},
                                {folder.at(sub + "/Kommundta.sav"), "Överkalix"}}));
    CHECK_EQ(folder.bytesOf(sub + "/KommunNamn.txt"), "Höör");
    CHECK_EQ(folder.bytesOf(sub + "/Kommundta.sav"), "Överkalix");
    CHECK_EQ(folder.entries(sub), (std::vector<std::string>{"KommunNamn.txt", "Kommundta.sav"}));
    CHECK(platform::fileIdentity(folder.at(name)).has_value());
}

void longName(const Folder& folder)
{
    // 255 bytes, the most a name can have; its temporary name is short. With the folder it is
    // longer than Windows' classic 260 characters.
    const std::string name = std::string(251, 'L') + ".txt";
    CHECK(platform::writeFiles({{folder.at(name), "första"}}));
    CHECK(platform::writeFiles({{folder.at(name), "andra"}}));
    CHECK_EQ(platform::readFile(folder.at(name), 100, Accept::RegularFileOnly), "andra");
    CHECK_EQ(folder.entries(), std::vector<std::string>{name});

    // A set deep in folders whose path is far longer than 260 characters.
    std::string deep;
    for (int level = 0; level < 6; ++level)
        deep += (deep.empty() ? "" : "/") + std::string(60, static_cast<char>('a' + level));
    fs::create_directories(pathOf(filelayertest::longPathForm(folder.at(deep))));
    const std::vector<FileWrite> set{{folder.at(deep + "/" + name), "djup 1"},
                                     {folder.at(deep + "/kort.txt"), "djup 2"}};
    CHECK(platform::writeFiles(set));
    CHECK(platform::writeFiles(set));
    CHECK_EQ(platform::readFile(set[0].path, 100, Accept::RegularFileOnly), "djup 1");
    CHECK_EQ(platform::readFile(set[1].path, 100, Accept::RegularFileOnly), "djup 2");
    CHECK(platform::fileIdentity(set[0].path).has_value());

    // One byte more than a name can have: refused, and nothing left.
    const FileFailure failure = FAILURE_OF(platform::writeFiles({{folder.at(name + "x"), "x"}}));
    CHECK_EQ(failure.kind, FailureKind::System);
    CHECK(failure.error != 0);
    CHECK_EQ(folder.entries(), (std::vector<std::string>{name, deep.substr(0, 60)}));
}

void boundedRead(const Folder& folder)
{
    folder.put("stor.txt", std::string(1000, 'x') + "y");
    FileFailure failure =
        FAILURE_OF(platform::readFile(folder.at("stor.txt"), 1000, Accept::AnyFile));
    CHECK_EQ(failure.kind, FailureKind::TooLarge);
    CHECK_EQ(failure.limit, 1000u);
    CHECK_EQ(platform::readFile(folder.at("stor.txt"), 1001, Accept::RegularFileOnly),
             std::string(1000, 'x') + "y");

    CHECK_EQ(platform::readFilePart(folder.at("stor.txt"), 995, 20, 1001), "xxxxxy");
    CHECK_EQ(platform::readFilePart(folder.at("stor.txt"), 2000, 20, 1001), "");
    failure = FAILURE_OF(platform::readFilePart(folder.at("stor.txt"), 0, 10, 1000));
    CHECK_EQ(failure.kind, FailureKind::TooLarge);
    CHECK_EQ(failure.limit, 1000u);

    folder.put("tom.txt", "");
    CHECK_EQ(platform::readFile(folder.at("tom.txt"), 0, Accept::AnyFile), "");

    failure = FAILURE_OF(platform::readFile(folder.at("saknas.txt"), 100, Accept::AnyFile));
    CHECK_EQ(failure.kind, FailureKind::System);
    CHECK_EQ(failure.error, ENOENT);

    // A pipe has no size: read no further than the bound.
    {
        auto pipe = filelayertest::makeWritingPipe(folder.path(), std::string(5000, 'p'));
        failure = FAILURE_OF(platform::readFile(pipe->path(), 1000, Accept::AnyFile));
        CHECK_EQ(failure.kind, FailureKind::TooLarge);
        CHECK_EQ(failure.limit, 1000u);
    }
    {
        auto pipe = filelayertest::makeWritingPipe(folder.path(), std::string(1000, 'q'));
        CHECK_EQ(platform::readFile(pipe->path(), 1000, Accept::AnyFile), std::string(1000, 'q'));
    }
    {
        auto pipe = filelayertest::makeWritingPipe(folder.path(), "inte läst");
        failure = FAILURE_OF(platform::readFile(pipe->path(), 1000, Accept::RegularFileOnly));
        CHECK_EQ(failure.kind, FailureKind::NotRegularFile);
    }
    {
        auto pipe = filelayertest::makeWritingPipe(folder.path(), "inte läst");
        failure = FAILURE_OF(platform::readFilePart(pipe->path(), 0, 4, 1000));
        CHECK_EQ(failure.kind, FailureKind::NotRegularFile);
    }
}

void pipeAsTarget(const Folder& folder)
{
    // More than a pipe holds at once, so that the writer must wait for the reader.
    std::string bytes;
    for (int line = 0; bytes.size() < 300000; ++line)
        bytes += "Rad " + std::to_string(line) + " av utskriften\r\n";
    {
        auto pipe = filelayertest::makeReadingPipe(folder.path());
        CHECK(platform::writeFiles({{pipe->path(), bytes}}));
        CHECK_EQ(pipe->received(), bytes);
    }
    // In a set with a regular file.
    folder.put("tabell.txt", "gammal");
    auto pipe = filelayertest::makeReadingPipe(folder.path());
    CHECK(platform::writeFiles({{folder.at("tabell.txt"), "ny"}, {pipe->path(), "till röret"}}));
    CHECK_EQ(pipe->received(), "till röret");
    CHECK_EQ(folder.bytesOf("tabell.txt"), "ny");
    for (const std::string& name : folder.entries())
        CHECK(name.rfind(".ulvrik-", 0) != 0);
}

void outputIsInput(const Folder& folder)
{
    folder.put("val.pls", "val");
    folder.put("annan.pls", "annan");
    fs::create_directory(pathOf(folder.at("under")));
    fs::create_hard_link(pathOf(folder.at("val.pls")), pathOf(folder.at("länk.pls")));

    const auto input = platform::fileIdentity(folder.at("val.pls"));
    CHECK(input.has_value());
    CHECK(platform::fileIdentity(folder.at("./val.pls")) == input);
    CHECK(platform::fileIdentity(folder.at("under/../val.pls")) == input);
    CHECK(platform::fileIdentity(folder.at("länk.pls")) == input);
    CHECK(platform::fileIdentity(folder.at("annan.pls")) != input);
    CHECK(platform::fileIdentity(folder.at("under")) != input);
    CHECK(!platform::fileIdentity(folder.at("saknas.pls")).has_value());
    // A system that ignores case finds the same file, any other none.
    const auto upper = platform::fileIdentity(folder.at("VAL.PLS"));
    CHECK(!upper || upper == input);

    // Replacing a name splits it from its hard link, which keeps the earlier bytes.
    CHECK(platform::writeFiles({{folder.at("val.pls"), "nytt val"}}));
    CHECK(platform::fileIdentity(folder.at("val.pls")) !=
          platform::fileIdentity(folder.at("länk.pls")));
    CHECK_EQ(folder.bytesOf("länk.pls"), "val");
}

constexpr std::string_view ChildOutput("Rösträkning\r\n\x1a slut", 20);
constexpr std::string_view ChildError = "ulvrik-cli: kan inte läsa Västerås.txt\n";

// Neither stream is a terminal, and each gets every byte as it was given.
void standardOutput(const Folder& folder)
{
    CHECK_EQ(filelayertest::runSelfWithOutputTo("--standard-output", folder.at("ut.txt"),
                                                folder.at("fel.txt")),
             0);
    CHECK_EQ(folder.bytesOf("ut.txt"), std::string(ChildOutput));
    CHECK_EQ(folder.bytesOf("fel.txt"), std::string(ChildError));
}

int standardOutputChild()
{
    if (platform::standardOutputIsTerminal())
        return 3;
    if (platform::writeStandardOutput(ChildOutput) != 0)
        return 4;
    return platform::writeStandardError(ChildError) == 0 ? 0 : 5;
}

struct Case
{
    const char* name;
    void (*run)(const Folder&);
};

const Case cases[] = {
    {"new file", newFile},
    {"replace", replace},
    {"set of three files", setOfThree},
    {"set whose writer says so", reportedSet},
    {"set in two folders", setInTwoFolders},
    {"two writers and a reader at once", twoWriters},
    {"read-only target", readOnlyTarget},
    {"target that is a folder", folderAsTarget},
    {"name with å ä ö", swedishName},
    {"long name", longName},
    {"bounded read of a too-large file", boundedRead},
    {"pipe as target", pipeAsTarget},
    {"output that is an input", outputIsInput},
    {"the layer's own names as targets", ownNames},
    {"standard output and error in files", standardOutput},
};

// Everything under `path` writable again, so that it can be removed.
void removeTree(const fs::path& path)
{
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(path, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
    fs::remove_all(path, error);
}

} // namespace

int main(int argc, char* argv[])
{
    platform::ignoreFileSignals();
    const std::string_view argument = argc > 1 ? argv[1] : "";
    if (argument == "--standard-output")
        return standardOutputChild();

    std::random_device random;
    const std::string root =
        utf8Of(fs::temp_directory_path() / ("ulvrik-filer-" + std::to_string(random() % 1000000)));
    int failed = 0;
    int run = 0;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& test = cases[i];
        if (std::string_view(test.name).find(argument) == std::string_view::npos)
            continue;
        ++run;
        std::string problem;
        try {
            const Folder folder(root + "/" + std::to_string(i));
            test.run(folder);
        } catch (const CheckFailed& check) {
            problem = check.text;
        } catch (const FileFailure& failure) {
            problem = describe(failure);
        } catch (const std::exception& error) {
            problem = std::string("unexpected exception: ") + error.what();
        } catch (const Crash&) {
            problem = "a crash went further than its case";
        }
        platform::testing::setCommitStepHook({});
        std::printf("%s %s\n", problem.empty() ? "PASS" : "FAIL", test.name);
        if (!problem.empty()) {
            std::printf("    %s\n", problem.c_str());
            ++failed;
        }
        std::fflush(stdout);
    }
    removeTree(pathOf(filelayertest::longPathForm(root)));
    std::printf("%d of %d cases passed\n", run - failed, run);
    return failed == 0 && run > 0 ? 0 : 1;
}
