// What the binding and the bridge read from each other: the hello and the requests. A peer that
// writes anything at all must never make the reader accept a frame it could not carry.
#include "fuzz_check.h"

#include "bridge_protocol/bridge_protocol.h"

#include <algorithm>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace bridge;

    std::uint8_t hello[HelloSize] = {};
    std::memcpy(hello, data, std::min(size, HelloSize));
    if (const auto decoded = decodeHello(hello)) {
        // Only the magic starts a hello, and its error text is bounded.
        FUZZ_CHECK(startsLikeHello(hello, MagicSize));
        FUZZ_CHECK(decoded->errorLength <= MaxErrorText);
        FUZZ_CHECK(encodeHello(decoded->entryPoints, std::string(decoded->errorLength, 'x'))
                       .size() == HelloSize + decoded->errorLength);
    }

    std::uint8_t bytes[RequestSize] = {};
    std::memcpy(bytes, data, std::min(size, RequestSize));
    const auto request = decodeRequest(bytes);
    if (!request)
        return 0;
    // A decoded request is a known operation that encodes back to the same bytes (but the
    // unused fourth one), and what it carries stays within a transfer's limit.
    FUZZ_CHECK(static_cast<int>(request->op) >= 1 && static_cast<int>(request->op) <= OpCount);
    std::uint8_t again[RequestSize];
    encodeRequest(*request, again);
    FUZZ_CHECK(std::equal(again, again + 3, bytes) && std::equal(again + 4, again + 8, bytes + 4));
    FUZZ_CHECK(requestDataSize(*request) <= static_cast<std::size_t>(MaxTransfer));
    std::int32_t result = 0;
    if (size >= RequestSize + ResponseSize) {
        std::uint8_t answer[ResponseSize];
        std::memcpy(answer, data + RequestSize, ResponseSize);
        result = decodeResult(answer);
    }
    // A response never carries more than the read asked for, nor anything negative.
    const std::size_t carried = responseDataSize(*request, result);
    FUZZ_CHECK(carried == 0 || request->op == Op::ReadNVMFile);
    FUZZ_CHECK(carried <= static_cast<std::size_t>(std::max(request->value, 0)));
    FUZZ_CHECK(carried <= static_cast<std::size_t>(std::max(result, 0)));
    return 0;
}
