#include "link/wine_com_ports.h"

#include "platform/path_text.h"
#include "platform/program_layout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#if !defined(_WIN32)
#include <pwd.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Wine writes the registry a key to a line; longer lines are no value of the port key.
constexpr std::size_t LongestRegistryLine = 4096;
constexpr const char* PortsKey = "[Software\\\\Wine\\\\Ports]";

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The next line of the file, without its end; a line longer than LongestRegistryLine comes back
// empty, so a damaged file never makes this hold more than that.
bool nextLine(std::istream& in, std::string& line) {
    line.clear();
    bool tooLong = false;
    char c = 0;
    bool any = false;
    while (in.get(c)) {
        any = true;
        if (c == '\n')
            break;
        if (line.size() < LongestRegistryLine)
            line += c;
        else
            tooLong = true;
    }
    if (tooLong)
        line.clear();
    return any;
}

// A quoted registry string at `at` ("..." with \\ and \" escaped); nothing when it is not one.
std::optional<std::string> quotedAt(const std::string& line, std::size_t& at) {
    if (at >= line.size() || line[at] != '"')
        return std::nullopt;
    std::string text;
    for (++at; at < line.size(); ++at) {
        if (line[at] == '"') {
            ++at;
            return text;
        }
        if (line[at] == '\\' && at + 1 < line.size())
            ++at;
        text += line[at];
    }
    return std::nullopt;
}

// The value of a line `"NAME"="VALUE"` whose name is `name` in any case.
std::optional<std::string> valueOf(const std::string& line, const std::string& name) {
    std::size_t at = 0;
    const auto found = quotedAt(line, at);
    if (!found || lowered(*found) != lowered(name) || at >= line.size() || line[at] != '=')
        return std::nullopt;
    ++at;
    return quotedAt(line, at);
}

} // namespace

std::string comPortName(int port) {
    return "COM" + std::to_string(port);
}

std::string dosDevicePath(const std::string& prefix, int port) {
    return pathText(pathFromText(prefix) / "dosdevices" / ("com" + std::to_string(port)));
}

std::optional<std::string> dosDeviceTarget(const std::string& prefix, int port) {
    const fs::path link = pathFromText(dosDevicePath(prefix, port));
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(link, error)))
        return std::nullopt;
    const fs::path target = fs::read_symlink(link, error);
    if (error)
        return std::nullopt;
    return pathText(target.is_absolute() ? target
                                         : (link.parent_path() / target).lexically_normal());
}

std::optional<std::string> registryComPort(const std::string& prefix, int port) {
    std::ifstream file(pathFromText(prefix) / "system.reg", std::ios::binary);
    bool inPortsKey = false;
    std::string line;
    std::optional<std::string> device;
    while (nextLine(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == '[') {
            // "[Software\\Wine\\Ports] 1797111588": the key, then the time it was written.
            inPortsKey = lowered(line).rfind(lowered(PortsKey), 0) == 0;
            continue;
        }
        if (inPortsKey) {
            if (auto value = valueOf(line, comPortName(port)))
                device = std::move(value);
        }
    }
    return device;
}

std::optional<std::string> wineComPortDevice(const std::string& prefix, int port) {
    if (auto device = registryComPort(prefix, port))
        return device;
    return dosDeviceTarget(prefix, port);
}

bool winePrefixFromEnvironment() {
    return !environmentValue("WINEPREFIX").empty();
}

std::string winePrefix() {
    if (std::string prefix = environmentValue("WINEPREFIX"); !prefix.empty())
        return prefix;
    std::string home = environmentValue("HOME");
#if !defined(_WIN32)
    if (home.empty()) {
        const passwd* user = ::getpwuid(::getuid());
        home = user && user->pw_dir ? user->pw_dir : "";
    }
#endif
    return pathText(pathFromText(home) / ".wine");
}
