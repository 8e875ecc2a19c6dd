// Program files the user uploads or converts: the UFIF 2.0 test and the conversion to UFIF 2.1.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "platform/little_endian.h"
#include "transfer/ufif_conversion.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr std::uint32_t ElfMagic = 0x464C457F;
constexpr std::uint32_t Ufif20Word = 0x20000000;
constexpr std::uint32_t Ufif21Word = 0x20010000;
constexpr std::size_t MinorVersionByte = 2;
// A UFIF header is the format word and a 16-byte name; in it only the minor version changes.
constexpr std::size_t UfifHeaderSize = 20;

// Input: the target's base word, a flags byte (bit 0: Z7; bits 1-7: how many of the last bytes
// lie past the image's n), the header offset to convert at when the image is not UFIF 2.0,
// then the buffer.
struct Case {
    FirmwareTarget target;
    std::size_t fallbackHeader = 0;
    std::vector<std::uint8_t> buffer;
    std::size_t n = 0;
};

Case readCase(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    Case c;
    c.target.base = input.word();
    const std::uint8_t flags = input.byte();
    c.target.z7 = (flags & 1) != 0;
    c.fallbackHeader = input.byte();
    c.buffer = input.restBytes();
    c.n = c.buffer.size() - std::min<std::size_t>(flags >> 1, c.buffer.size());
    return c;
}

void checkUfif20Test(const std::uint8_t* image, std::size_t n, std::optional<std::size_t> header) {
    if (wordFits(0, n) && readWordLe(image, 0) == Ufif20Word)
        FUZZ_CHECK(header == 0u);
    if (!header)
        return;
    // Only a raw image or an ELF image, and only when the word itself lies within n.
    FUZZ_CHECK(*header == 0 || readWordLe(image, 0) == ElfMagic);
    FUZZ_CHECK(wordFits(*header, n));
    FUZZ_CHECK(readWordLe(image, *header) == Ufif20Word);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = readCase(data, size);

    // A copy of exactly n bytes, so that any access at or past n is a heap overflow.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[c.n]);
    std::copy_n(c.buffer.begin(), c.n, exact.get());
    const auto header = isUfif20Image(exact.get(), c.n);
    checkUfif20Test(exact.get(), c.n, header);
    const std::size_t h = header.value_or(c.fallbackHeader);
    convertToUfif21(exact.get(), c.n, h, c.target);

    // In a longer buffer the bytes past n stay as they were and do not steer the conversion.
    std::vector<std::uint8_t> converted = c.buffer;
    convertToUfif21(converted.data(), c.n, h, c.target);
    FUZZ_CHECK(std::equal(converted.begin() + static_cast<std::ptrdiff_t>(c.n), converted.end(),
                          c.buffer.begin() + static_cast<std::ptrdiff_t>(c.n)));
    FUZZ_CHECK(std::equal(exact.get(), exact.get() + c.n, converted.begin()));

    // The start of the image (a raw image's UFIF header, an ELF image's identification) is
    // never scanned.
    for (std::size_t i = 0; i < std::min(c.n, UfifHeaderSize); ++i)
        FUZZ_CHECK(converted[i] == c.buffer[i] || i == h + MinorVersionByte);

    // A converted raw UFIF 2.0 image is a UFIF 2.1 image with the same name. The scan counts its
    // offsets from the image's start, so in an ELF image it passes over the UFIF header within
    // the image like over any other words, and nothing more is promised there.
    if (header == 0u) {
        FUZZ_CHECK(readWordLe(converted.data(), 0) == Ufif21Word);
        FUZZ_CHECK(!isUfif20Image(converted.data(), c.n));
    }
    return 0;
}
