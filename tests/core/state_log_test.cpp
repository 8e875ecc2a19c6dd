/*
 * Tests the program log. programLogPath chooses where it lives, and appendLogEntry adds
 * time-stamped entries, makes its folder owner-only and keeps the file and its .1 copy within a
 * byte limit. Where the path can't be written, appendLogEntry returns false rather than failing.
 * escapeControlCharacters is checked for writing control bytes as hex escapes.
 */
#include "platform/state_log.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

TEST(StateLog, LivesInTheUsersStateFolder) {
    ScopedEnvironment home("HOME", "/home/someone");
    struct Case {
        const char* stateHome; // null: unset
        const char* log;
    };
    // XDG_STATE_HOME counts only when it is an absolute path; unset, empty or relative, the log
    // falls under HOME's .local/state.
    const Case cases[] = {
        {nullptr, "/home/someone/.local/state/zav3manager/zav3manager.log"},
        {"", "/home/someone/.local/state/zav3manager/zav3manager.log"},
        {"relative/state", "/home/someone/.local/state/zav3manager/zav3manager.log"},
        {"/var/state", "/var/state/zav3manager/zav3manager.log"},
    };
    for (const Case& c : cases) {
        ScopedEnvironment state("XDG_STATE_HOME", c.stateHome);
        EXPECT_EQ(programLogPath(), c.log) << (c.stateHome ? c.stateHome : "(unset)");
    }
}

TEST(StateLog, EntriesAreAppendedWithTheTimeInAPrivateFolderMadeForThem) {
    TempFolder temp;
    const fs::path log = temp.path() / "state" / "zav3manager" / "zav3manager.log";
    ASSERT_TRUE(appendLogEntry(log.string(), "first\n  with a second line\n"));
    ASSERT_TRUE(appendLogEntry(log.string(), "second"));
    // The stamp is 26 characters: date, time and a signed four-digit offset, each followed by one
    // space. The second entry gains a final newline, while the first keeps the one it brought.
    const std::string stamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4} )";
    EXPECT_TRUE(
        std::regex_match(readFileText(log),
                         std::regex(stamp + "first\n  with a second line\n" + stamp + "second\n")))
        << readFileText(log);
    // Only the owner may read, write or enter the folder the first call created.
    EXPECT_EQ(fs::status(log.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(StateLog, StaysBoundedHoweverOftenItIsWritten) {
    TempFolder temp;
    const fs::path log = temp.path() / "zav3manager.log";
    const fs::path older = temp.path() / "zav3manager.log.1";
    constexpr std::uintmax_t limit = 1000;
    // Each entry takes about 96 bytes (26 for the stamp, 69 of text, 1 newline), so a 1000-byte
    // file holds about ten. Two hundred of them push older entries out many times over.
    for (int entry = 0; entry < 200; ++entry) {
        ASSERT_TRUE(appendLogEntry(log.string(),
                                   "entry " + std::to_string(entry) + std::string(60, '.'), limit));
        ASSERT_LE(fs::file_size(log), limit) << entry;
    }
    EXPECT_LE(fs::file_size(older), limit);
    EXPECT_GT(fs::file_size(log) + fs::file_size(older), limit) << "nothing lost before its time";
    EXPECT_NE(readFileText(log).find("entry 199."), std::string::npos) << "the newest is kept";
    EXPECT_EQ(readFileText(log).find("entry 100."), std::string::npos) << "the oldest are gone";
    // An entry longer than the whole log is cut to fit.
    ASSERT_TRUE(appendLogEntry(log.string(), std::string(5000, 'x'), limit));
    EXPECT_LE(fs::file_size(log), limit);
    EXPECT_EQ(readFileText(log).back(), '\n');
}

TEST(StateLog, ALogThatCannotBeWrittenIsAnAnswerNeverAnError) {
    TempFolder temp;
    writeFileText(temp.path() / "a-file", "in the way\n");
    fs::create_directories(temp.path() / "folder" / "zav3manager.log");
    ASSERT_EQ(::mkfifo(temp.file("pipe.log").c_str(), 0600), 0);
    const std::string unwritable[] = {
        (temp.path() / "a-file" / "zav3manager" / "zav3manager.log").string(),
        (temp.path() / "folder" / "zav3manager.log").string(),
        temp.file("pipe.log"), // its opening would wait for a reader
    };
    // A path through a regular file, a folder standing where the log should be and a FIFO each
    // give false.
    for (const std::string& log : unwritable)
        EXPECT_FALSE(appendLogEntry(log, "lost")) << log;
    // Failing to create folders under the file leaves the file's text as it was.
    EXPECT_EQ(readFileText(temp.path() / "a-file"), "in the way\n");
}

TEST(StateLog, ControlCharactersAreWrittenOut) {
    const std::pair<std::string, std::string> cases[] = {
        {"/home/ann/phone", "/home/ann/phone"},
        {"line\nbreak", "line\\x0Abreak"},
        {"tab\there\r", "tab\\x09here\\x0D"},
        {"\x1b[31mred", "\\x1B[31mred"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7F"},
        {"Телефон/ü", "Телефон/ü"},
    };
    // Bytes below 0x20 and 0x7F become \x with two uppercase hex digits; multibyte UTF-8 letters
    // and ordinary path characters pass unchanged.
    for (const auto& [text, escaped] : cases)
        EXPECT_EQ(escapeControlCharacters(text), escaped);
}

} // namespace
