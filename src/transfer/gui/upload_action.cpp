/*
 * Runs the window's Upload command: it asks for a file, then uses runOnSelectedSection to send it
 * to uploadFile, with the conversion prompt and firmware target taken from the window.
 */
#include "platform/gui/dialog_service.h"
#include "shell/main_window.h"
#include "transfer/gui/ok_bottom_dlg.h"
#include "transfer/gui/transfer_actions.h"
#include "transfer/program_upload.h"

void uploadToSelectedSection(MainWindow& window) {
    const auto path = window.dialogs().chooseFile(FileDialogId::OpenDialog1);
    if (!path)
        return;
    UploadChoices choices;
    choices.askConversion = [&window] {
        const int answer = window.dialogs().execModal(OKBottomDlg());
        if (answer == TOKBottomDlg::ModalYes)
            return ConversionAnswer::Convert;
        // Only Yes converts and only No sends unchanged; any other result of the box cancels the
        // upload.
        return answer == TOKBottomDlg::ModalNo ? ConversionAnswer::AsIs : ConversionAnswer::Cancel;
    };
    choices.firmwareTarget = [&window] { return window.firmwareTarget(); };
    runOnSelectedSection(window, [&](SectionAddress at) {
        uploadFile(window.session(), at, *path, choices, window.probeInto(at));
    });
}
