#include "platform/gui/dialog_service.h"
#include "sections/gui/selected_section.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/main_form.h"
#include "transfer/gui/ok_bottom_dlg.h"
#include "transfer/program_upload.h"

#include <QComboBox>

// Sends a file into the selected section. A UFIF 2.0 program is first offered conversion for
// the firmware the user picks in the prompt.
void TForm1::UploadActionExecute() {
    const auto path = dialogs_.chooseFile(FileDialogId::OpenDialog1);
    if (!path)
        return;
    UploadChoices choices;
    choices.askConversion = [this] {
        const int answer = dialogs_.execModal(*OKBottomDlg);
        if (answer == TOKBottomDlg::ModalYes)
            return ConversionAnswer::Convert;
        return answer == TOKBottomDlg::ModalNo ? ConversionAnswer::AsIs : ConversionAnswer::Cancel;
    };
    choices.firmwareTarget = [] { return ExpertsForm->FWComboBox->currentText().toStdString(); };
    runOnSelectedSection(*this, [&](SectionAddress at) {
        uploadFile(session(), at, *path, choices, probeInto(at));
    });
}
