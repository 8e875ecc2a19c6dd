// The start of a file named gbp.dll, read to pick the bridge that serves it: any bytes at all
// give a width or a reason, and nothing past them is read.
#include "fuzz_check.h"

#include "link/pe_image.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy, so that reading past the end is caught.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[size]);
    std::copy(data, data + size, exact.get());
    const PeDllCheck check = checkPeDll(exact.get(), size);
    FUZZ_CHECK(check.machine.has_value() == check.failure.empty());
    if (check.machine) {
        // Only a file that starts like a Windows program can be one.
        FUZZ_CHECK(size >= 64 && data[0] == 'M' && data[1] == 'Z');
    }
    return 0;
}
