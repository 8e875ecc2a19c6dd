// The firmware target text of the options, as the user types or picks it.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "platform/int_text.h"
#include "platform/zav_error.h"
#include "transfer/ufif_conversion.h"

#include <string>

namespace {

// The model code is the two characters after the first " - ", or the third and fourth of a
// text without one.
bool namesZ7(const std::string& text) {
    const std::size_t separator = text.find(" - ");
    const std::size_t at = separator == std::string::npos ? 2 : separator + 3;
    if (text.size() < at + 2)
        return false;
    const std::string code = text.substr(at, 2);
    return code == "Z7" || code == "z7";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    // The base is the text before the first blank; without a blank it is empty.
    const std::size_t blank = text.find(' ');
    const std::string baseText = blank == std::string::npos ? std::string() : text.substr(0, blank);
    const auto base = tryParseIntText(baseText);
    try {
        const FirmwareTarget target = parseFirmwareTarget(text);
        FUZZ_CHECK(base.has_value());
        FUZZ_CHECK(target.base == static_cast<std::uint32_t>(*base));
        FUZZ_CHECK(target.z7 == namesZ7(text));
    } catch (const ZavError& error) {
        FUZZ_CHECK(!base.has_value());
        FUZZ_CHECK(error.what() ==
                   beforeZeroByte("'" + baseText + "' is not a valid integer value"));
    }
    return 0;
}
