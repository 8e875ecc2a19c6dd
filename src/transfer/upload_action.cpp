#include "link/link_idle.h"
#include "platform/dialog_service.h"
#include "sections/selected_section.h"
#include "shell/experts_form.h"
#include "shell/main_form.h"
#include "transfer/ok_bottom_dlg.h"
#include "transfer/program_upload.h"

#include <QComboBox>

// Sends a file into the selected section. A UFIF 2.0 program is first offered conversion for
// the firmware the user picks in the prompt.
void TForm1::UploadActionExecute() {
    const auto path = dialogs_.chooseFile(FileDialogId::OpenDialog1);
    if (!path)
        return;
    const auto at = selectedSection(*this);
    if (!at)
        return;
    LinkIdleGuard idleAgain;
    UploadChoices choices;
    choices.askConversion = [this] {
        const int answer = dialogs_.execModal(*OKBottomDlg);
        if (answer == TOKBottomDlg::ModalYes)
            return ConversionAnswer::Convert;
        return answer == TOKBottomDlg::ModalNo ? ConversionAnswer::AsIs : ConversionAnswer::Cancel;
    };
    choices.firmwareTarget = [] { return ExpertsForm->FWComboBox->currentText().toStdString(); };
    uploadFile(session(), *at, *path, choices, probeInto(*at));
}
