/*
 * Reads files as raw prefixes or as text lines, and writes them through the platform's whole-file
 * and in-place writers. Every read opens its path through openForReading, which turns anything but
 * an openable regular file into a ZavError with the open message; writes leave their errors to the
 * writers beneath. Text is split on any line ending and written back with CR LF.
 */
#include "platform/file_io.h"

#include "platform/file_write.h"
#include "platform/path_text.h"
#include "platform/zav_error.h"

#include <filesystem>
#include <fstream>
#include <iterator>

const char* const CannotOpenFileText = "Cannot open file %s";
const char* const CannotCreateFileText = "Cannot create file %s";

namespace fs = std::filesystem;

namespace {

std::ifstream openForReading(const std::string& path) {
    // Any error while examining the path leaves is_regular_file false, so the path fails like
    // something that is not a plain file.
    std::error_code ignored;
    // A device or a pipe may never end and has no length; only a plain file is data to read.
    if (!fs::is_regular_file(pathFromText(path), ignored))
        throw ZavError(formatMessage(CannotOpenFileText, path));
    std::ifstream in(pathFromText(path), std::ios::binary);
    if (!in)
        throw ZavError(formatMessage(CannotOpenFileText, path));
    return in;
}

} // namespace

std::string finalLinkTarget(const std::string& path) {
    fs::path target = pathFromText(path);
    std::error_code error;
    // As many hops as the system itself follows before it gives up on a loop.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, error); ++hops) {
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        // A relative link target is taken from the link's own folder, so a link /a/b to ../c
        // becomes /a/../c, which is not normalized.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return pathText(target);
}

FilePrefix readFilePrefix(const std::string& path, std::size_t maxBytes) {
    std::ifstream in = openForReading(path);
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    in.seekg(0, std::ios::beg);
    if (end < 0)
        throw ZavError(formatMessage(CannotOpenFileText, path));
    FilePrefix result;
    result.fileLength = static_cast<std::uint64_t>(end);
    // For a 10-byte file and a limit of 4, 4 bytes are read and fileLength stays 10.
    const std::size_t wanted =
        result.fileLength < maxBytes ? static_cast<std::size_t>(result.fileLength) : maxBytes;
    result.bytes.resize(wanted);
    if (wanted > 0)
        in.read(reinterpret_cast<char*>(result.bytes.data()), static_cast<std::streamsize>(wanted));
    // The size kept is what was actually read, so a file that shrank after its length was taken
    // gives fewer bytes than wanted.
    result.bytes.resize(static_cast<std::size_t>(in.gcount() < 0 ? 0 : in.gcount()));
    return result;
}

void writeFileBytes(const std::string& path, const std::uint8_t* data, std::size_t length) {
    writeWholeFile(path, reinterpret_cast<const char*>(data), length);
}

std::vector<std::string> splitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // A CR followed by LF ends one line, not two: "a\r\nb" gives "a" and "b", while
            // "a\n\nb" gives "a", "" and "b".
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    // A text that ends in a line break adds no empty last line, so "a\n" is one line.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::vector<std::string> readTextLines(const std::string& path) {
    std::ifstream in = openForReading(path);
    try {
        const std::string text{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        return splitTextLines(text);
    } catch (const std::ios_base::failure&) {
        throw ZavError(formatMessage(CannotOpenFileText, path));
    }
}

std::string crlfText(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

void writeTextLinesCrlf(const std::string& path, const std::vector<std::string>& lines) {
    const std::string text = crlfText(lines);
    writeWholeFile(path, text.data(), text.size());
}

void overwriteFileInPlace(const std::string& path, const std::string& bytes) {
    writeFileInPlace(path, bytes.data(), bytes.size());
}
