/*
 * Uploads a file into a phone section. uploadFile reads at most the upload buffer's worth of the
 * file and passes it to uploadImage. uploadImage offers UFIF 2.0 conversion, checks the file's
 * whole length against the group's limit, then writes and probes through writeAndProbe.
 * convertImage changes the buffer in place, so what is sent is the converted image.
 */
#include "transfer/program_upload.h"

#include "platform/file_io.h"
#include "platform/message_captions.h"
#include "shell/command_texts.h"
#include "transfer/section_transfers.h"
#include "transfer/transfer_sizes.h"
#include "transfer/ufif_conversion.h"

#include <algorithm>

std::uint64_t uploadLimitFor(int group) {
    return group == SmallGroup ? SmallSlotFileLimit : BigSlotFileLimit;
}

void convertImage(CommandUser& user, std::uint8_t* image, std::size_t n, std::size_t headerOffset,
                  const std::string& firmwareTarget) {
    user.status("Converting data...");
    const FirmwareTarget target = parseFirmwareTarget(firmwareTarget);
    convertToUfif21(image, n, headerOffset, target);
    user.status("Convert done!");
}

UploadResult uploadFile(const PhoneSession& session, SectionAddress at, const std::string& path,
                        const UploadChoices& choices, const ProbeInto& probe) {
    session.user.commandRunning();
    session.user.status(CommandTexts::UploadingData);
    return uploadImage(session, at, readFilePrefix(path, UploadBufferSize), choices, probe);
}

UploadResult uploadImage(const PhoneSession& session, SectionAddress at, const FilePrefix& file,
                         const UploadChoices& choices, const ProbeInto& probe) {
    Bytes buffer(UploadBufferSize);
    // Bytes beyond the buffer are dropped from the copy, but the size check below uses the file's
    // full length, so such a file is refused and never sent.
    const std::size_t n = std::min(file.bytes.size(), buffer.size());
    std::copy_n(file.bytes.begin(), n, buffer.begin());

    if (const auto headerOffset = isUfif20Image(buffer.data(), n)) {
        const ConversionAnswer answer = choices.askConversion();
        if (answer == ConversionAnswer::Cancel)
            return {UploadOutcome::NotSent, std::nullopt};
        if (answer == ConversionAnswer::Convert)
            convertImage(session.user, buffer.data(), n, *headerOffset, choices.firmwareTarget());
    }

    if (file.fileLength > uploadLimitFor(at.group)) {
        session.user.message(CommandTexts::FileTooBig, ErrorCaption);
        return {UploadOutcome::TooBig, std::nullopt};
    }
    WrittenAndProbed done = writeAndProbe(session, at, buffer.data(), n, probe);
    // No probe result means GBP mode could not be entered for the write or for the probe; sent
    // still holds the write if it went out.
    if (!done.probed)
        return {UploadOutcome::NotSent, std::move(done.sent)};
    // Success needs the probe to match the bytes sent: with n = 1000, a probe of 1000 gives
    // Uploaded and 998 gives UploadError.
    const bool took = reportUpload(session.user, *done.probed, n, CommandTexts::UploadedWithError);
    return {took ? UploadOutcome::Uploaded : UploadOutcome::UploadError, std::move(done.sent)};
}
