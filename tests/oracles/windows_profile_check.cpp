// Run under Wine by the Linux tests: the table of INI files read and written through Windows'
// own profile functions, the transcript printed on standard output.
//   windows_profile_check FOLDER
// FOLDER must exist and be empty; ends with 0 once every case ran.

#include "ini_cases.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// A default no value in the table can have, since the functions give no other sign of a
// missing key.
constexpr const char* Missing = "(missing key)";

class WindowsProfile : public ProfileFunctions {
public:
    std::optional<std::string> read(const std::string& file, const std::string& section,
                                    const std::string& key) override {
        char value[1024] = {};
        const DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), Missing, value,
                                                      sizeof value, file.c_str());
        const std::string text(value, length);
        if (text == Missing)
            return std::nullopt;
        return text;
    }

    bool write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override {
        return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(),
                                          file.c_str()) != FALSE;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: windows_profile_check FOLDER\n");
        return 2;
    }
    // Line ends as they are, so that the transcript compares byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
    WindowsProfile profile;
    const std::string transcript = runIniCases(argv[1], profile);
    std::fwrite(transcript.data(), 1, transcript.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
