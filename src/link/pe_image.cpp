/*
 * Checks the start of a file as a Windows DLL and tells its processor. checkPeDll walks the header
 * in order (MZ, the pointer at 0x3C, the PE signature, the DLL flag, then the machine) and stops
 * at the first thing amiss with its reason. checkPeDllFile gives it the first 64 KiB of the file.
 */
#include "link/pe_image.h"

#include "platform/file_io.h"
#include "platform/little_endian.h"
#include "platform/zav_error.h"

#include <cstdio>

namespace {

constexpr std::size_t PeOffsetField = 0x3C; // in the DOS header
constexpr std::size_t MachineField = 4;     // after "PE\0\0"
// The characteristics field lies 22 bytes past the signature: 4 bytes of signature and 18 into the
// file header.
constexpr std::size_t CharacteristicsField = 22;
constexpr std::uint16_t DllFlag = 0x2000;
constexpr std::uint16_t MachineI386 = 0x014C;
constexpr std::uint16_t MachineAmd64 = 0x8664;

std::uint16_t read16(const std::uint8_t* bytes, std::size_t at) {
    // Little-endian: the bytes 0x4C, 0x01 give 0x014C.
    return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

PeDllCheck failed(std::string why) {
    return {std::nullopt, std::move(why)};
}

} // namespace

PeDllCheck checkPeDll(const std::uint8_t* bytes, std::size_t length) {
    if (length < 2 || bytes[0] != 'M' || bytes[1] != 'Z')
        return failed("it is not a Windows library (no MZ header)");
    if (!wordFits(PeOffsetField, length))
        return failed("it is cut short before its PE header");
    const std::uint32_t pe = readWordLe(bytes, PeOffsetField);
    // The check is written so that pe + 24 is never computed and cannot overflow. With a length of
    // 512, a pointer of 500 leaves 12 bytes, fewer than the 24 that the signature, machine and
    // characteristics need, so it fails.
    if (pe > length || length - pe < CharacteristicsField + 2)
        return failed("its PE header lies beyond the file's start");
    if (bytes[pe] != 'P' || bytes[pe + 1] != 'E' || bytes[pe + 2] != 0 || bytes[pe + 3] != 0)
        return failed("it is not a Windows library (no PE header)");
    if (!(read16(bytes, pe + CharacteristicsField) & DllFlag))
        return failed("it is a Windows program, not a library");
    const std::uint16_t machine = read16(bytes, pe + MachineField);
    if (machine == MachineI386)
        return {DllMachine::I386, {}};
    if (machine == MachineAmd64)
        return {DllMachine::Amd64, {}};
    char code[8];
    // An unknown machine is shown as four hex digits, so 0x1234 gives "machine 0x1234". The buffer
    // holds the four digits and the terminator.
    std::snprintf(code, sizeof code, "%04X", machine);
    return failed(std::string("it is a library for another processor (machine 0x") + code + ")");
}

PeDllCheck checkPeDllFile(const std::string& path) {
    try {
        const FilePrefix start = readFilePrefix(path, PeHeaderReadLimit);
        return checkPeDll(start.bytes.data(), start.bytes.size());
    } catch (const ZavError&) {
        PeDllCheck check;
        check.failure = "it cannot be read";
        return check;
    }
}
