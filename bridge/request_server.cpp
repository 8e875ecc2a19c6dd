#include "request_server.h"

#include "entry_call.h"
#include "std_streams.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using bridge::Op;

// The answer to a request for a missing entry point, as from a failed call.
constexpr int Missing = -1;

// Room before a read's data for the result, so result and data leave in one write while the
// library still gets a buffer aligned as any allocation is.
constexpr std::size_t DataOffset = 16;

// A buffer of the size the request names, never empty, so the library never gets a null
// pointer even for a size of 0 or less.
std::size_t bufferSize(std::int32_t size) {
    return size > 0 ? static_cast<std::size_t>(size) : 1;
}

Served sendResult(HANDLE output, std::int32_t result) {
    std::uint8_t bytes[bridge::ResponseSize];
    bridge::encodeResult(result, bytes);
    return writeAll(output, bytes, sizeof bytes) ? Served::Answered : Served::OutputLost;
}

Served serveRead(const GbpLibrary& library, const bridge::Request& request, HANDLE output) {
    const AnyEntryPoint entry = library.entryPoint(Op::ReadNVMFile);
    if (!entry)
        return sendResult(output, Missing);
    std::vector<std::uint8_t> bytes(DataOffset + bufferSize(request.value));
    std::uint8_t* data = bytes.data() + DataOffset;
    const std::int32_t result =
        callReadNVMFile(entry, request.group, request.slot, data, request.value);

    std::uint8_t encoded[bridge::ResponseSize];
    bridge::encodeResult(result, encoded);
    std::uint8_t* response = data - bridge::ResponseSize;
    std::memcpy(response, encoded, sizeof encoded);
    const std::size_t length = bridge::ResponseSize + bridge::responseDataSize(request, result);
    return writeAll(output, response, length) ? Served::Answered : Served::OutputLost;
}

Served serveWrite(const GbpLibrary& library, const bridge::Request& request, HANDLE input,
                  HANDLE output) {
    const std::size_t dataSize = bridge::requestDataSize(request);
    std::vector<std::uint8_t> data(std::max<std::size_t>(dataSize, 1));
    if (readExactly(input, data.data(), dataSize) != ReadOutcome::Complete)
        return Served::BadRequest;
    const AnyEntryPoint entry = library.entryPoint(Op::WriteNVMFile);
    if (!entry)
        return sendResult(output, Missing);
    return sendResult(
        output, callWriteNVMFile(entry, request.group, request.slot, data.data(), request.value));
}

// The calls that carry no data either way.
std::int32_t call(const GbpLibrary& library, const bridge::Request& request) {
    const AnyEntryPoint entry = library.entryPoint(request.op);
    if (!entry)
        return Missing;
    switch (request.op) {
    case Op::InitGBPMode:
        return callInitGBPMode(entry, request.value);
    case Op::EndGBPMode:
        return callEndGBPMode(entry);
    case Op::ClearNVMFile:
        return callClearNVMFile(entry, request.group, request.slot);
    case Op::GetNVMFileSize:
        return callGetNVMFileSize(entry, request.group, request.slot);
    case Op::ReadNVMFile:
    case Op::WriteNVMFile:
        break;
    }
    return Missing;
}

} // namespace

Served serveRequest(const GbpLibrary& library, HANDLE input, HANDLE output) {
    std::uint8_t bytes[bridge::RequestSize];
    switch (readExactly(input, bytes, sizeof bytes)) {
    case ReadOutcome::Complete:
        break;
    case ReadOutcome::EndedBefore:
        return Served::InputEnded;
    case ReadOutcome::EndedInside:
        return Served::BadRequest;
    }
    const std::optional<bridge::Request> request = bridge::decodeRequest(bytes);
    if (!request)
        return Served::BadRequest;
    switch (request->op) {
    case Op::ReadNVMFile:
        return serveRead(library, *request, output);
    case Op::WriteNVMFile:
        return serveWrite(library, *request, input, output);
    default:
        return sendResult(output, call(library, *request));
    }
}
