/*
 * Tests the module steps that write a section and verify its size, and those that read and write
 * the 12-byte preferences record in section 2-18. verifiedWrite writes in one GBP period and
 * checks the size through CheckUploadedSize in a second one; its checked field is the size, or -1
 * on any failure. Each test builds a fresh FakePhoneSession, sets how the phone answers, then
 * compares the recorded calls and the user's texts. BoxInGbpModeUser also records whether the
 * phone was in GBP mode at each box.
 */
#include "fake_phone_session.h"
#include "phone_call_sequences.h"

#include "mod/preferences_steps.h"
#include "mod/verified_write.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Texts = std::vector<std::string>;

const std::string CantInitBox = "ERROR: Can't Init GPB Mode";
// Shown whenever the size check does not match, whatever the reason.
const std::string UploadErrorBox = "ERROR: Section uploaded with error or out of memory!\nTry to "
                                   "upload again or free some NVM memory";
// The success box includes the size the phone reported.
std::string uploadedBox(int size) {
    return "OK!: Section uploaded sucsessfully! Size: " + std::to_string(size) + " bytes";
}

// ---- verifiedWrite and CheckUploadedSize

const Texts WriteCalls = inGbpMode({"WriteNVMFile(2,16,2048)"});
// The check runs in a GBP period of its own, after the write's period has ended.
const Texts CheckCalls = inGbpMode({"GetNVMFileSize(2,16)"});

TEST(VerifiedWriteStep, TheSizeCheckIsToldBeforeTheCommandIsOver) {
    struct Case {
        const char* what;
        std::deque<int> initResults;
        bool writesTake;
        std::map<std::string, int> overrides;
        int result;
        Texts calls;
        Texts seen;
    };
    // Even when the check fails, the write command still ends with "status: Uploaded!"; only
    // checked tells the caller the result.
    const Case cases[] = {
        {"size as written",
         {},
         true,
         {},
         2048,
         joined({WriteCalls, CheckCalls}),
         {"status: Checking data...", uploadedBox(2048), "over", "status: Uploaded!"}},
        {"the phone keeps nothing",
         {},
         false,
         {},
         -1,
         joined({WriteCalls, CheckCalls}),
         {"status: Checking data...", UploadErrorBox, "over", "status: Uploaded!"}},
        {"size answers an error code",
         {},
         true,
         {{"GetNVMFileSize(2,16)", -5}},
         -1,
         joined({WriteCalls, CheckCalls}),
         {"status: Checking data...", UploadErrorBox, "over", "status: Uploaded!"}},
        {"no GBP mode for the write", {1}, true, {}, -1, {"InitGBPMode(1)"}, {CantInitBox, "over"}},
        {"no GBP mode for the check",
         {0, 1},
         true,
         {},
         -1,
         joined({WriteCalls, {"InitGBPMode(1)"}}),
         {"status: Checking data...", CantInitBox, "over", "over", "status: Uploaded!"}},
    };
    // 2048 bytes matches the length in WriteCalls.
    const Bytes data(2048, 0x5A);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        s.phone.initResults = c.initResults;
        s.phone.writesTake = c.writesTake;
        s.phone.overrides = c.overrides;

        // checked is 2048 only when the phone reports that size, and -1 in every other case.
        EXPECT_EQ(verifiedWrite(s.session, 2, 16, data.data(), 2048).checked, c.result);

        EXPECT_EQ(s.phone.calls, c.calls);
        EXPECT_EQ(s.user.seen, c.seen);
        // Neither commands nor ends may happen outside a GBP period.
        EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
        EXPECT_EQ(s.phone.endsOutsideGbpMode, 0);
    }
}

TEST(VerifiedWriteStep, WritesTheBytesUnchangedOnTheUsersPort) {
    FakePhoneSession s;
    s.user.chosenPort = 5;
    // Covers the extreme byte values to show nothing is sign-extended or changed on the way.
    const Bytes data = {0x00, 0xFF, 0x7F, 0x80, 0x01};
    EXPECT_EQ(verifiedWrite(s.session, 17, 19, data.data(), 5).checked, 5);
    EXPECT_EQ(s.phone.sections.at({17, 19}), data);
    // The user's chosen port is used for both entries.
    EXPECT_EQ(s.phone.calls, (Texts{"InitGBPMode(5)", "WriteNVMFile(17,19,5)", "EndGBPMode()",
                                    "InitGBPMode(5)", "GetNVMFileSize(17,19)", "EndGBPMode()"}));
}

TEST(CheckUploadedSizeStep, AnswersTheSizeOnlyWhenItIsTheLength) {
    struct Case {
        const char* what;
        std::deque<int> initResults;
        int phoneAnswer; // the section's size, or an error code
        int expected;
        int result;
        Texts seen;
    };
    // A size one byte short or long fails just as an error code does.
    const Case cases[] = {
        {"match", {}, 300, 300, 300, {"status: Checking data...", uploadedBox(300)}},
        {"the phone holds less", {}, 299, 300, -1, {"status: Checking data...", UploadErrorBox}},
        {"the phone holds more", {}, 301, 300, -1, {"status: Checking data...", UploadErrorBox}},
        // An error code is never a size, even when the caller expects that very number.
        {"error code equal to the expectation",
         {},
         -5,
         -5,
         -1,
         {"status: Checking data...", UploadErrorBox}},
        // The command ends with the failed entry; the caller's own end comes after.
        {"no GBP mode", {1}, 300, 300, -1, {"status: Checking data...", CantInitBox, "over"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        s.phone.initResults = c.initResults;
        // Makes the phone answer the size query with this case's number, error codes included.
        s.phone.overrides = {{"GetNVMFileSize(17,19)", c.phoneAnswer}};

        EXPECT_EQ(CheckUploadedSize(s.session, 17, 19, c.expected), c.result);

        EXPECT_EQ(s.user.seen, c.seen);
        // A refused entry is the only call; otherwise a single size query inside one period.
        EXPECT_EQ(s.phone.calls, c.initResults.empty() ? inGbpMode({"GetNVMFileSize(17,19)"})
                                                       : Texts{"InitGBPMode(1)"});
    }
}

// ---- readPreferences and writePreferences

const Texts PreferencesRead = inGbpMode({"ReadNVMFile(2,18,12)"});

// A user who also notes, at each box, whether the phone was in GBP mode.
class BoxInGbpModeUser : public RecordingUser {
public:
    // Records the text first, then notes whether the phone was in GBP mode when the box appeared.
    void message(const std::string& text, const std::string& caption) override {
        RecordingUser::message(text, caption);
        inGbpModeAtBoxes.push_back(FakePhone::instance().inGbpMode);
    }
    std::vector<bool> inGbpModeAtBoxes;
};

TEST(ReadPreferencesStep, DecodesOnlyTheBytesThePhoneSent) {
    struct Case {
        const char* what;
        Bytes stored;
        bool autorunOn;
        int autorunGroup;
        int autorunSlot;
        std::optional<int> menuItem;
        int libraryGroup;
        int librarySlot;
    };
    // A complete record with a recognised header; the short case keeps only its first 9 bytes.
    const Bytes record = {'Z', 'A', 'V', '2', 7, 0, 16, 2, 12, 18, 0, 0};
    const Case cases[] = {
        {"whole record", record, true, 18, 12, 1, 2, 16},
        // The autorun slot came, its group did not: a short record never turns autorun on.
        {"short section", Bytes(record.begin(), record.begin() + 9), false, 0, 0, 1, 2, 16},
        {"empty section", Bytes{}, false, 0, 0, std::nullopt, 2, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        s.phone.put(2, 18, c.stored);

        const auto view = readPreferences(s.session);

        ASSERT_TRUE(view.has_value());
        EXPECT_EQ(view->autorunOn, c.autorunOn);
        EXPECT_EQ(view->autorunGroup, c.autorunGroup);
        EXPECT_EQ(view->autorunSlot, c.autorunSlot);
        EXPECT_EQ(view->menuItem, c.menuItem);
        EXPECT_EQ(view->libraryGroup, c.libraryGroup);
        EXPECT_EQ(view->librarySlot, c.librarySlot);
        // The step always asks for 12 bytes, whatever the section holds.
        EXPECT_EQ(s.phone.calls, PreferencesRead);
        EXPECT_EQ(s.user.seen, (Texts{"running", "over"}));
    }
}

TEST(ReadPreferencesStep, AFailedReadIsShownWhileStillInGbpMode) {
    FakePhoneSession s;
    BoxInGbpModeUser user;
    const PhoneSession session{s.link, user};
    s.phone.put(2, 18, {'Z', 'A', 'V', '2', 7, 0, 16, 2, 12, 18, 0, 0});
    s.phone.overrides = {{"ReadNVMFile(2,18,12)", -7}};

    EXPECT_EQ(readPreferences(session), std::nullopt);

    EXPECT_EQ(s.phone.calls, PreferencesRead);
    EXPECT_EQ(user.seen, (Texts{"running", "ERROR: Error reading section 2-18", "over"}));
    // The error box comes before GBP mode is left.
    EXPECT_EQ(user.inGbpModeAtBoxes, std::vector<bool>{true});
    EXPECT_EQ(s.phone.endsOutsideGbpMode, 0);
}

TEST(ReadPreferencesStep, RefusedGbpModeReadsNothing) {
    FakePhoneSession s;
    s.phone.initResults = {1};
    s.user.chosenPort = 2;
    // With the entry refused, no read is attempted and no record is returned.
    EXPECT_EQ(readPreferences(s.session), std::nullopt);
    EXPECT_EQ(s.phone.calls, Texts{"InitGBPMode(2)"});
    EXPECT_EQ(s.user.seen, (Texts{"running", CantInitBox, "over"}));
}

TEST(WritePreferencesStep, WritesTheWholeRecordInOnePeriodAndReportsARefusal) {
    // All 12 bytes go out in a single WriteNVMFile.
    const PreferencesRecordBytes record = {'Z', 'A', 'V', '2', 255, 0, 17, 2, 0, 0, 0, 0};
    struct Case {
        const char* what;
        std::map<std::string, int> overrides;
        bool stored;
        Texts seen;
        std::vector<bool> inGbpModeAtBoxes;
    };
    // The record has no size check after it: the write's own answer is all there is to go by.
    const Case cases[] = {
        {"write takes", {}, true, {"status: Uploaded!"}, {}},
        {"write refused",
         {{"WriteNVMFile(2,18,12)", -1}},
         false,
         {"ERROR: Error writing section 2-18", "status: Upload error!"},
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        BoxInGbpModeUser user;
        const PhoneSession session{s.link, user};
        s.phone.overrides = c.overrides;

        // true only when the phone accepts the write; the refusal override gives -1 and false.
        EXPECT_EQ(writePreferences(session, record), c.stored);

        EXPECT_EQ(s.phone.calls, inGbpMode({"WriteNVMFile(2,18,12)"}));
        EXPECT_EQ(user.seen, c.seen);
        EXPECT_EQ(user.inGbpModeAtBoxes, c.inGbpModeAtBoxes);
        // A refused write leaves no section stored.
        EXPECT_EQ(s.phone.sections.count({2, 18}), c.stored ? 1u : 0u);
        if (c.stored) {
            EXPECT_EQ(s.phone.sections.at({2, 18}), Bytes(record.begin(), record.end()));
        }
    }
}

TEST(WritePreferencesStep, RefusedGbpModeWritesNothing) {
    FakePhoneSession s;
    s.phone.initResults = {1};
    // A refused entry writes nothing, even a blank record.
    EXPECT_FALSE(writePreferences(s.session, PreferencesRecordBytes{}));
    EXPECT_EQ(s.phone.calls, Texts{"InitGBPMode(1)"});
    EXPECT_EQ(s.user.seen, (Texts{CantInitBox, "over"}));
    EXPECT_TRUE(s.phone.sections.empty());
}

} // namespace
