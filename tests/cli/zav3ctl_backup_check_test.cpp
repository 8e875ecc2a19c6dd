// A backup checked without the phone, by zav3ctl verify and by sha256sum, and a restore that
// only says what it would change.

#include "zav3ctl_fixture.h"

#include "platform/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using Zav3ctlBackupCheck = Zav3ctl;

TEST_F(Zav3ctlBackupCheck, VerifyAndSha256sumCheckABackupWithoutThePhone) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    // Run from inside the backup, since SHA256SUMS names its files relative to it; with --quiet
    // only failures print, and the exit status is nonzero on any of them.
    const std::string check = "cd '" + backup.string() + "' && sha256sum --quiet -c SHA256SUMS";
    EXPECT_EQ(std::system(check.c_str()), 0) << "an independent tool agrees";

    const Outcome whole = run({"verify", backup.string()});
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_EQ(whole.out, backup.string() + ": 17 sections, every file as its manifest says\n");
    // An empty log means verify made no link call at all, not even InitGBPMode.
    EXPECT_TRUE(whole.calls.empty()) << "no phone needed";

    std::vector<std::uint8_t> damaged = readBytes(backup / "18-10.bin");
    // Flipping one bit keeps the file's size, so only its digest can show the damage.
    damaged[0] ^= 1;
    writeBytes(backup / "18-10.bin", damaged);
    // A second fault in the same run: both must be reported, not just the first.
    fs::remove(backup / "02-17.bin");
    const Outcome broken = run({"verify", backup.string()});
    EXPECT_EQ(broken.status, 1);
    EXPECT_TRUE(has(broken.err, "18-10.bin does not match the manifest")) << broken.err;
    EXPECT_TRUE(has(broken.err, "02-17.bin is missing")) << broken.err;
    // The damaged file is named against both lists it is checked by.
    EXPECT_TRUE(has(broken.err, "18-10.bin does not match SHA256SUMS")) << broken.err;
    EXPECT_NE(std::system(check.c_str()), 0);
}

TEST_F(Zav3ctlBackupCheck, ADryRunComparesAndChangesNothing) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string(), "--big", "9-11", "--small", "10-10"}).status, 0);
    std::vector<std::uint8_t> other = section("18-10.bin");
    // Flipping the last byte makes 18-10 differ, and removing 18-11 makes it missing, giving all
    // three states in the expected output.
    other.back() ^= 1;
    writeBytes(memory / "18-10.bin", other);
    fs::remove(memory / "18-11.bin");
    // Names and contents of every section file, compared after the dry run.
    const auto before = filesIn(memory);

    const Outcome dry = run({"restore", backup.string(), "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "18-9\tsame\n18-10\tdiffers\n18-11\tmissing\n2-10\tsame\n2-16\tsame\n"
                       "2-17\tsame\n2-18\tsame\n");
    EXPECT_EQ(filesIn(memory), before);
    // The dry run may read the phone, but no call may write or clear a section.
    for (const std::string& call : dry.calls) {
        EXPECT_EQ(call.find("Write"), std::string::npos) << call;
        EXPECT_EQ(call.find("Clear"), std::string::npos) << call;
    }
}

// SHA256SUMS is what `sha256sum -c` checks: one that lost lines checks fewer files without a
// word, so a backup's own check requires it to list every file, once.
TEST_F(Zav3ctlBackupCheck, Sha256sumsMustListEveryFileOnce) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    const fs::path sums = backup / "SHA256SUMS";
    const std::string whole = readFileText(sums);
    // Each line is a 64-character digest, two spaces and the name, so stepping back 64 from the
    // name's separator gives the start of 18-10's line; the cut removes it through its newline.
    const std::size_t cutFrom = whole.find("  18-10.bin\n") - 64;
    const std::string cut = whole.substr(0, cutFrom) + whole.substr(whole.find('\n', cutFrom) + 1);
    // Runs from the manifest.txt line's digest to the end of the text; appended to the whole list
    // it gives the duplicate case.
    const std::string manifestLine = whole.substr(whole.find("  manifest.txt") - 64);
    writeFileText(backup / "notes.txt", "my notes\n");
    // A digest in form only, so sha256sum itself also fails on notes.txt, which is the second
    // message of that case.
    const std::string notes(64, 'a'); // not its checksum either
    struct Case {
        const char* what;
        std::optional<std::string> sums; // none: no file
        std::vector<std::string> said;
    };
    const Case cases[] = {
        {"a line cut", cut, {"SHA256SUMS does not list 18-10.bin"}},
        {"emptied", "", {"SHA256SUMS is empty"}},
        {"missing", std::nullopt, {"SHA256SUMS is missing"}},
        {"a line twice", whole + manifestLine, {"SHA256SUMS lists manifest.txt twice"}},
        {"an extra line",
         whole + notes + "  notes.txt\n",
         {"SHA256SUMS lists notes.txt, which is not a file of the backup",
          "notes.txt does not match SHA256SUMS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed first so that the missing case leaves no file behind.
        fs::remove(sums);
        if (c.sums)
            writeFileText(sums, *c.sums);
        const Outcome verify = run({"verify", backup.string()});
        EXPECT_EQ(verify.status, 1);
        for (const std::string& said : c.said)
            EXPECT_TRUE(has(verify.err, backup.string() + "/" + said)) << verify.err;
        EXPECT_EQ(verify.out, "");
        // A backup its own check rejects makes restore stop with status 3 before any phone call.
        const Outcome restore = run({"restore", backup.string(), "--yes"});
        EXPECT_EQ(restore.status, 3);
        EXPECT_TRUE(has(restore.err, c.said.front() + "; nothing was written")) << restore.err;
        EXPECT_TRUE(restore.calls.empty());
    }
    // The original list checks out even with notes.txt still in the folder: files the list does
    // not name are not faults.
    writeFileText(sums, whole);
    EXPECT_EQ(run({"verify", backup.string()}).status, 0) << "notes of the user's own stay allowed";
}

// Whatever form of the list `sha256sum -c` takes, verify takes too: upper-case digests, binary
// mode's "*name", "./name", the tagged form, comment and blank lines; sha256sum itself is the
// judge that each form is one it accepts.
TEST_F(Zav3ctlBackupCheck, VerifyTakesEveryFormSha256sumTakes) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    const fs::path sums = backup / "SHA256SUMS";
    const std::vector<std::string> lines = splitTextLines(readFileText(sums));
    struct Case {
        const char* what;
        std::function<std::string(const std::string& digest, const std::string& name)> line;
        std::string extra;
    };
    const auto upper = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), ::toupper);
        return text;
    };
    const std::vector<Case> cases = {
        {"upper case", [&](auto d, auto n) { return upper(d) + "  " + n; }, ""},
        {"binary mode", [](auto d, auto n) { return d + " *" + n; }, ""},
        {"./name", [](auto d, auto n) { return d + "  ./" + n; }, ""},
        {"tagged", [](auto d, auto n) { return "SHA256 (" + n + ") = " + d; }, ""},
        {"comments and blank lines", [](auto d, auto n) { return d + "  " + n; },
         "# made by hand\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = c.extra;
        for (const std::string& line : lines)
            text += c.line(line.substr(0, 64), line.substr(66)) + "\n";
        writeFileText(sums, text);
        // sha256sum has to accept the form first, so a failure here blames the case, not verify.
        ASSERT_EQ(std::system(("cd '" + backup.string() + "' && sha256sum --quiet -c SHA256SUMS")
                                  .c_str()),
                  0)
            << text;
        const Outcome verify = run({"verify", backup.string()});
        EXPECT_EQ(verify.status, 0) << verify.err;
    }
}

TEST_F(Zav3ctlBackupCheck, EachFileIsNamedForWhatIsWrongWithIt) {
    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);

    // A damaged manifest says so, and the files it would have listed are not blamed for it.
    const std::string manifest = readFileText(backup / "manifest.txt");
    // One tab-separated line with CRLF, whose digest field is the only fault.
    writeFileText(backup / "manifest.txt", "18-9\t12\tnot-a-digest\tProgram\tx\r\n");
    const Outcome damaged = run({"verify", backup.string()});
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(has(damaged.err, "manifest.txt is damaged: line 1: 'not-a-digest' is no SHA-256 "
                                 "digest"))
        << damaged.err;
    // While the manifest cannot be read, its section files are not reported as unlisted.
    EXPECT_FALSE(has(damaged.err, "not in the manifest")) << damaged.err;
    writeFileText(backup / "manifest.txt", manifest);

    // A section file that is there but cannot be read is not missing.
    const std::vector<std::uint8_t> program = readBytes(backup / "18-10.bin");
    fs::remove(backup / "18-10.bin");
    // A folder under the file's name exists but is not a regular file.
    fs::create_directory(backup / "18-10.bin");
    const Outcome folder = run({"verify", backup.string()});
    EXPECT_EQ(folder.status, 1);
    EXPECT_TRUE(has(folder.err, "18-10.bin cannot be read (it is not a regular file)"))
        << folder.err;
    EXPECT_FALSE(has(folder.err, "is missing")) << folder.err;
    fs::remove(backup / "18-10.bin");
    writeBytes(backup / "18-10.bin", program);
    // Skipped for root, whom permission bits do not stop from reading.
    if (geteuid() != 0) { // the administrator reads any file
        fs::permissions(backup / "18-10.bin", fs::perms::none);
        const Outcome unreadable = run({"verify", backup.string()});
        // Put back right after the run, so the final verify sees a readable file.
        fs::permissions(backup / "18-10.bin", fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_TRUE(has(unreadable.err, "18-10.bin cannot be read")) << unreadable.err;
        EXPECT_FALSE(has(unreadable.err, "is missing")) << unreadable.err;
    }
    // With everything restored, the backup verifies again.
    EXPECT_EQ(run({"verify", backup.string()}).status, 0);
}

TEST_F(Zav3ctlBackupCheck, OneSectionIsCountedAsOne) {
    // Leaves the phone holding a single section.
    for (const auto& [name, bytes] : filesIn(memory))
        if (name != "18-09.bin")
            fs::remove(memory / name);
    const fs::path backup = temp.path() / "backup";
    const Outcome saved = run({"backup", backup.string()});
    // The count is singular: "1 section", not "1 sections".
    EXPECT_EQ(saved.err, EmulatedPhoneNote + "Saved 1 section in " + backup.string() + "\n");
    const std::string manifest = readFileText(backup / "manifest.txt");
    EXPECT_TRUE(has(manifest, "\r\n# end: 1 section\r\n")) << manifest;
    EXPECT_EQ(run({"verify", backup.string()}).out,
              backup.string() + ": 1 section, every file as its manifest says\n");

    // "1 sections", as a hand may write it, reads as well; another count is named as such.
    const auto withClosing = [&](const std::string& closing) {
        // Keeps everything before the closing line and puts a new one in its place.
        const std::string text = manifest.substr(0, manifest.find("# end: ")) + closing + "\r\n";
        writeFileText(backup / "manifest.txt", text);
        const std::string sums =
            "cd '" + backup.string() + "' && sha256sum 18-09.bin manifest.txt > SHA256SUMS";
        EXPECT_EQ(std::system(sums.c_str()), 0);
        return run({"verify", backup.string()});
    };
    EXPECT_EQ(withClosing("# end: 1 sections").status, 0);
    const Outcome two = withClosing("# end: 2 sections");
    EXPECT_EQ(two.status, 1);
    EXPECT_TRUE(has(two.err, "'# end: 2 sections' does not count the 1 section it lists"))
        << two.err;
}

TEST_F(Zav3ctlBackupCheck, TheManifestKeepsNoControlCharacterOfAName) {
    std::vector<std::uint8_t> program = section("18-09.bin");
    const std::string name = "Hello UFIF 2.0";
    const std::string hostile = std::string("A\x1b[2J\x07\x7f", 7) + "wxyz123";
    // Same length as the name, so copying it over the name keeps the program's size and every
    // other byte.
    ASSERT_EQ(hostile.size(), name.size());
    const auto at = std::search(program.begin(), program.end(), name.begin(), name.end());
    ASSERT_NE(at, program.end());
    std::copy(hostile.begin(), hostile.end(), at);
    writeBytes(memory / "18-09.bin", program);

    const fs::path backup = temp.path() / "backup";
    ASSERT_EQ(run({"backup", backup.string()}).status, 0);
    const std::string manifest = readFileText(backup / "manifest.txt");
    // Control bytes are written as \x and two hex digits, printable ones as they are.
    EXPECT_TRUE(has(manifest, "\tProgram\tA\\x1b[2J\\x07\\x7fwxyz123\r\n")) << manifest;
    // Every byte of the manifest must be tab, CR, LF or at least 0x20 and not 0x7f.
    for (const unsigned char c : manifest)
        EXPECT_TRUE(c == '\t' || c == '\r' || c == '\n' || (c >= 0x20 && c != 0x7f))
            << static_cast<int>(c);
    // The manifest with the escaped name still matches its own files.
    EXPECT_EQ(run({"verify", backup.string()}).status, 0);
}

} // namespace
