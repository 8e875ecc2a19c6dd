/*
 * Tests the section transfer steps against a FakePhoneSession that records each library call, the
 * periods of GBP mode around them and what the user is shown. Reading a section's start and
 * erasing each happen in one period of their own. A write is followed by its probe in a second
 * period, and readWholeSectionDuring runs inside a period the caller opened. reportUpload turns a
 * probed size into success or error messages.
 */
#include "fake_phone_session.h"
#include "phone_call_sequences.h"
#include "program_images.h"

#include "link/gbp_mode_period.h"
#include "transfer/section_transfers.h"
#include "transfer/whole_section_read.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace test_programs;
using Texts = std::vector<std::string>;

// Group 18, slot 9: the section that every test here reads, writes or erases.
constexpr SectionAddress Big{18, 9};

// The box each test expects once InitGBPMode has answered 1, as the fake's initResults supply.
const std::string CantInitBox = "ERROR: Can't Init GPB Mode";

// ---- readSectionStartInOwnGbpMode

TEST(TransferReadSection, ReadsTheSectionsStartIntoTheWholeBufferInOnePeriodOfGbpMode) {
    struct Case {
        const char* what;
        std::size_t stored;
        std::map<std::string, int> overrides;
        std::optional<std::size_t> result;
        std::size_t filled; // bytes of the section now at the buffer's start
    };
    // The read asks for the buffer's 100 bytes whatever the section holds. The result is the count
    // the library reports, held to the buffer size, and bytes past it keep the 0xEE fill. A -7
    // answer gives no result.
    const Case cases[] = {
        {"longer than the buffer", 300, {}, 100, 100},
        {"shorter than the buffer", 40, {}, 40, 40},
        {"buffer exactly", 100, {}, 100, 100},
        // A library that claims more than it could have placed is held to the buffer.
        {"read claims more than the buffer", 300, {{"ReadNVMFile(18,9,100)", 5000}}, 100, 0},
        {"read fails", 300, {{"ReadNVMFile(18,9,100)", -7}}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        s.phone.put(18, 9, numberedBytes(c.stored));
        s.phone.overrides = c.overrides;
        // The 0xEE fill shows which bytes the read left untouched.
        Bytes buffer(100, 0xEE);

        EXPECT_EQ(readSectionStartInOwnGbpMode(s.session, Big, buffer), c.result);

        EXPECT_EQ(s.phone.calls, inGbpMode({"ReadNVMFile(18,9,100)"}));
        EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
        if (c.result) {
            EXPECT_EQ(s.user.seen, (Texts{"status: Downloading data...", "over"}));
            const auto filledEnd = buffer.begin() + static_cast<std::ptrdiff_t>(c.filled);
            EXPECT_EQ(Bytes(buffer.begin(), filledEnd), numberedBytes(c.filled));
            EXPECT_EQ(std::count(filledEnd, buffer.end(), 0xEE), buffer.end() - filledEnd);
        } else {
            // Ending the command is the caller's, after whatever it does about the failure.
            EXPECT_EQ(s.user.seen,
                      (Texts{"status: Downloading data...", "ERROR: Error reading section 18-9"}));
        }
    }
}

TEST(TransferReadSection, TheCheckRunsInsideGbpModeAndMayStopTheCommand) {
    for (const bool accepted : {true, false}) {
        SCOPED_TRACE(accepted ? "accepted" : "refused");
        FakePhoneSession s;
        s.phone.put(18, 9, numberedBytes(40));
        Bytes buffer(100);
        std::optional<std::size_t> checked;
        bool checkedInGbpMode = false;

        // The check gets the count read, here 40, while GBP mode is still on, so it may call the
        // library itself; returning false makes the step give no result.
        const auto n = readSectionStartInOwnGbpMode(s.session, Big, buffer, [&](std::size_t read) {
            checked = read;
            checkedInGbpMode = s.phone.inGbpMode;
            s.link.GetNVMFileSize(18, 9);
            if (!accepted)
                s.user.message("refused", "ERROR");
            return accepted;
        });

        EXPECT_EQ(checked, 40u);
        EXPECT_TRUE(checkedInGbpMode);
        EXPECT_EQ(s.phone.calls, inGbpMode({"ReadNVMFile(18,9,100)", "GetNVMFileSize(18,9)"}));
        if (accepted) {
            EXPECT_EQ(n, 40u);
            EXPECT_EQ(s.user.seen, (Texts{"status: Downloading data...", "over"}));
        } else {
            EXPECT_EQ(n, std::nullopt);
            // On refusal the check's own box is the last thing shown, and the step adds no "over".
            EXPECT_EQ(s.user.seen, (Texts{"status: Downloading data...", "ERROR: refused"}));
        }
    }
}

TEST(TransferReadSection, AFailedReadIsNotChecked) {
    FakePhoneSession s;
    s.phone.overrides = {{"ReadNVMFile(18,9,100)", -7}};
    Bytes buffer(100);
    bool checked = false;
    // A negative read answer returns before the check is ever called.
    EXPECT_EQ(readSectionStartInOwnGbpMode(s.session, Big, buffer,
                                           [&](std::size_t) { return checked = true; }),
              std::nullopt);
    EXPECT_FALSE(checked);
}

TEST(TransferReadSection, RefusedGbpModeEndsTheCommandWithItsBox) {
    FakePhoneSession s;
    s.phone.initResults = {1};
    // The port the user chose goes into InitGBPMode. A refused mode ends the command inside the
    // step, with "over" after the box.
    s.user.chosenPort = 3;
    Bytes buffer(100);
    EXPECT_EQ(readSectionStartInOwnGbpMode(s.session, Big, buffer), std::nullopt);
    EXPECT_EQ(s.phone.calls, Texts{"InitGBPMode(3)"});
    EXPECT_EQ(s.user.seen, (Texts{"status: Downloading data...", CantInitBox, "over"}));
}

// ---- writeAndProbe and reportUpload

TEST(TransferWriteAndProbe, WritesInOnePeriodAndProbesInTheNext) {
    FakePhoneSession s;
    s.user.showsRecorded = true;
    // ufifProgram builds a 300-byte program; the expectations show the probe reading its first 128
    // bytes and naming the entry "Clock".
    const Bytes program = ufifProgram(Ufif21Word, 300);
    SectionEntry entry;

    const auto probed =
        writeAndProbe(s.session, Big, program.data(), program.size(), {true, entry}).probed;

    EXPECT_EQ(probed, 300);
    // The write sits in one period of GBP mode, and the size probe with its 128-byte read sits in
    // a second.
    EXPECT_EQ(s.phone.calls,
              joined({inGbpMode({"WriteNVMFile(18,9,300)"}),
                      inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)"})}));
    EXPECT_EQ(s.phone.sections.at({18, 9}), program);
    EXPECT_EQ(entry.caption, "Clock");
    EXPECT_EQ(s.user.seen, (Texts{"status: Refreshing section 18-9...", "over", "shown", "over"}));
    EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
    EXPECT_EQ(s.phone.entriesWhileInGbpMode, 0);
}

TEST(TransferWriteAndProbe, TheProbeNotTheWritesAnswerTellsWhatTook) {
    struct Case {
        const char* what;
        bool writesTake;
        std::map<std::string, int> overrides;
        int probed;
    };
    // probed is what GetNVMFileSize reports after the write, or its negative code. It is 0 when
    // the phone keeps nothing though the write went through, 500 when a failed write leaves the
    // old 500-byte section, and -7 when the probe fails.
    const Case cases[] = {
        {"the phone keeps nothing", false, {}, 0},
        {"the write fails, the old section stays", true, {{"WriteNVMFile(18,9,64)", -1}}, 500},
        {"the probe fails", true, {{"GetNVMFileSize(18,9)", -7}}, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        s.phone.writesTake = c.writesTake;
        s.phone.overrides = c.overrides;
        if (c.writesTake)
            s.phone.put(18, 9, numberedBytes(500));
        const Bytes data = numberedBytes(64);
        SectionEntry entry;
        EXPECT_EQ(writeAndProbe(s.session, Big, data.data(), data.size(), {false, entry}).probed,
                  c.probed);
        // Every case ends the command with "over".
        EXPECT_EQ(s.user.seen.back(), "over");
    }
}

TEST(TransferWriteAndProbe, RefusedGbpModeStopsBeforeTheWriteOrBeforeTheProbe) {
    struct Case {
        const char* what;
        std::deque<int> initResults;
        Texts calls;
        bool written;
    };
    // With initResults {1} the first InitGBPMode is refused and nothing is written. With {0, 1}
    // the write's period completes and only the probe's is refused. Either way probed is empty,
    // the entry keeps its caption and the user sees only the box and "over".
    const Case cases[] = {
        {"for the write", {1}, {"InitGBPMode(1)"}, false},
        {"for the probe",
         {0, 1},
         joined({inGbpMode({"WriteNVMFile(18,9,64)"}), {"InitGBPMode(1)"}}),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        s.phone.initResults = c.initResults;
        const Bytes data = numberedBytes(64);
        SectionEntry entry = {SectionKind::Gif, "before", 1, 2};

        EXPECT_EQ(writeAndProbe(s.session, Big, data.data(), data.size(), {true, entry}).probed,
                  std::nullopt);

        EXPECT_EQ(s.phone.calls, c.calls);
        EXPECT_EQ(s.phone.sections.count({18, 9}), c.written ? 1u : 0u);
        EXPECT_EQ(s.user.seen, (Texts{CantInitBox, "over"}));
        EXPECT_EQ(entry.caption, "before");
        EXPECT_EQ(s.phone.endsOutsideGbpMode, 0);
    }
}

TEST(TransferReportUpload, SuccessOnlyWhenThePhoneHoldsExactlyWhatWasSent) {
    struct Case {
        const char* what;
        int probed;
        std::size_t sent;
        bool success;
    };
    // Success needs a probe that is not negative and equals the bytes sent: 300 against 300 and 0
    // against 0 pass, while 299, 301 and -7 fail.
    const Case cases[] = {
        {"same size", 300, 300, true},
        {"empty sent, empty held", 0, 0, true},
        {"less held", 299, 300, false},
        {"more held", 301, 300, false},
        {"probe failed", -7, 300, false},
        // An error code is no size, even where its bits would match the length.
        {"error code against the largest length", -1, std::numeric_limits<std::size_t>::max(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUser user;
        EXPECT_EQ(reportUpload(user, c.probed, c.sent, "it failed"), c.success);
        // Each outcome shows two messages: the box first, then the status line.
        const Texts seen = c.success
                               ? Texts{"OK!: Section uploaded sucsessfully!", "status: Uploaded!"}
                               : Texts{"ERROR: it failed", "status: Upload error!"};
        EXPECT_EQ(user.seen, seen);
    }
}

// ---- eraseSection

TEST(TransferEraseSection, ErasesAndProbesInOnePeriodOfGbpMode) {
    struct Case {
        const char* what;
        std::map<std::string, int> overrides;
        Texts calls;
        Texts seen;
        SectionKind kind;
    };
    const std::string refreshing = "status: Refreshing section 18-9...";
    // The probe in the same period, not ClearNVMFile's answer, decides the entry's kind. A size of
    // 0 leaves it Empty with no read. A section still present is read and found a Program. A
    // failed probe shows its error and leaves the Gif kind the entry had.
    const Case cases[] = {
        {"erased",
         {},
         {"ClearNVMFile(18,9)", "GetNVMFileSize(18,9)"},
         {"status: Erasing section...", refreshing, "over", "status: Erased!", "shown"},
         SectionKind::Empty},
        // The erase's own answer is not looked at: the probe shows the section still there.
        {"the erase fails",
         {{"ClearNVMFile(18,9)", -1}},
         {"ClearNVMFile(18,9)", "GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)"},
         {"status: Erasing section...", refreshing, "over", "status: Erased!", "shown"},
         SectionKind::Program},
        {"the probe fails",
         {{"GetNVMFileSize(18,9)", -7}},
         {"ClearNVMFile(18,9)", "GetNVMFileSize(18,9)"},
         {"status: Erasing section...", refreshing, "ERROR: Error getting section 18-9 size",
          "over", "status: Erased!", "shown"},
         SectionKind::Gif},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        s.user.showsRecorded = true;
        s.phone.put(18, 9, ufifProgram(Ufif21Word, 300));
        s.phone.overrides = c.overrides;
        SectionEntry entry = {SectionKind::Gif, "before", 0, 500};

        // In these tests only a refused GBP mode makes eraseSection return false.
        EXPECT_TRUE(eraseSection(s.session, Big, {true, entry}));

        EXPECT_EQ(s.phone.calls, inGbpMode(c.calls));
        EXPECT_EQ(s.user.seen, c.seen);
        EXPECT_EQ(entry.kind, c.kind);
        EXPECT_EQ(s.phone.clearsOutsideGbpMode, 0);
        EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
    }
}

TEST(TransferEraseSection, RefusedGbpModeErasesNothing) {
    FakePhoneSession s;
    s.phone.put(18, 9, ufifProgram(Ufif21Word, 300));
    s.phone.initResults = {1};
    SectionEntry entry;
    EXPECT_FALSE(eraseSection(s.session, Big, {true, entry}));
    EXPECT_EQ(s.phone.calls, Texts{"InitGBPMode(1)"});
    EXPECT_EQ(s.user.seen, (Texts{"status: Erasing section...", CantInitBox, "over"}));
    // The refused mode leaves the section on the phone.
    EXPECT_EQ(s.phone.sections.count({18, 9}), 1u);
}

// ---- readWholeSectionDuring, inside the caller's period of GBP mode

TEST(TransferWholeSectionRead, ReadsExactlyTheSizeThePhoneReports) {
    struct Case {
        const char* what;
        std::optional<std::size_t> stored;
        std::map<std::string, int> overrides;
        WholeSection::Found found;
        Texts calls;
        Texts seen;
    };
    // The read asks for exactly the reported size, and 70000 bytes give Found::Bytes. A missing
    // section gives Missing with no message. A -7 size, a size above 16777216 or a short or
    // negative read gives Failed with an error, and the oversized one is refused before any read.
    const Case cases[] = {
        {"whole",
         70000,
         {},
         WholeSection::Found::Bytes,
         {"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,70000)"},
         {}},
        {"no such section",
         std::nullopt,
         {},
         WholeSection::Found::Missing,
         {"GetNVMFileSize(18,9)"},
         {}},
        {"size fails",
         100,
         {{"GetNVMFileSize(18,9)", -7}},
         WholeSection::Found::Failed,
         {"GetNVMFileSize(18,9)"},
         {"ERROR: Error getting section 18-9 size"}},
        {"size beyond any transfer",
         100,
         {{"GetNVMFileSize(18,9)", 0x7FFFFFFF}},
         WholeSection::Found::Failed,
         {"GetNVMFileSize(18,9)"},
         {"ERROR: Section 18-9 is too big to read: 2147483647 bytes, more than the 16777216 "
          "that one read may carry"}},
        {"read gives less",
         100,
         {{"ReadNVMFile(18,9,100)", 99}},
         WholeSection::Found::Failed,
         {"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,100)"},
         {"ERROR: Error reading section 18-9 (99 of 100 bytes)"}},
        {"read fails",
         100,
         {{"ReadNVMFile(18,9,100)", -7}},
         WholeSection::Found::Failed,
         {"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,100)"},
         {"ERROR: Error reading section 18-9 (-7 of 100 bytes)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        // A case with no stored size leaves the section absent on the fake phone.
        if (c.stored)
            s.phone.put(18, 9, numberedBytes(*c.stored));
        s.phone.overrides = c.overrides;

        WholeSection whole;
        {
            // The braces end the period before the recorded calls are compared, so
            // readWholeSectionDuring runs wholly inside one period it did not open.
            const auto period = enterGbpMode(s.session);
            ASSERT_TRUE(period);
            whole = readWholeSectionDuring(*period, Big);
        }

        EXPECT_EQ(whole.found, c.found);
        EXPECT_EQ(whole.bytes,
                  c.found == WholeSection::Found::Bytes ? numberedBytes(*c.stored) : Bytes{});
        EXPECT_EQ(s.phone.calls, inGbpMode(c.calls));
        EXPECT_EQ(s.user.seen, c.seen);
    }
}

} // namespace
