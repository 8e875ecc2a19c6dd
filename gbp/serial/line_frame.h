#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The frames that carry the six entry points between the serial gbp.dll and the phone on the
// far end of the line. Every number is little-endian.
//
//   0  2  magic "ZL"
//   2  1  kind: the operation of a request, or the operation | 0x80 for its answer
//   3  1  sequence number of the request; its answer repeats it
//   4  4  payload length N
//   8  2  CRC-16 (CCITT-FALSE) of bytes 0-7, so that a damaged length is caught at once
//  10  N  payload
//  10+N 4 CRC-32 (IEEE) of bytes 0 to 9+N
namespace line {

enum class Op : std::uint8_t { Init = 1, End = 2, Read = 3, Write = 4, Clear = 5, Size = 6 };

constexpr std::uint8_t AnswerBit = 0x80;
constexpr std::uint8_t Magic0 = 'Z';
constexpr std::uint8_t Magic1 = 'L';
constexpr std::size_t HeaderSize = 10;
constexpr std::size_t TrailerSize = 4;
// The most a read or write carries; larger transfers are refused before anything is sent.
constexpr std::int32_t MaxTransfer = 16 * 1024 * 1024;
// A write request: group, slot, flags, length, data.
constexpr std::size_t TransferFieldsSize = 7;
constexpr std::uint32_t MaxPayload = MaxTransfer + TransferFieldsSize;
// The flag of a read or write saying that the caller gave a buffer (or data).
constexpr std::uint8_t BufferGiven = 0x01;

// What the serial library answers when the line, not the phone, failed.
constexpr int LineLost = -1;     // the port failed, or no answer came in time
constexpr int DamagedFrame = -8; // an answer (or the request, as the phone saw it) was damaged

// How fast the line carries bytes: 115200 baud, 8N1, ten bits a byte.
constexpr int LineBaud = 115200;
constexpr int BytesPerSecondAt(int baud) {
    return baud / 10;
}

std::uint16_t crc16(const std::uint8_t* data, std::size_t size);
std::uint32_t crc32(const std::uint8_t* data, std::size_t size);

struct Header {
    std::uint8_t kind = 0;
    std::uint8_t sequence = 0;
    std::uint32_t length = 0;
};

// A whole frame: header, payload and trailer.
std::vector<std::uint8_t> encodeFrame(std::uint8_t kind, std::uint8_t sequence,
                                      const std::vector<std::uint8_t>& payload);

bool startsWithMagic(const std::uint8_t* bytes); // at least two bytes
// The header's fields, or nothing when its check fails or its length passes MaxPayload.
std::optional<Header> decodeHeader(const std::uint8_t* header);
// Reads the header's fields whatever its check says (to tell whose answer a damaged header is).
Header rawHeader(const std::uint8_t* header);
// Whether the trailer of a frame of frameSize bytes matches the rest.
bool trailerMatches(const std::uint8_t* frame, std::size_t frameSize);

void putInt32(std::vector<std::uint8_t>& out, std::int32_t value);
std::int32_t getInt32(const std::uint8_t* bytes);

} // namespace line
