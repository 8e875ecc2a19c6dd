// zav3ctl undo as an owner may meet it at its worst: it writes only while each section holds
// what the command left there and the phone is reached through the same link (else it refuses
// and says why, and --force overrides), a failure half-way says which sections are back and
// keeps the step, the bounds never take the step being put back, housekeeping never removes a
// file that a damaged journal line names, and history --repair mends such a journal.

#include "zav3ctl_fixture.h"

#include "cli/history/history_journal.h"
#include "cli/history/history_settings.h"
#include "cli/history/history_steps.h"
#include "cli/tab_fields.h"
#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using FileBytes = std::vector<std::uint8_t>;

class Zav3ctlUndo : public Zav3ctl {
protected:
    void SetUp() override {
        Zav3ctl::SetUp();
        writeBytes(temp.path() / "program.prg", section("18-10.bin")); // UFIF 2.1: no question
    }

    std::vector<HistoryEntry> entries() const {
        return parseJournal(splitTextLines(readFileText(history / "journal"))).entries;
    }

    std::set<std::string> entryFiles() const {
        std::set<std::string> names;
        for (const auto& file : fs::directory_iterator(history))
            if (file.path().extension() == ".bin")
                names.insert(file.path().filename().string());
        return names;
    }

    // Rewrites the journal's lines through `edit`.
    void editJournal(const std::function<void(std::vector<std::string>&)>& edit) {
        std::vector<std::string> lines = splitTextLines(readFileText(history / "journal"));
        edit(lines);
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        writeFileText(history / "journal", text);
    }

    // Replaces one field of the journal's last line.
    void setLastField(std::size_t field, const std::string& value) {
        editJournal([&](std::vector<std::string>& lines) {
            std::vector<std::string> fields = tabFields(lines.back());
            fields[field] = value;
            std::string line;
            for (std::size_t i = 0; i < fields.size(); ++i)
                line += (i ? "\t" : "") + fields[i];
            lines.back() = line;
        });
    }

    const fs::path state = temp.path() / "state";
    const fs::path history = state / "zav3manager" / "history";
    ScopedEnvironment stateHome{"XDG_STATE_HOME", state.c_str()};
};

// What undo cannot vouch for is refused with the reason, before anything is changed; --force
// puts the section back all the same, keeping first what it replaces.
TEST_F(Zav3ctlUndo, RefusesWhatItCannotVouchForUnlessForced) {
    const FileBytes other(700, 0x5a);
    const std::string link = GBP_LIBRARY_DIR "/libgbp.so (the emulated phone) on COM1";
    struct Case {
        const char* what;
        std::function<void()> prepare; // after the write
        std::string said;
        bool readsFirst; // the refusal comes after reading what the section holds
    };
    const std::vector<Case> cases = {
        {"the section changed since", [&] { writeBytes(memory / "18-09.bin", other); },
         "section 18-9 holds 700 bytes (SHA-256 ", true},
        {"the section erased since", [&] { fs::remove(memory / "18-09.bin"); },
         "section 18-9 holds nothing (erased or missing), not what the write of ", true},
        {"another phone's library",
         [&] { setLastField(9, "C:\\demo\\gbp.dll (the emulated phone) on COM1"); },
         " was made through C:\\demo\\gbp.dll (the emulated phone) on COM1; the phone is now "
         "reached through " +
             link,
         false},
        {"another port", [&] { setLastField(9, GBP_LIBRARY_DIR "/libgbp.so on COM2"); },
         "; the phone is now reached through " + link, false},
        {"an earlier zav3ctl's entry",
         [&] {
             editJournal([](std::vector<std::string>& lines) {
                 std::vector<std::string> f = tabFields(lines.back());
                 lines.back() =
                     f[0] + "\t" + f[1] + "\t" + f[4] + "\t" + f[5] + "\t" + f[6] + "\t" + f[7];
             });
         },
         " did not record the phone it changed", false},
        {"a write that did not finish", [&] { setLastField(8, "?"); }, "; what the write of ",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(history);
        writeBytes(memory / "18-09.bin", section("18-09.bin"));
        const FileBytes before = section("18-09.bin");
        ASSERT_EQ(run({"write", "18-9", temp.file("program.prg")}).status, 0);
        c.prepare();
        const FileBytes held =
            fs::exists(memory / "18-09.bin") ? section("18-09.bin") : FileBytes{};

        const Outcome refused = run({"undo", "--yes"});
        EXPECT_EQ(refused.status, 1) << refused.err;
        EXPECT_TRUE(has(refused.err, c.said)) << refused.err;
        EXPECT_TRUE(has(refused.err, "is refused; nothing was")) << refused.err;
        EXPECT_TRUE(has(refused.err, "(--force puts it back all the same)")) << refused.err;
        EXPECT_EQ(changes(refused.calls), Calls{});
        EXPECT_EQ(refused.calls.empty(), !c.readsFirst);
        EXPECT_EQ(fs::exists(memory / "18-09.bin") ? section("18-09.bin") : FileBytes{}, held);

        const Outcome forced = run({"undo", "--yes", "--force"});
        EXPECT_EQ(forced.status, 0) << forced.err;
        EXPECT_TRUE(has(forced.err, "; put back all the same")) << forced.err;
        EXPECT_EQ(section("18-09.bin"), before);
        const auto kept = entries();
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept.back().command, "undo");
        EXPECT_EQ(readBytes(history / kept.back().file), held) << "what it replaced, kept first";
    }
}

// A restore's undo that fails on its second section says which are back and which are not,
// keeps the restore's step, and a second undo finishes it.
TEST_F(Zav3ctlUndo, AFailureHalfWayTellsWhatIsBackAndKeepsTheStep) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    const FileBytes changed11(3000, 0x11);
    const FileBytes changed12(4000, 0x12);
    writeBytes(memory / "18-11.bin", changed11);
    writeBytes(memory / "18-12.bin", changed12);
    ASSERT_EQ(run({"restore", backup.string(), "--yes"}).status, 0);
    const fs::path saved = temp.path() / "saved";
    fs::copy(history, saved, fs::copy_options::recursive);
    const auto restoredPhone = filesIn(memory);

    // Where the second section's write stands among the undo's calls.
    const Outcome clean = run({"undo", "--yes"});
    ASSERT_EQ(clean.status, 0) << clean.err;
    std::size_t secondWrite = 0;
    for (std::size_t i = 0, writes = 0; i < clean.calls.size(); ++i)
        if (clean.calls[i].rfind("WriteNVMFile", 0) == 0 && ++writes == 2)
            secondWrite = i;
    ASSERT_GT(secondWrite, 0u);

    for (const auto& [name, bytes] : restoredPhone)
        writeBytes(memory / name, bytes);
    fs::remove_all(history);
    fs::copy(saved, history, fs::copy_options::recursive);
    recording_link::failCallAt(static_cast<int>(secondWrite));
    const Outcome half = run({"undo", "--yes", "--history-size", "0"});
    recording_link::failCallAt(-1);
    EXPECT_EQ(half.status, 1);
    EXPECT_TRUE(has(half.err, "zav3ctl: put back: 18-11; not put back: 18-12 (history step 1 "
                              "(before the restore of "))
        << half.err;
    EXPECT_TRUE(has(half.err, ") stays in the history)")) << half.err;
    EXPECT_EQ(section("18-11.bin"), changed11);
    EXPECT_NE(section("18-12.bin"), changed12);
    const auto steps = historySteps(entries());
    ASSERT_EQ(steps.size(), 2u) << "the restore's step, and the undo's, whatever the bounds";
    EXPECT_FALSE(isUndone(entries(), steps, 1));
    for (const HistoryEntry& entry : entries())
        EXPECT_TRUE(fs::exists(history / entry.file)) << entry.file;

    // The section the failed write left is what the restore left there: the check passes.
    writeBytes(memory / "18-12.bin", restoredPhone.at("18-12.bin"));
    const Outcome again = run({"undo", "--yes"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(has(again.err, "Section 18-11 already holds what history step 2")) << again.err;
    EXPECT_EQ(section("18-11.bin"), changed11);
    EXPECT_EQ(section("18-12.bin"), changed12);
    EXPECT_EQ(changes(again.calls), Calls{"WriteNVMFile(18,12,4000)"});
}

// The step being put back stays whatever the bounds say, and so does the undo's own step;
// with a failed write, the step's bytes are still there to try again.
TEST_F(Zav3ctlUndo, TheBoundsNeverTakeTheStepBeingPutBack) {
    const FileBytes before = section("18-09.bin");
    ASSERT_EQ(run({"write", "18-9", temp.file("program.prg")}).status, 0);
    const HistoryEntry written = entries().back();
    writeFileText(memory / "phone.cfg", "capacity = 100\n"); // the write back cannot fit
    const Outcome full = run({"undo", "--yes", "--history-size", "0", "--history-days", "0"});
    EXPECT_EQ(full.status, 1) << full.err;
    EXPECT_TRUE(fs::exists(history / written.file));
    EXPECT_EQ(entries().front(), written);

    writeFileText(memory / "phone.cfg", "");
    writeBytes(memory / "18-09.bin", section("18-10.bin"));
    // A plain undo passes over the failed undo's own step to the write's.
    const Outcome putBack = run({"undo", "--yes", "--history-size", "0"});
    EXPECT_EQ(putBack.status, 0) << putBack.err;
    EXPECT_EQ(section("18-09.bin"), before);
    const auto steps = historySteps(entries());
    EXPECT_TRUE(fs::exists(history / written.file));
    EXPECT_EQ(steps.size(), 2u) << "the write's step and this undo's; the failed one went";
}

// An editor's damage to the journal costs no kept bytes: the next changes remove no file a
// damaged line names, and history --repair gives every file its line back.
TEST_F(Zav3ctlUndo, ADamagedJournalLosesNothingAndIsRepaired) {
    for (const char* at : {"18-11", "18-12", "18-13"})
        ASSERT_EQ(run({"erase", at}).status, 0);
    const auto kept = entries();
    ASSERT_EQ(kept.size(), 3u);
    editJournal([](std::vector<std::string>& lines) {
        const std::size_t first = lines.size() - 3;
        std::replace(lines[first].begin(), lines[first].end(), '\t', ' '); // tabs to spaces
        const std::size_t file = lines[first + 1].find(".bin\t");
        lines[first + 1].insert(file + 4, " ");                 // a space after the file name
        lines[first + 2].resize(lines[first + 2].find(".bin")); // the last line cut short
    });
    const Outcome erased = run({"erase", "18-14", "--history-size", "0", "--history-days", "0"});
    EXPECT_EQ(erased.status, 0) << erased.err;
    EXPECT_TRUE(has(erased.err, "the file it names is kept (zav3ctl history --repair mends the "
                                "journal)"))
        << erased.err;
    for (const HistoryEntry& entry : kept)
        EXPECT_TRUE(fs::exists(history / entry.file)) << entry.file;

    const Outcome repaired = run({"history", "--repair"});
    EXPECT_EQ(repaired.status, 0) << repaired.err;
    EXPECT_EQ(repaired.calls, Calls{});
    EXPECT_TRUE(has(repaired.err, "rebuilt from its file: " + kept[2].file)) << repaired.err;
    const Outcome listed = run({"history"});
    EXPECT_EQ(listed.err, "") << "nothing damaged is left";
    std::set<std::string> named;
    for (const HistoryEntry& entry : entries())
        named.insert(entry.file);
    EXPECT_EQ(named, entryFiles());
    EXPECT_EQ(named.size(), 4u);
    EXPECT_TRUE(has(readFileText(history / "journal"), "\n# damaged, kept as it was: "))
        << "a line the repair could not read again stays for a hand to read";

    // A journal too long to be one is set aside, never removed, and rebuilt from the files.
    writeFileText(history / "journal", std::string(17 << 20, '#'));
    const Outcome refused = run({"history"});
    EXPECT_EQ(refused.status, 3);
    EXPECT_TRUE(has(refused.err, "zav3ctl history --repair sets it aside")) << refused.err;
    EXPECT_EQ(run({"history", "--repair"}).status, 0);
    EXPECT_EQ(entries().size(), 4u);
    std::size_t aside = 0;
    for (const auto& file : fs::directory_iterator(history))
        aside += file.path().filename().string().rfind("journal.", 0) == 0 ? 1 : 0;
    EXPECT_EQ(aside, 1u);
}

TEST_F(Zav3ctlUndo, HistoryMarksAStepPutBackAndAFileThatIsGone) {
    ASSERT_EQ(run({"erase", "18-11"}).status, 0);
    ASSERT_EQ(run({"erase", "18-12"}).status, 0);
    ASSERT_EQ(run({"undo", "--yes"}).status, 0);
    fs::remove(history / entries().front().file);
    const Outcome listed = run({"history"});
    EXPECT_EQ(listed.status, 0);
    const std::vector<std::string> lines = splitTextLines(listed.out);
    ASSERT_EQ(lines.size(), 3u) << listed.out;
    EXPECT_TRUE(has(lines[1], "  erase    18-12 ")) << listed.out;
    EXPECT_TRUE(lines[1].ends_with("  (undone)")) << listed.out;
    EXPECT_TRUE(has(lines[2], "  erase    18-11 ")) << listed.out;
    EXPECT_TRUE(lines[2].ends_with("  (its file is missing: cannot be put back)")) << listed.out;
    const Outcome refused = run({"undo", "--yes"});
    EXPECT_EQ(refused.status, 3) << "the oldest step is next, and its file is gone";
    EXPECT_TRUE(has(refused.err, "is missing; nothing was sent")) << refused.err;
}

// Run as root with another user's state folder (sudo -E), zav3ctl keeps its history in root's
// own home, never in that user's folder.
TEST(HistoryFolder, RootNeverWritesIntoAnotherUsersStateFolder) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root";
    TempFolder temp;
    const fs::path users = temp.path() / "user-state";
    fs::create_directory(users);
    ASSERT_EQ(::chown(users.c_str(), 65534, 65534), 0);
    EXPECT_EQ(historyFolderIn((users / "deeper").string(), "/home-of-root"),
              "/home-of-root/.local/state/zav3manager/history");
    const fs::path own = temp.path() / "own-state";
    EXPECT_EQ(historyFolderIn(own.string(), "/home-of-root"),
              (own / "zav3manager" / "history").string());
}

} // namespace
