// The emulated phone's config file, which the user edits by hand while the manager runs.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "phone_config.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t IntMax = std::numeric_limits<int>::max();

bool sameFailures(const PhoneConfig& a, const PhoneConfig& b) {
    return std::equal(a.failures.begin(), a.failures.end(), b.failures.begin(), b.failures.end(),
                      [](const InjectedFailure& x, const InjectedFailure& y) {
                          return x.call == y.call && x.section == y.section && x.result == y.result;
                      });
}

bool sameConfig(const PhoneConfig& a, const PhoneConfig& b) {
    return a.capacity == b.capacity && a.bytesPerSecond == b.bytesPerSecond && sameFailures(a, b);
}

void checkRanges(const PhoneConfig& config) {
    FUZZ_CHECK(config.capacity >= 0 && config.capacity <= IntMax);
    FUZZ_CHECK(config.bytesPerSecond >= 0 && config.bytesPerSecond <= IntMax);
    for (std::size_t i = 0; i < config.failures.size(); ++i) {
        const InjectedFailure& failure = config.failures[i];
        FUZZ_CHECK(failure.result < 0);
        // One result per call and section (per call for Init), the one failureFor answers.
        FUZZ_CHECK(config.failureFor(failure.call, failure.section) == failure.result);
        for (std::size_t j = i + 1; j < config.failures.size(); ++j) {
            const InjectedFailure& other = config.failures[j];
            FUZZ_CHECK(failure.call != other.call ||
                       (failure.call != PhoneCall::Init && failure.section != other.section));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzText(data, size);
    const PhoneConfig config = parsePhoneConfig(text);
    checkRanges(config);

    // Keys are not case-sensitive, and values are numbers, so case changes nothing.
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    FUZZ_CHECK(sameConfig(parsePhoneConfig(upper), config));

    // A later line overrides an earlier one, and leaves the other settings alone.
    const PhoneConfig overridden =
        parsePhoneConfig(text + "\ncapacity = 4096\nfail.read.2-18 = -9\nfail.init=-3");
    checkRanges(overridden);
    FUZZ_CHECK(overridden.capacity == 4096);
    FUZZ_CHECK(overridden.bytesPerSecond == config.bytesPerSecond);
    FUZZ_CHECK(overridden.failureFor(PhoneCall::Read, NvmSection{2, 18}) == -9);
    FUZZ_CHECK(overridden.failureFor(PhoneCall::Init) == -3);
    return 0;
}
