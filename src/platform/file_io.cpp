#include "platform/file_io.h"

#include "platform/zav_error.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#if defined(_WIN32)
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

const char* const CannotOpenFileText = "Cannot open file %s";
const char* const CannotCreateFileText = "Cannot create file %s";

namespace fs = std::filesystem;

namespace {

std::ifstream openForReading(const std::string& path) {
    std::error_code ignored;
    // A device or a pipe may never end and has no length; only a plain file is data to read.
    if (!fs::is_regular_file(path, ignored))
        throw ZavError(formatMessage(CannotOpenFileText, path));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ZavError(formatMessage(CannotOpenFileText, path));
    return in;
}

[[noreturn]] void cannotCreate(const std::string& path) {
    throw ZavError(formatMessage(CannotCreateFileText, path));
}

// Writes straight into what the path names, for devices and for folders that take no new file.
void writeDirectly(const std::string& path, const std::string& shownPath, const char* data,
                   std::size_t length) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        cannotCreate(shownPath);
    if (length > 0)
        out.write(data, static_cast<std::streamsize>(length));
    out.close();
    if (!out)
        cannotCreate(shownPath);
}

// A name for the new file beside the target, one that no other write of ours picks at once.
std::string stagingName(const fs::path& target, int attempt) {
    static std::atomic<unsigned> counter{0};
#if defined(_WIN32)
    const unsigned long process = GetCurrentProcessId();
#else
    const unsigned long process = static_cast<unsigned long>(getpid());
#endif
    return (target.parent_path() / ("." + target.filename().string() + "." +
                                    std::to_string(process) + "." +
                                    std::to_string(counter++) + "." + std::to_string(attempt) +
                                    ".part"))
        .string();
}

#if defined(_WIN32)

bool writeStaged(const std::string& staging, const char* data, std::size_t length) {
    std::ofstream out(staging, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    if (length > 0)
        out.write(data, static_cast<std::streamsize>(length));
    out.close();
    return static_cast<bool>(out);
}

bool replaceWith(const std::string& staging, const std::string& target) {
    return MoveFileExW(fs::path(staging).c_str(), fs::path(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void keepPermissions(const std::string&, const std::string&) {}

#else

bool writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(fd, data, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        length -= static_cast<std::size_t>(written);
    }
    return true;
}

// The new file gets the permissions a new file gets here (0666 less the umask, applied by the
// system); on disk before the rename, so a crash right after it finds the data there.
bool writeStaged(const std::string& staging, const char* data, std::size_t length) {
    const int fd = ::open(staging.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = writeAll(fd, data, length);
    if (written && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        written = false;
    if (::close(fd) != 0)
        written = false;
    return written;
}

bool replaceWith(const std::string& staging, const std::string& target) {
    return ::rename(staging.c_str(), target.c_str()) == 0;
}

// A file that was there keeps who may read and write it.
void keepPermissions(const std::string& staging, const std::string& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::chmod(staging.c_str(), old.st_mode & 07777);
}

#endif

void writeWholeOrNothing(const std::string& path, const char* data, std::size_t length) {
    const std::string target = finalLinkTarget(path);
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    if (status.type() == fs::file_type::directory)
        cannotCreate(path);
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::regular) {
        writeDirectly(target, path, data, length);
        return;
    }
    // A name left by a write that was killed half-way is passed over, not reused.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::string staging = stagingName(target, attempt);
        if (fs::exists(staging, error))
            continue;
        if (!writeStaged(staging, data, length)) {
            fs::remove(staging, error);
            cannotCreate(path);
        }
        keepPermissions(staging, target);
        if (!replaceWith(staging, target)) {
            fs::remove(staging, error);
            cannotCreate(path);
        }
        return;
    }
    cannotCreate(path);
}

} // namespace

std::string finalLinkTarget(const std::string& path) {
    fs::path target = path;
    std::error_code error;
    // As many hops as the system itself follows before it gives up on a loop.
    for (int hops = 0; hops < 40 && fs::is_symlink(target, error); ++hops) {
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target.string();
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
    const std::size_t wanted =
        result.fileLength < maxBytes ? static_cast<std::size_t>(result.fileLength) : maxBytes;
    result.bytes.resize(wanted);
    if (wanted > 0)
        in.read(reinterpret_cast<char*>(result.bytes.data()), static_cast<std::streamsize>(wanted));
    result.bytes.resize(static_cast<std::size_t>(in.gcount() < 0 ? 0 : in.gcount()));
    return result;
}

void writeFileBytes(const std::string& path, const std::uint8_t* data, std::size_t length) {
    writeWholeOrNothing(path, reinterpret_cast<const char*>(data), length);
}

std::vector<std::string> splitTextLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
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
    writeWholeOrNothing(path, text.data(), text.size());
}

void overwriteFileInPlace(const std::string& path, const std::string& bytes) {
    writeDirectly(path, path, bytes.data(), bytes.size());
}
