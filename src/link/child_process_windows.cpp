/*
 * Windows form of ChildProcess: starts a program with anonymous pipes for its standard input and
 * output, a copy of this process's standard error, and only those handles inheritable. The command
 * line quotes each argument, and the environment block is this process's own with the settings
 * laid over it. send and receive move at most 1u << 20 bytes per system call; a receive with a
 * timeout peeks at the pipe every PeekPause because an anonymous pipe has no timed read. A failed
 * write or read closes that end, so later calls fail at once. finish, run by the destructor,
 * closes both pipes, waits GraceToEndMs and then terminates the process.
 */
#include "link/child_process.h"
#include "platform/path_text.h"
#include "platform/windows_error_text.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <thread>

namespace {

constexpr DWORD GraceToEndMs = 2000;
constexpr std::chrono::milliseconds PeekPause{2};

// Sets the handle to null after closing it, so a second close of the same variable does nothing.
void closeQuietly(HANDLE& handle) {
    if (handle)
        CloseHandle(handle);
    handle = nullptr;
}

// One argument as the C runtime of the child splits its command line again.
std::wstring quoted(const std::wstring& argument) {
    // Backslashes are only counted until the next character shows what they precede: before a
    // quote they are doubled and one more escapes it, before anything else they stay as they are,
    // and at the end they are doubled because the closing quote follows. a\"b becomes "a\\\"b",
    // which the child splits back into a\"b.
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
    const std::string message = windowsErrorText(code);
    // The error number, followed by the system's text only when it has one.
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
        SearchPathW(nullptr, wideText(program).c_str(), nullptr, MAX_PATH, found, nullptr);
    // Zero means not found; a length of MAX_PATH or more means the path did not fit and is also
    // treated as not found.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return pathText(std::filesystem::path(found));
}

namespace {

// This process's environment with the settings laid over it, as the block CreateProcess takes:
// "NAME=value" strings, each ended by a NUL, the whole ended by another. This process's own
// environment is left as it is.
std::wstring environmentBlock(const std::vector<std::string>& settings) {
    // Names are compared upper-cased, as Windows environment names are case-insensitive; each
    // setting first removes every entry of that name, then is appended, and the whole is sorted by
    // name.
    std::vector<std::wstring> entries;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry; entry += std::wcslen(entry) + 1)
            entries.emplace_back(entry);
        FreeEnvironmentStringsW(strings);
    }
    const auto nameOf = [](const std::wstring& entry) {
        // A name may start with "=" (the drive letters' current folders): skip that one.
        const std::size_t equals = entry.find(L'=', 1);
        std::wstring name = entry.substr(0, equals);
        for (wchar_t& c : name)
            c = static_cast<wchar_t>(std::towupper(c));
        return name;
    };
    for (const std::string& setting : settings) {
        const std::wstring entry = wideText(setting);
        const std::wstring name = nameOf(entry);
        std::erase_if(entries, [&](const std::wstring& e) { return nameOf(e) == name; });
        entries.push_back(entry);
    }
    std::sort(entries.begin(), entries.end(),
              [&](const std::wstring& a, const std::wstring& b) { return nameOf(a) < nameOf(b); });
    std::wstring block;
    for (const std::wstring& entry : entries)
        block += entry + L'\0';
    return block + L'\0';
}

// The handles a child may inherit, and no other: its pipe ends and a copy of our standard error.
class InheritedHandles {
public:
    // The handle array is kept as a member for as long as the list, which refers to it; list() is
    // null when either step fails, and start then reports ERROR_NOT_SUPPORTED without calling
    // CreateProcessW.
    explicit InheritedHandles(std::vector<HANDLE> handles) : handles_(std::move(handles)) {
        SIZE_T size = 0;
        InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        storage_.resize(size);
        list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(storage_.data());
        ready_ =
            InitializeProcThreadAttributeList(list_, 1, 0, &size) &&
            UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles_.data(),
                                      handles_.size() * sizeof(HANDLE), nullptr, nullptr);
    }
    ~InheritedHandles() {
        if (ready_)
            DeleteProcThreadAttributeList(list_);
    }
    InheritedHandles(const InheritedHandles&) = delete;
    InheritedHandles& operator=(const InheritedHandles&) = delete;

    LPPROC_THREAD_ATTRIBUTE_LIST list() const { return ready_ ? list_ : nullptr; }

private:
    std::vector<HANDLE> handles_;
    std::vector<char> storage_;
    LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
    bool ready_ = false;
};

} // namespace

// No Wine runs here: the bridge's standard error stays ours, so `errorOutput` is not used.
std::unique_ptr<ChildProcess> ChildProcess::start(const std::vector<std::string>& command,
                                                  const std::vector<std::string>& environment,
                                                  std::string& failure, int /*errorOutput*/) {
    // Both pipes are made inheritable; the two ends this process keeps are then marked
    // non-inheritable.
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
    // The child writes its messages where ours go, through an inheritable copy of the handle.
    HANDLE childError = nullptr;
    // With no usable standard error, childError stays null and the child is given none.
    const HANDLE ourError = GetStdHandle(STD_ERROR_HANDLE);
    if (ourError && ourError != INVALID_HANDLE_VALUE)
        DuplicateHandle(GetCurrentProcess(), ourError, GetCurrentProcess(), &childError, 0, TRUE,
                        DUPLICATE_SAME_ACCESS);
    std::vector<HANDLE> passed{childInput, childOutput};
    if (childError)
        passed.push_back(childError);
    const InheritedHandles handleList(passed);

    // Arguments are joined by single spaces; the buffer is passed writable because CreateProcessW
    // may modify the command line.
    std::wstring commandLine;
    for (const std::string& argument : command)
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wideText(argument));
    std::wstring block = environmentBlock(environment);
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = childInput;
    startup.StartupInfo.hStdOutput = childOutput;
    startup.StartupInfo.hStdError = childError;
    startup.lpAttributeList = handleList.list();
    // CREATE_UNICODE_ENVIRONMENT matches the wide-character block.
    const DWORD flags = CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT |
                        (handleList.list() ? EXTENDED_STARTUPINFO_PRESENT : 0);
    PROCESS_INFORMATION started{};
    const BOOL created = handleList.list() &&
                         CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, flags,
                                        block.data(), nullptr, &startup.StartupInfo, &started);
    // Read straight after CreateProcessW, before the CloseHandle calls below can change the last
    // error.
    const DWORD error = handleList.list() ? GetLastError() : ERROR_NOT_SUPPORTED;
    // Our copies of the child's ends are closed either way; while this process held a writer,
    // reading the output would never see it end when the child exits.
    closeQuietly(childInput);
    closeQuietly(childOutput);
    closeQuietly(childError);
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
        // Each chunk fits a DWORD; a partial write just advances and loops.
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
            // Nothing waiting: the deadline is checked only now, so bytes already in the pipe are
            // still read after it has passed.
            if (waiting == 0) {
                if (std::chrono::steady_clock::now() >= deadline)
                    return Received::TimedOut;
                std::this_thread::sleep_for(PeekPause);
                continue;
            }
        }
        // With a negative timeout no peeking happens and ReadFile blocks until bytes come or the
        // pipe breaks; it may return fewer bytes than asked, and the loop asks again.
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
    // Closing the input lets the child see its input end and exit by itself within the grace time.
    closeQuietly(handles_->input);
    closeQuietly(handles_->output);
    // Any result but the process ending, including a failed wait, leads to terminating it.
    if (WaitForSingleObject(handles_->process, GraceToEndMs) != WAIT_OBJECT_0) {
        TerminateProcess(handles_->process, 1);
        WaitForSingleObject(handles_->process, INFINITE);
    }
    closeQuietly(handles_->process);
}
