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

// The steps that move a section between the phone and the computer, shared by the manager's
// commands and zav3ctl.

// Something a command must still ask the phone once the section has been read, before GBP mode
// ends; given the number of bytes read, it shows its own box and answers false to stop.
using CheckInGbpMode = std::function<bool(std::size_t n)>;

// The opening of every command that reads a section, in a period of GBP mode of its own that it
// enters and ends: status "Downloading data...", GBP mode, the read of the section's start into
// the whole buffer (its size is the read length), the optional check, the end of GBP mode. Returns
// how many bytes came, never more than the buffer holds, with the command over for the user.
// Returns nothing when GBP mode could not be entered, the read failed ("Error reading section G-S"
// shown) or the check said no; ending the command is then left to the caller.
std::optional<std::size_t> readSectionStartInOwnGbpMode(const PhoneSession& session,
                                                        SectionAddress at, Bytes& buffer,
                                                        const CheckInGbpMode& check = {});

// What a write and the probe after it did: the write, when it was sent, and the probe's result
// (the section's size, or a negative link error), when the probe ran.
struct WrittenAndProbed {
    std::optional<SentWrite> sent;
    std::optional<int> probed;
};

// Sends the bytes in one GBP mode period and probes the section in a second one: the phone's
// answer to the size question is the only proof that the data took. No write or no probe when
// GBP mode could not be entered for it, after its box. Ends the command for the user.
WrittenAndProbed writeAndProbe(const PhoneSession& session, SectionAddress at,
                               const std::uint8_t* data, std::size_t n, const ProbeInto& probe);

// The closing box and status of an upload: success when the phone now holds exactly n bytes.
// True for success.
bool reportUpload(CommandUser& user, int probed, std::size_t n, const std::string& errorText);

// The closing box and status of an upload that failed: the error box, then "Upload error!".
void reportUploadError(CommandUser& user, const std::string& errorText);

// Erases a section and probes it in one GBP mode period, with the texts "Erasing section..." and
// "Erased!". The erase's own answer is not looked at; the probe tells what the phone now holds:
// its result (0 for a section that is gone, the size of one still there, or a negative link
// error). Nothing when GBP mode could not be entered.
std::optional<int> eraseSection(const PhoneSession& session, SectionAddress at,
                                const ProbeInto& probe);
