#include "link/wine_loader.h"

#include "link/child_process.h"

#include <filesystem>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Whether the `wine` found is the distribution's own, in the system's folder of programs, so
// that the distribution's 64-bit loader belongs to the same Wine.
bool isSystemWine(const std::string& wine) {
    std::error_code error;
    const fs::path real = fs::canonical(wine, error);
    return !error && real.parent_path() == "/usr/bin";
}

} // namespace

std::string wineLoaderFor(bool program64) {
    const std::string wine = findOnPath("wine");
    const std::string wine64 = findOnPath("wine64");
    if (wine.empty())
        return wine64;
    if (!program64)
        return wine;
    if (!wine64.empty())
        return wine64;
    if (isSystemWine(wine) && ::access(DebianWine64Loader, X_OK) == 0)
        return DebianWine64Loader;
    return wine;
}
