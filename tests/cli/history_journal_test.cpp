// The history's journal as text: its times, its entry file names, its lines read back (a damaged
// line left out, said why, and kept as it stands), and which entries the bounds drop.

#include "cli/history/history_bounds.h"
#include "cli/history/history_journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Each case is checked both ways, so a time's text must read back to the same count of seconds.
// The bad texts cover impossible dates, hour 24, minute or second 60, a year before 1970, a space
// or lower-case letter where T or Z belongs, a missing Z, a trailing space, a sign, a one-digit
// month and the empty string.
TEST(HistoryJournal, UtcTimesReadAndWrittenAsTheyStand) {
    struct Case {
        std::int64_t time;
        const char* text;
    };
    const Case cases[] = {
        {0, "1970-01-01T00:00:00Z"},
        {951782400, "2000-02-29T00:00:00Z"}, // a leap day of a year divisible by 400
        {1798761599, "2026-12-31T23:59:59Z"},
        {4107542400, "2100-03-01T00:00:00Z"}, // 2100 has no 29 February
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    for (const Case& c : cases) {
        // Puts the case's text into any failure message, so a failed expectation can be traced to
        // its case.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(utcTimeText(c.time), c.text);
        EXPECT_EQ(parseUtcTime(c.text), c.time);
    }
    for (const char* bad :
         {"2026-02-29T00:00:00Z", "2100-02-29T00:00:00Z", "2026-04-31T00:00:00Z",
          "1969-12-31T23:59:59Z", "2026-12-12T24:00:00Z", "2026-12-12T10:60:00Z",
          "2026-12-12T10:03:60Z", "2026-00-12T10:03:04Z", "2026-12-00T10:03:04Z",
          "2026-12-12 10:03:04Z", "2026-12-12T10:03:04z", "2026-12-12T10:03:04",
          "2026-12-12T10:03:04Z ", "+026-12-12T10:03:04Z", "2026-1-12T10:03:04Z", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(parseUtcTime(bad), std::nullopt);
    }
}

TEST(HistoryJournal, OnlyNamesOfEntryFilesAreTaken) {
    // A count of 1 leaves the number out of the name, while 12 is appended after the address, so a
    // name ending in -1 is refused below as one never written.
    EXPECT_EQ(entryFileName(1797069784, {18, 9}, 1), "20261212T100304Z-18-9.bin");
    EXPECT_EQ(entryFileName(1797069784, {2, 255}, 12), "20261212T100304Z-2-255-12.bin");
    for (const char* good : {"20261212T100304Z-18-9.bin", "20261212T100304Z-0-0-2.bin",
                             "20261212T100304Z-2-255-999999.bin"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(isEntryFileName(good));
    }
    // Among the refused names are a path with a folder part, a trailing line end, 256 as an
    // address part, an empty or signed number, a fifth number, an upper-case .BIN, a lower-case t
    // and a seven-digit date.
    for (const char* bad :
         {"", "journal", "lock", "CON.bin", "../20261212T100304Z-18-9.bin",
          "20261212T100304Z-18-9.bin/..", "20261212T100304Z-18-9.bin\n",
          "20261212T100304Z-256-9.bin", "20261212T100304Z-18-9-1.bin", "20261212T100304Z-18-9-.bin",
          "20261212T100304Z-18.bin", "20261212T100304Z-18-9.BIN", "20261212t100304Z-18-9.bin",
          "20261212T100304Z--18-9.bin", "20261212T100304Z-18-9-2-3.bin", "2026121T100304Z-18-9.bin",
          "20261212T100304Z-18-+9.bin", "20261212T100304Z-18-9.bin.bin"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(isEntryFileName(bad));
    }
}

TEST(HistoryJournal, LinesReadBackAndDamagedOnesLeftOutButKept) {
    // 64 lower-case hex characters pass as a digest, while the same length in upper case is
    // refused further down.
    const std::string digest(64, 'a');
    const std::string good =
        "2026-12-12T10:03:04Z\twrite\t18-9\t9216\t" + digest + "\t20261212T100304Z-18-9.bin";
    struct Case {
        std::string line;
        std::string problem; // "" for a good line
    };
    // An earlier zav3ctl's lines (six fields) and this one's (ten) are both read.
    const std::string now =
        "2026-12-12T10:03:04Z\tundo\t7\t6\t2-18\t0\t" + digest + "\t20261212T100304Z-2-18-2.bin\t";
    // The link is the last field and may hold spaces; its leading tab is the separator, which is
    // why entries[1].link is compared with link.substr(1).
    const std::string link = "\t/usr/lib/zav3manager/libgbp.so (the emulated phone) on COM1";
    const std::vector<Case> cases = {
        {good, ""},
        {now + "erased" + link, ""},
        {"garbage", "it has 1 fields, not 10"},
        {good + "\textra", "it has 7 fields, not 10"},
        {now + "18:" + digest + link, ""},
        {now + "?" + link, ""},
        {now + "0:" + digest + link, "'0:" + digest + "' is no state of a section"},
        {now + "empty" + link, "'empty' is no state of a section"},
        {now + "erased\t", "the link is empty"},
        {"2026-12-12T10:03:04Z\tundo\t0\t6\t2-18\t0\t" + digest +
             "\t20261212T100304Z-2-18-2.bin\terased" + link,
         "'0' is no step"},
        {"2026-12-12T10:03:04Z\tundo\t7\tx\t2-18\t0\t" + digest +
             "\t20261212T100304Z-2-18-2.bin\terased" + link,
         "'x' is no step an undo put back"},
        {"2026-12-12T10:03:04\twrite\t18-9\t9216\t" + digest + "\t20261212T100304Z-18-9.bin",
         "'2026-12-12T10:03:04' is no time in UTC"},
        {"2026-12-12T10:03:04Z\tread\t18-9\t9216\t" + digest + "\t20261212T100304Z-18-9.bin",
         "'read' is no command that changes a section"},
        {"2026-12-12T10:03:04Z\twrite\t18-256\t9216\t" + digest + "\t20261212T100304Z-18-9.bin",
         "'18-256' is no section address"},
        {"2026-12-12T10:03:04Z\twrite\t18-9\t-1\t" + digest + "\t20261212T100304Z-18-9.bin",
         "'-1' is no section size"},
        {"2026-12-12T10:03:04Z\twrite\t18-9\t99999999\t" + digest + "\t20261212T100304Z-18-9.bin",
         "'99999999' is no section size"},
        {"2026-12-12T10:03:04Z\twrite\t18-9\t9216\t" + std::string(64, 'A') +
             "\t20261212T100304Z-18-9.bin",
         "is no SHA-256 digest"},
        {"2026-12-12T10:03:04Z\twrite\t18-9\t9216\t" + digest + "\t/etc/passwd",
         "'/etc/passwd' is no file of the history"},
    };
    // A comment and a blank line come first and are skipped without being counted as damaged, so
    // cases[i] sits on line i + 3 of the journal, counting from 1.
    std::vector<std::string> lines = {"# a comment", ""};
    for (const Case& c : cases)
        lines.push_back(c.line);
    const HistoryJournal journal = parseJournal(lines);
    // Four cases have no problem: the six-field line, and ten-field lines whose state is erased,
    // 18 bytes with a digest, and ?.
    ASSERT_EQ(journal.entries.size(), 4u);
    EXPECT_EQ(journal.entries[0].time, 1797069784);
    EXPECT_EQ(journal.entries[0].at, (SectionAddress{18, 9}));
    EXPECT_EQ(journal.entries[0].size, 9216);
    // Fields that a six-field line lacks read as their defaults, with ? as the link.
    EXPECT_EQ(journal.entries[0].step, 0) << "an earlier zav3ctl's line";
    EXPECT_EQ(journal.entries[0].after, SectionState{});
    EXPECT_EQ(journal.entries[0].link, "?");
    EXPECT_EQ(journal.entries[1].command, "undo");
    EXPECT_EQ(journal.entries[1].step, 7);
    EXPECT_EQ(journal.entries[1].undoes, 6);
    // The state text erased is read as Known::Empty, while the text empty is refused, so the two
    // are not interchangeable.
    EXPECT_EQ(journal.entries[1].after.known, SectionState::Known::Empty);
    EXPECT_EQ(journal.entries[1].link, link.substr(1));
    // 18: followed by a digest gives a state of 18 bytes with that digest; the same with 0: is
    // refused.
    EXPECT_EQ(journal.entries[2].after, (SectionState{SectionState::Known::Bytes, 18, digest}));
    std::size_t damaged = 0;
    // Damaged lines are matched, in journal order, against the cases that have a problem. Each
    // must be kept exactly as it stood, and its problem must start with its line number and
    // contain the expected phrase, which may be only part of the message.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].problem.empty())
            continue;
        SCOPED_TRACE(cases[i].line);
        ASSERT_LT(damaged, journal.damaged.size());
        EXPECT_EQ(journal.damaged[damaged], cases[i].line);
        EXPECT_EQ(journal.problems[damaged].rfind("line " + std::to_string(i + 3) + ": ", 0), 0u)
            << journal.problems[damaged];
        EXPECT_NE(journal.problems[damaged].find(cases[i].problem), std::string::npos)
            << journal.problems[damaged];
        ++damaged;
    }
    // No line beyond those expected may be marked damaged.
    EXPECT_EQ(damaged, journal.damaged.size());
    // Written again and read back: the same entries, the same damaged lines.
    const HistoryJournal again = parseJournal(journalLines(journal));
    // Writing the journal out with journalLines and parsing it again must give the same entries
    // and the same damaged lines, so damaged lines survive a rewrite unchanged.
    EXPECT_EQ(again.entries, journal.entries);
    EXPECT_EQ(again.damaged, journal.damaged);
}

// What an editor does to a line (tabs turned into runs of spaces) is read back by the repair,
// and only by it.
TEST(HistoryJournal, ALineWithSpacesForTabsIsReadOnlyWhenAsked) {
    const std::string line = "2026-12-12T10:03:04Z   write  3 0   18-9 9216 " +
                             std::string(64, 'b') +
                             "  20261212T100304Z-18-9.bin  erased   lib on COM1 ";
    std::string problem;
    // With tabs turned into runs of spaces the strict read fails. Passing true asks for the
    // repair, which still takes the link as everything after the ninth field, without the trailing
    // space.
    EXPECT_FALSE(parseJournalLine(line, problem).has_value());
    const auto repaired = parseJournalLine(line, problem, true);
    ASSERT_TRUE(repaired.has_value()) << problem;
    EXPECT_EQ(repaired->step, 3);
    EXPECT_EQ(repaired->file, "20261212T100304Z-18-9.bin");
    EXPECT_EQ(repaired->link, "lib on COM1") << "all that follows the ninth field";
    // A blank after a field, with the tabs still there; an earlier zav3ctl's line with spaces.
    const std::string earlier = "2026-12-12T10:03:04Z\twrite\t18-9\t9216\t" + std::string(64, 'b') +
                                "\t20261212T100304Z-18-9.bin ";
    // A single blank after the last field is enough to fail the strict read, even with the tabs
    // intact.
    EXPECT_FALSE(parseJournalLine(earlier, problem).has_value());
    EXPECT_TRUE(parseJournalLine(earlier, problem, true).has_value()) << problem;
    std::string spaced = earlier;
    std::replace(spaced.begin(), spaced.end(), '\t', ' ');
    EXPECT_TRUE(parseJournalLine(spaced, problem, true).has_value()) << problem;
    // Two words are too few fields for either layout, so even the repair gives nothing.
    EXPECT_EQ(parseJournalLine("a b", problem, true), std::nullopt);
    // entryFileStamp reads the time and address back out of an entry file name, the reverse of
    // entryFileName, and gives nothing for a name that is not one.
    EXPECT_EQ(entryFileStamp("20261212T100304Z-2-255-12.bin")->at, (SectionAddress{2, 255}));
    EXPECT_EQ(entryFileStamp("20261212T100304Z-2-255-12.bin")->time, 1797069784);
    EXPECT_EQ(entryFileStamp("journal"), std::nullopt);
}

// Entries are given oldest first. Those from index ownFrom on belong to the running command and
// are never dropped, and the result holds one flag per entry, true where it goes.
TEST(HistoryBounds, TheOldestGoFirstAndNeverTheCommandsOwn) {
    constexpr std::int64_t Now = 1797069784;
    constexpr std::int64_t Day = 86400;
    constexpr int MiB = 1024 * 1024;
    // Ages are counted back from Now in seconds, so entry(Day, MiB) is a one-MiB entry a day old.
    const auto entry = [](std::int64_t age, int size) {
        HistoryEntry e;
        e.time = Now - age;
        e.size = size;
        return e;
    };
    struct Case {
        const char* what;
        std::vector<HistoryEntry> entries;
        std::size_t ownFrom;
        // The first bound is checked against sizes in MiB and the second against ages in days. In
        // "a byte too many", MiB plus MiB + 1 exceeds 2 MiB, so the older entry goes.
        HistoryBounds bounds;
        std::vector<bool> goes;
    };
    // In "age first, then size", the ten-day entry goes for being past 5 days. The two left still
    // total 2 MiB against a bound of 1, so the day-old one goes too. With a days bound of 0, an
    // entry dated a day after Now still stays.
    const Case cases[] = {
        {"within both", {entry(Day, MiB), entry(0, MiB)}, 1, {2, 90}, {false, false}},
        {"a byte too many", {entry(Day, MiB), entry(0, MiB + 1)}, 1, {2, 90}, {true, false}},
        {"oldest first",
         {entry(3, MiB), entry(2, MiB), entry(1, MiB), entry(0, MiB)},
         3,
         {2, 90},
         {true, true, false, false}},
        {"the command's own stay, however large",
         {entry(1, 1), entry(0, 3 * MiB), entry(0, MiB)},
         1,
         {1, 90},
         {true, false, false}},
        {"exactly the days is kept",
         {entry(90 * Day, 1), entry(0, 1)},
         1,
         {64, 90},
         {false, false}},
        {"a second more goes", {entry(90 * Day + 1, 1), entry(0, 1)}, 1, {64, 90}, {true, false}},
        {"an old one of the command stays", {entry(900 * Day, 1)}, 0, {0, 0}, {false}},
        {"dated later than now", {entry(-Day, MiB), entry(0, 1)}, 1, {64, 0}, {false, false}},
        {"age first, then size",
         {entry(10 * Day, 3 * MiB), entry(Day, MiB), entry(0, MiB)},
         2,
         {1, 5},
         {true, true, false}},
        {"0 MiB keeps only the command's",
         {entry(2, 0), entry(1, 1), entry(0, 1)},
         1,
         {0, 90},
         {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With a bound of 0 MiB even an entry of zero bytes goes, while the command's own entries
        // stay however old or large.
        EXPECT_EQ(entriesPastBounds(c.entries, c.ownFrom, c.bounds, Now), c.goes);
    }
}

} // namespace
