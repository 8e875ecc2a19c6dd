/*
 * Tests probeSection and probeRanges against FakePhoneSession, which records every phone call,
 * every text shown to the user, and any call made outside a period of GBP mode. probeSection runs
 * inside a period from enterGbpMode. It asks a section's size, may then read its header, and
 * rewrites the given SectionEntry, which stays as Before when a call fails. probeRanges enters GBP
 * mode once, probes the big slots of group 18 and then the small slots of group 2, and looks up
 * each slot's entry through a callback. It reports each result through a second callback and shows
 * results as it goes. The tests compare the exact lists of calls and messages.
 */
#include "fake_phone_session.h"
#include "phone_call_sequences.h"
#include "program_images.h"

#include "link/gbp_mode_period.h"
#include "sections/section_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace test_programs;
using Texts = std::vector<std::string>;

// What an entry showed before the probe; a failed probe leaves it so.
const SectionEntry Before{SectionKind::Program, "Old", Ufif20Word, 999};

// Compares the four fields a probe can rewrite, one by one.
bool sameEntry(const SectionEntry& a, const SectionEntry& b) {
    return a.kind == b.kind && a.caption == b.caption && a.formatWord == b.formatWord &&
           a.size == b.size;
}

// The first six bytes are overwritten with the tag so the probe reads the section as a GIF
// picture. size must be at least 6 for the copy to stay inside the vector.
Bytes gifPicture(std::size_t size) {
    Bytes bytes = numberedBytes(size);
    const std::string tag = "GIF89a";
    std::copy(tag.begin(), tag.end(), bytes.begin());
    return bytes;
}

// ---- probeSection, inside a period of GBP mode as its callers hold one

TEST(ProbeSection, RewritesTheEntryFromWhatThePhoneAnswers) {
    // stored is what the fake phone holds at 18-9, or nothing at all. overrides make a named call
    // answer with the given number. calls are the calls expected inside the period, seen the
    // messages, and entry the entry after the probe.
    struct Case {
        const char* what;
        std::optional<Bytes> stored; // the section 18-9, or none
        std::map<std::string, int> overrides;
        bool readHeader;
        int result;
        Texts calls;
        Texts seen;
        SectionEntry entry;
    };
    const Texts sizeOnly{"GetNVMFileSize(18,9)"};
    const Texts sizeAndHeader{"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)"};
    const std::string refreshing = "status: Refreshing section 18-9...";
    // Worked cases: a missing section, an empty one, and a size answer of -5 all return 0 and give
    // an Empty entry without a header read. A size answer of -7 is returned as a failure. A
    // program returns its size and takes the caption "Clock" from its header, even at 40 bytes.
    // Without the header read, the entry gets kind Program, an empty caption and format word 0,
    // whatever the bytes are. A failing call returns its number, shows an ERROR box and leaves
    // Before as it was.
    const Case cases[] = {
        {"no such section",
         std::nullopt,
         {},
         true,
         0,
         sizeOnly,
         {refreshing, "over"},
         {SectionKind::Empty, "< Empty >", Ufif20Word, 0}},
        {"section of no bytes",
         Bytes{},
         {},
         true,
         0,
         sizeOnly,
         {refreshing, "over"},
         {SectionKind::Empty, "< Empty >", Ufif20Word, 0}},
        {"size answer that means missing",
         ufifProgram(Ufif21Word, 300),
         {{"GetNVMFileSize(18,9)", -5}},
         true,
         0,
         sizeOnly,
         {refreshing, "over"},
         {SectionKind::Empty, "< Empty >", Ufif20Word, 0}},
        {"program with its header",
         ufifProgram(Ufif21Word, 300),
         {},
         true,
         300,
         sizeAndHeader,
         {refreshing, "over"},
         {SectionKind::Program, "Clock", Ufif21Word, 300}},
        {"program shorter than a header",
         ufifProgram(Ufif21Word, 40),
         {},
         true,
         40,
         sizeAndHeader,
         {refreshing, "over"},
         {SectionKind::Program, "Clock", Ufif21Word, 40}},
        // Only a program brings a format word; the picture keeps the one shown before.
        {"picture with its header",
         gifPicture(500),
         {},
         true,
         500,
         sizeAndHeader,
         {refreshing, "over"},
         {SectionKind::Gif, "< GIF-File >", Ufif20Word, 500}},
        {"size only",
         gifPicture(500),
         {},
         false,
         500,
         sizeOnly,
         {refreshing, "over"},
         {SectionKind::Program, "", 0, 500}},
        {"size fails",
         ufifProgram(Ufif21Word, 300),
         {{"GetNVMFileSize(18,9)", -7}},
         true,
         -7,
         sizeOnly,
         {refreshing, "ERROR: Error getting section 18-9 size", "over"},
         Before},
        {"header read fails",
         ufifProgram(Ufif21Word, 300),
         {{"ReadNVMFile(18,9,128)", -3}},
         true,
         -3,
         sizeAndHeader,
         {refreshing, "ERROR: Error reading section 18-9", "over"},
         Before},
    };
    // Each case gets a fresh FakePhoneSession, so recorded calls and messages never carry over
    // from an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakePhoneSession s;
        if (c.stored)
            s.phone.put(18, 9, *c.stored);
        s.phone.overrides = c.overrides;
        // The entry starts as Before so the failing cases can show that nothing was rewritten.
        SectionEntry entry = Before;
        int result = 0;
        {
            // The period lives only in this inner block, so it has ended before the calls are
            // compared. inGbpMode wraps the expected calls with the mode's entry and end.
            const auto period = enterGbpMode(s.session);
            ASSERT_TRUE(period);
            result = probeSection(s.session, 18, 9, c.readHeader, entry);
        }
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(s.phone.calls, inGbpMode(c.calls));
        EXPECT_EQ(s.user.seen, c.seen);
        EXPECT_TRUE(sameEntry(entry, c.entry))
            << entry.caption << " " << entry.formatWord << " " << entry.size;
        // A count of 0 means every call the probe made fell inside the period.
        EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
    }
}

// No period is entered here, so only the messages are checked. They name the slot in the same
// group-slot form as a big slot, "2-10".
TEST(ProbeSection, NamesASmallSlotAsTheUserReadsIt) {
    FakePhoneSession s;
    s.phone.overrides = {{"GetNVMFileSize(2,10)", -7}};
    SectionEntry entry;
    probeSection(s.session, 2, 10, true, entry);
    EXPECT_EQ(s.user.seen, (Texts{"status: Refreshing section 2-10...",
                                  "ERROR: Error getting section 2-10 size", "over"}));
}

// ---- probeRanges: Full Refresh's passes

class ProbeRanges : public ::testing::Test {
protected:
    // showsRecorded makes every show of the results appear as "shown" in user.seen, as the
    // expected lists below assume. Slot 18-10 is left empty, and 2-11 holds twelve bytes that are
    // neither a program nor a picture.
    void SetUp() override {
        s.user.showsRecorded = true;
        s.phone.put(18, 9, ufifProgram(Ufif21Word, 300));
        s.phone.put(18, 11, gifPicture(500));
        s.phone.put(2, 10, ufifProgram(Ufif20Word, 40));
        s.phone.put(2, 11, Bytes(12, 0x41));
    }

    // Entries are created as Before on first lookup, keyed by group and slot, and each reported
    // result is appended to heard. The return value is false when GBP mode is refused.
    bool probe(const SlotRanges& ranges, bool readHeader = true) {
        return probeRanges(
            s.session, ranges, readHeader,
            [this](int group, int slot) -> SectionEntry& {
                // try_emplace inserts only on the first lookup of a slot. Its reference stays
                // valid because std::map does not move elements when later slots are added.
                return entries.try_emplace({group, slot}, Before).first->second;
            },
            [this](int group, int slot, int result) { heard.emplace_back(group, slot, result); });
    }

    FakePhoneSession s;
    std::map<std::pair<int, int>, SectionEntry> entries;
    std::vector<std::tuple<int, int, int>> heard;
};

// Two big slots 18-9, 18-10 (empty), 18-11, then the small slots 2-10 and 2-11.
const SlotRanges Ranges{9, 3, 10, 2};

// These helpers build the exact texts the fake records, for example sizeOf(18, 9) gives
// "GetNVMFileSize(18,9)".
std::string sizeOf(int group, int slot) {
    return "GetNVMFileSize(" + std::to_string(group) + "," + std::to_string(slot) + ")";
}
std::string headerOf(int group, int slot) {
    return "ReadNVMFile(" + std::to_string(group) + "," + std::to_string(slot) + ",128)";
}
std::string refreshing(int group, int slot) {
    return "status: Refreshing section " + std::to_string(group) + "-" + std::to_string(slot) +
           "...";
}

// The empty slot 18-10 gets only a size call, with no header read. All nine calls fall inside one
// period.
TEST_F(ProbeRanges, ProbesEveryBigSlotThenEverySmallSlotInOnePeriodOfGbpMode) {
    ASSERT_TRUE(probe(Ranges));

    EXPECT_EQ(s.phone.calls, inGbpMode({sizeOf(18, 9), headerOf(18, 9), sizeOf(18, 10),
                                        sizeOf(18, 11), headerOf(18, 11), sizeOf(2, 10),
                                        headerOf(2, 10), sizeOf(2, 11), headerOf(2, 11)}));
    // Each probe is shown as soon as it is known, and all of them once more at the end.
    EXPECT_EQ(s.user.seen, (Texts{refreshing(18, 9), "over", "shown", refreshing(18, 10), "over",
                                  "shown", refreshing(18, 11), "over", "shown", refreshing(2, 10),
                                  "over", "shown", refreshing(2, 11), "over", "shown", "shown"}));
    // Five entries, one for each slot in the two ranges.
    EXPECT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries.at({18, 9}).caption, "Clock");
    EXPECT_EQ(entries.at({18, 10}).kind, SectionKind::Empty);
    EXPECT_EQ(entries.at({18, 11}).kind, SectionKind::Gif);
    EXPECT_EQ(entries.at({2, 10}).formatWord, Ufif20Word);
    EXPECT_EQ(entries.at({2, 11}).size, 12);
    EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
    // Both counts at 0 mean GBP mode was neither entered twice nor ended outside a period.
    EXPECT_EQ(s.phone.entriesWhileInGbpMode, 0);
    EXPECT_EQ(s.phone.endsOutsideGbpMode, 0);
}

// Port 4 shows up in InitGBPMode(4). The ranges {9, 2, 10, 1} probe 18-9, 18-10 and 2-10. Without
// the header read, 18-9 gets its size of 300 but no caption.
TEST_F(ProbeRanges, WithoutTheAdditionalInfoOnlySizesAreAsked) {
    s.user.chosenPort = 4;
    ASSERT_TRUE(probe({9, 2, 10, 1}, false));
    const Texts calls{"InitGBPMode(4)", sizeOf(18, 9), sizeOf(18, 10), sizeOf(2, 10),
                      "EndGBPMode()"};
    EXPECT_EQ(s.phone.calls, calls);
    EXPECT_EQ(entries.at({18, 9}).caption, "");
    EXPECT_EQ(entries.at({18, 9}).size, 300);
}

// Zero slot counts still enter and end GBP mode once and show the results once, but never call
// back.
TEST_F(ProbeRanges, RangesWithoutSlotsStillEnterAndEndGbpModeOnce) {
    ASSERT_TRUE(probe({9, 0, 10, 0}));
    EXPECT_EQ(s.phone.calls, inGbpMode({}));
    EXPECT_EQ(s.user.seen, Texts{"shown"});
    EXPECT_TRUE(heard.empty());
}

// The session is reused, so each case clears what was recorded before. The failing call answers
// -7. A failure ends the rest of its own range, but the other range is still probed. A failed size
// at 18-10 skips 18-11, and a failed header at 18-9 skips both later big slots. A failed size at
// 2-10 skips 2-11. heard holds -7 for the failed slot and nothing for the skipped ones.
TEST_F(ProbeRanges, AFailedProbeEndsOnlyItsOwnRange) {
    struct Case {
        const char* what;
        std::string failing;
        Texts calls;
        std::vector<std::tuple<int, int, int>> heard;
        std::string box;
    };
    const Case cases[] = {
        {"size of a big slot",
         sizeOf(18, 10),
         {sizeOf(18, 9), headerOf(18, 9), sizeOf(18, 10), sizeOf(2, 10), headerOf(2, 10),
          sizeOf(2, 11), headerOf(2, 11)},
         {{18, 9, 300}, {18, 10, -7}, {2, 10, 40}, {2, 11, 12}},
         "ERROR: Error getting section 18-10 size"},
        {"header of the first big slot",
         headerOf(18, 9),
         {sizeOf(18, 9), headerOf(18, 9), sizeOf(2, 10), headerOf(2, 10), sizeOf(2, 11),
          headerOf(2, 11)},
         {{18, 9, -7}, {2, 10, 40}, {2, 11, 12}},
         "ERROR: Error reading section 18-9"},
        {"size of the first small slot",
         sizeOf(2, 10),
         {sizeOf(18, 9), headerOf(18, 9), sizeOf(18, 10), sizeOf(18, 11), headerOf(18, 11),
          sizeOf(2, 10)},
         {{18, 9, 300}, {18, 10, 0}, {18, 11, 500}, {2, 10, -7}},
         "ERROR: Error getting section 2-10 size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.phone.calls.clear();
        s.phone.overrides = {{c.failing, -7}};
        s.user.seen.clear();
        entries.clear();
        heard.clear();

        ASSERT_TRUE(probe(Ranges));

        EXPECT_EQ(s.phone.calls, inGbpMode(c.calls));
        EXPECT_EQ(heard, c.heard);
        // The failed probe's box, then the command is over for it; it is not shown.
        const auto box = std::find(s.user.seen.begin(), s.user.seen.end(), c.box);
        ASSERT_NE(box, s.user.seen.end());
        ASSERT_LT(box + 1, s.user.seen.end());
        EXPECT_EQ(*(box + 1), "over");
        EXPECT_EQ(std::count(s.user.seen.begin(), s.user.seen.end(), "shown"),
                  static_cast<std::ptrdiff_t>(c.heard.size()));
    }
    EXPECT_EQ(s.phone.callsOutsideGbpMode, 0);
}

// The failure at 18-11 leaves its entry as Before, while the separate small range still gives 2-10
// its caption.
TEST_F(ProbeRanges, AFailedProbeLeavesItsEntryAsItWas) {
    s.phone.overrides = {{headerOf(18, 11), -7}};
    ASSERT_TRUE(probe(Ranges));
    EXPECT_TRUE(sameEntry(entries.at({18, 11}), Before));
    EXPECT_EQ(entries.at({2, 10}).caption, "Clock");
}

// initResults {1} makes the first InitGBPMode answer 1, which counts as refusal. No EndGBPMode
// call follows, and no entry is ever looked up.
TEST_F(ProbeRanges, RefusedGbpModeProbesNothing) {
    s.phone.initResults = {1};
    EXPECT_FALSE(probe(Ranges));
    EXPECT_EQ(s.phone.calls, Texts{"InitGBPMode(1)"});
    EXPECT_EQ(s.user.seen, (Texts{"ERROR: Can't Init GPB Mode", "over"}));
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(s.phone.endsOutsideGbpMode, 0);
}

} // namespace
