#pragma once

// zav3ctl run in-process against the emulated phone of the built libgbp.so in a scratch memory
// folder, each call logged: what a command prints, what it leaves in files and in the phone, and
// how it ends.

#include "recording_link.h"
#include "zav3ctl_outcome_checks.h"

#include "cli/zav3ctl_run.h"
#include "link/phone_link.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    Calls calls;
};

inline Calls inGbpMode(const Calls& calls) {
    Calls period{"InitGBPMode(1)"};
    period.insert(period.end(), calls.begin(), calls.end());
    period.push_back("EndGBPMode()");
    return period;
}

inline Calls joined(const std::vector<Calls>& parts) {
    Calls all;
    for (const Calls& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The section files of a phone's memory or of a backup, by name.
inline std::map<std::string, std::vector<std::uint8_t>>
filesIn(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<std::uint8_t>> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".bin")
            files[entry.path().filename().string()] = readBytes(entry.path());
    return files;
}

class Zav3ctl : public ::testing::Test {
protected:
    void SetUp() override {
        // The demo phone, made by the emulated phone on its first entry into GBP mode.
        run({"list", "--sizes-only", "--big", "9-9", "--small", "10-10"});
        ASSERT_TRUE(std::filesystem::is_directory(memory));
    }

    void TearDown() override {
        recording_link::failCallAt(-1);
        recording_link::onEveryCall({});
    }

    Outcome run(std::vector<std::string> args, const std::string& input = "",
                bool terminal = false) {
        recording_link::calls().clear();
        std::ostringstream out;
        std::ostringstream err;
        std::istringstream in(input);
        args.insert(args.begin(), "zav3ctl");
        CliEnvironment environment{temp.file("zav3ctl"),
                                   out,
                                   err,
                                   in,
                                   terminal,
                                   false,
                                   [](PhoneLink& link) {
                                       return link.bindEntryPoints(
                                           recording_link::entryPoints(GBP_LIBRARY_DIR),
                                           recording_link::libraryPath(GBP_LIBRARY_DIR));
                                   },
                                   logPath};
        // The emulated phone's port is locked beside its memory folder, the test's own; any
        // other in a shared folder of the test's own too.
        environment.lockFolders = {sharedLocks, ""};
        Outcome result;
        result.status = runZav3ctl(args, environment);
        result.out = out.str();
        result.err = err.str();
        result.calls = recording_link::calls();
        return result;
    }

    std::vector<std::uint8_t> section(const char* name) const { return readBytes(memory / name); }

    TempFolder temp;
    const std::filesystem::path memory = temp.path() / "phone-nvm";
    std::string logPath; // the program's log; none unless a test sets it
    ScopedEnvironment phoneFolder{"GBP_PHONE_DIR", memory.c_str()};
    const std::string sharedLocks = temp.file("locks");
};
