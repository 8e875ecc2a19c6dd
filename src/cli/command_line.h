#pragma once

#include "sections/slot_map.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

// zav3ctl's command line, taken apart: the options before the command, the command, its
// positional arguments and its own options. Raises UsageError for anything it does not know.
// The highest COM port number (Wine's too).
inline constexpr int MaxPort = 256;

struct CommandLine {
    std::optional<int> port;             // --port N, 1 to MaxPort
    std::optional<std::string> settings; // --settings FILE
    bool trace = false;                  // --trace: every link call on standard error
    bool help = false;                   // with a command: that command's help
    bool version = false;
    std::string command;
    std::vector<std::string> arguments;
    // "--json" -> "", "--big" -> "9-29"; --big and --small given before the command land here too
    std::map<std::string, std::string> options;

    bool has(const std::string& option) const { return options.count(option) > 0; }
    std::optional<std::string> value(const std::string& option) const;
};

CommandLine parseCommandLine(const std::vector<std::string>& args);

// A section address as written on a command line: GROUP-SLOT in decimal, each 0 to 255 ("18-9").
SectionAddress parseSectionAddress(const std::string& text);

// A slot range FIRST-LAST in decimal, each 0 to 255, the last not below the first.
struct SlotSpan {
    int first = 0;
    int count = 0;
};
SlotSpan parseSlotSpan(const std::string& text, const char* option);

// A firmware target: the text of one ("0x37BDD8 - Z7 4.5.6/4"), or the index of one of the
// options dialog's seven items. Raises UsageError when the text's address is no number.
std::string parseFirmwareTargetArgument(const std::string& text);

// The whole help, and one command's.
std::string usageText();
std::string commandUsage(const std::string& command);
