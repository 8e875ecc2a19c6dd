/*
 * Tests how the phone's memory folder is chosen and prepared. phoneFolder honours an environment
 * variable and otherwise lies beside the running code. phoneFolderFor falls back to the user's
 * data folder when the library's folder cannot be written by the user. preparePhoneFolder creates
 * a missing folder filled with the demo sections and leaves an existing one untouched.
 */
#include "demo_content.h"
#include "phone_folder.h"
#include "ordinary_user.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = std::filesystem;

// Names of the direct entries only, so files made in subfolders are not counted.
std::set<std::string> fileNames(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The exact set of files a fresh folder must hold: one per demo section.
std::set<std::string> demoFileNames() {
    std::set<std::string> names;
    for (const DemoSection& section : demoSections())
        names.insert(sectionFileName(section.address));
    return names;
}

TEST(PhoneFolder, EnvironmentVariablePointsAtAnotherFolder) {
    // ScopedEnvironment sets the variable only for this scope, so later tests see the usual
    // environment.
    const ScopedEnvironment env(PhoneFolderVariable, "/some/where/else");
    EXPECT_EQ(phoneFolder(), fs::path("/some/where/else"));
}

TEST(PhoneFolder, DefaultsToPhoneNvmBesideTheFileTheCodeLivesIn) {
    // Here the emulator is linked into the test program, so "beside" means beside it.
    for (const char* unsetOrEmpty :
         {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
        // An empty value and an unset variable must both fall back to the default.
        const ScopedEnvironment env(PhoneFolderVariable, unsetOrEmpty);
        const fs::path folder = phoneFolder();
        EXPECT_EQ(folder.filename(), "phone-nvm");
        EXPECT_TRUE(fs::exists(folder.parent_path() / "gbp_tests")) << folder;
    }
}

// own is open to everyone. system can be read but not written by other users. shared is the same
// but holds a phone-nvm anyone may write. Checked as an ordinary user, own and shared keep their
// folders, while system falls back to XDG_DATA_HOME, which need not exist.
TEST(PhoneFolder, BesideTheLibraryWhereTheUserMayKeepItElseInTheUsersDataFolder) {
    TempFolder temp;
    const ScopedEnvironment data("XDG_DATA_HOME", "/data");
    const fs::path own = temp.path() / "own";     // the user's build: writable
    const fs::path system = temp.path() / "lib";  // installed: read-only
    const fs::path shared = temp.path() / "lib2"; // read-only, with a memory folder anyone may use
    for (const fs::path& folder : {own, system, shared})
        fs::create_directories(folder);
    fs::create_directories(shared / "phone-nvm");
    // The temporary root is opened to everyone so the ordinary user can reach the three folders
    // inside it.
    fs::permissions(temp.path(), fs::perms::all);
    fs::permissions(own, fs::perms::all);
    fs::permissions(shared / "phone-nvm", fs::perms::all);
    for (const fs::path& readOnly : {system, shared})
        fs::permissions(readOnly, fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
    EXPECT_TRUE(runAsOrdinaryUser([&] {
        return phoneFolderFor(own) == own / "phone-nvm" &&
               phoneFolderFor(system) == fs::path("/data/zav3manager/phone-nvm") &&
               phoneFolderFor(shared) == shared / "phone-nvm";
    }));
}

struct PrepareCase {
    const char* label;
    const char* relative; // the memory folder, inside the test's own temp folder
    const char* onTheWay; // a folder created on the way to it, or nullptr
};

TEST(PhoneFolder, AMissingFolderIsCreatedWithExactlyTheDemoContent) {
    const PrepareCase cases[] = {{"plain", "phone", nullptr},
                                 {"nested", "a/b/phone", "a/b"},
                                 {"trailing separator", "phone2/", nullptr}};
    for (const PrepareCase& c : cases) {
        SCOPED_TRACE(c.label);
        TempFolder temp;
        const fs::path folder = temp.path() / c.relative;
        // Covers a single missing level, two missing parent levels, and a path ending in a
        // separator.
        ASSERT_TRUE(preparePhoneFolder(folder));
        EXPECT_EQ(fileNames(folder), demoFileNames());
        // No scratch folder is left beside it.
        EXPECT_EQ(fileNames(temp.path()).size(), 1u);
        // Nor in a folder made on the way to it.
        if (c.onTheWay) {
            EXPECT_EQ(fileNames(temp.path() / c.onTheWay).size(), 1u);
        }
        // Each demo file must have exactly its section's byte count.
        for (const DemoSection& section : demoSections())
            EXPECT_EQ(fs::file_size(folder / sectionFileName(section.address)),
                      section.bytes.size());
    }
}

TEST(PhoneFolder, AnExistingFolderIsUsedAsItIs) {
    TempFolder temp;
    // An existing empty folder is accepted and gets no demo content.
    EXPECT_TRUE(preparePhoneFolder(temp.path()));
    EXPECT_TRUE(fs::is_empty(temp.path()));

    writeFileText(temp.path() / "18-09.bin", "mine");
    EXPECT_TRUE(preparePhoneFolder(temp.path()));
    // A folder that already has a section keeps only that file with its own bytes; no demo
    // sections are added.
    EXPECT_EQ(fileNames(temp.path()), std::set<std::string>{"18-09.bin"});
    EXPECT_EQ(readFileText(temp.path() / "18-09.bin"), "mine");
}

TEST(PhoneFolder, APathThatIsNoFolderCannotBeUsed) {
    TempFolder temp;
    writeFileText(temp.path() / "file", "x");
    // A path that is a file, a path below a file, and an empty path all fail.
    EXPECT_FALSE(preparePhoneFolder(temp.path() / "file"));
    EXPECT_FALSE(preparePhoneFolder(temp.path() / "file" / "below"));
    EXPECT_FALSE(preparePhoneFolder(fs::path()));
}

} // namespace
