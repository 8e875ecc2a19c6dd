#include "platform/gui/dialog_service.h"
#include "shell/main_window.h"
#include "shell/command_texts.h"
#include "transfer/gui/transfer_actions.h"
#include "transfer/section_transfers.h"
#include "transfer/transfer_sizes.h"

// A section longer than the buffer is saved cut at the buffer's size: the link never hands over
// more than the buffer holds.
void downloadSelectedSection(MainWindow& window) {
    runOnSelectedSection(window, [&window](SectionAddress at) {
        Bytes buffer(DownloadBufferSize);
        const auto n = readSectionStartInOwnGbpMode(window.session(), at, buffer);
        if (!n)
            return;
        // The phone is free again before the user takes their time over the file name.
        if (const auto path = window.dialogs().chooseFile(FileDialogId::SaveDialog1))
            writeFileBytes(*path, buffer.data(), *n);
        window.setStatusText(CommandTexts::Downloaded);
    });
}
