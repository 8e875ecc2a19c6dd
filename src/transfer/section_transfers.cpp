/*
 * Carries out the phone-side steps of a transfer. It reads a section's start, writes bytes and
 * then probes them, erases a section with a probe, and turns a probe result into the closing box
 * and status. Every function here that talks to the phone enters and ends its own GBP mode periods
 * through enterGbpMode. When a period cannot be entered, the function returns early with no
 * result.
 */
#include "transfer/section_transfers.h"

#include "link/gbp_mode_period.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"

namespace {

std::optional<std::size_t> readInto(const PhoneSession& session, SectionAddress at, Bytes& buffer) {
    const int count =
        session.link.ReadNVMFile(at.group, at.slot, buffer.data(), static_cast<int>(buffer.size()));
    if (count < 0) {
        session.user.message(CommandTexts::errorReadingSection(at.group, at.slot), ErrorCaption);
        return std::nullopt;
    }
    // A library that claims more than it could have placed must not make us read past the end.
    const auto n = static_cast<std::size_t>(count);
    // The read asks for the whole buffer, so with a 65536-byte buffer a count of 70000 is clamped
    // to 65536.
    return n < buffer.size() ? n : buffer.size();
}

} // namespace

std::optional<std::size_t> readSectionStartInOwnGbpMode(const PhoneSession& session,
                                                        SectionAddress at, Bytes& buffer,
                                                        const CheckInGbpMode& check) {
    session.user.status(CommandTexts::DownloadingData);
    auto period = enterGbpMode(session);
    if (!period)
        return std::nullopt;
    const auto n = readInto(session, at, buffer);
    // The check only runs after a successful read, and while GBP mode is still held; the period
    // ends on every path before the result is acted on.
    const bool passed = n && (!check || check(*n));
    period->end();
    if (!passed)
        return std::nullopt;
    session.user.commandOver();
    return n;
}

WrittenAndProbed writeAndProbe(const PhoneSession& session, SectionAddress at,
                               const std::uint8_t* data, std::size_t n, const ProbeInto& probe) {
    WrittenAndProbed done;
    auto writing = enterGbpMode(session);
    if (!writing)
        return done;
    const int answer = session.link.WriteNVMFile(at.group, at.slot, data, static_cast<int>(n));
    // The write's answer is recorded without being judged; only the probe in the next period
    // decides whether the data took.
    done.sent = SentWrite{Bytes(data, data + n), answer};
    writing->end();

    auto probing = enterGbpMode(session);
    if (!probing)
        return done;
    done.probed = probeSection(session, at.group, at.slot, probe.readHeader, probe.entry);
    probing->end();
    session.user.sectionsChanged();
    session.user.commandOver();
    return done;
}

bool reportUpload(CommandUser& user, int probed, std::size_t n, const std::string& errorText) {
    // A negative probe is a link error and never counts as success; testing it first also keeps
    // the cast to size_t from turning it into a huge size. For example, a probe of 512 with n =
    // 512 succeeds.
    if (probed >= 0 && static_cast<std::size_t>(probed) == n) {
        user.message(CommandTexts::UploadedSuccessfully, SuccessCaption);
        user.status(CommandTexts::Uploaded);
        return true;
    }
    reportUploadError(user, errorText);
    return false;
}

void reportUploadError(CommandUser& user, const std::string& errorText) {
    user.message(errorText, ErrorCaption);
    user.status(CommandTexts::UploadError);
}

std::optional<int> eraseSection(const PhoneSession& session, SectionAddress at,
                                const ProbeInto& probe) {
    session.user.status(CommandTexts::ErasingSection);
    auto period = enterGbpMode(session);
    if (!period)
        return std::nullopt;
    session.link.ClearNVMFile(at.group, at.slot);
    const int probed = probeSection(session, at.group, at.slot, probe.readHeader, probe.entry);
    period->end();
    session.user.status(CommandTexts::Erased);
    session.user.sectionsChanged();
    return probed;
}
