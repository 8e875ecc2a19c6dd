#pragma once

#include "link/phone_session.h"
#include "link/sent_write.h"

#include <cstdint>
#include <optional>

// The write that is proved by the size the phone reports afterwards, shared by the library
// uploads, the raw upload and zav3ctl's restore.

// Asks the section's size in a period of GBP mode of its own and compares it with the length
// written, with the status "Checking data..." and a box either way ("Section uploaded
// sucsessfully! Size: N bytes", or the two-line error). Returns the size when it is the
// length, else -1.
int CheckUploadedSize(const PhoneSession& session, int group, int slot, int expectedLength);

// What a verified write did: the write, when it was sent, and the check's result (the size when
// it is the length written, else -1).
struct VerifiedWrite {
    std::optional<SentWrite> sent;
    int checked = -1;
};

// Writes the bytes in one period of GBP mode, then checks the size in the next; the write's own
// answer proves nothing. Ends the command for the user, with the status "Uploaded!" whatever the
// check found: its box has told the outcome. Nothing sent and -1 when GBP mode could not be
// entered for the write (after its box).
VerifiedWrite verifiedWrite(const PhoneSession& session, int group, int slot,
                            const std::uint8_t* data, int length);
