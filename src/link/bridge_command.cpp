/*
 * Builds the command that starts the bridge program serving a Windows link library. It looks for
 * the bridge of the library's width in the link library's folders, then, for an installed program,
 * in its libexec folder. On Windows the bridge runs directly with the library's path. Elsewhere it
 * runs under the Wine loader of that width, with the path translated to Wine's Z: drive, that
 * Wine's wineserver, the user's prefix, and a default WINEDEBUG. Any failure returns no command
 * and puts the reason in `failure`.
 */
#include "link/bridge_command.h"

#include "link/bridge_link.h"
#include "link/child_process.h"
#include "link/wine_loader.h"
#include "platform/path_text.h"
#include "platform/program_layout.h"

#if !defined(_WIN32)
#include "link/wine_com_ports.h"
#include "link/wine_server.h"
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string wineWindowsPath(const std::string& path) {
    // A relative path is made absolute against the current directory and normalized:
    // "/opt/x/../lib/gbp.dll" becomes "Z:\opt\lib\gbp.dll".
    std::string windows = "Z:" + pathText(fs::absolute(pathFromText(path)).lexically_normal());
    std::replace(windows.begin(), windows.end(), '/', '\\');
    return windows;
}

std::string installedBridgeFolder(const std::string& programDir) {
    if (!isInstalledProgram(programDir))
        return {};
    return pathText(pathFromText(installPrefix(programDir)) / "libexec" / ProgramFolderName);
}

std::optional<BridgeCommand> bridgeCommandFor(const std::string& dllPath, DllMachine machine,
                                              const std::vector<std::string>& folders,
                                              std::string& failure) {
    const std::string program = bridgeProgramName(machine == DllMachine::Amd64);
    // The first library folder is the program's own: a build keeps the bridges there, an
    // installed program among its helper programs.
    std::vector<std::string> places = folders;
    // The helpers' folder is added last, so it is searched only after every link library folder.
    const std::string helpers = folders.empty() ? "" : installedBridgeFolder(folders.front());
    if (!helpers.empty())
        places.push_back(helpers);
    std::string bridgePath;
    for (const std::string& folder : places) {
        std::error_code error;
        const fs::path candidate = pathFromText(folder) / program;
        // Empty folder entries are skipped, so a bare program name is never looked up in the
        // current directory.
        if (!folder.empty() && fs::is_regular_file(candidate, error)) {
            bridgePath = pathText(candidate);
            break;
        }
    }
    if (bridgePath.empty()) {
        // The message names the helpers' folder for an installed program, and the program's own
        // folder otherwise.
        failure = "no " + program + (helpers.empty() ? " beside the program" : " in " + helpers) +
                  " to serve it";
        return std::nullopt;
    }
#if defined(_WIN32)
    return BridgeCommand{{bridgePath, dllPath}, {}, {}, {}};
#else
    const std::string wine = wineLoaderFor(machine == DllMachine::Amd64);
    if (wine.empty()) {
        failure = "it is a Windows library and Wine is not installed (no wine on the PATH)";
        return std::nullopt;
    }
    BridgeCommand start{
        {wine, bridgePath, wineWindowsPath(dllPath)}, {}, wineServerBeside(wine), winePrefix()};
    // A non-empty WINEDEBUG from the user is left as it is, and the default is not added.
    if (environmentValue("WINEDEBUG").empty())
        start.environment.push_back("WINEDEBUG=" + std::string(BridgeWineDebug));
    return start;
#endif
}
