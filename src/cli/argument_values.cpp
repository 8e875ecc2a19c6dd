// The values that arguments and options carry, as written on a command line: section
// addresses, slot ranges and firmware targets.

#include "cli/command_line.h"

#include "cli/exit_status.h"
#include "cli/number_text.h"
#include "cli/printable_text.h"
#include "platform/zav_error.h"
#include "transfer/firmware_targets.h"
#include "transfer/ufif_conversion.h"

#include <algorithm>
#include <cctype>

// Any text that bytePair rejects becomes a UsageError, so a bad address ends as a usage error,
// with the expected form shown.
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
    // Turns an inclusive range into a first slot and a count: "20-24" gives {20, 5}, "7-7" gives
    // {7, 1}, and "24-20" is refused.
    return {pair->first, pair->second - pair->first + 1};
}

std::string parseFirmwareTargetArgument(const std::string& text) {
    // A decimal index from 0 to FirmwareTargetCount - 1 selects the table's text. Any other text
    // falls through to the checks below.
    if (const auto index = decimalIn(text, 0, static_cast<int>(FirmwareTargetCount) - 1))
        return FirmwareTargets[*index];
    const std::string refused = "'" + printableText(text) + "' is no firmware target: ";
    // Text that is all digits but was not taken as an index gets the index range in its message
    // rather than the target-text message.
    if (!text.empty() &&
        std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        throw UsageError(refused + "the index of one is 0 to " +
                         std::to_string(FirmwareTargetCount - 1) + " (zav3ctl --help lists them)");
    // A target's text starts with its load address, then a blank: "0x37BDD8 - Z7 4.5.6/4".
    try {
        // The parsed target is discarded; the call only validates, and the caller's text is
        // returned unchanged.
        parseFirmwareTarget(text);
    } catch (const ZavError&) {
        throw UsageError(refused + "give the index of one, 0 to " +
                         std::to_string(FirmwareTargetCount - 1) +
                         ", or its text as zav3ctl --help lists it");
    }
    return text;
}
