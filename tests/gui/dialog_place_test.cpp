/*
 * Tests DialogPlace, which holds a dialog built by a maker given to makeWith together with its
 * window. get() runs the maker on first use and returns the same dialog afterwards, while ifMade()
 * reports the dialog without building it. The cases cover a constructor that throws, a second
 * makeWith for another window, and the situations where get() must throw std::logic_error instead
 * of handing out a dialog.
 */
#include "platform/gui/dialog_place.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// A dialog with one control made before its constructor may fail, as a real dialog's would be.
class SmallDialog : public QDialog {
public:
    // The button is created as a child before the optional throw, so a failing constructor leaves
    // a partly made widget tree for the place to dispose of.
    SmallDialog(QWidget* parent, bool fails) : QDialog(parent) {
        OKButton = new QPushButton("OK", this);
        if (fails)
            throw std::runtime_error("cannot make the dialog");
    }

    QPushButton* OKButton = nullptr;
};

// findChildren searches the whole tree below the window, so a dialog parented to it is found.
QList<SmallDialog*> dialogsOf(const QWidget& window) {
    return window.findChildren<SmallDialog*>();
}

TEST(DialogPlace, MakesTheDialogWholeOnFirstUseAsAChildOfItsWindow) {
    QWidget window;
    int made = 0;
    DialogPlace<SmallDialog> place;
    place.makeWith(window, [&] {
        ++made;
        return std::make_unique<SmallDialog>(&window, false);
    });
    // makeWith alone must not run the maker.
    EXPECT_EQ(place.ifMade(), nullptr);
    EXPECT_TRUE(dialogsOf(window).isEmpty());

    SmallDialog& dialog = place.get();
    EXPECT_EQ(dialog.parentWidget(), &window);
    EXPECT_EQ(dialog.OKButton->text(), "OK");
    EXPECT_EQ(&place.get(), &dialog);
    EXPECT_EQ(place.ifMade(), &dialog);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dialogsOf(window), QList<SmallDialog*>{&dialog});
}

TEST(DialogPlace, AConstructorThatThrowsLeavesNothingAndTheNextUseMakesItAfresh) {
    QWidget window;
    bool fails = true;
    DialogPlace<SmallDialog> place;
    place.makeWith(window, [&] { return std::make_unique<SmallDialog>(&window, fails); });

    // The exception reaches the caller, nothing is kept, and the window gains no child, so the
    // next get() must run the maker again.
    EXPECT_THROW(place.get(), std::runtime_error);
    EXPECT_EQ(place.ifMade(), nullptr);
    EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty()) << "no half-made dialog is left";

    fails = false;
    SmallDialog& dialog = place.get();
    EXPECT_EQ(dialogsOf(window), QList<SmallDialog*>{&dialog});
    EXPECT_NE(dialog.OKButton, nullptr);
}

TEST(DialogPlace, ANewWindowsDialogReplacesTheOldOnesWhichKeepsItsOwn) {
    QWidget first;
    QWidget second;
    DialogPlace<SmallDialog> place;
    place.makeWith(first, [&] { return std::make_unique<SmallDialog>(&first, false); });
    SmallDialog& old = place.get();

    place.makeWith(second, [&] { return std::make_unique<SmallDialog>(&second, false); });
    // A new makeWith drops the place's hold on the old dialog, which stays a child of its first
    // window.
    EXPECT_EQ(place.ifMade(), nullptr);
    SmallDialog& made = place.get();
    EXPECT_EQ(made.parentWidget(), &second);
    EXPECT_EQ(dialogsOf(first), QList<SmallDialog*>{&old});
}

// Without a window to own it, no dialog is handed out: not before one says how to make it, not
// after it has gone (its dialog with it), and not one the maker gave to another owner.
TEST(DialogPlace, NoDialogWithoutItsWindow) {
    struct Case {
        const char* what;
        std::function<void(DialogPlace<SmallDialog>&, QWidget& window)> setUp;
    };
    // A deleted window takes its dialog with it. A maker that parents its dialog to no window is
    // refused, and that dialog must not be kept.
    const Case cases[] = {
        {"never told how", [](DialogPlace<SmallDialog>&, QWidget&) {}},
        {"its window gone",
         [](DialogPlace<SmallDialog>& place, QWidget&) {
             auto window = std::make_unique<QWidget>();
             QWidget* owner = window.get();
             place.makeWith(*owner,
                            [owner] { return std::make_unique<SmallDialog>(owner, false); });
             place.get();
             window.reset();
         }},
        {"made for no window",
         [](DialogPlace<SmallDialog>& place, QWidget& window) {
             place.makeWith(window, [] { return std::make_unique<SmallDialog>(nullptr, false); });
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget window;
        DialogPlace<SmallDialog> place;
        c.setUp(place, window);
        EXPECT_EQ(place.ifMade(), nullptr);
        EXPECT_THROW(place.get(), std::logic_error);
        EXPECT_EQ(place.ifMade(), nullptr);
        // The case's own window must end up with no children, whichever way the place was set up.
        EXPECT_TRUE(window.findChildren<QWidget*>().isEmpty());
    }
}

} // namespace
