/*
 * Runs one zav3ctl command line, from parsing to exit status. runZav3ctl parses the arguments and
 * answers help and version at once. Otherwise it reads the settings, warns about unusable values
 * it replaces, builds a CliUser and a CliContext, logs the start, and calls the command's run
 * function through CommandRuns. The link library is bound on demand: the first call to
 * CliContext::session binds it, locks the port, and installs the trace and the before-change hook,
 * and later calls reuse that link. Each kind of failure is mapped to its own exit status.
 */
#include "cli/zav3ctl_run.h"

#include "zav_version.h"

#include "cli/cli_context.h"
#include "cli/doctor/doctor_command.h"
#include "cli/exit_status.h"
#include "cli/input_files.h"
#include "cli/interrupts.h"
#include "cli/printable_text.h"
#include "cli/settings_warnings.h"
#include "link/command_log.h"
#include "link/library_search.h"
#include "link/link_trace.h"
#include "link/wine_com_ports.h"
#include "platform/file_io.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "platform/zav_error.h"
#include "sections/section_table.h"
#include "shell/settings_keys.h"
#include "shell/slot_range_settings.h"
#include "transfer/firmware_targets.h"

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

constexpr const char* VersionText = "zav3ctl (ZAV3 Manager) " ZAV_VERSION;

using CommandRun = int (*)(CliContext&);

// runZav3ctl looks up the parsed command's name here.
const std::map<std::string, CommandRun> CommandRuns = {
    {"list", runList},       {"read", runRead},       {"write", runWrite},
    {"erase", runErase},     {"convert", runConvert}, {"backup", runBackup},
    {"restore", runRestore}, {"verify", runVerify},   {"doctor", runDoctor},
    {"history", runHistory}, {"undo", runUndo},
};

// The manager's settings file, read once: the one given, which must be there, or the one the
// manager beside this program uses, when there is one.
IniFile readSettings(const CommandLine& line, const std::string& programPath) {
    if (line.settings)
        return {*line.settings, readSettingsLines(*line.settings)};
    // With no --settings, the path comes from the program's folder joined with "zav3manager", as
    // the manager beside it would use.
    const std::string path =
        settingsFileForProgram(pathText(pathFromText(programPath).parent_path() / "zav3manager"));
    std::error_code error;
    // A file that is not there, or whose existence cannot be checked, gives empty settings, so the
    // defaults apply.
    if (!fs::exists(pathFromText(path), error))
        return {path, {}};
    return {path, readSettingsLines(path)};
}

// The settings' ranges, with --big and --small in their place.
SlotRanges rangesFor(const CommandLine& line, SlotRanges ranges) {
    // Each option replaces both the first slot and the count of its range; the range not given
    // keeps the settings' values.
    if (const auto big = line.value("--big")) {
        const SlotSpan span = parseSlotSpan(*big, "--big");
        ranges.firstBig = span.first;
        ranges.bigSlots = span.count;
    }
    if (const auto small = line.value("--small")) {
        const SlotSpan span = parseSlotSpan(*small, "--small");
        ranges.firstSmall = span.first;
        ranges.smallSlots = span.count;
    }
    // The fit check applies to the combined ranges, whichever source supplied each value.
    if (!slotRangesFit(ranges.firstBig, ranges.bigSlots, ranges.firstSmall, ranges.smallSlots))
        throw UsageError("the big and small slots together are more than " +
                         std::to_string(MaxSlotRows));
    return ranges;
}

// Data that did not reach standard output is a failed file write, unless nothing reads it any
// more: a reader that has what it wanted (zav3ctl list | head -1) ends the command quietly.
int checkedOutput(const CliEnvironment& environment, int status) {
    // Flushing first makes a write failure of buffered output show in the stream's state before it
    // is tested.
    environment.out.flush();
    if (environment.out)
        return status;
    // With no outputReaderGone supplied, every failure counts as a failed file write.
    if (environment.outputReaderGone && environment.outputReaderGone())
        return ExitReaderGone;
    environment.err << "zav3ctl: cannot write standard output\n";
    return ExitFileFailed;
}

bool changesOrSavesSections(const std::string& command) {
    for (const char* name : {"read", "write", "erase", "convert", "backup", "restore", "undo"}) {
        if (command == name)
            return true;
    }
    return false;
}

// The command as the log names it: its words, each control character escaped, each long one cut.
std::string commandText(const std::vector<std::string>& args) {
    // Starts at 1 to leave out the program's name. Each escaped word over 200 characters is cut to
    // 200 and followed by "...".
    constexpr std::size_t LongestWord = 200;
    std::string text;
    for (std::size_t i = 1; i < args.size(); ++i) {
        std::string word = escapeControlCharacters(args[i]);
        if (word.size() > LongestWord)
            word = word.substr(0, LongestWord) + "...";
        text += (text.empty() ? "" : " ") + word;
    }
    return text;
}

// The port as the manager passes it: the selected COM item plus one, 0 for none.
int portFromSettings(const IniFile& settings) {
    const int index = readComPortIndex(settings);
    // Index 2 gives 3; any index outside 0 to 3 gives 0.
    return index >= 0 && index <= 3 ? index + 1 : 0;
}

std::optional<int> firmwareTargetFromSettings(const IniFile& settings) {
    const int index = readFirmwareTargetIndex(settings);
    if (index < 0 || index >= static_cast<int>(FirmwareTargetCount))
        return std::nullopt;
    return index;
}

ProgressLine progressLineFor(const CliEnvironment& environment) {
    // Without a terminal there is no progress line. A terminal that ignores escape sequences gets
    // the Spaces style.
    if (!environment.errorIsTerminal)
        return ProgressLine::Off;
    return environment.errorTakesEscapes ? ProgressLine::Escapes : ProgressLine::Spaces;
}

} // namespace

void CliContext::holdPort(int port, const PortPlace& place) {
    // A port that cannot be held prints the refusal and ends the command with the phone-failure
    // status.
    if (const auto refusal = ports_.hold(port, place)) {
        user.say("zav3ctl: " + printableText(*refusal));
        throw PhoneUnavailable{};
    }
}

PhoneSession CliContext::session() {
    // Binding, locking and hooking happen only on the first call; bound_ is set only after the
    // port is held.
    if (!bound_) {
        link_.setLog(log);
        if (!bind_(link_)) {
            user.say(std::string("zav3ctl: ") + UnableToOpenGbpText +
                     ": no phone link library could be bound. Places tried:");
            for (const auto& attempt : link_.attempts())
                user.say("  " + attempt.place + ": " + attempt.failure);
            throw PhoneUnavailable{};
        }
        // Where the port is locked depends on the library bound: the emulated phone, a serial
        // device through Wine, or any other port. Binding calls nothing; the lock comes first.
        holdPort(user.port(), portPlaceOf(link_));
        bound_ = true;
        // The demo must never pass for the owner's phone where it matters: before what a
        // command changes or saves.
        if (link_.boundToEmulatedPhone() && changesOrSavesSections(line.command))
            user.say("zav3ctl: the emulated phone (" + printableText(link_.boundPlace()) +
                     ") stands in for a phone: no phone library was found");
        LinkObserver trace;
        // When tracing is off, an empty observer is installed.
        if (line.trace || traceRequestedByEnvironment())
            trace = [this](const LinkCall& call) { user.say(linkTraceLine(call)); };
        link_.setObserver(trace);
        // The link calls this before it changes the phone, so an interrupt can still stop the
        // command cleanly.
        link_.setBeforeChange([this] { beforeChange(); });
    }
    return {link_, user};
}

std::string CliContext::linkText() const {
    const std::string place = link_.boundPlace();
    return (place.empty() ? std::string("entry points in this process") : printableText(place)) +
           (link_.boundToEmulatedPhone() ? " (the emulated phone)" : "") + " on " +
           comPortName(user.port());
}

void CliContext::beforeChange() {
    // An interrupt stops the command only before its first change; once changed_ is set, this
    // never throws again, and the command carries on.
    if (!changed_ && interruptSignal() != 0)
        throw StoppedBeforeChange{};
    changed_ = true;
}

int runZav3ctl(const std::vector<std::string>& args, const CliEnvironment& environment) {
    std::ostream& err = environment.err;
    CommandLine line;
    try {
        line = parseCommandLine(args);
    } catch (const UsageError& error) {
        // Parse errors go straight to err, since no CliUser exists yet.
        err << "zav3ctl: " << error.what() << "\n(zav3ctl --help shows how to use it)\n";
        return ExitUsage;
    }
    // --version wins over --help. Help with a command shows only that command's usage.
    if (line.help || line.version) {
        environment.out << (line.version           ? std::string(VersionText) + "\n"
                            : line.command.empty() ? usageText()
                                                   : commandUsage(line.command));
        return checkedOutput(environment, ExitSuccess);
    }

    try {
        const IniFile settings = readSettings(line, environment.programPath);
        // --port, when given, replaces the settings' port.
        CliUser user(err, progressLineFor(environment),
                     line.port ? *line.port : portFromSettings(settings));
        const std::string programDir =
            pathText(pathFromText(environment.programPath).parent_path());
        // A binder from the environment is used when given; otherwise the library is bound from
        // the folders searched for the program's directory.
        CliContext::Binder bind = environment.bind;
        if (!bind)
            bind = [programDir](PhoneLink& link) {
                return link.bindLibrary(linkLibraryFolders(programDir));
            };
        CliContext context(line, user, environment.out, environment.in, environment.inputIsTerminal,
                           bind, environment.lockFolders);
        context.firmwareTargetIndex = firmwareTargetFromSettings(settings);
        context.programDir = programDir;
        context.log = {environment.logPath, "zav3ctl"};
        for (const std::string& warning : settingsWarnings(settings, settingsUseOf(line)))
            user.say(warning);
        const std::string command = commandText(args);
        context.log.add(command +
                        " starts: " + commandPlaceFor(linkLibraryFolders(programDir), user.port()));
        // The handled outcomes are gathered in this lambda so that the end of the command is
        // logged with its status. A ZavError leaves the lambda and goes to the outer catch without
        // that log line.
        const int status = [&]() -> int {
            try {
                // Ranges and history settings are read inside, so their usage errors get the same
                // exit status and logging as the command's own.
                context.ranges = rangesFor(line, readSlotRanges(settings));
                context.history = historySettingsFor(
                    line, settings, [&user](const std::string& warning) { user.say(warning); });
                return checkedOutput(environment, CommandRuns.at(line.command)(context));
            } catch (const UsageError& error) {
                user.say(std::string("zav3ctl: ") + error.what());
                return ExitUsage;
            } catch (const PhoneUnavailable&) {
                return ExitPhoneFailed;
            } catch (const StandardOutputFailed&) {
                // The output stream has already failed, so checkedOutput picks between the
                // reader-gone status and a failed file write.
                return checkedOutput(environment, ExitSuccess);
            } catch (const StoppedBeforeChange&) {
                user.say(std::string("zav3ctl: stopped by ") + interruptName(interruptSignal()) +
                         "; nothing was changed on the phone");
                return interruptedStatus();
            }
        }();
        context.log.add(command + " ended with status " + std::to_string(status) +
                        (context.linkUsed() ? ": " + commandPlaceOf(context.link(), user.port())
                                            : std::string()));
        return status;
    } catch (const ZavError& error) {
        err << "zav3ctl: " << printableText(textWithReason(error)) << "\n";
        return ExitFileFailed;
    }
}
