// Our Windows-1251 table against glibc's iconv, which keeps its own table of the character set.

#include "platform/text_decoding.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <set>
#include <string>

namespace {

class Iconv1251 {
public:
    Iconv1251() : cd_(iconv_open("UTF-8", "CP1251")) {}
    ~Iconv1251() {
        if (valid())
            iconv_close(cd_);
    }
    Iconv1251(const Iconv1251&) = delete;
    Iconv1251& operator=(const Iconv1251&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // The byte as UTF-8, or nothing where iconv has no character for it.
    std::optional<std::string> decode(std::uint8_t byte) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char in[1] = {static_cast<char>(byte)};
        char out[8] = {};
        char* inAt = in;
        char* outAt = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        if (iconv(cd_, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1))
            return std::nullopt;
        return std::string(out, outAt);
    }

private:
    iconv_t cd_;
};

TEST(Windows1251Oracle, EveryByteDecodesAsIconvDecodesIt) {
    Iconv1251 iconv1251;
    ASSERT_TRUE(iconv1251.valid()) << "glibc's CP1251 converter is missing";
    std::set<int> withoutCharacter;
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<std::uint8_t>(b);
        const std::string ours = decodeWindows1251(&byte, 1);
        const std::optional<std::string> theirs = iconv1251.decode(byte);
        if (!theirs) {
            withoutCharacter.insert(b);
            continue;
        }
        EXPECT_EQ(ours, *theirs);
        // A lone high byte is never UTF-8, so a text read from a file falls back to the table.
        if (b >= 0x80) {
            EXPECT_EQ(characterAt(std::string(1, static_cast<char>(byte)), 0), *theirs);
        }
    }
    // Windows-1251 leaves 0x98 unassigned. A name holding it is still shown: as U+FFFD, the
    // replacement character, so that the grid marks the spot instead of dropping the byte.
    EXPECT_EQ(withoutCharacter, std::set<int>{0x98});
    const std::uint8_t unassigned = 0x98;
    EXPECT_EQ(decodeWindows1251(&unassigned, 1), "\xEF\xBF\xBD");
}

} // namespace
