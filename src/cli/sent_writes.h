#pragma once

#include "link/phone_link.h"
#include "platform/file_io.h"
#include "sections/slot_map.h"

#include <map>
#include <optional>
#include <utility>

// What went over the link to each section, heard from the link itself: the bytes of the last
// write and the library's own answer to it, and the last size the phone reported. A command
// checks the phone's copy against exactly these bytes, whatever step sent them.
class SentWrites {
public:
    struct Write {
        Bytes bytes;
        int result = 0;
    };

    // Listens on the link from now on (and, when given, hands every call on to `next`).
    void listen(PhoneLink& link, LinkObserver next = {});

    std::optional<Write> lastWrite(SectionAddress at) const;
    std::optional<int> lastSize(SectionAddress at) const;

private:
    void heard(const LinkCall& call);

    std::map<std::pair<int, int>, Write> writes_;
    std::map<std::pair<int, int>, int> sizes_;
};
