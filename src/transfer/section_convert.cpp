#include "transfer/section_convert.h"

#include "platform/file_io.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"
#include "transfer/section_transfers.h"
#include "transfer/transfer_sizes.h"
#include "transfer/ufif_conversion.h"

namespace {

constexpr const char* SectionTooBigText = "Section is too big to convert!";

std::string rewriteErrorText(const std::string& scratchPath) {
    return std::string(CommandTexts::UploadedWithError) + ".\nConverted program stored at " +
           scratchPath + " file!!!";
}

// Convert erases the section and writes back what it read: a section longer than that would
// come back cut short, so it is refused while nothing has changed yet.
bool fitsConvertBuffer(const PhoneSession& session, SectionAddress at, std::size_t n,
                       std::optional<int>& checkedSize) {
    int size = session.link.GetNVMFileSize(at.group, at.slot);
    checkedSize = size;
    if (sizeMeansEmpty(size))
        size = 0;
    if (size < 0) {
        session.user.message(CommandTexts::errorGettingSectionSize(at.group, at.slot),
                             ErrorCaption);
        return false;
    }
    if (static_cast<std::size_t>(size) > n) {
        session.user.message(SectionTooBigText, ErrorCaption);
        return false;
    }
    return true;
}

} // namespace

ConvertResult convertSection(const PhoneSession& session, SectionAddress at,
                             const std::function<std::string()>& firmwareTarget,
                             const std::string& scratchPath, const std::function<void()>& erase,
                             const ProbeInto& probe, const AcceptRead& accept) {
    ConvertResult done;
    Bytes buffer(ConvertBufferSize);
    const auto n = readSectionStartInOwnGbpMode(session, at, buffer, [&](std::size_t read) {
        return fitsConvertBuffer(session, at, read, done.checkedSize);
    });
    if (!n)
        return done;
    session.user.status(CommandTexts::Downloaded);
    if (accept && !accept(buffer.data(), *n))
        return done;

    if (const auto headerOffset = isUfif20Image(buffer.data(), *n))
        convertImage(session.user, buffer.data(), *n, *headerOffset, firmwareTarget());
    writeFileBytes(scratchPath, buffer.data(), *n);

    erase();

    session.user.commandRunning();
    session.user.status(CommandTexts::UploadingData);
    WrittenAndProbed written = writeAndProbe(session, at, buffer.data(), *n, probe);
    done.sent = std::move(written.sent);
    // No GBP mode for the write-back or for its check: the section may be gone, or rewritten
    // without a check. After "Can't Init GPB Mode" the user is told where the program is.
    if (!written.probed) {
        reportUploadError(session.user, rewriteErrorText(scratchPath));
        done.outcome = UploadOutcome::UploadError;
        return done;
    }
    done.outcome = reportUpload(session.user, *written.probed, *n, rewriteErrorText(scratchPath))
                       ? UploadOutcome::Uploaded
                       : UploadOutcome::UploadError;
    return done;
}
