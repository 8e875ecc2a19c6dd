#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

// Where one of the program's dialogs is kept. A dialog is made the first time it is needed, not
// with the main window: making its controls (laying out its texts above all) is most of what a
// dialog costs, and the window would wait for that at start-up, for dialogs that may never open.
//
// The window that owns the dialog says how it is made; get() makes it, whole, on its first call
// and gives back the same dialog after that. A maker that throws leaves no dialog behind, so the
// next call tries again from nothing. Once the dialog or its window is destroyed, the place no
// longer names it, and without a window get() refuses rather than make an orphan.
template <class Dialog> class DialogPlace {
public:
    using Maker = std::function<std::unique_ptr<Dialog>()>;

    // From now on the dialog is made by `make`, as a child of `owner`, which destroys it. A
    // dialog made for an earlier window is forgotten (that window still owns it).
    void makeWith(QWidget& owner, Maker make) {
        owner_ = &owner;
        make_ = std::move(make);
        dialog_ = nullptr;
    }

    Dialog& get() {
        if (!dialog_) {
            if (!owner_ || !make_)
                throw std::logic_error("A dialog was asked for with no main window to own it");
            std::unique_ptr<Dialog> made = make_();
            if (!made || made->parentWidget() != owner_)
                throw std::logic_error("A dialog was made without its main window as its owner");
            dialog_ = made.release();
        }
        return *dialog_;
    }

    // The dialog, when it has been made and is still there; never makes it.
    Dialog* ifMade() const { return dialog_; }

private:
    QPointer<QWidget> owner_;
    Maker make_;
    QPointer<Dialog> dialog_;
};
