#include "platform/gui/system_viewer.h"

#include <QString>

#if defined(Q_OS_WIN)
#include <windows.h>

#include <shellapi.h>
#else
#include <QDesktopServices>
#include <QDir>
#include <QUrl>
#endif

void openInSystemViewer(const std::string& relativeFileName) {
    const QString file = QString::fromStdString(relativeFileName);
#if defined(Q_OS_WIN)
    // What "start FILE" does, without a console window: the file's own program opens it, found
    // from the current folder; the call returns once that program is started, or has failed.
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(file.utf16()), nullptr,
                  nullptr, SW_SHOWNORMAL);
#else
    // Through the desktop's own way of opening a file (xdg-open, or the portal inside a
    // sandbox); its answer is not waited for and a failure is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(file)));
#endif
}
