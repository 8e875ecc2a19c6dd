// zav3ctl's commands on single sections and on the watched ranges, each the same steps as the
// manager's command of that name: Full Refresh, Download, Upload, Clear and Convert. Whatever
// changes the phone is then read back and compared byte for byte with what was sent.

#include "cli/cli_context.h"
#include "cli/commands/section_listing.h"
#include "cli/commands/write_check.h"
#include "cli/exit_status.h"
#include "cli/history/history_keeping.h"
#include "cli/input_files.h"
#include "cli/interrupts.h"
#include "cli/printable_text.h"
#include "link/gbp_entry_points.h"
#include "link/gbp_mode_period.h"
#include "platform/file_io.h"
#include "platform/zav_error.h"
#include "sections/section_probe.h"
#include "shell/command_texts.h"
#include "transfer/firmware_targets.h"
#include "transfer/program_upload.h"
#include "transfer/section_convert.h"
#include "transfer/section_transfers.h"
#include "transfer/transfer_sizes.h"
#include "transfer/ufif_conversion.h"
#include "transfer/whole_section_read.h"

#include <map>
#include <utility>
#include <vector>

namespace {

int statusOf(UploadOutcome outcome) {
    switch (outcome) {
    case UploadOutcome::Uploaded:
        return ExitSuccess;
    case UploadOutcome::TooBig:
        return ExitUsage;
    case UploadOutcome::UploadError:
    case UploadOutcome::NotSent:
        break;
    }
    return ExitPhoneFailed;
}

// Every watched slot in the order Full Refresh probes them.
std::vector<SectionAddress> watchedSlots(const SlotRanges& ranges) {
    std::vector<SectionAddress> slots;
    for (int slot = ranges.firstBig; slot < ranges.firstBig + ranges.bigSlots; ++slot)
        slots.push_back({BigGroup, slot});
    for (int slot = ranges.firstSmall; slot < ranges.firstSmall + ranges.smallSlots; ++slot)
        slots.push_back({SmallGroup, slot});
    return slots;
}

// A write that the phone's copy does not prove: said, with what is where, for status 1.
int notWritten(CliContext& c, SectionAddress at, const std::string& why) {
    c.user.say("zav3ctl: section " + CommandTexts::sectionAddress(at) + " was not written: " + why);
    return ExitPhoneFailed;
}

// A single-section command that went on to its end although a stop was asked for once its
// change had begun: said last, below what was done.
void noteDeferredInterrupt(CliContext& c, SectionAddress at) {
    if (interruptSignal() != 0)
        c.user.say(std::string("zav3ctl: interrupted by ") + interruptName(interruptSignal()) +
                   "; the steps on section " + CommandTexts::sectionAddress(at) +
                   " were finished first");
}

} // namespace

int runList(CliContext& c) {
    const bool json = c.line.has("--json");
    const bool headers = !c.line.has("--sizes-only");
    const std::vector<SectionAddress> slots = watchedSlots(c.ranges);
    std::map<std::pair<int, int>, SectionEntry> entries;
    std::size_t shown = 0;
    bool failed = false;
    // Rows go out in order as their probes end; a slot that a failure left out gets its row
    // when the listing passes it.
    const auto print = [&](const ListedSlot& slot) {
        c.user.endProgress();
        c.out << (json ? sectionJson(slot) : sectionLine(slot)) << "\n" << std::flush;
        requireOutput(c.out);
    };
    const auto showUpTo = [&](SectionAddress at, int result) {
        while (shown < slots.size() && !(slots[shown] == at))
            print({slots[shown++], ListedSlot::State::NotProbed, {}, 0});
        if (shown == slots.size())
            return;
        ListedSlot slot{at, headers ? ListedSlot::State::Probed : ListedSlot::State::SizeOnly,
                        entries[{at.group, at.slot}], 0};
        if (result < 0) {
            failed = true;
            slot.state = ListedSlot::State::Failed;
            slot.error = result;
        }
        print(slot);
        ++shown;
    };
    const auto entryFor = [&entries](int group, int slot) -> SectionEntry& {
        return entries[{group, slot}];
    };
    if (!probeRanges(c.session(), c.ranges, headers, entryFor,
                     [&](int group, int slot, int result) {
                         showUpTo({group, slot}, result);
                     }))
        return ExitPhoneFailed;
    while (shown < slots.size())
        print({slots[shown++], ListedSlot::State::NotProbed, {}, 0});
    return failed ? ExitPhoneFailed : ExitSuccess;
}

int runRead(CliContext& c) {
    const SectionAddress at = parseSectionAddress(c.line.arguments[0]);
    const std::string& file = c.line.arguments[1];
    const PhoneSession session = c.session();
    c.user.status(CommandTexts::DownloadingData);
    auto period = enterGbpMode(session);
    if (!period)
        return ExitPhoneFailed;
    const WholeSection section = readWholeSectionDuring(*period, at);
    period->end();
    if (section.found == WholeSection::Found::Missing) {
        c.user.say("zav3ctl: the phone holds no section " + CommandTexts::sectionAddress(at));
        return ExitPhoneFailed;
    }
    if (section.found == WholeSection::Found::Failed)
        return ExitPhoneFailed;
    if (file == "-")
        c.out.write(reinterpret_cast<const char*>(section.bytes.data()),
                    static_cast<std::streamsize>(section.bytes.size()));
    else
        writeFileBytes(file, section.bytes.data(), section.bytes.size());
    c.user.status(CommandTexts::Downloaded);
    return ExitSuccess;
}

int runWrite(CliContext& c) {
    const SectionAddress at = parseSectionAddress(c.line.arguments[0]);
    const std::string& file = c.line.arguments[1];
    const auto convertTo = c.line.value("--convert");
    if (convertTo && c.line.has("--no-convert"))
        throw UsageError("--convert and --no-convert exclude each other");
    const std::string target = convertTo ? parseFirmwareTargetArgument(*convertTo) : "";
    // The file is read once, and what cannot be sent stops here, before the phone is bound: a
    // file that cannot be read, one too long for the section, or a UFIF 2.0 program without an
    // answer to the conversion question.
    const FilePrefix image = readInputFile(file, UploadBufferSize, c.in);
    const std::string shownFile = file == "-" ? "standard input" : printableText(file);
    // Nothing to write is a mistake (a failed pipe, a file not yet filled), never a request to
    // empty the section: that is what erase is for.
    if (image.fileLength == 0)
        throw UsageError(shownFile + " is empty: nothing was sent. To empty section " +
                         CommandTexts::sectionAddress(at) + ", use zav3ctl erase " +
                         CommandTexts::sectionAddress(at));
    const std::uint64_t limit = uploadLimitFor(at.group);
    if (image.fileLength > limit)
        throw UsageError(std::string(CommandTexts::FileTooBig) + " (" + shownFile + " holds " +
                         (file == "-" ? "more than " + std::to_string(limit)
                                      : std::to_string(image.fileLength)) +
                         " bytes; section " + CommandTexts::sectionAddress(at) + " takes at most " +
                         std::to_string(limit) + ")");
    const bool answered = convertTo || c.line.has("--no-convert");
    if (!answered && isUfif20Image(image.bytes.data(), image.bytes.size()))
        throw UsageError(shownFile + " is a UFIF 2.0 program: convert it with --convert TARGET, "
                                     "or send it as it is with --no-convert");
    UploadChoices choices;
    choices.askConversion = [convertTo] {
        return convertTo ? ConversionAnswer::Convert : ConversionAnswer::AsIs;
    };
    choices.firmwareTarget = [&target] { return target; };
    const PhoneSession session = c.session();
    const InterruptDeferral deferral;
    if (const int kept = keepSectionBeforeChange(c, session, at); kept != ExitSuccess)
        return kept;
    // Success is said below, once the phone's copy has been compared with what was sent.
    c.user.setQuiet(true);
    c.user.status(CommandTexts::UploadingData);
    SectionEntry entry;
    const UploadResult uploaded = uploadImage(session, at, image, choices, {true, entry});
    int status = statusOf(uploaded.outcome);
    if (status == ExitUsage) {
        closeHistoryStep(c, {}, false);
        return status;
    }
    if (const auto problem = writeProblem(session, uploaded.sent, at))
        status = notWritten(c, at, *problem);
    else if (status == ExitSuccess)
        c.user.say(CommandTexts::UploadedSuccessfully);
    if (status == ExitSuccess)
        closeHistoryStep(c, {leftHolding(at, uploaded.sent->bytes)}, true);
    else
        closeHistoryStep(c, {}, false);
    noteDeferredInterrupt(c, at);
    return status;
}

int runErase(CliContext& c) {
    const SectionAddress at = parseSectionAddress(c.line.arguments[0]);
    SectionEntry entry;
    c.user.resetErrors();
    const PhoneSession session = c.session();
    const InterruptDeferral deferral;
    if (const int kept = keepSectionBeforeChange(c, session, at); kept != ExitSuccess)
        return kept;
    const bool erased = eraseSection(session, at, {true, entry}).has_value();
    int status = ExitSuccess;
    if (!erased || c.user.errorShown()) {
        status = ExitPhoneFailed;
    } else if (entry.kind != SectionKind::Empty) {
        c.user.say("zav3ctl: the phone still holds section " + CommandTexts::sectionAddress(at) +
                   " after the erase (" + std::to_string(entry.size) + " bytes)");
        status = ExitPhoneFailed;
    }
    if (status == ExitSuccess)
        closeHistoryStep(c, {leftErased(at)}, true);
    else
        closeHistoryStep(c, {}, false);
    noteDeferredInterrupt(c, at);
    return status;
}

int runConvert(CliContext& c) {
    const SectionAddress at = parseSectionAddress(c.line.arguments[0]);
    std::string target;
    if (const auto given = c.line.value("--target"))
        target = parseFirmwareTargetArgument(*given);
    else if (c.firmwareTargetIndex)
        target = FirmwareTargets[*c.firmwareTargetIndex];
    else
        throw UsageError("the settings choose no firmware target: give one with --target");
    const std::string copy = c.line.value("--copy").value_or(ScratchProgramName);
    const std::string original = copy + ".orig";
    const PhoneSession session = c.session();
    const InterruptDeferral deferral;
    // Success is said below, once the phone's copy has been compared with what was sent.
    c.user.setQuiet(true);
    SectionEntry entry;
    SectionEntry erased;
    bool erasedNow = false;
    std::string refused;
    int kept = ExitSuccess;
    // Only a UFIF 2.0 program is converted: anything else would be erased and written back for
    // nothing, at the risk of losing it. Its bytes as read are kept before the erase.
    const auto accept = [&](const std::uint8_t* image, std::size_t n) {
        if (!isUfif20Image(image, n)) {
            refused = "section " + CommandTexts::sectionAddress(at) +
                      " holds no UFIF 2.0 program; nothing was changed";
            return false;
        }
        // A stop asked for while the section was read ends the command before anything is
        // written, the copies included.
        if (interruptSignal() != 0)
            throw StoppedBeforeChange{};
        // The read was of the whole section: it is what the history keeps.
        kept = keepInHistory(c, {{at, Bytes(image, image + n)}});
        if (kept != ExitSuccess)
            return false;
        writeFileBytes(original, image, n);
        return true;
    };
    const auto erase = [&] {
        const auto probed = eraseSection(session, at, {true, erased});
        erasedNow = probed == 0;
    };
    const ConvertResult converted = convertSection(
        session, at, [&target] { return target; }, copy, erase, {true, entry}, accept);
    if (!refused.empty()) {
        c.user.say("zav3ctl: " + refused);
        return ExitPhoneFailed;
    }
    if (kept != ExitSuccess)
        return kept;
    if (converted.outcome == UploadOutcome::NotSent) {
        closeHistoryStep(
            c, erasedNow ? std::vector<LeftSection>{leftErased(at)} : std::vector<LeftSection>{},
            false);
        const auto size = converted.checkedSize;
        if (size && *size > static_cast<int>(ConvertBufferSize))
            throw UsageError("section " + CommandTexts::sectionAddress(at) + " holds " +
                             std::to_string(*size) + " bytes, more than convert takes (" +
                             std::to_string(ConvertBufferSize) + "); nothing was changed");
        return ExitPhoneFailed;
    }
    int status = ExitSuccess;
    if (const auto problem = writeProblem(session, converted.sent, at)) {
        // The phone may have lost the program: say so, where it is kept, and how to put it back
        // (the program as it was is UFIF 2.0, which write sends only when told to).
        const std::string address = CommandTexts::sectionAddress(at);
        c.user.say(
            "zav3ctl: section " + address + (erasedNow ? " was erased and" : "") +
            " was not written back: " + *problem + ". The converted program is in " +
            printableText(copy) + ", the program as it was in " + printableText(original) + ". " +
            (c.keptStep != 0 ? "zav3ctl undo --force puts the program back as it was, as "
                               "does "
                             : std::string("To put the program back as it was: ")) +
            "zav3ctl write --no-convert " + address + " " + printableText(original) +
            "; zav3ctl write " + address + " " + printableText(copy) + " writes the converted one");
        status = ExitPhoneFailed;
    } else {
        status = statusOf(converted.outcome);
        if (status == ExitSuccess)
            c.user.say(CommandTexts::UploadedSuccessfully);
    }
    if (status == ExitSuccess)
        closeHistoryStep(c, {leftHolding(at, converted.sent->bytes)}, true);
    else
        closeHistoryStep(c, {}, false);
    noteDeferredInterrupt(c, at);
    return status;
}
