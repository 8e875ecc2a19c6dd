// A backup's SHA256SUMS, read line by line as verify and restore read it: whatever a line holds,
// a line taken names a plain file name and a digest of 64 lower-case hexadecimal digits, and the
// same digest and name written in the plain form read back the same.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "cli/backup/checksum_line.h"
#include "platform/file_io.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::string& line : splitTextLines(fuzzText(data, size))) {
        const auto checksum = parseChecksumLine(line);
        if (!checksum)
            continue;
        FUZZ_CHECK(checksum->digest.size() == 64);
        FUZZ_CHECK(std::all_of(checksum->digest.begin(), checksum->digest.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        }));
        FUZZ_CHECK(!checksum->name.empty());
        FUZZ_CHECK(checksum->name.rfind("./", 0) != 0 || line.find("././") != std::string::npos);
        const auto again = parseChecksumLine(checksum->digest + "  " + checksum->name);
        FUZZ_CHECK(again && again->digest == checksum->digest);
    }
    return 0;
}
