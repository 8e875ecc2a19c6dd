/*
 * Checks how the main form and the options dialog read, apply and save their settings file:
 * positions and sizes, the port, the firmware target and the two slot ranges. The checks cover
 * number forms, unreadable values, ranges that the table cannot hold, items not in the lists,
 * placement off the screen, and a file in a folder named in non-Latin scripts. The fixture
 * rewrites the file and restarts the manager through restartWith, or stops and starts it directly,
 * and close() saves. The options dialog is reached through ExpertsForm(), which creates it when
 * first called.
 */
#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"

#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/main_form.h"
#include "shell/settings_keys.h"

#include "platform/gui/mask_edit.h"
#include "platform/path_text.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>

#include <filesystem>

namespace {

using Settings = ManagerFixture;

TEST_F(Settings, ValuesAreAppliedAsRead) {
    // "$64" and "0x1F4" are hex: Left reads as 100 and Height as 500.
    restartWith("[Form]\nTop=30\nLeft=$64\nWidth=400\nHeight=0x1F4\n"
                "[Manager]\nCOM-Port=0x2\nFirstBig=5\nBigSlots=3\nFirstSmall=11\nSmallSlots=2\n"
                "UFIFFW=6\n");
    EXPECT_EQ(form().pos(), QPoint(100, 30));
    EXPECT_EQ(form().size(), QSize(400, 500));
    // Port index 2 shows "COM3" and is used as port 3, one more than the index.
    EXPECT_EQ(form().ComboBox1->currentText().toStdString(), "COM3");
    EXPECT_EQ(form().selectedPort(), 3);
    // 3 big slots plus 2 small slots plus row 0 gives 6 rows.
    EXPECT_EQ(form().DrawGrid1->rowCount(), 6);
    // FirstBig counts slots of group 18 and FirstSmall slots of group 2; rows 1 to 3 take the big
    // range, so row 4 is the first small slot.
    EXPECT_EQ(addressForRow(watchedRanges(), 1), (SectionAddress{18, 5}));
    EXPECT_EQ(addressForRow(watchedRanges(), 4), (SectionAddress{2, 11}));
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), 6);
    EXPECT_EQ(ExpertsForm().BSME1->text().toStdString(), "5");
    // The end of each range shown is first + count - 1: 5 + 3 - 1 = 7 and 11 + 2 - 1 = 12.
    EXPECT_EQ(ExpertsForm().BSME2->text().toStdString(), "7");
    EXPECT_EQ(ExpertsForm().SSME1->text().toStdString(), "11");
    EXPECT_EQ(ExpertsForm().SSME2->text().toStdString(), "12");
}

// The options dialog is made only when first needed; closing without ever opening it still saves
// the firmware target that was loaded, an unknown one as none.
TEST_F(Settings, AnUnopenedOptionsDialogSavesTheTargetAsLoaded) {
    // The target list has 7 items, indexes 0 to 6, so 9 matches none and is saved as -1.
    const std::pair<const char*, const char*> cases[] = {{"6", "UFIFFW=6\r\n"},
                                                         {"9", "UFIFFW=-1\r\n"}};
    for (const auto& [stored, saved] : cases) {
        SCOPED_TRACE(stored);
        restartWith(std::string("[Manager]\nUFIFFW=") + stored + "\n");
        // Confirms that the dialog has not been made yet, so the save has to take the target from
        // the loaded value.
        ASSERT_TRUE(form().findChildren<TExpertsForm*>().isEmpty());
        form().close();
        EXPECT_NE(readFileText(settingsPath).find(saved), std::string::npos)
            << readFileText(settingsPath);
    }
}

// The firmware target is a value loaded with the ranges: the conversion and the save read it
// without the options dialog, which shows it once made and edits it.
TEST_F(Settings, TheFirmwareTargetIsAValueTheOptionsDialogShowsAndEdits) {
    restartWith("[Manager]\nUFIFFW=6\n");
    EXPECT_EQ(ChosenFirmware.index, 6);
    EXPECT_EQ(form().firmwareTarget(), FirmwareTargets[6]);
    EXPECT_TRUE(form().findChildren<TExpertsForm*>().isEmpty());
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), 6);
    // Typed text with no matching item becomes the target as written.
    ExpertsForm().FWComboBox->setEditText("0x380000 - Z7 4.5.6/4");
    EXPECT_EQ(form().firmwareTarget(), "0x380000 - Z7 4.5.6/4");
    // Choosing an item gives its list text and also moves ChosenFirmware.index.
    ExpertsForm().FWComboBox->setCurrentIndex(2);
    EXPECT_EQ(form().firmwareTarget(), FirmwareTargets[2]);
    EXPECT_EQ(ChosenFirmware.index, 2);
}

TEST_F(Settings, UnreadableValuesGiveTheDefaults) {
    restartWith("[form]\ntop=high\n[manager]\ncom-port=\nbigslots=1.5\n");
    // None of these values can be read, so the defaults apply: left 240, top 20, the first port
    // and 21 + 5 slots plus row 0, which makes 27 rows.
    EXPECT_EQ(form().pos(), QPoint(240, 20));
    EXPECT_EQ(form().ComboBox1->currentIndex(), 0);
    EXPECT_EQ(form().DrawGrid1->rowCount(), 27);
}

// Replaces a combo box's text by typing, key by key, as a user would; then presses Enter.
void typeInto(QComboBox& box, const QString& text) {
    QLineEdit& edit = *box.lineEdit();
    // Selecting all first makes the typed keys replace the old text instead of adding to it.
    edit.selectAll();
    for (const QChar c : text) {
        // Each key event carries its character as text, so the line edit inserts it as typed
        // input.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&edit, &key);
    }
    // Return commits the text, and that is when the box looks for a matching item.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
}

TEST_F(Settings, TypedTextsSelectTheirItemOrNone) {
    struct Case {
        const char* port;
        int portIndex;
        const char* target;
        int targetIndex;
        const char* shownPort; // an item, once chosen, shows its own text
        const char* shownTarget;
    };
    const char* const z7 = "0x37BDD8 - Z7 4.5.6/4";
    // Items match without regard to case, so "com2" selects item 1 and then shows "COM2"; text
    // that matches no item selects -1 and stays as typed.
    const Case cases[] = {
        {"COM3", 2, z7, 6, "COM3", z7},
        {"com2", 1, "0x37bdd8 - z7 4.5.6/4", 6, "COM2", z7},
        {"COM9", -1, "0x380000 - Z7 4.5.6/4", -1, "COM9", "0x380000 - Z7 4.5.6/4"},
    };
    // Cases run one after another on the same manager, so each typed text replaces the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        typeInto(*form().ComboBox1, c.port);
        typeInto(*ExpertsForm().FWComboBox, c.target);
        EXPECT_EQ(form().ComboBox1->currentText().toStdString(), c.shownPort);
        // No selection gives port 0, so selectedPort is always the index plus one.
        EXPECT_EQ(form().selectedPort(), c.portIndex + 1);
        EXPECT_EQ(form().ComboBox1->count(), 4) << "nothing typed joins the list";
        EXPECT_EQ(ExpertsForm().FWComboBox->currentText().toStdString(), c.shownTarget);
        EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), c.targetIndex);
        EXPECT_EQ(ExpertsForm().FWComboBox->count(), 7);
        form().SaveSettings();
        const std::string saved = readFileText(settingsPath);
        // The saved port and target are their list indexes, -1 for none.
        EXPECT_NE(saved.find("COM-Port=" + std::to_string(c.portIndex) + "\r\n"),
                  std::string::npos);
        EXPECT_NE(saved.find("UFIFFW=" + std::to_string(c.targetIndex) + "\r\n"),
                  std::string::npos);
    }
}

TEST_F(Settings, ItemsOutsideTheListsSelectNothing) {
    restartWith("[Manager]\nCOM-Port=7\nUFIFFW=-1\n");
    EXPECT_EQ(form().ComboBox1->currentIndex(), -1);
    // Index 7 is past the port list, so nothing is selected and the port is 0.
    EXPECT_EQ(form().selectedPort(), 0);
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), -1);
    form().close();
    const std::string saved = readFileText(settingsPath);
    EXPECT_NE(saved.find("COM-Port=-1\r\n"), std::string::npos);
    EXPECT_NE(saved.find("UFIFFW=-1\r\n"), std::string::npos);
}

TEST_F(Settings, RangesTheTableCannotHoldFallBackToTheDefaults) {
    struct Case {
        const char* manager;
        int firstBig, bigSlots, firstSmall, smallSlots;
    };
    // The expected values show what is kept: in the second case the small range 3, 2 stays while
    // the big one falls back, and in the fourth the big range 1, 1 stays while the small one falls
    // back; 99 big slots with no small ones is accepted.
    const Case cases[] = {
        {"FirstBig=0\nBigSlots=60\nFirstSmall=0\nSmallSlots=40\n", 9, 21, 10, 5},
        {"FirstBig=250\nBigSlots=10\nFirstSmall=3\nSmallSlots=2\n", 9, 21, 3, 2},
        {"FirstBig=4\nBigSlots=-2\n", 9, 21, 10, 5},
        {"FirstSmall=300\nSmallSlots=1\nFirstBig=1\nBigSlots=1\n", 1, 1, 10, 5},
        {"FirstBig=0\nBigSlots=99\nFirstSmall=0\nSmallSlots=0\n", 0, 99, 0, 0},
    };
    for (const auto& c : cases) {
        restartWith(std::string("[Manager]\n") + c.manager);
        EXPECT_EQ(FirstBig, c.firstBig) << c.manager;
        EXPECT_EQ(BigSlots, c.bigSlots) << c.manager;
        EXPECT_EQ(FirstSmall, c.firstSmall) << c.manager;
        EXPECT_EQ(SmallSlots, c.smallSlots) << c.manager;
        // Rows are always big plus small plus one: 99 + 0 + 1 = 100 in the last case.
        EXPECT_EQ(form().DrawGrid1->rowCount(), c.bigSlots + c.smallSlots + 1) << c.manager;
    }
}

TEST_F(Settings, EveryLoadEmptiesTheTable) {
    SectionTable[3] = {SectionKind::Program, "Clock", 0x20000000, 4000};
    SectionTable[99] = {SectionKind::Other, "< Data >", 0, 10};
    // Loading blanks every entry: kind Empty, no caption, size 0.
    form().LoadSettings();
    EXPECT_EQ(SectionTable[3].kind, SectionKind::Empty);
    EXPECT_EQ(SectionTable[3].caption, "");
    EXPECT_EQ(SectionTable[99].size, 0);
}

TEST_F(Settings, SavedPlacementAndChoicesComeBack) {
    form().move(300, 40);
    form().resize(360, 500);
    form().ComboBox1->setCurrentIndex(3);
    ExpertsForm().FWComboBox->setCurrentIndex(4);
    // Closing the form writes the settings, so the restart reads back what was set here.
    form().close();
    stopManager();
    startManager();
    EXPECT_EQ(form().pos(), QPoint(300, 40));
    EXPECT_EQ(form().size(), QSize(360, 500));
    EXPECT_EQ(form().selectedPort(), 4);
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), 4);
}

TEST_F(Settings, APlaceOffEveryScreenComesBackOntoOne) {
    // The test platform has one screen; its windows' frames are known from the start.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int frameHeight = form().frameGeometry().height();
    // The lowest top that still shows the whole frame; for example a screen bottom of 1079 with a
    // 530-pixel frame gives 550.
    const int lowest = screen.bottom() + 1 - frameHeight;
    struct Case {
        const char* settings;
        QPoint placed;
    };
    // Positions far off the screen are pulled onto it; the extreme values check that nothing goes
    // wrong at the ends of the int range, and a place that is mostly off screen but still
    // reachable is kept as it is.
    const Case cases[] = {
        {"[Form]\nTop=-5000\nLeft=-9000\n", screen.topLeft()},
        {"[Form]\nTop=5000\nLeft=100\n", QPoint(100, lowest)},
        {"[Form]\nTop=0x7FFFFFFF\nLeft=-2147483648\n", QPoint(screen.left(), lowest)},
        {"[Form]\nTop=10\nLeft=700\n", QPoint(700, 10)}, // mostly off, its title bar in reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        restartWith(c.settings);
        EXPECT_EQ(form().pos(), c.placed);
        form().close();
        stopManager();
        startManager();
        // Restarting checks that the corrected position is the one saved, and not the one first
        // read.
        EXPECT_EQ(form().pos(), c.placed) << "and there it stays";
    }
}

// A folder named in other scripts than Latin (as a user's own folder often is on Windows) holds
// the settings: they are read from the file there, and saved into the same file.
TEST_F(Settings, AFolderNamedInAnyScriptHoldsTheFile) {
    // The folder name mixes Cyrillic, CJK and an accented Latin letter.
    const std::filesystem::path folder = temp.path() / std::filesystem::path(u8"Настройки 設定 é");
    std::filesystem::create_directory(folder);
    const std::filesystem::path file = folder / "zav3manager.INI";
    writeFileText(file, "[Form]\r\nTop=30\r\nLeft=100\r\n");
    stopManager();
    // pathText gives the path in the text form that settingsPath takes, and the restart reads the
    // file from there.
    settingsPath = pathText(file);
    startManager();
    EXPECT_EQ(form().pos(), QPoint(100, 30));
    form().ComboBox1->setCurrentIndex(2);
    form().close();
    const std::string saved = readFileText(file);
    EXPECT_NE(saved.find("Top=30\r\n"), std::string::npos) << saved;
    // The save rewrites the same file with CRLF line ends; it keeps Top as read and adds the newly
    // chosen port.
    EXPECT_NE(saved.find("COM-Port=2\r\n"), std::string::npos) << saved;
}

#if defined(_WIN32)
// On Windows the settings file sits beside the program while its folder takes files, and in the
// user's local application data when it does not (here: a folder that is not there).
TEST(SettingsFile, BesideAWritableProgramElseInTheLocalApplicationData) {
    TempFolder temp;
    ScopedEnvironment local("LOCALAPPDATA", temp.file("local").c_str());
    EXPECT_EQ(settingsFileForProgram(temp.file("zav3manager.exe")), temp.file("zav3manager.INI"));
    // Here the program's folder does not exist, so the file goes into a folder named for the
    // program under LOCALAPPDATA.
    EXPECT_EQ(settingsFileForProgram(temp.file("missing") + "\\zav3manager.exe"),
              temp.file("local") + "\\zav3manager\\zav3manager.INI");
}
#endif

} // namespace
