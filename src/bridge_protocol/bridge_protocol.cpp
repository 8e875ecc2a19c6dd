/*
 * Encodes and decodes the bridge's frames as fixed little-endian layouts: a hello with magic,
 * version, entry-point mask and error-text length, an eight-byte request and a four-byte result.
 * The put and get helpers write and read low byte first, so the byte order on the wire does not
 * depend on the host's. Decoders return nothing for frames outside the limits. requestDataSize and
 * responseDataSize tell a reader how many data bytes follow a request or response before the next
 * frame starts.
 */
#include "bridge_protocol/bridge_protocol.h"

#include <algorithm>

namespace bridge {

namespace {

// Four characters with no terminator, so it holds exactly MagicSize bytes for std::equal to
// compare.
constexpr std::uint8_t Magic[MagicSize] = {'G', 'B', 'P', 'B'};

// Low byte first: 0x1234 is stored as 0x34, then 0x12.
void put16(std::uint8_t* at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint16_t get16(const std::uint8_t* at) {
    return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

// Each byte is widened to 32 bits before shifting, so a top byte of 0x80 or more in at[3] cannot
// overflow a signed int.
std::uint32_t get32(const std::uint8_t* at) {
    return static_cast<std::uint32_t>(at[0]) | (static_cast<std::uint32_t>(at[1]) << 8) |
           (static_cast<std::uint32_t>(at[2]) << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Only these two carry a byte count in the value, so only they are held to MaxTransfer.
bool carriesData(Op op) {
    return op == Op::ReadNVMFile || op == Op::WriteNVMFile;
}

} // namespace

const char* entryPointName(Op op) {
    switch (op) {
    case Op::InitGBPMode:
        return "InitGBPMode";
    case Op::EndGBPMode:
        return "EndGBPMode";
    case Op::ReadNVMFile:
        return "ReadNVMFile";
    case Op::WriteNVMFile:
        return "WriteNVMFile";
    case Op::ClearNVMFile:
        return "ClearNVMFile";
    case Op::GetNVMFileSize:
        return "GetNVMFileSize";
    }
    return "";
}

// Checks the required ops in a fixed order. With found = 2 (only EndGBPMode, bit 1), InitGBPMode
// (bit 0) and ReadNVMFile (bit 2) are missing, which gives "it lacks InitGBPMode, ReadNVMFile".
std::string missingRequiredEntryPoints(std::uint16_t found) {
    std::string missing;
    for (const Op op : {Op::InitGBPMode, Op::EndGBPMode, Op::ReadNVMFile}) {
        if (!(found & maskBit(op)))
            missing += std::string(missing.empty() ? "" : ", ") + entryPointName(op);
    }
    return missing.empty() ? missing : "it lacks " + missing;
}

std::vector<std::uint8_t> encodeHello(std::uint16_t entryPoints, const std::string& error) {
    // A long error is cut to MaxErrorText, and the length field records the cut length, so
    // decodeHello accepts it: 5000 bytes are sent as 12 + 4096.
    const std::size_t textLength = std::min<std::size_t>(error.size(), MaxErrorText);
    std::vector<std::uint8_t> bytes(HelloSize + textLength);
    std::copy(std::begin(Magic), std::end(Magic), bytes.begin());
    put16(&bytes[4], Version);
    put16(&bytes[6], entryPoints);
    put32(&bytes[8], static_cast<std::uint32_t>(textLength));
    std::copy_n(error.begin(), textLength, bytes.begin() + HelloSize);
    return bytes;
}

std::optional<Hello> decodeHello(const std::uint8_t (&bytes)[HelloSize]) {
    if (!std::equal(std::begin(Magic), std::end(Magic), bytes))
        return std::nullopt;
    Hello hello;
    hello.version = get16(&bytes[4]);
    hello.entryPoints = get16(&bytes[6]);
    hello.errorLength = get32(&bytes[8]);
    if (hello.errorLength > MaxErrorText)
        return std::nullopt;
    return hello;
}

// Any prefix of the magic passes, including no bytes: "GB" is true, "GX" is false, and five bytes
// are always false.
bool startsLikeHello(const std::uint8_t* bytes, std::size_t length) {
    return length <= MagicSize && std::equal(bytes, bytes + length, std::begin(Magic));
}

void encodeRequest(const Request& request, std::uint8_t (&bytes)[RequestSize]) {
    bytes[0] = static_cast<std::uint8_t>(request.op);
    bytes[1] = request.group;
    bytes[2] = request.slot;
    bytes[3] = 0;
    put32(&bytes[4], static_cast<std::uint32_t>(request.value));
}

std::optional<Request> decodeRequest(const std::uint8_t (&bytes)[RequestSize]) {
    // Op bytes 0 and 7 to 255 are refused. Byte 3 is not checked.
    if (bytes[0] < 1 || bytes[0] > OpCount)
        return std::nullopt;
    Request request;
    request.op = static_cast<Op>(bytes[0]);
    request.group = bytes[1];
    request.slot = bytes[2];
    request.value = static_cast<std::int32_t>(get32(&bytes[4]));
    // A negative value passes this cap; requestDataSize and responseDataSize then count no data
    // for it.
    if (carriesData(request.op) && request.value > MaxTransfer)
        return std::nullopt;
    return request;
}

std::size_t requestDataSize(const Request& request) {
    if (request.op != Op::WriteNVMFile || request.value <= 0)
        return 0;
    return static_cast<std::size_t>(request.value);
}

// With a read size of 100, a result of 250 gives 100 bytes, 40 gives 40, and -2 gives none.
std::size_t responseDataSize(const Request& request, std::int32_t result) {
    if (request.op != Op::ReadNVMFile || request.value <= 0 || result <= 0)
        return 0;
    return static_cast<std::size_t>(std::min(result, request.value));
}

void encodeResult(std::int32_t result, std::uint8_t (&bytes)[ResponseSize]) {
    put32(bytes, static_cast<std::uint32_t>(result));
}

std::int32_t decodeResult(const std::uint8_t (&bytes)[ResponseSize]) {
    return static_cast<std::int32_t>(get32(bytes));
}

} // namespace bridge
