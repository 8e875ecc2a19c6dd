#include "platform/ini_file.h"

#include "platform/file_io.h"
#include "platform/ini_text.h"
#include "platform/int_text.h"
#include "platform/zav_error.h"

#include <filesystem>

#if !defined(_WIN32)
#include <unistd.h>
#endif

const char* const UnableToWriteText = "Unable to write to %s";

namespace fs = std::filesystem;

namespace {

// The file a path finally names, through any symbolic links, so that a write replaces the
// linked file and leaves the link itself in place.
fs::path linkTarget(const fs::path& path) {
    fs::path target = path;
    std::error_code error;
    // As many hops as the system itself follows before it gives up on a loop.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, error); ++hops) {
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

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
        return readTextLines(file.string());
    } catch (const ZavError&) {
        throw ZavError(formatMessage(UnableToWriteText, shownPath));
    }
}

// The new text goes to a file beside the old one, which it then replaces in one step, so a write
// that fails half-way leaves the old settings whole. The new file takes the old one's
// permissions. Where the folder takes no new file but the file itself may be written, it is
// written in place.
void replaceFile(const fs::path& file, const std::vector<std::string>& lines,
                 const std::string& shownPath) {
    std::error_code ignored;
    const bool existed = fs::exists(file, ignored);
    const fs::path staging = file.string() + ".new";
    try {
        writeTextLinesCrlf(staging.string(), lines);
    } catch (const ZavError&) {
        fs::remove(staging, ignored);
        if (!existed)
            throw ZavError(formatMessage(UnableToWriteText, shownPath));
        try {
            writeTextLinesCrlf(file.string(), lines);
            return;
        } catch (const ZavError&) {
            throw ZavError(formatMessage(UnableToWriteText, shownPath));
        }
    }
    std::error_code error;
    if (existed)
        fs::permissions(staging, fs::status(file, ignored).permissions(), error);
    if (!error)
        fs::rename(staging, file, error);
    if (error) {
        fs::remove(staging, ignored);
        throw ZavError(formatMessage(UnableToWriteText, shownPath));
    }
}

} // namespace

std::optional<std::string> IniFile::readString(const std::string& section,
                                               const std::string& key) const {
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
    const fs::path file = linkTarget(path_);
    std::vector<std::string> lines = linesToRewrite(file, path_);
    setIniValue(lines, section, key, value);
    replaceFile(file, lines, path_);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, std::int32_t value) {
    writeString(section, key, std::to_string(value));
}
