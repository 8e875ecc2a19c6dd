/*
 * Exercises convertSection on section 18-9 against a fake phone: the section is read with a size
 * check, a UFIF 2.0 image is converted for a Z7 target, a scratch copy is kept, the section is
 * erased and written back, and the write is checked. The fixture wraps the erase so it counts
 * erases and snapshots the scratch file at that moment. Each test compares the fake phone's
 * recorded calls and the texts the user saw against lists built from the shared call and text
 * constants. Looped tests reset the phone and the seen texts for each case.
 */
#include "fake_phone_session.h"
#include "phone_call_sequences.h"
#include "program_images.h"
#include "temp_folder.h"

#include "platform/zav_error.h"
#include "transfer/section_convert.h"
#include "transfer/section_transfers.h"
#include "transfer/ufif_conversion.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace test_programs;
using Texts = std::vector<std::string>;

// The one section every test converts; its numbers appear as "18,9" in each expected call.
constexpr SectionAddress Big{18, 9};
// The part before " - " is read as an integer address: the bad-target case shows "0xZZ" refused
// with ZavError.
constexpr const char* Z7Target = "0x37BDD8 - Z7 4.5.6/4";
const std::string CantInitBox = "ERROR: Can't Init GPB Mode";

// Takes the image by value and converts the copy in place, so expected results come from the same
// conversion the code under test runs. header is 0 for a bare program and ElfSegment for one
// inside an ELF segment.
Bytes converted(Bytes image, std::size_t header) {
    convertToUfif21(image.data(), image.size(), header, parseFirmwareTarget(Z7Target));
    return image;
}

// Concatenates the parts in the order given, so a mismatch in any step shows up as a wrong
// position in one list.
Texts joinedTexts(std::vector<Texts> parts) {
    Texts all;
    for (const Texts& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The read of the section with the size check, inside one period of GBP mode.
const Texts ReadCalls = inGbpMode({"ReadNVMFile(18,9,21504)", "GetNVMFileSize(18,9)"});
// The erase clears the section and then asks its size, both inside one GBP period.
const Texts EraseCalls = inGbpMode({"ClearNVMFile(18,9)", "GetNVMFileSize(18,9)"});
const Texts ReadSeen{"status: Downloading data...", "over", "status: Downloaded!"};
const Texts EraseSeen{"status: Erasing section...", "status: Refreshing section 18-9...", "over",
                      "status: Erased!"};
// Opening texts of the write-back, seen only once the erase has run.
const Texts RewriteOpening{"running", "status: Uploading data..."};

// Runs Convert on section 18-9 with the erase as the manager's Clear runs it, keeping the
// scratch copy in a folder of the test's own and noting what it held when the erase began.
class ConvertSteps : public ::testing::Test {
protected:
    // Hands convertSection the target through a lambda, the scratch path, an erase step and the
    // accept callback. The same entry goes to both the erase and the conversion, so the test can
    // inspect what the conversion left in it.
    UploadOutcome convert(const std::string& target = Z7Target) {
        const ConvertResult done = convertSection(
            s.session, Big, [target] { return target; }, scratch,
            [this] {
                // Lets refused cases prove by a count of zero that the section was never erased.
                ++erases;
                // nullopt when no file exists, so a missing copy is told apart from an empty one.
                scratchAtErase = std::filesystem::exists(scratch)
                                     ? std::optional<Bytes>(readBytes(scratch))
                                     : std::nullopt;
                eraseSection(s.session, Big, {true, entry});
            },
            {true, entry}, accept);
        return done.outcome;
    }

    FakePhoneSession s;
    TempFolder temp;
    // Lives inside the test's own temp folder; the bad-scratch test reassigns it per case.
    std::string scratch = temp.file("temp.prg");
    // After a successful convert its formatWord is expected to be Ufif21Word.
    SectionEntry entry;
    // Only TheCallerMaySee... replaces this with a lambda of its own.
    AcceptRead accept;
    int erases = 0;
    std::optional<Bytes> scratchAtErase;
};

TEST_F(ConvertSteps, ReadsConvertsKeepsACopyErasesAndWritesBack) {
    struct Case {
        const char* what;
        Bytes stored;
        Bytes written;
        Texts conversion;
    };
    // 300 bytes is well under the 21504-byte read buffer.
    const Bytes program = ufifProgram(Ufif20Word, 300);
    // Exactly the buffer length, the largest image that still reads back whole.
    const Bytes whole = ufifProgram(Ufif21Word, 21504);
    const Case cases[] = {
        {"UFIF 2.0",
         program,
         converted(program, 0),
         {"status: Converting data...", "status: Convert done!"}},
        {"UFIF 2.0 in an ELF segment",
         elfProgram(Ufif20Word),
         converted(elfProgram(Ufif20Word), ElfSegment),
         {"status: Converting data...", "status: Convert done!"}},
        // Not for conversion, and as long as the buffer: written back as it was.
        {"UFIF 2.1 filling the buffer", whole, whole, {}},
    };
    // Each case starts from a fresh phone and no scratch file, so no case sees another's copy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.phone.reset();
        s.user.seen.clear();
        std::filesystem::remove(scratch);
        s.phone.put(18, 9, c.stored);
        // The write-back length is the stored length: converting does not change the size.
        const std::string length = std::to_string(c.stored.size());

        EXPECT_EQ(convert(), UploadOutcome::Uploaded);

        // Four GBP periods in order: read and size, clear and size, write, then a size check
        // followed by a 128-byte probe read.
        EXPECT_EQ(s.phone.calls,
                  joined({ReadCalls, EraseCalls, inGbpMode({"WriteNVMFile(18,9," + length + ")"}),
                          inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)"})}));
        EXPECT_EQ(s.user.seen,
                  joinedTexts({ReadSeen,
                               c.conversion,
                               EraseSeen,
                               RewriteOpening,
                               {"status: Refreshing section 18-9...", "over", "over",
                                "OK!: Section uploaded sucsessfully!", "status: Uploaded!"}}));
        EXPECT_EQ(s.phone.sections.at({18, 9}), c.written);
        // Proves the scratch copy already held the final bytes when the erase began.
        EXPECT_EQ(scratchAtErase, c.written) << "the copy is whole before the section goes";
        EXPECT_EQ(readBytes(scratch), c.written);
        EXPECT_EQ(entry.formatWord, Ufif21Word);
        // No command, clear or nested entry happened outside its own GBP period.
        EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
        EXPECT_EQ(s.phone.clearsOutsideGbpMode, 0);
        EXPECT_EQ(s.phone.entriesWhileInGbpMode, 0);
    }
    // Guards the first two cases: if conversion left the bytes as they were, they would pass
    // without converting.
    EXPECT_NE(converted(program, 0), program);
}

TEST_F(ConvertSteps, AnImageNotWrittenBackAfterTheEraseIsAnUploadError) {
    // The box names the scratch path, so it is built from the fixture's path.
    const std::string rewriteFailed =
        "ERROR: Section uploaded with error or out of memory!\nTry to upload again or free some "
        "NVM memory.\nConverted program stored at " +
        scratch + " file!!!";
    struct Case {
        const char* what;
        std::deque<int> initResults;
        bool writesTake;
        std::map<std::string, int> overrides;
        Texts rewriteCalls;
        Texts rewriteSeen;
    };
    // Each initResults entry answers one InitGBPMode in turn; 0 lets an entry through and 1
    // refuses it. {0,0,1} passes the read and the erase and refuses the write, while {0,0,0,1}
    // refuses only the check.
    const Case cases[] = {
        // The section is erased: after its own box, the user is told where the program is.
        {"no GBP mode for the write",
         {0, 0, 1},
         true,
         {},
         {"InitGBPMode(1)"},
         {CantInitBox, "over", rewriteFailed, "status: Upload error!"}},
        // The section is rewritten, but nothing checks it.
        {"no GBP mode for the check",
         {0, 0, 0, 1},
         true,
         {},
         joined({inGbpMode({"WriteNVMFile(18,9,300)"}), {"InitGBPMode(1)"}}),
         {CantInitBox, "over", rewriteFailed, "status: Upload error!"}},
        {"the phone keeps nothing",
         {},
         false,
         {},
         joined({inGbpMode({"WriteNVMFile(18,9,300)"}), inGbpMode({"GetNVMFileSize(18,9)"})}),
         {"status: Refreshing section 18-9...", "over", "over", rewriteFailed,
          "status: Upload error!"}},
        {"the probe fails",
         {},
         true,
         {{"ReadNVMFile(18,9,128)", -7}},
         joined({inGbpMode({"WriteNVMFile(18,9,300)"}),
                 inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)"})}),
         {"status: Refreshing section 18-9...", "ERROR: Error reading section 18-9", "over", "over",
          rewriteFailed, "status: Upload error!"}},
    };
    const Bytes program = ufifProgram(Ufif20Word, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.phone.reset();
        s.user.seen.clear();
        s.phone.put(18, 9, program);
        s.phone.initResults = c.initResults;
        // false makes the fake phone keep nothing from a write, so the size check that follows
        // fails.
        s.phone.writesTake = c.writesTake;
        s.phone.overrides = c.overrides;

        // Every case fails after the erase, so the result is UploadError rather than NotSent.
        EXPECT_EQ(convert(), UploadOutcome::UploadError);

        EXPECT_EQ(s.phone.calls, joined({ReadCalls, EraseCalls, c.rewriteCalls}));
        EXPECT_EQ(s.user.seen, joinedTexts({ReadSeen,
                                            {"status: Converting data...", "status: Convert done!"},
                                            EraseSeen,
                                            RewriteOpening,
                                            c.rewriteSeen}));
        // Whichever step failed, the converted copy stays on disk for the user to upload again.
        EXPECT_EQ(readBytes(scratch), converted(program, 0)) << "the copy is kept";
    }
}

TEST_F(ConvertSteps, ARefusedReadChangesNothing) {
    struct Case {
        const char* what;
        std::size_t stored;
        std::map<std::string, int> overrides;
        std::deque<int> initResults;
        Texts calls;
        Texts seen;
    };
    // 21505 is one byte over the 21504-byte buffer.
    const Case cases[] = {
        // Longer than the buffer: written back it would come back cut short.
        {"section longer than the buffer",
         21505,
         {},
         {},
         ReadCalls,
         {"status: Downloading data...", "ERROR: Section is too big to convert!"}},
        {"size fails",
         300,
         {{"GetNVMFileSize(18,9)", -7}},
         {},
         ReadCalls,
         {"status: Downloading data...", "ERROR: Error getting section 18-9 size"}},
        {"read fails",
         300,
         {{"ReadNVMFile(18,9,21504)", -7}},
         {},
         inGbpMode({"ReadNVMFile(18,9,21504)"}),
         {"status: Downloading data...", "ERROR: Error reading section 18-9"}},
        {"no GBP mode",
         300,
         {},
         {1},
         {"InitGBPMode(1)"},
         {"status: Downloading data...", CantInitBox, "over"}},
    };
    // Every case fails before the erase, so the result must be NotSent with the section untouched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.phone.reset();
        s.user.seen.clear();
        const Bytes stored = ufifProgram(Ufif20Word, c.stored);
        s.phone.put(18, 9, stored);
        s.phone.overrides = c.overrides;
        s.phone.initResults = c.initResults;

        EXPECT_EQ(convert(), UploadOutcome::NotSent);

        // When the read itself fails, no size call follows, so the read comes before the size
        // check.
        EXPECT_EQ(s.phone.calls, c.calls);
        EXPECT_EQ(s.user.seen, c.seen);
        EXPECT_EQ(s.phone.sections.at({18, 9}), stored);
        EXPECT_EQ(erases, 0);
        // A refused read leaves no scratch file behind.
        EXPECT_FALSE(std::filesystem::exists(scratch));
    }
}

TEST_F(ConvertSteps, TheCallerMaySeeTheSectionAsReadAndStopBeforeAnyChange) {
    const Bytes program = ufifProgram(Ufif20Word, 300);
    s.phone.put(18, 9, program);
    std::optional<Bytes> seenByCaller;
    // Records the image it is given and refuses it, stopping the conversion.
    accept = [&](const std::uint8_t* image, std::size_t n) {
        seenByCaller = Bytes(image, image + n);
        return false;
    };

    EXPECT_EQ(convert(), UploadOutcome::NotSent);

    // The caller gets the bytes as read, before any conversion.
    EXPECT_EQ(seenByCaller, program) << "before it is converted";
    // Only the read happened: no erase period and no scratch file.
    EXPECT_EQ(s.phone.calls, ReadCalls);
    EXPECT_EQ(s.user.seen, ReadSeen);
    EXPECT_EQ(erases, 0);
    EXPECT_FALSE(std::filesystem::exists(scratch));
}

TEST_F(ConvertSteps, ABadTargetOrAScratchFileThatCannotBeMadeRaisesBeforeTheErase) {
    struct Case {
        const char* what;
        std::string target;
        std::string scratch;
        std::string error;
    };
    // A path inside a folder that does not exist, so the scratch file cannot be created.
    const std::string unreachable = temp.file("no-such-folder/temp.prg");
    const Case cases[] = {
        {"target address is no number", "0xZZ - Z7 4.5.6/4", scratch,
         "'0xZZ' is not a valid integer value"},
        {"scratch file in a missing folder", Z7Target, unreachable,
         "Cannot create file " + unreachable},
    };
    const Bytes program = ufifProgram(Ufif20Word, 300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.phone.reset();
        s.phone.put(18, 9, program);
        // convert reads the member at call time, so this case's path is the one used.
        scratch = c.scratch;
        try {
            convert(c.target);
            // Non-fatal, so the checks below still run and the loop goes on to the next case.
            ADD_FAILURE() << "no error raised";
        } catch (const ZavError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        EXPECT_EQ(erases, 0);
        // Both failures surface after the read and before any erase.
        EXPECT_EQ(s.phone.calls, ReadCalls);
        EXPECT_EQ(s.phone.sections.at({18, 9}), program);
        EXPECT_FALSE(std::filesystem::exists(scratch));
    }
}

} // namespace
