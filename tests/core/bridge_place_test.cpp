// Where the binding looks for the bridge that serves a gbp.dll: beside the program in a build,
// among the helper programs of an installed program.

#include "link/bridge_command.h"
#include "link/library_search.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A build's program folder and an installed one (<prefix>/bin beside <prefix>/share/zav3manager),
// with a stand-in `wine` as the only program on the PATH.
class BridgePlace : public ::testing::Test {
protected:
    BridgePlace() {
        fs::create_directories(build);
        fs::create_directories(prefix / "bin");
        fs::create_directories(prefix / "share" / "zav3manager");
        fs::create_directories(temp.path() / "wine");
        writeFileText(temp.path() / "wine" / "wine", "#!/bin/sh\n");
        fs::permissions(temp.path() / "wine" / "wine", fs::perms::owner_all);
        writeFileText(dll, "MZ");
    }

    static void putBridge(const fs::path& folder) {
        fs::create_directories(folder);
        writeFileText(folder / "gbp-bridge32.exe", "MZ");
    }

    TempFolder temp;
    fs::path build = temp.path() / "build" / "bin";
    fs::path prefix = temp.path() / "usr";
    fs::path helpers = prefix / "libexec" / "zav3manager";
    fs::path dll = temp.path() / "gbp.dll";
    ScopedEnvironment path{"PATH", (temp.path() / "wine").c_str()};
    ScopedEnvironment data{"XDG_DATA_HOME", (temp.path() / "data").c_str()};
};

TEST_F(BridgePlace, OnlyAnInstalledProgramHasAHelperFolder) {
    EXPECT_EQ(installedBridgeFolder(build.string()), "");
    EXPECT_EQ(installedBridgeFolder((prefix / "bin").string()), helpers.string());
}

TEST_F(BridgePlace, TheBridgeIsFoundWhereTheLayoutKeepsIt) {
    struct Case {
        const char* name;
        fs::path programDir;
        fs::path bridgeFolder; // empty: no bridge anywhere
        std::string found;     // the bridge started, or the failure when none is
    };
    const Case cases[] = {
        {"build, beside the program", build, build, (build / "gbp-bridge32.exe").string()},
        {"installed, among the helpers", prefix / "bin", helpers,
         (helpers / "gbp-bridge32.exe").string()},
        {"installed, beside the program first", prefix / "bin", prefix / "bin",
         (prefix / "bin" / "gbp-bridge32.exe").string()},
        {"build, none", build, {}, "no gbp-bridge32.exe beside the program to serve it"},
        {"installed, none",
         prefix / "bin",
         {},
         "no gbp-bridge32.exe in " + helpers.string() + " to serve it"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        fs::remove(build / "gbp-bridge32.exe");
        fs::remove(prefix / "bin" / "gbp-bridge32.exe");
        fs::remove_all(helpers);
        if (!test.bridgeFolder.empty())
            putBridge(test.bridgeFolder);
        std::string failure;
        const auto start = bridgeCommandFor(dll.string(), DllMachine::I386,
                                            linkLibraryFolders(test.programDir.string()), failure);
        if (start) {
            ASSERT_GE(start->command.size(), 2u);
            EXPECT_EQ(start->command[1], test.found);
        } else {
            EXPECT_EQ(failure, test.found);
        }
    }
}

} // namespace
