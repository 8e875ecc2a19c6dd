#pragma once

#include <QDialog>

// A dialog whose controls are made the first time it is used rather than when it is created.
// The program's dialogs are all created at start-up, hidden; making their controls (laying out
// their texts above all) is most of what that costs, and the main window would wait for it, for
// dialogs that may never open. Reached through a LazyDialogRef, or shown, the dialog has its
// controls; what they show (the settings' values) they take from those values when made.
class LazyDialog : public QDialog {
public:
    using QDialog::QDialog;

    void makeControlsOnce();
    bool controlsMade() const { return controlsMade_; }

    void setVisible(bool visible) override;

protected:
    // Makes the dialog's controls; runs once, before the dialog is first used.
    virtual void makeControls() = 0;

private:
    bool controlsMade_ = false;
};

// The program-wide name of a LazyDialog: reaching through it (->, * or as a pointer) makes the
// controls first, so a handler or a test uses the dialog as if they had always been there.
template <class Dialog> class LazyDialogRef {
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

private:
    Dialog* ready() const {
        dialog_->makeControlsOnce();
        return dialog_;
    }

    Dialog* dialog_ = nullptr;
};
