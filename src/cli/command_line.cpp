#include "cli/command_line.h"

#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "platform/zav_error.h"
#include "transfer/firmware_targets.h"
#include "transfer/ufif_conversion.h"

#include <algorithm>
#include <cctype>

const char* const UsageText =
    "Usage: zav3ctl [--port N] [--settings FILE] COMMAND [ARGUMENTS]\n"
    "       zav3ctl --help | --version\n"
    "\n"
    "Commands:\n"
    "  list [--big FIRST-LAST] [--small FIRST-LAST] [--sizes-only] [--json]\n"
    "                      probe the watched slots, as Full Refresh does; one line per slot\n"
    "  read G-S FILE       save a section to FILE (- for standard output)\n"
    "  write G-S FILE [--convert TARGET | --no-convert]\n"
    "                      write FILE into a section; a UFIF 2.0 program needs one of the two\n"
    "  erase G-S           erase a section\n"
    "  convert G-S [--target TARGET] [--copy FILE]\n"
    "                      convert a UFIF 2.0 program in the phone to UFIF 2.1, keeping a copy\n"
    "                      in FILE (temp.prg) while the section is rewritten\n"
    "  backup DIR [--all]  save every existing section of the watched ranges and 2-16, 2-17,\n"
    "                      2-18 (with --all: every slot of groups 2, 17 and 18) into DIR\n"
    "  restore DIR [--yes] write a backup back, each section checked by its size\n"
    "\n"
    "G-S is a section address in decimal (18-9). TARGET is a firmware target as the options\n"
    "dialog offers it (\"0x37BDD8 - Z7 4.5.6/4\") or the index 0-6 of one of its items. The port\n"
    "(1 = COM1) and the slot ranges come from the manager's settings file unless given.\n"
    "\n"
    "Exit status: 0 success, 1 the phone or the link failed, 2 a usage error (nothing was sent),\n"
    "3 a file could not be read or written.\n";

namespace {

struct CommandSpec {
    const char* name;
    std::size_t arguments;
    std::vector<std::pair<const char*, bool>> options; // name, takes a value
};

const CommandSpec Commands[] = {
    {"list", 0, {{"--big", true}, {"--small", true}, {"--sizes-only", false}, {"--json", false}}},
    {"read", 2, {}},
    {"write", 2, {{"--convert", true}, {"--no-convert", false}}},
    {"erase", 1, {}},
    {"convert", 1, {{"--target", true}, {"--copy", true}}},
    {"backup", 1, {{"--all", false}}},
    {"restore", 1, {{"--yes", false}}},
};

const CommandSpec& specOf(const std::string& command) {
    for (const CommandSpec& spec : Commands) {
        if (command == spec.name)
            return spec;
    }
    throw UsageError(command.empty() ? "no command given"
                                     : "'" + command + "' is not a command of zav3ctl");
}

} // namespace

std::optional<std::string> CommandLine::value(const std::string& option) const {
    const auto found = options.find(option);
    if (found == options.end())
        return std::nullopt;
    return found->second;
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::size_t at = 1;
    const auto valueOf = [&](const std::string& option) {
        if (at + 1 >= args.size())
            throw UsageError(option + " needs a value");
        return args[++at];
    };
    for (; at < args.size() && line.command.empty(); ++at) {
        const std::string& arg = args[at];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--port") {
            const std::string port = valueOf(arg);
            line.port = decimalIn(port, 0, 255);
            if (!line.port)
                throw UsageError("'" + port + "' is no port number (1 is COM1)");
        } else if (arg == "--settings") {
            line.settings = valueOf(arg);
        } else if (arg.rfind("-", 0) == 0) {
            throw UsageError("'" + arg + "' is not an option of zav3ctl");
        } else {
            line.command = arg;
        }
    }
    if (line.help || line.version)
        return line;
    const CommandSpec& spec = specOf(line.command);
    for (; at < args.size(); ++at) {
        const std::string& arg = args[at];
        if (arg.size() > 1 && arg.rfind("-", 0) == 0) {
            const auto option = std::find_if(spec.options.begin(), spec.options.end(),
                                             [&](const auto& o) { return arg == o.first; });
            if (option == spec.options.end())
                throw UsageError("'" + arg + "' is not an option of " + spec.name);
            line.options[arg] = option->second ? valueOf(arg) : "";
        } else {
            line.arguments.push_back(arg);
        }
    }
    if (line.arguments.size() != spec.arguments)
        throw UsageError(std::string(spec.name) + " takes " + std::to_string(spec.arguments) +
                         " argument" + (spec.arguments == 1 ? "" : "s") + ", not " +
                         std::to_string(line.arguments.size()));
    return line;
}

SectionAddress parseSectionAddress(const std::string& text) {
    const auto pair = bytePair(text);
    if (!pair)
        throw UsageError("'" + text +
                         "' is no section address: write GROUP-SLOT in decimal, "
                         "as 18-9");
    return {pair->first, pair->second};
}

SlotSpan parseSlotSpan(const std::string& text, const char* option) {
    const auto pair = bytePair(text);
    if (!pair || pair->second < pair->first)
        throw UsageError(std::string(option) +
                         " takes FIRST-LAST in decimal, each 0 to 255, "
                         "the last not below the first, not '" +
                         text + "'");
    return {pair->first, pair->second - pair->first + 1};
}

std::string parseFirmwareTargetArgument(const std::string& text) {
    if (const auto index = decimalIn(text, 0, static_cast<int>(FirmwareTargetCount) - 1))
        return FirmwareTargets[*index];
    try {
        parseFirmwareTarget(text);
    } catch (const ZavError& error) {
        throw UsageError(std::string(error.what()) + " as a firmware target");
    }
    return text;
}
