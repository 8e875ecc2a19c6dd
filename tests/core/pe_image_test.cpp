/*
 * Tests checkPeDll on synthetic file starts built by peStart. It accepts an x86-64 or i386 image
 * whose characteristics mark it as a DLL. For every other file it gives no machine and a failure
 * sentence naming the first problem found.
 */
#include "link/pe_image.h"
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The start of a Windows file as a linker writes it: "MZ", the PE header's offset at 0x3C, then
// "PE\0\0", the machine and, 18 bytes on, the characteristics.
std::vector<std::uint8_t> peStart(std::uint16_t machine, std::uint16_t characteristics,
                                  std::uint32_t peOffset = 0x80, std::size_t length = 0x200) {
    // Zero-filled, so any field not set here reads as zero.
    std::vector<std::uint8_t> bytes(length, 0);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // The PE header's offset goes in as a little-endian 32-bit word at 0x3C.
    writeWordLe(bytes.data(), 0x3C, peOffset);
    // Widened before adding so 0xFFFFFFF0 + 24 cannot wrap. When the header does not fit, only
    // "MZ" and the offset are written.
    if (std::size_t{peOffset} + 24 <= length) {
        bytes[peOffset] = 'P';
        bytes[peOffset + 1] = 'E';
        bytes[peOffset + 4] = static_cast<std::uint8_t>(machine);
        bytes[peOffset + 5] = static_cast<std::uint8_t>(machine >> 8);
        // The characteristics sit 22 bytes past "PE"; 0x2000 is the PE DLL flag, so 0x2022 is a
        // library and 0x0022 a program.
        bytes[peOffset + 22] = static_cast<std::uint8_t>(characteristics);
        bytes[peOffset + 23] = static_cast<std::uint8_t>(characteristics >> 8);
    }
    return bytes;
}

TEST(PeImage, TellsTheWidthOfADllOrWhyItIsNone) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::optional<DllMachine> machine;
        const char* failure;
    };
    const Case cases[] = {
        {"64-bit DLL", peStart(0x8664, 0x2022), DllMachine::Amd64, ""},
        {"32-bit DLL", peStart(0x014C, 0x2102), DllMachine::I386, ""},
        {"a program, not a library", peStart(0x8664, 0x0022), std::nullopt,
         "it is a Windows program, not a library"},
        {"an ARM library", peStart(0xAA64, 0x2022), std::nullopt,
         "it is a library for another processor (machine 0xAA64)"},
        {"a text file", std::vector<std::uint8_t>{'h', 'e', 'l', 'l', 'o'}, std::nullopt,
         "it is not a Windows library (no MZ header)"},
        {"empty", {}, std::nullopt, "it is not a Windows library (no MZ header)"},
        {"cut short in the DOS header", std::vector<std::uint8_t>{'M', 'Z', 0, 0}, std::nullopt,
         "it is cut short before its PE header"},
        {"PE header past the end", peStart(0x8664, 0x2022, 0x1F0), std::nullopt,
         "its PE header lies beyond the file's start"},
        {"PE offset far away", peStart(0x8664, 0x2022, 0xFFFFFFF0), std::nullopt,
         "its PE header lies beyond the file's start"},
        {"no PE signature", peStart(0x8664, 0x2022, 0x40, 0x200), std::nullopt, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = c.bytes;
        if (!c.failure) // the signature overwritten
            bytes[0x40] = 'N';
        const PeDllCheck check = checkPeDll(bytes.data(), bytes.size());
        EXPECT_EQ(check.machine, c.machine);
        EXPECT_EQ(check.failure,
                  c.failure ? c.failure : "it is not a Windows library (no PE header)");
    }
}

} // namespace
