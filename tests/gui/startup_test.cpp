/*
 * Exercises the manager's start-up and shutdown: what a start without the phone link library
 * reports, the main window's default geometry, controls and grid layout, dialogs made only when
 * first asked for, the settings written on close, the wrapper that turns escaping exceptions into
 * an error box, and the program icon. The StartUp tests share ManagerFixture, whose form, scripted
 * dialogs, recorded phone calls and status lines they inspect; the other suites build what they
 * need themselves. Expectations are exact captions, rectangles and file text, so any change to
 * these in the GUI has to be mirrored here.
 */
#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"

#include "platform/gui/mask_edit.h"
#include "platform/zav_error.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/gui/about_box.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/fatal_errors.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"
#include "shell/gui/manager_start.h"
#include "shell/gui/manager_windows.h"
#include "shell/gui/program_icon.h"
#include "mod/gui/pref_form.h"
#include "transfer/gui/ok_bottom_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace {

using StartUp = ManagerFixture;

// The binder looks only in an empty temp folder, so binding fails. No window is returned and the
// one ERROR box appears. The settings file still holds its single line, so a failed start writes
// nothing back.
TEST(StartUpWithoutLink, OnlyTheErrorBoxAndTheSettingsStayUntouched) {
    TempFolder temp;
    const std::string settings = temp.file("zav3manager.INI");
    writeFileText(settings, "[Form]");
    ScriptedDialogs dialogs;
    const auto form = createManagerWindows(
        dialogs, [&](PhoneLink& link) { return link.bindLibrary({temp.path().string()}); }, settings);
    EXPECT_FALSE(form);
    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Unable to open GPB.DLL", "ERROR"}}));
    EXPECT_EQ(readFileText(settings), "[Form]");
}

// startManager is given a program path inside an empty folder. Besides the box, the error stream
// names each place searched on its own line, indented by two spaces. No settings file is created
// next to the program.
TEST(StartUpWithoutLink, EveryPlaceTriedIsReportedAndTheProgramEnds) {
    TempFolder temp;
    ScriptedDialogs dialogs;
    std::ostringstream errors;
    const auto form = startManager(dialogs, temp.file("zav3manager"), errors);
    EXPECT_FALSE(form);
    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Unable to open GPB.DLL", "ERROR"}}));
    const std::string report = errors.str();
    // The library name is looked for beside the program path first.
    EXPECT_NE(report.find("  " + temp.file("libgbp.so") + ": no such file\n"), std::string::npos)
        << report;
    // Only the prefix is matched; the text after the colon is not checked.
    EXPECT_NE(report.find("  libgbp.so (the system's library search): "), std::string::npos)
        << report;
    EXPECT_FALSE(std::filesystem::exists(temp.file("zav3manager.INI")));
}

// A file with the Windows library name is found but rejected. Its line in the report gives the
// reason instead of calling the file missing.
TEST(StartUpWithoutLink, AGbpDllThatIsNoLibraryIsReportedWithWhy) {
    TempFolder temp;
    writeFileText(temp.path() / "gbp.dll", "not a library\n");
    ScriptedDialogs dialogs;
    std::ostringstream errors;
    EXPECT_FALSE(startManager(dialogs, temp.file("zav3manager"), errors));
    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"Unable to open GPB.DLL", "ERROR"}}));
    EXPECT_NE(errors.str().find("  " + temp.file("gbp.dll") +
                                ": it is not a Windows library (no MZ header)\n"),
              std::string::npos)
        << errors.str();
}

// With no settings file, the window, the combo boxes and the grid take their built-in defaults,
// and starting makes no phone call and shows no box.
TEST_F(StartUp, DefaultsWithoutASettingsFile) {
    EXPECT_EQ(form().pos(), QPoint(240, 20));
    EXPECT_EQ(form().size(), QSize(330, 420));
    EXPECT_EQ(form().ComboBox1->currentIndex(), 0);
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), 0);
    EXPECT_EQ(form().DrawGrid1->rowCount(), 27);
    // Trace with the defaults written on close: FirstBig 9 and BigSlots 21 put group 18 slots 9 to
    // 29 in rows 1 to 21. FirstSmall 10 and SmallSlots 5 put group 2 slots 10 to 14 in rows 22 to
    // 26, which makes 27 rows counting row 0.
    EXPECT_EQ(addressForRow(watchedRanges(), 1), (SectionAddress{18, 9}));
    EXPECT_EQ(addressForRow(watchedRanges(), 26), (SectionAddress{2, 14}));
    EXPECT_FALSE(LinkIdle);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(phone.calls.empty());
}

// Each panel button is checked for caption, exact rectangle and visibility. The four hidden ones
// still have fixed places in the panel.
TEST_F(StartUp, PanelControlsAndTheHiddenTools) {
    struct Expect {
        QPushButton* button;
        const char* caption;
        QRect place;
        bool shown;
    };
    TForm1& f = form();
    const Expect buttons[] = {
        {f.Button7, "Options", {91, 4, 105, 25}, true},
        {f.Button4, "SummSize 18", {184, 5, 79, 17}, false},
        {f.Button6, "PRG3 library upload", {200, 4, 113, 25}, true},
        {f.Button1, "Full Refresh", {8, 32, 79, 25}, true},
        {f.Button3, "ZAVx Preferences", {91, 32, 105, 25}, true},
        {f.Button5, "UFIF2 library upload", {200, 32, 113, 25}, true},
        {f.Button9, "U", {157, 60, 20, 17}, false},
        {f.Button10, "C", {178, 60, 20, 17}, false},
        {f.Button8, "Button8", {200, 60, 63, 17}, false},
        {f.Button2, "About", {266, 60, 47, 17}, true},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->text().toStdString(), b.caption);
        // Streaming the caption names the failing button in the message.
        EXPECT_EQ(b.button->geometry(), b.place) << b.caption;
        EXPECT_EQ(b.button->isVisible(), b.shown) << b.caption;
    }
    EXPECT_EQ(f.windowTitle().toStdString(), "ZAV3 Manager 1.7.1");
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_EQ(f.CheckBox1->text().toStdString(), "Additional info in full refresh");
    EXPECT_EQ(f.ComboBox1->count(), 4);
    EXPECT_EQ(f.ComboBox1->itemText(3).toStdString(), "COM4");
    EXPECT_EQ(f.Panel1->height(), 81);
    QStringList captions;
    // The context menu's actions must appear in exactly this order.
    for (const QAction* action : f.PopupMenu1->actions())
        captions << action->text();
    EXPECT_EQ(captions, QStringList({"Refresh", "Upload", "Clear", "Download", "Play GIF",
                                     "Convert to UFIF2.1"}));
}

// Columns 0 and 2 keep 75 and 64 pixels, and column 1 takes what is left of the viewport. Widening
// the window by 40 pixels therefore widens only the middle column, by 40.
TEST_F(StartUp, GridColumnsFollowTheWindowWidth) {
    DrawGrid& grid = *form().DrawGrid1;
    EXPECT_EQ(grid.colWidth(0), 75);
    EXPECT_EQ(grid.colWidth(2), 64);
    EXPECT_EQ(grid.colWidth(1), grid.viewport()->width() - 75 - 64);
    const int middle = grid.colWidth(1);
    form().resize(form().width() + 40, form().height());
    // The resize reaches the grid through events, so they are flushed before the widths are read.
    QApplication::processEvents();
    EXPECT_EQ(grid.colWidth(1), middle + 40);
    EXPECT_EQ(grid.colWidth(0), 75);
    EXPECT_EQ(grid.colWidth(2), 64);
    // Narrower than the two outer columns: the middle one shrinks to nothing, never below.
    grid.setColWidth(0, 400);
    // Any resize makes the grid lay out its columns again, here with column 0 already at 400.
    form().resize(form().width() - 1, form().height());
    QApplication::processEvents();
    EXPECT_EQ(grid.colWidth(1), 0);
}

// Asking for 100 by 50 leaves the window at its minimum size. At that size, every visible control
// placed directly on the panel still ends at least 8 pixels inside its right edge, at least one
// grid row fits, and the status bar shows.
TEST_F(StartUp, TheWindowNeverShrinksPastItsButtonPanel) {
    form().resize(100, 50);
    QApplication::processEvents();
    EXPECT_EQ(form().size(), form().minimumSize());
    for (const QWidget* control :
         form().Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (control->isVisible()) {
            EXPECT_LE(control->geometry().right(), form().Panel1->width() - 8)
                << control->metaObject()->className();
        }
    }
    DrawGrid& grid = *form().DrawGrid1;
    EXPECT_GE(grid.viewport()->height(), grid.rowHeight(0)) << "one whole row of the grid shows";
    EXPECT_TRUE(form().statusBar()->isVisible());
}

// The modal script runs while the box is open and accepts it. Afterwards the box is hidden, and no
// phone call or status line has resulted.
TEST_F(StartUp, AboutIsModalAndChangesNothing) {
    dialogs.modalScripts.push_back([](QDialog& box) {
        EXPECT_TRUE(box.isVisible());
        return static_cast<int>(QDialog::Accepted);
    });
    form().Button2->click();
    EXPECT_EQ(dialogs.modalTitles, std::vector<std::string>{"About"});
    EXPECT_FALSE(AboutBox().isVisible());
    EXPECT_TRUE(phone.calls.empty());
    EXPECT_TRUE(statuses.empty());
}

// No dialog is made at start-up. Each is made the first time it is needed, whole, as a hidden
// child of the main window, and the same one comes back after. What the settings put into the
// options dialog at start-up it shows when made.
TEST_F(StartUp, DialogsAreMadeWholeOnFirstUseAndOnlyOnce) {
    // Only direct children of the main window are listed.
    const auto madeDialogs = [this] {
        return form().findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
    };
    EXPECT_TRUE(madeDialogs().isEmpty());
    struct Case {
        const char* title;
        std::function<QDialog&()> dialog;
    };
    // std::ref makes each lambda return a reference wrapper instead of a copy of the dialog, which
    // std::function then hands out as QDialog&.
    const Case cases[] = {{"About", [] { return std::ref<QDialog>(AboutBox()); }},
                          {"ZAV Mod Parameters", [] { return std::ref<QDialog>(PrefForm()); }},
                          {"Manager options", [] { return std::ref<QDialog>(ExpertsForm()); }},
                          {"Dialog", [] { return std::ref<QDialog>(OKBottomDlg()); }}};
    QList<QDialog*> made;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        QDialog& dialog = c.dialog();
        made.push_back(&dialog);
        // Asking a second time returns the same object.
        EXPECT_EQ(&c.dialog(), &dialog);
        // The list grows by exactly one dialog per case, in the order asked for, so no accessor
        // makes any other dialog.
        EXPECT_EQ(madeDialogs(), made) << "made once, and only when asked for";
        EXPECT_EQ(dialog.windowTitle(), c.title);
        EXPECT_EQ(dialog.parentWidget(), &form());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(dialog.findChildren<QPushButton*>().isEmpty()) << "made with its controls";
    }
    EXPECT_EQ(AboutBox().OKButton->text(), "OK");
    EXPECT_EQ(PrefForm().sEdit->text(), "02");
    EXPECT_EQ(ExpertsForm().BSME2->text(), "29");
    EXPECT_EQ(ExpertsForm().SSME1->text(), "10");
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), 0);
    // A child control reports visible only while its dialog is shown, so the dialog is shown
    // briefly and hidden again.
    OKBottomDlg().setVisible(true);
    EXPECT_TRUE(OKBottomDlg().OKBtn->isVisible());
    OKBottomDlg().setVisible(false);
}

// The dialogs go with the window that owns them, and their names with them: a setting loaded
// afterwards reaches no destroyed dialog, and asking for a dialog with no window refuses.
TEST_F(StartUp, NoDialogIsNamedOnceItsWindowHasGone) {
    // Once stopManager has destroyed the window, the place that held the options dialog is empty.
    // A firmware choice is still recorded in ChosenFirmware without reaching a dialog, and asking
    // for any dialog throws std::logic_error.
    ExpertsForm();
    stopManager();
    EXPECT_EQ(ExpertsFormPlace.ifMade(), nullptr);
    chooseFirmware(firmwareItem(3));
    EXPECT_EQ(ChosenFirmware.index, 3);
    EXPECT_THROW(ExpertsForm(), std::logic_error);
    EXPECT_THROW(AboutBox(), std::logic_error);
}

// With no file present, every key is written from the defaults, Form before Manager, with CRLF
// line ends.
TEST_F(StartUp, ClosingWithoutASettingsFileWritesAllTenKeysInOrder) {
    ASSERT_FALSE(std::filesystem::exists(settingsPath));
    form().close();
    EXPECT_EQ(readFileText(settingsPath),
              "[Form]\r\nTop=20\r\nLeft=240\r\nWidth=330\r\nHeight=420\r\n"
              "[Manager]\r\nCOM-Port=0\r\nFirstBig=9\r\nBigSlots=21\r\n"
              "FirstSmall=10\r\nSmallSlots=5\r\nUFIFFW=0\r\n");
}

// A folder at the settings path makes the write fail. The window closes anyway, with one ERROR box
// naming the path.
TEST_F(StartUp, AnUnwritableSettingsFileIsReportedAndTheWindowStillCloses) {
    std::filesystem::create_directories(settingsPath); // a folder where the file should be
    form().close();
    EXPECT_FALSE(form().isVisible());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Unable to write to " + settingsPath);
    EXPECT_EQ(dialogs.messages[0].caption, "ERROR");
    EXPECT_FALSE(std::filesystem::exists(settingsPath + ".new")) << "no half-done file is left";
}

// runReportingFatalErrors returns the run's own result when nothing escapes. Any exception gives
// status 1 and one ERROR box. Only a ZavError puts its message in the box; a standard exception or
// a thrown int shows an empty text.
TEST(FatalErrors, OnlyTheProgramsOwnErrorsKeepTheirText) {
    struct Case {
        const char* what;
        std::function<int()> run;
        std::vector<ShownMessage> shown;
        int status;
    };
    const Case cases[] = {
        {"a normal end", [] { return 0; }, {}, 0},
        {"the program's own error",
         []() -> int { throw ZavError("Cannot open file x"); },
         {{"Cannot open file x", "ERROR"}},
         1},
        {"an error of the library",
         []() -> int { throw std::runtime_error("boom"); },
         {{"", "ERROR"}},
         1},
        {"something that is no error at all", []() -> int { throw 42; }, {{"", "ERROR"}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedDialogs dialogs;
        EXPECT_EQ(runReportingFatalErrors(dialogs, c.run), c.status);
        EXPECT_EQ(dialogs.messages, c.shown);
    }
}

// runGuarded catches what the handler throws, shows the empty-text ERROR box and sets LinkIdle
// back to true.
TEST_F(StartUp, AHandlersForeignErrorIsShownWithAnEmptyText) {
    LinkIdle = false;
    form().runGuarded([] { throw std::bad_alloc(); });
    EXPECT_EQ(dialogs.messages, (std::vector<ShownMessage>{{"", "ERROR"}}));
    EXPECT_TRUE(LinkIdle) << "a phone command that an error ends opens the menu again";
}

// At each listed side, the pixmap has exactly that size, its top-left pixel is fully transparent,
// and the point half across and three quarters down is opaque, for example pixel 8,12 at side 16.
TEST(ProgramIcon, DrawnAtTheSizesDesktopsAskFor) {
    const QIcon icon = programIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int side : {16, 32, 48, 256}) {
        const QImage image = icon.pixmap(side, side).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0) << "a transparent corner at " << side;
        EXPECT_EQ(image.pixelColor(side / 2, side * 3 / 4).alpha(), 255) << "the phone at " << side;
    }
}

} // namespace

namespace {

// A size between the drawn ones is served at that size, while 1000 is capped at 256, the largest.
// A disabled-mode pixmap can also be made.
TEST(ProgramIcon, OtherSizesComeFromTheNextBiggerOneAndNeverGrowPastTheBiggest) {
    const QIcon icon = programIcon();
    const struct {
        int asked;
        int given;
    } cases[] = {{20, 20}, {100, 100}, {1000, 256}};
    for (const auto& c : cases) {
        EXPECT_EQ(icon.actualSize(QSize(c.asked, c.asked)), QSize(c.given, c.given)) << c.asked;
        EXPECT_EQ(icon.pixmap(c.asked, c.asked).size(), QSize(c.given, c.given)) << c.asked;
    }
    EXPECT_FALSE(icon.pixmap(32, 32, QIcon::Disabled).isNull());
}

// showBeforeItsIcon clears the application icon while the window first appears, then gives the
// same icon back once the window is exposed. The loop polls in 20 ms slices for at most two
// seconds.
TEST(ProgramIcon, TheMainWindowGetsItOnceItsFirstFrameIsOnTheScreen) {
    const QIcon icon = programIcon();
    QApplication::setWindowIcon(icon);
    QWidget window;
    showBeforeItsIcon(window);
    // Created without it, so the display is not sent every size before the first frame.
    EXPECT_TRUE(QApplication::windowIcon().isNull());
    QElapsedTimer waited;
    waited.start();
    while (QApplication::windowIcon().isNull() && waited.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(window.windowHandle()->isExposed());
    EXPECT_EQ(QApplication::windowIcon().cacheKey(), icon.cacheKey());
    // The window ends up with every size the icon offers.
    EXPECT_EQ(window.windowIcon().availableSizes(), icon.availableSizes());
    // The application icon is reset so that later tests start without one.
    QApplication::setWindowIcon(QIcon());
}

} // namespace
