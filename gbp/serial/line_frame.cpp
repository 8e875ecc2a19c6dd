/*
 * Builds and checks the frames laid out in line_frame.h. encodeFrame writes the header, its
 * CRC-16, the payload and a CRC-32 over everything before it. A receiver checks the header with
 * decodeHeader before trusting its length, then the whole frame with trailerMatches once every
 * byte has come. Multi-byte fields go through getUint32 and putUint32, low byte first.
 */
#include "line_frame.h"

#include <array>

namespace line {

namespace {

std::uint32_t getUint32(const std::uint8_t* bytes) {
    // Byte 0 is the lowest, so bytes 01 02 00 00 give 0x0201 = 513.
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void putUint32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Precomputes, for each byte value, the result of eight bit-at-a-time steps, so crc32 handles a
// whole byte with one lookup.
std::array<std::uint32_t, 256> crc32Table() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}

} // namespace

std::uint16_t crc16(const std::uint8_t* data, std::size_t size) {
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < size; ++i) {
        // Each byte enters at the top, most significant bit first, starting from 0xFFFF with no
        // final inversion.
        crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    // The table is built once, on first use; C++11 makes that initialization thread-safe.
    static const std::array<std::uint32_t, 256> table = crc32Table();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

std::vector<std::uint8_t> encodeFrame(std::uint8_t kind, std::uint8_t sequence,
                                      const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> frame;
    frame.reserve(HeaderSize + payload.size() + TrailerSize);
    frame.push_back(Magic0);
    frame.push_back(Magic1);
    frame.push_back(kind);
    frame.push_back(sequence);
    putUint32(frame, static_cast<std::uint32_t>(payload.size()));
    // The header check covers only the eight bytes pushed so far.
    const std::uint16_t check = crc16(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(check));
    frame.push_back(static_cast<std::uint8_t>(check >> 8));
    frame.insert(frame.end(), payload.begin(), payload.end());
    // The trailer covers the header, its CRC-16 and the payload.
    putUint32(frame, crc32(frame.data(), frame.size()));
    return frame;
}

bool startsWithMagic(const std::uint8_t* bytes) {
    return bytes[0] == Magic0 && bytes[1] == Magic1;
}

Header rawHeader(const std::uint8_t* header) {
    return Header{header[2], header[3], getUint32(header + 4)};
}

std::optional<Header> decodeHeader(const std::uint8_t* header) {
    if (!startsWithMagic(header))
        return std::nullopt;
    const std::uint16_t check = static_cast<std::uint16_t>(header[8] | header[9] << 8);
    if (check != crc16(header, 8))
        return std::nullopt;
    const Header fields = rawHeader(header);
    // Refusing a length over MaxPayload stops a header that passes its check from making the
    // reader wait for, and allocate, a frame larger than any transfer.
    if (fields.length > MaxPayload)
        return std::nullopt;
    return fields;
}

bool trailerMatches(const std::uint8_t* frame, std::size_t frameSize) {
    // A frame too short for header and trailer fails here, which also keeps body from
    // underflowing.
    if (frameSize < HeaderSize + TrailerSize)
        return false;
    const std::size_t body = frameSize - TrailerSize;
    return getUint32(frame + body) == crc32(frame, body);
}

void putInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    putUint32(out, static_cast<std::uint32_t>(value));
}

std::int32_t getInt32(const std::uint8_t* bytes) {
    return static_cast<std::int32_t>(getUint32(bytes));
}

} // namespace line
