/*
 * Tests IniFile on real files in a private temp folder. Reads are case-insensitive, parse decimal,
 * 0x and $ integers, and fall back to the default on bad or missing values. Only the first section
 * of a name counts, and matching quotes are stripped. Writes change a single key and keep every
 * other line. They create a missing file, follow symlinks while keeping permissions, and raise
 * ZavError naming the file whenever the file cannot be written or cannot first be read.
 */
#include "ordinary_user.h"
#include "platform/ini_file.h"
#include "platform/zav_error.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // Both helpers work on the fixture's path, which holds the file under test.
    void writeText(const std::string& text) { writeFileText(path, text); }
    std::string text() const { return readFileText(path); }

    // Each test has a folder of its own, so suites running side by side never share one.
    TempFolder temp;
    std::string path = temp.file("manager.INI");
};

TEST_F(IniFileTest, ReadsIgnoringCaseWithDefaults) {
    // Section and key names differ in case from the reads below, to prove lookups ignore case.
    writeText("; settings\r\n[form]\r\ntop = 33\r\n[MANAGER]\r\ncom-port=0x2\r\nFirstBig=$A\r\n"
              "BigSlots=twelve\r\n");
    const IniFile file(path);
    EXPECT_EQ(file.readInteger("Form", "Top", 20), 33);
    EXPECT_EQ(file.readInteger("Form", "Left", 240), 240);
    // "0x2" reads as 2 and "$A" as 10; "twelve" is not a number, so the default 21 is returned.
    EXPECT_EQ(file.readInteger("Manager", "COM-Port", 0), 2);
    EXPECT_EQ(file.readInteger("Manager", "FirstBig", 9), 10);
    EXPECT_EQ(file.readInteger("Manager", "BigSlots", 21), 21);
    // Top exists only under [form], so Manager's lookup falls back to the default.
    EXPECT_EQ(file.readInteger("Manager", "Top", 7), 7);
    EXPECT_EQ(IniFile(path + ".missing").readInteger("Form", "Top", 20), 20);
}

TEST_F(IniFileTest, ReadsAsTheProfileFunctionsDo) {
    // Only the first section of a name counts, and quotes around a value are not part of it.
    writeText("[Manager]\r\nA=1\r\nQuoted=\"C:\\My Files\"\r\nSingle='x'\r\nHalf=\"x\r\n"
              "[manager]\r\nB=2\r\n");
    const IniFile file(path);
    EXPECT_EQ(file.readString("Manager", "A"), "1");
    // B sits in a second "[manager]" section, which is ignored because the first one wins.
    EXPECT_EQ(file.readString("Manager", "B"), std::nullopt);
    EXPECT_EQ(file.readString("Manager", "Quoted"), "C:\\My Files");
    EXPECT_EQ(file.readString("Manager", "Single"), "x");
    // An unmatched leading quote is kept as part of the value.
    EXPECT_EQ(file.readString("Manager", "Half"), "\"x");
}

TEST_F(IniFileTest, WritesOneKeyKeepingEverythingElse) {
    writeText("; mine\r\n[Form]\r\nTop=1\r\n\r\n[Other]\r\nx=y\r\n");
    IniFile file(path);
    // The existing line takes the writer's key spelling, "top". New keys go at the end of their
    // section, before its blank line, and a new section goes at the end of the file.
    file.writeInteger("FORM", "top", -5);
    file.writeInteger("Form", "Left", 240);
    file.writeInteger("Manager", "COM-Port", 0);
    EXPECT_EQ(text(), "; mine\r\n[Form]\r\ntop=-5\r\nLeft=240\r\n\r\n[Other]\r\nx=y\r\n"
                      "[Manager]\r\nCOM-Port=0\r\n");
}

TEST_F(IniFileTest, FirstWriteCreatesTheFile) {
    IniFile file(path);
    file.writeInteger("Form", "Top", 20);
    file.writeInteger("Form", "Left", 240);
    EXPECT_EQ(text(), "[Form]\r\nTop=20\r\nLeft=240\r\n");
}

TEST_F(IniFileTest, UnwritableFileNamesTheFile) {
    // The folders do not exist, so the write cannot open the file at all.
    const std::string inMissingFolder = temp.file("no/such/x.INI");
    IniFile file(inMissingFolder);
    try {
        file.writeInteger("Form", "Top", 1);
        FAIL() << "no error";
    } catch (const ZavError& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + inMissingFolder);
    }
}

// Writes one key and answers whether the write was refused with the file's name.
bool writeIsRefused(const std::string& path) {
    try {
        IniFile(path).writeInteger("Form", "Top", 7);
        return false;
    } catch (const ZavError& e) {
        return std::string(e.what()) == "Unable to write to " + path;
    }
}

namespace fs = std::filesystem;

TEST_F(IniFileTest, WritesThroughALinkAndKeepsThePermissions) {
    const std::string real = temp.file("real.INI");
    writeFileText(real, "; kept\r\n[Form]\r\nTop=1\r\n");
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The link is relative, so it resolves inside the temp folder to real.INI.
    fs::create_symlink("real.INI", path);

    IniFile(path).writeInteger("Form", "Top", 7);

    EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
    EXPECT_EQ(readFileText(real), "; kept\r\n[Form]\r\nTop=7\r\n");
    EXPECT_EQ(fs::status(real).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // No leftover file named after the target with ".new" added.
    EXPECT_FALSE(fs::exists(real + ".new"));
}

TEST_F(IniFileTest, AReadOnlyFileIsReportedAndLeftAlone) {
    writeText("[Form]\r\nTop=1\r\n");
    // Read-only for everyone, so the write must fail and leave both text and mode as they were.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(writeIsRefused(path));
    EXPECT_EQ(text(), "[Form]\r\nTop=1\r\n");
    EXPECT_EQ(fs::status(path).permissions(),
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_FALSE(fs::exists(path + ".new"));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsNeverWrittenFromNothing) {
    // Anyone may write it, nobody but its owner's administrator may read it.
    writeText("; other lines\r\n[Form]\r\nTop=1\r\n");
    // Write-only, and the folder is opened to all so that the ordinary user can reach the file.
    fs::permissions(path,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write);
    fs::permissions(temp.path(), fs::perms::all);
    const std::string shown = path;
    // The ordinary user can write but not read, so the write must be refused rather than rebuild
    // the file from nothing.
    EXPECT_TRUE(runAsOrdinaryUser([&] { return writeIsRefused(shown); }));
    // Gives the owner read access back so the test can check the text survived.
    fs::permissions(path, fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(text(), "; other lines\r\n[Form]\r\nTop=1\r\n");
}

TEST_F(IniFileTest, AFolderInPlaceOfTheFileIsRefused) {
    fs::create_directory(path);
    EXPECT_TRUE(writeIsRefused(path));
    EXPECT_TRUE(fs::is_directory(path));
    // Reading a folder in place of the file gives the default.
    EXPECT_EQ(IniFile(path).readInteger("Form", "Top", 20), 20);
}

} // namespace
