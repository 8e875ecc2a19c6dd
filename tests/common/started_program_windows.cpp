// StartedProgram on Windows: CreateProcessW, the output and errors in files, the input a pipe.

#include "started_program.h"

#include <windows.h>

#include <map>

namespace {

// Takes the bytes as UTF-8 and lets the path convert them to UTF-16.
std::wstring wide(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end())).wstring();
}

// One argument as the program's C runtime splits its command line back into arguments.
std::wstring quoted(const std::wstring& argument) {
    // An argument without blanks, tabs or quotes passes as it is; an empty one still needs its
    // quotes to count as an argument.
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes matter only before a quote: for a\"b, the one backslash becomes three and
        // the quote follows, while backslashes before any other character are copied unchanged.
        result.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        result += c;
    }
    // Trailing backslashes are doubled so that they do not escape the closing quote.
    result.append(backslashes * 2, L'\\');
    return result + L"\"";
}

// This process's environment with the settings laid over it, as CreateProcessW takes it.
std::wstring environmentBlock(const std::vector<std::string>& settings) {
    std::map<std::wstring, std::wstring> byName;
    if (wchar_t* strings = GetEnvironmentStringsW()) {
        for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
            const std::wstring text = entry;
            // The search for '=' starts at 1 because Windows keeps hidden entries whose names
            // begin with '='.
            byName[text.substr(0, text.find(L'=', 1))] = text;
        }
        FreeEnvironmentStringsW(strings);
    }
    for (const std::string& setting : settings) {
        const std::wstring text = wide(setting);
        // A setting replaces the inherited entry with exactly the same name; the map also sorts
        // the block by name.
        byName[text.substr(0, text.find(L'='))] = text;
    }
    std::wstring block;
    for (const auto& [name, text] : byName)
        block += text + L'\0';
    // Each entry ends in a null, and one more null ends the block.
    return block + L'\0';
}

HANDLE inheritableFile(const std::filesystem::path& file) {
    // The handle is inheritable so the child receives it through STARTUPINFO, and it is shared for
    // reading so output() can read the file while the program writes.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

StartedProgram::StartedProgram(const std::vector<std::string>& command,
                               const std::filesystem::path& folder,
                               const std::vector<std::string>& environment) {
    nameOutputFiles(folder);
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (command.empty() || !CreatePipe(&readEnd, &writeEnd, &inherited, 0))
        return;
    // Only the reading end may reach the child; if the writing end were inherited, closing ours
    // would never give the child end of input.
    SetHandleInformation(writeEnd, HANDLE_FLAG_INHERIT, 0);
    inputPipe_ = writeEnd;
    HANDLE output = inheritableFile(outputFile_);
    HANDLE errors = inheritableFile(errorFile_);

    std::wstring commandLine;
    for (const std::string& argument : command)
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(wide(argument));
    std::wstring block = environmentBlock(environment);
    STARTUPINFOW start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = readEnd;
    start.hStdOutput = output;
    start.hStdError = errors;
    PROCESS_INFORMATION made{};
    // Handle inheritance is on so that the standard handles reach the child, and
    // CREATE_UNICODE_ENVIRONMENT matches the wide block.
    if (output != INVALID_HANDLE_VALUE && errors != INVALID_HANDLE_VALUE &&
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(), nullptr,
                       &start, &made)) {
        CloseHandle(made.hThread);
        process_ = made.hProcess;
        pid_ = static_cast<long>(made.dwProcessId);
    }
    // Whether or not the start worked, the parent closes its copies of the child's ends;
    // inputPipe_ stays open for closeInput.
    CloseHandle(readEnd);
    if (output != INVALID_HANDLE_VALUE)
        CloseHandle(output);
    if (errors != INVALID_HANDLE_VALUE)
        CloseHandle(errors);
}

StartedProgram::~StartedProgram() {
    closeInput();
    if (started() && !ended_) {
        signal(9);
        wait();
    }
    if (process_)
        CloseHandle(process_);
}

bool StartedProgram::endedByNow() {
    if (!ended_ && WaitForSingleObject(process_, 0) == WAIT_OBJECT_0)
        wait();
    return ended_;
}

int StartedProgram::wait() {
    if (!started() || ended_)
        return status_;
    WaitForSingleObject(process_, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process_, &code);
    ended_ = true;
    // After signal, the code is 1000 plus the signal's number, the same form the POSIX build
    // derives from WTERMSIG.
    status_ = static_cast<int>(code);
    return status_;
}

void StartedProgram::signal(int number) {
    if (started() && !ended_)
        TerminateProcess(process_, static_cast<UINT>(1000 + number));
}

void StartedProgram::closeInput() {
    if (inputPipe_)
        CloseHandle(inputPipe_);
    inputPipe_ = nullptr;
}
