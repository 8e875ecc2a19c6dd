#include "transfer/whole_section_read.h"

#include "bridge_protocol/bridge_protocol.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"

WholeSection readWholeSection(const PhoneSession& session, SectionAddress at) {
    const int size = session.link.GetNVMFileSize(at.group, at.slot);
    if (sizeMeansEmpty(size))
        return {WholeSection::Found::Missing, {}};
    if (size < 0 || size > bridge::MaxTransfer) {
        session.user.message(CommandTexts::errorGettingSectionSize(at.group, at.slot),
                             ErrorCaption);
        return {};
    }
    Bytes data(static_cast<std::size_t>(size));
    const int read = session.link.ReadNVMFile(at.group, at.slot, data.data(), size);
    if (read != size) {
        session.user.message(CommandTexts::errorReadingSection(at.group, at.slot) + " (" +
                                 std::to_string(read) + " of " + std::to_string(size) + " bytes)",
                             ErrorCaption);
        return {};
    }
    return {WholeSection::Found::Bytes, std::move(data)};
}
