#include "mod/gui/mod_actions.h"
#include "mod/gui/pref_form.h"
#include "mod/preferences_steps.h"
#include "platform/gui/dialog_service.h"
#include "shell/main_window.h"
#include "shell/command_texts.h"

#include <QLineEdit>

void editPreferences(MainWindow& window, const std::function<void()>& update) {
    // "Update" writes what the dialog shows; any other way out leaves the phone alone.
    if (window.dialogs().execModal(PrefForm()) == QDialog::Accepted)
        update();
}

void readPreferencesIntoDialog(MainWindow& window) {
    // Emptied first, so a record that cannot be read leaves no section to upload a library to.
    TPrefForm& form = PrefForm();
    form.sEdit->clear();
    form.ssEdit->clear();
    if (const auto preferences = readPreferences(window.session()))
        form.showPreferences(*preferences);
}

void writePreferencesFromDialog(MainWindow& window) {
    const CommandScope commandRuns(window);
    window.setStatusText(CommandTexts::UploadingData);
    // Every edit is read before the phone is touched: a text that is no number stops here.
    writePreferences(window.session(), encodePreferencesRecord(PrefForm().preferencesInput()));
}
