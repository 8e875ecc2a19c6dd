#pragma once

#include <filesystem>
#include <optional>

// Where our emulated phone keeps its memory, by one rule for the emulated phone itself and for
// the programs that lock it: a program must find the folder the library will use.

// The environment variable that points the emulated phone at another memory folder.
inline constexpr const char* PhoneFolderVariable = "GBP_PHONE_DIR";

// The folder GBP_PHONE_DIR names; nothing when it is unset or empty.
std::optional<std::filesystem::path> configuredPhoneFolder();

// "phone-nvm" beside the library when the user may keep it there: it exists and may be written,
// or it does not exist yet and the library's folder may be written. Otherwise (an installed
// library in a folder of the system) the user's data folder holds it:
// $XDG_DATA_HOME/zav3manager/phone-nvm.
std::filesystem::path phoneFolderFor(const std::filesystem::path& libraryFolder);

// The memory folder of the emulated phone whose library file is at the path: GBP_PHONE_DIR's,
// else phoneFolderFor the library's folder.
std::filesystem::path emulatedPhoneFolder(const std::filesystem::path& libraryPath);
