/*
 * Uploads a PRG3 library text file to the mod's fixed PRG3 section. The user picks a file, and the
 * text is built into a word image. An image that is too big is refused with LibraryTooBigText;
 * otherwise it is turned into bytes and written with verifiedWrite. Choosing no file ends the
 * upload before any command starts.
 */
#include "mod/gui/library_upload_texts.h"
#include "mod/gui/mod_actions.h"
#include "mod/prg3_library_text.h"
#include "mod/verified_write.h"
#include "platform/file_io.h"
#include "platform/gui/dialog_service.h"
#include "shell/main_window.h"
#include "shell/command_texts.h"

namespace {

void uploadLibraryText(MainWindow& window, int group, int slot) {
    const auto path = window.dialogs().chooseFile(FileDialogId::OpenDialog1);
    if (!path)
        return;
    const CommandScope commandRuns(window);
    window.setStatusText(CommandTexts::UploadingData);
    // A bad release line raises here, before anything reaches the phone.
    const Prg3LibraryImage image = buildPrg3LibraryImage(readTextLines(*path));
    if (image.tooBig) {
        window.showError(LibraryTooBigText);
        return;
    }
    const Bytes bytes = prg3LibraryBytes(image.words);
    verifiedWrite(window.session(), group, slot, bytes.data(), static_cast<int>(bytes.size()));
}

} // namespace

void uploadPrg3Library(MainWindow& window) {
    uploadLibraryText(window, Prg3LibraryGroup, Prg3LibrarySlot);
}
