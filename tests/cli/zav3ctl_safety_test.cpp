// zav3ctl never reports success for data that is not where it says: writes proved by the phone's
// copy, backups whole or refused, conversions that lose nothing, files written whole or not at
// all, only plain files read, nothing cut short in silence, names safe on a terminal, and Ctrl-C
// that lets the section under way finish.

#include "file_size_limit.h"
#include "zav3ctl_fixture.h"

#include "cli/interrupts.h"
#include "transfer/firmware_targets.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <streambuf>

namespace {

namespace fs = std::filesystem;

// Matches a call by its leading text only, so "WriteNVMFile" catches a write to any section
// whatever its arguments; rfind with position 0 is the starts-with test.
bool anyCall(const Calls& calls, const std::string& prefix) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
}

// Files that a write staged and never renamed into place.
std::vector<std::string> leftovers(const fs::path& folder) {
    std::vector<std::string> found;
    // Walks the whole tree under the folder, subfolders included, and collects every path whose
    // extension is ".part"; an empty result means no staged file was left behind.
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.path().extension() == ".part")
            found.push_back(entry.path().string());
    return found;
}

// A stream whose every write fails, as standard output on a full disk.
class FullStreamBuffer : public std::streambuf {
protected:
    // Returning eof from overflow and 0 from xsputn makes each insertion fail, so an ostream over
    // this buffer sets badbit on its first write, the way a full disk would.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

using Zav3ctlSafety = Zav3ctl;

// The file sent is exactly as long as the section now is (5120 bytes of 0x5a), so matching lengths
// alone cannot pass for a write that took; the failure must come from the phone's answer.
TEST_F(Zav3ctlSafety, AWriteThatDidNotTakeIsNeverReportedDoneWhateverTheSize) {
    // 18-11 holds 5120 bytes; a file of the same size whose write the phone refuses.
    const std::vector<std::uint8_t> before = section("18-11.bin");
    writeBytes(temp.path() / "same-size.bin", std::vector<std::uint8_t>(before.size(), 0x5a));
    // Makes the emulated phone answer -1 to every write of 18-11; the key uses the address form
    // "18-11", not the file name "18-11.bin".
    writeFileText(memory / "phone.cfg", "fail.write.18-11 = -1\n");
    const Outcome write = run({"write", "18-11", temp.file("same-size.bin")});
    EXPECT_EQ(write.status, 1);
    EXPECT_FALSE(has(write.err, "sucsessfully")) << write.err;
    EXPECT_TRUE(has(write.err, "section 18-11 was not written: the phone answered -1 to the write"))
        << write.err;
    // The refused write must leave the section byte for byte as it was.
    EXPECT_EQ(section("18-11.bin"), before);

    // A restore over a section of the same size that the phone will not take.
    writeFileText(memory / "phone.cfg", "");
    // The fault line was cleared just above, so this backup is taken from a phone that answers
    // normally.
    ASSERT_EQ(run({"backup", temp.file("backup")}).status, 0);
    std::vector<std::uint8_t> changed = section("02-18.bin");
    // Flipping one byte of the 12-byte section makes it differ from the backup, so the restore has
    // to write it and meets the refusal set up next.
    changed[11] ^= 0xff;
    writeBytes(memory / "02-18.bin", changed);
    writeFileText(memory / "phone.cfg", "fail.write.2-18 = -1\n");
    const Outcome restore = run({"restore", temp.file("backup"), "--yes"});
    EXPECT_EQ(restore.status, 1);
    EXPECT_TRUE(has(restore.err, "restoring section 2-18 failed")) << restore.err;
    // A failed restore prints no "Restored N sections" summary at all.
    EXPECT_FALSE(has(restore.err, "Restored ")) << restore.err;
    // The phone keeps the changed bytes, not the backup's, because its write was refused.
    EXPECT_EQ(section("02-18.bin"), changed);
}

TEST_F(Zav3ctlSafety, AManifestCutShortOrNotMatchingItsFolderIsRefusedBeforeAnyCall) {
    ASSERT_EQ(run({"backup", temp.file("backup")}).status, 0);
    const fs::path manifest = temp.path() / "backup" / "manifest.txt";
    const std::string whole = readFileText(manifest);
    // The manifest ends with a CRLF line counting its sections; every refusal below rests on that
    // last line.
    EXPECT_TRUE(has(whole, "\r\n# end: 17 sections\r\n")) << whole;

    // Cut at a line's end, so that every line left is whole.
    const std::string cut = whole.substr(0, whole.rfind("18-19\t"));
    struct Case {
        const char* what;
        std::string manifest;
        const char* said;
    };
    // The cut keeps each line before the "18-19" line and drops it and everything after it, so it
    // loses the count line; "miscounted" puts that line back with 17 while fewer section lines
    // remain.
    const Case cases[] = {
        {"cut at a line end", cut, "it does not end with the line that counts its sections"},
        {"empty", "", "it does not end with the line that counts its sections"},
        {"miscounted", cut + "# end: 17 sections\r\n", "does not count the"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFileText(manifest, c.manifest);
        const Outcome restore = run({"restore", temp.file("backup"), "--yes"});
        // Status 3 for every damaged manifest, and no recorded call, not even InitGBPMode, so it
        // is refused before the phone is touched.
        EXPECT_EQ(restore.status, 3);
        EXPECT_TRUE(has(restore.err, c.said)) << restore.err;
        EXPECT_TRUE(restore.calls.empty());
    }

    writeFileText(manifest, whole);
    // With the manifest whole again, a file in the folder that it does not list is enough to
    // refuse the restore.
    writeBytes(temp.path() / "backup" / "18-30.bin", {1, 2, 3});
    const Outcome extra = run({"restore", temp.file("backup"), "--yes"});
    EXPECT_EQ(extra.status, 3);
    EXPECT_TRUE(has(extra.err, "18-30.bin is not in the manifest")) << extra.err;
    EXPECT_TRUE(extra.calls.empty());
}

TEST_F(Zav3ctlSafety, ConvertTouchesOnlyAUfif20ProgramAndKeepsItsOriginal) {
    // Each address holds something other than a UFIF 2.0 program, so each convert must stop with
    // status 1 and neither erase nor write.
    for (const char* address : {"18-15", "2-17", "2-18", "18-10"}) { // GIF, library, prefs, 2.1
        SCOPED_TRACE(address);
        const auto before = filesIn(memory);
        const Outcome convert =
            run({"convert", address, "--target", "6", "--copy", temp.file("copy.prg")});
        EXPECT_EQ(convert.status, 1);
        EXPECT_TRUE(has(convert.err, "holds no UFIF 2.0 program; nothing was changed"))
            << convert.err;
        EXPECT_FALSE(anyCall(convert.calls, "ClearNVMFile"));
        EXPECT_FALSE(anyCall(convert.calls, "WriteNVMFile"));
        EXPECT_EQ(filesIn(memory), before);
    }
    // 18-19 holds 30720 bytes, more than Convert's buffer: a usage error with both figures.
    const Outcome tooLong = run({"convert", "18-19", "--target", "6"});
    // 30720 is more than 21504, so this is a usage error (status 2) found before any erase.
    EXPECT_EQ(tooLong.status, 2);
    EXPECT_TRUE(has(tooLong.err, "section 18-19 holds 30720 bytes, more than convert takes "
                                 "(21504)"))
        << tooLong.err;
    EXPECT_FALSE(anyCall(tooLong.calls, "ClearNVMFile"));

    // The write-back fails: the phone has lost the section, the copies have not.
    const ScopedEnvironment stateHome("XDG_STATE_HOME", temp.file("state").c_str());
    // The history goes under the temporary state folder set just above, so the undo further down
    // finds the step this convert records.
    const std::vector<std::uint8_t> original = section("18-09.bin");
    // Convert erases the section before writing it back; with the write refused, the section is
    // gone from the phone, as checked next.
    writeFileText(memory / "phone.cfg", "fail.write.18-9 = -1\n");
    const Outcome failed =
        run({"convert", "18-9", "--target", "6", "--copy", temp.file("kept.prg")});
    EXPECT_EQ(failed.status, 1);
    // The erase took and the write-back did not, so the phone holds no file for 18-9 at all.
    EXPECT_FALSE(fs::exists(memory / "18-09.bin"));
    EXPECT_TRUE(has(failed.err, "section 18-9 was erased and was not written back: the phone "
                                "answered -1 to the write. The converted program is in " +
                                    temp.file("kept.prg") + ", the program as it was in " +
                                    temp.file("kept.prg.orig")))
        << failed.err;
    // The .orig copy beside the --copy file holds the program as it was before the conversion.
    EXPECT_EQ(readBytes(temp.path() / "kept.prg.orig"), original);
    // For this program the converted copy has the same length as the original.
    EXPECT_EQ(readBytes(temp.path() / "kept.prg").size(), original.size());
    // The advice works as given: the history puts the program back, and so does the copy, which
    // is UFIF 2.0 and so is sent only when told to go as it is.
    const std::string advice = ". zav3ctl undo --force puts the program back as it was, as does "
                               "zav3ctl write --no-convert 18-9 " +
                               temp.file("kept.prg.orig") + "; zav3ctl write 18-9 " +
                               temp.file("kept.prg") + " writes the converted one\n";
    // Each command named in the advice is run below: undo --force first, then write --no-convert
    // of the .orig copy.
    EXPECT_TRUE(has(failed.err, advice)) << failed.err;
    writeFileText(memory / "phone.cfg", "");
    // Without --force the undo refuses (status 1), because what the failed write left on the phone
    // is not known.
    EXPECT_EQ(run({"undo", "--yes"}).status, 1) << "what the failed write left is not known";
    const Outcome undone = run({"undo", "--force", "--yes"});
    EXPECT_EQ(undone.status, 0) << undone.err;
    EXPECT_EQ(section("18-09.bin"), original);
    // Removing the file again stands for the erased section, so the write of the .orig copy is
    // checked on its own.
    fs::remove(memory / "18-09.bin");
    const Outcome written =
        run({"write", "--no-convert", "18-9", temp.file("kept.prg.orig"), "--no-history"});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(section("18-09.bin"), original);
}

// Each command runs once with file growth capped by FileSizeLimit and is then checked after the
// cap's block has ended.
TEST_F(Zav3ctlSafety, AFullDiskLeavesEveryFileWholeOrAsItWas) {
    // read: 18-19 (30720 bytes) over an existing file, with room for 8 KiB.
    writeFileText(temp.path() / "old.bin", "the old file");
    {
        // The limit holds only inside this block; 30720 bytes cannot fit in 8192.
        const FileSizeLimit disk(8192);
        const Outcome read = run({"read", "18-19", temp.file("old.bin")});
        EXPECT_EQ(read.status, 3);
        EXPECT_TRUE(has(read.err, "Cannot create file")) << read.err;
    }
    // The failed read must leave old.bin holding its old text, not a part of the section.
    EXPECT_EQ(readFileText(temp.path() / "old.bin"), "the old file");

    // backup: stops at the first section that does not fit, passes for no backup, and can be
    // run again into the same folder.
    {
        const FileSizeLimit disk(8192);
        const Outcome backup = run({"backup", temp.file("backup")});
        // The first backed-up section, 18-9, holds 9216 bytes (see the --sizes-only list below),
        // more than 8192, so no section is saved.
        EXPECT_EQ(backup.status, 3);
        EXPECT_TRUE(has(backup.err, "is incomplete (0 sections saved) and has no manifest"))
            << backup.err;
    }
    // Without a manifest the folder cannot pass as a backup; the restore below refuses it with
    // status 3.
    EXPECT_FALSE(fs::exists(temp.path() / "backup" / "manifest.txt"));
    EXPECT_EQ(run({"restore", temp.file("backup"), "--yes"}).status, 3);
    // A second backup into the same half-written folder succeeds, and its restore then passes.
    EXPECT_EQ(run({"backup", temp.file("backup")}).status, 0);
    EXPECT_EQ(run({"restore", temp.file("backup"), "--yes"}).status, 0);
    // Neither the failed read nor the failed backup left a staged .part file anywhere under the
    // temporary folder.
    EXPECT_TRUE(leftovers(temp.path()).empty());
}

// Each argument list starts with the program name, so args[1] names the case in the trace.
TEST_F(Zav3ctlSafety, StandardOutputThatCannotBeWrittenIsAFileError) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{"zav3ctl", "list"},
                                                 {"zav3ctl", "read", "18-9", "-"},
                                                 {"zav3ctl", "--help"}}) {
        SCOPED_TRACE(args[1]);
        // A fresh failing buffer and streams for each case, so no error state carries over.
        FullStreamBuffer full;
        std::ostream out(&full);
        std::ostringstream err;
        std::istringstream in;
        // The environment is built by hand so that standard output is the failing stream; the
        // lambda binds the link to the recording library.
        const CliEnvironment environment{
            temp.file("zav3ctl"), out, err, in, false, false, [](PhoneLink& link) {
                return link.bindEntryPoints(recording_link::entryPoints(GBP_LIBRARY_DIR),
                                            recording_link::libraryPath(GBP_LIBRARY_DIR));
            }};
        // runZav3ctl is called directly, not through run(), because only here can the output
        // stream be chosen; all three runs end with status 3.
        EXPECT_EQ(runZav3ctl(args, environment), 3);
        EXPECT_TRUE(has(err.str(), "cannot write standard output")) << err.str();
    }
}

TEST_F(Zav3ctlSafety, OnlyPlainFilesAreRead) {
    // A named pipe, which is no regular file; the write and --settings runs below must refuse it
    // with status 3 rather than read from it.
    ASSERT_EQ(mkfifo(temp.file("pipe").c_str(), 0600), 0);
    writeFileText(temp.path() / "huge.INI", "[Manager]\r\n");
    // 3ull << 30 is 3221225472, the figure the refusal must name against the 65536-byte limit for
    // a settings file.
    fs::resize_file(temp.path() / "huge.INI", 3ull << 30); // sparse: costs no disk
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"write", "18-11", "/dev/zero"}, "'/dev/zero' is not a regular file"},
        {{"write", "18-11", temp.file("pipe")}, "is not a regular file"},
        {{"--settings", "/dev/zero", "list"}, "'/dev/zero' is not a regular file"},
        {{"--settings", temp.file("pipe"), "list"}, "is not a regular file"},
        {{"--settings", temp.file("huge.INI"), "list"},
         "holds 3221225472 bytes, more than a settings file may (65536)"},
    };
    const auto before = filesIn(memory);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, 3);
        EXPECT_TRUE(has(result.err, c.said)) << result.err;
        // No link call at all: every refusal comes before the phone is opened.
        EXPECT_TRUE(result.calls.empty());
    }
    EXPECT_EQ(filesIn(memory), before);

    // A settings file is read once: its ranges count.
    writeFileText(temp.path() / "ranges.INI", "[Manager]\r\nFirstBig=12\r\nBigSlots=1\r\n"
                                              "FirstSmall=12\r\nSmallSlots=1\r\n");
    // FirstBig=12 with BigSlots=1 gives only 18-12, and FirstSmall=12 with SmallSlots=1 gives only
    // 2-12, so exactly two rows show that the file's ranges were used.
    EXPECT_EQ(run({"--settings", temp.file("ranges.INI"), "list"}).out,
              "18-12   Program   7252  UFIF 2    ELF Hello\n"
              "2-12    Program    960  PRG 3     Tiny\n");
}

TEST_F(Zav3ctlSafety, NothingIsCutShortInSilence) {
    // 70000 bytes, more than 65535; byte i is i*7 taken mod 256, so a shifted or truncated copy
    // would not compare equal.
    std::vector<std::uint8_t> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    writeBytes(memory / "18-21.bin", big);
    const Outcome read = run({"read", "18-21", temp.file("big.bin")});
    EXPECT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(readBytes(temp.path() / "big.bin"), big);
    // The same section sent to standard output must match byte for byte as well.
    EXPECT_EQ(run({"read", "18-21", "-"}).out, std::string(big.begin(), big.end()));

    // With ranges 9-9 and 10-10 only 18-9 and 2-10 are listed; --sizes-only gives "Unknown" and
    // "-" for what would otherwise be read from the section.
    const Outcome sizes = run({"list", "--sizes-only", "--big", "9-9", "--small", "10-10"});
    EXPECT_EQ(sizes.out, "18-9    Unknown   9216  -\n"
                         "2-10    Unknown   1792  -\n");
}

TEST_F(Zav3ctlSafety, ControlCharactersInNamesAreEscaped) {
    std::vector<std::uint8_t> program = section("18-09.bin");
    const std::string name = "Hello UFIF 2.0";
    const std::string hostile = "A\tB\nC\x1b[2J\x07"
                                "wxyz";
    // The replacement has the same 14 characters as the name, so the section keeps its length and
    // layout.
    ASSERT_EQ(hostile.size(), name.size());
    // std::search finds the first place the name's bytes occur; the assert stops the test if the
    // program does not hold them.
    const auto at = std::search(program.begin(), program.end(), name.begin(), name.end());
    ASSERT_NE(at, program.end());
    std::copy(hostile.begin(), hostile.end(), at);
    writeBytes(memory / "18-09.bin", program);

    const Outcome list = run({"list", "--big", "9-9", "--small", "10-10"});
    // The first row must show each control byte as a backslash escape.
    EXPECT_EQ(list.out.substr(0, list.out.find('\n') + 1),
              "18-9    Program   9216  UFIF 2    A\\tB\\nC\\x1b[2J\\x07wxyz\n");
    // Only two newlines in the whole output: the tab and newline inside the name did not split a
    // row.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 2);
    // No raw escape byte reaches the terminal.
    EXPECT_EQ(list.out.find('\x1b'), std::string::npos);
}

TEST_F(Zav3ctlSafety, CtrlCLetsTheSectionUnderWayFinish) {
    // Installs a hook that raises SIGINT inside the run the moment a recorded call equals the
    // wanted text.
    const auto interruptAt = [](const std::string& wanted) {
        recording_link::onEveryCall([wanted](const std::string& call) {
            if (call == wanted)
                simulateInterrupt(SIGINT);
        });
    };
    // Convert: the interrupt comes with the erase; the program is written back all the same.
    interruptAt("ClearNVMFile(18,9)");
    // The interrupt comes as the section is erased; the program is written back all the same, so
    // the run ends with status 0.
    const Outcome convert =
        run({"convert", "18-9", "--target", "6", "--copy", temp.file("copy.prg")});
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_TRUE(
        has(convert.err, "interrupted by SIGINT; the steps on section 18-9 were finished first"));
    EXPECT_EQ(section("18-09.bin"), readBytes(temp.path() / "copy.prg"));

    // Backup: stops between sections, leaves no backup, runs again into the same folder.
    interruptAt("ReadNVMFile(18,10,6144)");
    const Outcome backup = run({"backup", temp.file("backup")});
    // 130 is 128 plus SIGINT's number, 2; the read of 18-10 under way when the signal came is
    // finished, so 2 sections (18-9 and 18-10) are saved.
    EXPECT_EQ(backup.status, 130);
    EXPECT_TRUE(has(backup.err, "interrupted. zav3ctl: the backup in " + temp.file("backup") +
                                    " is incomplete (2 sections saved)"))
        << backup.err;
    EXPECT_FALSE(fs::exists(temp.path() / "backup" / "manifest.txt"));
    // An empty hook turns the interrupt off, so the next backup runs through.
    recording_link::onEveryCall({});
    ASSERT_EQ(run({"backup", temp.file("backup")}).status, 0);

    // Restore (every section written, though the phone matches): the section being written is
    // finished and checked; the rest is named.
    interruptAt("WriteNVMFile(18,10,6144)");
    // --force makes every section a write even though the phone matches, so the interrupt at
    // 18-10's write can be placed.
    const Outcome restore = run({"restore", temp.file("backup"), "--yes", "--force"});
    // 18-10 was finished and checked and is counted as restored; every later section is listed as
    // not restored.
    EXPECT_EQ(restore.status, 130);
    EXPECT_TRUE(has(restore.err, "interrupted; restored: 18-9, 18-10; not restored: 18-11, "))
        << restore.err;
}

TEST_F(Zav3ctlSafety, CommandLineDetails) {
    // Target 7 is past the last index, 6, so this is a usage error with status 2.
    const Outcome badTarget = run({"write", "18-18", temp.file("x"), "--convert", "7"});
    EXPECT_EQ(badTarget.status, 2);
    EXPECT_TRUE(has(badTarget.err, "'7' is no firmware target: the index of one is 0 to 6"))
        << badTarget.err;

    const Outcome help = run({"--help"});
    std::string manual = readFileText(ZAV3CTL_MAN_PAGE);
    // The man page writes a hyphen as "\-"; each is replaced so its target lines compare with the
    // help text.
    for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-"))
        manual.replace(at, 2, "-");
    for (std::size_t i = 0; i < FirmwareTargetCount; ++i) {
        // Each target shows as its index, two spaces and its text, in both --help and the manual.
        const std::string listed = std::to_string(i) + "  " + FirmwareTargets[i];
        EXPECT_TRUE(has(help.out, listed)) << listed;
        EXPECT_TRUE(has(manual, listed)) << listed;
    }

    const Outcome listHelp = run({"list", "--help"});
    EXPECT_EQ(listHelp.status, 0);
    // The help for list starts with its usage line and makes no link call.
    EXPECT_EQ(listHelp.out.rfind("Usage: zav3ctl [OPTIONS] list", 0), 0u) << listHelp.out;
    EXPECT_TRUE(listHelp.calls.empty());

    // --big and --small before the command count for every command that uses the ranges.
    EXPECT_EQ(run({"--big", "12-12", "--small", "12-12", "list"}).out,
              "18-12   Program   7252  UFIF 2    ELF Hello\n"
              "2-12    Program    960  PRG 3     Tiny\n");

    EXPECT_EQ(run({"--version"}).out, "zav3ctl (ZAV3 Manager) " ZAV_VERSION "\n");
    EXPECT_EQ(std::string(ZAV_VERSION), "1.7.1");

    // GNU forms: --opt=value, and "--" before an argument that starts with a dash.
    EXPECT_EQ(run({"--big=12-12", "--small=12-12", "list"}).out,
              "18-12   Program   7252  UFIF 2    ELF Hello\n"
              "2-12    Program    960  PRG 3     Tiny\n");
    writeFileText(temp.path() / "-dash.bin", "dash");
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    // "--" ends the options, so "-dash.bin" is taken as the file; the working folder is switched
    // so the relative name resolves, and restored right after.
    const Outcome dashed = run({"write", "--", "18-21", "-dash.bin"});
    fs::current_path(before);
    EXPECT_EQ(dashed.status, 0) << dashed.err;
    EXPECT_EQ(readFileText(memory / "18-21.bin"), "dash");
    // A flag given "=value" is a usage error.
    EXPECT_EQ(run({"list", "--json=yes"}).status, 2) << "a flag takes no value";

    // The trace: every call, its arguments and result, on standard error.
    const Outcome traced = run({"--trace", "read", "2-18", "-"});
    EXPECT_TRUE(has(traced.err, "gbp: InitGBPMode(port 1) = 0 ("));
    EXPECT_TRUE(has(traced.err, "gbp: GetNVMFileSize(group 2, slot 18) = 12 ("));
    EXPECT_TRUE(has(traced.err, "gbp: ReadNVMFile(group 2, slot 18, size 12) = 12 ("));
    EXPECT_TRUE(has(traced.err, "gbp: EndGBPMode() = 0 (")) << traced.err;
    // Standard output holds only the 12 bytes of section 2-18.
    EXPECT_EQ(traced.out.size(), 12u) << "data stays apart from the trace";
    {
        // ZAV3_TRACE=1 turns the trace on as --trace does; once the block ends, the erase below
        // prints no "gbp:" lines.
        const ScopedEnvironment environment("ZAV3_TRACE", "1");
        EXPECT_TRUE(has(run({"erase", "18-21"}).err, "gbp: ClearNVMFile(group 18, slot 21) = 0"));
    }
    EXPECT_FALSE(has(run({"erase", "18-21"}).err, "gbp:")) << "off by default";

    // Standard input as the file to write.
    const std::vector<std::uint8_t> data(100, 0x42);
    // The second argument to run is standard input; "-" sends those 100 bytes to the section.
    const Outcome fromInput = run({"write", "18-21", "-"}, std::string(data.begin(), data.end()));
    EXPECT_EQ(fromInput.status, 0) << fromInput.err;
    EXPECT_EQ(section("18-21.bin"), data);
}

TEST_F(Zav3ctlSafety, AStopBeforeTheFirstChangeChangesNothing) {
    ASSERT_EQ(run({"backup", temp.file("backup")}).status, 0);
    writeBytes(temp.path() / "data.bin", std::vector<std::uint8_t>(100, 0x42));
    struct Case {
        std::vector<std::string> args;
        // the stop is raised at the occurrence-th time this call is recorded.
        std::string at; // the call with which the stop comes
        int occurrence;
    };
    // In the convert, the second InitGBPMode opens the erase's period, since the read had a period
    // of its own.
    const Case cases[] = {
        {{"write", "18-21", temp.file("data.bin")}, "InitGBPMode(1)", 1},
        {{"erase", "18-11"}, "InitGBPMode(1)", 1},
        // Between the convert's read and its erase, the copies already made.
        {{"convert", "18-9", "--target", "6", "--copy", temp.file("copy.prg")},
         "InitGBPMode(1)",
         2},
        {{"restore", temp.file("backup"), "--yes", "--force"}, "InitGBPMode(1)", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        const auto before = filesIn(memory);
        // Counted afresh for each case; the hook holds it by reference.
        int seen = 0;
        recording_link::onEveryCall([&](const std::string& call) {
            if (call == c.at && ++seen == c.occurrence)
                simulateInterrupt(SIGINT);
        });
        const Outcome stopped = run(c.args);
        recording_link::onEveryCall({});
        // 130 with a message saying the phone was not changed, and neither a write nor an erase
        // among the calls.
        EXPECT_EQ(stopped.status, 130) << stopped.err;
        EXPECT_TRUE(has(stopped.err, "zav3ctl: stopped by SIGINT; nothing was changed on the "
                                     "phone\n"))
            << stopped.err;
        EXPECT_FALSE(anyCall(stopped.calls, "WriteNVMFile"));
        EXPECT_FALSE(anyCall(stopped.calls, "ClearNVMFile"));
        ASSERT_FALSE(stopped.calls.empty());
        // The run still closes the GBP mode period it had opened.
        EXPECT_EQ(stopped.calls.back(), "EndGBPMode()") << "no GBP mode period left open";
        EXPECT_EQ(filesIn(memory), before);
    }
}

TEST_F(Zav3ctlSafety, NothingEmptyIsWritten) {
    writeFileText(temp.path() / "empty.prg", "");
    const auto before = filesIn(memory);
    // An empty file is a usage error (status 2) sent before any link call, and the message points
    // to erase instead.
    const Outcome file = run({"write", "18-9", temp.file("empty.prg")});
    EXPECT_EQ(file.status, 2);
    EXPECT_TRUE(has(file.err, temp.file("empty.prg") + " is empty: nothing was sent. To empty "
                                                       "section 18-9, use zav3ctl erase 18-9"))
        << file.err;
    EXPECT_TRUE(file.calls.empty());
    // The same for empty standard input.
    const Outcome input = run({"write", "18-9", "-"}, "");
    EXPECT_EQ(input.status, 2);
    EXPECT_TRUE(has(input.err, "standard input is empty")) << input.err;
    EXPECT_TRUE(input.calls.empty());
    EXPECT_EQ(filesIn(memory), before);
}

TEST_F(Zav3ctlSafety, SmallerDetailsAsAUserExpectsThem) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;
    };
    writeBytes(temp.path() / "data.bin", {1, 2, 3});
    // A section far longer than one read carries.
    writeFileText(memory / "18-21.bin", "");
    // 100u << 20 is 104857600 bytes, the figure the read must refuse as more than the 16777216 one
    // read may carry.
    fs::resize_file(memory / "18-21.bin", 100u << 20);
    const Case cases[] = {
        {{"write", "18-18", temp.file("data.bin"), "--convert", "-1"},
         2,
         "'-1' is no firmware target: give the index of one, 0 to 6, or its text"},
        {{"write", "18-18", temp.file("data.bin"), "--convert", "6x"},
         2,
         "'6x' is no firmware target"},
        {{"convert", "18-9", "--target=0x37"}, 2, "'0x37' is no firmware target"},
        {{"--port=0", "list"}, 2, "'0' is no port number: 1 (COM1) to 256"},
        {{"--port", "257", "list"}, 2, "'257' is no port number"},
        {{"read", "18-21", temp.file("big.bin")},
         1,
         "zav3ctl: Section 18-21 is too big to read: 104857600 bytes, more than the 16777216 "
         "that one read may carry"},
    };
    // Status 2 means a usage error found before any link call; the too-big read is status 1,
    // because it asked the phone for the size first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome result = run(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(has(result.err, c.said)) << result.err;
        // The raw parser text and the old "Error getting section" wording must never show; each
        // case names its own error.
        EXPECT_FALSE(has(result.err, "is not a valid integer value")) << result.err;
        EXPECT_FALSE(has(result.err, "Error getting section")) << result.err;
        if (c.status == 2) {
            EXPECT_TRUE(result.calls.empty());
        }
    }
    // The refused read creates no output file.
    EXPECT_FALSE(fs::exists(temp.path() / "big.bin"));
}

TEST_F(Zav3ctlSafety, SettingsThatCannotBeUsedAreReplacedAndSaidSo) {
    struct Case {
        const char* manager; // the [Manager] lines
        std::vector<std::string> args;
        std::vector<std::string> said; // after "zav3ctl: FILE: "
    };
    // FirstSmall=250 with SmallSlots=10 would run to slot 259, past 255; BigSlots=90 with
    // SmallSlots=10 make 100 rows, more than 99.
    const Case cases[] = {
        {"FirstBig=300\r\n",
         {"list", "--sizes-only"},
         {"FirstBig=300 is no slot (0 to 255); the default big slots 18-9 to 18-29 are used"}},
        {"FirstBig=300\r\nBigSlots=-5\r\n",
         {"list", "--sizes-only"},
         {"FirstBig=300 is no slot (0 to 255); the default big slots 18-9 to 18-29 are used",
          "BigSlots=-5 is no number of slots; the default big slots 18-9 to 18-29 are used"}},
        {"FirstSmall=250\r\nSmallSlots=10\r\n",
         {"list", "--sizes-only"},
         {"SmallSlots=10 slots from slot 250 go past slot 255; the default small slots 2-10 to "
          "2-14 are used"}},
        {"BigSlots=90\r\nSmallSlots=10\r\n",
         {"list", "--sizes-only"},
         {"BigSlots=90 and SmallSlots=10 are more than 99 rows together; the default ranges "
          "are used"}},
        {"COM-Port=99999999999\r\nSmallSlots=x\r\n",
         {"list", "--sizes-only"},
         {"COM-Port=99999999999 is not a number; COM1 is used", "SmallSlots=x is not a number; 5 "
                                                                "is used"}},
        // What a command does not use, or its options replace, is not its concern.
        {"COM-Port=99999999999\r\nFirstBig=300\r\n", {"--port", "1", "read", "2-18", "-"}, {}},
        {"FirstBig=300\r\n", {"list", "--sizes-only", "--big", "9-9"}, {}},
    };
    const std::string settings = temp.file("settings.INI");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.manager);
        writeFileText(settings, std::string("[Manager]\r\n") + c.manager);
        // --settings goes before the command's own arguments.
        std::vector<std::string> args = {"--settings", settings};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Outcome result = run(args);
        EXPECT_EQ(result.status, 0) << result.err;
        std::string said;
        for (const std::string& line : c.said)
            said += "zav3ctl: " + settings + ": " + line + "\n";
        // What the command itself says of the emulated phone is not the settings' concern.
        std::string err = result.err;
        // Only the first copy of the emulated-phone note is removed before the compare.
        if (const std::size_t note = err.find(EmulatedPhoneNote); note != std::string::npos)
            err.erase(note, EmulatedPhoneNote.size());
        // The compare is exact, so a setting the command does not use, or one its options replace,
        // must raise no warning at all.
        EXPECT_EQ(err, said);
    }
    // The defaults took their place: all 26 watched slots.
    writeFileText(settings, "[Manager]\r\nFirstBig=300\r\n");
    const Outcome list = run({"--settings", settings, "list", "--sizes-only"});
    // The default ranges 18-9 to 18-29 (21 slots) and 2-10 to 2-14 (5 slots) give 26 rows.
    EXPECT_EQ(std::count(list.out.begin(), list.out.end(), '\n'), 26);
}

TEST_F(Zav3ctlSafety, ListEscapesWhatReordersOrBreaksALine) {
    // The ringer's name is UTF-16: "Morning bell" becomes "A<RLO>B<LS>Cng bell".
    std::vector<std::uint8_t> ringer = section("18-16.bin");
    // The name is UTF-16 little-endian: each ASCII letter is followed by a zero byte.
    const std::vector<std::uint8_t> name = {'M', 0, 'o', 0, 'r', 0, 'n', 0, 'i', 0};
    const auto at = std::search(ringer.begin(), ringer.end(), name.begin(), name.end());
    ASSERT_NE(at, ringer.end());
    // Ten bytes overwrite "Morni" with A, U+202E, B, U+2028, C; the rest, "ng bell", stays.
    const std::vector<std::uint8_t> hostile = {'A', 0, 0x2e, 0x20, 'B', 0, 0x28, 0x20, 'C', 0};
    std::copy(hostile.begin(), hostile.end(), at);
    writeBytes(memory / "18-16.bin", ringer);

    const Outcome list = run({"list", "--big", "16-16", "--small", "10-10"});
    EXPECT_EQ(list.out.substr(0, list.out.find('\n') + 1),
              "18-16   Other     2048  -         10 sec ringer: A\\u202eB\\u2028Cng bell\n");
    // In UTF-8 both U+202E and U+2028 start with the bytes E2 80, so their absence means neither
    // character reached the output raw.
    EXPECT_EQ(list.out.find("\xe2\x80"), std::string::npos);
    // The JSON caption carries the same escapes as the plain row.
    const Outcome json = run({"list", "--json", "--big", "16-16", "--small", "10-10"});
    EXPECT_TRUE(has(json.out, "\"caption\":\"10 sec ringer: A\\u202eB\\u2028Cng bell\""))
        << json.out;
}

} // namespace
