#pragma once

// A table of INI files and the reads and writes tried on each, run once through Windows' own
// profile functions (a Windows program under Wine) and once through IniFile, each run writing a
// transcript of what it saw so that the two can be compared line by line.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// One implementation of the profile rules, given a file's full path.
class ProfileFunctions {
public:
    virtual ~ProfileFunctions() = default;
    // Nothing when the file, the section or the key is missing.
    virtual std::optional<std::string> read(const std::string& file, const std::string& section,
                                            const std::string& key) = 0;
    // False when the write failed.
    virtual bool write(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) = 0;
};

struct IniStep {
    bool write = false;
    std::string section;
    std::string key;
    std::string value; // writes only
};

struct IniCase {
    std::string name;                   // one word: the file is <name>.ini
    std::optional<std::string> content; // nothing: the file does not exist
    bool readOnly = false;
    std::vector<IniStep> steps;
};

const std::vector<IniCase>& iniCases();

// Each case in a file of its own in the folder: "case NAME", a line for each step, and the
// file's bytes at the end (escaped), or "(no file)".
std::string runIniCases(const std::filesystem::path& folder, ProfileFunctions& profile);

// The transcript's lines of one case, from its "case NAME" line to the next one.
std::string caseTranscript(const std::string& transcript, const std::string& name);
