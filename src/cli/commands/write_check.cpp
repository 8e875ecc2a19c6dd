/*
 * Checks a write by reading the section back and comparing it with what was sent. writeProblem
 * first rejects a write that never went out or that the library answered with a negative number.
 * It then calls comparePhoneCopy, which enters a GBP mode period of its own, reads the whole
 * section and compares it byte for byte.
 */
#include "cli/commands/write_check.h"

#include "link/gbp_mode_period.h"
#include "shell/command_texts.h"
#include "transfer/whole_section_read.h"

PhoneCopy comparePhoneCopy(const PhoneSession& session, SectionAddress at, const Bytes& expected,
                           Bytes* held) {
    session.user.status(CommandTexts::CheckingData);
    // If the mode cannot be entered, nothing is read and the result is Failed.
    auto period = enterGbpMode(session);
    if (!period)
        return PhoneCopy::Failed;
    const WholeSection copy = readWholeSectionDuring(*period, at);
    // held gets the bytes read even when they differ, so the caller can show what the phone holds.
    if (held)
        *held = copy.bytes;
    switch (copy.found) {
    case WholeSection::Found::Bytes:
        return copy.bytes == expected ? PhoneCopy::Same : PhoneCopy::Other;
    case WholeSection::Found::Missing:
        // A missing section counts as Same only when no bytes were expected.
        return expected.empty() ? PhoneCopy::Same : PhoneCopy::Missing;
    case WholeSection::Found::Failed:
        break;
    }
    return PhoneCopy::Failed;
}

std::optional<std::string> writeProblem(const PhoneSession& session,
                                        const std::optional<SentWrite>& sent, SectionAddress at) {
    if (!sent)
        return "nothing was sent";
    // Only a negative answer counts as a refusal; zero and positive answers go on to the
    // read-back.
    if (sent->answer < 0)
        return "the phone answered " + std::to_string(sent->answer) + " to the write";
    switch (comparePhoneCopy(session, at, sent->bytes)) {
    case PhoneCopy::Same:
        return std::nullopt;
    case PhoneCopy::Other:
        return "the phone holds other bytes than were sent";
    case PhoneCopy::Missing:
        return "the phone holds no section there";
    case PhoneCopy::Failed:
        break;
    }
    return "it could not be read back to check it";
}
