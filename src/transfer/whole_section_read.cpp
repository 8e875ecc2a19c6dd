/*
 * Reads a section whole inside a GBP mode period the caller holds. It asks for the size, refuses a
 * size above one transfer's limit, then reads exactly that many bytes. Each failure shows its box
 * and returns the default Failed result.
 */
#include "transfer/whole_section_read.h"

#include "bridge_protocol/bridge_protocol.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"

WholeSection readWholeSectionDuring(const GbpModePeriod& period, SectionAddress at) {
    const PhoneSession session = period.session();
    const int size = session.link.GetNVMFileSize(at.group, at.slot);
    // A size meaning empty is tested before the error case, so it yields Missing and shows no box.
    if (sizeMeansEmpty(size))
        return {WholeSection::Found::Missing, {}};
    if (size < 0) {
        session.user.message(CommandTexts::errorGettingSectionSize(at.group, at.slot),
                             ErrorCaption);
        return {};
    }
    // The size came back fine; it is the section that is more than one read may carry.
    if (size > bridge::MaxTransfer) {
        session.user.message("Section " + CommandTexts::sectionAddress(at) +
                                 " is too big to read: " + std::to_string(size) +
                                 " bytes, more than the " + std::to_string(bridge::MaxTransfer) +
                                 " that one read may carry",
                             ErrorCaption);
        return {};
    }
    Bytes data(static_cast<std::size_t>(size));
    const int read = session.link.ReadNVMFile(at.group, at.slot, data.data(), size);
    // A short read also fails: a size of 4000 with 3000 bytes read shows "(3000 of 4000 bytes)"
    // and returns Failed.
    if (read != size) {
        session.user.message(CommandTexts::errorReadingSection(at.group, at.slot) + " (" +
                                 std::to_string(read) + " of " + std::to_string(size) + " bytes)",
                             ErrorCaption);
        return {};
    }
    return {WholeSection::Found::Bytes, std::move(data)};
}
