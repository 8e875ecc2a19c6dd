/*
 * Tests the Convert menu command on section 18-9. The command reads the section, converts a UFIF
 * 2.0 program for the firmware chosen in the options dialog and keeps the result in temp.prg. It
 * then erases the section, writes the result back and checks it. The Texts constants spell out the
 * phone calls of each phase, each in its own GBP-mode session, and the tests join them to state
 * the exact call order. The cases cover the size limit, failed size answers, GBP mode failing at a
 * later phase, a failed erase or write, an unreadable firmware base and a scratch file that cannot
 * be created.
 */
#include "sections/gui/watched_sections.h"
#include "transfer_test_support.h"

#include "shell/gui/experts_form.h"

#include <QComboBox>

#include <filesystem>
#include <functional>
#include <map>

namespace {

using namespace transfer_test;
namespace fs = std::filesystem;

// The read uses a 21504-byte buffer and then asks for the section's size.
const Texts ReadPeriod = inGbpMode({"ReadNVMFile(18,9,21504)", "GetNVMFileSize(18,9)"});
// Each erase is followed by a size query that refreshes the row.
const Texts ErasePeriod = inGbpMode({"ClearNVMFile(18,9)", "GetNVMFileSize(18,9)"});

Texts writePeriod(std::size_t n) {
    return inGbpMode({"WriteNVMFile(18,9," + std::to_string(n) + ")"});
}

// The check asks for the size and reads the first 128 bytes.
const Texts CheckPeriod = inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)"});

class Convert : public TransferFixture {
protected:
    // The menu offers Convert for a UFIF 2.0 program, and Clear with it.
    void convert() {
        form().ClearAction->setEnabled(true);
        choose(form().ConvertAction);
    }

    std::string tempPrg() const { return temp.file("temp.prg"); }
};

// Firmware index 0 and a UFIF 2.0 row: the section is read, converted, kept in temp.prg, erased,
// written back as 160 bytes and checked. The command ends with one Success box, and row 1 shows
// the UFIF 2.1 word.
TEST_F(Convert, RewritesTheSectionAsUfif21AndKeepsACopy) {
    ExpertsForm().FWComboBox->setCurrentIndex(0); // "0x370000 - J7/70 3.10/4"
    const Bytes original = elfProgram(Ufif20Word);
    phone.put(18, 9, original);
    showProgramInRow(1, Ufif20Word, static_cast<std::int32_t>(original.size()));

    convert();

    const Bytes expected = convertedForJ7(original, ElfSegment);
    EXPECT_EQ(readBytes(tempPrg()), expected);
    EXPECT_EQ(phone.sections.at({18, 9}), expected);
    EXPECT_EQ(phone.calls, joined({ReadPeriod, ErasePeriod, writePeriod(160), CheckPeriod}));
    EXPECT_EQ(statuses,
              (Texts{"Downloading data...", "Downloaded!", "Converting data...", "Convert done!",
                     "Erasing section...", "Refreshing section 18-9...", "Erased!",
                     "Uploading data...", "Refreshing section 18-9...", "Uploaded!"}));
    EXPECT_EQ(dialogs.messages, Messages{Success});
    EXPECT_TRUE(dialogs.modalTitles.empty()) << "no prompt";
    EXPECT_EQ(SectionTable[1].kind, SectionKind::Program);
    EXPECT_EQ(SectionTable[1].formatWord, Ufif21Word);
    EXPECT_EQ(phone.callsOutsideGbpMode, 0);
    EXPECT_TRUE(LinkIdle);
}

// A UFIF 2.1 section is not converted, but it is still saved, erased and written back byte for
// byte.
TEST_F(Convert, ASectionThatIsNoLongerUfif20IsWrittenBackUnchanged) {
    const Bytes original = ufifProgram(Ufif21Word, 100);
    phone.put(18, 9, original);
    convert();
    EXPECT_EQ(readBytes(tempPrg()), original);
    EXPECT_EQ(phone.writes, std::vector<Bytes>{original});
    EXPECT_EQ(phone.calls, joined({ReadPeriod, ErasePeriod, writePeriod(100), CheckPeriod}));
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "Converting data..."), 0);
    EXPECT_EQ(dialogs.messages, Messages{Success});
}

// The read buffer holds 21504 bytes. A section of exactly that size converts, while one byte more
// is refused with the box shown still inside GBP mode. Only the read session runs, so neither
// temp.prg nor the phone changes.
TEST_F(Convert, ASectionLongerThanWhatWasReadIsRefusedUntouched) {
    struct Case {
        const char* what;
        std::size_t size;
        std::map<std::string, int> overrides;
        Messages messages; // empty: converted
    };
    const Case cases[] = {
        {"exactly the buffer", 21504, {}, {}},
        {"one byte more", 21505, {}, {{"Section is too big to convert!", "ERROR"}}},
        {"much more", 65536, {}, {{"Section is too big to convert!", "ERROR"}}},
        {"a size the phone cannot tell",
         100,
         {{"GetNVMFileSize(18,9)", -1}},
         {{"Error getting section 18-9 size", "ERROR"}}},
    };
    bool inGbpModeAtBox = false;
    // Records whether GBP mode was on when the box appeared.
    dialogs.onMessage = [&](const ShownMessage&) { inGbpModeAtBox = phone.inGbpMode; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's recorders persist across cases, so each one is reset first.
        phone.calls.clear();
        phone.writes.clear();
        statuses.clear();
        dialogs.messages.clear();
        fs::remove(tempPrg());
        const Bytes original = ufifProgram(Ufif20Word, c.size);
        phone.put(18, 9, original);
        phone.overrides = c.overrides;

        convert();

        if (c.messages.empty()) {
            EXPECT_EQ(dialogs.messages, Messages{Success});
            EXPECT_EQ(readBytes(tempPrg()).size(), c.size);
            continue;
        }
        EXPECT_EQ(dialogs.messages, c.messages);
        EXPECT_TRUE(inGbpModeAtBox);
        EXPECT_EQ(phone.calls, ReadPeriod);
        EXPECT_EQ(statuses, Texts{"Downloading data..."});
        EXPECT_FALSE(fs::exists(tempPrg()));
        EXPECT_EQ(phone.sections.at({18, 9}), original);
        EXPECT_TRUE(LinkIdle);
    }
}

TEST_F(Convert, ASizeAnswerOfNoSectionCountsAsEmptyNotAsAFailure) {
    // Either of these negative size answers lets the command go on as for an empty section.
    for (const int answer : {-153, -5}) {
        SCOPED_TRACE(answer);
        phone.writes.clear();
        dialogs.messages.clear();
        phone.put(18, 9, ufifProgram(Ufif20Word));
        phone.overrides = {{"GetNVMFileSize(18,9)", answer}};

        convert();

        // Written back; the check then finds no section either, which is reported as such.
        EXPECT_EQ(phone.writes.size(), 1u);
        EXPECT_EQ(dialogs.messages, Messages{RewriteFailed});
    }
}

TEST_F(Convert, WhenGbpModeFailsAfterTheEraseTheUserIsToldTheProgramIsInTheScratchFile) {
    struct Case {
        const char* what;
        std::deque<int> initResults;
        Texts calls;
        bool sectionRewritten;
    };
    // initResults answers successive InitGBPMode calls for read, erase, write and check. {0, 0,
    // -1} fails the third, so the section stays erased; {0, 0, 0, -1} fails the fourth, after the
    // write took.
    const Case cases[] = {
        {"before the write",
         {0, 0, -1},
         joined({ReadPeriod, ErasePeriod, {"InitGBPMode(1)"}}),
         false},
        {"before the check",
         {0, 0, 0, -1},
         joined({ReadPeriod, ErasePeriod, writePeriod(64), {"InitGBPMode(1)"}}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phone.calls.clear();
        phone.sections.clear();
        statuses.clear();
        dialogs.messages.clear();
        phone.put(18, 9, ufifProgram(Ufif20Word));
        phone.initResults = c.initResults;

        convert();

        const Bytes converted = convertedForJ7(ufifProgram(Ufif20Word));
        EXPECT_EQ(phone.calls, c.calls);
        // After its own box, the user is told that the program is in the scratch file.
        EXPECT_EQ(dialogs.messages, (Messages{CantInit, RewriteFailed}));
        EXPECT_EQ(statuses.back(), "Upload error!");
        // In both cases the converted program survives in temp.prg.
        EXPECT_EQ(readBytes(tempPrg()), converted);
        EXPECT_EQ(phone.sections.count({18, 9}), c.sectionRewritten ? 1u : 0u);
        EXPECT_EQ(SectionTable[1].kind, SectionKind::Empty) << "as the erase left the row";
        EXPECT_TRUE(LinkIdle);
    }
}

TEST_F(Convert, AFailedEraseIsReportedAndTheProgramIsWrittenOverWhatIsThere) {
    phone.put(18, 9, ufifProgram(Ufif20Word));
    // The second InitGBPMode fails, so no ClearNVMFile is sent. The program is still written over
    // the old section, and the check passes.
    phone.initResults = {0, -1, 0, 0};

    convert();

    const Bytes converted = convertedForJ7(ufifProgram(Ufif20Word));
    EXPECT_EQ(phone.calls, joined({ReadPeriod, {"InitGBPMode(1)"}, writePeriod(64), CheckPeriod}));
    EXPECT_EQ(dialogs.messages, (Messages{CantInit, Success}));
    EXPECT_EQ(phone.sections.at({18, 9}), converted);
    EXPECT_EQ(readBytes(tempPrg()), converted);
    EXPECT_TRUE(LinkIdle);
}

TEST_F(Convert, ARewriteThatDoesNotTakePointsToTheScratchFile) {
    phone.put(18, 9, ufifProgram(Ufif20Word));
    // The phone accepts the write but keeps nothing, so the check finds no section.
    phone.writesTake = false;
    convert();
    EXPECT_EQ(dialogs.messages, Messages{RewriteFailed});
    EXPECT_EQ(statuses.back(), "Upload error!");
    EXPECT_EQ(readBytes(tempPrg()).size(), 64u);
    EXPECT_EQ(phone.sections.count({18, 9}), 0u);
}

// A firmware base that cannot be read as a number stops the command during conversion, after the
// read. The box quotes '0x37BDDG' for the first text and an empty string for "Z7", and nothing is
// saved or erased.
TEST_F(Convert, AnUnreadableFirmwareBaseChangesNothing) {
    struct Case {
        const char* target;
        const char* error;
    };
    const Case cases[] = {
        {"0x37BDDG - Z7 4.5.6/4", "'0x37BDDG' is not a valid integer value"},
        {"Z7", "'' is not a valid integer value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        phone.calls.clear();
        statuses.clear();
        dialogs.messages.clear();
        ExpertsForm().FWComboBox->setEditText(c.target);
        phone.put(18, 9, ufifProgram(Ufif20Word));

        convert();

        EXPECT_EQ(dialogs.messages, (Messages{{c.error, "ERROR"}}));
        EXPECT_EQ(phone.calls, ReadPeriod);
        EXPECT_EQ(statuses, (Texts{"Downloading data...", "Downloaded!", "Converting data..."}));
        EXPECT_FALSE(fs::exists(tempPrg()));
        EXPECT_EQ(phone.sections.at({18, 9}), ufifProgram(Ufif20Word));
        EXPECT_TRUE(LinkIdle);
    }
}

// temp.prg is made unwritable by putting a folder or a read-only file in its place. The box
// appears after the read session and before any erase.
TEST_F(Convert, AScratchFileThatCannotBeCreatedStopsBeforeTheErase) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"a folder", [this] { fs::create_directories(tempPrg()); }},
        {"a read-only file",
         [this] {
             writeFileText(tempPrg(), "an older program");
             fs::permissions(tempPrg(), fs::perms(0444));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        phone.calls.clear();
        dialogs.messages.clear();
        c.arrange();
        phone.put(18, 9, ufifProgram(Ufif20Word));

        convert();

        EXPECT_EQ(dialogs.messages, (Messages{{"Cannot create file temp.prg", "ERROR"}}));
        EXPECT_EQ(phone.calls, ReadPeriod);
        EXPECT_EQ(phone.sections.at({18, 9}), ufifProgram(Ufif20Word));
        EXPECT_TRUE(LinkIdle);
        // Windows removes no read-only file.
        fs::permissions(tempPrg(), fs::perms::owner_write, fs::perm_options::add);
        // remove_all also clears the folder case.
        fs::remove_all(tempPrg());
    }
}

} // namespace
