// Every command that moves data, run once cleanly and then once for every link call with that
// call failing, and once for every file it writes with the disk full at that file. After each
// run: the exit status says what happened, no section is reported done unless the phone holds
// exactly what was sent, no half-written file is left, no file that was there is damaged, and a
// program that Convert took off the phone is in its copies.

#include "file_size_limit.h"
#include "zav3ctl_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

namespace {

namespace fs = std::filesystem;
using FileBytes = std::vector<std::uint8_t>;

// "18-9" as the phone's and a backup's file name, "18-09.bin".
std::string fileOf(const std::string& address) {
    int group = 0;
    int slot = 0;
    std::sscanf(address.c_str(), "%d-%d", &group, &slot);
    char name[24];
    std::snprintf(name, sizeof name, "%02d-%02d.bin", group, slot);
    return name;
}

// The sections a message names after `lead`, up to its end or a ';': "18-9, 18-10".
std::vector<std::string> namedAfter(const std::string& text, const std::string& lead) {
    std::vector<std::string> sections;
    const std::size_t at = text.find(lead);
    if (at == std::string::npos)
        return sections;
    const std::string list =
        text.substr(at + lead.size(), text.find_first_of(";\n", at) - at - lead.size());
    for (std::size_t from = 0; from < list.size();) {
        const std::size_t comma = list.find(", ", from);
        const std::string item = list.substr(from, comma - from);
        if (item != "none")
            sections.push_back(item);
        from = comma == std::string::npos ? list.size() : comma + 2;
    }
    return sections;
}

class Zav3ctlSweep : public Zav3ctl {
protected:
    void SetUp() override {
        Zav3ctl::SetUp();
        fs::copy(memory, pristine, fs::copy_options::recursive);
    }

    // The phone as it was after SetUp, and the work folder without anything a run left.
    void reset() {
        fs::remove_all(memory);
        fs::copy(pristine, memory, fs::copy_options::recursive);
        fs::remove_all(work);
        fs::create_directories(work);
        if (prepare)
            prepare();
    }

    void noLeftovers(const std::string& what) {
        for (const auto& entry : fs::recursive_directory_iterator(temp.path()))
            EXPECT_NE(entry.path().extension(), ".part") << what << ": " << entry.path();
    }

    // Runs the command cleanly, then with each call failing in turn; `check` runs after each.
    void sweepCalls(const std::vector<std::string>& args,
                    const std::function<void(const Outcome&, const std::string&)>& check) {
        reset();
        const Outcome clean = run(args);
        ASSERT_EQ(clean.status, 0) << clean.err;
        check(clean, "clean run");
        for (std::size_t place = 0; place < clean.calls.size(); ++place) {
            const std::string what =
                clean.calls[place] + " failing (call " + std::to_string(place) + ")";
            SCOPED_TRACE(what);
            reset();
            recording_link::failCallAt(static_cast<int>(place));
            const Outcome failed = run(args);
            recording_link::failCallAt(-1);
            check(failed, what);
            noLeftovers(what);
        }
    }

    // Runs the command with room for files of at most each of these sizes.
    void sweepDisk(const std::vector<std::string>& args, const std::vector<std::size_t>& limits,
                   const std::function<void(const Outcome&, const std::string&)>& check) {
        for (const std::size_t limit : limits) {
            const std::string what = "files limited to " + std::to_string(limit) + " bytes";
            SCOPED_TRACE(what);
            reset();
            Outcome full;
            {
                const FileSizeLimit disk(limit);
                full = run(args);
            }
            EXPECT_EQ(full.status, 3) << full.err;
            check(full, what);
            noLeftovers(what);
        }
    }

    const fs::path pristine = temp.path() / "pristine";
    const fs::path work = temp.path() / "work";
    std::function<void()> prepare;
};

TEST_F(Zav3ctlSweep, Write) {
    const FileBytes program = readBytes(pristine / "18-09.bin"); // UFIF 2.0
    prepare = [&] { writeBytes(work / "program.prg", program); };
    const std::vector<std::string> args = {"write", "18-18", (work / "program.prg").string(),
                                           "--convert", "6"};
    reset();
    ASSERT_EQ(run(args).status, 0);
    const FileBytes converted = section("18-18.bin");
    sweepCalls(args, [&](const Outcome& o, const std::string& what) {
        EXPECT_EQ(o.status == 0, has(o.err, "sucsessfully")) << what << "\n" << o.err;
        if (o.status == 0) {
            EXPECT_EQ(section("18-18.bin"), converted) << what;
        }
        EXPECT_EQ(readBytes(work / "program.prg"), program) << what;
    });
}

TEST_F(Zav3ctlSweep, Restore) {
    // The backup holds the demo phone; the phone then differs in three sections.
    reset();
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string(), "--big", "9-12", "--small", "10-10"}).status, 0);
    prepare = [&] {
        fs::remove(memory / "18-10.bin");
        writeBytes(memory / "18-11.bin", FileBytes(5120, 1));
        writeBytes(memory / "02-18.bin", FileBytes(12, 2));
    };
    sweepCalls(
        {"restore", backup.string(), "--yes"}, [&](const Outcome& o, const std::string& what) {
            const auto restored = o.status == 0 ? namedAfter(o.err, "already matched; restored: ")
                                                : namedAfter(o.err, "restored before it: ");
            // A restore that says it is done leaves the phone holding the whole backup, whether it
            // wrote a section or found it matching.
            if (o.status == 0) {
                for (const auto& [name, bytes] : filesIn(backup))
                    EXPECT_EQ(section(name.c_str()), bytes) << what << ": " << name;
                EXPECT_GE(restored.size(), 3u) << what << "\n" << o.err;
            }
            for (const std::string& address : restored)
                EXPECT_EQ(section(fileOf(address).c_str()), readBytes(backup / fileOf(address)))
                    << what << ": " << address << " is said to be restored";
            if (o.status != 0) {
                EXPECT_TRUE(has(o.err, "not restored: ")) << what << "\n" << o.err;
            }
        });
}

TEST_F(Zav3ctlSweep, Convert) {
    const FileBytes original = readBytes(pristine / "18-09.bin");
    const fs::path copy = work / "temp.prg";
    const fs::path kept = work / "temp.prg.orig";
    const std::vector<std::string> args = {"convert", "18-9",   "--target",
                                           "6",       "--copy", copy.string()};
    reset();
    ASSERT_EQ(run(args).status, 0);
    const FileBytes converted = section("18-09.bin");
    const auto check = [&](const Outcome& o, const std::string& what) {
        const bool onPhone = fs::exists(memory / "18-09.bin");
        const FileBytes now = onPhone ? section("18-09.bin") : FileBytes{};
        if (o.status == 0) {
            EXPECT_EQ(now, converted) << what;
        }
        // Whenever the phone no longer holds the program as it was, both copies are there.
        if (!onPhone || now != original) {
            EXPECT_EQ(readBytes(copy), converted) << what;
            EXPECT_EQ(readBytes(kept), original) << what;
        }
    };
    sweepCalls(args, check);
    const auto nothingErased = [&](const Outcome& o, const std::string& what) {
        check(o, what);
        EXPECT_EQ(section("18-09.bin"), original) << what << ": nothing is erased";
        EXPECT_TRUE(o.calls.size() < 6) << what << ": the erase is never reached";
    };
    // The history's copy is the first file written; without it, the copies are.
    sweepDisk(args, {0, original.size() - 1}, nothingErased);
    std::vector<std::string> withoutHistory = args;
    withoutHistory.push_back("--no-history");
    sweepDisk(withoutHistory, {0, original.size() - 1}, nothingErased);
}

TEST_F(Zav3ctlSweep, Backup) {
    // A phone of small sections, so that the manifest is the largest file a backup writes and a
    // limit can stop the backup at each file in turn.
    for (const auto& entry : fs::directory_iterator(pristine))
        fs::remove(entry.path());
    writeBytes(pristine / "18-09.bin", FileBytes(100, 9));
    writeBytes(pristine / "18-10.bin", FileBytes(200, 10));
    writeBytes(pristine / "02-10.bin", FileBytes(300, 11));
    const fs::path backup = work / "backup";
    const std::vector<std::string> args = {"backup", backup.string()};
    const auto check = [&](const Outcome& o, const std::string& what) {
        const bool manifest = fs::exists(backup / "manifest.txt");
        EXPECT_EQ(o.status == 0, manifest) << what << "\n" << o.err;
        if (o.status == 0) {
            EXPECT_EQ(filesIn(backup), filesIn(memory)) << what;
        }
        // A folder that a stopped backup left is no backup, and the backup can be run again.
        if (o.status != 0) {
            EXPECT_EQ(run({"restore", backup.string(), "--yes"}).status, 3) << what;
            EXPECT_EQ(run(args).status, 0) << what << ": run again into the same folder";
            EXPECT_EQ(filesIn(backup), filesIn(memory)) << what;
        }
    };
    sweepCalls(args, check);
    reset();
    ASSERT_EQ(run(args).status, 0);
    const std::size_t manifest = fs::file_size(backup / "manifest.txt");
    ASSERT_GT(manifest, 300u);
    sweepDisk(args, {99, 199, 299, manifest - 1}, check);
}

TEST_F(Zav3ctlSweep, Read) {
    prepare = [&] { writeFileText(work / "out.bin", "what was there"); };
    const std::vector<std::string> args = {"read", "18-19", (work / "out.bin").string()};
    const auto check = [&](const Outcome& o, const std::string& what) {
        if (o.status == 0) {
            EXPECT_EQ(readBytes(work / "out.bin"), section("18-19.bin")) << what;
        } else {
            EXPECT_EQ(readFileText(work / "out.bin"), "what was there") << what;
        }
    };
    sweepCalls(args, check);
    sweepDisk(args, {0, 8192, 30719}, check);
}

} // namespace
