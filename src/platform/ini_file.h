#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A Windows-style INI file, read and written one key per call like the system's profile
// functions: section and key names match without regard to case, every other line of the file
// is kept as it was, and the file is created by the first write.
//
// A write keeps the file what it was: a symbolic link is written through, the file keeps its
// permissions, and a file that is read-only, or that exists but cannot be read, is never
// replaced (its other lines would be lost); the write then fails as any other.
class IniFile {
public:
    explicit IniFile(std::string path) : path_(std::move(path)) {}

    // The file's lines as they were read once, answered from memory from then on: for a reader
    // that must not read a file twice (it may be a pipe) or at any length.
    IniFile(std::string path, std::vector<std::string> lines)
        : path_(std::move(path)), snapshot_(std::move(lines)) {}

    // The file read once now, for a reader of many keys (one that is missing or cannot be read
    // has no keys, as always).
    static IniFile readOnce(const std::string& path);

    const std::string& path() const { return path_; }

    // A file that is missing or cannot be read has no keys.
    std::optional<std::string> readString(const std::string& section, const std::string& key) const;

    // The key's value read by the integer text rule; the default when the file, the section or
    // the key is missing or the value is not a number.
    std::int32_t readInteger(const std::string& section, const std::string& key,
                             std::int32_t defaultValue) const;

    // Raises "Unable to write to <path>" when the file cannot be written.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, std::int32_t value);

private:
    std::string path_;
    std::optional<std::vector<std::string>> snapshot_;
};

extern const char* const UnableToWriteText; // "Unable to write to %s"
