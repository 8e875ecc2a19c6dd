#pragma once

#include "link/phone_session.h"
#include "link/sent_write.h"
#include "platform/file_io.h"
#include "sections/slot_map.h"

#include <optional>
#include <string>

// What the phone holds in a section, compared with some bytes.
enum class PhoneCopy {
    Same,    // every byte as expected
    Other,   // other bytes, or another length
    Missing, // no section there
    Failed,  // it could not be read back (its box has been shown)
};

// Reads the section back whole in a GBP mode period of its own and compares it. When `held` is
// given, it receives what was read (nothing for an empty or missing section).
PhoneCopy comparePhoneCopy(const PhoneSession& session, SectionAddress at, const Bytes& expected,
                           Bytes* held = nullptr);

// Whether a write into the section took: the step that wrote says what it sent (nothing when no
// write went out), the library's own answer to it was not an error, and the section now holds
// exactly those bytes. Nothing when it did; else why not, as a sentence's end ("the phone
// answered -6 to the write").
std::optional<std::string> writeProblem(const PhoneSession& session,
                                        const std::optional<SentWrite>& sent, SectionAddress at);
