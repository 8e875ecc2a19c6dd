#include "shell/gui/manager_start.h"

#include "link/library_search.h"
#include "link/link_trace.h"
#include "platform/path_text.h"
#include "platform/state_log.h"
#include "shell/gui/library_binding.h"
#include "shell/gui/manager_windows.h"
#include "shell/settings_keys.h"

#include <filesystem>
#include <iostream>
#include <sstream>

namespace {

// Every place tried and why the library did not bind there, one line each; a name or a reason
// with a control character in it cannot break a line or reach a terminal as is.
std::string unboundLibraryReport(const std::vector<PhoneLink::Attempt>& attempts) {
    std::ostringstream report;
    report << "zav3manager: no phone link library could be bound. Places tried:\n";
    for (const auto& attempt : attempts)
        report << "  " << escapeControlCharacters(attempt.place) << ": "
               << escapeControlCharacters(attempt.failure) << "\n";
    report << "Run \"zav3ctl doctor\" to check each step from this program to the phone.\n";
    return report.str();
}

} // namespace

std::unique_ptr<TForm1> startManager(DialogService& dialogs, const std::string& programPath,
                                     std::ostream& errors, const std::string& logPath) {
    const std::string programDir = pathText(pathFromText(programPath).parent_path());
    // The reasons are written before the error box shows, so they are kept even when the box is
    // never closed.
    return createManagerWindows(
        dialogs,
        [&](PhoneLink& link) {
            // An owner sends this with a report: every link call on stderr, nothing else changed.
            if (traceRequestedByEnvironment())
                link.setObserver(linkTraceTo(std::cerr));
            link.setLog({logPath, "zav3manager"});
            if (bindLinkLibrary(link, linkLibraryFolders(programDir)))
                return true;
            const std::string report = unboundLibraryReport(link.attempts());
            errors << report << std::flush;
            if (!logPath.empty())
                appendLogEntry(logPath, report);
            return false;
        },
        settingsFileForProgram(programPath));
}
