#include "mod/preferences_steps.h"

#include "link/gbp_mode_period.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"

std::optional<PreferencesView> readPreferences(const PhoneSession& session) {
    session.user.commandRunning();
    auto period = enterGbpMode(session);
    if (!period)
        return std::nullopt;
    // Zeroed, so bytes a short read leaves untouched never hold anything stale.
    PreferencesRecordBytes record{};
    const int read = session.link.ReadNVMFile(PreferencesGroup, PreferencesSlot, record.data(),
                                              static_cast<int>(record.size()));
    // A failed read is told while still in GBP mode.
    if (read < 0)
        session.user.message(CommandTexts::errorReadingSection(PreferencesGroup, PreferencesSlot),
                             ErrorCaption);
    period->end();
    session.user.commandOver();
    if (read < 0)
        return std::nullopt;
    return decodePreferencesRecord(record, read);
}

namespace {

std::string errorWritingSection(int group, int slot) {
    return "Error writing section " + CommandTexts::sectionAddress(group, slot);
}

} // namespace

bool writePreferences(const PhoneSession& session, const PreferencesRecordBytes& record) {
    auto period = enterGbpMode(session);
    if (!period)
        return false;
    const int written = session.link.WriteNVMFile(PreferencesGroup, PreferencesSlot, record.data(),
                                                  static_cast<int>(record.size()));
    // The mod's record has no size check after it: the write's own answer is all there is. A
    // refusal is told while still in GBP mode, as a failed read is.
    if (written < 0)
        session.user.message(errorWritingSection(PreferencesGroup, PreferencesSlot), ErrorCaption);
    period->end();
    session.user.status(written < 0 ? CommandTexts::UploadError : CommandTexts::Uploaded);
    return written >= 0;
}
