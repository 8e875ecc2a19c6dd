#include "platform/program_layout.h"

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

namespace {

// $HOME, or the home folder the system has for this user when HOME is not set.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] != '\0')
        return home;
#if defined(_WIN32)
    if (const char* profile = std::getenv("USERPROFILE"); profile && profile[0] != '\0')
        return profile;
#else
    if (const passwd* user = ::getpwuid(::getuid()); user && user->pw_dir)
        return user->pw_dir;
#endif
    return ".";
}

// A base folder named by the variable when it is an absolute path, else the home's default.
std::string baseFolder(const char* variable, const char* underHome) {
    if (const char* value = std::getenv(variable); value && fs::path(value).is_absolute())
        return value;
    return (fs::path(homeFolder()) / underHome).string();
}

} // namespace

std::string installPrefix(const std::string& programDir) {
    fs::path folder(programDir);
    if (!folder.has_filename())
        folder = folder.parent_path(); // "/usr/bin/" is "/usr/bin"
    return folder.parent_path().string();
}

bool isInstalledProgram(const std::string& programDir) {
    std::error_code error;
    return fs::is_directory(fs::path(installPrefix(programDir)) / "share" / ProgramFolderName,
                            error);
}

std::string userConfigHome() {
#if defined(_WIN32)
    if (const char* appData = std::getenv("APPDATA"); appData && appData[0] != '\0')
        return appData;
#endif
    return baseFolder("XDG_CONFIG_HOME", ".config");
}

std::string userDataHome() {
#if defined(_WIN32)
    if (const char* local = std::getenv("LOCALAPPDATA"); local && local[0] != '\0')
        return local;
#endif
    return baseFolder("XDG_DATA_HOME", ".local/share");
}

std::string userStateHome() {
#if defined(_WIN32)
    if (const char* local = std::getenv("LOCALAPPDATA"); local && local[0] != '\0')
        return local;
#endif
    return baseFolder("XDG_STATE_HOME", ".local/state");
}

std::string runningProgramPath() {
#if defined(_WIN32)
    wchar_t name[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, name, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return {};
    return fs::path(name).string();
#else
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
#endif
}
