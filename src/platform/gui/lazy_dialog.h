#pragma once

#include <QDialog>

#include <functional>
#include <vector>

// A dialog whose controls are made the first time it is used rather than when it is created.
// The program's dialogs are all created at start-up, hidden; making their controls (laying out
// their texts above all) is most of what that costs, and the main window would wait for it, for
// dialogs that may never open. Reached through a LazyDialogRef, or shown, the dialog has its
// controls. What the start-up puts into the controls waits for them, and reaches them in order.
class LazyDialog : public QDialog {
public:
    using QDialog::QDialog;

    void makeControlsOnce();
    bool controlsMade() const { return controlsMade_; }

    // Runs a step on the controls now if they are made, else right after they are made; steps
    // that wait run in the order they came, before anything else reaches the controls.
    void onControls(std::function<void()> step);

    void setVisible(bool visible) override;

protected:
    // Makes the dialog's controls; runs once, before the dialog is first used.
    virtual void makeControls() = 0;

private:
    bool controlsMade_ = false;
    std::vector<std::function<void()>> waiting_;
};

// The program-wide name of a LazyDialog: reaching through it (->, * or as a pointer) makes the
// controls first, so a handler or a test uses the dialog as if they had always been there.
template <class Dialog>
class LazyDialogRef {
public:
    LazyDialogRef& operator=(Dialog* dialog) {
        dialog_ = dialog;
        return *this;
    }

    Dialog* operator->() const { return ready(); }
    Dialog& operator*() const { return *ready(); }
    operator Dialog*() const { return ready(); }

    // The dialog as it stands, its controls made or not.
    Dialog* get() const { return dialog_; }

    // A step on the controls that can wait until they are made (LazyDialog::onControls).
    void whenMade(std::function<void(Dialog&)> step) const {
        Dialog* dialog = dialog_;
        dialog->onControls([dialog, step = std::move(step)] { step(*dialog); });
    }

private:
    Dialog* ready() const {
        dialog_->makeControlsOnce();
        return dialog_;
    }

    Dialog* dialog_ = nullptr;
};
