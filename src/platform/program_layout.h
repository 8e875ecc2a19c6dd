#pragma once

#include <string>

// Where the program keeps its files depends on how it runs. Run from its build folder or an
// unpacked copy, everything sits beside the program. Installed (by `cmake --install` or the
// package), its own folder is read-only and shared, so the user's files go to the user's folders
// and the program's own data lies under <prefix>/share/zav3manager/, which is how an installed
// program is told from one that is not.

// The folder name of the program's data, the user's settings and the user's data.
inline constexpr const char* ProgramFolderName = "zav3manager";

// Whether the program in this folder is installed: ../share/zav3manager/ lies beside the folder.
bool isInstalledProgram(const std::string& programDir);

// The installation's prefix, the parent of the program's folder ("/usr" for "/usr/bin").
std::string installPrefix(const std::string& programDir);

// An environment variable's value as text (UTF-8); empty when it is unset.
std::string environmentValue(const char* name);

// The user's folders for settings and for data: $XDG_CONFIG_HOME and $XDG_DATA_HOME, or
// ~/.config and ~/.local/share when those are unset, empty or not absolute paths. On Windows
// %APPDATA%, and %LOCALAPPDATA% (else %APPDATA%).
std::string userConfigHome();
std::string userDataHome();

// The user's folder for what a program keeps between runs but nobody edits, such as logs:
// $XDG_STATE_HOME, or ~/.local/state under the same rule.
std::string userStateHome();

// Whether this user may make a file in the folder: on Windows tried by making one, which tells
// what the system would refuse (permissions, a read-only medium).
bool folderIsWritable(const std::string& folder);

// The full path of the running program's file, found without any toolkit (so that it also
// serves before a window system is reached); empty when the system cannot tell.
std::string runningProgramPath();
