/*
 * Probes sections over the phone link and records what they hold. One probe asks for the size,
 * then records an empty entry, a size-only program, or a classified header; every path ends with
 * commandOver. probeRanges enters GBP mode once and runs the big range, then the small range, slot
 * by slot before ending the period.
 */
#include "sections/section_probe.h"

#include "link/gbp_mode_period.h"
#include "platform/message_captions.h"
#include "sections/section_classification.h"
#include "shell/command_texts.h"

#include <array>

int probeSection(const PhoneSession& session, int group, int slot, bool readHeader,
                 SectionEntry& entry) {
    session.user.status("Refreshing section " + CommandTexts::sectionAddress(group, slot) + "...");

    const int size = session.link.GetNVMFileSize(group, slot);
    // A negative size that sizeMeansEmpty accepts falls through to the empty case. Any other
    // negative size is an error, and the entry is left untouched.
    if (size < 0 && !sizeMeansEmpty(size)) {
        session.user.message(CommandTexts::errorGettingSectionSize(group, slot), ErrorCaption);
        session.user.commandOver();
        return size;
    }
    // Both 0 and the negative sizes accepted as empty end up here as an Empty entry of size 0.
    if (size <= 0) {
        entry.kind = SectionKind::Empty;
        entry.caption = "< Empty >";
        entry.size = 0;
        session.user.commandOver();
        return 0;
    }
    // Without the header, every non-empty section is recorded as a program with no caption and
    // format word 0.
    if (!readHeader) {
        entry.size = size;
        entry.kind = SectionKind::Program;
        entry.formatWord = 0;
        entry.caption.clear();
        session.user.commandOver();
        return size;
    }

    // Zeroed first, so bytes beyond a short read never carry another section's header.
    std::array<std::uint8_t, SectionHeaderSize> header{};
    // The read may return fewer than SectionHeaderSize bytes; classification is given the count
    // that was actually read.
    const int read = session.link.ReadNVMFile(group, slot, header.data(), SectionHeaderSize);
    if (read < 0) {
        session.user.message(CommandTexts::errorReadingSection(group, slot), ErrorCaption);
        session.user.commandOver();
        return read;
    }
    const SectionClassification found = classifySectionHeader(header, read);
    entry.size = size;
    entry.kind = found.kind;
    entry.caption = found.caption;
    // A classification with no format word keeps the entry's previous word.
    if (found.formatWord)
        entry.formatWord = *found.formatWord;
    session.user.commandOver();
    return size;
}

namespace {

// Probes the slots of one range in order. A failed probe has shown its error; the rest of this
// range is skipped, the next range still runs.
void probeRange(const PhoneSession& session, int group, int firstSlot, int slotCount,
                bool readHeader, const EntryFor& entryFor, const AfterProbe& afterProbe) {
    for (int slot = firstSlot; slot < firstSlot + slotCount; ++slot) {
        const int result = probeSection(session, group, slot, readHeader, entryFor(group, slot));
        if (afterProbe)
            afterProbe(group, slot, result);
        // The afterProbe call for the failed slot has already been made; only the rest of this
        // range is skipped.
        if (result < 0)
            return;
        session.user.sectionsChanged();
    }
}

} // namespace

bool probeRanges(const PhoneSession& session, const SlotRanges& ranges, bool readHeader,
                 const EntryFor& entryFor, const AfterProbe& afterProbe) {
    auto period = enterGbpMode(session);
    if (!period)
        return false;
    probeRange(session, BigGroup, ranges.firstBig, ranges.bigSlots, readHeader, entryFor,
               afterProbe);
    probeRange(session, SmallGroup, ranges.firstSmall, ranges.smallSlots, readHeader, entryFor,
               afterProbe);
    // Signals once more after both ranges, so a change is reported even when a range failed at its
    // first slot or had no slots.
    session.user.sectionsChanged();
    period->end();
    return true;
}
