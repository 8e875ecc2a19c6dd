// The first bytes of any section the phone holds, as a probe reads and classifies them.
#include "fuzz_check.h"
#include "fuzz_input.h"
#include "utf8_check.h"

#include "platform/little_endian.h"
#include "sections/elf_segment.h"
#include "sections/section_classification.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t ProgramHeaderTableField = 28;
constexpr std::uint32_t LastUsableTableOffset = 120;
constexpr std::size_t UfifNameLength = 16;

// Run on exactly the bytes given, so that a read past them is a heap overflow.
void checkFirstSegmentOffset(const std::uint8_t* image, std::size_t length) {
    const auto offset = elfFirstSegmentOffset(image, length);
    if (!wordFits(ProgramHeaderTableField, length)) {
        FUZZ_CHECK(!offset);
        return;
    }
    const std::uint32_t table = readWordLe(image, ProgramHeaderTableField);
    if (table > LastUsableTableOffset) {
        FUZZ_CHECK(offset == 0u);
        return;
    }
    // The offset, when given, comes from a word lying wholly within the length.
    const std::size_t field = std::size_t{table} + 4;
    FUZZ_CHECK(offset.has_value() == wordFits(field, length));
    if (offset)
        FUZZ_CHECK(*offset == readWordLe(image, field));
}

void checkClassification(const SectionClassification& found,
                         const std::array<std::uint8_t, SectionHeaderSize>& header) {
    FUZZ_CHECK(found.kind != SectionKind::Empty);
    // A program always comes with its format word; other kinds keep the one shown before.
    FUZZ_CHECK(found.formatWord.has_value() == (found.kind == SectionKind::Program));
    const auto caption = decodeUtf8Strictly(found.caption);
    FUZZ_CHECK(caption);
    if (found.kind == SectionKind::Program) {
        // A program's caption is its name field: one character per byte, up to a zero byte.
        FUZZ_CHECK(caption->size() <= UfifNameLength);
        FUZZ_CHECK(caption->find(U'\0') == std::u32string::npos);
    } else {
        FUZZ_CHECK(!caption->empty());
    }
    if (found.kind == SectionKind::Gif)
        FUZZ_CHECK(header[0] == 'G' && header[1] == 'I' && header[2] == 'F');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checkFirstSegmentOffset(data, size);

    // The probe zeroes its buffer and reads at most a header into it. Bytes past a header make
    // up the count the read answered, any count at all.
    std::array<std::uint8_t, SectionHeaderSize> header{};
    const std::size_t read = std::min(size, header.size());
    std::copy_n(data, read, header.begin());
    int readCount = static_cast<int>(read);
    if (size > header.size())
        readCount = static_cast<int>(FuzzInput(data + read, size - read).word());

    checkClassification(classifySectionHeader(header, readCount), header);
    return 0;
}
