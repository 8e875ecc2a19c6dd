/*
 * Writes a phone section and then proves the write by reading back the section's size in a second,
 * separate period of GBP mode; only a size equal to the length written counts as success.
 * verifiedWrite ends its write period before CheckUploadedSize opens its own, and the check's
 * message box tells the user the outcome before the final status is shown.
 */
#include "mod/verified_write.h"

#include "link/gbp_mode_period.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"

#include <string>

namespace {

std::string uploadedSize(int size) {
    return std::string(CommandTexts::UploadedSuccessfully) + " Size: " + std::to_string(size) +
           " bytes";
}

} // namespace

int CheckUploadedSize(const PhoneSession& session, int group, int slot, int expectedLength) {
    session.user.status(CommandTexts::CheckingData);
    auto period = enterGbpMode(session);
    if (!period)
        return -1;
    const int size = session.link.GetNVMFileSize(group, slot);
    period->end();
    // An error code is never a length, so it always counts as a failed upload.
    if (size < 0 || size != expectedLength) {
        session.user.message(CommandTexts::UploadedWithError, ErrorCaption);
        return -1;
    }
    session.user.message(uploadedSize(size), SuccessCaption);
    return size;
}

VerifiedWrite verifiedWrite(const PhoneSession& session, int group, int slot,
                            const std::uint8_t* data, int length) {
    VerifiedWrite done;
    auto period = enterGbpMode(session);
    if (!period)
        return done;
    const int answer = session.link.WriteNVMFile(group, slot, data, length);
    // With a length of 0 the data pointer may be null, so an empty copy is made instead of a range
    // over it; the phone's answer is kept even when it reports a failure.
    done.sent = SentWrite{length > 0 ? Bytes(data, data + length) : Bytes{}, answer};
    period->end();
    done.checked = CheckUploadedSize(session, group, slot, length);
    session.user.commandOver();
    session.user.status(CommandTexts::Uploaded);
    return done;
}
