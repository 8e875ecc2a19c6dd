#include "cli/command_line.h"

#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "cli/printable_text.h"
#include "transfer/firmware_targets.h"

#include <algorithm>

namespace {

struct CommandSpec {
    const char* name;
    std::size_t arguments;
    std::vector<std::pair<const char*, bool>> options; // name, takes a value
    const char* usage;                                 // its lines in the help
    std::size_t optionalArguments = 0;                 // after the others
};

// The options of every command that changes sections, which keeps what it changes first.
using OptionList = std::vector<std::pair<const char*, bool>>;
OptionList withHistoryOptions(OptionList options) {
    options.insert(options.end(),
                   {{"--no-history", false}, {"--history-size", true}, {"--history-days", true}});
    return options;
}

const CommandSpec Commands[] = {
    {"list",
     0,
     {{"--big", true}, {"--small", true}, {"--sizes-only", false}, {"--json", false}},
     "  list [--sizes-only] [--json]\n"
     "                      probe the watched slots, as Full Refresh does; one line per slot,\n"
     "                      a slot left out after a failed probe marked so\n"},
    {"read", 2, {}, "  read G-S FILE       save a whole section to FILE (- for standard output)\n"},
    {"write", 2, withHistoryOptions({{"--convert", true}, {"--no-convert", false}}),
     "  write G-S FILE [--convert TARGET | --no-convert]\n"
     "                      write FILE (- for standard input) into a section, then read it back\n"
     "                      and compare; a UFIF 2.0 program needs one of the two options; empty\n"
     "                      input is refused (erase empties a section)\n"},
    {"erase", 1, withHistoryOptions({}), "  erase G-S           erase a section\n"},
    {"convert", 1, withHistoryOptions({{"--target", true}, {"--copy", true}}),
     "  convert G-S [--target TARGET] [--copy FILE]\n"
     "                      convert a UFIF 2.0 program in the phone to UFIF 2.1; the converted\n"
     "                      program is kept in FILE (temp.prg), the program as it was in\n"
     "                      FILE.orig, before the section is erased and written back\n"},
    {"backup",
     1,
     {{"--all", false}, {"--big", true}, {"--small", true}},
     "  backup DIR [--all]  save every existing section of the watched ranges and 2-16, 2-17,\n"
     "                      2-18 (with --all: every slot of groups 2, 17 and 18) into DIR, a\n"
     "                      new or empty folder or one a stopped backup left\n"},
    {"restore", 1, withHistoryOptions({{"--yes", false}, {"--dry-run", false}, {"--force", false}}),
     "  restore DIR [--yes] [--force | --dry-run]\n"
     "                      write back the sections of a backup that the phone does not hold\n"
     "                      as saved (with --force: every section), each read back and\n"
     "                      compared; with --dry-run only say, per section, whether the phone\n"
     "                      holds the same bytes, others, or none\n"},
    {"verify",
     1,
     {},
     "  verify DIR          check a backup without the phone: its manifest, every file, and\n"
     "                      SHA256SUMS, which must list each file once\n"},
    {"history",
     0,
     {{"--json", false}, {"--clear", false}, {"--repair", false}, {"--yes", false}},
     "  history [--json | --clear [--yes] | --repair]\n"
     "                      list what write, erase, convert, restore and undo replaced, one step\n"
     "                      a command, newest first, numbered for undo; a section whose kept\n"
     "                      file is gone is marked; --clear empties the history (asked first);\n"
     "                      --repair mends a damaged journal from the kept files, losing none\n"},
    {"undo", 0, withHistoryOptions({{"--yes", false}, {"--force", false}}),
     "  undo [N] [--yes] [--force]\n"
     "                      put back every section of history step N (by default the newest\n"
     "                      not yet undone), each read back and compared; only while each\n"
     "                      section holds what the command left and the phone is reached\n"
     "                      through the same library and port, unless --force; what it\n"
     "                      replaces is kept too, so it can be undone\n",
     1},
    {"doctor",
     0,
     {{"--port", true}, {"--map", true}},
#if defined(_WIN32)
     "  doctor [--port N]   walk the chain to the phone, one line a step with the fix for what\n"
     "                      is wrong: the link library and every place tried, its width, the\n"
     "                      bridge for a 64-bit gbp.dll, InitGBPMode on the COM port\n"},
#else
     "  doctor [--port N]   walk the chain to the phone, one line a step with the fix for what\n"
     "                      is wrong: the link library and every place tried, Wine, its prefix,\n"
     "                      where COMn leads, the bridge's hello, InitGBPMode\n"
     "  doctor --map COMn=DEVICE\n"
     "                      map Wine's COMn to DEVICE (/dev/ttyUSB0) in the registry of the\n"
     "                      prefix the bridge uses, the way that lasts\n"},
#endif
};

constexpr const char* UsageHead =
    "Usage: zav3ctl [--port N] [--settings FILE] [--big FIRST-LAST] [--small FIRST-LAST]\n"
    "               [--trace] COMMAND [ARGUMENTS]\n"
    "       zav3ctl COMMAND --help\n"
    "       zav3ctl --help | --version\n";

constexpr const char* UsageNotes =
    "G-S is a section address in decimal (18-9). The port (1 = COM1) and the watched slot ranges\n"
    "(--big: group 18, --small: group 2) come from the manager's settings file unless given.\n"
    "--trace (or ZAV3_TRACE=1) prints every call to the link library on standard error.\n"
    "write, erase, convert, restore and undo first keep what each section held in the history\n"
    "(zav3ctl history): --no-history skips it; --history-size MIB and --history-days N bound it\n"
    "(64 MiB and 90 days unless the settings' [History] MaxMiB and MaxDays say otherwise).\n"
    "TARGET is a firmware target as the options dialog offers it, or the index of one:\n";

#if defined(_WIN32)
constexpr const char* UsageTail =
    "\n"
    "Files: the settings are the manager's zav3manager.INI beside zav3ctl.exe, or\n"
    "%LOCALAPPDATA%\\zav3manager\\zav3manager.INI when that folder cannot be written; the\n"
    "history is kept in %LOCALAPPDATA%\\zav3manager\\history\\, and the log, which says why\n"
    "the link library could not be used, is %LOCALAPPDATA%\\zav3manager\\zav3manager.log.\n"
    "\n"
    "Exit status: 0 success, 1 the phone or the link failed, 2 a usage error (nothing was sent),\n"
    "3 a file could not be read or written, 141 when the program reading the output through a\n"
    "pipe ended first; 130 when Ctrl-C, or 149 when Ctrl-Break, stopped a command before its\n"
    "change to the phone, or a backup or a restore between two sections.\n";
#else
constexpr const char* UsageTail =
    "\n"
    "Files: the history is kept in ~/.local/state/zav3manager/history/ and the log, which says\n"
    "why the link library could not be used, is ~/.local/state/zav3manager/zav3manager.log\n"
    "($XDG_STATE_HOME in place of ~/.local/state when it is set).\n"
    "\n"
    "Exit status: 0 success, 1 the phone or the link failed, 2 a usage error (nothing was sent),\n"
    "3 a file could not be read or written, 141 when nothing reads standard output any more;\n"
    "128 + the signal's number when Ctrl-C (130), SIGTERM (143), SIGHUP (129), SIGQUIT (131),\n"
    "SIGUSR1, SIGUSR2 or SIGALRM stopped a command before its change to the phone, or a backup,\n"
    "a restore or an undo between two sections.\n";
#endif

std::string targetList() {
    std::string list;
    for (std::size_t i = 0; i < FirmwareTargetCount; ++i)
        list += "  " + std::to_string(i) + "  " + FirmwareTargets[i] + "\n";
    return list;
}

const CommandSpec& specOf(const std::string& command) {
    for (const CommandSpec& spec : Commands) {
        if (command == spec.name)
            return spec;
    }
    throw UsageError(command.empty() ? "no command given"
                                     : "'" + command + "' is not a command of zav3ctl");
}

} // namespace

std::string usageText() {
    std::string text = std::string(UsageHead) + "\nCommands:\n";
    for (const CommandSpec& spec : Commands)
        text += spec.usage;
    return text + "\n" + UsageNotes + targetList() + UsageTail;
}

std::string commandUsage(const std::string& command) {
    const CommandSpec& spec = specOf(command);
    return "Usage: zav3ctl [OPTIONS] " + std::string(spec.usage).substr(2) + "\n" + UsageNotes +
           targetList() + UsageTail;
}

std::optional<std::string> CommandLine::value(const std::string& option) const {
    const auto found = options.find(option);
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

namespace {

// An argument split at its first "=" when it is a long option given as --opt=value.
struct OptionArgument {
    std::string name;
    std::optional<std::string> attached;
};

OptionArgument splitOption(const std::string& arg) {
    const std::size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos)
        return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// What an argument is, the same before the command and after it.
enum class ArgumentKind { Plain, EndOfOptions, Help, Option };

ArgumentKind kindOf(const std::string& name, bool optionsEnded) {
    if (optionsEnded || name == "-" || name.rfind("-", 0) != 0)
        return ArgumentKind::Plain;
    if (name == "--")
        return ArgumentKind::EndOfOptions;
    if (name == "--help" || name == "-h")
        return ArgumentKind::Help;
    return ArgumentKind::Option;
}

// The arguments read one at a time; an option's value is attached by "=" or the next argument.
struct ArgumentReader {
    const std::vector<std::string>& args;
    std::size_t at = 1;
    bool optionsEnded = false; // after "--" every argument is an argument

    std::string valueOf(const OptionArgument& option) {
        if (option.attached)
            return *option.attached;
        if (at + 1 >= args.size())
            throw UsageError(option.name + " needs a value");
        return args[++at];
    }
};

void requireNoValue(const OptionArgument& option) {
    if (option.attached)
        throw UsageError(option.name + " takes no value");
}

// An option given before the command: one of zav3ctl's own.
void readGlobalOption(ArgumentReader& reader, const OptionArgument& option, CommandLine& line) {
    const std::string& arg = option.name;
    if (arg == "--version") {
        requireNoValue(option);
        line.version = true;
    } else if (arg == "--trace") {
        requireNoValue(option);
        line.trace = true;
    } else if (arg == "--port") {
        const std::string port = reader.valueOf(option);
        // Port 0 is no port: the manager passes it only when no port is chosen.
        line.port = decimalIn(port, 1, MaxPort);
        if (!line.port)
            throw UsageError("'" + printableText(port) + "' is no port number: 1 (COM1) to " +
                             std::to_string(MaxPort));
    } else if (arg == "--settings") {
        line.settings = reader.valueOf(option);
    } else if (arg == "--big" || arg == "--small") {
        line.options[arg] = reader.valueOf(option);
    } else {
        throw UsageError("'" + arg + "' is not an option of zav3ctl");
    }
}

// An option given after the command: one the command's own list names.
void readCommandOption(ArgumentReader& reader, const OptionArgument& option,
                       const CommandSpec& spec, CommandLine& line) {
    const std::string& arg = option.name;
    const auto known = std::find_if(spec.options.begin(), spec.options.end(),
                                    [&](const auto& o) { return arg == o.first; });
    if (known == spec.options.end())
        throw UsageError("'" + arg + "' is not an option of " + spec.name);
    if (!known->second)
        requireNoValue(option);
    line.options[arg] = known->second ? reader.valueOf(option) : "";
}

void requireArgumentCount(const CommandSpec& spec, std::size_t given) {
    const std::size_t most = spec.arguments + spec.optionalArguments;
    if (given < spec.arguments || given > most)
        throw UsageError(std::string(spec.name) + " takes " +
                         (spec.optionalArguments > 0 ? "at most " : "") + std::to_string(most) +
                         " argument" + (most == 1 ? "" : "s") + ", not " + std::to_string(given));
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    ArgumentReader reader{args};
    const CommandSpec* spec = nullptr; // known once the command is
    for (; reader.at < args.size(); ++reader.at) {
        const OptionArgument option = splitOption(args[reader.at]);
        switch (kindOf(option.name, reader.optionsEnded)) {
        case ArgumentKind::Plain:
            if (spec) {
                line.arguments.push_back(args[reader.at]);
                break;
            }
            line.command = args[reader.at];
            if (line.help || line.version)
                return line;
            spec = &specOf(line.command);
            break;
        case ArgumentKind::EndOfOptions:
            reader.optionsEnded = true;
            break;
        case ArgumentKind::Help:
            if (!spec)
                requireNoValue(option);
            line.help = true;
            if (spec)
                return line; // the command's own help: what follows is not read
            break;
        case ArgumentKind::Option:
            if (spec)
                readCommandOption(reader, option, *spec, line);
            else
                readGlobalOption(reader, option, line);
            break;
        }
    }
    if (line.help || line.version)
        return line;
    if (!spec)
        spec = &specOf(line.command);
    requireArgumentCount(*spec, line.arguments.size());
    return line;
}
