/*
 * Decides whether a command keeps a history, in which folder and within which bounds. Only the
 * five commands that change sections keep one, and not with --no-history. For those, each bound
 * comes from its option, else from the settings file, else from the default. Outside Windows, a
 * process run as root whose state folder belongs to another user is sent to root's own state
 * folder.
 */
#include "cli/history/history_settings.h"

#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "cli/printable_text.h"
#include "platform/int_text.h"
#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <filesystem>
#include <optional>

#if !defined(_WIN32)
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool changesSections(const std::string& command) {
    return command == "write" || command == "erase" || command == "convert" ||
           command == "restore" || command == "undo";
}

// One bound: the option's value, else the settings' value when it is one, else the default.
int boundFor(const CommandLine& line, const IniFile& settings, const char* option, const char* key,
             int fallback, int most, const std::function<void(const std::string&)>& warn) {
    // An option's bad value stops the command with a UsageError. A bad settings value is only
    // warned of and replaced: MaxDays=abc says "is not a number", and the default is used.
    if (const auto given = line.value(option)) {
        const auto value = decimalIn(*given, 0, most);
        if (!value)
            throw UsageError("'" + printableText(*given) + "' is no value for " + option +
                             ": a whole number from 0 to " + std::to_string(most));
        return *value;
    }
    const auto text = settings.readString(HistorySection, key);
    if (!text)
        return fallback;
    const auto value = tryParseIntText(*text);
    if (value && *value >= 0 && *value <= most)
        return *value;
    warn("zav3ctl: " + printableText(settings.path()) + ": [" + HistorySection + "] " + key + "=" +
         printableText(*text) +
         (value ? " is not from 0 to " + std::to_string(most) : std::string(" is not a number")) +
         "; " + std::to_string(fallback) + " is used");
    return fallback;
}

} // namespace

namespace {

#if !defined(_WIN32)
// The owner of the nearest part of the path that exists.
std::optional<uid_t> ownerOfNearest(std::filesystem::path path) {
    // lstat does not follow a final symlink, so a link's own owner counts. The walk ends with
    // nothing at the root, or at a relative path with no parent left.
    for (;;) {
        struct stat about {};
        if (::lstat(path.c_str(), &about) == 0)
            return about.st_uid;
        if (!path.has_parent_path() || path.parent_path() == path)
            return std::nullopt;
        path = path.parent_path();
    }
}
#endif

} // namespace

std::string historyFolder() {
#if defined(_WIN32)
    return historyFolderIn(userStateHome(), {});
#else
    const struct passwd* root = ::getpwuid(0);
    return historyFolderIn(userStateHome(), root && root->pw_dir ? root->pw_dir : "/root");
#endif
}

std::string historyFolderIn(const std::string& stateHome, const std::string& rootHome) {
    const std::filesystem::path folder = pathFromText(stateHome) / ProgramFolderName / "history";
#if !defined(_WIN32)
    // For example, under sudo -E with the state folder in /home/u, the nearest existing part is
    // owned by u, so root's folder under rootHome is taken. When no owner can be found, the folder
    // given stays.
    if (::geteuid() == 0) {
        const auto owner = ownerOfNearest(folder);
        if (owner && *owner != 0)
            return pathText(pathFromText(rootHome) / ".local/state" / ProgramFolderName /
                            "history");
    }
#else
    (void)rootHome;
#endif
    return pathText(folder);
}

HistorySettings historySettingsFor(const CommandLine& line, const IniFile& settings,
                                   const std::function<void(const std::string&)>& warn) {
    HistorySettings history;
    // The folder is set for every command, while keep and the bounds are set only for the commands
    // that change sections. The rest keep the default bounds, and no warning is given for them.
    history.folder = historyFolder();
    if (!changesSections(line.command) || line.has("--no-history"))
        return history;
    history.keep = true;
    const HistoryBounds defaults;
    history.bounds.maxMiB = boundFor(line, settings, "--history-size", HistoryMaxMiBKey,
                                     defaults.maxMiB, MostHistoryMiB, warn);
    history.bounds.maxDays = boundFor(line, settings, "--history-days", HistoryMaxDaysKey,
                                      defaults.maxDays, MostHistoryDays, warn);
    return history;
}
