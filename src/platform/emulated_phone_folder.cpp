#include "platform/emulated_phone_folder.h"

#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <cstdlib>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Whether this user may create files in the folder ("" is the current folder).
bool mayWrite(const fs::path& folder) {
    const fs::path checked = folder.empty() ? fs::path(".") : folder;
#if defined(_WIN32)
    return _waccess(checked.c_str(), 2) == 0;
#else
    return ::access(checked.c_str(), W_OK | X_OK) == 0;
#endif
}

} // namespace

std::optional<fs::path> configuredPhoneFolder() {
    // Read as UTF-16 on Windows: a folder named in any script is found as it is named.
    if (const std::string configured = environmentValue(PhoneFolderVariable); !configured.empty())
        return pathFromText(configured);
    return std::nullopt;
}

fs::path phoneFolderFor(const fs::path& libraryFolder) {
    const fs::path beside = libraryFolder / "phone-nvm";
    std::error_code error;
    const bool exists = fs::exists(beside, error);
    if (mayWrite(exists ? beside : libraryFolder))
        return beside;
    return pathFromText(userDataHome()) / ProgramFolderName / "phone-nvm";
}

fs::path emulatedPhoneFolder(const fs::path& libraryPath) {
    if (auto configured = configuredPhoneFolder())
        return *configured;
    return phoneFolderFor(libraryPath.parent_path());
}
