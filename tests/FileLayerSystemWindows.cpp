#include "FileLayerSystem.h"

#include <windows.h>

#include <atomic>
#include <thread>

namespace filelayertest {

namespace {

std::wstring wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring text(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
    return text;
}

std::string narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

// A named pipe of this process (\\.\pipe\...), served by a thread: it waits for a client to
// connect, then reads to the end or writes its bytes. The destructor comes as the client itself
// when nobody else did.
class Pipe : public NamedPipe
{
public:
    Pipe(bool reading, std::string bytes) : reading_(reading), bytes_(std::move(bytes))
    {
        static std::atomic<int> next{0};
        path_ = "\\\\.\\pipe\\ulvrik-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(next++);
        handle_ = CreateNamedPipeW(
            wide(path_).c_str(), reading ? PIPE_ACCESS_INBOUND : PIPE_ACCESS_OUTBOUND,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
        thread_ = std::thread([this] { run(); });
    }
    ~Pipe() override { received(); }

    std::string path() const override { return path_; }

    std::string received() override
    {
        if (thread_.joinable()) {
            while (!connected_) {
                HANDLE client =
                    CreateFileW(wide(path_).c_str(), reading_ ? GENERIC_WRITE : GENERIC_READ, 0,
                                nullptr, OPEN_EXISTING, 0, nullptr);
                if (client != INVALID_HANDLE_VALUE) {
                    while (!connected_)
                        Sleep(1);
                    CloseHandle(client);
                    break;
                }
                Sleep(1);
            }
            thread_.join();
        }
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
        return reading_ ? bytes_ : std::string();
    }

private:
    void run()
    {
        if (handle_ == INVALID_HANDLE_VALUE) {
            connected_ = true;
            return;
        }
        ConnectNamedPipe(handle_, nullptr); // ERROR_PIPE_CONNECTED: the client came first
        connected_ = true;
        if (reading_) {
            char buffer[4096];
            DWORD got = 0;
            while (ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0)
                bytes_.append(buffer, got);
        } else {
            std::size_t done = 0;
            DWORD put = 0;
            while (done < bytes_.size() &&
                   WriteFile(handle_, bytes_.data() + done,
                             static_cast<DWORD>(bytes_.size() - done), &put, nullptr))
                done += put;
            FlushFileBuffers(handle_); // until the client has read it all, or gone
        }
        // Closed, not disconnected: the client reads what is left, then the end.
        CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
    }

    bool reading_;
    std::string bytes_;
    std::string path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
    std::atomic<bool> connected_{false};
    std::thread thread_;
};

} // namespace

std::unique_ptr<NamedPipe> makeReadingPipe(const std::string&)
{
    return std::make_unique<Pipe>(true, std::string());
}

std::unique_ptr<NamedPipe> makeWritingPipe(const std::string&, std::string bytes)
{
    return std::make_unique<Pipe>(false, std::move(bytes));
}

std::string longPathForm(const std::string& path)
{
    const std::wstring given = wide(path);
    std::wstring full(32768, L'\0');
    const DWORD size =
        GetFullPathNameW(given.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(size < full.size() ? size : 0);
    if (full.rfind(L"\\\\", 0) == 0)
        return narrow(full.rfind(L"\\\\?\\", 0) == 0 ? full : L"\\\\?\\UNC\\" + full.substr(2));
    return narrow(L"\\\\?\\" + full);
}

int runSelfWithOutputTo(const std::string& argument, const std::string& outputPath,
                        const std::string& errorPath)
{
    std::wstring self(32768, L'\0');
    self.resize(GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));

    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output = CreateFileW(wide(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                &inherited, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    HANDLE error = CreateFileW(wide(errorPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
                               CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE || error == INVALID_HANDLE_VALUE) {
        CloseHandle(output);
        CloseHandle(error);
        return -1;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = error;
    std::wstring commandLine = L"\"" + self + L"\" " + wide(argument);
    PROCESS_INFORMATION process{};
    const BOOL started = CreateProcessW(self.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    CloseHandle(output);
    CloseHandle(error);
    if (!started)
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}

} // namespace filelayertest
