/*
 * Starts the manager: it answers the command line first, then runs the Qt window.
 * answerCommandLine runs before QApplication exists, so an answered command line ends the program
 * without any GUI. Otherwise the window is set up, and the form from startManager is shown and the
 * event loop runs inside runReportingFatalErrors, with the Qt dialogs reporting fatal errors.
 */
#include "platform/gui/qt_dialog_service.h"
#include "platform/program_layout.h"
#include "platform/state_log.h"
#include "shell/gui/fatal_errors.h"
#include "shell/gui/manager_start.h"
#include "shell/gui/program_icon.h"
#include "shell/manager_arguments.h"

#include <QApplication>

#include <iostream>

int main(int argc, char** argv) {
    std::string programPath = runningProgramPath();
    if (const auto answered =
            answerCommandLine(std::vector<std::string>(argv, argv + argc), programPath, std::cout))
        return *answered;

    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QApplication::setWindowIcon(programIcon());
    // Ties the windows to the desktop entry, for the icon and name a desktop shows.
    QGuiApplication::setDesktopFileName("zav3manager");
    // Qt's own path of the executable is the fallback; it needs the QApplication, so it comes
    // after it.
    if (programPath.empty())
        programPath = QCoreApplication::applicationFilePath().toStdString();
    QtDialogService dialogs;
    return runReportingFatalErrors(dialogs, [&] {
        const auto form = startManager(dialogs, programPath, std::cerr, programLogPath());
        if (!form)
            return 1;
        showBeforeItsIcon(*form);
        return app.exec();
    });
}
