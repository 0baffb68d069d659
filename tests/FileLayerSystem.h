#pragma once

// What the file layer's table of cases needs from the system beyond std::filesystem: pipes
// that a path names, and a child process with its standard output in a file. One
// implementation a platform (FileLayerSystemPosix.cpp, FileLayerSystemWindows.cpp), as for the
// file layer itself. Paths are UTF-8.

#include <memory>
#include <string>

namespace filelayertest {

// A pipe named by a path whose other end this process holds in a thread of its own: on POSIX
// a FIFO in `folder`, on Windows a named pipe (\\.\pipe\...). The thread starts at once and
// ends by the destructor at the latest, also when nobody ever opens the pipe.
class NamedPipe
{
public:
    virtual ~NamedPipe() = default;
    virtual std::string path() const = 0;
    // Waits for the thread to end: the bytes a reading pipe got; nothing for a writing one.
    virtual std::string received() = 0;
};

// A pipe that reads everything written into it until the writer closes it.
std::unique_ptr<NamedPipe> makeReadingPipe(const std::string& folder);

// A pipe that gives `bytes` to whoever opens it, then closes; a reader that stops early is no
// error.
std::unique_ptr<NamedPipe> makeWritingPipe(const std::string& folder, std::string bytes);

// The path in a form that std::filesystem takes however long it is: on Windows the
// extended-length form (\\?\C:\...), elsewhere the path as it is.
std::string longPathForm(const std::string& path);

// Runs this program with `argument`, its standard output in the new file `outputPath` and its
// standard error in the new file `errorPath`; the child's exit status, or -1 when it could not
// be run.
int runSelfWithOutputTo(const std::string& argument, const std::string& outputPath,
                        const std::string& errorPath);

} // namespace filelayertest
