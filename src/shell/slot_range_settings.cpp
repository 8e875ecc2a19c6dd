/*
 * Reads the manager's settings with a default for each missing key. The slot ranges are checked in
 * two stages, so one bad range does not cost the other its saved values.
 */
#include "shell/slot_range_settings.h"

#include "shell/settings_keys.h"

SlotRanges readSlotRanges(const IniFile& file) {
    using SettingsKeys::ManagerSection;
    SlotRanges ranges;
    ranges.firstBig = file.readInteger(ManagerSection, SettingsKeys::FirstBigKey, DefaultFirstBig);
    ranges.bigSlots = file.readInteger(ManagerSection, SettingsKeys::BigSlotsKey, DefaultBigSlots);
    ranges.firstSmall =
        file.readInteger(ManagerSection, SettingsKeys::FirstSmallKey, DefaultFirstSmall);
    ranges.smallSlots =
        file.readInteger(ManagerSection, SettingsKeys::SmallSlotsKey, DefaultSmallSlots);
    const SlotRanges defaults;
    // Each range is checked alone first: a bad big range falls back to its defaults while a good
    // small range keeps its saved values.
    if (!slotRangeFits(ranges.firstBig, ranges.bigSlots)) {
        ranges.firstBig = defaults.firstBig;
        ranges.bigSlots = defaults.bigSlots;
    }
    if (!slotRangeFits(ranges.firstSmall, ranges.smallSlots)) {
        ranges.firstSmall = defaults.firstSmall;
        ranges.smallSlots = defaults.smallSlots;
    }
    // Then both together; if they still do not fit side by side, every range falls back to the
    // defaults, from a default-constructed SlotRanges.
    if (!slotRangesFit(ranges.firstBig, ranges.bigSlots, ranges.firstSmall, ranges.smallSlots))
        ranges = defaults;
    return ranges;
}

int readComPortIndex(const IniFile& file) {
    return file.readInteger(SettingsKeys::ManagerSection, SettingsKeys::ComPort,
                            SettingsDefaults::ComPort);
}

int readFirmwareTargetIndex(const IniFile& file) {
    return file.readInteger(SettingsKeys::ManagerSection, SettingsKeys::FirmwareTarget,
                            SettingsDefaults::FirmwareTarget);
}
