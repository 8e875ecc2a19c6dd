// Ctrl-C, SIGTERM, SIGHUP (a closed terminal) and SIGQUIT sent to the real zav3ctl program while
// it works against a slow emulated phone: a stop before the first change leaves the phone as it
// was, the section under way is finished, the phone is never left between an erase and its
// write-back, and a stopped backup can be run again.

#include "zav3ctl_outcome_checks.h"
#include "zav3ctl_process.h"

#include <gtest/gtest.h>

#include "cli/history/history_journal.h"
#include "platform/file_io.h"
#include "platform/sha256.h"

#include <csignal>
#include <filesystem>
#include <map>
#include <vector>

namespace {

namespace fs = std::filesystem;
using zav3ctl_process::Finished;

class Zav3ctlSignals : public ::testing::Test {
protected:
    // Starts zav3ctl; when `signal` is given, sends it after `delay`; waits for the end.
    Finished run(const std::vector<std::string>& args, int signal = 0,
                 std::chrono::milliseconds delay = {}) {
        return zav3ctl_process::run(temp, args, {}, [&](pid_t child, const std::string&) {
            if (signal == 0)
                return;
            std::this_thread::sleep_for(delay);
            kill(child, signal);
        });
    }

    TempFolder temp;
    const fs::path memory = temp.path() / "phone-nvm";
    ScopedEnvironment phoneFolder{"GBP_PHONE_DIR", memory.c_str()};
};

TEST_F(Zav3ctlSignals, AnInterruptedBackupStopsCleanlyAndRunsAgain) {
    ASSERT_EQ(run({"list", "--sizes-only"}).status, 0);     // the demo phone
    writeFileText(memory / "phone.cfg", "speed = 40000\n"); // about 2 s for the whole backup
    const fs::path backup = temp.path() / "backup";
    const Finished stopped =
        run({"backup", backup.string()}, SIGINT, std::chrono::milliseconds(700));
    EXPECT_EQ(stopped.status, 130) << stopped.err;
    EXPECT_NE(stopped.err.find("the backup in " + backup.string() + " is incomplete"),
              std::string::npos)
        << stopped.err;
    EXPECT_FALSE(fs::exists(backup / "manifest.txt"));

    writeFileText(memory / "phone.cfg", "");
    EXPECT_EQ(run({"backup", backup.string()}).status, 0);
    EXPECT_EQ(run({"restore", backup.string(), "--yes"}).status, 0);
}

TEST_F(Zav3ctlSignals, ConvertFinishesItsWriteBackWhenTerminated) {
    ASSERT_EQ(run({"list", "--sizes-only"}).status, 0);
    // 9216 bytes at 6000 bytes/s: each transfer takes 1.5 s; the signal lands while the section
    // is being erased or written back.
    writeFileText(memory / "phone.cfg", "speed = 6000\n");
    const std::string copy = temp.file("copy.prg");
    const Finished converted = run({"convert", "18-9", "--target", "6", "--copy", copy}, SIGTERM,
                                   std::chrono::milliseconds(1700));
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_NE(
        converted.err.find("interrupted by SIGTERM; the steps on section 18-9 were finished first"),
        std::string::npos)
        << converted.err;
    EXPECT_EQ(readBytes(memory / "18-09.bin"), readBytes(copy));
}

// A closed terminal (SIGHUP) or Ctrl-\ (SIGQUIT) during each step of a conversion (and SIGUSR1 or
// SIGALRM during its write-back), each sent
// once the trace shows the call before that step: during the read nothing is changed, not even
// the copies; from the erase on, the program is written back and checked first.
TEST_F(Zav3ctlSignals, HangupAndQuitDuringEachStepOfConvert) {
    ASSERT_EQ(run({"list", "--sizes-only"}).status, 0);
    const fs::path pristine = temp.path() / "pristine";
    fs::copy(memory, pristine);
    const std::vector<std::uint8_t> original = readBytes(memory / "18-09.bin");
    struct Step {
        const char* what;
        const char* afterCall; // the trace line the signal waits for
        int times;
        bool changed; // the step comes after the erase
    };
    // The convert's calls: its read (InitGBPMode, ReadNVMFile, GetNVMFileSize, EndGBPMode), the
    // erase and its probe, the write-back, the probe after it, and the check's read: each in a
    // GBP mode period of its own; reads and writes take a while at the line's speed.
    const Step steps[] = {
        {"the read", "gbp: InitGBPMode(", 1, false},
        {"the erase", "gbp: ClearNVMFile(", 1, true},
        {"the write-back", "gbp: InitGBPMode(", 3, true},
        {"the check", "gbp: InitGBPMode(", 5, true},
    };
    // A closed terminal and Ctrl-\ at every step; a stray kill -USR1 or a script's alarm while
    // the section is erased and not yet written back.
    struct Sent {
        int signal;
        const char* name;
        const Step* step;
    };
    std::vector<Sent> sends;
    for (const Step& step : steps) {
        sends.push_back({SIGHUP, "SIGHUP", &step});
        sends.push_back({SIGQUIT, "SIGQUIT", &step});
    }
    sends.push_back({SIGUSR1, "SIGUSR1", &steps[2]});
    sends.push_back({SIGALRM, "SIGALRM", &steps[2]});
    for (const Sent& sent : sends) {
        {
            const int signal = sent.signal;
            const Step& step = *sent.step;
            const std::string name = sent.name;
            SCOPED_TRACE(name + " during " + step.what);
            for (const auto& entry : fs::directory_iterator(pristine))
                fs::copy_file(entry.path(), memory / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
            writeFileText(memory / "phone.cfg", "speed = 16000\n"); // 0.6 s a transfer
            const std::string copy = temp.file("copy.prg");
            fs::remove(copy);
            fs::remove(copy + ".orig");
            bool waited = false;
            const Finished converted = zav3ctl_process::run(
                temp, {"--trace", "convert", "18-9", "--target", "6", "--copy", copy}, {},
                [&](pid_t child, const std::string& err) {
                    waited = zav3ctl_process::waitFor(err, step.afterCall, step.times);
                    kill(child, signal);
                });
            ASSERT_TRUE(waited) << converted.err;
            if (step.changed) {
                EXPECT_EQ(converted.status, 0) << converted.err;
                EXPECT_TRUE(has(converted.err, "Section uploaded sucsessfully!\nzav3ctl: "
                                               "interrupted by " +
                                                   name +
                                                   "; the steps on section 18-9 were finished "
                                                   "first\n"))
                    << converted.err;
                EXPECT_EQ(readBytes(memory / "18-09.bin"), readBytes(copy));
                EXPECT_NE(readBytes(memory / "18-09.bin"), original);
            } else {
                EXPECT_EQ(converted.status, 128 + signal) << converted.err;
                EXPECT_TRUE(has(converted.err, "zav3ctl: stopped by " + name +
                                                   "; nothing was changed on the phone"))
                    << converted.err;
                EXPECT_FALSE(has(converted.err, "ClearNVMFile")) << converted.err;
                EXPECT_EQ(readBytes(memory / "18-09.bin"), original);
                EXPECT_FALSE(fs::exists(copy));
                EXPECT_FALSE(fs::exists(copy + ".orig"));
            }
        }
    }
}

// An undo of a restore's step killed (SIGKILL, which nothing defers) after each of its link
// calls in turn: every section ends as the restore found it or as it left it, the history still
// holds every byte it kept, and the undo run again puts every section back.
TEST_F(Zav3ctlSignals, AKilledUndoOfAManySectionStepLosesNothing) {
    using Bytes = std::vector<std::uint8_t>;
    ScopedEnvironment stateHome("XDG_STATE_HOME", temp.file("state").c_str());
    const fs::path history = temp.path() / "state" / "zav3manager" / "history";
    ASSERT_EQ(run({"list", "--sizes-only"}).status, 0);
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    const std::vector<std::string> names = {"18-11.bin", "18-12.bin", "02-18.bin"};
    writeBytes(memory / names[0], Bytes(3000, 0x11));
    writeBytes(memory / names[1], Bytes(2000, 0x12));
    fs::remove(memory / names[2]);
    const auto held = [&](const std::string& name) {
        return fs::exists(memory / name) ? readBytes(memory / name) : Bytes{};
    };
    std::map<std::string, Bytes> found; // what the restore found
    for (const std::string& name : names)
        found[name] = held(name);
    ASSERT_EQ(run({"restore", backup.string(), "--yes"}).status, 0);
    std::map<std::string, Bytes> left; // what it left
    for (const std::string& name : names)
        left[name] = held(name);
    const fs::path savedHistory = temp.path() / "saved-history";
    fs::copy(history, savedHistory, fs::copy_options::recursive);
    const fs::path savedPhone = temp.path() / "saved-phone";
    fs::copy(memory, savedPhone, fs::copy_options::recursive);

    bool finished = false;
    for (int calls = 1; !finished && calls < 200; ++calls) {
        SCOPED_TRACE("killed after " + std::to_string(calls) + " calls");
        for (const fs::path& folder : {history, memory})
            fs::remove_all(folder);
        fs::copy(savedHistory, history, fs::copy_options::recursive);
        fs::copy(savedPhone, memory, fs::copy_options::recursive);
        writeFileText(memory / "phone.cfg", "speed = 400000\n");
        const Finished killed = zav3ctl_process::run(
            temp, {"--trace", "undo", "--yes"}, {}, [&](pid_t child, const std::string& err) {
                finished = !zav3ctl_process::waitFor(err, "gbp: ", calls);
                kill(child, SIGKILL);
            });
        for (const std::string& name : names)
            EXPECT_TRUE(held(name) == found[name] || held(name) == left[name]) << name;
        const HistoryJournal journal = parseJournal(splitTextLines(readFileText(history / "journal")));
        for (const HistoryEntry& entry : journal.entries)
            EXPECT_EQ(sha256Hex(readBytes(history / entry.file).data(),
                                readBytes(history / entry.file).size()),
                      entry.sha256)
                << entry.file;
        writeFileText(memory / "phone.cfg", "");
        // Killed after its last record, the undo is whole already: nothing is left to undo.
        const Finished again = run({"undo", "--yes"});
        EXPECT_TRUE(again.status == 0 ||
                    (again.status == 2 &&
                     has(again.err, "every step of the history has been undone")))
            << killed.err << again.err;
        for (const std::string& name : names)
            EXPECT_EQ(held(name), found[name]) << name;
    }
    EXPECT_TRUE(finished) << "the undo was killed at every one of its calls";
}

} // namespace
