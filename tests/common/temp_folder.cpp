/*
 * Provides scratch folders, environment changes and whole-file reads and writes for the tests.
 * makeScratchFolder makes every folder. On Windows it tries up to 100 random six-character names
 * until create_directory makes a new folder, and elsewhere it uses mkdtemp. An empty string means
 * failure, which TempFolder turns into an exception. ScopedEnvironment saves the old value before
 * setting the new one, so its destructor can put that value back or remove the variable.
 */
#include "temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

#if defined(_WIN32)
std::string makeScratchFolder(const std::string& prefix) {
    static std::mt19937 random{std::random_device{}()};
    const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::error_code error;
    const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; !error && attempt < 100; ++attempt) {
        std::string name = prefix;
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        // create_directory returns false without an error when the name is taken, which leads to
        // another attempt; an error stops the loop instead.
        if (std::filesystem::create_directory(temp / name, error))
            return (temp / name).string();
    }
    return {};
}

void setEnvironment(const std::string& name, const char* value) {
    // "NAME=" removes it.
    _putenv_s(name.c_str(), value ? value : "");
}
#else
std::string makeScratchFolder(const std::string& prefix) {
    std::error_code error;
    // mkdtemp replaces the trailing XXXXXX in place, so pattern becomes the real path of the
    // folder.
    std::string pattern = (std::filesystem::temp_directory_path(error) / (prefix + "XXXXXX")).string();
    if (error || !mkdtemp(pattern.data()))
        return {};
    return pattern;
}

void setEnvironment(const std::string& name, const char* value) {
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}
#endif

TempFolder::TempFolder() {
    path_ = makeScratchFolder("gbp-test-");
    if (path_.empty())
        throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScopedEnvironment::ScopedEnvironment(std::string name, const char* value) : name_(std::move(name)) {
    // The value is copied at once, because the pointer getenv returns may not survive the setting
    // below.
    if (const char* old = std::getenv(name_.c_str())) {
        hadValue_ = true;
        oldValue_ = old;
    }
    setEnvironment(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    setEnvironment(name_, hadValue_ ? oldValue_.c_str() : nullptr);
}

std::string readFileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFileText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}
