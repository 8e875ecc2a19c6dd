// zav3ctl's commands on single sections and on the watched ranges, each the same steps as the
// manager's command of that name: Full Refresh, Download, Upload, Clear and Convert.

#include "cli/cli_context.h"
#include "cli/exit_status.h"
#include "cli/section_listing.h"
#include "platform/file_io.h"
#include "sections/section_probe.h"
#include "shell/command_texts.h"
#include "transfer/firmware_targets.h"
#include "transfer/program_upload.h"
#include "transfer/section_convert.h"
#include "transfer/section_transfers.h"
#include "transfer/transfer_sizes.h"
#include "transfer/ufif_conversion.h"

#include <map>
#include <utility>

namespace {

// The ranges to list: the settings' ones, with --big and --small in their place.
SlotRanges listedRanges(const CliContext& c) {
    // Starts from the settings' ranges and replaces a range's first slot and count when --big or
    // --small gives one; parseSlotSpan handles bad text. The combined check runs on the result, so
    // a flag can make ranges that fit in the settings too many rows, and a usage error is thrown.
    SlotRanges ranges = c.ranges;
    if (const auto big = c.line.value("--big")) {
        const SlotSpan span = parseSlotSpan(*big, "--big");
        ranges.firstBig = span.first;
        ranges.bigSlots = span.count;
    }
    if (const auto small = c.line.value("--small")) {
        const SlotSpan span = parseSlotSpan(*small, "--small");
        ranges.firstSmall = span.first;
        ranges.smallSlots = span.count;
    }
    if (!slotRangesFit(ranges.firstBig, ranges.bigSlots, ranges.firstSmall, ranges.smallSlots))
        throw UsageError("the big and small slots together are more than " +
                         std::to_string(MaxSlotRows));
    return ranges;
}

// TooBig maps to ExitUsage. UploadError, NotSent and any value outside the switch fall through to
// ExitPhoneFailed.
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

} // namespace

// probeRanges fills entries through entryFor and reports each section through show. show prints a
// line as soon as its result comes. A negative result prints nothing but marks the listing failed.
// probeRanges returning false ends it with ExitPhoneFailed at once.
int runList(CliContext& c) {
    const SlotRanges ranges = listedRanges(c);
    const bool json = c.line.has("--json");
    std::map<std::pair<int, int>, SectionEntry> entries;
    bool failed = false;
    // operator[] makes a default entry on first use, so every address probeRanges asks for gets a
    // slot to fill.
    const auto entryFor = [&entries](int group, int slot) -> SectionEntry& {
        return entries[{group, slot}];
    };
    const auto show = [&](int group, int slot, int result) {
        if (result < 0) {
            failed = true;
            return;
        }
        // The same key as entryFor's, so this reads the entry just filled for that section.
        const SectionEntry& entry = entries[{group, slot}];
        c.user.endProgress();
        c.out << (json ? sectionJson({group, slot}, entry) : sectionLine({group, slot}, entry))
              << "\n"
              << std::flush;
    };
    // The third argument is true unless --sizes-only is given.
    if (!probeRanges(c.phone(), ranges, !c.line.has("--sizes-only"), entryFor, show))
        return ExitPhoneFailed;
    return failed ? ExitPhoneFailed : ExitSuccess;
}

// Reads into a buffer of DownloadBufferSize bytes, and sends on only the n bytes readSection
// reports.
int runRead(CliContext& c) {
    const SectionAddress at = parseSectionAddress(c.line.arguments[0]);
    const std::string& file = c.line.arguments[1];
    Bytes buffer(DownloadBufferSize);
    const auto n = readSection(c.phone(), at, buffer);
    if (!n)
        return ExitPhoneFailed;
    // "-" writes the raw bytes to standard output, which is in binary mode on Windows, instead of
    // to a file.
    if (file == "-")
        c.out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(*n));
    else
        writeFileBytes(file, buffer.data(), *n);
    c.user.status(CommandTexts::Downloaded);
    return ExitSuccess;
}

int runWrite(CliContext& c) {
    const SectionAddress at = parseSectionAddress(c.line.arguments[0]);
    const std::string& file = c.line.arguments[1];
    const auto convertTo = c.line.value("--convert");
    if (convertTo && c.line.has("--no-convert"))
        throw UsageError("--convert and --no-convert exclude each other");
    // parseFirmwareTargetArgument turns the --convert text into a target; without --convert the
    // target stays empty.
    const std::string target = convertTo ? parseFirmwareTargetArgument(*convertTo) : "";
    // A file that cannot be read, or a UFIF 2.0 program without an answer to the conversion
    // question, stops here, before the phone is bound.
    const FilePrefix start = readFilePrefix(file, UploadBufferSize);
    // With neither flag given, a UFIF 2.0 image stops with a usage error before the phone is
    // bound; other files need no answer.
    const bool answered = convertTo || c.line.has("--no-convert");
    if (!answered && isUfif20Image(start.bytes.data(), start.bytes.size()))
        throw UsageError(file + " is a UFIF 2.0 program: convert it with --convert TARGET, or "
                                "send it as it is with --no-convert");
    UploadChoices choices;
    // The answer comes from the flags alone, never from a prompt: Convert with --convert, AsIs
    // otherwise (--no-convert, or a file that is not UFIF 2.0).
    choices.askConversion = [convertTo] {
        return convertTo ? ConversionAnswer::Convert : ConversionAnswer::AsIs;
    };
    choices.firmwareTarget = [&target] { return target; };
    SectionEntry entry;
    // The entry is local, so what the upload records in it is not shown afterwards.
    return statusOf(uploadFile(c.phone(), at, file, choices, {true, entry}));
}

// Errors are reset first so that errorShown reports only this erase. A failure shown to the user
// counts even when eraseSection returns true. After that, the entry it records must say Empty, or
// the leftover size is reported.
int runErase(CliContext& c) {
    const SectionAddress at = parseSectionAddress(c.line.arguments[0]);
    SectionEntry entry;
    c.user.resetErrors();
    if (!eraseSection(c.phone(), at, {true, entry}) || c.user.errorShown())
        return ExitPhoneFailed;
    if (entry.kind != SectionKind::Empty) {
        c.user.say("zav3ctl: the phone still holds section " +
                   CommandTexts::sectionAddress(at.group, at.slot) + " after the erase (" +
                   std::to_string(entry.size) + " bytes)");
        return ExitPhoneFailed;
    }
    return ExitSuccess;
}

// The target comes from --target, then from the settings' index into FirmwareTargets. Without
// either, a usage error is thrown before the phone is bound. The copy name defaults to
// ScratchProgramName.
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
    const PhoneSession session = c.phone();
    SectionEntry entry;
    SectionEntry erased;
    // convertSection calls this to erase the section, and the erase records its result in erased.
    const auto erase = [&] { eraseSection(session, at, {true, erased}); };
    const UploadOutcome outcome =
        convertSection(session, at, [&target] { return target; }, copy, erase, {true, entry});
    // After an upload error the user is told which name holds the converted program.
    if (outcome == UploadOutcome::UploadError)
        c.user.say("zav3ctl: the converted program is kept in " + copy);
    return statusOf(outcome);
}
