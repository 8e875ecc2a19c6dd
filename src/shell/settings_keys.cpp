#include "shell/settings_keys.h"

#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <filesystem>

std::string settingsPathForProgram(const std::string& programPath) {
    const auto slash = programPath.find_last_of("/\\");
    const auto dot = programPath.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? programPath.substr(0, dot) : programPath) + ".INI";
}

std::string settingsFileForProgram(const std::string& programPath) {
    const std::filesystem::path program = pathFromText(programPath);
#if defined(_WIN32)
    // Beside the program while its folder takes files (an unpacked copy, a per-user
    // installation); a program under Program Files keeps it in the user's local application data.
    if (folderIsWritable(pathText(program.parent_path())))
        return settingsPathForProgram(programPath);
    return pathText(pathFromText(userDataHome()) / ProgramFolderName / "zav3manager.INI");
#else
    if (!isInstalledProgram(pathText(program.parent_path())))
        return settingsPathForProgram(programPath);
    return pathText(pathFromText(userConfigHome()) / ProgramFolderName / "zav3manager.INI");
#endif
}
