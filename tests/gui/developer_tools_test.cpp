/*
 * Drives three developer buttons of the main form through ModCommandFixture. Button8 merges
 * library lists, Button9 uploads a raw file into section 17-19, and Button10 erases that section.
 * Each test scripts the file-dialog answers, prepares a temporary folder, clicks, and then checks
 * the phone calls, the lines recorded in seen, the files written and the LinkIdle flag.
 */
#include "mod_command_fixture.h"

#include "shell/gui/link_idle.h"

#include <QPushButton>

#include <deque>
#include <filesystem>
#include <map>

namespace {

using DeveloperTools = ModCommandFixture;

// The reference list 514lg4.lib is read from the current folder and gives the output order. The
// source gives the addresses. For printf the first source line, 20, wins over 40. "missing" has no
// source entry and is dropped. malloc takes the "#30 malloc" line, the first source line naming
// it, over "50 malloc". The source's leading header lines are copied, the reference's are not, and
// the output uses CRLF.
TEST_F(DeveloperTools, MergeTakesTheReferenceOrderAndTheSourceAddresses) {
    ScopedCurrentFolder here(temp.path());
    writeFileText(temp.file("514lg4.lib"), "# reference\n#RELEASE=5\nA0 printf\nA4 missing\n"
                                           "A8 strlen\nAC malloc\n");
    // Header lines after the first entry are not copied, but their names still match.
    writeFileText(temp.file("fw.lib"), "# firmware 3.10\r\n#RELEASE=7\r\n10 strlen\r\n20 printf\r\n"
                                       "#30 malloc\r\n40 printf\r\n50 malloc\r\n");
    dialogs.fileAnswers = {temp.file("fw.lib")};
    // Set false before the click so the last expectation shows that the merge does not set the
    // flag.
    LinkIdle = false;

    form().Button8->click();

    EXPECT_EQ(readFileText(temp.file("fw.lib_")),
              "# firmware 3.10\r\n#RELEASE=7\r\n20 printf\r\n10 strlen\r\n#30 malloc\r\n");
    EXPECT_EQ(dialogs.fileDialogsShown, std::vector<FileDialogId>{FileDialogId::OpenDialog2});
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_TRUE(seen.empty());
    EXPECT_FALSE(LinkIdle);
}

// With no entries in the reference, only the source's leading header lines survive, and the blank
// line after them is dropped too. The older fw.lib_ must be replaced whole, not overwritten in
// place, or its longer tail would remain.
TEST_F(DeveloperTools, MergeWithoutReferenceEntriesKeepsOnlyTheSourceHeader) {
    ScopedCurrentFolder here(temp.path());
    writeFileText(temp.file("514lg4.lib"), "# only a header\n");
    writeFileText(temp.file("fw.lib"), "#A\n#B\n\n10 printf\n");
    writeFileText(temp.file("fw.lib_"), "an older, longer result that must not survive\n");
    dialogs.fileAnswers = {temp.file("fw.lib")};
    form().Button8->click();
    EXPECT_EQ(readFileText(temp.file("fw.lib_")), "#A\r\n#B\r\n");
}

TEST_F(DeveloperTools, MergeNeedsBothListsAndWritesNothingWithoutThem) {
    struct Case {
        const char* name;
        bool reference;
        bool source;
        std::string missing;
    };
    const Case cases[] = {
        {"no reference list", false, true, "514lg4.lib"},
        {"no source list", true, false, "fw.lib"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        ScopedCurrentFolder here(folder.path());
        if (c.reference)
            writeFileText(folder.file("514lg4.lib"), "A0 printf\n");
        if (c.source)
            writeFileText(folder.file("fw.lib"), "20 printf\n");
        dialogs.fileAnswers = {folder.file("fw.lib")};
        seen.clear();
        LinkIdle = false; // no command has run yet

        form().Button8->click();

        // A missing reference is named as the bare relative name, while a missing source is named
        // by the full path the dialog answered.
        const std::string named = c.missing == "fw.lib" ? folder.file("fw.lib") : c.missing;
        EXPECT_EQ(seen, std::vector<std::string>{"ERROR: Cannot open file " + named});
        EXPECT_FALSE(std::filesystem::exists(folder.file("fw.lib_")));
        EXPECT_FALSE(LinkIdle) << "the merge leaves the flag alone, even when it fails";
    }
}

TEST_F(DeveloperTools, MergeCancelledDoesNothing) {
    ScopedCurrentFolder here(temp.path());
    // A nullopt answer stands for the user cancelling the open dialog.
    dialogs.fileAnswers = {std::nullopt};
    form().Button8->click();
    EXPECT_TRUE(seen.empty());
    // The folder must stay empty: not even fw.lib_ is created.
    EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(DeveloperTools, RawUploadSendsAtMost64KiBInto17_19) {
    // 70000 bytes patterned as i % 251, so the written bytes show exactly where the upload cut
    // off, at 65536.
    std::vector<std::uint8_t> file(70000);
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<std::uint8_t>(i % 251);
    writeBytes(temp.file("raw.bin"), file);
    dialogs.fileAnswers = {temp.file("raw.bin")};

    form().Button9->click();

    EXPECT_EQ(phone.calls, verifiedWriteCalls("17,19", 65536));
    ASSERT_EQ(phone.writes.size(), 1u);
    EXPECT_EQ(phone.writes[0], std::vector<std::uint8_t>(file.begin(), file.begin() + 65536));
    EXPECT_EQ(seen, uploadedSeen(65536));
    EXPECT_EQ(dialogs.fileDialogsShown, std::vector<FileDialogId>{FileDialogId::OpenDialog1});
    EXPECT_TRUE(LinkIdle);
}

TEST_F(DeveloperTools, RawUploadCancelledOrUnreadable) {
    const std::string missing = temp.file("missing.bin");
    struct Case {
        std::optional<std::string> answer;
        std::vector<std::string> seen;
        bool idleAfter;
    };
    // Cancelling reports nothing and leaves LinkIdle false. An unreadable file shows the uploading
    // status first, then the error, and leaves LinkIdle true. Neither case reaches the phone.
    const Case cases[] = {
        {std::nullopt, {}, false},
        {missing, {"status: Uploading data...", "ERROR: Cannot open file " + missing}, true},
    };
    for (const auto& c : cases) {
        seen.clear();
        LinkIdle = false;
        dialogs.fileAnswers = {c.answer};
        form().Button9->click();
        EXPECT_TRUE(phone.calls.empty());
        EXPECT_EQ(seen, c.seen);
        EXPECT_EQ(LinkIdle, c.idleAfter);
    }
}

TEST_F(DeveloperTools, EraseGoesStraightToTheLinkAndChecksARefusalAsClearDoes) {
    // The check after a refused erase is a one-section refresh: enter GBP mode, ask the size,
    // leave the mode.
    const std::vector<std::string> Check = {"ClearNVMFile(17,19)", "InitGBPMode(1)",
                                            "GetNVMFileSize(17,19)", "EndGBPMode()"};
    struct Case {
        const char* what;
        bool sectionThere;
        std::map<std::string, int> overrides;
        std::deque<int> initResults;
        std::vector<std::string> calls;
        std::vector<std::string> seen;
        bool gone;
    };
    // A refusal is followed by that check. If the section then reads as absent, here with the -153
    // answer, the erase is reported as done. A failed mode entry stops the check after
    // InitGBPMode.
    const Case cases[] = {
        {"erased", true, {}, {}, {"ClearNVMFile(17,19)"}, {"status: Erased!"}, true},
        {"refused, and the section is still there",
         true,
         {{"ClearNVMFile(17,19)", -1}},
         {},
         Check,
         {"status: Refreshing section 17-19...", "ERROR: Error erasing section 17-19"},
         false},
        {"refused, as for a section that is not there",
         false,
         {{"ClearNVMFile(17,19)", -153}},
         {},
         Check,
         {"status: Refreshing section 17-19...", "status: Erased!"},
         true},
        {"refused, and the check cannot enter GBP mode",
         true,
         {{"ClearNVMFile(17,19)", -1}},
         {-1},
         {"ClearNVMFile(17,19)", "InitGBPMode(1)"},
         {"ERROR: Can't Init GPB Mode"},
         false},
        {"refused, and the check cannot ask the size",
         true,
         {{"ClearNVMFile(17,19)", -1}, {"GetNVMFileSize(17,19)", -1}},
         {},
         Check,
         {"status: Refreshing section 17-19...", "ERROR: Error getting section 17-19 size"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The erase is no command: it leaves the context menu as it found it.
        for (const bool idle : {false, true}) {
            phone.reset();
            if (c.sectionThere)
                phone.put(17, 19, {1, 2, 3});
            phone.overrides = c.overrides;
            phone.initResults = c.initResults;
            seen.clear();
            LinkIdle = idle;

            form().Button10->click();

            EXPECT_EQ(LinkIdle, idle);
            EXPECT_EQ(phone.calls, c.calls);
            EXPECT_EQ(seen, c.seen);
            EXPECT_EQ(phone.sections.count({17, 19}), c.gone ? 0u : 1u);
            // The phone must end outside GBP mode in every case, including when the check's mode
            // entry failed.
            EXPECT_FALSE(phone.inGbpMode);
        }
    }
}

} // namespace
