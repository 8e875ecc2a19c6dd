/*
 * Starts the bridge program as a child process, reads its hello and then serves each entry point
 * as one request and answer over the child's pipes. start() fixes one deadline for the whole
 * hello, skips stray output that cannot begin a hello, and rejects a bridge that reports a load
 * error, another version or missing required entry points before any BridgeLink exists. call()
 * sends a request header and any write data, then reads the fixed answer and any read data. Once a
 * pipe step fails, gone_ stays set and every later call answers -1 without touching the pipes.
 */
#include "link/bridge_link.h"

#include <string>

namespace {

// Bytes a Wine may write to the output before the bridge's hello and that are skipped.
constexpr std::size_t MaxBytesBeforeHello = 65536;

// Clamped at zero once the deadline has passed, so a negative value, which ChildProcess::receive
// takes as waiting for ever, is never passed on.
std::chrono::milliseconds timeLeft(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

// With no time left it does not read at all and reports a timeout; on false, `failure` says
// whether time ran out or the output closed.
bool receiveBefore(ChildProcess& process, void* data, std::size_t length,
                   std::chrono::steady_clock::time_point deadline, std::string& failure) {
    const auto left = timeLeft(deadline);
    const auto received =
        left.count() > 0 ? process.receive(data, length, left) : ChildProcess::Received::TimedOut;
    if (received == ChildProcess::Received::TimedOut)
        failure = "the bridge did not answer in time";
    else if (received == ChildProcess::Received::Closed)
        failure = "the bridge ended before it answered";
    return received == ChildProcess::Received::Complete;
}

// The hello's fixed part, after whatever a Wine may have written to the output first.
std::optional<bridge::Hello> receiveHello(ChildProcess& process,
                                          std::chrono::steady_clock::time_point deadline,
                                          std::string& failure) {
    std::uint8_t fixed[bridge::HelloSize] = {};
    std::size_t have = 0;
    std::size_t skipped = 0;
    // Reads one byte at a time until MagicSize bytes could begin a hello, so text printed before
    // it is dropped byte by byte.
    while (have < bridge::MagicSize) {
        if (!receiveBefore(process, fixed + have, 1, deadline, failure))
            return std::nullopt;
        ++have;
        // A prefix that cannot start a hello loses its first byte until it can or is empty, so a
        // magic starting inside stray bytes is still found: a lone stray byte leaves have 0 and
        // skipped 1.
        while (have > 0 && !bridge::startsLikeHello(fixed, have)) {
            std::copy(fixed + 1, fixed + have, fixed);
            --have;
            if (++skipped > MaxBytesBeforeHello) {
                failure = "the bridge wrote something that is no hello";
                return std::nullopt;
            }
        }
    }
    // Once the magic matches, the rest of the fixed part is read in one piece under the same
    // deadline.
    if (!receiveBefore(process, fixed + have, bridge::HelloSize - have, deadline, failure))
        return std::nullopt;
    const auto hello = bridge::decodeHello(fixed);
    if (!hello)
        failure = "the bridge's hello is damaged";
    return hello;
}

} // namespace

std::string bridgeProgramName(bool library64) {
    return library64 ? "gbp-bridge64.exe" : "gbp-bridge32.exe";
}

BridgeLink::BridgeLink(std::unique_ptr<ChildProcess> process, std::uint16_t entryPoints)
    : process_(std::move(process)), entryPoints_(entryPoints) {}

std::unique_ptr<BridgeLink> BridgeLink::start(const std::vector<std::string>& command,
                                              const std::vector<std::string>& environment,
                                              std::chrono::milliseconds helloWait,
                                              std::string& failure, int errorOutput) {
    // Taken before the process starts, so starting, the hello and any error text all share one
    // helloWait.
    const auto deadline = std::chrono::steady_clock::now() + helloWait;
    std::unique_ptr<ChildProcess> process =
        ChildProcess::start(command, environment, failure, errorOutput);
    if (!process)
        return nullptr;
    const auto hello = receiveHello(*process, deadline, failure);
    if (!hello)
        return nullptr;
    // A nonzero errorLength means that many bytes of reason follow the hello; if they do not all
    // arrive, the reason for the short read is reported instead.
    if (hello->errorLength > 0) {
        std::string text(hello->errorLength, '\0');
        std::string cutShort;
        if (!receiveBefore(*process, text.data(), text.size(), deadline, cutShort))
            text = "(its reason was cut short: " + cutShort + ")";
        failure = "the bridge could not load it: " + text;
        return nullptr;
    }
    if (hello->version != bridge::Version) {
        failure = "the bridge speaks version " + std::to_string(hello->version) + ", not " +
                  std::to_string(bridge::Version);
        return nullptr;
    }
    // Overwrites `failure`; an empty text means every required entry point is present and leaves
    // `failure` empty on success.
    failure = bridge::missingRequiredEntryPoints(hello->entryPoints);
    if (!failure.empty())
        return nullptr;
    return std::unique_ptr<BridgeLink>(new BridgeLink(std::move(process), hello->entryPoints));
}

int BridgeLink::call(const bridge::Request& request, const void* data, void* buffer) {
    // The library on the far side never sees this side's buffers: a transfer without one, or
    // too large to carry, is refused here.
    const bool reads = request.op == bridge::Op::ReadNVMFile;
    const bool transfers = reads || request.op == bridge::Op::WriteNVMFile;
    // A read needs `buffer` and a write needs `data` only when value is positive; a value of 0 or
    // below needs neither.
    const bool bufferMissing = transfers && request.value > 0 && !(reads ? buffer : data);
    if (gone_ || !has(request.op) || bufferMissing ||
        (transfers && request.value > bridge::MaxTransfer))
        return -1;
    std::uint8_t header[bridge::RequestSize];
    bridge::encodeRequest(request, header);
    std::uint8_t answer[bridge::ResponseSize];
    const std::size_t sent = bridge::requestDataSize(request);
    // Short-circuiting sends data only after the header went through, and reads the answer only
    // after both; no timeout applies once the hello has come.
    gone_ =
        !process_->send(header, sizeof header) || (sent > 0 && !process_->send(data, sent)) ||
        process_->receive(answer, sizeof answer, WaitForever) != ChildProcess::Received::Complete;
    if (gone_)
        return -1;
    const std::int32_t result = bridge::decodeResult(answer);
    // How many data bytes follow depends on the request and its result; zero skips the second
    // read.
    const std::size_t received = bridge::responseDataSize(request, result);
    if (received > 0 &&
        process_->receive(buffer, received, WaitForever) != ChildProcess::Received::Complete) {
        gone_ = true;
        return -1;
    }
    return result;
}

std::uint16_t BridgeLink::entryPointMask() const {
    // Only the six operations: whatever else a hello's mask might claim is no entry point.
    std::uint16_t mask = 0;
    // Operations are numbered 1 to OpCount, so only their bits survive in the mask.
    for (int number = 1; number <= bridge::OpCount; ++number) {
        const auto op = static_cast<bridge::Op>(number);
        mask |= has(op) ? bridge::maskBit(op) : 0;
    }
    return mask;
}

int BridgeLink::InitGBPMode(int port) {
    // Each wrapper packs group, slot and the size or length as the request's value; reads pass
    // only a buffer, writes only data.
    return call({bridge::Op::InitGBPMode, 0, 0, port}, nullptr, nullptr);
}

int BridgeLink::EndGBPMode() {
    return call({bridge::Op::EndGBPMode, 0, 0, 0}, nullptr, nullptr);
}

int BridgeLink::ReadNVMFile(unsigned char group, unsigned char slot, void* buffer, int size) {
    return call({bridge::Op::ReadNVMFile, group, slot, size}, nullptr, buffer);
}

int BridgeLink::WriteNVMFile(unsigned char group, unsigned char slot, const void* data,
                             int length) {
    return call({bridge::Op::WriteNVMFile, group, slot, length}, data, nullptr);
}

int BridgeLink::ClearNVMFile(unsigned char group, unsigned char slot) {
    return call({bridge::Op::ClearNVMFile, group, slot, 0}, nullptr, nullptr);
}

int BridgeLink::GetNVMFileSize(unsigned char group, unsigned char slot) {
    return call({bridge::Op::GetNVMFileSize, group, slot, 0}, nullptr, nullptr);
}
