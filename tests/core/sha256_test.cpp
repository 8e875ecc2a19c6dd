/*
 * Tests sha256Hex on known digests and checks that feeding Sha256 in pieces gives the same digest
 * as hashing the whole input at once.
 */
#include "platform/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The string's characters are read as raw bytes, so "" hashes zero bytes.
std::string hashOf(const std::string& text) {
    return sha256Hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The examples of FIPS 180-4 and lengths around a block's padding.
TEST(Sha256, KnownDigests) {
    EXPECT_EQ(hashOf(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(hashOf("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(hashOf("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(hashOf(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

// These lengths sit around where padding spills into a second 64-byte block. Pieces of 7 never
// line up with a block, and the last piece is shorter: 65 bytes go in as nine pieces of 7 and one
// of 2.
TEST(Sha256, PiecesGiveTheSameDigestAsTheWhole) {
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i * 31);
    for (const std::size_t length : {55u, 56u, 63u, 64u, 65u, 300u}) {
        Sha256 pieces;
        for (std::size_t at = 0; at < length; at += 7)
            pieces.add(data.data() + at, std::min<std::size_t>(7, length - at));
        EXPECT_EQ(pieces.hexDigest(), sha256Hex(data.data(), length)) << length;
    }
}

} // namespace
