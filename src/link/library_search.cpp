/*
 * The program's folder always comes first, so a library placed beside the program is found before
 * the user's own or the installed one.
 */
#include "link/library_search.h"

#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <filesystem>

namespace fs = std::filesystem;

std::vector<std::string> linkLibraryFolders(const std::string& programDir) {
    std::vector<std::string> folders{programDir};
    if (isInstalledProgram(programDir)) {
        // Each folder is joined as a path and then turned back into text.
        folders.push_back(pathText(pathFromText(userDataHome()) / ProgramFolderName));
        folders.push_back(
            pathText(pathFromText(installPrefix(programDir)) / "lib" / ProgramFolderName));
    }
    return folders;
}
