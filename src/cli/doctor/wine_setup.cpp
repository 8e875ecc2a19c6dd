/*
 * Picks the Wine loader for a DLL's width (wine for I386, wine64 otherwise) and tells whether a
 * path is a regular file this user may execute.
 */
#include "cli/doctor/wine_setup.h"

#include <filesystem>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace fs = std::filesystem;

std::string wineLoaderIn(const std::string& loaderFolder, DllMachine machine) {
    return (fs::path(loaderFolder) / (machine == DllMachine::I386 ? "wine" : "wine64")).string();
}

bool isRunnable(const std::string& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
#if defined(_WIN32)
    return true;
#else
    return ::access(path.c_str(), X_OK) == 0;
#endif
}
