// The emulated phone built as a Windows gbp.dll, served by the real bridge under Wine: how the
// binding finds and starts the bridge, what it says when it cannot, a bridge that dies in the
// middle, and what a round trip costs.

#include "link/phone_link.h"
#include "link_bindings.h"
#include "running_in_group.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The pieces the Windows build makes; empty when the cross compilers are not installed.
const std::string Dll64 = WINDOWS_GBP_DLL;
const std::string Dll32 = WINDOWS_GBP_DLL_32;
const std::string MinimalDll = WINDOWS_MINIMAL_DLL;
const fs::path BridgeFolder = BRIDGE_DIR;

class WineBridge : public ::testing::Test {
protected:
    void SetUp() override {
        if (Dll64.empty())
            GTEST_SKIP() << "no Windows pieces: the mingw-w64 cross compilers are not installed";
        phone.emplace("GBP_PHONE_DIR", nullptr);
    }

    // A folder holding the given library as gbp.dll, and the bridge of its width when asked.
    fs::path folderWith(const std::string& library, bool withBridge = true) {
        const fs::path folder = temp.path() / ("lib" + std::to_string(++folders));
        fs::create_directory(folder);
        fs::copy_file(library, folder / "gbp.dll");
        const char* bridge =
            library == Dll64 || library == MinimalDll ? "gbp-bridge64.exe" : "gbp-bridge32.exe";
        if (withBridge)
            fs::copy_file(BridgeFolder / bridge, folder / bridge);
        return folder;
    }

    // The emulated phone of each width that Wine here can run, with the width's name.
    static std::vector<std::pair<std::string, std::string>> phonesOfEachWidth() {
        std::vector<std::pair<std::string, std::string>> phones{{"64-bit", Dll64}};
        if (WINE32)
            phones.emplace_back("32-bit", Dll32);
        else
            std::cout << "32-bit bridge not tried: " << whyBindingCannotRun(linkBindings()[2])
                      << "\n";
        return phones;
    }

    // Binds from the folder alone, so no other library can stand in.
    bool bindFrom(const fs::path& folder) { return link.bindLibrary({folder.string()}); }

    std::string firstFailure() const {
        return link.attempts().empty() ? "" : link.attempts().front().failure;
    }

    ScopedEnvironment winePrefix{"WINEPREFIX", WINE_PREFIX};
    TempFolder temp;
    int folders = 0;
    std::optional<ScopedEnvironment> phone;
    PhoneLink link;
};

TEST_F(WineBridge, WhatCannotBeServedIsReportedWithItsReason) {
    struct Case {
        const char* what;
        std::function<fs::path()> folder;
        std::string failure;
        const char* path = nullptr; // the PATH while binding, when not this one
    };
    TempFolder fakeWine;
    writeFileText(fakeWine.path() / "wine", "#!/bin/sh\nexec /bin/sleep 30\n");
    fs::permissions(fakeWine.path() / "wine", fs::perms::owner_all);
    const Case cases[] = {
        {"a gbp.dll that is no DLL",
         [&] {
             const fs::path folder = folderWith(Dll64);
             writeFileText(folder / "gbp.dll", "not a library\n");
             return folder;
         },
         "it is not a Windows library (no MZ header)"},
        {"no bridge beside it", [&] { return folderWith(Dll64, false); },
         "no gbp-bridge64.exe beside the program to serve it"},
        {"Wine missing from the path", [&] { return folderWith(Dll64); },
         "it is a Windows library and Wine is not installed (no wine on the PATH)", "/nonexistent"},
        {"a Wine that never starts the bridge", [&] { return folderWith(Dll64); },
         "the bridge did not answer in time", fakeWine.path().c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = c.folder();
        std::optional<ScopedEnvironment> path;
        if (c.path)
            path.emplace("PATH", c.path);
        link.setBridgeWait(2s);
        const auto before = std::chrono::steady_clock::now();
        EXPECT_FALSE(bindFrom(folder));
        EXPECT_LT(std::chrono::steady_clock::now() - before, 10s) << "nothing hangs";
        ASSERT_FALSE(link.attempts().empty());
        EXPECT_EQ(link.attempts().front().place, (folder / "gbp.dll").string());
        EXPECT_EQ(firstFailure(), c.failure);
    }
}

TEST_F(WineBridge, A32BitLibraryIsGivenTo32BitBridge) {
    const std::string cannotRun = whyBindingCannotRun(linkBindings()[2]);
    if (!cannotRun.empty())
        GTEST_SKIP() << cannotRun;
    const fs::path folder = folderWith(Dll32, false);
    fs::copy_file(BridgeFolder / "gbp-bridge32.exe", folder / "gbp-bridge32.exe");
    ASSERT_TRUE(bindFrom(folder)) << firstFailure();
    EXPECT_NE(link.bridgeProcessId(), 0);
    EXPECT_EQ(link.InitGBPMode(1), 0);
    EXPECT_EQ(link.GetNVMFileSize(18, 9), 9216);
    EXPECT_EQ(link.EndGBPMode(), 0);
}

TEST_F(WineBridge, ALibraryWithOnlyTheRequiredEntryPointsBinds) {
    if (MinimalDll.empty())
        GTEST_SKIP() << "no minimal Windows library";
    ASSERT_TRUE(bindFrom(folderWith(MinimalDll))) << firstFailure();
    EXPECT_EQ(link.InitGBPMode(1), 0);
    unsigned char header[128];
    EXPECT_EQ(link.ReadNVMFile(18, 9, header, 128), 0);
    EXPECT_EQ(link.WriteNVMFile(18, 9, header, 128), -1);
    EXPECT_EQ(link.ClearNVMFile(18, 9), -1);
    EXPECT_EQ(link.GetNVMFileSize(18, 9), -1);
    EXPECT_EQ(link.EndGBPMode(), 0);
}

// The process the binding holds is the bridge itself, for either width: killed, the link is gone.
TEST_F(WineBridge, ABridgeKilledMidSessionFailsEveryLaterCallAndNothingHangs) {
    for (const auto& [width, dll] : phonesOfEachWidth()) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(bindFrom(folderWith(dll))) << firstFailure();
        ASSERT_EQ(link.InitGBPMode(1), 0);
        ASSERT_EQ(::kill(static_cast<pid_t>(link.bridgeProcessId()), SIGKILL), 0);
        const auto before = std::chrono::steady_clock::now();
        unsigned char header[128];
        EXPECT_EQ(link.ReadNVMFile(18, 9, header, 128), -1);
        EXPECT_EQ(link.GetNVMFileSize(18, 9), -1);
        EXPECT_EQ(link.EndGBPMode(), -1);
        EXPECT_EQ(link.InitGBPMode(1), -1);
        link.release();
        EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
    }
}

// Nothing the binding started is left running: neither the bridge nor anything in its process
// group.
TEST_F(WineBridge, ReleasingTheLinkEndsTheBridge) {
    for (const auto& [width, dll] : phonesOfEachWidth()) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(bindFrom(folderWith(dll))) << firstFailure();
        const auto pid = static_cast<pid_t>(link.bridgeProcessId());
        ASSERT_EQ(::kill(pid, 0), 0);
        link.release();
        EXPECT_NE(::kill(pid, 0), 0);
        EXPECT_EQ(runningInGroup(pid), 0) << "something of the bridge's group is still running";
        EXPECT_EQ(link.bridgeProcessId(), 0);
    }
}

// What Wine says when it will not start goes to the log, and its reason into the attempt's
// failure: here a prefix another user owns, which Wine refuses.
TEST_F(WineBridge, WinesReasonForRefusingToStartIsInTheFailureAndTheLog) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a prefix of another user needs the administrator to make";
    const fs::path prefix = temp.path() / "someone-elses-prefix";
    fs::create_directory(prefix);
    ASSERT_EQ(::chown(prefix.c_str(), 65534, 65534), 0);
    ScopedEnvironment otherPrefix{"WINEPREFIX", prefix.c_str()};
    const fs::path log = temp.path() / "state" / "zav3manager.log";
    link.setLog({log.string(), "zav3manager"});
    EXPECT_FALSE(bindFrom(folderWith(Dll64)));
    const std::string reason = "wine: '" + prefix.string() + "' is not owned by you";
    EXPECT_EQ(firstFailure(), "the bridge ended before it answered; Wine said: " + reason);
    const std::string logged = readFileText(log);
    EXPECT_NE(logged.find("zav3manager: gbp-bridge64.exe said:\n  " + reason), std::string::npos)
        << logged;
    EXPECT_NE(logged.find("could not be served: the bridge ended before it answered; Wine said: " +
                          reason),
              std::string::npos)
        << logged;
}

// A benchmark kept as a test: the mean of 2000 GetNVMFileSize round trips, printed for each
// width, must stay under a millisecond.
TEST_F(WineBridge, ARoundTripCostsLessThanAMillisecond) {
    for (const auto& [width, dll] : phonesOfEachWidth()) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(bindFrom(folderWith(dll))) << firstFailure();
        ASSERT_EQ(link.InitGBPMode(1), 0);
        constexpr int Calls = 2000;
        const auto before = std::chrono::steady_clock::now();
        for (int i = 0; i < Calls; ++i)
            link.GetNVMFileSize(18, 9);
        const auto perCall = std::chrono::duration_cast<std::chrono::microseconds>(
                                 std::chrono::steady_clock::now() - before) /
                             Calls;
        link.EndGBPMode();
        link.release();
        std::cout << "one round trip through the " << width << " bridge: " << perCall.count()
                  << " us\n";
        RecordProperty("round_trip_us_" + width.substr(0, 2), static_cast<int>(perCall.count()));
        EXPECT_LT(perCall, 1000us);
    }
}

} // namespace
