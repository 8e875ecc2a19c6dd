#include "platform/gui/qt_dialog_service.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>

const char* const ConfirmCaption = "Confirm";

namespace {

// The window a dialog belongs to: the active one, or, when none is (a menu that has just closed
// may leave none), the program's main window.
QWidget* ownerWindow() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && qobject_cast<QMainWindow*>(window))
            return window;
    }
    return nullptr;
}

// The window that has the keyboard while a dialog opens gets it back when the dialog closes.
// Windows otherwise gives it to no window after a system file dialog without an owner (nor
// after a box with no parent), and the user has to click before a key does anything.
class KeyboardReturn {
public:
    KeyboardReturn() : window_(ownerWindow()) {}
    ~KeyboardReturn() {
        giveBack(window_);
        // Once more when the system has done with the closed dialog's window, which may hand
        // the focus on after the dialog has returned.
        QTimer::singleShot(LateReturnMs, [window = window_] { giveBack(window); });
    }
    KeyboardReturn(const KeyboardReturn&) = delete;
    KeyboardReturn& operator=(const KeyboardReturn&) = delete;

    QWidget* window() const { return window_; }

private:
    static constexpr int LateReturnMs = 150;

    static void giveBack(const QPointer<QWidget>& window) {
        // Not past a dialog that is open by then: that one keeps it.
        const QWidget* modal = QApplication::activeModalWidget();
        if (window && window->isVisible() && (!modal || modal == window)) {
            window->raise();
            window->activateWindow();
        }
    }

    QPointer<QWidget> window_;
};

} // namespace

void QtDialogService::showMessage(const std::string& text, const std::string& caption) {
    const KeyboardReturn keyboard;
    QMessageBox box;
    box.setWindowTitle(QString::fromStdString(caption));
    box.setText(QString::fromStdString(text));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    // Application-modal: no second phone command may start while a command's box is open.
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool QtDialogService::confirm(const std::string& question) {
    const KeyboardReturn keyboard;
    QMessageBox box;
    box.setWindowTitle(ConfirmCaption);
    box.setText(QString::fromStdString(question));
    box.setTextFormat(Qt::PlainText);
    box.setIcon(QMessageBox::Question);
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    box.setWindowModality(Qt::ApplicationModal);
    return box.exec() == QMessageBox::Ok;
}

std::optional<std::string> QtDialogService::chooseFile(FileDialogId dialog) {
    const QString last = QString::fromStdString(lastChosen_[dialog]);
    const KeyboardReturn keyboard;
    const QString chosen = dialog == FileDialogId::SaveDialog1
                               ? QFileDialog::getSaveFileName(keyboard.window(), {}, last)
                               : QFileDialog::getOpenFileName(keyboard.window(), {}, last);
    if (chosen.isEmpty())
        return std::nullopt;
    lastChosen_[dialog] = chosen.toStdString();
    return lastChosen_[dialog];
}

int QtDialogService::execModal(QDialog& dialog) {
    return dialog.exec();
}
