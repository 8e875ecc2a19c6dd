#include "mod/gui/pref_form.h"
#include "mod/preferences_steps.h"
#include "platform/gui/dialog_service.h"
#include "shell/command_texts.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <QAction>
#include <QLineEdit>

void TForm1::Button3Click() {
    // "Update" writes what the dialog shows; any other way out leaves the phone alone.
    if (dialogs().execModal(*PrefForm) == QDialog::Accepted)
        SetPrefAction->trigger();
}

void TForm1::GetPrefActionExecute() {
    // Emptied first, so a record that cannot be read leaves no section to upload a library to.
    PrefForm->sEdit->clear();
    PrefForm->ssEdit->clear();
    if (const auto preferences = readPreferences(session()))
        PrefForm->showPreferences(*preferences);
}

void TForm1::SetPrefActionExecute() {
    const LinkIdleGuard commandRuns;
    setStatusText(CommandTexts::UploadingData);
    // Every edit is read before the phone is touched: a text that is no number stops here.
    writePreferences(session(), encodePreferencesRecord(PrefForm->preferencesInput()));
}
