#include "link/library_search.h"

#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> linkLibraryFolders(const std::string& programDir) {
    std::vector<std::string> folders{programDir};
    if (isInstalledProgram(programDir)) {
        folders.push_back((pathFromText(userDataHome()) / ProgramFolderName).string());
        folders.push_back(
            (pathFromText(installPrefix(programDir)) / "lib" / ProgramFolderName).string());
    }
    return folders;
}
