#pragma once

#include "platform/gui/dialog_place.h"

#include <QDialog>
#include <QPoint>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

// The prompt shown before a UFIF 2.0 program is uploaded: convert it (Yes), send it as it is
// (No), or send nothing (Cancel). While it is open it borrows the options dialog's firmware box.
class TOKBottomDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOKBottomDlg(QWidget* parent);

    // The prompt's answers.
    static constexpr int ModalYes = 6;
    static constexpr int ModalNo = 7;
    static constexpr int ModalCancel = 2;

    QFrame* Bevel1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QPushButton* OKBtn = nullptr;     // "Yes"
    QPushButton* Button1 = nullptr;   // "No"
    QPushButton* CancelBtn = nullptr; // "Cancel"

    void FormShow();
    void FormHide();

    // The box the prompt borrows while it is open (the options dialog's firmware box, made when
    // first asked for), and what to do once it is handed back with the target the user picked.
    void lendFirmwareBox(std::function<QComboBox*()> box, std::function<void()> returned);

    // Esc and the close box answer Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<QComboBox*()> firmwareBox_;
    std::function<void()> boxReturned_;
    QWidget* boxOwner_ = nullptr;
    QPoint borrowedComboPlace_;
};

// The program's conversion prompt: made when first asked for, owned by the main window, which
// says how it is made.
extern DialogPlace<TOKBottomDlg> OKBottomDlgPlace;
inline TOKBottomDlg& OKBottomDlg() {
    return OKBottomDlgPlace.get();
}
