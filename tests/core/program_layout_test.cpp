/*
 * Tests where the program looks for its settings file, user folders and link libraries, and how it
 * answers --help and --version. Each test builds, in a temporary folder, an installed layout
 * (usr/bin beside usr/share/zav3manager) and an uninstalled build/bin. HOME is set to a fixed path
 * and nullptr is passed for XDG_CONFIG_HOME and XDG_DATA_HOME, so the expected paths fall back to
 * folders under that HOME. Single tests set the XDG variables through their own ScopedEnvironment.
 */
#include "link/library_search.h"
#include "platform/program_layout.h"
#include "shell/manager_arguments.h"
#include "shell/settings_keys.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// A program folder that is installed (<prefix>/bin beside <prefix>/share/zav3manager) or not.
class ProgramLayout : public ::testing::Test {
protected:
    // Only prefix gets share/zav3manager, so prefix/bin counts as installed and build/bin does
    // not.
    ProgramLayout() {
        fs::create_directories(prefix / "bin");
        fs::create_directories(build / "bin");
        fs::create_directories(prefix / "share" / "zav3manager");
    }

    TempFolder temp;
    fs::path prefix = temp.path() / "usr";
    fs::path build = temp.path() / "build";
    ScopedEnvironment home{"HOME", "/home/someone"};
    ScopedEnvironment config{"XDG_CONFIG_HOME", nullptr};
    ScopedEnvironment data{"XDG_DATA_HOME", nullptr};
};

// A trailing slash makes no difference, and installPrefix gives the folder above bin.
TEST_F(ProgramLayout, AProgramIsInstalledWhenItsShareFolderIsBesideIt) {
    EXPECT_TRUE(isInstalledProgram((prefix / "bin").string()));
    EXPECT_TRUE(isInstalledProgram((prefix / "bin").string() + "/"));
    EXPECT_FALSE(isInstalledProgram((build / "bin").string()));
    EXPECT_EQ(installPrefix((prefix / "bin").string()), prefix.string());
}

// An uninstalled program keeps its settings beside itself, named after the program with ".INI"
// appended. An installed one keeps them under XDG_CONFIG_HOME, or HOME/.config when that is unset,
// in a zav3manager folder.
TEST_F(ProgramLayout, SettingsBesideTheProgramUnlessInstalled) {
    EXPECT_EQ(settingsFileForProgram((build / "bin" / "zav3manager").string()),
              (build / "bin" / "zav3manager.INI").string());
    EXPECT_EQ(settingsFileForProgram((prefix / "bin" / "zav3manager").string()),
              "/home/someone/.config/zav3manager/zav3manager.INI");
    ScopedEnvironment own("XDG_CONFIG_HOME", "/elsewhere/config");
    EXPECT_EQ(settingsFileForProgram((prefix / "bin" / "zav3manager").string()),
              "/elsewhere/config/zav3manager/zav3manager.INI");
}

// An empty or relative XDG_DATA_HOME falls back to HOME/.local/share, and only an absolute one is
// used.
TEST_F(ProgramLayout, UserFoldersIgnoreEmptyAndRelativeVariables) {
    EXPECT_EQ(userConfigHome(), "/home/someone/.config");
    EXPECT_EQ(userDataHome(), "/home/someone/.local/share");
    for (const char* unusable : {"", "relative/data"}) {
        ScopedEnvironment value("XDG_DATA_HOME", unusable);
        EXPECT_EQ(userDataHome(), "/home/someone/.local/share") << unusable;
    }
    ScopedEnvironment value("XDG_DATA_HOME", "/data");
    EXPECT_EQ(userDataHome(), "/data");
}

// Uninstalled, only the program's folder is searched. Installed, the order is the program's
// folder, the user data folder's zav3manager, then prefix/lib/zav3manager.
TEST_F(ProgramLayout, LinkLibraryFolders) {
    EXPECT_EQ(linkLibraryFolders((build / "bin").string()),
              std::vector<std::string>{(build / "bin").string()});
    ScopedEnvironment value("XDG_DATA_HOME", "/data");
    EXPECT_EQ(linkLibraryFolders((prefix / "bin").string()),
              (std::vector<std::string>{(prefix / "bin").string(), "/data/zav3manager",
                                        (prefix / "lib" / "zav3manager").string()}));
}

// answerCommandLine returns an exit code when it has answered, and nullopt when the manager itself
// should start.
TEST_F(ProgramLayout, HelpAndVersionAreAnsweredBeforeTheManagerStarts) {
    const std::string program = (prefix / "bin" / "zav3manager").string();
    std::ostringstream out;
    EXPECT_EQ(answerCommandLine({"zav3manager", "--version"}, program, out), 0);
    EXPECT_EQ(out.str(), "ZAV3 Manager 1.7.1\n");

    out.str("");
    EXPECT_EQ(answerCommandLine({"zav3manager", "--help"}, program, out), 0);
    EXPECT_NE(out.str().find("Usage: zav3manager"), std::string::npos);
    EXPECT_NE(out.str().find("/home/someone/.config/zav3manager/zav3manager.INI"),
              std::string::npos);
    EXPECT_NE(out.str().find((prefix / "lib" / "zav3manager").string()), std::string::npos);
    // The places in the order they are tried: in each folder a phone's gbp.dll first.
    const std::string bin = (prefix / "bin").string();
    const std::string lib = (prefix / "lib" / "zav3manager").string();
    const std::string help = out.str();
    const std::vector<std::string> places = {"  " + bin + "/gbp.dll\n", "  " + bin + "/libgbp.so\n",
                                             "  " + lib + "/gbp.dll\n", "  " + lib + "/libgbp.so\n",
                                             "  libgbp.so through the system's library search\n"};
    // from moves up to each place found, so the places must appear in this order. A missing place
    // keeps the old from, so the places after it are still checked.
    std::size_t from = 0;
    for (const std::string& place : places) {
        const std::size_t at = help.find(place, from);
        EXPECT_NE(at, std::string::npos) << place << " in order in:\n" << help;
        from = at == std::string::npos ? from : at;
    }
    EXPECT_EQ(help.find("Link library (libgbp.so)"), std::string::npos) << help;

    out.str("");
    // Nothing is written when the manager is to start, not even for options that are not --help or
    // --version.
    EXPECT_EQ(answerCommandLine({"zav3manager"}, program, out), std::nullopt);
    EXPECT_EQ(answerCommandLine({"zav3manager", "-platform", "offscreen"}, program, out),
              std::nullopt);
    EXPECT_EQ(answerCommandLine({"--version"}, program, out), std::nullopt)
        << "the program's own name is no option";
    EXPECT_EQ(out.str(), "");
}

} // namespace
