#include "platform/gui/mask_edit.h"
#include "platform/ini_file.h"
#include "platform/path_text.h"
#include "sections/gui/watched_sections.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/main_form.h"
#include "shell/settings_keys.h"
#include "shell/slot_range_settings.h"

#include <QComboBox>
#include <QLineEdit>

#include <filesystem>

namespace {

// An index from the file that names no item leaves the box with nothing selected.
void selectItem(QComboBox* box, int index) {
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

} // namespace

void TForm1::LoadSettings() {
    using namespace SettingsKeys;
    const IniFile file = IniFile::readOnce(settingsPath_);
    const int top = file.readInteger(FormSection, Top, SettingsDefaults::Top);
    const int left = file.readInteger(FormSection, Left, SettingsDefaults::Left);
    move(left, top);
    const int width = file.readInteger(FormSection, Width, SettingsDefaults::Width);
    const int height = file.readInteger(FormSection, Height, SettingsDefaults::Height);
    resize(width, height);
    placeFrameOnScreen(QPoint(left, top));
    selectItem(ComboBox1, readComPortIndex(file));
    const SlotRanges ranges = readSlotRanges(file);
    FirstBig = ranges.firstBig;
    BigSlots = ranges.bigSlots;
    FirstSmall = ranges.firstSmall;
    SmallSlots = ranges.smallSlots;
    // An index from the file that names no item chooses none.
    chooseFirmware(firmwareItem(readFirmwareTargetIndex(file)));

    FormResize();
    DrawGrid1->setRowCount(gridRowCount(watchedRanges()));
    resetSectionTable();
    repaintGrid();

    // The options dialog shows the ranges when it is made; made already, it shows them now.
    if (TExpertsForm* options = ExpertsFormPlace.ifMade())
        options->showRanges(ranges);
}

void TForm1::SaveSettings() {
    using namespace SettingsKeys;
    // The user's settings folder of an installed program may not exist yet; a folder that
    // cannot be made shows as the file that cannot be written.
    std::error_code ignored;
    std::filesystem::create_directories(pathFromText(settingsPath_).parent_path(),
                                        ignored);
    IniFile file(settingsPath_);
    // The outer frame's corner, where the user sees the window; the size is the window's own.
    file.writeInteger(FormSection, Top, frameGeometry().y());
    file.writeInteger(FormSection, Left, frameGeometry().x());
    file.writeInteger(FormSection, Width, width());
    file.writeInteger(FormSection, Height, height());
    file.writeInteger(ManagerSection, ComPort, ComboBox1->currentIndex());
    file.writeInteger(ManagerSection, SettingsKeys::FirstBigKey, FirstBig);
    file.writeInteger(ManagerSection, SettingsKeys::BigSlotsKey, BigSlots);
    file.writeInteger(ManagerSection, SettingsKeys::FirstSmallKey, FirstSmall);
    file.writeInteger(ManagerSection, SettingsKeys::SmallSlotsKey, SmallSlots);
    file.writeInteger(ManagerSection, FirmwareTarget, ChosenFirmware.index);
}
