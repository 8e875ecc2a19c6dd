/*
 * Checks the bridge's message formats byte by byte: the hello with its magic, version, entry
 * points and optional error text, the eight-byte requests, and the data sizes that follow each
 * request and result. Each case encodes, compares with the expected bytes, then decodes and
 * compares every field, so a change to either side of the format fails here.
 */
#include "bridge_protocol/bridge_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace bridge;

TEST(BridgeProtocol, HelloCarriesTheEntryPointsOrAnErrorText) {
    const std::vector<std::uint8_t> bound = encodeHello(0x3F, "");
    ASSERT_EQ(bound.size(), HelloSize);
    // HelloSize is 12: the magic GBPB, the version 1 in bytes 4 and 5, 0x3F in byte 6, and a zero
    // error length in bytes 8 and 9.
    EXPECT_EQ(std::vector<std::uint8_t>(bound.begin(), bound.end()),
              (std::vector<std::uint8_t>{'G', 'B', 'P', 'B', 1, 0, 0x3F, 0, 0, 0, 0, 0}));
    std::uint8_t fixed[HelloSize];
    std::memcpy(fixed, bound.data(), HelloSize);
    const auto hello = decodeHello(fixed);
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->version, Version);
    EXPECT_EQ(hello->entryPoints, 0x3F);
    EXPECT_EQ(hello->errorLength, 0u);

    const std::vector<std::uint8_t> failed = encodeHello(0, "cannot load Z:\\gbp.dll: error 193");
    std::memcpy(fixed, failed.data(), HelloSize);
    // The error text's 33 bytes follow the fixed twelve, and their count sits in the fixed part.
    EXPECT_EQ(decodeHello(fixed)->errorLength, 33u);
    EXPECT_EQ(std::string(failed.begin() + HelloSize, failed.end()),
              "cannot load Z:\\gbp.dll: error 193");
    // An error text never grows past its limit, so the other side never waits for more.
    EXPECT_EQ(encodeHello(0, std::string(10000, 'x')).size(), HelloSize + MaxErrorText);
}

TEST(BridgeProtocol, ADamagedHelloIsRefused) {
    std::uint8_t fixed[HelloSize] = {'G', 'B', 'P', 'X', 1, 0, 7, 0, 0, 0, 0, 0};
    EXPECT_FALSE(decodeHello(fixed)) << "no magic";
    std::memcpy(fixed, "GBPB", 4);
    fixed[8] = 1; // an error text of 4096 + 1 bytes
    fixed[9] = 0x10;
    EXPECT_FALSE(decodeHello(fixed)) << "an error text past its limit";
    // Three bytes that match the start of the magic already look like a hello, while "wine" does
    // not.
    EXPECT_TRUE(startsLikeHello(reinterpret_cast<const std::uint8_t*>("GBP"), 3));
    EXPECT_FALSE(startsLikeHello(reinterpret_cast<const std::uint8_t*>("wine"), 4));
}

TEST(BridgeProtocol, RequestsAndTheirData) {
    struct Case {
        Request request;
        std::vector<std::uint8_t> bytes;
        std::size_t sent;     // data bytes after the request
        std::int32_t result;  // a result the library might give
        std::size_t received; // data bytes after that result
    };
    // The value takes the last four bytes, little-endian: 3000 is B8 0B 00 00, -5 is FB FF FF FF,
    // and 65536 is 00 00 01 00.
    const Case cases[] = {
        {{Op::InitGBPMode, 0, 0, 1}, {1, 0, 0, 0, 1, 0, 0, 0}, 0, 0, 0},
        {{Op::EndGBPMode, 0, 0, 0}, {2, 0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
        {{Op::ReadNVMFile, 18, 9, 128}, {3, 18, 9, 0, 128, 0, 0, 0}, 0, 128, 128},
        {{Op::ReadNVMFile, 18, 9, 128}, {3, 18, 9, 0, 128, 0, 0, 0}, 0, 9216, 128},
        {{Op::ReadNVMFile, 18, 9, 65536}, {3, 18, 9, 0, 0, 0, 1, 0}, 0, 100, 100},
        {{Op::ReadNVMFile, 18, 21, 128}, {3, 18, 21, 0, 128, 0, 0, 0}, 0, -153, 0},
        {{Op::ReadNVMFile, 18, 9, -1}, {3, 18, 9, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0, 50, 0},
        {{Op::WriteNVMFile, 2, 17, 3000}, {4, 2, 17, 0, 0xB8, 0x0B, 0, 0}, 3000, 3000, 0},
        {{Op::WriteNVMFile, 2, 17, -5}, {4, 2, 17, 0, 0xFB, 0xFF, 0xFF, 0xFF}, 0, -2, 0},
        {{Op::ClearNVMFile, 17, 19, 0}, {5, 17, 19, 0, 0, 0, 0, 0}, 0, 0, 0},
        {{Op::GetNVMFileSize, 2, 255, 0}, {6, 2, 255, 0, 0, 0, 0, 0}, 0, 12, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.request.op));
        std::uint8_t bytes[RequestSize];
        encodeRequest(c.request, bytes);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + RequestSize), c.bytes);
        const auto back = decodeRequest(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->op, c.request.op);
        EXPECT_EQ(back->group, c.request.group);
        EXPECT_EQ(back->slot, c.request.slot);
        EXPECT_EQ(back->value, c.request.value);
        EXPECT_EQ(requestDataSize(c.request), c.sent);
        // A read receives the smaller of the result and the requested count, so 9216 against 128
        // gives 128 and 100 against 65536 gives 100. It receives nothing after a negative result
        // or for a negative count, and a write sends its count before the result.
        EXPECT_EQ(responseDataSize(c.request, c.result), c.received);
    }
}

TEST(BridgeProtocol, UnknownOperationsAndHugeTransfersAreRefused) {
    // Operations 0 and 7 are unknown, and values 0x01000001 and 0x7F000000 are transfers too large
    // to accept.
    for (const std::vector<std::uint8_t>& bad : {std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 0},
                                                 {7, 0, 0, 0, 0, 0, 0, 0},
                                                 {3, 18, 9, 0, 1, 0, 0, 1},
                                                 {4, 18, 9, 0, 0, 0, 0, 0x7F}}) {
        std::uint8_t bytes[RequestSize];
        std::memcpy(bytes, bad.data(), RequestSize);
        EXPECT_FALSE(decodeRequest(bytes)) << int(bad[0]);
    }
    std::uint8_t result[ResponseSize];
    // Results are signed, so a negative library code such as -153 survives the round trip.
    encodeResult(-153, result);
    EXPECT_EQ(decodeResult(result), -153);
}

} // namespace
