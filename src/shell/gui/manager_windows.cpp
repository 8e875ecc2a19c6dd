#include "shell/gui/manager_windows.h"

#include "mod/gui/pref_form.h"
#include "platform/zav_error.h"
#include "shell/gui/about_box.h"
#include "shell/gui/experts_form.h"
#include "transfer/gui/ok_bottom_dlg.h"

#include <QAction>
#include <QComboBox>

std::unique_ptr<TForm1> createManagerWindows(DialogService& dialogs, TForm1::LinkBinder bindLink,
                                             const std::string& settingsPath) {
    auto form = std::make_unique<TForm1>(dialogs, std::move(bindLink), settingsPath);
    if (!form->linkBound())
        return nullptr;
    // Owned by the main window, so they go when it goes.
    TForm1* window = form.get();
    new TAboutBox(window);
    auto* preferences = new TPrefForm(window);
    preferences->readOnShow([window] { window->GetPrefAction->trigger(); });
    new TExpertsForm(dialogs, window);
    auto* prompt = new TOKBottomDlg(window);
    // The firmware target picked in the prompt is kept, whatever the answer. A settings file that
    // cannot be written is reported, but does not cost the user the upload they have just
    // answered.
    prompt->lendFirmwareBox([] { return ExpertsForm->FWComboBox; },
                            [window] {
                                try {
                                    window->SaveSettings();
                                } catch (const ZavError& error) {
                                    window->showError(error.what());
                                }
                            });
    return form;
}
