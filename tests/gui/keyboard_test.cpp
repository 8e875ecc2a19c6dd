// The manager from the keyboard: Tab walks through the controls and past the grid, the menu key
// opens the grid's context menu, Enter presses OK in the options dialog; and what the grid
// says to screen readers and in its tooltips.

#include "manager_fixture.h"
#include "sections/gui/watched_sections.h"

#include "platform/gui/mask_edit.h"
#include "sections/section_table.h"
#include "sections/slot_map.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"
#include "transfer/gui/ok_bottom_dlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include <functional>
#include <string>
#include <vector>

namespace {

using Offered = std::vector<std::string>;

// Sends only the key press, with no release, straight to the widget and without waiting for the
// event loop.
void press(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(widget, &down);
}

class Keyboard : public ManagerFixture {
protected:
    // The window is made active, and pending events run, so focus and key handling behave as they
    // would for a user.
    void SetUp() override {
        ManagerFixture::SetUp();
        form().activateWindow();
        QApplication::setActiveWindow(&form());
        QApplication::processEvents();
    }

    // Hides the context menu so it cannot stay open into the next test.
    void TearDown() override {
        form().PopupMenu1->hide();
        ManagerFixture::TearDown();
    }

    DrawGrid& grid() { return *form().DrawGrid1; }

};

TEST_F(Keyboard, TabLeavesTheGridBothWaysAndTheArrowsMoveItsSelection) {
    selectRow(3);
    grid().setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &grid());
    press(&grid(), Qt::Key_Down);
    // Grid row numbers count the header as row 0, so slot row 3 moves to 4.
    EXPECT_EQ(grid().currentGridRow(), 4);
    press(&grid(), Qt::Key_Up);
    press(&grid(), Qt::Key_Up);
    EXPECT_EQ(grid().currentGridRow(), 2);

    press(&grid(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), &grid()) << "Tab moved on";
    grid().setFocus();
    press(&grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), &grid()) << "Shift+Tab moved back";
    // Tab and Shift+Tab only move the focus; the current row stays where the arrows left it.
    EXPECT_EQ(grid().currentGridRow(), 2) << "neither moved the selection";
}

TEST_F(Keyboard, TheMenuKeyAndShiftF10OpenTheSelectedRowsMenuThere) {
    SectionTable[3] = {SectionKind::Gif, "< GIF-File >", 0, 169};
    SectionTable[4] = {SectionKind::Empty, "< Empty >", 0, 0};
    selectRow(3);
    // Model row 2 is grid row 3, since the model has no header row.
    const QRect cell = grid().visualRect(grid().model()->index(2, 1));
    // The menu is expected at the bottom-left corner of the row's content cell, in screen
    // coordinates.
    const QPoint rowPlace = grid().viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom()));

    // Closed until the first command has ended, like a right click.
    ASSERT_FALSE(LinkIdle);
    press(&grid(), Qt::Key_Menu);
    EXPECT_FALSE(form().PopupMenu1->isVisible());

    LinkIdle = true;
    // The key press itself, or the context menu request the platform makes of it (Windows for
    // Shift+F10, X11 for the menu key), wherever the pointer is.
    const auto keyboardRequest = [this] {
        // A keyboard-reason request at a point far from the selected row; the menu must still open
        // at the row.
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(1, 1), grid().mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&grid(), &request);
    };
    struct Way {
        const char* name;
        std::function<void()> ask;
    };
    const Way ways[] = {
        {"menu key", [this] { press(&grid(), Qt::Key_Menu); }},
        {"Shift+F10", [this] { press(&grid(), Qt::Key_F10, Qt::ShiftModifier); }},
        {"the platform's request", keyboardRequest},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        way.ask();
        EXPECT_TRUE(form().PopupMenu1->isVisible());
        EXPECT_EQ(form().PopupMenu1->pos(), rowPlace);
        // The enabled actions are the ones offered for a GIF row.
        EXPECT_EQ(enabledMenuActions(), (Offered{"Refresh", "Upload", "Clear", "Download", "Play GIF"}));
        form().PopupMenu1->hide();
    }
    press(&grid(), Qt::Key_F10);
    EXPECT_FALSE(form().PopupMenu1->isVisible()) << "F10 alone is no menu key";
    // A right click opens the menu when the button comes up, not on the request the press makes.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5),
                            grid().viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(grid().viewport(), &click);
    EXPECT_FALSE(form().PopupMenu1->isVisible()) << "a right click's request";
    EXPECT_EQ(grid().currentGridRow(), 3);
    // Opening and refusing menus must not touch the phone.
    EXPECT_TRUE(phone.calls.empty());
}

class OptionsKeyboard : public Keyboard {
protected:
    // Queues a script that the scripted dialogs run when the modal dialog opens, then clicks the
    // button that opens it; the script's return value becomes the dialog's result.
    void runOptions(std::function<int(TExpertsForm&)> script) {
        dialogs.modalScripts.push_back([script](QDialog& dialog) {
            // The cast relies on the modal dialog opened by Button7 being a TExpertsForm.
            auto& options = static_cast<TExpertsForm&>(dialog);
            options.activateWindow();
            QApplication::setActiveWindow(&options);
            return script(options);
        });
        form().Button7->click();
    }

    // The controls that Tab (or Shift+Tab) visits, pressed on whatever has the focus, from the
    // control that has it when the dialog opens.
    static std::vector<QWidget*> tabWalk(TExpertsForm& f, int key) {
        std::vector<QWidget*> walked;
        // Nine steps: eight controls and the wrap back to the first.
        for (int i = 0; i < 9; ++i) {
            QWidget* focused = QApplication::focusWidget();
            // The editable firmware box passes its focus to its line edit, so the walk records the
            // box itself.
            walked.push_back(focused == f.FWComboBox->lineEdit() ? f.FWComboBox : focused);
            press(focused, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        }
        return walked;
    }
};

TEST_F(OptionsKeyboard, EnterPressesOkPastTheSlotEditsCheck) {
    const auto type = [](QWidget* edit, const char* digit) {
        // Sends both the key code and its text, as a real key press would.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_0 + (digit[0] - '0'), Qt::NoModifier, digit);
        QApplication::sendEvent(edit, &key);
    };
    runOptions([&](TExpertsForm& f) {
        f.BSME1->setFocus();
        f.BSME1->setText("");
        // With the field cleared and the cursor at 0, one digit fills only part of the mask.
        f.BSME1->setCursorPosition(0);
        type(f.BSME1, "0");
        press(f.BSME1, Qt::Key_Return);
        // An incomplete field blocks OK: the dialog stays open, shows the invalid-input message,
        // and keeps the focus on the field.
        EXPECT_TRUE(f.isVisible()) << "a digit is missing";
        EXPECT_EQ(QApplication::focusWidget(), f.BSME1);
        f.BSME1->setCursorPosition(1);
        type(f.BSME1, "5");
        // The keypad Enter must press OK just as Return does.
        press(f.BSME1, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, MaskEdit::InvalidInputText);
    // The values the form holds after OK took the edited field.
    EXPECT_EQ(FirstBig, 5);
    EXPECT_EQ(BigSlots, 25);
}

TEST_F(OptionsKeyboard, EnterInTheFirmwareBoxPressesOkToo) {
    runOptions([](TExpertsForm& f) {
        f.FWComboBox->setFocus();
        f.FWComboBox->setCurrentIndex(6);
        press(f.FWComboBox->lineEdit(), Qt::Key_Return);
        EXPECT_FALSE(f.isVisible());
        return f.result();
    });
    // The index set before Enter is still there after the dialog closed with OK.
    EXPECT_EQ(ExpertsForm().FWComboBox->currentIndex(), 6) << "kept by OK";
}

TEST_F(OptionsKeyboard, TabRunsTopToBottomAlsoAfterThePromptBorrowedTheFirmwareBox) {
    const auto check = [](TExpertsForm& f) {
        const std::vector<QWidget*> down{f.FWComboBox, f.BSME1,   f.BSME2,   f.SSME1,     f.SSME2,
                                         f.Button3,    f.Button1, f.Button2, f.FWComboBox};
        EXPECT_EQ(tabWalk(f, Qt::Key_Tab), down);
        f.FWComboBox->setFocus();
        const std::vector<QWidget*> up{f.FWComboBox, f.Button2, f.Button1, f.Button3,   f.SSME2,
                                       f.SSME1,      f.BSME2,   f.BSME1,   f.FWComboBox};
        EXPECT_EQ(tabWalk(f, Qt::Key_Backtab), up);
        // Rejected, so the walk changes nothing.
        return static_cast<int>(QDialog::Rejected);
    };
    runOptions(check);
    // Showing and hiding OKBottomDlg between the two runs; the second run checks that the order is
    // the same afterwards.
    OKBottomDlg().show();
    OKBottomDlg().hide();
    runOptions(check);
}

TEST_F(Keyboard, TheGridTellsScreenReadersWhatEachCellShows) {
    SectionTable[1] = {SectionKind::Program, "Hello UFIF 2.0", 0x20000000, 9216};
    SectionTable[22] = {SectionKind::Gif, "< GIF-File >", 0x20000000, 169};
    const QAbstractItemModel& model = *grid().model();
    const auto said = [&](int row, int col) {
        // Rows are counted as in the grid, one above the model's rows.
        return model.index(row - 1, col).data(Qt::AccessibleTextRole).toString().toStdString();
    };
    EXPECT_EQ(said(1, 0), "1. {18-9}");
    EXPECT_EQ(said(1, 1), "Hello UFIF 2.0, 9216 bytes");
    EXPECT_EQ(said(1, 2), "UFIF 2");
    EXPECT_EQ(said(22, 0), "1. {2-10}");
    EXPECT_EQ(said(22, 1), "< GIF-File >, 169 bytes");
    EXPECT_EQ(said(22, 2), "") << "only programs have a format";
    // An unset row still reports its size, and no caption.
    EXPECT_EQ(said(2, 1), "0 bytes") << "a row no probe has reached";
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::AccessibleTextRole).toString(),
              "Program & Size");
    // The model gives no display text, so the view draws nothing over the painted cells.
    EXPECT_EQ(model.index(0, 1).data(Qt::DisplayRole), QVariant()) << "the cells stay painted";
}

TEST_F(Keyboard, ATooltipShowsACaptionThatItsColumnCutsOff) {
    SectionTable[1] = {SectionKind::Program, "A program with a very long name indeed", 0, 100};
    SectionTable[2] = {SectionKind::Program, "Torch", 0, 100};
    // The column's actual width, so the check uses the same width the grid cuts at.
    const int width = grid().colWidth(1);
    // DrawGrid1CutText returns the whole caption only when that width cuts it, and an empty string
    // otherwise.
    EXPECT_EQ(form().DrawGrid1CutText(1, 1, width).toStdString(),
              "A program with a very long name indeed");
    EXPECT_EQ(form().DrawGrid1CutText(1, 2, width), QString());
    EXPECT_EQ(form().DrawGrid1CutText(1, 1, 2000), QString()) << "a wide column shows it all";
    EXPECT_EQ(form().DrawGrid1CutText(0, 1, 10), QString()) << "only the caption is cut";
}

} // namespace
