#include "platform/qt_dialog_service.h"
#include "shell/fatal_errors.h"
#include "shell/manager_windows.h"
#include "shell/settings_keys.h"

#include <QApplication>

namespace {

int runManager(QApplication& app, DialogService& dialogs) {
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    const std::string settingsPath =
        settingsPathForProgram(QCoreApplication::applicationFilePath().toStdString());

    const auto form = createManagerWindows(
        dialogs, [programDir](PhoneLink& link) { return link.bindLibrary(programDir); },
        settingsPath);
    if (!form)
        return 0;

    form->show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QtDialogService dialogs;
    return runReportingFatalErrors(dialogs, [&] { return runManager(app, dialogs); });
}
