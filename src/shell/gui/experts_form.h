#pragma once

#include "platform/gui/dialog_place.h"
#include "sections/slot_map.h"
#include "transfer/firmware_targets.h"

#include <QDialog>

#include <cstdint>

class DialogService;
class MaskEdit;
class QComboBox;
class QLabel;
class QPushButton;

// "Manager options": the slot ranges of the grid and the firmware target of the conversion.
class TExpertsForm : public QDialog {
    Q_OBJECT
public:
    TExpertsForm(DialogService& dialogs, QWidget* parent);

    QLabel* Label1 = nullptr;
    QComboBox* FWComboBox = nullptr;
    QLabel* StaticText1 = nullptr;
    MaskEdit* BSME1 = nullptr;
    MaskEdit* BSME2 = nullptr;
    QLabel* StaticText2 = nullptr;
    MaskEdit* SSME1 = nullptr;
    MaskEdit* SSME2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QPushButton* Button3 = nullptr; // "Default"
    QPushButton* Button1 = nullptr; // "OK"
    QPushButton* Button2 = nullptr; // "Cancel"

    void Button3Click();

    // Shows the slot ranges in the four edits.
    void showRanges(const SlotRanges& ranges);

    // The edits read as numbers (first and last big slot, then first and last small slot);
    // raises "'<text>' is not a valid integer value" at the first edit that holds no number.
    SlotRanges editedRanges() const;

    // OK closes the dialog only for ranges the grid can show.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

public:
    static const char* const LastSlotBelowFirstText;
    static const char* const TooManySlotsText;

private:
    DialogService& dialogs_;
};

// The program's options dialog: made when first asked for, owned by the main window, which says
// how it is made.
extern DialogPlace<TExpertsForm> ExpertsFormPlace;
inline TExpertsForm& ExpertsForm() {
    return ExpertsFormPlace.get();
}

// The firmware target the conversion is for: loaded and saved with the slot ranges, shown and
// edited by the options dialog's FWComboBox (and by the conversion prompt, which borrows it).
extern FirmwareChoice ChosenFirmware;

// Puts a choice into the program-wide value and, once the options dialog has been made, into its
// box.
void chooseFirmware(const FirmwareChoice& choice);
