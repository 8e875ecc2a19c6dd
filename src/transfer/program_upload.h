#pragma once

#include "link/phone_session.h"
#include "link/sent_write.h"
#include "platform/file_io.h"
#include "sections/section_probe.h"
#include "sections/slot_map.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The upload of a file into a section, shared by the manager's Upload and zav3ctl's write.

// The longest file a section takes: the phone keeps the small slots of group 2 for short data
// only.
std::uint64_t uploadLimitFor(int group);

// What to do with a UFIF 2.0 program before it is sent.
enum class ConversionAnswer { Convert, AsIs, Cancel };

struct UploadChoices {
    // Asked only for a UFIF 2.0 program, before its size is checked.
    std::function<ConversionAnswer()> askConversion;
    // The firmware target text ("0x37BDD8 - Z7 4.5.6/4"), read when the program is converted.
    std::function<std::string()> firmwareTarget;
};

enum class UploadOutcome {
    Uploaded,    // the phone holds exactly what was sent
    UploadError, // sent, but the phone's size says it did not take
    TooBig,      // refused for the section's size limit (after its box)
    NotSent,     // cancelled, or GBP mode could not be entered (after its box)
};

// What an upload did: its outcome, and the write when one was sent.
struct UploadResult {
    UploadOutcome outcome = UploadOutcome::NotSent;
    std::optional<SentWrite> sent;
};

// Status "Uploading data...", the file's first 65536 bytes, the conversion offered for a UFIF 2.0
// program, the size limit of the section (the whole file's length counts, so a long file is
// refused, never sent cut short), the write and the probe, and the closing box. Raises "Cannot
// open file %s" for a file that cannot be read and "'%s' is not a valid integer value" for a
// firmware target whose address is no number.
UploadResult uploadFile(const PhoneSession& session, SectionAddress at, const std::string& path,
                        const UploadChoices& choices, const ProbeInto& probe);

// The same steps for a file whose first bytes have been read already (at most the upload buffer's
// 65536, with the whole length), so that a file is read only once, or standard input is sent;
// from the conversion on, after the caller's "Uploading data...".
UploadResult uploadImage(const PhoneSession& session, SectionAddress at, const FilePrefix& file,
                         const UploadChoices& choices, const ProbeInto& probe);

// Turns a UFIF 2.0 image whose header is at headerOffset into a UFIF 2.1 image for the target,
// with the status texts "Converting data..." and "Convert done!".
void convertImage(CommandUser& user, std::uint8_t* image, std::size_t n, std::size_t headerOffset,
                  const std::string& firmwareTarget);
