#include "FileLayerSystem.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace filelayertest {

namespace {

std::string uniqueFifo(const std::string& folder)
{
    static std::atomic<int> next{0};
    const std::string path = folder + "/pipe-" + std::to_string(next++);
    if (::mkfifo(path.c_str(), 0600) != 0)
        return {};
    return path;
}

// The thread blocks in open() until the other end comes.
class Fifo : public NamedPipe
{
public:
    Fifo(const std::string& folder, bool reading, std::string bytes)
        : path_(uniqueFifo(folder)), reading_(reading), bytes_(std::move(bytes))
    {
        thread_ = std::thread([this] { run(); });
    }
    ~Fifo() override { received(); }

    std::string path() const override { return path_; }

    std::string received() override
    {
        if (thread_.joinable()) {
            // Nobody came: this process is the other end, held until the thread is past its
            // open, then let go so that a reader sees the end.
            int fd = -1;
            while (!opened_) {
                if (fd < 0)
                    fd = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            if (fd >= 0)
                ::close(fd);
            thread_.join();
        }
        return reading_ ? bytes_ : std::string();
    }

private:
    void run()
    {
        if (path_.empty()) {
            opened_ = true;
            return;
        }
        const int fd = ::open(path_.c_str(), reading_ ? O_RDONLY : O_WRONLY);
        opened_ = true;
        if (fd < 0)
            return;
        if (reading_) {
            char buffer[4096];
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR)
                    continue;
                if (got <= 0)
                    break;
                bytes_.append(buffer, static_cast<std::size_t>(got));
            }
        } else {
            std::size_t done = 0;
            while (done < bytes_.size()) {
                const ssize_t put = ::write(fd, bytes_.data() + done, bytes_.size() - done);
                if (put < 0 && errno == EINTR)
                    continue;
                if (put <= 0)
                    break; // the reader has gone
                done += static_cast<std::size_t>(put);
            }
        }
        ::close(fd);
    }

    std::string path_;
    bool reading_;
    std::string bytes_;
    std::atomic<bool> opened_{false};
    std::thread thread_;
};

std::string selfPath()
{
    std::string path(4096, '\0');
    const ssize_t got = ::readlink("/proc/self/exe", path.data(), path.size());
    path.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    return path;
}

} // namespace

std::unique_ptr<NamedPipe> makeReadingPipe(const std::string& folder)
{
    return std::make_unique<Fifo>(folder, true, std::string());
}

std::unique_ptr<NamedPipe> makeWritingPipe(const std::string& folder, std::string bytes)
{
    return std::make_unique<Fifo>(folder, false, std::move(bytes));
}

std::string longPathForm(const std::string& path)
{
    return path;
}

int runSelfWithOutputTo(const std::string& argument, const std::string& outputPath,
                        const std::string& errorPath)
{
    const std::string self = selfPath();
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        const int output = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        const int error = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (output < 0 || error < 0 || ::dup2(output, STDOUT_FILENO) < 0 ||
            ::dup2(error, STDERR_FILENO) < 0)
            ::_exit(126);
        ::close(output);
        ::close(error);
        ::execl(self.c_str(), self.c_str(), argument.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace filelayertest
