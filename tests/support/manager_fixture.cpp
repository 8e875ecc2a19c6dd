/*
 * Sets up the manager for each test. SetUp resets the fake phone and the program's globals, points
 * the settings at a file in the test's own temporary folder and builds the windows; TearDown
 * destroys them. restartWith goes through the same stop and start, so a test can run the manager
 * again on a settings file it has just written.
 */
#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"

#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_windows.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

namespace fs = std::filesystem;

ScopedCurrentFolder::ScopedCurrentFolder(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
    // Uses the non-throwing overload, so the destructor does not throw if the earlier folder has
    // gone.
    std::error_code ignored;
    fs::current_path(previous_, ignored);
}

void resetManagerGlobals() {
    LinkIdle = false;
    FirstBig = DefaultFirstBig;
    BigSlots = DefaultBigSlots;
    FirstSmall = DefaultFirstSmall;
    SmallSlots = DefaultSmallSlots;
    ChosenFirmware = firmwareItem(0);
    resetSectionTable();
}

void ManagerFixture::SetUp() {
    phone.reset();
    resetManagerGlobals();
    settingsPath = temp.file("zav3manager.INI");
    startManager();
}

void ManagerFixture::TearDown() {
    stopManager();
}

void ManagerFixture::startManager() {
    form_ = createManagerWindows(
        dialogs, [](PhoneLink& link) { return link.bindEntryPoints(FakePhone::entryPoints()); },
        settingsPath);
    // On failure ASSERT_TRUE returns from startManager only, before the window is used.
    ASSERT_TRUE(form_);
    form_->setPortLockFolders(lockFolders);
    QObject::connect(form_.get(), &TForm1::statusTextChanged,
                     [this](const QString& text) { statuses.push_back(text.toStdString()); });
    form_->show();
    // Lets the events queued by showing the window run before the test goes on.
    QApplication::processEvents();
}

void ManagerFixture::stopManager() {
    form_.reset();
    QApplication::processEvents();
}

void ManagerFixture::restartWith(const std::string& settingsText) {
    stopManager();
    writeFileText(settingsPath, settingsText);
    startManager();
}

void ManagerFixture::selectRow(int row) {
    form_->DrawGrid1->selectGridRow(row);
}

void ManagerFixture::choose(QAction* action) {
    // The test triggers the action without opening the menu, so it enables the action first as the
    // menu would.
    action->setEnabled(true);
    action->trigger();
}

std::vector<std::string> ManagerFixture::enabledMenuActions() {
    std::vector<std::string> enabled;
    for (const QAction* action : form_->PopupMenu1->actions())
        if (action->isEnabled())
            enabled.push_back(action->text().toStdString());
    return enabled;
}
