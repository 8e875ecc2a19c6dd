#include "mod/preferences_steps.h"

#include "link/gbp_mode_period.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"

std::optional<PreferencesView> readPreferences(const PhoneSession& session) {
    session.user.commandRunning();
    if (!enterGbpMode(session))
        return std::nullopt;
    GbpModePeriod period(session);
    // Zeroed, so bytes a short read leaves untouched never hold anything stale.
    PreferencesRecordBytes record{};
    const int read = session.link.ReadNVMFile(PreferencesGroup, PreferencesSlot, record.data(),
                                              static_cast<int>(record.size()));
    // A failed read is told while still in GBP mode.
    if (read < 0)
        session.user.message(CommandTexts::errorReadingSection(PreferencesGroup, PreferencesSlot),
                             ErrorCaption);
    period.end();
    session.user.commandOver();
    if (read < 0)
        return std::nullopt;
    return decodePreferencesRecord(record, read);
}

bool writePreferences(const PhoneSession& session, const PreferencesRecordBytes& record) {
    if (!enterGbpMode(session))
        return false;
    GbpModePeriod period(session);
    session.link.WriteNVMFile(PreferencesGroup, PreferencesSlot, record.data(),
                              static_cast<int>(record.size()));
    period.end();
    session.user.status(CommandTexts::Uploaded);
    return true;
}
