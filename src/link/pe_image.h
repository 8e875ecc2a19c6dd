#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the start of a file says about it as a Windows library: a gbp.dll is served by the
// bridge of its own width, so its processor must be known before anything is started.
enum class DllMachine { I386, Amd64 };

struct PeDllCheck {
    std::optional<DllMachine> machine; // set when the file is a DLL for one of the two
    std::string failure;               // why not, in words, otherwise
};

// Reads the DOS header's pointer to the PE header, the PE signature, the machine and the DLL
// flag. Nothing outside the given bytes is read; a header that lies past them is a failure.
PeDllCheck checkPeDll(const std::uint8_t* bytes, std::size_t length);

// The bytes of a file's start that checkPeDll needs: headers lie within the first 64 KiB of any
// DLL a linker writes.
inline constexpr std::size_t PeHeaderReadLimit = 65536;

// The check of a file's start; a file that cannot be read fails with "it cannot be read".
PeDllCheck checkPeDllFile(const std::string& path);
