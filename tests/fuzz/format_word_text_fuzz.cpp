// The "FW" column's text for any format word a program header may carry.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "sections/format_word_text.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

const std::string NamedTexts[] = {"3.10/4", "3.6/5", "5.4.2/6", "PRG 3", "PRG 3.5"};

// Bits 16-19, 12-15, 8-11 and 0-3 in hex.
std::string fallbackText(std::uint32_t word) {
    char text[16];
    std::snprintf(text, sizeof text, "%x.%x.%x/%x", unsigned{(word >> 16) & 0xF},
                  unsigned{(word >> 12) & 0xF}, unsigned{(word >> 8) & 0xF}, unsigned{word & 0xF});
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint32_t word = FuzzInput(data, size).word();
    const std::string text = formatWordText(word);

    // The UFIF words are told apart by all but their low byte.
    FUZZ_CHECK((text == "UFIF 2") == ((word >> 8) == 0x200000));
    FUZZ_CHECK((text == "UFIF 2.1") == ((word >> 8) == 0x200100));
    const bool named =
        text == "UFIF 2" || text == "UFIF 2.1" ||
        std::find(std::begin(NamedTexts), std::end(NamedTexts), text) != std::end(NamedTexts);
    // Anything unnamed shows its bits; the text is never empty and always plain ASCII.
    FUZZ_CHECK(named || text == fallbackText(word));
    FUZZ_CHECK(!text.empty());
    FUZZ_CHECK(std::all_of(text.begin(), text.end(), [](char c) { return c > 0x1F && c < 0x7F; }));
    return 0;
}
