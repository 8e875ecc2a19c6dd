#include "platform/gui/mask_edit.h"

#include "platform/gui/dialog_service.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

const char* const MaskEdit::InvalidInputText =
    "Invalid input value. Use escape key to abandon changes";

MaskEdit::MaskEdit(DialogService& dialogs, QWidget* parent) : QLineEdit(parent), dialogs_(dialogs) {
    setInputMask("99;_");
    setFrame(true);
}

void MaskEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Coming back after a refusal, the change is still pending: keep what it started from.
    if (!isModified())
        textBeforeChange_ = text();
}

void MaskEdit::keyPressEvent(QKeyEvent* event) {
    // Enter presses the dialog's OK only past the same check as leaving the edit.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && refuseIncompleteChange()) {
        event->accept();
        return;
    }
    // Escape abandons a change and stays in the edit; an unchanged edit passes it on, so that
    // it still cancels the dialog.
    if (event->key() == Qt::Key_Escape && isModified()) {
        setText(textBeforeChange_);
        setModified(false);
        selectAll();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

namespace {

// The edit is checked only when the focus moves on to another control of its window. A popup
// (the edit's own right-click menu) or another window taking over leaves the focus here, to
// come back to.
bool focusMovesWithinTheWindow(const QFocusEvent& event) {
    return event.reason() != Qt::PopupFocusReason && event.reason() != Qt::ActiveWindowFocusReason;
}

} // namespace

void MaskEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (focusMovesWithinTheWindow(*event))
        refuseIncompleteChange();
}

bool MaskEdit::refuseIncompleteChange() {
    // A message box of our own also takes the focus; ignore the focus-out it causes.
    if (refusing_ || !isModified() || hasAcceptableInput() || !isVisible())
        return false;
    refusing_ = true;
    dialogs_.showMessage(InvalidInputText, ErrorCaption);
    setFocus(Qt::OtherFocusReason);
    selectAll();
    refusing_ = false;
    return true;
}
