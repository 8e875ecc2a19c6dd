#pragma once

#include <QLineEdit>

class DialogService;

// An edit that takes exactly two decimal digits ("_" marks an empty position). Once the user has
// changed it, it refuses to lose the focus to another control, or to pass Enter on to its dialog,
// while a digit is missing, and says why; Escape then brings back the text it had before the
// change.
class MaskEdit : public QLineEdit {
    Q_OBJECT
public:
    MaskEdit(DialogService& dialogs, QWidget* parent);

    // The text shown for an incomplete entry when the focus tries to leave.
    static const char* const InvalidInputText;

    // The check an edit makes before the user moves on: a change that left a digit missing is
    // refused with the invalid-input box, and the edit keeps the focus. True when refused.
    bool refuseIncompleteChange();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    DialogService& dialogs_;
    bool refusing_ = false;
    QString textBeforeChange_;
};
