/*
 * Reads input files only after checking that their paths name regular files. Standard input, named
 * "-", is read directly instead. Every failure is raised as a ZavError.
 */
#include "cli/input_files.h"

#include "cli/printable_text.h"
#include "platform/path_text.h"
#include "platform/zav_error.h"

#include <filesystem>

namespace fs = std::filesystem;

void requireRegularFile(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(pathFromText(path), error);
    // Any status error is reported as a file that cannot be opened, not only a missing file.
    if (status.type() == fs::file_type::not_found || error)
        throw ZavError(formatMessage(CannotOpenFileText, printableText(path)));
    if (status.type() != fs::file_type::regular)
        throw ZavError("'" + printableText(path) + "' is not a regular file");
}

FilePrefix readInputFile(const std::string& path, std::size_t maxBytes, std::istream& in) {
    if (path != "-") {
        requireRegularFile(path);
        return readFilePrefix(path, maxBytes);
    }
    FilePrefix read;
    // One byte beyond the limit is asked for: for example, with maxBytes 4 and ten bytes waiting,
    // five are read, fileLength becomes 5, and the bytes are cut back to 4.
    read.bytes.resize(maxBytes + 1);
    // A read that fails (a closed descriptor, a folder) must not pass for an empty input: the
    // stream's own error, raised by its buffer, is handed on.
    const std::ios::iostate raising = in.exceptions();
    // Only badbit raises here, so a short read that sets eofbit or failbit is not treated as an
    // error.
    in.exceptions(std::ios::badbit);
    try {
        in.read(reinterpret_cast<char*>(read.bytes.data()),
                static_cast<std::streamsize>(maxBytes + 1));
    } catch (const ZavError&) {
        throw;
    } catch (const std::exception&) {
        throw ZavError("cannot read standard input");
    }
    in.exceptions(raising);
    if (in.bad())
        throw ZavError("cannot read standard input");
    read.bytes.resize(static_cast<std::size_t>(in.gcount()));
    read.fileLength = read.bytes.size();
    if (read.bytes.size() > maxBytes)
        read.bytes.resize(maxBytes);
    return read;
}

std::vector<std::string> readSettingsLines(const std::string& path) {
    requireRegularFile(path);
    const FilePrefix read = readFilePrefix(path, SettingsFileLimit);
    // fileLength can be larger than the limit even though only the limit's worth of bytes was
    // read, which is how an oversized file is caught.
    if (read.fileLength > SettingsFileLimit)
        throw ZavError("'" + printableText(path) + "' holds " + std::to_string(read.fileLength) +
                       " bytes, more than a settings file may (" +
                       std::to_string(SettingsFileLimit) + ")");
    return splitTextLines(std::string(read.bytes.begin(), read.bytes.end()));
}
