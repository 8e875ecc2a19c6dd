#include "shell/settings_keys.h"

#include "platform/program_layout.h"

#include <filesystem>

std::string settingsPathForProgram(const std::string& programPath) {
    const auto slash = programPath.find_last_of("/\\");
    const auto dot = programPath.find_last_of('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? programPath.substr(0, dot) : programPath) + ".INI";
}

std::string settingsFileForProgram(const std::string& programPath) {
    const std::filesystem::path program(programPath);
    if (!isInstalledProgram(program.parent_path().string()))
        return settingsPathForProgram(programPath);
    return (std::filesystem::path(userConfigHome()) / ProgramFolderName / "zav3manager.INI")
        .string();
}
