/*
 * Tests an emulated phone that keeps each memory section as a file in a folder. Each test gets an
 * empty temporary folder and a phone whose folder callback returns it. The sleeper is swapped for
 * one that only records the requested delays. Tests write section files or the config file
 * straight to disk, enter GBP mode on port 1, then call size, read, write and clear. They check
 * both the returned codes and what is left in the folder. The config file is read again on each
 * call, so rewriting it halfway through a test changes the very next call.
 */
#include "emulated_phone.h"
#include "gbp_results.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Sections shared by most tests. Small18 sits in group 2, so it counts against capacity like the
// group 18 sections.
const NvmSection Big9{18, 9};
const NvmSection Big10{18, 10};
const NvmSection Small18{2, 18};

// A phone over an empty memory folder of its own, with helpers that look at the files directly.
class EmulatedPhoneTest : public ::testing::Test {
  protected:
    EmulatedPhoneTest() {
        // The recorder stands in for real sleeping, so line-speed tests run at once and can check
        // each delay. The constructor body runs after every member is built, so delays already
        // exists when the lambda is stored.
        phone.setSleeper([this](std::chrono::milliseconds delay) { delays.push_back(delay); });
    }

    // The path the phone itself uses for a section, so tests can plant, read or check files behind
    // its back.
    fs::path file(NvmSection section) const { return folder.path() / sectionFileName(section); }

    void putSection(NvmSection section, const std::string& bytes) {
        writeFileText(file(section), bytes);
    }

    std::string sectionBytes(NvmSection section) const { return readFileText(file(section)); }

    void configure(const std::string& text) {
        writeFileText(folder.path() / PhoneConfigFileName, text);
    }

    // An ASSERT inside a helper ends only the helper, so a failed entry does not stop the calling
    // test.
    void enter() { ASSERT_EQ(phone.initGbpMode(1), 0); }

    TempFolder folder;
    // folder is declared before phone, so it is built first. The lambda is only called later, when
    // the phone needs its folder.
    EmulatedPhone phone{[this] { return folder.path(); }};
    std::vector<std::chrono::milliseconds> delays;
};

// The ports tried include negative and out-of-byte values, and only 1 is accepted. A refused init
// must leave the phone out of GBP mode.
TEST_F(EmulatedPhoneTest, OnlyPortOneHasThePhone) {
    for (int port : {0, 2, 3, 4, -1, 256}) {
        EXPECT_LT(phone.initGbpMode(port), 0) << port;
        EXPECT_FALSE(phone.inGbpMode()) << port;
    }
    EXPECT_EQ(phone.initGbpMode(1), 0);
    EXPECT_TRUE(phone.inGbpMode());
    EXPECT_EQ(phone.endGbpMode(), 0);
    EXPECT_FALSE(phone.inGbpMode());
}

// Runs twice: once with the phone never entered, once after entering and ending. Either way
// nothing may change on disk and the buffer's first byte stays 0.
TEST_F(EmulatedPhoneTest, ReadWriteAndSizeNeedGbpMode) {
    putSection(Big9, "program");
    std::array<std::uint8_t, 16> buffer{};
    const std::uint8_t data[3] = {1, 2, 3};

    for (bool afterEnd : {false, true}) {
        SCOPED_TRACE(afterEnd ? "after EndGBPMode" : "never entered");
        if (afterEnd) {
            enter();
            phone.endGbpMode();
        }
        EXPECT_EQ(phone.sectionSize(Big9), GbpResult::NotInGbpMode);
        EXPECT_EQ(phone.readSection(Big9, buffer.data(), 16), GbpResult::NotInGbpMode);
        EXPECT_EQ(phone.writeSection(Big9, data, 3), GbpResult::NotInGbpMode);
        EXPECT_EQ(phone.writeSection(Big10, data, 3), GbpResult::NotInGbpMode);
        EXPECT_EQ(sectionBytes(Big9), "program");
        EXPECT_FALSE(fs::exists(file(Big10)));
        EXPECT_EQ(buffer[0], 0);
    }
}

// Unlike the other section calls, clear needs no GBP mode.
TEST_F(EmulatedPhoneTest, EraseWorksInAndOutOfGbpMode) {
    putSection(Big9, "a");
    putSection(Big10, "b");
    EXPECT_EQ(phone.clearSection(Big9), 0);
    EXPECT_FALSE(fs::exists(file(Big9)));
    enter();
    EXPECT_EQ(phone.clearSection(Big10), 0);
    EXPECT_FALSE(fs::exists(file(Big10)));
    EXPECT_EQ(phone.sectionSize(Big10), GbpResult::NoSuchSection);
    // Erasing what is not there is no failure.
    EXPECT_EQ(phone.clearSection(Big10), 0);
}

// -153 is the same code as GbpResult::NoSuchSection, here checked by its number.
TEST_F(EmulatedPhoneTest, MissingSectionAnswers153) {
    enter();
    std::array<std::uint8_t, 8> buffer{};
    EXPECT_EQ(phone.sectionSize(Big9), -153);
    EXPECT_EQ(phone.readSection(Big9, buffer.data(), 8), -153);
}

TEST_F(EmulatedPhoneTest, ReadCopiesAtMostTheBufferSize) {
    const std::string content = "0123456789";
    putSection(Big9, content);
    enter();
    struct Case {
        int size;
        int expected;
    };
    // With 10 bytes stored, the count copied is min(size, 10): 0 gives 0, 4 gives 4, 10 gives 10,
    // and 128 gives 10.
    for (const Case& c : {Case{0, 0}, Case{4, 4}, Case{10, 10}, Case{128, 10}}) {
        SCOPED_TRACE(c.size);
        // Four extra 0xEE bytes past the requested size act as a guard to catch writes beyond it.
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(c.size) + 4, 0xEE);
        EXPECT_EQ(phone.readSection(Big9, buffer.data(), c.size), c.expected);
        EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + c.expected),
                  content.substr(0, static_cast<std::size_t>(c.expected)));
        // Nothing past the count is touched.
        for (std::size_t i = static_cast<std::size_t>(c.expected); i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], 0xEE) << i;
    }
    // Reads of any size leave the stored section at its 10 bytes.
    EXPECT_EQ(phone.sectionSize(Big9), 10);
}

// A read with a null buffer fails even with size 0, whereas a zero-length write with a null source
// succeeds (see the next test). No refused call may touch the file or create Big10.
TEST_F(EmulatedPhoneTest, BadArgumentsFailAndChangeNothing) {
    putSection(Big9, "keep");
    enter();
    std::array<std::uint8_t, 4> buffer{};
    const std::uint8_t data[4] = {'n', 'e', 'w', '!'};
    EXPECT_LT(phone.readSection(Big9, nullptr, 4), 0);
    EXPECT_LT(phone.readSection(Big9, nullptr, 0), 0);
    EXPECT_LT(phone.readSection(Big9, buffer.data(), -1), 0);
    EXPECT_LT(phone.writeSection(Big9, data, -1), 0);
    EXPECT_LT(phone.writeSection(Big9, nullptr, 4), 0);
    EXPECT_LT(phone.writeSection(Big10, nullptr, 1), 0);
    EXPECT_EQ(sectionBytes(Big9), "keep");
    EXPECT_FALSE(fs::exists(file(Big10)));
}

// A write truncates rather than overlays: 3 new bytes replace 25 old ones.
TEST_F(EmulatedPhoneTest, WriteReplacesTheWholeSection) {
    putSection(Big9, "a much longer old content");
    enter();
    const std::uint8_t data[3] = {'n', 'e', 'w'};
    EXPECT_EQ(phone.writeSection(Big9, data, 3), 3);
    EXPECT_EQ(sectionBytes(Big9), "new");
    EXPECT_EQ(phone.writeSection(Big10, data, 2), 2);
    EXPECT_EQ(sectionBytes(Big10), "ne");
    // No scratch files left behind.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
        ++files;
    // Only the two section files exist afterwards, so any scratch file used for writing has been
    // removed.
    EXPECT_EQ(files, 2u);
}

TEST_F(EmulatedPhoneTest, WriteOfZeroBytesLeavesAnExistingEmptySection) {
    enter();
    const std::uint8_t data[1] = {0};
    // Both a real pointer and null are tried, with the section reset to "old" each time. A
    // zero-byte write leaves an empty file, not a missing section.
    for (const std::uint8_t* source : {data, static_cast<const std::uint8_t*>(nullptr)}) {
        putSection(Big9, "old");
        EXPECT_EQ(phone.writeSection(Big9, source, 0), 0);
        EXPECT_TRUE(fs::exists(file(Big9)));
        EXPECT_EQ(phone.sectionSize(Big9), 0);
    }
}

TEST_F(EmulatedPhoneTest, WriteThatDoesNotFitDoesNotTake) {
    // Worked numbers: capacity 1000, with 600 bytes in Big9 and 300 in Small18, leaves 100 free.
    configure("capacity=1000\n");
    putSection(Big9, std::string(600, 'a'));
    putSection(Small18, std::string(300, 'p'));
    enter();
    const std::vector<std::uint8_t> data(1000, 'b');

    // 600 + 300 + 101 > 1000: refused, and the section stays as it was (missing).
    EXPECT_LT(phone.writeSection(Big10, data.data(), 101), 0);
    // The refused write did not create even an empty Big10.
    EXPECT_EQ(phone.sectionSize(Big10), -153);
    // 600 + 300 + 100 = 1000 fills the capacity exactly.
    EXPECT_EQ(phone.writeSection(Big10, data.data(), 100), 100);

    // A rewrite counts the section's old size as free again: 700 fits exactly after 600 goes.
    putSection(Big10, "");
    EXPECT_EQ(phone.writeSection(Big9, data.data(), 700), 700);
    // 300 + 701 = 1001, one byte over. The refused rewrite keeps Big9's 700 bytes from the
    // previous call.
    EXPECT_LT(phone.writeSection(Big9, data.data(), 701), 0);
    EXPECT_EQ(sectionBytes(Big9), std::string(700, 'b'));
    EXPECT_EQ(phone.sectionSize(Big9), 700);
}

TEST_F(EmulatedPhoneTest, InjectedFailuresHitOnlyTheirCallAndSection) {
    putSection(Big9, "nine");
    putSection(Big10, "ten");
    putSection({18, 11}, "eleven");
    putSection({18, 12}, "twelve");
    // Each key names a call and a section as group-index, and its value is the result returned
    // instead.
    configure("fail.size.18-11=-7\nfail.read.18-12=-1\nfail.write.18-9=-9\nfail.clear.18-10=-4\n");
    enter();
    std::array<std::uint8_t, 8> buffer{};
    const std::uint8_t data[2] = {'x', 'y'};

    EXPECT_EQ(phone.sectionSize({18, 11}), -7);
    // The size failure belongs to 18-11 only; 18-12 still answers with the six bytes of "twelve".
    EXPECT_EQ(phone.sectionSize({18, 12}), 6);
    EXPECT_EQ(phone.readSection({18, 12}, buffer.data(), 8), -1);
    // The injected read failure copies nothing into the buffer.
    EXPECT_EQ(buffer[0], 0);
    // 18-11 fails only for size, so reading it still copies all six bytes of "eleven".
    EXPECT_EQ(phone.readSection({18, 11}, buffer.data(), 8), 6);
    EXPECT_EQ(phone.writeSection(Big9, data, 2), -9);
    // The write failure on Big9 returns before the file is replaced.
    EXPECT_EQ(sectionBytes(Big9), "nine");
    EXPECT_EQ(phone.writeSection(Big10, data, 2), 2);
    EXPECT_EQ(phone.clearSection(Big10), -4);
    // The clear failure on Big10 leaves its file in place, while Big9's write-only failure does
    // not block its clear.
    EXPECT_TRUE(fs::exists(file(Big10)));
    EXPECT_EQ(phone.clearSection(Big9), 0);
}

TEST_F(EmulatedPhoneTest, InjectedInitFailureKeepsThePhoneOutOfGbpMode) {
    configure("fail.init=-2\n");
    // The configured init failure is returned as it stands, and GBP mode stays off.
    EXPECT_EQ(phone.initGbpMode(1), -2);
    EXPECT_FALSE(phone.inGbpMode());
}

TEST_F(EmulatedPhoneTest, ConfigIsReadAfreshOnEveryCall) {
    putSection(Big9, "nine");
    enter();
    EXPECT_EQ(phone.sectionSize(Big9), 4);
    configure("fail.size.18-9=-30\n");
    EXPECT_EQ(phone.sectionSize(Big9), -30);
    // A comment-only config and a removed config file both mean no injected failures.
    configure("# all well again\n");
    EXPECT_EQ(phone.sectionSize(Big9), 4);
    fs::remove(folder.path() / PhoneConfigFileName);
    EXPECT_EQ(phone.sectionSize(Big9), 4);
}

TEST_F(EmulatedPhoneTest, LineSpeedDelaysTransfersByTheirSize) {
    // 500 bytes are stored but the buffer offers 2000, so the read delay shows which count is
    // used.
    putSection(Big9, std::string(500, 'a'));
    enter();
    std::vector<std::uint8_t> buffer(2000);
    phone.readSection(Big9, buffer.data(), 2000);
    EXPECT_TRUE(delays.empty()) << "no speed set: no delay";

    configure("speed=1000\n");
    // At 1000 bytes per second, the delay is bytes moved in milliseconds. The read moves the 500
    // stored bytes, not the 2000 the buffer could hold, giving 500 ms. The write moves 2000,
    // giving 2000 ms.
    EXPECT_EQ(phone.readSection(Big9, buffer.data(), 2000), 500);
    EXPECT_EQ(phone.writeSection(Big10, buffer.data(), 2000), 2000);
    phone.sectionSize(Big9);
    // sectionSize moves no section data, so it adds no delay and only two are recorded.
    ASSERT_EQ(delays.size(), 2u);
    EXPECT_EQ(delays[0].count(), 500);
    EXPECT_EQ(delays[1].count(), 2000);

    // A silly speed never hangs the manager for hours.
    configure("speed=1\n");
    // At 1 byte per second, 500 bytes would mean a delay of 500 seconds. It is cut to MaxLineDelay
    // instead.
    phone.readSection(Big9, buffer.data(), 2000);
    EXPECT_EQ(delays.back(), EmulatedPhone::MaxLineDelay);
}

TEST_F(EmulatedPhoneTest, OddEntriesInTheFolderAreFailuresNotCrashes) {
    // A directory where Big9's file belongs makes every call on Big9 fail. Size fails with an
    // error other than -153, and clear leaves the directory in place.
    fs::create_directory(file(Big9));
    fs::create_directory(folder.path() / "junk");
    // The 5000-byte file and the directory are not sections, so the write to Big10 fits a capacity
    // of 10.
    writeFileText(folder.path() / "notes.txt", std::string(5000, 'x'));
    enter();
    std::array<std::uint8_t, 8> buffer{};
    const std::uint8_t data[2] = {'x', 'y'};
    EXPECT_LT(phone.sectionSize(Big9), 0);
    EXPECT_NE(phone.sectionSize(Big9), -153);
    EXPECT_LT(phone.readSection(Big9, buffer.data(), 8), 0);
    EXPECT_LT(phone.writeSection(Big9, data, 2), 0);
    EXPECT_LT(phone.clearSection(Big9), 0);
    EXPECT_TRUE(fs::is_directory(file(Big9)));
    // Files that are no sections do not count against the capacity.
    configure("capacity=10\n");
    EXPECT_EQ(phone.writeSection(Big10, data, 2), 2);
}

TEST_F(EmulatedPhoneTest, AFolderThatVanishedMidSessionHoldsNoSections) {
    putSection(Big9, "nine");
    enter();
    // The folder vanishes after GBP mode was entered.
    fs::remove_all(folder.path());
    std::array<std::uint8_t, 8> buffer{};
    const std::uint8_t data[2] = {'x', 'y'};
    // A missing folder reads as a phone with no sections: size and read give -153, a write fails,
    // and clearing succeeds as for any missing section.
    EXPECT_EQ(phone.sectionSize(Big9), -153);
    EXPECT_EQ(phone.readSection(Big9, buffer.data(), 8), -153);
    EXPECT_LT(phone.writeSection(Big9, data, 2), 0);
    EXPECT_EQ(phone.clearSection(Big9), 0);
    EXPECT_FALSE(fs::exists(folder.path())) << "only entering GBP mode makes a new phone";
}

TEST_F(EmulatedPhoneTest, EnteringGbpModeKeepsAnExistingEmptyFolderEmpty) {
    enter();
    // A folder that already exists, even empty, gets no demo content.
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST_F(EmulatedPhoneTest, EnteringGbpModeOnAMissingFolderCreatesTheDemoPhone) {
    // Two missing levels lie above the memory folder, and entering GBP mode creates them all along
    // with the demo sections.
    const fs::path fresh = folder.path() / "new" / "phone";
    EmulatedPhone newPhone([&] { return fresh; });
    EXPECT_EQ(newPhone.initGbpMode(1), 0);
    // The demo holds 9216 bytes in 18-9 and nothing in 18-18.
    EXPECT_EQ(newPhone.sectionSize(Big9), 9216);
    EXPECT_EQ(newPhone.sectionSize({18, 18}), -153);
}

TEST_F(EmulatedPhoneTest, APhoneFolderThatIsAFileCannotEnterGbpMode) {
    const fs::path notAFolder = folder.path() / "phone";
    writeFileText(notAFolder, "x");
    EmulatedPhone newPhone([&] { return notAFolder; });
    // A plain file where the memory folder should be makes init fail instead of overwriting it.
    EXPECT_LT(newPhone.initGbpMode(1), 0);
    EXPECT_FALSE(newPhone.inGbpMode());
}

} // namespace
