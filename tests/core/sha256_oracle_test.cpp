// Our SHA-256 against coreutils' sha256sum, over lengths around a block's padding and one long
// input.

#include "platform/sha256.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> pattern(std::size_t length) {
    std::vector<std::uint8_t> bytes(length);
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 167 + (i >> 8)) & 0xFF);
    return bytes;
}

// sha256sum's digest of the file, or its error when it did not give one in time.
std::string sha256sumOf(const TempFolder& folder, const std::vector<std::uint8_t>& bytes) {
    writeBytes(folder.path() / "input", bytes);
    const std::string command =
        "cd '" + folder.path().string() + "' && timeout 60 sha256sum input > digest 2> error";
    if (std::system(command.c_str()) != 0)
        return "sha256sum failed: " + readFileText(folder.path() / "error");
    const std::string line = readFileText(folder.path() / "digest");
    if (line != line.substr(0, 64) + "  input\n")
        return "sha256sum printed: " + line;
    return line.substr(0, 64);
}

TEST(Sha256Oracle, AgreesWithSha256sum) {
    TempFolder folder;
    for (const std::size_t length : {0u, 1u, 55u, 56u, 63u, 64u, 65u, 1u << 20}) {
        SCOPED_TRACE(length);
        const std::vector<std::uint8_t> bytes = pattern(length);
        EXPECT_EQ(sha256Hex(bytes.data(), bytes.size()), sha256sumOf(folder, bytes));
    }
}

} // namespace
