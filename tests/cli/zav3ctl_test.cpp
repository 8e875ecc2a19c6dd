// zav3ctl's commands against the emulated phone of the built libgbp.so, each call logged: what
// they print, what they leave in files and in the phone, and how they end.

#include "zav3ctl_fixture.h"

#include "cli/cli_user.h"
#include "platform/little_endian.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Each slot in the two ranges is probed the way the full refresh does it: a size query followed by
// a 128-byte header read, all in one GBP mode period and in listing order. --big slots land in
// group 18 and --small slots in group 2.
TEST_F(Zav3ctl, ListProbesTheWatchedSlotsAsFullRefreshDoes) {
    const Outcome listed = run({"list", "--big", "9-10", "--small", "16-18"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // The columns are address, kind, size, format and caption. A caption's bytes pass through
    // unchanged as UTF-8. A section without a format word shows "-", and its caption is shown as
    // the phone keeps it.
    EXPECT_EQ(listed.out, "18-9    Program   9216  UFIF 2    Hello UFIF 2.0\n"
                          "18-10   Program   6144  UFIF 2.1  \xD0\xA7\xD0\xB0\xD1\x81\xD1\x8B 2.1\n"
                          "2-16    Other      132  -         < PRG3 ExtLibrary ver.3>\n"
                          "2-17    Other    12288  -         < UFIF2 ExtLibrary >\n"
                          "2-18    Other       12  -         < Data >\n");
    EXPECT_EQ(listed.calls,
              inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)", "GetNVMFileSize(18,10)",
                         "ReadNVMFile(18,10,128)", "GetNVMFileSize(2,16)", "ReadNVMFile(2,16,128)",
                         "GetNVMFileSize(2,17)", "ReadNVMFile(2,17,128)", "GetNVMFileSize(2,18)",
                         "ReadNVMFile(2,18,128)"}));

    // With --sizes-only no header is read, so the calls are one GetNVMFileSize per slot. In JSON,
    // formatWord and fw are then null. A zero size is still known to be Empty with "< Empty >",
    // while a filled slot stays Unknown with an empty caption.
    const Outcome sizes =
        run({"list", "--sizes-only", "--json", "--big", "18-18", "--small", "17-17"});
    EXPECT_EQ(sizes.out, "{\"group\":18,\"slot\":18,\"probed\":true,\"error\":null,"
                         "\"kind\":\"Empty\",\"caption\":\"< Empty >\","
                         "\"size\":0,\"formatWord\":null,\"fw\":null}\n"
                         "{\"group\":2,\"slot\":17,\"probed\":true,\"error\":null,"
                         "\"kind\":\"Unknown\",\"caption\":\"\","
                         "\"size\":12288,\"formatWord\":null,\"fw\":null}\n");
    EXPECT_EQ(sizes.calls, inGbpMode({"GetNVMFileSize(18,18)", "GetNVMFileSize(2,17)"}));

    // Without options, the ranges of the manager's settings file.
    writeFileText(temp.path() / "zav3manager.INI",
                  "[Manager]\r\nCOM-Port=0\r\nFirstBig=12\r\nBigSlots=1\r\nFirstSmall=12\r\n"
                  "SmallSlots=1\r\n");
    // The ranges come from the INI: FirstBig=12 with BigSlots=1 gives only 18-12, and
    // FirstSmall=12 with SmallSlots=1 gives only 2-12.
    EXPECT_EQ(run({"list"}).out, "18-12   Program   7252  UFIF 2    ELF Hello\n"
                                 "2-12    Program    960  PRG 3     Tiny\n");
}

// The read asks for exactly the size the probe reported (9216), with no header read first. The
// saved file must equal the emulated phone's own section file.
TEST_F(Zav3ctl, ReadSavesWhatDownloadSaves) {
    const Outcome read = run({"read", "18-9", temp.file("hello.prg")});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(readBytes(temp.path() / "hello.prg"), section("18-09.bin"));
    EXPECT_EQ(read.calls, inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,9216)"}));
    // "-" sends the bytes to standard output. The expected string is built with an explicit length
    // of 12, because it holds NUL bytes that would otherwise end it at the fifth byte.
    const Outcome toOutput = run({"read", "2-18", "-"});
    EXPECT_EQ(toOutput.out, std::string("ZAV2\x03\x00\x11\x02\x00\x00\x00\x00", 12));
}

// The write itself, a header reread and a full reread for checking each run in their own GBP mode
// period. writeAndCheck is that shared tail, reused for the forced write below.
TEST_F(Zav3ctl, WriteFollowsUploadAndAsksAboutUfif20OnTheCommandLine) {
    const std::vector<std::uint8_t> program = section("18-09.bin"); // UFIF 2.0
    writeBytes(temp.path() / "program.prg", program);
    const Calls writeAndCheck =
        joined({inGbpMode({"WriteNVMFile(18,18,9216)"}),
                inGbpMode({"GetNVMFileSize(18,18)", "ReadNVMFile(18,18,128)"}),
                inGbpMode({"GetNVMFileSize(18,18)", "ReadNVMFile(18,18,9216)"})});

    // A UFIF 2.0 program with neither --convert nor --no-convert is a usage error (status 2),
    // decided before the phone is touched.
    const Outcome unanswered = run({"write", "18-18", temp.file("program.prg")});
    EXPECT_EQ(unanswered.status, 2);
    EXPECT_NE(unanswered.err.find("is a UFIF 2.0 program"), std::string::npos);
    EXPECT_TRUE(unanswered.calls.empty()) << "a usage error sends nothing";

    const Outcome asItIs = run({"write", "18-18", temp.file("program.prg"), "--no-convert"});
    EXPECT_EQ(asItIs.status, 0) << asItIs.err;
    // What the section held (nothing) is read first, for the history.
    EXPECT_EQ(asItIs.calls, joined({inGbpMode({"GetNVMFileSize(18,18)"}), writeAndCheck}));
    EXPECT_EQ(section("18-18.bin"), program);
    EXPECT_NE(asItIs.err.find("Section uploaded sucsessfully!"), std::string::npos);

    // Converting with --convert 6 changes the first little-endian word of the stored section to
    // 0x20010000.
    const Outcome converted = run({"write", "18-18", temp.file("program.prg"), "--convert", "6"});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(readWordLe(section("18-18.bin").data(), 0), 0x20010000u) << "now UFIF 2.1";

    // 2049 bytes are refused for a group-2 slot with status 2, before any call.
    writeBytes(temp.path() / "big.bin", std::vector<std::uint8_t>(2049, 7));
    const Outcome tooBig = run({"write", "2-13", temp.file("big.bin")});
    EXPECT_EQ(tooBig.status, 2);
    EXPECT_NE(tooBig.err.find("Can't uplod - file too big!"), std::string::npos);
    EXPECT_TRUE(tooBig.calls.empty());
}

// Erase reads the whole section first (5120 bytes), then clears it and queries the size in a
// second period. The emulated phone then has no file for it.
TEST_F(Zav3ctl, EraseAndConvert) {
    const Outcome erased = run({"erase", "18-11"});
    EXPECT_EQ(erased.status, 0) << erased.err;
    EXPECT_FALSE(fs::exists(memory / "18-11.bin"));
    EXPECT_EQ(erased.calls, joined({inGbpMode({"GetNVMFileSize(18,11)", "ReadNVMFile(18,11,5120)"}),
                                    inGbpMode({"ClearNVMFile(18,11)", "GetNVMFileSize(18,11)"})}));

    const std::vector<std::uint8_t> before = section("18-09.bin");
    // Convert reads with a 21504-byte request before querying the size, then clears, writes the
    // 9216 converted bytes and rereads as a write does. --copy leaves the converted bytes in the
    // copy and the section's former bytes in copy.prg.orig.
    const Outcome converted = run(
        {"convert", "18-9", "--target", "0x37BDD8 - Z7 4.5.6/4", "--copy", temp.file("copy.prg")});
    EXPECT_EQ(converted.status, 0) << converted.err;
    EXPECT_EQ(converted.calls,
              joined({inGbpMode({"ReadNVMFile(18,9,21504)", "GetNVMFileSize(18,9)"}),
                      inGbpMode({"ClearNVMFile(18,9)", "GetNVMFileSize(18,9)"}),
                      inGbpMode({"WriteNVMFile(18,9,9216)"}),
                      inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,128)"}),
                      inGbpMode({"GetNVMFileSize(18,9)", "ReadNVMFile(18,9,9216)"})}));
    EXPECT_EQ(readBytes(temp.path() / "copy.prg"), section("18-09.bin"));
    EXPECT_EQ(readBytes(temp.path() / "copy.prg.orig"), before);
    EXPECT_EQ(readWordLe(section("18-09.bin").data(), 0), 0x20010000u);
    EXPECT_NE(section("18-09.bin"), before);
}

// The backup's files use the emulated phone's two-digit names, so the byte comparison is limited
// to names in group 18 or starting "02-1".
TEST_F(Zav3ctl, BackupEraseRestoreGivesThePhoneBackByteForByte) {
    const auto original = filesIn(memory);
    const Outcome backup = run({"backup", temp.file("backup")});
    ASSERT_EQ(backup.status, 0) << backup.err;
    for (const auto& [name, bytes] : original) {
        if (name.rfind("18-", 0) == 0 || name.rfind("02-1", 0) == 0) {
            EXPECT_EQ(readBytes(temp.path() / "backup" / name), bytes) << name;
        }
    }
    // Manifest lines are tab-separated, starting with address and size and ending with kind and
    // caption, with CRLF line ends.
    const std::string manifest = readFileText(temp.path() / "backup" / "manifest.txt");
    EXPECT_NE(manifest.find("18-9\t9216\t"), std::string::npos);
    EXPECT_NE(manifest.find("\tProgram\tHello UFIF 2.0\r\n"), std::string::npos);

    for (const auto& entry : fs::directory_iterator(temp.path() / "backup")) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".bin")
            continue;
        // Turns a name such as "18-09.bin" into the address "18-9": stoi on the two-digit fields
        // at offsets 0 and 3 drops the leading zero.
        const std::string address = std::to_string(std::stoi(name.substr(0, 2))) + "-" +
                                    std::to_string(std::stoi(name.substr(3, 2)));
        ASSERT_EQ(run({"erase", address}).status, 0) << address;
    }
    EXPECT_LT(filesIn(memory).size(), original.size());

    // With --yes the restore needs no terminal. The phone's folder must come back identical, all
    // 17 sections of it.
    const Outcome restore = run({"restore", temp.file("backup"), "--yes"});
    EXPECT_EQ(restore.status, 0) << restore.err;
    EXPECT_EQ(filesIn(memory), original);
    EXPECT_NE(restore.err.find("Restored 17 sections"), std::string::npos) << restore.err;
}

// Flipping one bit at byte 100 breaks the digest check. The refusal (status 3) comes before GBP
// mode is entered, so no call is logged.
TEST_F(Zav3ctl, ADamagedBackupIsRefusedBeforeAnyCall) {
    ASSERT_EQ(run({"backup", temp.file("backup")}).status, 0);
    std::vector<std::uint8_t> program = readBytes(temp.path() / "backup" / "18-10.bin");
    program[100] ^= 1;
    writeBytes(temp.path() / "backup" / "18-10.bin", program);

    const Outcome restore = run({"restore", temp.file("backup"), "--yes"});
    EXPECT_EQ(restore.status, 3);
    EXPECT_NE(restore.err.find("18-10.bin does not match the manifest"), std::string::npos)
        << restore.err;
    EXPECT_TRUE(restore.calls.empty());

    fs::remove(temp.path() / "backup" / "18-10.bin");
    EXPECT_EQ(run({"restore", temp.file("backup"), "--yes"}).status, 3) << "a file is missing";
    // The manifest is reduced to one line whose third field is not a SHA-256 digest. It is
    // reported by line number, again with status 3 and no calls.
    writeFileText(temp.path() / "backup" / "manifest.txt", "18-9\t12\tnot-a-digest\tProgram\tx\n");
    const Outcome damaged = run({"restore", temp.file("backup"), "--yes"});
    EXPECT_EQ(damaged.status, 3);
    EXPECT_NE(damaged.err.find("is damaged: line 1: 'not-a-digest' is no SHA-256 digest"),
              std::string::npos)
        << damaged.err;
    EXPECT_TRUE(damaged.calls.empty());
}

// A backup limited to 9-9 and 10-10 leaves five files in the folder.
TEST_F(Zav3ctl, RestoreAsksOnATerminalAndNeedsYesWithoutOne) {
    ASSERT_EQ(run({"backup", temp.file("backup"), "--big", "9-9", "--small", "10-10"}).status, 0);
    EXPECT_EQ(filesIn(temp.path() / "backup").size(), 5u) << "18-9, 2-10 and the fixed sections";
    // Without --yes and without a terminal, the restore stops with status 2. Answering "n" at the
    // prompt does the same, with the question on stderr and nothing on stdout. Only "y" lets the
    // calls start.
    const Outcome noTerminal = run({"restore", temp.file("backup")});
    EXPECT_EQ(noTerminal.status, 2);
    EXPECT_TRUE(noTerminal.calls.empty());
    const Outcome declined = run({"restore", temp.file("backup")}, "n\n", true);
    EXPECT_EQ(declined.status, 2);
    EXPECT_NE(declined.err.find("[y/N]"), std::string::npos) << "asked where the terminal is";
    EXPECT_EQ(declined.out, "");
    EXPECT_TRUE(declined.calls.empty());
    const Outcome accepted = run({"restore", temp.file("backup")}, "y\n", true);
    EXPECT_EQ(accepted.status, 0) << accepted.err;
    EXPECT_FALSE(accepted.calls.empty());
}

// phone.cfg makes the emulated phone answer with an error code. A failed read stops the backup
// with status 1 before any manifest is written, yet EndGBPMode() is still the last call.
TEST_F(Zav3ctl, APhoneThatFailsStopsTheCommandWithStatusOne) {
    writeFileText(memory / "phone.cfg", "fail.read.18-11=-9\n");
    const Outcome backup = run({"backup", temp.file("backup")});
    EXPECT_EQ(backup.status, 1);
    EXPECT_NE(backup.err.find("Error reading section 18-11"), std::string::npos) << backup.err;
    EXPECT_FALSE(fs::exists(temp.path() / "backup" / "manifest.txt"));
    EXPECT_EQ(backup.calls.back(), "EndGBPMode()");

    // A failed size probe gives status 1. The listing keeps what came before it, marks 18-10
    // Failed with the code (-7) and 18-11 as not probed, and still goes on to the small range at
    // 2-10.
    writeFileText(memory / "phone.cfg", "fail.size.18-10=-7\n");
    const Outcome list = run({"list", "--big", "9-11", "--small", "10-10"});
    EXPECT_EQ(list.status, 1);
    EXPECT_EQ(list.out.substr(0, 5), "18-9 ") << "what was probed before the failure is listed";
    EXPECT_NE(list.out.find("\n18-10   Failed       -  -         (the probe failed: -7)\n"
                            "18-11   Unknown      -  -         (not probed after a failure in "
                            "its range)\n2-10 "),
              std::string::npos)
        << list.out;

    // A restore into an emptied phone that runs out of room stops at the first section that
    // does not take: 18-9 and 18-10 fit into 20000 bytes, 18-11 does not.
    writeFileText(memory / "phone.cfg", "");
    ASSERT_EQ(run({"backup", temp.file("backup2")}).status, 0);
    for (const auto& [name, bytes] : filesIn(memory))
        fs::remove(memory / name);
    // The phone.cfg capacity of 20000 bytes makes the 18-11 write answer -6.
    writeFileText(memory / "phone.cfg", "capacity=20000\n");
    const Outcome restore = run({"restore", temp.file("backup2"), "--yes"});
    EXPECT_EQ(restore.status, 1);
    EXPECT_NE(restore.err.find("restoring section 18-11 failed: the phone answered -6 to the "
                               "write; restored before it: 18-9, 18-10; not restored: 18-11, "),
              std::string::npos)
        << restore.err;
    // Only two files are counted in the phone's folder after the failed restore.
    EXPECT_EQ(filesIn(memory).size(), 2u);

    // When InitGBPMode fails, status is 1 and the target file is never created.
    writeFileText(memory / "phone.cfg", "fail.init=-1\n");
    const Outcome read = run({"read", "18-9", temp.file("x.bin")});
    EXPECT_EQ(read.status, 1);
    EXPECT_NE(read.err.find("Can't Init GPB Mode"), std::string::npos);
    EXPECT_FALSE(fs::exists(temp.path() / "x.bin"));
}

// The window's box says only "Can't Init GPB Mode"; zav3ctl names the port and what finds the
// cause, and the log keeps the library's answer.
TEST_F(Zav3ctl, ARefusedGbpModePointsToDoctorAndIsLogged) {
    // With --port 2 the message names COM2 and points to doctor. The library's answer (-4) goes
    // only to the log at logPath.
    logPath = temp.file("state/zav3manager/zav3manager.log");
    writeFileText(memory / "phone.cfg", "fail.init=-4\n");
    const Outcome read = run({"--port", "2", "read", "18-9", temp.file("x.bin")});
    EXPECT_EQ(read.status, 1);
    // The emulated phone's note comes first on stderr, followed by exactly one error line.
    EXPECT_EQ(read.err, EmulatedPhoneNote + "zav3ctl: Can't Init GPB Mode on COM2: run zav3ctl doctor\n");
    const std::string logged = readFileText(logPath);
    EXPECT_NE(logged.find(" zav3ctl: Can't Init GPB Mode on COM2: InitGBPMode answered -4\n"),
              std::string::npos)
        << logged;
}

// Usage errors end with status 2 and file errors with status 3. Only status-2 cases are checked
// for an empty call list.
TEST_F(Zav3ctl, EveryOtherErrorPathHasItsStatusAndSendsNothing) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said; // on stderr
    };
    writeFileText(temp.path() / "full", "x");
    // The "full" file is why backup refuses that path. For --big 0-80 with --small 0-30, 81 plus
    // 31 slots exceed 99.
    const Case cases[] = {
        {{"frobnicate"}, 2, "'frobnicate' is not a command of zav3ctl"},
        {{"read", "18-9"}, 2, "read takes 2 arguments, not 1"},
        {{"read", "18-300", "x"}, 2, "'18-300' is no section address"},
        {{"erase", "18"}, 2, "'18' is no section address"},
        {{"list", "--big", "9-8"}, 2, "--big takes FIRST-LAST"},
        {{"list", "--big", "0-80", "--small", "0-30"}, 2, "more than 99"},
        {{"list", "--verbose"}, 2, "'--verbose' is not an option of list"},
        {{"--port"}, 2, "--port needs a value"},
        {{"convert", "18-9", "--target", "nonsense"}, 2, "'nonsense' is no firmware target"},
        {{"write", "18-9", "x", "--convert", "1", "--no-convert"}, 2, "exclude each other"},
        {{"write", "18-9", temp.file("missing")}, 3, "Cannot open file"},
        {{"read", "18-9", temp.file("no/such/folder/x")}, 3, "Cannot create file"},
        {{"backup", temp.file("full")}, 2, "is not a new or empty folder"},
        {{"--settings", temp.file("nothing.INI"), "list"}, 3, "Cannot open file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_NE(result.err.find(c.said), std::string::npos) << result.err;
        if (c.status == 2) {
            EXPECT_TRUE(result.calls.empty());
        }
    }
}

TEST(Zav3ctlProgress, StatusTextsShareOneLineOnATerminalAndAreLeftOutElsewhere) {
    std::ostringstream terminal;
    {
        // In Escapes mode each status is "\r" text "\033[K", so a shorter text never shows the
        // rest of a longer one. A message first clears the line with "\r\033[K" and ends with a
        // newline. Leaving the scope clears the last status line, so the stream is compared only
        // after the braces.
        CliUser user(terminal, ProgressLine::Escapes, 1);
        user.status("Downloading data...");
        user.status("Downloaded!");
        user.message("Section uploaded sucsessfully!", "OK!");
        user.status("Checking data...");
    }
    EXPECT_EQ(terminal.str(), "\rDownloading data...\033[K\rDownloaded!\033[K\r\033[K"
                              "Section uploaded sucsessfully!\n\rChecking data...\033[K\r\033[K")
        << "no progress line is left behind";
    std::ostringstream piped;
    {
        // In Off mode with setQuiet, statuses and the OK message are dropped. The error message is
        // still printed with the "zav3ctl: " prefix, and errorShown() reports it.
        CliUser user(piped, ProgressLine::Off, 1);
        user.setQuiet(true);
        user.status("Downloading data...");
        user.message("Section uploaded sucsessfully!", "OK!");
        user.message("Error reading section 18-9", "ERROR");
        EXPECT_TRUE(user.errorShown());
    }
    EXPECT_EQ(piped.str(), "zav3ctl: Error reading section 18-9\n");
}

// A console that shows escape sequences as text gets none: the rest of a longer old text is
// covered with spaces, counted in characters, not bytes.
TEST(Zav3ctlProgress, AConsoleWithoutEscapesHasTheOldTextCoveredWithSpaces) {
    std::ostringstream console;
    {
        // The spaces cover the old text's remainder, counted in characters. "Downloaded!" is 11
        // characters after 19, so 8 spaces. "Erased!" first blanks the 11-character line. The
        // Cyrillic status is 10 characters but 15 bytes, so "Done" is followed by 6 spaces, not
        // 11. The final clear blanks the 4 characters of "Done".
        CliUser user(console, ProgressLine::Spaces, 1);
        user.status("Downloading data...");
        user.status("Downloaded!");
        user.message("Erased!", "OK!");
        user.status("\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F 18-9"); // "Копия 18-9"
        user.status("Done");
    }
    EXPECT_EQ(console.str(), "\rDownloading data...\rDownloaded!" + std::string(8, ' ') + "\r" +
                                 std::string(11, ' ') + "\rErased!\n" +
                                 "\r\xD0\x9A\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F 18-9\rDone" +
                                 std::string(6, ' ') + "\r" + std::string(4, ' ') + "\r");
}

TEST(Zav3ctlHelp, AnsweredOnStandardOutputWithoutThePhone) {
    std::ostringstream out, err;
    std::istringstream in;
    // --help exits with 0 even with a program path that does not exist. Usage goes to the start of
    // stdout, and stderr stays empty.
    const CliEnvironment environment{"/nowhere/zav3ctl", out, err, in};
    EXPECT_EQ(runZav3ctl({"zav3ctl", "--help"}, environment), 0);
    EXPECT_EQ(out.str().rfind("Usage: zav3ctl", 0), 0u);
    EXPECT_EQ(err.str(), "");
}

} // namespace
