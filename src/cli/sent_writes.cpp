/*
 * Records the link calls as they happen. listen installs an observer that gives each call to heard
 * and then to next. heard keeps, for each (group, slot), the last WriteNVMFile's bytes and result
 * and the last GetNVMFileSize result. lastWrite and lastSize return these, or nothing for an
 * address not heard.
 */
#include "cli/sent_writes.h"

#include <cstring>
#include <string_view>

void SentWrites::listen(PhoneLink& link, LinkObserver next) {
    // The observer captures this, so the SentWrites must outlive the link's use of it.
    link.setObserver([this, next = std::move(next)](const LinkCall& call) {
        heard(call);
        if (next)
            next(call);
    });
}

void SentWrites::heard(const LinkCall& call) {
    const std::pair<int, int> at{call.group, call.slot};
    const std::string_view name = call.name;
    if (name == "WriteNVMFile") {
        Write& write = writes_[at];
        write.result = call.result;
        const auto* data = static_cast<const std::uint8_t*>(call.data);
        // A write with no data or no length leaves an empty byte list, not the bytes of an earlier
        // write.
        if (data && call.length > 0)
            write.bytes.assign(data, data + call.length);
        else
            write.bytes.clear();
    } else if (name == "GetNVMFileSize") {
        // The size call's result is kept as it is.
        sizes_[at] = call.result;
    }
}

std::optional<SentWrites::Write> SentWrites::lastWrite(SectionAddress at) const {
    const auto found = writes_.find({at.group, at.slot});
    if (found == writes_.end())
        return std::nullopt;
    return found->second;
}

std::optional<int> SentWrites::lastSize(SectionAddress at) const {
    const auto found = sizes_.find({at.group, at.slot});
    if (found == sizes_.end())
        return std::nullopt;
    return found->second;
}
