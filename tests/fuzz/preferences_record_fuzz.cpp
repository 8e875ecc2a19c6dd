// The preferences record read from section 2-18, and the one written back from the dialog.
#include "fuzz_check.h"
#include "fuzz_input.h"

#include "mod/preferences_record.h"
#include "preferences_input.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr std::size_t MenuModeAt = 4;
constexpr std::size_t LibrarySlotAt = 6;
constexpr std::size_t LibraryGroupAt = 7;
constexpr std::size_t AutorunSlotAt = 8;
constexpr std::size_t AutorunGroupAt = 9;

int signedByte(std::uint8_t byte) {
    return static_cast<std::int8_t>(byte);
}

std::uint8_t lowByte(std::int32_t value) {
    return static_cast<std::uint8_t>(value);
}

bool sameView(const PreferencesView& a, const PreferencesView& b) {
    return a.autorunOn == b.autorunOn && a.autorunGroup == b.autorunGroup &&
           a.autorunSlot == b.autorunSlot && a.menuItem == b.menuItem && a.menuByte == b.menuByte &&
           a.libraryGroup == b.libraryGroup && a.librarySlot == b.librarySlot;
}

void checkDecode(const PreferencesRecordBytes& bytes, int readCount) {
    const PreferencesView view = decodePreferencesRecord(bytes, readCount);

    // Bytes at or past the count are never shown, whatever the buffer holds.
    const std::size_t valid =
        readCount <= 0 ? 0 : std::min(static_cast<std::size_t>(readCount), bytes.size());
    PreferencesRecordBytes zeroedPastCount{};
    std::copy_n(bytes.begin(), valid, zeroedPastCount.begin());
    FUZZ_CHECK(sameView(view, decodePreferencesRecord(zeroedPastCount, readCount)));

    if (valid < PreferencesRecordSize)
        FUZZ_CHECK(!view.autorunOn);
    FUZZ_CHECK(view.menuItem == menuItemForModeByte(view.menuByte));

    // Written back as shown, the record keeps what it held: the mode byte always, the library
    // and the autorun section when set, as bytes ("-56" goes back as 200).
    const PreferencesRecordBytes written = encodePreferencesRecord(inputShowing(view));
    FUZZ_CHECK(written[MenuModeAt] == zeroedPastCount[MenuModeAt]);
    if (zeroedPastCount[LibraryGroupAt] != 0) {
        FUZZ_CHECK(written[LibraryGroupAt] == zeroedPastCount[LibraryGroupAt]);
        FUZZ_CHECK(written[LibrarySlotAt] == zeroedPastCount[LibrarySlotAt]);
    }
    if (view.autorunOn) {
        FUZZ_CHECK(written[AutorunGroupAt] == zeroedPastCount[AutorunGroupAt]);
        FUZZ_CHECK(written[AutorunSlotAt] == zeroedPastCount[AutorunSlotAt]);
    }
}

void checkEncode(const PreferencesInput& input) {
    const PreferencesRecordBytes record = encodePreferencesRecord(input);
    FUZZ_CHECK(record[0] == 'Z' && record[1] == 'A' && record[2] == 'V' && record[3] == '2');
    FUZZ_CHECK(record[5] == 0 && record[10] == 0 && record[11] == 0);
    const auto chosen = input.menuItem ? menuModeByte(*input.menuItem) : std::nullopt;
    FUZZ_CHECK(record[MenuModeAt] == chosen.value_or(input.fallbackMenuByte));

    // Read back, the record gives the input's values as bytes.
    const PreferencesView view =
        decodePreferencesRecord(record, static_cast<int>(PreferencesRecordSize));
    FUZZ_CHECK(view.menuByte == record[MenuModeAt]);
    if (lowByte(input.libraryGroup) != 0) {
        FUZZ_CHECK(view.libraryGroup == signedByte(lowByte(input.libraryGroup)));
        FUZZ_CHECK(view.librarySlot == signedByte(lowByte(input.librarySlot)));
    } else {
        FUZZ_CHECK(view.libraryGroup == DefaultLibraryGroup);
        FUZZ_CHECK(view.librarySlot == DefaultLibrarySlot);
    }
    FUZZ_CHECK(view.autorunOn == (input.autorunOn && lowByte(input.autorunSlot) != 0));
    if (view.autorunOn) {
        FUZZ_CHECK(view.autorunGroup == signedByte(lowByte(input.autorunGroup)));
        FUZZ_CHECK(view.autorunSlot == signedByte(lowByte(input.autorunSlot)));
    }
    if (!input.autorunOn)
        FUZZ_CHECK(record[AutorunGroupAt] == 0 && record[AutorunSlotAt] == 0);
}

} // namespace

// Input: the 12 bytes of a record and the count read; then a flags byte (bit 0: a menu item is
// chosen, bit 1: autorun on), the menu item, the fallback mode byte and the four numbers typed.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    PreferencesRecordBytes bytes{};
    for (auto& byte : bytes)
        byte = in.byte();
    const auto readCount = static_cast<std::int32_t>(in.word());
    checkDecode(bytes, readCount);

    PreferencesInput input;
    const std::uint8_t flags = in.byte();
    const auto menuItem = static_cast<std::int32_t>(in.word());
    if ((flags & 1) != 0)
        input.menuItem = menuItem;
    input.autorunOn = (flags & 2) != 0;
    input.fallbackMenuByte = in.byte();
    input.libraryGroup = static_cast<std::int32_t>(in.word());
    input.librarySlot = static_cast<std::int32_t>(in.word());
    input.autorunGroup = static_cast<std::int32_t>(in.word());
    input.autorunSlot = static_cast<std::int32_t>(in.word());
    checkEncode(input);
    return 0;
}
