#pragma once

#include "cli/command_line.h"
#include "cli/history/history_bounds.h"
#include "platform/ini_file.h"

#include <functional>
#include <string>

// Whether and where a command keeps what it changes.
struct HistorySettings {
    bool keep = false;  // write, erase, convert, restore and undo, unless --no-history
    std::string folder; // the history's folder
    HistoryBounds bounds;
};

// The settings' section and keys: [History] MaxMiB=64, MaxDays=90.
inline constexpr const char* HistorySection = "History";
inline constexpr const char* HistoryMaxMiBKey = "MaxMiB";
inline constexpr const char* HistoryMaxDaysKey = "MaxDays";

// The history's folder: zav3manager/history/ in the user's state folder ($XDG_STATE_HOME,
// ~/.local/state; the local application-data folder on Windows).
std::string historyFolder();

// The history's folder in the state folder given. Run as root, a state folder that is another
// user's (sudo -E keeps the user's environment) is not taken: root's history goes to the state
// folder in `rootHome`, where that user can neither be given files they cannot remove nor
// reach root's.
std::string historyFolderIn(const std::string& stateHome, const std::string& rootHome);

// The command's history settings: the bounds of --history-size and --history-days, else of the
// settings file, else the defaults. Raises UsageError for an option's value that is no bound. A
// settings value that is none is replaced by its default, and `warn` is told so, as for the
// manager's other settings (only when the command keeps a history).
HistorySettings historySettingsFor(const CommandLine& line, const IniFile& settings,
                                   const std::function<void(const std::string&)>& warn);
