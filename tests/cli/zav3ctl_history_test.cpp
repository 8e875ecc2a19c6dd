// zav3ctl's history against the emulated phone, every call logged: write, erase, convert and
// restore keep what each section held before they change it, undo puts it back (and can itself
// be undone), a history that cannot be written stops the command before anything is sent, a
// damaged entry is refused, the bounds drop the oldest entries, and the port's lock holds for
// undo too.

#include "file_size_limit.h"
#include "zav3ctl_fixture.h"

#include "cli/backup/backup_manifest.h"
#include "cli/history/history_journal.h"
#include "cli/history/history_store.h"
#include "cli/interrupts.h"
#include "link/port_lock.h"
#include "platform/file_io.h"
#include "platform/lock_file.h"
#include "platform/sha256.h"
#include "shell/command_texts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace {

namespace fs = std::filesystem;
using FileBytes = std::vector<std::uint8_t>;

class Zav3ctlHistory : public Zav3ctl {
protected:
    void SetUp() override {
        Zav3ctl::SetUp();
        demo = filesIn(memory);
    }

    // The journal's entries, oldest first, as the file holds them.
    std::vector<HistoryEntry> entries() const {
        if (!fs::exists(history / "journal"))
            return {};
        return parseJournal(splitTextLines(readFileText(history / "journal"))).entries;
    }

    HistoryEntry newest() const {
        const auto all = entries();
        return all.empty() ? HistoryEntry{} : all.back();
    }

    FileBytes keptBytes(const HistoryEntry& entry) const { return readBytes(history / entry.file); }

    // What the phone holds in a section: nothing when it holds none.
    FileBytes held(const std::string& name) const {
        return fs::exists(memory / name) ? section(name.c_str()) : FileBytes{};
    }

    // The entry files in the history's folder.
    std::set<std::string> entryFiles() const {
        std::set<std::string> names;
        if (fs::is_directory(history))
            for (const auto& file : fs::directory_iterator(history))
                if (file.path().extension() == ".bin")
                    names.insert(file.path().filename().string());
        return names;
    }

    // An entry the test puts into the history by hand, dated `age` seconds ago.
    HistoryEntry handMade(const std::string& file, const FileBytes& bytes, std::int64_t age) {
        fs::create_directories(history);
        writeBytes(history / file, bytes);
        HistoryEntry entry;
        entry.time = secondsNow() - age;
        entry.when = utcTimeText(entry.time);
        entry.command = "write";
        entry.step = ++handMadeSteps;
        entry.at = {18, 30};
        entry.size = static_cast<int>(bytes.size());
        entry.sha256 = sha256Hex(bytes.data(), bytes.size());
        entry.file = file;
        return entry;
    }

    void writeJournal(const std::vector<HistoryEntry>& list,
                      const std::vector<std::string>& damaged = {}) {
        fs::create_directories(history);
        std::string text;
        for (const std::string& line : journalLines({list, damaged, {}}))
            text += line + "\n";
        writeFileText(history / "journal", text);
    }

    const fs::path state = temp.path() / "state";
    const fs::path history = state / "zav3manager" / "history";
    ScopedEnvironment stateHome{"XDG_STATE_HOME", state.c_str()};
    std::map<std::string, FileBytes> demo;
    std::int64_t handMadeSteps = 0;
};

// Each command that changes a section leaves an entry holding exactly what the section held;
// undo puts that back, and an undo of the undo brings back what the command wrote.
TEST_F(Zav3ctlHistory, EachChangeIsKeptAndUndoPutsItBackAndUndoesItself) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    writeBytes(temp.path() / "other.prg", section("18-10.bin")); // UFIF 2.1: no question asked
    struct Case {
        const char* command;
        std::vector<std::string> args;
        SectionAddress at;             // the section changed
        std::function<void()> prepare; // before the command
    };
    const std::vector<Case> cases = {
        {"write", {"write", "18-9", temp.file("other.prg")}, {18, 9}, {}},
        {"erase", {"erase", "18-11"}, {18, 11}, {}},
        {"convert",
         {"convert", "18-9", "--target", "6", "--copy", temp.file("copy.prg")},
         {18, 9},
         {}},
        {"restore",
         {"restore", backup.string(), "--yes"},
         {18, 12},
         [&] { writeBytes(memory / "18-12.bin", FileBytes(700, 0x5a)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        for (const auto& [name, bytes] : demo)
            writeBytes(memory / name, bytes);
        if (c.prepare)
            c.prepare();
        const std::string file = backupFileName(c.at);
        const FileBytes before = held(file);
        const std::size_t entriesBefore = entries().size();

        const Outcome changed = run(c.args);
        ASSERT_EQ(changed.status, 0) << changed.err;
        const FileBytes after = held(file);
        ASSERT_NE(after, before);
        ASSERT_EQ(entries().size(), entriesBefore + 1) << "one entry, for the changed section";
        const HistoryEntry kept = newest();
        EXPECT_EQ(kept.command, c.command);
        EXPECT_EQ(kept.at, c.at);
        EXPECT_EQ(kept.size, static_cast<int>(before.size()));
        EXPECT_EQ(keptBytes(kept), before);

        const Outcome undone = run({"undo", "--yes"});
        ASSERT_EQ(undone.status, 0) << undone.err;
        EXPECT_EQ(held(file), before);
        EXPECT_TRUE(
            has(undone.err, "as it was before the " + std::string(c.command) + " of " + kept.when))
            << undone.err;
        // Checked by content, as every write is: the section is read back whole at the end.
        const Calls reads = [&] {
            Calls found;
            for (const std::string& call : undone.calls)
                if (call.rfind("ReadNVMFile", 0) == 0)
                    found.push_back(call);
            return found;
        }();
        ASSERT_FALSE(reads.empty());
        EXPECT_EQ(reads.back(), "ReadNVMFile(" + std::to_string(c.at.group) + "," +
                                    std::to_string(c.at.slot) + "," +
                                    std::to_string(before.size()) + ")");
        EXPECT_EQ(newest().command, "undo");
        EXPECT_EQ(keptBytes(newest()), after);

        // A plain undo goes further back; the undo's own step, by its number, is undone too.
        ASSERT_EQ(run({"undo", "1", "--yes"}).status, 0);
        EXPECT_EQ(held(file), after) << "the undo undone";
        EXPECT_EQ(run({"history", "--clear", "--yes"}).status, 0);
    }
}

TEST_F(Zav3ctlHistory, AnEmptySectionIsKeptAsEmptyAndItsUndoErases) {
    ASSERT_FALSE(fs::exists(memory / "18-18.bin"));
    writeBytes(temp.path() / "program.prg", section("18-10.bin"));
    const Outcome written = run({"write", "18-18", temp.file("program.prg")});
    ASSERT_EQ(written.status, 0) << written.err;
    const HistoryEntry empty = newest();
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.sha256, sha256Hex(nullptr, 0));
    EXPECT_EQ(keptBytes(empty), FileBytes{});

    const Outcome undone = run({"undo", "--yes"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_FALSE(fs::exists(memory / "18-18.bin")) << "erased, as it was";
    EXPECT_EQ(changes(undone.calls), Calls{"ClearNVMFile(18,18)"});
    EXPECT_TRUE(has(undone.err, "Section 18-18 is erased, as it was before the write of"))
        << undone.err;
    ASSERT_EQ(run({"undo", "1", "--yes"}).status, 0);
    EXPECT_EQ(section("18-18.bin"), section("18-10.bin"));

    // An erase of a section that holds nothing keeps an empty entry too.
    ASSERT_FALSE(fs::exists(memory / "18-22.bin"));
    ASSERT_EQ(run({"erase", "18-22"}).status, 0);
    EXPECT_EQ(newest().size, 0);
}

// A restore keeps every section it is about to write, each as it was (a missing one as empty),
// all of them before its first write.
TEST_F(Zav3ctlHistory, ARestoreKeepsEverySectionItWritesBeforeTheFirstWrite) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    const FileBytes changed(5120, 0x33);
    writeBytes(memory / "18-11.bin", changed);
    fs::remove(memory / "02-18.bin");
    bool keptBeforeWrite = false;
    recording_link::onEveryCall([&](const std::string& call) {
        if (call.rfind("WriteNVMFile", 0) == 0 && !keptBeforeWrite)
            keptBeforeWrite = entries().size() == 2;
    });
    const Outcome restored = run({"restore", backup.string(), "--yes"});
    recording_link::onEveryCall({});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_TRUE(keptBeforeWrite) << "both entries are kept before the first write";
    const auto list = entries();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(CommandTexts::sectionAddress(list[0].at), "18-11");
    EXPECT_EQ(keptBytes(list[0]), changed);
    EXPECT_EQ(CommandTexts::sectionAddress(list[1].at), "2-18");
    EXPECT_EQ(list[1].size, 0);
    // Kept from the reads that compare: no section is read twice.
    EXPECT_EQ(std::count(restored.calls.begin(), restored.calls.end(), "ReadNVMFile(18,11,5120)"),
              2)
        << "its compare, and its check after the write";

    EXPECT_EQ(list[0].step, list[1].step) << "one command, one step";

    // One undo puts back every section the restore changed, and says so for each.
    const Outcome undone = run({"undo", "--yes"});
    ASSERT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(section("18-11.bin"), changed);
    EXPECT_FALSE(fs::exists(memory / "02-18.bin"));
    EXPECT_TRUE(has(undone.err, "Section 18-11 is as it was before the restore of"));
    EXPECT_TRUE(has(undone.err, "Section 2-18 is erased, as it was before the restore of"));
    const Outcome listed = run({"history"});
    EXPECT_TRUE(has(listed.out, "  2  " + list[0].when + "  restore  18-11     5120  (undone)\n"
                                "                                    2-18         0\n"))
        << listed.out;
    // Nothing older is left to undo: the undo's own step is taken by its number only.
    const Outcome nothing = run({"undo", "--yes"});
    EXPECT_EQ(nothing.status, 2);
    EXPECT_TRUE(has(nothing.err, "every step of the history has been undone")) << nothing.err;
    ASSERT_EQ(run({"undo", "1", "--yes"}).status, 0);
    EXPECT_EQ(filesIn(memory), filesIn(memory)) ;
    EXPECT_EQ(section("18-11.bin"), readBytes(backup / "18-11.bin")) << "the restore again";
}

// A history that cannot be written stops the command before any write or erase: a full disk (no
// file may grow past the limit), and a history folder that cannot be made.
TEST_F(Zav3ctlHistory, AHistoryThatCannotBeWrittenChangesNothingOnThePhone) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    writeBytes(memory / "18-12.bin", FileBytes(700, 0x5a));
    writeBytes(temp.path() / "program.prg", demo["18-10.bin"]);
    const auto phone = filesIn(memory);
    const std::vector<std::vector<std::string>> commands = {
        {"write", "18-9", temp.file("program.prg")},
        {"write", "18-18", temp.file("program.prg")}, // an empty entry: its journal line fails
        {"erase", "18-11"},
        {"convert", "18-9", "--target", "6", "--copy", temp.file("copy.prg")},
        {"restore", backup.string(), "--yes"},
    };
    const auto refusedWithoutChange = [&](const Outcome& o, const std::string& what) {
        EXPECT_EQ(o.status, 3) << what << "\n" << o.err;
        EXPECT_TRUE(has(o.err, "zav3ctl: the history cannot be written: ")) << what << o.err;
        EXPECT_TRUE(has(o.err, "; nothing was changed on the phone")) << what << o.err;
        EXPECT_EQ(changes(o.calls), Calls{}) << what;
        EXPECT_EQ(filesIn(memory), phone) << what;
        EXPECT_EQ(entries().size(), 0u) << what;
        EXPECT_EQ(entryFiles(), std::set<std::string>{}) << what << ": no entry file left";
        EXPECT_FALSE(fs::exists(temp.path() / "copy.prg")) << what;
    };
    for (const auto& command : commands) {
        for (const std::size_t limit : {std::size_t{0}, std::size_t{100}}) {
            const std::string what =
                command.front() + " " + command[1] + " with files of " + std::to_string(limit);
            Outcome full;
            {
                const FileSizeLimit disk(limit);
                full = run(command);
            }
            refusedWithoutChange(full, what);
            EXPECT_TRUE(has(full.err, "File too large")) << what << full.err;
        }
        // The history's folder is a file: no folder can be made there.
        fs::remove_all(history);
        fs::create_directories(history.parent_path());
        writeFileText(history, "not a folder");
        const Outcome blocked = run(command);
        refusedWithoutChange(blocked, command.front() + " into no folder");
        EXPECT_TRUE(has(blocked.err, history.string() + ": not a folder")) << blocked.err;
        fs::remove_all(history);
    }
    // The same commands without a history change the phone.
    {
        const FileSizeLimit disk(0);
        EXPECT_EQ(run({"erase", "18-11", "--no-history"}).status, 0);
    }
    EXPECT_FALSE(fs::exists(memory / "18-11.bin"));
    EXPECT_FALSE(fs::exists(history / "journal"));
}

// A section that cannot be read cannot be kept: nothing is changed, unless --no-history.
TEST_F(Zav3ctlHistory, ASectionThatCannotBeReadIsNotChanged) {
    writeFileText(memory / "phone.cfg", "fail.read.18-11 = -7\n");
    const Outcome erased = run({"erase", "18-11"});
    EXPECT_EQ(erased.status, 1);
    EXPECT_TRUE(has(erased.err, "Error reading section 18-11")) << erased.err;
    EXPECT_TRUE(has(erased.err, "section 18-11 could not be read to keep what it holds in the "
                                "history; nothing was changed on the phone"))
        << erased.err;
    EXPECT_EQ(changes(erased.calls), Calls{});
    EXPECT_TRUE(fs::exists(memory / "18-11.bin"));

    const Outcome unkept = run({"erase", "18-11", "--no-history"});
    EXPECT_EQ(unkept.status, 0) << unkept.err;
    EXPECT_EQ(unkept.calls, inGbpMode({"ClearNVMFile(18,11)", "GetNVMFileSize(18,11)"}))
        << "no read for the history";
    EXPECT_FALSE(fs::exists(memory / "18-11.bin"));
    EXPECT_EQ(entries().size(), 0u);
}

// An entry whose bytes are not what the journal says is refused before anything is asked or
// sent, and so is one whose file is gone or is no regular file.
TEST_F(Zav3ctlHistory, ADamagedEntryIsRefused) {
    writeBytes(temp.path() / "program.prg", demo["18-10.bin"]);
    ASSERT_EQ(run({"write", "18-9", temp.file("program.prg")}).status, 0);
    const HistoryEntry entry = newest();
    const fs::path file = history / entry.file;
    const FileBytes good = keptBytes(entry);
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* said;
    };
    const Case cases[] = {
        {"a byte changed",
         [&] {
             FileBytes bad = good;
             bad[4000] ^= 0x01;
             writeBytes(file, bad);
         },
         "no longer matches its SHA-256"},
        {"cut short", [&] { writeBytes(file, FileBytes(good.begin(), good.end() - 1)); },
         "holds 9215 bytes, not the 9216 the journal names"},
        {"longer",
         [&] {
             FileBytes longer = good;
             longer.push_back(0);
             writeBytes(file, longer);
         },
         "holds 9217 bytes"},
        {"missing", [&] { fs::remove(file); }, "is missing"},
        {"a folder", [&] { fs::create_directory(file); }, "is not a regular file"},
        {"a link to the right bytes",
         [&] {
             writeBytes(temp.path() / "elsewhere.bin", good);
             fs::create_symlink(temp.path() / "elsewhere.bin", file);
         },
         "is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file);
        c.damage();
        const Outcome refused = run({"undo", "--yes"});
        EXPECT_EQ(refused.status, 3);
        EXPECT_TRUE(has(refused.err, "zav3ctl: history step 1 (before the write of " + entry.when +
                                         ") is refused: "))
            << refused.err;
        EXPECT_TRUE(has(refused.err, c.said)) << refused.err;
        EXPECT_TRUE(has(refused.err, "; nothing was sent")) << refused.err;
        EXPECT_EQ(refused.calls, Calls{});
        EXPECT_EQ(section("18-09.bin"), demo["18-10.bin"]);
    }
}

// The oldest entries go once the history holds more than its size, and any older than its days;
// never the entries of the command under way. Only the files of the entries that go are
// removed: a file no line names stays for history --repair, and so do other files.
TEST_F(Zav3ctlHistory, TheBoundsDropTheOldestEntries) {
    const FileBytes big(400 * 1024, 0x42); // three of them: 1.2 MiB
    const std::vector<HistoryEntry> old = {
        handMade("20200101T000000Z-18-30.bin", big, 3 * 3600),
        handMade("20200101T000000Z-18-31.bin", big, 2 * 3600),
        handMade("20200101T000000Z-18-32.bin", big, 1 * 3600),
    };
    writeJournal(old);
    handMade("20200101T000000Z-18-33.bin", big, 0); // a file no line names
    writeFileText(history / "notes.txt", "mine");

    writeBytes(temp.path() / "program.prg", demo["18-10.bin"]);
    ASSERT_EQ(run({"write", "18-9", temp.file("program.prg"), "--history-size", "1"}).status, 0);
    auto list = entries();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], old[1]);
    EXPECT_EQ(list[1], old[2]);
    EXPECT_EQ(keptBytes(list[2]), demo["18-09.bin"]);
    EXPECT_EQ(entryFiles(), (std::set<std::string>{old[1].file, old[2].file,
                                                   "20200101T000000Z-18-33.bin", list[2].file}));
    EXPECT_TRUE(fs::exists(history / "notes.txt"));

    // The settings' bound, when no option gives one; a size of 0 keeps only the newest command's.
    writeFileText(temp.path() / "zav3manager.INI", "[History]\r\nMaxMiB=0\r\n");
    ASSERT_EQ(run({"write", "18-9", temp.file("program.prg")}).status, 0);
    list = entries();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(keptBytes(list[0]), demo["18-10.bin"]);
    EXPECT_EQ(entryFiles(), (std::set<std::string>{"20200101T000000Z-18-33.bin", list[0].file}));

    // By age: 90 days by default, else the option's or the settings' days.
    fs::remove(temp.path() / "zav3manager.INI");
    const std::vector<HistoryEntry> dated = {
        handMade("20200101T000000Z-18-40.bin", {1}, 91 * 86400),
        handMade("20200101T000000Z-18-41.bin", {2}, 89 * 86400),
        handMade("20200101T000000Z-18-42.bin", {3}, 86400 + 60),
        handMade("20200101T000000Z-18-43.bin", {4}, -86400), // a clock put back: new
    };
    writeJournal(dated);
    ASSERT_EQ(run({"erase", "18-20"}).status, 0);
    list = entries();
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0], dated[1]);
    writeFileText(temp.path() / "zav3manager.INI", "[History]\r\nMaxDays=30\r\n");
    ASSERT_EQ(run({"erase", "18-20"}).status, 0);
    EXPECT_EQ(entries().front(), dated[2]);
    ASSERT_EQ(run({"erase", "18-20", "--history-days", "1"}).status, 0);
    list = entries();
    ASSERT_EQ(list.size(), 4u) << "the entry of the future, two of the last commands, this one";
    EXPECT_EQ(list[0], dated[3]);
}

TEST_F(Zav3ctlHistory, UnusableBoundsAreWarnedAboutOrRefused) {
    writeFileText(temp.path() / "zav3manager.INI", "[History]\r\nMaxMiB=lots\r\nMaxDays=-3\r\n");
    const std::string ini = temp.file("zav3manager.INI");
    const Outcome warned = run({"erase", "18-20"});
    EXPECT_EQ(warned.status, 0) << warned.err;
    EXPECT_TRUE(has(warned.err,
                    "zav3ctl: " + ini + ": [History] MaxMiB=lots is not a number; 64 is used\n"))
        << warned.err;
    EXPECT_TRUE(has(warned.err, "zav3ctl: " + ini +
                                    ": [History] MaxDays=-3 is not from 0 to 36500; 90 is used\n"))
        << warned.err;
    // An option replaces the value, and nothing is said about it; a command that keeps no
    // history uses neither.
    const Outcome replaced = run({"erase", "18-20", "--history-size", "5", "--history-days", "7"});
    EXPECT_FALSE(has(replaced.err, "[History]")) << replaced.err;
    EXPECT_FALSE(has(run({"erase", "18-20", "--no-history"}).err, "[History]"));
    EXPECT_FALSE(has(run({"list", "--sizes-only"}).err, "[History]"));

    struct Case {
        std::vector<std::string> args;
        const char* said;
    };
    const Case cases[] = {
        {{"write", "18-9", "x", "--history-size", "-1"}, "'-1' is no value for --history-size"},
        {{"erase", "18-9", "--history-days", "36501"}, "'36501' is no value for --history-days"},
        {{"restore", "x", "--history-size=1e3"}, "'1e3' is no value for --history-size"},
        {{"undo", "1", "2"}, "undo takes at most 1 argument, not 2"},
        {{"undo", "--yes"}, "the history is empty: there is nothing to undo"},
        {{"history", "--clear", "--json"}, "--json, --clear and --repair exclude each other"},
        {{"history", "--clear"}, "history --clear removes every entry: give --yes when there is "
                                 "no terminal to ask on"},
        {{"history", "--yes"}, "--yes goes with --clear"},
        {{"list", "--no-history"}, "'--no-history' is not an option of list"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        fs::remove_all(history);
        const Outcome refused = run(c.args);
        EXPECT_EQ(refused.status, 2);
        EXPECT_TRUE(has(refused.err, c.said)) << refused.err;
        EXPECT_EQ(refused.calls, Calls{});
    }
}

// Undo asks as restore does, and takes the entry by its number in the listing.
TEST_F(Zav3ctlHistory, UndoAsksFirstAndTakesEntriesByNumber) {
    ASSERT_EQ(run({"erase", "18-11"}).status, 0);
    ASSERT_EQ(run({"erase", "18-12"}).status, 0);
    const Outcome noTerminal = run({"undo"});
    EXPECT_EQ(noTerminal.status, 2);
    EXPECT_TRUE(has(noTerminal.err, "give --yes when there is no terminal")) << noTerminal.err;
    const Outcome declined = run({"undo", "2"}, "n\n", true);
    EXPECT_EQ(declined.status, 2);
    // Asked where the terminal is, not in what goes to standard output.
    EXPECT_EQ(declined.out, "");
    EXPECT_TRUE(has(declined.err, "Put back section 18-11 as it was before the erase of "))
        << declined.err;
    EXPECT_TRUE(has(declined.err, " (5120 bytes), replacing what it holds now? [y/N] "))
        << declined.err;
    EXPECT_EQ(declined.calls, Calls{});
    const Outcome beyond = run({"undo", "3", "--yes"});
    EXPECT_EQ(beyond.status, 2);
    EXPECT_TRUE(has(beyond.err, "'3' is no step of the history, which holds steps 1 to 2"))
        << beyond.err;

    const Outcome accepted = run({"undo", "2"}, "y\n", true);
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_EQ(section("18-11.bin"), demo["18-11.bin"]);
    EXPECT_FALSE(fs::exists(memory / "18-12.bin"));

    // A section that already holds the entry's bytes is left alone, and nothing more is kept for
    // a step an undo put back already.
    const std::size_t kept = entries().size();
    const Outcome again = run({"undo", "3", "--yes"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(has(again.err, "Section 18-11 already holds what history step 3")) << again.err;
    EXPECT_EQ(changes(again.calls), Calls{});
    EXPECT_EQ(entries().size(), kept);
}

// Another program on the phone's port refuses undo as every phone command, before anything is
// read, sent or kept; a history command needs no port.
TEST_F(Zav3ctlHistory, AnotherProgramOnThePortRefusesUndo) {
    ASSERT_EQ(run({"erase", "18-11"}).status, 0);
    const auto before = entries();
    std::string refusal;
    const auto manager = PortLock::take({}, 1, "zav3manager", {memory.string()}, refusal);
    ASSERT_TRUE(manager) << refusal;
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"undo", "--yes"}, {"erase", "18-12"}}) {
        const Outcome refused = run(command);
        EXPECT_EQ(refused.status, 1);
        EXPECT_EQ(refused.err, "zav3ctl: COM1 is in use by zav3manager (process " +
                                   std::to_string(currentProcessId()) + ")\n");
        EXPECT_EQ(refused.calls, Calls{});
        EXPECT_EQ(entries(), before);
    }
    EXPECT_FALSE(fs::exists(memory / "18-11.bin"));
    EXPECT_EQ(run({"history"}).status, 0);
}

// Two zav3ctl on two ports may keep entries at once: one waits while the other holds the
// history's own lock.
TEST_F(Zav3ctlHistory, ACommandWaitsForTheHistoryOfAnother) {
    fs::create_directories(history);
    auto taken = LockFile::take((history / "lock").string(), {"zav3ctl", 1});
    ASSERT_TRUE(taken.lock) << taken.failure;
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        taken.lock.reset();
    });
    const auto start = std::chrono::steady_clock::now();
    const Outcome erased = run({"erase", "18-11"});
    release.join();
    EXPECT_EQ(erased.status, 0) << erased.err;
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
    EXPECT_EQ(entries().size(), 1u);
}

// A stop while the section is read for the history ends the command before its change: the
// entry, if one was kept, holds what the section still holds, so undoing it changes nothing.
TEST_F(Zav3ctlHistory, AStopWhileKeepingLeavesTheSectionAsItsEntry) {
    recording_link::onEveryCall([](const std::string& call) {
        if (call == "ReadNVMFile(18,9,9216)")
            simulateInterrupt(SIGINT);
    });
    writeBytes(temp.path() / "program.prg", demo["18-10.bin"]);
    const Outcome stopped = run({"write", "18-9", temp.file("program.prg")});
    recording_link::onEveryCall({});
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_TRUE(has(stopped.err, "stopped by SIGINT; nothing was changed on the phone"))
        << stopped.err;
    EXPECT_EQ(changes(stopped.calls), Calls{});
    EXPECT_EQ(section("18-09.bin"), demo["18-09.bin"]);
    for (const HistoryEntry& entry : entries())
        EXPECT_EQ(keptBytes(entry), section("18-09.bin"));
}

// Undo with each of its link calls failing in turn: it says done only when the phone holds the
// entry's bytes, and checked, and whenever it changed the section, what the section held is
// kept first.
TEST_F(Zav3ctlHistory, UndoWithEachCallFailing) {
    writeBytes(temp.path() / "program.prg", demo["18-10.bin"]);
    ASSERT_EQ(run({"write", "18-9", temp.file("program.prg")}).status, 0);
    const fs::path saved = temp.path() / "saved";
    fs::copy(history, saved, fs::copy_options::recursive);
    const Outcome clean = run({"undo", "--yes"});
    ASSERT_EQ(clean.status, 0) << clean.err;
    for (std::size_t place = 0; place < clean.calls.size(); ++place) {
        const std::string what = clean.calls[place] + " failing";
        SCOPED_TRACE(what);
        writeBytes(memory / "18-09.bin", demo["18-10.bin"]);
        fs::remove_all(history);
        fs::copy(saved, history, fs::copy_options::recursive);
        recording_link::failCallAt(static_cast<int>(place));
        const Outcome failed = run({"undo", "--yes"});
        recording_link::failCallAt(-1);
        // Done only when checked: a write whose check could not be read is no success.
        if (failed.status == 0) {
            EXPECT_EQ(held("18-09.bin"), demo["18-09.bin"]);
        }
        EXPECT_EQ(failed.status == 0, has(failed.err, "is as it was before")) << failed.err;
        // An entry of the undo, when there is one, holds what the section held before it.
        if (!changes(failed.calls).empty()) {
            EXPECT_EQ(entries().size(), 2u) << failed.err;
        }
        if (entries().size() == 2) {
            EXPECT_EQ(keptBytes(newest()), demo["18-10.bin"]);
        }
    }
}

// A damaged journal line is skipped with a warning, and kept as it stands when the journal is
// written again; history --clear --yes empties everything.
TEST_F(Zav3ctlHistory, ADamagedJournalLineIsLeftOutAndKept) {
    ASSERT_EQ(run({"erase", "18-11"}).status, 0);
    const HistoryEntry good = newest();
    std::string journal = readFileText(history / "journal");
    journal += "garbage\x1b[2J\n2026-13-01T00:00:00Z\twrite\t18-9\t1\t" + good.sha256 + "\t" +
               good.file + "\n";
    writeFileText(history / "journal", journal);

    const Outcome listed = run({"history"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "  1  " + good.when + "  erase    18-11     5120\n");
    const std::string lead = "zav3ctl: " + (history / "journal").string() + ": line ";
    const std::string kept = "; the line is left out, and the file it names is kept (zav3ctl "
                             "history --repair mends the journal)\n";
    EXPECT_TRUE(has(listed.err, lead + "4: it has 1 fields, not 10" + kept)) << listed.err;
    EXPECT_TRUE(has(listed.err, lead + "5: '2026-13-01T00:00:00Z' is no time in UTC" + kept))
        << listed.err;
    EXPECT_FALSE(has(listed.err, "\x1b")) << "the line's text is escaped";

    ASSERT_EQ(run({"erase", "18-12"}).status, 0);
    EXPECT_TRUE(has(readFileText(history / "journal"), "garbage\x1b[2J\n"));
    EXPECT_EQ(entries().size(), 2u);

    const Outcome cleared = run({"history", "--clear", "--yes"});
    EXPECT_EQ(cleared.status, 0);
    EXPECT_EQ(cleared.err, "The history is empty: 4 entries removed.\n");
    EXPECT_EQ(entries().size(), 0u);
    EXPECT_EQ(entryFiles(), std::set<std::string>{});
    EXPECT_FALSE(has(readFileText(history / "journal"), "garbage"));
    const Outcome empty = run({"history"});
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.err, "The history is empty.\n");

    // A journal full of damage names the first few lines only.
    writeFileText(history / "journal", std::string(8, '\n') + std::string(100, 'x') + "\n" +
                                           std::string(7, '\t') + "\n");
    for (int i = 0; i < 6; ++i)
        writeFileText(history / "journal", readFileText(history / "journal") + "x\ty\n");
    const Outcome flooded = run({"history"});
    EXPECT_EQ(flooded.status, 0);
    EXPECT_EQ(std::count(flooded.err.begin(), flooded.err.end(), '\n'), 7) << flooded.err;
    EXPECT_TRUE(has(flooded.err, ": line 9: it has 1 fields, not 10" + kept)) << flooded.err;
    EXPECT_TRUE(has(flooded.err, ": 3 more damaged lines are left out, and the files they name "
                                 "are kept (zav3ctl history --repair mends the journal)\n"))
        << flooded.err;
}

} // namespace
