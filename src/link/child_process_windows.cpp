#include "link/child_process.h"

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr DWORD GraceToEndMs = 2000;
constexpr std::chrono::milliseconds PeekPause{2};

void closeQuietly(HANDLE& handle) {
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}

std::wstring wide(const std::string& text) {
    if (text.empty())
        return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        length);
    return result;
}

// One argument as the C runtime of the child splits its command line again.
std::wstring quoted(const std::wstring& argument) {
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        result.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    result.append(2 * backslashes, L'\\');
    return result + L"\"";
}

std::string systemMessage(DWORD code) {
    char* text = nullptr;
    FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = text ? text : "";
    if (text)
        LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    return "error " + std::to_string(code) + (message.empty() ? "" : ": " + message);
}

} // namespace

struct ChildProcess::Handles {
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE input = nullptr;  // the child's standard input, written by us
    HANDLE output = nullptr; // the child's standard output, read by us
};

ChildProcess::ChildProcess(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}

ChildProcess::~ChildProcess() {
    finish();
}

std::string findOnPath(const std::string& program) {
    wchar_t found[MAX_PATH];
    const DWORD length =
        SearchPathW(nullptr, wide(program).c_str(), nullptr, MAX_PATH, found, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return std::filesystem::path(found).string();
}

std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& command,
                                                  const std::vector<std::string>& environment,
                                                  std::string& failure) {
    // The settings go to this process's environment, which the child inherits.
    for (const std::string& setting : environment) {
        const std::size_t equals = setting.find('=');
        SetEnvironmentVariableW(wide(setting.substr(0, equals)).c_str(),
                                wide(setting.substr(equals + 1)).c_str());
    }
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr, ourInput = nullptr, ourOutput = nullptr, childOutput = nullptr;
    if (!CreatePipe(&childInput, &ourInput, &inherited, 0) ||
        !CreatePipe(&ourOutput, &childOutput, &inherited, 0)) {
        failure = "cannot make pipes: " + systemMessage(GetLastError());
        for (HANDLE* handle : {&childInput, &ourInput, &ourOutput, &childOutput})
            closeQuietly(*handle);
        return nullptr;
    }
    // Only the child's ends are inherited.
    SetHandleInformation(ourInput, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(ourOutput, HANDLE_FLAG_INHERIT, 0);

    std::wstring commandLine;
    for (const std::string& argument : command)
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childInput;
    startup.hStdOutput = childOutput;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION started{};
    const BOOL created = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    const DWORD error = GetLastError();
    closeQuietly(childInput);
    closeQuietly(childOutput);
    if (!created) {
        failure = "cannot start " + command.front() + ": " + systemMessage(error);
        closeQuietly(ourInput);
        closeQuietly(ourOutput);
        return nullptr;
    }
    CloseHandle(started.hThread);
    auto handles = std::make_unique<Handles>();
    handles->process = started.hProcess;
    handles->id = started.dwProcessId;
    handles->input = ourInput;
    handles->output = ourOutput;
    return std::unique_ptr<ChildProcess>(new ChildProcess(std::move(handles)));
}

bool ChildProcess::send(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const char*>(data);
    while (length > 0) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 20));
        if (!handles_->input || !WriteFile(handles_->input, bytes, chunk, &written, nullptr) ||
            written == 0) {
            closeQuietly(handles_->input);
            return false;
        }
        bytes += written;
        length -= written;
    }
    return true;
}

ChildProcess::Received ChildProcess::receive(void* data, std::size_t length,
                                             std::chrono::milliseconds timeout) {
    auto* bytes = static_cast<char*>(data);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (length > 0) {
        if (!handles_->output)
            return Received::Closed;
        if (timeout.count() >= 0) {
            // An anonymous pipe has no timed read: look until something has come.
            DWORD waiting = 0;
            if (!PeekNamedPipe(handles_->output, nullptr, 0, nullptr, &waiting, nullptr)) {
                closeQuietly(handles_->output);
                return Received::Closed;
            }
            if (waiting == 0) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return Received::TimedOut;
                std::this_thread::sleep_for(PeekPause);
                continue;
            }
        }
        DWORD got = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length, 1u << 20));
        if (!ReadFile(handles_->output, bytes, chunk, &got, nullptr) || got == 0) {
            closeQuietly(handles_->output);
            return Received::Closed;
        }
        bytes += got;
        length -= got;
    }
    return Received::Complete;
}

long ChildProcess::processId() const {
    return static_cast<long>(handles_->id);
}

void ChildProcess::finish() {
    if (!handles_ || !handles_->process)
        return;
    closeQuietly(handles_->input);
    closeQuietly(handles_->output);
    if (WaitForSingleObject(handles_->process, GraceToEndMs) != WAIT_OBJECT_0) {
        TerminateProcess(handles_->process, 1);
        WaitForSingleObject(handles_->process, INFINITE);
    }
    closeQuietly(handles_->process);
}
