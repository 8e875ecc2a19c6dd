/*
 * Builds the warnings zav3ctl prints about its settings file. settingsUseOf decides from the
 * command line which settings a command reads. settingsWarnings reads those values raw, says what
 * is wrong with each and what is used instead, and puts the program and the file's printable path
 * before every sentence. Slot ranges are judged as the manager reads them, through Range and
 * rangeProblems. The port and the firmware target are judged only by whether they are numbers, and
 * the port also by 0 to 3.
 */
#include "cli/settings_warnings.h"

#include "cli/printable_text.h"
#include "platform/int_text.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/settings_keys.h"

#include <cstdint>
#include <optional>

namespace {

using SettingsKeys::ManagerSection;

// A value as the file holds it, and as a number when it is one.
struct RawValue {
    const char* key;
    std::optional<std::string> text;
    std::optional<std::int32_t> number;
};

RawValue rawValue(const IniFile& settings, const char* key) {
    // number stays empty both when the key is unset and when its text is not an integer; text
    // tells the two apart.
    RawValue value{key, settings.readString(ManagerSection, key), std::nullopt};
    if (value.text)
        value.number = tryParseIntText(*value.text);
    return value;
}

std::string shown(const RawValue& value) {
    if (!value.text)
        return std::string(value.key) + " (not set)";
    // The value goes through printableText, so a value holding controls cannot disturb the warning
    // line.
    return std::string(value.key) + "=" + printableText(*value.text);
}

// A range as the manager reads it: a value that is not a number counts as its default.
struct Range {
    RawValue first;
    RawValue count;
    std::int32_t from;
    std::int32_t slots;
};

Range rangeOf(const IniFile& settings, const char* firstKey, const char* countKey,
              std::int32_t defaultFirst, std::int32_t defaultCount) {
    Range range{rawValue(settings, firstKey), rawValue(settings, countKey), 0, 0};
    // An unset or non-numeric value takes the default, but a number out of range is kept as it is,
    // for rangeProblems to judge.
    range.from = range.first.number.value_or(defaultFirst);
    range.slots = range.count.number.value_or(defaultCount);
    return range;
}

// Why the phone has no such range, a sentence for each value that is wrong (a first slot of 300
// "is no slot (0 to 255)"); none when it fits.
std::vector<std::string> rangeProblems(const Range& range) {
    // Problems are sought only when slotRangeFits fails. If a first slot from 0 to 255 and a count
    // that is not negative still fail, such as 250 with 10 slots, the one sentence says they go
    // past slot 255.
    if (slotRangeFits(range.from, range.slots))
        return {};
    std::vector<std::string> problems;
    if (range.from < 0 || range.from > 255)
        problems.push_back(shown(range.first) + " is no slot (0 to 255)");
    if (range.slots < 0)
        problems.push_back(shown(range.count) + " is no number of slots");
    if (problems.empty())
        problems.push_back(shown(range.count) + " slots from slot " + std::to_string(range.from) +
                           " go past slot 255");
    return problems;
}

// With group 18, first 9 and count 21 this gives "; the default big slots 18-9 to 18-29 are used",
// the last slot being first + count - 1.
std::string defaultRange(const char* which, int group, int first, int count) {
    return "; the default " + std::string(which) + " slots " + std::to_string(group) + "-" +
           std::to_string(first) + " to " + std::to_string(group) + "-" +
           std::to_string(first + count - 1) + " are used";
}

// The number values of a range, with what the manager takes for each value that is not one.
void notNumbers(const std::vector<std::pair<RawValue, std::int32_t>>& values,
                std::vector<std::string>& said) {
    // Only a value that is set but not a number is reported; an unset one is silent.
    for (const auto& [value, fallback] : values) {
        if (value.text && !value.number)
            said.push_back(shown(value) + " is not a number; " + std::to_string(fallback) +
                           " is used");
    }
}

} // namespace

// The port is read unless the command is verify or history, the line gives a port, or doctor has
// --port. Ranges are read for list, and for backup without --all, each unless its own flag
// replaces it. The firmware target is read for convert without --target.
SettingsUse settingsUseOf(const CommandLine& line) {
    const std::string& command = line.command;
    SettingsUse use;
    use.port = command != "verify" && command != "history" && !line.port &&
               !(command == "doctor" && line.has("--port"));
    const bool ranges = command == "list" || (command == "backup" && !line.has("--all"));
    use.bigRange = ranges && !line.has("--big");
    use.smallRange = ranges && !line.has("--small");
    use.firmwareTarget = command == "convert" && !line.has("--target");
    return use;
}

std::vector<std::string> settingsWarnings(const IniFile& settings, const SettingsUse& use) {
    std::vector<std::string> said;
    if (use.port) {
        const RawValue port = rawValue(settings, SettingsKeys::ComPort);
        // A value that is not a number falls back to COM1. A number outside 0 to 3 is only warned
        // about and still used.
        if (port.text && !port.number)
            said.push_back(shown(port) + " is not a number; COM1 is used");
        else if (port.number && (*port.number < 0 || *port.number > 3))
            said.push_back(shown(port) +
                           " chooses none of COM1 to COM4 (0 to 3); port 0 is asked, as the "
                           "manager would");
    }
    // Both ranges are judged even when the command reads only one, because the row total below
    // needs both.
    const Range big = rangeOf(settings, SettingsKeys::FirstBigKey, SettingsKeys::BigSlotsKey,
                              DefaultFirstBig, DefaultBigSlots);
    const Range small = rangeOf(settings, SettingsKeys::FirstSmallKey, SettingsKeys::SmallSlotsKey,
                                DefaultFirstSmall, DefaultSmallSlots);
    const std::vector<std::string> bigProblems = rangeProblems(big);
    const std::vector<std::string> smallProblems = rangeProblems(small);
    // A range's warnings are said only when the command reads that range.
    if (use.bigRange) {
        notNumbers({{big.first, DefaultFirstBig}, {big.count, DefaultBigSlots}}, said);
        for (const std::string& problem : bigProblems)
            said.push_back(problem +
                           defaultRange("big", BigGroup, DefaultFirstBig, DefaultBigSlots));
    }
    if (use.smallRange) {
        notNumbers({{small.first, DefaultFirstSmall}, {small.count, DefaultSmallSlots}}, said);
        for (const std::string& problem : smallProblems)
            said.push_back(problem +
                           defaultRange("small", SmallGroup, DefaultFirstSmall, DefaultSmallSlots));
    }
    // Ranges that fit one by one may still be more rows than the table has: then both go.
    const std::int64_t rows =
        static_cast<std::int64_t>(bigProblems.empty() ? big.slots : DefaultBigSlots) +
        (smallProblems.empty() ? small.slots : DefaultSmallSlots);
    // A range with problems counts at its default size, since the default replaces it. The sum is
    // taken in 64 bits, so two large int32 counts cannot overflow. The warning is given only when
    // the command reads at least one range.
    if ((use.bigRange || use.smallRange) && rows > MaxSlotRows)
        said.push_back(shown(big.count) + " and " + shown(small.count) + " are more than " +
                       std::to_string(MaxSlotRows) + " rows together; the default ranges are used");
    if (use.firmwareTarget) {
        const RawValue target = rawValue(settings, SettingsKeys::FirmwareTarget);
        // The firmware target is checked only for being a number; a number is not checked against
        // the list of targets.
        if (target.text && !target.number)
            said.push_back(shown(target) + " is not a number; target 0 is used");
    }
    // The prefix is added last, so every sentence gets it, with the path made printable.
    const std::string lead = "zav3ctl: " + printableText(settings.path()) + ": ";
    for (std::string& line : said)
        line = lead + line;
    return said;
}
