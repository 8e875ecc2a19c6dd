// PRG3 library text files the user uploads, and the section image built from them.
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "utf8_check.h"

#include "mod/prg3_library_text.h"
#include "platform/file_io.h"
#include "platform/little_endian.h"
#include "platform/zav_error.h"

#include <optional>
#include <string>
#include <vector>

namespace {

const std::string MessageStart = "'";
const std::string MessageEnd = "' is not a valid integer value";

bool isReleaseLine(const std::string& line) {
    return line.find(ReleaseMarker) != std::string::npos;
}

// Only the one character after the first "=" is read: a digit gives its value, anything else
// raises, naming that character whole, as UTF-8.
std::size_t releaseCharacterAt(const std::string& line) {
    return line.find('=') + 1;
}

void checkReleaseWord(const std::string& line, const std::optional<std::uint32_t>& word) {
    const std::size_t at = releaseCharacterAt(line);
    FUZZ_CHECK(word.has_value());
    FUZZ_CHECK(at < line.size() && line[at] >= '0' && line[at] <= '9');
    FUZZ_CHECK(*word == static_cast<std::uint32_t>(line[at] - '0'));
}

void checkReleaseError(const std::string& line, const std::string& message) {
    const std::size_t at = releaseCharacterAt(line);
    if (at < line.size() && line[at] == '\0') {
        FUZZ_CHECK(message == MessageStart); // the message is a C string
        return;
    }
    FUZZ_CHECK(message.size() >= MessageStart.size() + MessageEnd.size());
    FUZZ_CHECK(message.compare(0, MessageStart.size(), MessageStart) == 0);
    FUZZ_CHECK(message.compare(message.size() - MessageEnd.size(), MessageEnd.size(), MessageEnd) ==
               0);
    const std::string named = message.substr(
        MessageStart.size(), message.size() - MessageStart.size() - MessageEnd.size());
    const auto character = decodeUtf8Strictly(named);
    FUZZ_CHECK(character);
    FUZZ_CHECK(character->size() == (at < line.size() ? 1u : 0u));
    FUZZ_CHECK(named.size() != 1 || named[0] < '0' || named[0] > '9');
}

// What the image must be, from the lines one at a time: the words up to the first one too many,
// or the error of the first bad release line before that.
struct Expected {
    std::vector<std::uint32_t> words;
    bool tooBig = false;
    std::optional<std::string> error;
};

Expected expectedImage(const std::vector<std::string>& lines) {
    Expected expected;
    for (const auto& line : lines) {
        std::optional<std::uint32_t> word;
        try {
            word = prg3LineWord(line);
        } catch (const ZavError& error) {
            FUZZ_CHECK(isReleaseLine(line)); // only a release line raises
            checkReleaseError(line, error.what());
            expected.error = error.what();
            return expected;
        }
        if (isReleaseLine(line))
            checkReleaseWord(line, word);
        if (!word)
            continue;
        expected.words.push_back(*word);
        if (expected.words.size() > MaxPrg3LibraryWords) {
            expected.tooBig = true;
            return expected;
        }
    }
    return expected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> lines = splitTextLines(fuzzText(data, size));
    const Expected expected = expectedImage(lines);
    Prg3LibraryImage image;
    try {
        image = buildPrg3LibraryImage(lines);
    } catch (const ZavError& error) {
        FUZZ_CHECK(expected.error == error.what());
        return 0;
    }
    FUZZ_CHECK(!expected.error);
    FUZZ_CHECK(image.words == expected.words);
    FUZZ_CHECK(image.tooBig == expected.tooBig);
    if (image.tooBig)
        return 0;

    // What goes into the section fits it: whole words, least significant byte first.
    const Bytes bytes = prg3LibraryBytes(image.words);
    FUZZ_CHECK(bytes.size() == 4 * image.words.size());
    FUZZ_CHECK(bytes.size() <= 4 * MaxPrg3LibraryWords);
    for (std::size_t i = 0; i < image.words.size(); ++i)
        FUZZ_CHECK(readWordLe(bytes.data(), 4 * i) == image.words[i]);
    return 0;
}
