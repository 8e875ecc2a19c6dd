#pragma once

// The frames between the link binding and gbp-bridge32.exe / gbp-bridge64.exe, the Windows
// program that loads a gbp.dll and serves its six entry points over its standard input and
// output. Every number is little-endian. The bridge and the binding both build on this header,
// so the two sides never disagree; bridge/README.md describes the same frames in words.
//
//   hello     bridge -> binding, once at start (12 bytes, then the text):
//             "GBPB", version (u16), entry points found (u16 mask, bit op - 1),
//             length of an error text (u32), the text (UTF-8); an error ends the bridge
//   request   binding -> bridge (8 bytes, then for a write its data):
//             op (u8), group (u8), slot (u8), 0 (u8), value (i32: the port, the read's buffer
//             size or the write's length); a write's max(length, 0) data bytes follow
//   response  bridge -> binding: the result (i32); a read's min(max(result, 0), size) bytes
//             follow, never more than the size asked for

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bridge {

enum class Op : std::uint8_t {
    InitGBPMode = 1,
    EndGBPMode = 2,
    ReadNVMFile = 3,
    WriteNVMFile = 4,
    ClearNVMFile = 5,
    GetNVMFileSize = 6,
};

inline constexpr int OpCount = 6;

constexpr std::uint16_t maskBit(Op op) {
    return static_cast<std::uint16_t>(1u << (static_cast<unsigned>(op) - 1));
}

// The entry points every library has; the other three may be missing.
inline constexpr std::uint16_t RequiredEntryPoints =
    maskBit(Op::InitGBPMode) | maskBit(Op::EndGBPMode) | maskBit(Op::ReadNVMFile);

inline constexpr std::uint16_t Version = 1;
inline constexpr std::size_t HelloSize = 12;
inline constexpr std::size_t RequestSize = 8;
inline constexpr std::size_t ResponseSize = 4;

// The most one read or write carries (a section is at most 64 KiB; this leaves room to spare
// while keeping a broken peer from making the other side allocate without bound).
inline constexpr std::int32_t MaxTransfer = 16 * 1024 * 1024;
inline constexpr std::uint32_t MaxErrorText = 4096;

// The name of an entry point, as the library exports it.
const char* entryPointName(Op op);

// Why a library with the entry points of the mask cannot be bound: "it lacks InitGBPMode,
// ReadNVMFile"; empty when it has the three that every library has.
std::string missingRequiredEntryPoints(std::uint16_t found);

struct Hello {
    std::uint16_t version = Version;
    std::uint16_t entryPoints = 0;
    std::uint32_t errorLength = 0; // the error text's length; 0 when the library is bound
};

std::vector<std::uint8_t> encodeHello(std::uint16_t entryPoints, const std::string& error);

// The hello's fixed part; nothing when it does not start with the magic or names an error text
// longer than MaxErrorText.
std::optional<Hello> decodeHello(const std::uint8_t (&bytes)[HelloSize]);

// The length of the hello's magic, and whether the given bytes (at most that many) are its
// start: bytes a Wine writes to the output before the hello are skipped until they are.
inline constexpr std::size_t MagicSize = 4;
bool startsLikeHello(const std::uint8_t* bytes, std::size_t length);

struct Request {
    Op op = Op::EndGBPMode;
    std::uint8_t group = 0;
    std::uint8_t slot = 0;
    std::int32_t value = 0; // the port, the read's size or the write's length
};

void encodeRequest(const Request& request, std::uint8_t (&bytes)[RequestSize]);

// Nothing for an unknown operation, or a read or write larger than MaxTransfer.
std::optional<Request> decodeRequest(const std::uint8_t (&bytes)[RequestSize]);

// The data bytes after a request: a write's max(length, 0), else none.
std::size_t requestDataSize(const Request& request);

// The data bytes after a response: a read's min(max(result, 0), max(size, 0)), else none.
std::size_t responseDataSize(const Request& request, std::int32_t result);

void encodeResult(std::int32_t result, std::uint8_t (&bytes)[ResponseSize]);
std::int32_t decodeResult(const std::uint8_t (&bytes)[ResponseSize]);

} // namespace bridge
