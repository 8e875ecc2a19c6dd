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
    // Each dialog is made the first time it is needed, as a child of the main window, so it goes
    // when the window goes.
    TForm1* window = form.get();
    AboutBoxPlace.makeWith(*window, [window] { return std::make_unique<TAboutBox>(window); });
    PrefFormPlace.makeWith(*window, [window] {
        auto preferences = std::make_unique<TPrefForm>(window);
        preferences->readOnShow([window] { window->GetPrefAction->trigger(); });
        return preferences;
    });
    ExpertsFormPlace.makeWith(
        *window, [window, &dialogs] { return std::make_unique<TExpertsForm>(dialogs, window); });
    OKBottomDlgPlace.makeWith(*window, [window] {
        auto prompt = std::make_unique<TOKBottomDlg>(window);
        // The firmware target picked in the prompt is kept, whatever the answer. A settings file
        // that cannot be written is reported, but does not cost the user the upload they have
        // just answered.
        prompt->lendFirmwareBox([] { return ExpertsForm().FWComboBox; },
                                [window] {
                                    try {
                                        window->SaveSettings();
                                    } catch (const ZavError& error) {
                                        window->showError(error.what());
                                    }
                                });
        return prompt;
    });
    return form;
}
