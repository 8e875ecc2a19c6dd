// The frames of the serial line: what one carries, and that no single damaged bit gets through.

#include "serial/line_frame.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Stops at the first NUL, so the text must contain none.
std::vector<std::uint8_t> bytesOf(const char* text) {
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

TEST(LineFrame, ChecksAreTheStandardOnes) {
    const std::vector<std::uint8_t> check = bytesOf("123456789");
    // The usual check input "123456789" and its well-known results, pinning the polynomial, start
    // value and bit order of both checks.
    EXPECT_EQ(line::crc16(check.data(), check.size()), 0x29B1);
    EXPECT_EQ(line::crc32(check.data(), check.size()), 0xCBF43926u);
}

TEST(LineFrame, AFrameCarriesItsKindSequenceAndPayload) {
    const std::vector<std::uint8_t> payload = bytesOf("payload");
    // Kind 0x83 has its top bit set, so a decode that treats the kind as signed would fail.
    const std::vector<std::uint8_t> frame = line::encodeFrame(0x83, 200, payload);
    ASSERT_EQ(frame.size(), line::HeaderSize + payload.size() + line::TrailerSize);
    const auto header = line::decodeHeader(frame.data());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->kind, 0x83);
    EXPECT_EQ(header->sequence, 200);
    EXPECT_EQ(header->length, payload.size());
    EXPECT_TRUE(line::trailerMatches(frame.data(), frame.size()));
    EXPECT_EQ(0, std::memcmp(frame.data() + line::HeaderSize, payload.data(), payload.size()));
}

TEST(LineFrame, EveryFlippedBitIsCaught) {
    const std::vector<std::uint8_t> good = line::encodeFrame(4, 7, bytesOf("\x12\x09\x01 data"));
    // Every single-bit flip anywhere in the frame must be refused, either by the header check or
    // by the trailer.
    for (std::size_t at = 0; at < good.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            std::vector<std::uint8_t> frame = good;
            frame[at] ^= static_cast<std::uint8_t>(1 << bit);
            const auto header = line::decodeHeader(frame.data());
            const bool caught = !header || !line::trailerMatches(frame.data(), frame.size());
            EXPECT_TRUE(caught) << "byte " << at << " bit " << bit;
        }
    }
}

TEST(LineFrame, ALengthPastTheLargestTransferIsRefusedEvenWithAGoodCheck) {
    std::vector<std::uint8_t> frame = line::encodeFrame(3, 1, {});
    const std::uint32_t length = line::MaxPayload + 1;
    // Overwrites bytes 4 to 7 with the length, least significant byte first.
    for (int i = 0; i < 4; ++i)
        frame[4 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    // Recomputes the header check over the first eight bytes and stores it in bytes 8 and 9, so
    // only the length limit can refuse the header.
    const std::uint16_t check = line::crc16(frame.data(), 8);
    frame[8] = static_cast<std::uint8_t>(check);
    frame[9] = static_cast<std::uint8_t>(check >> 8);
    EXPECT_FALSE(line::decodeHeader(frame.data()));
}

} // namespace
