/*
 * Tests how prg3LineWord turns one text line into an optional 32-bit word or a ZavError. They also
 * test how buildPrg3LibraryImage gathers the words of many lines and how prg3LibraryBytes lays
 * those words out as bytes. Two tables state the expected word, error or size for each line or
 * list of lines. Each table is walked under SCOPED_TRACE, so a failure names its case. Separate
 * tests pin down line order, an error raised from inside the build, and the byte order of each
 * word.
 */
#include "mod/prg3_library_text.h"
#include "platform/zav_error.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// When error is set, the word is not checked: the case expects prg3LineWord to throw a ZavError
// whose what() is exactly that text.
struct LineCase {
    const char* line;
    std::optional<std::uint32_t> word;
    const char* error; // the message raised, or nullptr
};

// Worked cases: "RELEASE=12" gives 1 and "X=1 RELEASE=4" gives 1, because only the one character
// after the first "=" in the line is read. "release=3 x" gives no word at all. A bare hex word
// runs to a single space and holds at most eight digits, so "000000010 x" falls to the integer
// rule and reads as decimal 10. "-5 x" wraps to 0xFFFFFFFB, and a tab or a leading blank gives no
// word.
const LineCase LineCases[] = {
    // release lines: one character after the first "="
    {"RELEASE=3", 3, nullptr},
    {"RELEASE=12", 1, nullptr},
    {"X=1 RELEASE=4", 1, nullptr},
    {"#RELEASE=2", 2, nullptr},
    {"RELEASE=0x5", 0, nullptr},
    {"RELEASE=", std::nullopt, "'' is not a valid integer value"},
    {"RELEASE=x", std::nullopt, "'x' is not a valid integer value"},
    {"RELEASE=\xC3\xA9", std::nullopt, "'\xC3\xA9' is not a valid integer value"}, // UTF-8
    {"RELEASE=\xE9", std::nullopt, "'\xD0\xB9' is not a valid integer value"},     // 8-bit
    {"RELEASE=\xE0\x80\x80", std::nullopt, "'\xD0\xB0' is not a valid integer value"}, // overlong
    {"RELEASE= 5", std::nullopt, "' ' is not a valid integer value"},
    {"a=b RELEASE=7", std::nullopt, "'b' is not a valid integer value"},
    {"release=3 x", std::nullopt, nullptr},
    {"RELEASE 3", std::nullopt, nullptr},
    // entry lines: bare hex first
    {"1A2B printf", 0x1A2B, nullptr},
    {"1A2B ", 0x1A2B, nullptr},
    {"1a2b  two blanks", 0x1A2B, nullptr},
    {"10 x", 0x10, nullptr},
    {"ffffffff x", 0xFFFFFFFF, nullptr},
    {"0 x", 0, nullptr},
    // then the integer text rule
    {"100000000 x", 100000000, nullptr},
    {"000000010 x", 10, nullptr}, // nine digits are too many for hex
    {"$1F x", 0x1F, nullptr},
    {"0x1F x", 0x1F, nullptr},
    {"X1F x", 0x1F, nullptr},
    {"-5 x", 0xFFFFFFFB, nullptr},
    {"+7 x", 7, nullptr},
    {"-2147483648 x", 0x80000000, nullptr},
    // no word
    {"1A2B", std::nullopt, nullptr},
    {"1A2B\tname", std::nullopt, nullptr},
    {"12G4 x", std::nullopt, nullptr},
    {"999999999999 x", std::nullopt, nullptr},
    {"$ x", std::nullopt, nullptr},
    {"# list", std::nullopt, nullptr},
    {"#", std::nullopt, nullptr},
    {" 1A2B x", std::nullopt, nullptr},
    {" ", std::nullopt, nullptr},
    {"", std::nullopt, nullptr},
    {"printf 1A2B", std::nullopt, nullptr},
};

// ADD_FAILURE rather than FAIL keeps the loop going, so one line that does not throw does not hide
// the cases after it.
TEST(Prg3LibraryText, WordOfEachLine) {
    for (const auto& c : LineCases) {
        SCOPED_TRACE(std::string("line: '") + c.line + "'");
        if (c.error) {
            try {
                prg3LineWord(c.line);
                ADD_FAILURE() << "no error raised";
            } catch (const ZavError& e) {
                EXPECT_STREQ(e.what(), c.error);
            }
        } else {
            EXPECT_EQ(prg3LineWord(c.line), c.word);
        }
    }
}

// Builds lines "0 sym", "1 sym" and so on, each giving one word under the bare-hex rule ("10 sym"
// gives 0x10). A count of lines is then also the count of words.
std::vector<std::string> entryLines(std::size_t count) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i)
        lines.push_back(std::to_string(i) + " sym");
    return lines;
}

// head is taken by value, so the function appends to its own copy and returns that.
std::vector<std::string> concat(std::vector<std::string> head,
                                const std::vector<std::string>& middle,
                                const std::vector<std::string>& tail = {}) {
    head.insert(head.end(), middle.begin(), middle.end());
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// wordCount is the expected size of image.words, even when tooBig is set.
struct ImageCase {
    const char* name;
    std::vector<std::string> lines;
    std::size_t wordCount;
    bool tooBig;
};

// 512 words fit and 513 do not. With 600 lines the image still holds 513 words, so reading stops
// at the first word past the limit. In the last case "RELEASE=x" would throw if it were read, as
// in BadReleaseLineStopsTheBuild. The test passing without an exception shows that line is never
// reached.
const ImageCase ImageCases[] = {
    {"empty file", {}, 0, false},
    {"only comments", {"# PRG3 library", "#", "# end"}, 0, false},
    {"512 entries fit", entryLines(512), 512, false},
    {"512 entries among comments fit", concat({"# head"}, entryLines(512), {"", "# tail"}), 512,
     false},
    {"513 entries are too big", entryLines(513), 513, true},
    {"reading stops at the 513th word", entryLines(600), 513, true},
    {"a bad release line past the limit is never read", concat(entryLines(513), {"RELEASE=x"}), 513,
     true},
};

TEST(Prg3LibraryText, ImageSizeAndLimit) {
    for (const auto& c : ImageCases) {
        SCOPED_TRACE(c.name);
        const Prg3LibraryImage image = buildPrg3LibraryImage(c.lines);
        EXPECT_EQ(image.words.size(), c.wordCount);
        EXPECT_EQ(image.tooBig, c.tooBig);
        // Bytes are checked only for images within the limit: four per word, so 512 words give
        // 2048 bytes.
        if (!c.tooBig) {
            EXPECT_EQ(prg3LibraryBytes(image.words).size(), 4 * c.wordCount);
        }
    }
}

// Lines giving no word (comment, blank, "not a number") leave no gap. "RELEASE=3" adds 3 in its
// place, "-1 x" gives 0xFFFFFFFF and "$10 y" gives 0x10.
TEST(Prg3LibraryText, WordsFollowTheLineOrder) {
    const std::vector<std::string> lines = {
        "# symbols", "RELEASE=3", "", "1A2B printf", "not a number", "-1 x", "$10 y",
    };
    const Prg3LibraryImage image = buildPrg3LibraryImage(lines);
    EXPECT_EQ(image.words, (std::vector<std::uint32_t>{3, 0x1A2B, 0xFFFFFFFF, 0x10}));
    EXPECT_FALSE(image.tooBig);
}

// The error escapes buildPrg3LibraryImage even after a good line, so the caller gets no image at
// all.
TEST(Prg3LibraryText, BadReleaseLineStopsTheBuild) {
    const std::vector<std::string> lines = {"1A2B printf", "RELEASE=", "2 x"};
    try {
        buildPrg3LibraryImage(lines);
        FAIL() << "no error raised";
    } catch (const ZavError& e) {
        EXPECT_STREQ(e.what(), "'' is not a valid integer value");
    }
}

// Each word becomes four bytes, least significant first: 0x12345678 gives 78 56 34 12 and 0x80
// gives 80 00 00 00. An empty list gives no bytes.
TEST(Prg3LibraryText, BytesAreLeastSignificantFirst) {
    const Bytes bytes = prg3LibraryBytes({0x12345678, 0xFFFFFFFB, 0, 0x80});
    EXPECT_EQ(bytes,
              (Bytes{0x78, 0x56, 0x34, 0x12, 0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x80, 0, 0, 0}));
    EXPECT_TRUE(prg3LibraryBytes({}).empty());
}

} // namespace
