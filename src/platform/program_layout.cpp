/*
 * Finds where the program and the user's files lie. It reads environment values as UTF-8, finds
 * the user's folders for settings, data and state, and tells the install prefix and whether the
 * program is installed. It also checks whether a folder takes new files and finds the running
 * program's own path. The user folders on other systems come from baseFolder, which uses an XDG
 * variable only when it holds an absolute path and otherwise falls back to a folder under
 * homeFolder, whose last resort is ".". On Windows the application-data variables are tried first.
 */
#include "platform/program_layout.h"

#include "platform/path_text.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

// On Windows from the process's own wide environment: the narrow one holds only what the code
// page can say.
std::string environmentValue(const char* name) {
#if defined(_WIN32)
    // Each byte of the name is widened on its own, so the name must be ASCII.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    // Asked with no buffer, the call returns the size needed including the terminating null; zero
    // means the variable is unset.
    const DWORD length = GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (length == 0)
        return {};
    std::wstring value(length, L'\0');
    const DWORD copied = GetEnvironmentVariableW(wideName.c_str(), value.data(), length);
    // On success the second call returns the units copied without the null, so fewer than
    // `length`: "C:\x" needs 5 and copies 4. A value that grew between the two calls returns a
    // larger count and is treated as unset.
    if (copied == 0 || copied >= length)
        return {};
    value.resize(copied);
    return pathText(fs::path(value));
#else
    const char* value = std::getenv(name);
    return value ? value : "";
#endif
}

namespace {

// $HOME, or the home folder the system has for this user when HOME is not set.
std::string homeFolder() {
    // HOME comes first on every system, Windows included.
    if (std::string home = environmentValue("HOME"); !home.empty())
        return home;
#if defined(_WIN32)
    if (std::string profile = environmentValue("USERPROFILE"); !profile.empty())
        return profile;
#else
    // Uses the system's record for the real user id when HOME is unset or empty.
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
#endif
    // The last resort is a relative path, so the folders below it depend on the current folder.
    return ".";
}

// A base folder named by the variable when it is an absolute path, else the home's default.
std::string baseFolder(const char* variable, const char* underHome) {
    // An unset or empty variable gives an empty path, which is not absolute. A relative value such
    // as "config" also falls back, to ~/.config.
    if (std::string value = environmentValue(variable); pathFromText(value).is_absolute())
        return value;
    return pathText(pathFromText(homeFolder()) / underHome);
}

} // namespace

std::string installPrefix(const std::string& programDir) {
    fs::path folder = pathFromText(programDir);
    // A trailing separator leaves an empty file name. "/usr/bin/" becomes "/usr/bin" here and
    // gives "/usr" below, the same as "/usr/bin".
    if (!folder.has_filename())
        folder = folder.parent_path(); // "/usr/bin/" is "/usr/bin"
    return pathText(folder.parent_path());
}

bool isInstalledProgram(const std::string& programDir) {
    std::error_code error;
    // The error_code overload makes a missing or unreadable prefix answer false instead of
    // throwing.
    return fs::is_directory(pathFromText(installPrefix(programDir)) / "share" / ProgramFolderName,
                            error);
}

std::string userConfigHome() {
#if defined(_WIN32)
    if (std::string appData = environmentValue("APPDATA"); !appData.empty())
        return appData;
#endif
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::string userDataHome() {
#if defined(_WIN32)
    // LOCALAPPDATA first; APPDATA serves only when it is unset or empty.
    for (const char* variable : {"LOCALAPPDATA", "APPDATA"}) {
        if (std::string folder = environmentValue(variable); !folder.empty())
            return folder;
    }
#endif
    return baseFolder("XDG_DATA_HOME", ".local/share");
}

std::string userStateHome() {
#if defined(_WIN32)
    if (std::string local = environmentValue("LOCALAPPDATA"); !local.empty())
        return local;
#endif
    return baseFolder("XDG_STATE_HOME", ".local/state");
}

bool folderIsWritable(const std::string& folder) {
#if defined(_WIN32)
    // A file of this process's own name, gone again when it is closed.
    const fs::path probe = pathFromText(folder) /
                           (".zav3manager-write-check-" + std::to_string(GetCurrentProcessId()));
    // CREATE_NEW never opens an existing file, share mode 0 keeps others out, and delete-on-close
    // removes the probe at CloseHandle.
    const HANDLE file = CreateFileW(
        probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_EXISTS;
    CloseHandle(file);
    return true;
#else
    // Making an entry in a folder needs both write and search permission; access checks them for
    // the real user.
    return ::access(folder.c_str(), W_OK | X_OK) == 0;
#endif
}

std::string runningProgramPath() {
#if defined(_WIN32)
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    // A length equal to MAX_PATH means the name was cut short, so it is treated like a failure.
    if (length == 0 || length >= MAX_PATH)
        return {};
    return pathText(std::filesystem::path(name));
#else
    std::error_code error;
    // Reads the /proc/self/exe link; where it cannot be read, the answer is empty.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
#endif
}
