#include "cli/zav3ctl_run.h"

#include "cli/cli_context.h"
#include "cli/exit_status.h"
#include "link/library_search.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/zav_error.h"
#include "shell/settings_keys.h"
#include "shell/slot_range_settings.h"
#include "transfer/firmware_targets.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

constexpr const char* VersionText = "zav3ctl (ZAV3 Manager 1.7.1)";

using CommandRun = int (*)(CliContext&);

const std::map<std::string, CommandRun> CommandRuns = {
    {"list", runList},       {"read", runRead},     {"write", runWrite},     {"erase", runErase},
    {"convert", runConvert}, {"backup", runBackup}, {"restore", runRestore},
};

// The manager's settings file: the one given, or the one the manager beside this program uses.
std::string settingsPathFor(const CommandLine& line, const std::string& programPath) {
    if (line.settings) {
        readTextLines(*line.settings); // a file named on the command line must be there
        return *line.settings;
    }
    return settingsFileForProgram((fs::path(programPath).parent_path() / "zav3manager").string());
}

// The port as the manager passes it: the selected COM item plus one, 0 for none.
int portFromSettings(const IniFile& settings) {
    const int index = readComPortIndex(settings);
    return index >= 0 && index <= 3 ? index + 1 : 0;
}

std::optional<int> firmwareTargetFromSettings(const IniFile& settings) {
    const int index = readFirmwareTargetIndex(settings);
    if (index < 0 || index >= static_cast<int>(FirmwareTargetCount))
        return std::nullopt;
    return index;
}

} // namespace

PhoneSession CliContext::phone() {
    if (!bound_) {
        if (!bind_(link_)) {
            user.say(std::string("zav3ctl: ") + UnableToOpenGbpText +
                     ": no phone link library could be bound. Places tried:");
            for (const auto& attempt : link_.attempts())
                user.say("  " + attempt.place + ": " + attempt.failure);
            throw PhoneUnavailable{};
        }
        bound_ = true;
    }
    return {link_, user};
}

int runZav3ctl(const std::vector<std::string>& args, const CliEnvironment& environment) {
    std::ostream& err = environment.err;
    CommandLine line;
    try {
        line = parseCommandLine(args);
    } catch (const UsageError& error) {
        err << "zav3ctl: " << error.what() << "\n(zav3ctl --help shows how to use it)\n";
        return ExitUsage;
    }
    if (line.help) {
        environment.out << UsageText;
        return ExitSuccess;
    }
    if (line.version) {
        environment.out << VersionText << "\n";
        return ExitSuccess;
    }

    try {
        const IniFile settings(settingsPathFor(line, environment.programPath));
        CliUser user(err, environment.errorIsTerminal,
                     line.port ? *line.port : portFromSettings(settings));
        const std::string programDir = fs::path(environment.programPath).parent_path().string();
        CliContext::Binder bind = environment.bind;
        if (!bind)
            bind = [programDir](PhoneLink& link) {
                return link.bindLibrary(linkLibraryFolders(programDir));
            };
        CliContext context(line, user, environment.out, environment.in, environment.inputIsTerminal,
                           bind);
        context.ranges = readSlotRanges(settings);
        context.firmwareTargetIndex = firmwareTargetFromSettings(settings);
        try {
            return CommandRuns.at(line.command)(context);
        } catch (const UsageError& error) {
            user.say(std::string("zav3ctl: ") + error.what());
            return ExitUsage;
        } catch (const PhoneUnavailable&) {
            return ExitPhoneFailed;
        }
    } catch (const ZavError& error) {
        err << "zav3ctl: " << error.what() << "\n";
        return ExitFileFailed;
    }
}
