#include "mod/gui/library_upload_texts.h"
#include "mod/gui/mod_actions.h"
#include "mod/gui/pref_form.h"
#include "mod/verified_write.h"
#include "platform/file_io.h"
#include "platform/gui/dialog_service.h"
#include "shell/main_window.h"
#include "platform/int_text.h"
#include "sections/slot_map.h"
#include "shell/command_texts.h"

#include <QLineEdit>

#include <cstddef>
#include <string>

namespace {

// The largest library the mod's UFIF2-library section takes.
constexpr std::size_t Ufif2LibraryLimit = 21504;

// The section named by the preferences just read. An edit left empty because the record could
// not be read stops the command here, before anything is asked.
SectionAddress librarySectionFromPreferences() {
    const int slot = parseIntText(PrefForm().ssEdit->text().toStdString());
    const int group = parseIntText(PrefForm().sEdit->text().toStdString());
    return {group, slot};
}

std::string uploadQuestion(SectionAddress at) {
    return "Are you sure to upload library into section " +
           CommandTexts::sectionAddress(at.group, at.slot) + "?";
}

void uploadLibraryFile(MainWindow& window, SectionAddress at) {
    const auto path = window.dialogs().chooseFile(FileDialogId::OpenDialog1);
    if (!path)
        return;
    const CommandScope commandRuns(window);
    window.setStatusText(CommandTexts::UploadingData);
    const FilePrefix library = readFilePrefix(*path, Ufif2LibraryLimit);
    if (library.fileLength > Ufif2LibraryLimit) {
        window.showError(LibraryTooBigText);
        return;
    }
    verifiedWrite(window.session(), at.group, at.slot, library.bytes.data(),
                  static_cast<int>(library.bytes.size()));
}

} // namespace

void uploadUfif2Library(MainWindow& window, const std::function<void()>& readPreferences) {
    readPreferences();
    if (!window.dialogs().confirm(uploadQuestion(librarySectionFromPreferences())))
        return;
    uploadLibraryFile(window, librarySectionFromPreferences());
}
