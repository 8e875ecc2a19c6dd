#include "platform/ini_file.h"

#include "platform/file_io.h"
#include "platform/ini_text.h"
#include "platform/int_text.h"
#include "platform/path_text.h"
#include "platform/zav_error.h"

#include <filesystem>

#if !defined(_WIN32)
#include <unistd.h>
#endif

const char* const UnableToWriteText = "Unable to write to %s";

namespace fs = std::filesystem;

namespace {

// Whether the user may change an existing file: it has a write permission at all (so even an
// administrator, whom the system lets write anything, leaves a read-only file alone), and the
// system lets this user write it.
bool mayChange(const fs::path& file) {
    std::error_code error;
    const fs::perms perms = fs::status(file, error).permissions();
    if (error)
        return false;
    const auto writeBits =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((perms & writeBits) == fs::perms::none)
        return false;
#if defined(_WIN32)
    return true;
#else
    return ::access(file.c_str(), W_OK) == 0;
#endif
}

// The file's lines for a write. A missing file has none; one that exists but cannot be read
// (or is a folder) stops the write, since writing it from nothing would lose its other lines.
std::vector<std::string> linesToRewrite(const fs::path& file, const std::string& shownPath) {
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return {};
    if (status.type() != fs::file_type::regular || !mayChange(file))
        throw ZavError(formatMessage(UnableToWriteText, shownPath));
    try {
        return readTextLines(pathText(file));
    } catch (const ZavError&) {
        throw ZavError(formatMessage(UnableToWriteText, shownPath));
    }
}

// The new text replaces the file whole (see writeTextLinesCrlf), so a write that fails half-way
// leaves the old settings whole. Where the folder takes no new file but the file itself may be
// written, it is written in place.
void replaceFile(const fs::path& file, const std::vector<std::string>& lines,
                 const std::string& shownPath) {
    std::error_code ignored;
    const bool existed = fs::exists(file, ignored);
    try {
        writeTextLinesCrlf(pathText(file), lines);
    } catch (const ZavError&) {
        if (!existed)
            throw ZavError(formatMessage(UnableToWriteText, shownPath));
        try {
            overwriteFileInPlace(pathText(file), crlfText(lines));
        } catch (const ZavError&) {
            throw ZavError(formatMessage(UnableToWriteText, shownPath));
        }
    }
}

} // namespace

IniFile IniFile::readOnce(const std::string& path) {
    try {
        return {path, readTextLines(path)};
    } catch (const ZavError&) {
        return {path, {}};
    }
}

std::optional<std::string> IniFile::readString(const std::string& section,
                                               const std::string& key) const {
    if (snapshot_)
        return iniValue(*snapshot_, section, key);
    try {
        return iniValue(readTextLines(path_), section, key);
    } catch (const ZavError&) {
        return std::nullopt;
    }
}

std::int32_t IniFile::readInteger(const std::string& section, const std::string& key,
                                  std::int32_t defaultValue) const {
    const auto text = readString(section, key);
    if (!text)
        return defaultValue;
    return tryParseIntText(*text).value_or(defaultValue);
}

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
    const fs::path file = pathFromText(finalLinkTarget(path_));
    std::vector<std::string> lines = linesToRewrite(file, path_);
    setIniValue(lines, section, key, value);
    replaceFile(file, lines, path_);
    if (snapshot_)
        setIniValue(*snapshot_, section, key, value);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, std::int32_t value) {
    writeString(section, key, std::to_string(value));
}
