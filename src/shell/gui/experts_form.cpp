#include "shell/gui/experts_form.h"

#include "platform/gui/dialog_service.h"
#include "platform/gui/form_fonts.h"
#include "platform/gui/gap_text.h"
#include "platform/gui/mask_edit.h"
#include "platform/gui/typed_combo.h"
#include "platform/int_text.h"
#include "platform/zav_error.h"
#include "sections/gui/watched_sections.h"
#include "sections/section_table.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

DialogPlace<TExpertsForm> ExpertsFormPlace;
FirmwareChoice ChosenFirmware = firmwareItem(0);

const char* const TExpertsForm::LastSlotBelowFirstText =
    "The last slot of a range can't be below its first slot!";
const char* const TExpertsForm::TooManySlotsText =
    "Too many slots! Big and small slots together can't be more than 99.";

namespace {

QLabel* makeStaticText(QWidget* parent, const char* text, QRect place) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(place);
    return label;
}

// A range's text, its second part drawn just right of the edit in its gap.
QLabel* makeRangeText(QWidget* parent, const char* text, QRect place, const QWidget* gapEdit) {
    constexpr int SpaceAfterEdit = 3;
    const int tailLeft = gapEdit->geometry().right() + 1 + SpaceAfterEdit - place.left();
    auto* label = new GapText(text, tailLeft, parent);
    label->setGeometry(place);
    QFont font = formFont();
    font.setPixelSize(font.pixelSize() - 1);
    label->setFont(font);
    label->lower(); // under the edits, should a face run wider still
    return label;
}

MaskEdit* makeSlotEdit(DialogService& dialogs, QWidget* parent, QRect place) {
    auto* edit = new MaskEdit(dialogs, parent);
    edit->setGeometry(place);
    return edit;
}

// The box shows the choice: its item, or none, and then its text when that is not the item's.
void showFirmware(QComboBox& box, const FirmwareChoice& choice) {
    box.setCurrentIndex(choice.index);
    const QString text = QString::fromStdString(choice.text);
    if (box.currentText() != text)
        box.setEditText(text);
}

QPushButton* makeButton(QWidget* parent, const char* caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setGeometry(left, 160, 75, 25);
    // Enter presses a button that has the focus, as on the system's own dialogs.
    button->setAutoDefault(true);
    return button;
}

} // namespace

TExpertsForm::TExpertsForm(DialogService& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs) {
    setWindowTitle("Manager options");
    setFont(formFont());
    setFixedSize(257, 220);

    Label1 =
        makeStaticText(this, "Address and FW version for UFIF2.1 conversion:", {8, 11, 240, 13});
    FWComboBox = new QComboBox(this);
    FWComboBox->setEditable(true);
    for (const char* target : FirmwareTargets)
        FWComboBox->addItem(target);
    FWComboBox->setGeometry(8, 24, 233, 21);
    selectItemOfTypedText(*FWComboBox);
    showFirmware(*FWComboBox, ChosenFirmware);
    // The box edits the program-wide choice: whatever changes its item or its text, the user's
    // typing included (which selects an item with the box's own signals held back).
    const auto keep = [box = FWComboBox] {
        ChosenFirmware = {box->currentIndex(), box->currentText().toStdString()};
    };
    connect(FWComboBox, &QComboBox::currentIndexChanged, this, keep);
    connect(FWComboBox->lineEdit(), &QLineEdit::textChanged, this, keep);

    // The edits sit in the gaps of the texts, so each line reads as a range: the part after a
    // gap starts just right of the edit in it. A pixel below the dialog's size, each part ends
    // before the edit that follows it.
    BSME1 = makeSlotEdit(dialogs_, this, {96, 56, 22, 21});
    BSME2 = makeSlotEdit(dialogs_, this, {153, 56, 24, 21});
    SSME1 = makeSlotEdit(dialogs_, this, {106, 80, 24, 21});
    SSME2 = makeSlotEdit(dialogs_, this, {163, 80, 23, 21});
    StaticText1 =
        makeRangeText(this, "Big slots from 18-:        to: 18- ", {15, 59, 144, 17}, BSME1);
    StaticText2 =
        makeRangeText(this, "Small slots from 02-         to: 02- ", {15, 83, 154, 17}, SSME1);
    StaticText3 = makeStaticText(this,
                                 "Be careful changing this values! ZAV3 mod uses only "
                                 "18-09...18-29 and 02-10...02-14 slots for programs!",
                                 {16, 104, 209, 41});
    StaticText3->setWordWrap(true);
    StaticText3->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Button3 = makeButton(this, "Default", 8);
    Button1 = makeButton(this, "OK", 88);
    Button2 = makeButton(this, "Cancel", 168);
    // Enter elsewhere presses OK; a slot edit first makes its own check of its two digits.
    Button1->setDefault(true);
    connect(Button3, &QPushButton::clicked, this, &TExpertsForm::Button3Click);
    connect(Button1, &QPushButton::clicked, this, &TExpertsForm::accept);
    connect(Button2, &QPushButton::clicked, this, &TExpertsForm::reject);
    showRanges(watchedRanges());
}

void TExpertsForm::showRanges(const SlotRanges& ranges) {
    BSME1->setText(QString::number(ranges.firstBig));
    BSME2->setText(QString::number(ranges.firstBig + ranges.bigSlots - 1));
    SSME1->setText(QString::number(ranges.firstSmall));
    SSME2->setText(QString::number(ranges.firstSmall + ranges.smallSlots - 1));
}

void chooseFirmware(const FirmwareChoice& choice) {
    ChosenFirmware = choice;
    if (TExpertsForm* form = ExpertsFormPlace.ifMade())
        showFirmware(*form->FWComboBox, choice);
}

void TExpertsForm::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Each time the dialog opens, it starts at the top: the firmware box, then the four slot
    // edits, then the buttons. The box is created first, so Tab walks on in that order; but once
    // it has been lent to the conversion prompt and given back, it comes last in the widgets'
    // chain and would no longer be where the dialog starts.
    FWComboBox->setFocus(Qt::OtherFocusReason);
}

void TExpertsForm::Button3Click() {
    BSME1->setText("09");
    BSME2->setText("29");
    SSME1->setText("10");
    SSME2->setText("14");
}

SlotRanges TExpertsForm::editedRanges() const {
    const auto value = [](const MaskEdit* edit) {
        return parseIntText(edit->text().toStdString());
    };
    SlotRanges ranges;
    ranges.firstBig = value(BSME1);
    ranges.bigSlots = value(BSME2) - ranges.firstBig + 1;
    ranges.firstSmall = value(SSME1);
    ranges.smallSlots = value(SSME2) - ranges.firstSmall + 1;
    return ranges;
}

void TExpertsForm::accept() {
    try {
        const SlotRanges ranges = editedRanges();
        if (ranges.bigSlots < 1 || ranges.smallSlots < 1) {
            dialogs_.showMessage(LastSlotBelowFirstText, ErrorCaption);
            return;
        }
        if (ranges.bigSlots + ranges.smallSlots > MaxSlotRows) {
            dialogs_.showMessage(TooManySlotsText, ErrorCaption);
            return;
        }
    } catch (const ZavError& error) {
        dialogs_.showMessage(error.what(), ErrorCaption);
        return;
    }
    QDialog::accept();
}
