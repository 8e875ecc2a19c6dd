#include "platform/gui/system_viewer.h"

#include <QDir>
#include <QString>
#include <QUrl>

#if defined(Q_OS_WIN)
#include <QProcess>
#else
#include <QDesktopServices>
#endif

void openInSystemViewer(const std::string& relativeFileName) {
    const QString file = QString::fromStdString(relativeFileName);
#if defined(Q_OS_WIN)
    QProcess::startDetached("cmd.exe", {"/c", "start", "", file});
#else
    // Through the desktop's own way of opening a file (xdg-open, or the portal inside a
    // sandbox); its answer is not waited for and a failure is not reported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QDir::current().absoluteFilePath(file)));
#endif
}
