#include "platform/file_write.h"

#include "platform/file_io.h"
#include "platform/path_text.h"
#include "platform/windows_error_text.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Writes the bytes into what the path names; 0, or the errno value of what went wrong.
int writeStream(const std::string& path, std::ios::openmode mode, const char* data,
                std::size_t length) {
    errno = 0;
    std::ofstream out(pathFromText(path), std::ios::binary | mode);
    if (!out)
        return errno != 0 ? errno : EACCES;
    if (length > 0)
        out.write(data, static_cast<std::streamsize>(length));
    out.close();
    if (!out)
        return errno != 0 ? errno : EIO;
    return 0;
}

[[noreturn]] void failed(const std::string& shownPath, int error) {
    cannotCreate(shownPath, systemReason(error));
}

void writeOver(const std::string& target, const std::string& shownPath, const char* data,
               std::size_t length) {
    if (const int error = writeStream(target, std::ios::trunc, data, length))
        failed(shownPath, error);
}

// A new file beside the target that replaces it once complete, so that a failed write (a full
// disk) leaves the old file as it was and no part of the new one. False, with nothing changed,
// when an old file is there and the folder takes no new file: the caller writes in place.
bool replaceWhole(const std::string& target, bool old, const std::string& shownPath,
                  const char* data, std::size_t length) {
    const unsigned long process = GetCurrentProcessId();
    std::error_code ignored;
    for (int attempt = 0; attempt < StagingAttempts; ++attempt) {
        const std::string staging = stagingName(target, process, attempt);
        if (fs::exists(pathFromText(staging), ignored))
            continue;
        if (const int error = writeStream(staging, std::ios::trunc, data, length)) {
            fs::remove(pathFromText(staging), ignored);
            if (old && error == EACCES)
                return false;
            failed(shownPath, error);
        }
        if (!MoveFileExW(pathFromText(staging).c_str(), pathFromText(target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            const DWORD error = GetLastError();
            fs::remove(pathFromText(staging), ignored);
            const std::string text = windowsErrorText(error);
            cannotCreate(shownPath, text.empty() ? "Windows error " + std::to_string(error) : text);
        }
        return true;
    }
    failed(shownPath, EEXIST);
}

} // namespace

void writeWholeFile(const std::string& path, const char* data, std::size_t length) {
    std::error_code error;
    const fs::file_status named = fs::status(pathFromText(path), error);
    if (named.type() == fs::file_type::directory)
        failed(path, EISDIR);
    // A device ("NUL", "CON") is written as it stands.
    if (named.type() != fs::file_type::not_found && named.type() != fs::file_type::regular) {
        writeOver(path, path, data, length);
        return;
    }
    const std::string target = finalLinkTarget(path);
    const bool old = named.type() == fs::file_type::regular;
    if (old) {
        // A read-only file stays as it is.
        const auto writeBits =
            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((named.permissions() & writeBits) == fs::perms::none)
            failed(path, EACCES);
        // A file with other names would lose them to a new file: it is written in place.
        const std::uintmax_t links = fs::hard_link_count(pathFromText(target), error);
        if (!error && links > 1) {
            writeOver(target, path, data, length);
            return;
        }
    }
    if (!replaceWhole(target, old, path, data, length))
        writeOver(target, path, data, length);
}

void writeFileInPlace(const std::string& path, const char* data, std::size_t length) {
    writeOver(finalLinkTarget(path), path, data, length);
}
