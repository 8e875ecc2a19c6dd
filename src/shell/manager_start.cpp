/*
 * Creates the manager's windows with a binder that binds the link library from the folders found
 * from the program's folder and keeps the attempts made. When no window comes back, each attempt's
 * place and failure is written to errors.
 */
#include "shell/manager_start.h"

#include "link/library_search.h"
#include "shell/manager_windows.h"
#include "shell/settings_keys.h"

#include <filesystem>

std::unique_ptr<TForm1> startManager(DialogService& dialogs, const std::string& programPath,
                                     std::ostream& errors) {
    const std::string programDir = std::filesystem::path(programPath).parent_path().string();
    std::vector<PhoneLink::Attempt> attempts;
    auto form = createManagerWindows(
        dialogs,
        [&](PhoneLink& link) {
            const bool bound = link.bindLibrary(linkLibraryFolders(programDir));
            // Copied out here because the report below is written after createManagerWindows
            // returns, outside this lambda.
            attempts = link.attempts();
            return bound;
        },
        settingsFileForProgram(programPath));
    if (!form) {
        errors << "zav3manager: no phone link library could be bound. Places tried:\n";
        for (const auto& attempt : attempts)
            errors << "  " << attempt.place << ": " << attempt.failure << "\n";
    }
    return form;
}
