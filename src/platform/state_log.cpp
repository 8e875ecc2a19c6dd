#include "platform/state_log.h"

#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// "2024-05-01 14:03:27 +0200": the local time with its offset, so that entries from before and
// after a change of clocks still read in order.
std::string localTimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#if defined(_WIN32)
    if (localtime_s(&local, &now) != 0)
        return "(time unknown)";
#else
    if (!localtime_r(&now, &local))
        return "(time unknown)";
#endif
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
    return length > 0 ? std::string(text, length) : "(time unknown)";
}

// Moves the log aside when the entry would take it past the limit, so the entry starts a new one.
void moveAsideWhenFull(const fs::path& log, std::uintmax_t entrySize, std::uintmax_t sizeLimit) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(log, error);
    if (error || size == 0 || size + entrySize <= sizeLimit)
        return;
    fs::path older = log;
    older += ".1";
    fs::rename(log, older, error);
    if (error) // a log that cannot be moved aside is emptied rather than left to grow
        fs::resize_file(log, 0, error);
}

// The log's folder, made private to the user when this makes it.
bool makeLogFolder(const fs::path& folder) {
    if (folder.empty())
        return true;
    std::error_code error;
    if (fs::create_directories(folder, error))
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    return fs::is_directory(folder, error);
}

// One entry: the time, the text, one line break at the end; never longer than the log may be.
std::string logEntry(const std::string& text, std::uintmax_t sizeLimit) {
    std::string entry = localTimeStamp() + " " + text;
    if (entry.back() != '\n')
        entry += '\n';
    if (entry.size() > sizeLimit) {
        entry.resize(sizeLimit > 0 ? static_cast<std::size_t>(sizeLimit) - 1 : 0);
        entry += '\n';
    }
    return entry;
}

// Entries come from more than one thread (Wine's output is logged as it comes): one at a time,
// so that moving a full log aside never races an entry.
std::mutex logMutex;

} // namespace

std::string programLogPath() {
    const std::string name = std::string(ProgramFolderName) + ".log";
    return (pathFromText(userStateHome()) / ProgramFolderName / name).string();
}

bool appendLogEntry(const std::string& logPath, const std::string& text, std::uintmax_t sizeLimit) {
    try {
        const std::lock_guard<std::mutex> lock(logMutex);
        const fs::path log = pathFromText(logPath);
        if (!makeLogFolder(log.parent_path()))
            return false;
        // Something else under the log's name (a folder; a pipe, whose opening would wait for a
        // reader) is left alone.
        std::error_code error;
        const fs::file_status status = fs::status(log, error);
        if (fs::exists(status) && !fs::is_regular_file(status))
            return false;
        const std::string entry = logEntry(text, sizeLimit);
        moveAsideWhenFull(log, entry.size(), sizeLimit);
        std::ofstream out(log, std::ios::binary | std::ios::app);
        out.write(entry.data(), static_cast<std::streamsize>(entry.size()));
        out.close();
        return !out.fail();
    } catch (...) {
        return false;
    }
}

bool ProgramLog::add(const std::string& text) const {
    return !path.empty() && appendLogEntry(path, program + ": " + text);
}

std::string escapeControlCharacters(const std::string& text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            escaped += "\\x";
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0x0F];
        } else {
            escaped += c;
        }
    }
    return escaped;
}
