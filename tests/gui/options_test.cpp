/*
 * Tests the options dialog that Button7 opens: how it shows, checks and applies the big and small
 * slot ranges and the firmware target choice. Ok, Cancel and the Default button have different
 * effects on the global FirstBig and BigSlots, on SectionTable and on the grid's row count.
 * runOptions queues a script that the scripted dialogs run while the modal dialog is up, and the
 * script's return value becomes the dialog's result. The settings file is written before the
 * dialog opens and again after Ok. Other tests cover how the slot mask edits treat focus changes,
 * Enter and Escape.
 */
#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"

#include "platform/gui/mask_edit.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>

#include <filesystem>

namespace {

// Runs each test against a manager started by ManagerFixture, so settingsPath and the globals
// start at their defaults.
class Options : public ManagerFixture {
protected:
    // Opens the options dialog; the script runs while it is shown.
    void runOptions(std::function<int(TExpertsForm&)> script) {
        // The next modal dialog takes this script. The cast holds because the dialog Button7 opens
        // is the TExpertsForm.
        dialogs.modalScripts.push_back(
            [script](QDialog& dialog) { return script(static_cast<TExpertsForm&>(dialog)); });
        form().Button7->click();
    }

    // b1 and b2 are the first and last big slot, and s1 and s2 the first and last small slot. The
    // Ok test shows "05".."07" becoming FirstBig 5 and BigSlots 3, an inclusive count.
    static void setRanges(TExpertsForm& f, const char* b1, const char* b2, const char* s1,
                          const char* s2) {
        f.BSME1->setText(b1);
        f.BSME2->setText(b2);
        f.SSME1->setText(s1);
        f.SSME2->setText(s2);
    }
};

TEST_F(Options, OpensWithTheCurrentSettings) {
    runOptions([](TExpertsForm& f) {
        EXPECT_EQ(f.windowTitle().toStdString(), "Manager options");
        EXPECT_EQ(f.BSME1->text().toStdString(), "9");
        EXPECT_EQ(f.BSME2->text().toStdString(), "29");
        EXPECT_EQ(f.SSME1->text().toStdString(), "10");
        EXPECT_EQ(f.SSME2->text().toStdString(), "14");
        // The target list opens on its first entry, and the seventh entry holds the text checked
        // here.
        EXPECT_EQ(f.FWComboBox->currentIndex(), 0);
        EXPECT_EQ(f.FWComboBox->count(), 7);
        EXPECT_EQ(f.FWComboBox->itemText(6).toStdString(), "0x37BDD8 - Z7 4.5.6/4");
        return static_cast<int>(QDialog::Rejected);
    });
    // The settings were saved before the dialog opened.
    EXPECT_NE(readFileText(settingsPath).find("FirstBig=9"), std::string::npos);
}

// With big slots 5..7 (3 rows) and small slots 10..14 (5 rows), the grid has 1 + 3 + 5 = 9 rows.
// Row 3 is the third big slot, 18-7. Ok also clears the cached caption in SectionTable and saves
// the values with CRLF line ends. After saving, the edit shows "7" without its leading zero.
TEST_F(Options, OkAppliesTheRangesAndTheTarget) {
    SectionTable[1] = {SectionKind::Program, "Clock", 0x20000000, 4000};
    runOptions([](TExpertsForm& f) {
        setRanges(f, "05", "07", "10", "14");
        f.FWComboBox->setCurrentIndex(6);
        f.accept();
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    EXPECT_EQ(FirstBig, 5);
    EXPECT_EQ(BigSlots, 3);
    EXPECT_EQ(form().DrawGrid1->rowCount(), 9);
    EXPECT_EQ(addressForRow(watchedRanges(), 3), (SectionAddress{18, 7}));
    EXPECT_EQ(SectionTable[1].caption, "");
    const std::string saved = readFileText(settingsPath);
    EXPECT_NE(saved.find("FirstBig=5\r\nBigSlots=3\r\n"), std::string::npos);
    EXPECT_NE(saved.find("UFIFFW=6"), std::string::npos);
    EXPECT_EQ(ExpertsForm().BSME2->text().toStdString(), "7");
}

// Replacing the settings file with a folder makes the save after Ok fail. The ranges then stay at
// their defaults, and the grid keeps the default row count instead of the typed one.
TEST_F(Options, ASaveThatFailsAfterOkLeavesTheGridOnTheFilesRanges) {
    SectionTable[1] = {SectionKind::Program, "Clock", 0x20000000, 4000};
    LinkIdle = false; // no phone command has run yet
    runOptions([this](TExpertsForm& f) {
        setRanges(f, "05", "07", "10", "14");
        // The file was saved before the dialog opened; now it can no longer be written.
        std::filesystem::remove(settingsPath);
        std::filesystem::create_directories(settingsPath);
        f.accept();
        return f.result();
    });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Unable to write to " + settingsPath);
    EXPECT_EQ(FirstBig, DefaultFirstBig);
    EXPECT_EQ(BigSlots, DefaultBigSlots);
    EXPECT_EQ(form().DrawGrid1->rowCount(), 1 + DefaultBigSlots + DefaultSmallSlots);
    EXPECT_EQ(SectionTable[1].caption, "");
    EXPECT_FALSE(LinkIdle) << "no phone command ran, so the grid's menu stays closed";
}

// Default fills the edits with two-digit texts. Cancel then restores FirstBig 9 and BigSlots 21
// (9..29 inclusive), the first target and the edit text "9". Even so, the SectionTable entry is
// reset to Empty.
TEST_F(Options, CancelUndoesEverythingButStillEmptiesTheGrid) {
    SectionTable[1] = {SectionKind::Program, "Clock", 0x20000000, 4000};
    runOptions([](TExpertsForm& f) {
        f.Button3->click(); // Default
        EXPECT_EQ(f.BSME1->text().toStdString(), "09");
        EXPECT_EQ(f.BSME2->text().toStdString(), "29");
        EXPECT_EQ(f.SSME1->text().toStdString(), "10");
        EXPECT_EQ(f.SSME2->text().toStdString(), "14");
        setRanges(f, "01", "02", "03", "04");
        f.FWComboBox->setCurrentIndex(6);
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(FirstBig, 9);
    EXPECT_EQ(BigSlots, 21);
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), 0);
    EXPECT_EQ(ExpertsForm().BSME1->text().toStdString(), "9");
    EXPECT_EQ(SectionTable[1].kind, SectionKind::Empty);
    EXPECT_EQ(SectionTable[1].caption, "");
}

// Each bad case keeps the dialog open with one ERROR box, and then a valid range lets Ok close it.
// Slots 00..97 and 00..00 make 98 + 1 = 99 slots, which fits. 00..60 and 00..40 make 61 + 41 = 102
// slots, which is refused. Either way, the values that end up applied are always BigSlots 98 and
// SmallSlots 1.
TEST_F(Options, OkRefusesRangesTheGridCannotShow) {
    struct Case {
        const char *b1, *b2, *s1, *s2;
        std::string message;
    };
    const Case cases[] = {
        {"09", "08", "10", "14", TExpertsForm::LastSlotBelowFirstText},
        {"09", "29", "14", "10", TExpertsForm::LastSlotBelowFirstText},
        {"00", "60", "00", "40", TExpertsForm::TooManySlotsText},
        {"", "29", "10", "14", "'' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        dialogs.messages.clear();
        runOptions([&](TExpertsForm& f) {
            setRanges(f, c.b1, c.b2, c.s1, c.s2);
            f.accept();
            EXPECT_TRUE(f.isVisible()) << c.message;
            setRanges(f, "00", "97", "00", "00"); // 99 rows together still fit
            f.accept();
            EXPECT_FALSE(f.isVisible());
            return f.result();
        });
        ASSERT_EQ(dialogs.messages.size(), 1u);
        EXPECT_EQ(dialogs.messages[0].text, c.message);
        EXPECT_EQ(dialogs.messages[0].caption, "ERROR");
        // These come from the second, accepted ranges, not from the refused ones.
        EXPECT_EQ(BigSlots, 98);
        EXPECT_EQ(SmallSlots, 1);
    }
}

TEST_F(Options, AnIncompleteSlotEditKeepsTheFocus) {
    runOptions([this](TExpertsForm& f) {
        // An emptied edit with one digit typed is incomplete, so the edit counts as modified but
        // not valid.
        f.BSME1->setText("");
        f.BSME1->setCursorPosition(0);
        QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(f.BSME1, &five);
        EXPECT_TRUE(f.BSME1->isModified());
        // Its own right-click menu or another window takes the focus only for a while.
        for (const Qt::FocusReason forAWhile :
             {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
            QFocusEvent away(QEvent::FocusOut, forAWhile);
            QApplication::sendEvent(f.BSME1, &away);
        }
        EXPECT_TRUE(dialogs.messages.empty());
        // Moving on to another control of the dialog is refused.
        QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(f.BSME1, &leave);
        // Each refused focus change shows a box of its own, so tab and then mouse give two boxes.
        EXPECT_EQ(dialogs.messages.size(), 1u);
        QFocusEvent click(QEvent::FocusOut, Qt::MouseFocusReason);
        QApplication::sendEvent(f.BSME1, &click);
        EXPECT_EQ(dialogs.messages.size(), 2u);
        // Complete, it lets the focus go.
        f.BSME1->setCursorPosition(1);
        QKeyEvent six(QEvent::KeyPress, Qt::Key_6, Qt::NoModifier, "6");
        QApplication::sendEvent(f.BSME1, &six);
        QApplication::sendEvent(f.BSME1, &leave);
        EXPECT_EQ(f.BSME1->text().toStdString(), "56");
        return static_cast<int>(QDialog::Rejected);
    });
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, MaskEdit::InvalidInputText);
}

TEST_F(Options, EnterInASlotEditDoesNotCloseTheDialog) {
    runOptions([](TExpertsForm& f) {
        int closes = 0;
        QObject::connect(&f, &QDialog::finished, [&closes] { ++closes; });
        // Enter is sent to the edit while a default button exists. It must neither accept nor
        // close the dialog, so FirstBig stays at its default.
        f.show(); // a shown dialog picks its default button
        f.BSME1->setText("5");
        f.BSME1->setModified(true);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(f.BSME1, &enter);
        EXPECT_EQ(closes, 0);
        EXPECT_TRUE(f.isVisible());
        f.hide();
        return static_cast<int>(QDialog::Rejected);
    });
    EXPECT_EQ(FirstBig, DefaultFirstBig);
}

TEST_F(Options, EscapeAbandonsAChangeAndOnlyThenStaysInTheEdit) {
    runOptions([](TExpertsForm& f) {
        int cancels = 0;
        QObject::connect(&f, &QDialog::rejected, [&cancels] { ++cancels; });
        QFocusEvent enter(QEvent::FocusIn, Qt::TabFocusReason);
        // The edit first gets the focus so that Escape has a value on entry ("9") to return to.
        QApplication::sendEvent(f.BSME1, &enter);
        f.BSME1->setCursorPosition(0);
        QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, "5");
        QApplication::sendEvent(f.BSME1, &five);
        EXPECT_EQ(f.BSME1->text().toStdString(), "5");

        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.BSME1, &escape);
        // The first Escape restores the value the edit held when it got the focus and clears the
        // modified flag, without rejecting the dialog.
        EXPECT_EQ(f.BSME1->text().toStdString(), "9");
        EXPECT_FALSE(f.BSME1->isModified());
        EXPECT_EQ(cancels, 0);

        // Unchanged, the edit leaves Escape to the dialog, which it cancels.
        QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(f.BSME1, &again);
        EXPECT_EQ(cancels, 1);
        return static_cast<int>(QDialog::Rejected);
    });
}

// The settings file is saved before the dialog opens, so when that save fails the error is shown
// once and the dialog is never shown.
TEST_F(Options, AnUnwritableSettingsFileIsReportedOnceAndNoDialogOpens) {
    std::filesystem::create_directories(settingsPath); // a folder where the file should be
    form().Button7->click();
    EXPECT_EQ(dialogs.messages,
              (std::vector<ShownMessage>{{"Unable to write to " + settingsPath, "ERROR"}}));
    EXPECT_TRUE(dialogs.modalTitles.empty());
    EXPECT_FALSE(ExpertsForm().isVisible());
}

} // namespace
