#include "shell/gui/manager_windows.h"

#include "mod/gui/pref_form.h"
#include "shell/gui/about_box.h"
#include "shell/gui/experts_form.h"
#include "transfer/gui/ok_bottom_dlg.h"

std::unique_ptr<TForm1> createManagerWindows(DialogService& dialogs, TForm1::LinkBinder bindLink,
                                             const std::string& settingsPath) {
    auto form = std::make_unique<TForm1>(dialogs, std::move(bindLink), settingsPath);
    if (!form->linkBound())
        return nullptr;
    // Owned by the main window, so they go when it goes.
    new TAboutBox(form.get());
    new TPrefForm(form.get());
    new TExpertsForm(dialogs, form.get());
    new TOKBottomDlg(form.get());
    return form;
}
