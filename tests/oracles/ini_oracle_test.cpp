// IniFile against Windows' own profile functions: the table of INI files is read and written by
// windows_profile_check.exe under Wine and by IniFile here, and the two transcripts must agree
// line by line, but for the differences listed below, each with its reason.

#include "ini_cases.h"

#include "ordinary_user.h"
#include "platform/ini_file.h"
#include "platform/zav_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

class OurProfile : public ProfileFunctions {
public:
    std::optional<std::string> read(const std::string& file, const std::string& section,
                                    const std::string& key) override {
        return IniFile(file).readString(section, key);
    }

    bool write(const std::string& file, const std::string& section, const std::string& key,
               const std::string& value) override {
        try {
            IniFile(file).writeString(section, key, value);
            return true;
        } catch (const ZavError&) {
            return false;
        }
    }
};

// What the Windows program printed for the table, run in a folder of its own; its errors when
// it failed.
std::string windowsTranscript(const TempFolder& temp) {
    const std::filesystem::path folder = temp.path() / "windows";
    std::filesystem::create_directory(folder);
    std::string windowsFolder = "Z:" + folder.string();
    std::replace(windowsFolder.begin(), windowsFolder.end(), '/', '\\');
    const std::string command = "cd '" + temp.path().string() +
                                "' && WINEPREFIX='" WINE_PREFIX
                                "' WINEDEBUG=-all timeout 240 wine '" WINDOWS_PROFILE_CHECK "' '" +
                                windowsFolder + "' > transcript 2> errors";
    if (std::system(command.c_str()) != 0)
        return "the Windows program failed: " + readFileText(temp.path() / "errors");
    return readFileText(temp.path() / "transcript");
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A line where Wine and IniFile part, as each prints it.
struct Difference {
    const char* caseName;
    const char* windows;
    const char* ours;
    const char* reason;
    bool onlyAsAdministrator = false;
};

const Difference Differences[] = {
    // IniFile keeps every line other than the one it writes as it was (ini_file.h).
    {"case_of_names", R"(file: [Manager]\r\nCOM-Port=5\r\n)",
     R"(file: [Manager]\r\nCom-Port=5\r\n)",
     "IniFile replaces the key's line whole, in the caller's spelling; Wine keeps the file's. "
     "Names match without regard to case, so both read back the same."},
    {"blanks", R"(file: [Manager]\r\nKey=new value\r\nTab=x y\r\nPadded=inner  \r\n)",
     R"(file: [ Manager ]\r\nKey=new value\r\n\tTab\t=\tx y\t\r\nPadded=  inner  \r\n)",
     "IniFile keeps every line it does not write as it was, as Windows does; Wine writes the "
     "whole file again from what it parsed, and drops the leading blanks of a written value. "
     "Both read back the same."},
    {"missing_key", R"(file: [Manager]\r\nA=1\r\nB=3\r\n[Other]\r\nB=2\r\n)",
     R"(file: [Manager]\r\nA=1\r\nB=3\r\n\r\n[Other]\r\nB=2\r\n)",
     "As for blanks: IniFile keeps the blank line; Wine's new file has none."},
    // A read-only file is never written (ini_file.h).
    {"read_only", R"(write [Manager] A=2: done)", R"(write [Manager] A=2: failed)",
     "Wine run by root opens a read-only file for writing, as Unix lets root do; Windows refuses "
     "even an administrator, and so does IniFile.",
     true},
    {"read_only", R"(write [Manager] B=3: done)", R"(write [Manager] B=3: failed)", "As above.",
     true},
    {"read_only", R"(read [Manager] A: "2")", R"(read [Manager] A: "1")", "As above.", true},
    {"read_only", R"(read [Manager] B: "3")", R"(read [Manager] B: (none))", "As above.", true},
    {"read_only", R"(file: [Manager]\r\nA=2\r\nB=3\r\n)", R"(file: [Manager]\r\nA=1\r\n)",
     "As above.", true},
};

const Difference* listedDifference(const std::string& caseName, const std::string& windows,
                                   const std::string& ours) {
    for (const Difference& d : Differences)
        if (caseName == d.caseName && windows == d.windows && ours == d.ours)
            return &d;
    return nullptr;
}

TEST(IniOracle, IniFileAgreesWithWindowsProfileFunctions) {
    TempFolder temp;
    const std::string windows = windowsTranscript(temp);
    std::filesystem::create_directory(temp.path() / "ours");
    OurProfile ours;
    const std::string ourTranscript = runIniCases(temp.path() / "ours", ours);

    std::vector<const Difference*> seen;
    for (const IniCase& c : iniCases()) {
        SCOPED_TRACE(c.name);
        const auto windowsLines = linesOf(caseTranscript(windows, c.name));
        const auto ourLines = linesOf(caseTranscript(ourTranscript, c.name));
        ASSERT_EQ(windowsLines.size(), ourLines.size()) << windows;
        ASSERT_FALSE(ourLines.empty());
        for (std::size_t i = 0; i < ourLines.size(); ++i) {
            if (windowsLines[i] == ourLines[i])
                continue;
            const Difference* known = listedDifference(c.name, windowsLines[i], ourLines[i]);
            EXPECT_TRUE(known) << "Windows: " << windowsLines[i] << "\nours:    " << ourLines[i];
            seen.push_back(known);
        }
    }
    // A listed difference that no longer shows is out of date.
    for (const Difference& d : Differences) {
        if (d.onlyAsAdministrator && !runningAsAdministrator())
            continue;
        EXPECT_NE(std::find(seen.begin(), seen.end(), &d), seen.end())
            << d.caseName << ": " << d.ours;
    }
}

} // namespace
