// Numbers typed into the dialogs or read from text files, by the integer text rule.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "platform/int_text.h"
#include "platform/zav_error.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

// The value of a text that is only blanks, an optional sign and decimal digits, computed apart
// from the rule; nothing for any other text, or one too long to compute this way.
std::optional<std::int64_t> plainDecimal(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos)
        return std::nullopt;
    const bool negative = text[at] == '-';
    if (text[at] == '+' || text[at] == '-')
        ++at;
    if (at == text.size() || text.size() - at > 18)
        return std::nullopt;
    std::int64_t value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

std::string hexText(const char* format, std::int32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, format, static_cast<unsigned>(value));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    const auto value = tryParseIntText(text);
    try {
        FUZZ_CHECK(parseIntText(text) == value);
    } catch (const ZavError& error) {
        FUZZ_CHECK(!value);
        FUZZ_CHECK(error.what() == beforeZeroByte("'" + text + "' is not a valid integer value"));
    }

    // Leading blanks do not count; anything after the digits does.
    FUZZ_CHECK(tryParseIntText(" " + text) == value);
    if (const auto decimal = plainDecimal(text)) {
        const bool fits = *decimal >= INT32_MIN && *decimal <= INT32_MAX;
        FUZZ_CHECK(fits ? value == *decimal : !value);
    }
    if (!value)
        return 0;
    FUZZ_CHECK(!tryParseIntText(text + " "));
    FUZZ_CHECK(!tryParseIntText(text + "0x"));

    // Printed back, in decimal or in any hex form, it reads as the same number.
    FUZZ_CHECK(tryParseIntText(std::to_string(*value)) == value);
    FUZZ_CHECK(tryParseIntText(hexText("0x%X", *value)) == value);
    FUZZ_CHECK(tryParseIntText(hexText("$%08x", *value)) == value);
    return 0;
}
