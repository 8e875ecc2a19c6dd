/*
 * Turns each entry point into one request over a LineClient and hands back the phone's result.
 * client_ exists only while a port is open. initGbpMode opens it, reusing a live one on the same
 * port, and keeps it only on Ok; endGbpMode closes it; clearSection may open the last port for a
 * single call. gbpMode_ gates reads, writes and size queries.
 */
#include "serial_phone.h"

#include "gbp_results.h"

#include <cstring>

namespace {

std::vector<std::uint8_t> sectionFields(std::uint8_t group, std::uint8_t slot) {
    return {group, slot};
}

std::vector<std::uint8_t> transferFields(std::uint8_t group, std::uint8_t slot, bool given,
                                         int size) {
    // Group, slot, the buffer flag and a little-endian 32-bit size make seven bytes, matching
    // TransferFieldsSize.
    std::vector<std::uint8_t> fields{group, slot, given ? line::BufferGiven : std::uint8_t{0}};
    line::putInt32(fields, size);
    return fields;
}

} // namespace

SerialPhone::SerialPhone(PortOpener opener) : opener_(std::move(opener)) {}

int SerialPhone::simpleCall(line::Op op, std::vector<std::uint8_t> payload) {
    const LineClient::Answer answer = client_->call(op, payload, 0);
    // These operations answer only a result, so any data after it means the answer does not fit
    // the request.
    if (!answer.data.empty())
        return line::DamagedFrame;
    return answer.result;
}

int SerialPhone::initGbpMode(int port) {
    // A new client is opened when none exists, the port changed, or the line was lost. port_ is
    // updated even if opening fails, so a later clearSection tries this port.
    if (!client_ || port != port_ || client_->lost()) {
        client_.reset();
        gbpMode_ = false;
        port_ = port;
        std::unique_ptr<LinePort> opened = opener_(port);
        if (!opened)
            return GbpResult::NoPhone;
        client_ = std::make_unique<LineClient>(std::move(opened));
    }
    const int result = simpleCall(line::Op::Init, {});
    gbpMode_ = result == GbpResult::Ok;
    if (!gbpMode_)
        client_.reset();
    // A port with nothing that answers on it has no phone.
    return result == line::LineLost ? GbpResult::NoPhone : result;
}

int SerialPhone::endGbpMode() {
    if (!client_)
        return GbpResult::Ok;
    const int result = simpleCall(line::Op::End, {});
    client_.reset();
    gbpMode_ = false;
    return result;
}

int SerialPhone::readSection(std::uint8_t group, std::uint8_t slot, void* buffer, int size) {
    if (!gbpMode_)
        return GbpResult::NotInGbpMode;
    if (buffer && size > line::MaxTransfer)
        return line::LineLost;
    const LineClient::Answer answer =
        client_->call(line::Op::Read, transferFields(group, slot, buffer != nullptr, size),
                      buffer && size > 0 ? static_cast<std::size_t>(size) : 0);
    // Exactly the bytes the result counts, and no more than fit the buffer.
    const std::size_t expected = answer.result > 0 ? static_cast<std::size_t>(answer.result) : 0;
    // A result of 5 needs exactly five data bytes and a buffer of at least five. A result of zero
    // or below must carry no data.
    if (answer.data.size() != expected || (answer.result > 0 && (!buffer || answer.result > size)))
        return line::DamagedFrame;
    if (expected > 0)
        std::memcpy(buffer, answer.data.data(), expected);
    return answer.result;
}

int SerialPhone::writeSection(std::uint8_t group, std::uint8_t slot, const void* data, int length) {
    if (!gbpMode_)
        return GbpResult::NotInGbpMode;
    if (data && length > line::MaxTransfer)
        return line::LineLost;
    std::vector<std::uint8_t> payload = transferFields(group, slot, data != nullptr, length);
    if (data && length > 0) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        payload.insert(payload.end(), bytes, bytes + length);
    }
    return simpleCall(line::Op::Write, std::move(payload));
}

int SerialPhone::clearSection(std::uint8_t group, std::uint8_t slot) {
    // With a client open, the request goes over it whether or not gbpMode_ is set.
    if (client_)
        return simpleCall(line::Op::Clear, sectionFields(group, slot));
    // Erasing needs no GBP mode: the port of the last session is opened for this one call.
    std::unique_ptr<LinePort> opened = opener_(port_);
    if (!opened)
        return GbpResult::NoPhone;
    client_ = std::make_unique<LineClient>(std::move(opened));
    const int result = simpleCall(line::Op::Clear, sectionFields(group, slot));
    client_.reset();
    return result;
}

int SerialPhone::sectionSize(std::uint8_t group, std::uint8_t slot) {
    if (!gbpMode_)
        return GbpResult::NotInGbpMode;
    return simpleCall(line::Op::Size, sectionFields(group, slot));
}
