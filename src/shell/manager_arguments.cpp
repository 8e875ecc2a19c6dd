/*
 * Answers --help and --version from the argument list without touching the window system. The help
 * text names the settings file and every place the link library is looked for, in the order tried.
 * Any other argument list returns nothing, so the manager starts.
 */
#include "shell/manager_arguments.h"

#include "platform/path_text.h"
#include "zav_version.h"

#include "link/library_search.h"
#include "link/phone_link.h"
#include "shell/settings_keys.h"

#include <algorithm>
#include <filesystem>

namespace {

// The version is joined to the name at compile time from the ZAV_VERSION macro.
constexpr const char* VersionText = "ZAV3 Manager " ZAV_VERSION;

void printHelp(const std::string& programPath, std::ostream& out) {
    const std::string programDir = pathText(pathFromText(programPath).parent_path());
    out << "Usage: zav3manager [--help | --version]\n"
           "\n"
           "Lists, reads, writes, erases and converts the NVM sections of a Sony J5/6, J7/70 or\n"
           "Z7 phone running the ZAV-series firmware mod, through the phone link library.\n"
           "\n"
           "  --help     show this help and end\n"
           "  --version  show the version and end\n"
           "\n"
           "Settings file: "
        << settingsFileForProgram(programPath)
        << "\nLink library: the first of these that binds, in this order:\n";
    // In each folder a phone's own gbp.dll comes before the emulated phone.
    for (const std::string& place : PhoneLink::libraryPlaces(linkLibraryFolders(programDir)))
        out << "  " << place << "\n";
    out << "  " << PhoneLink::libraryFileName() << " through the system's library search\n";
}

bool given(const std::vector<std::string>& args, const char* option) {
    // The search starts after args[0], the program's own path; an empty list is searched from its
    // start and finds nothing. Only exact matches count: "--help=1" is not help.
    return std::find(args.begin() + (args.empty() ? 0 : 1), args.end(), option) != args.end();
}

} // namespace

std::optional<int> answerCommandLine(const std::vector<std::string>& args,
                                     const std::string& programPath, std::ostream& out) {
    if (given(args, "--help") || given(args, "-h")) {
        printHelp(programPath, out);
        return 0;
    }
    if (given(args, "--version")) {
        out << VersionText << "\n";
        return 0;
    }
    return std::nullopt;
}
