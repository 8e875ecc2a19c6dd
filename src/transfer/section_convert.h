#pragma once

#include "link/phone_session.h"
#include "sections/section_probe.h"
#include "sections/slot_map.h"
#include "transfer/program_upload.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// Converts a UFIF 2.0 program inside the phone, shared by the manager's Convert and zav3ctl's
// convert: read the section (refused, untouched, when it is longer than what was read), convert
// it for the firmware target, keep a copy in the scratch file, erase the section (by `erase`,
// with its own GBP mode period and texts), write the image back and check it by the probe.
// While the section is erased, the scratch file is the only copy of the program. Raises "Cannot
// create file %s" when the copy cannot be made (before the erase) and "'%s' is not a valid
// integer value" for a target whose address is no number (before the copy). After the erase, an
// image that could not be written back or checked (no GBP mode for either, after its box) ends
// as a rewrite that did not take: the long error box that names the scratch file, then "Upload
// error!".
//
// `accept`, when given, sees the section as read, before it is converted, copied or erased; false
// stops the command there with nothing changed (a caller that converts only UFIF 2.0 programs,
// or keeps the original bytes too).
using AcceptRead = std::function<bool(const std::uint8_t* image, std::size_t n)>;

// What a conversion did: its outcome, the write back when one was sent, and the section's size
// as the check before the erase found it (when it asked).
struct ConvertResult {
    UploadOutcome outcome = UploadOutcome::NotSent;
    std::optional<SentWrite> sent;
    std::optional<int> checkedSize;
};

ConvertResult convertSection(const PhoneSession& session, SectionAddress at,
                             const std::function<std::string()>& firmwareTarget,
                             const std::string& scratchPath, const std::function<void()>& erase,
                             const ProbeInto& probe, const AcceptRead& accept = {});

// The scratch file of Convert, in the current folder.
inline constexpr const char* ScratchProgramName = "temp.prg";
