/*
 * Checks that openInSystemViewer resolves a bare file name against the current folder and hands it
 * to QDesktopServices as a local file URL. The recorder takes over the file scheme for its
 * lifetime, so the request is captured and nothing opens on the desktop.
 */
#include "manager_fixture.h"

#include "platform/gui/system_viewer.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <vector>

namespace {

// Stands in for the desktop's handler of local files: records what it was asked to open.
class DesktopOpenRecorder : public QObject {
    Q_OBJECT
public:
    DesktopOpenRecorder() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~DesktopOpenRecorder() override { QDesktopServices::unsetUrlHandler("file"); }

    Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url); }

    std::vector<QUrl> opened;
};

TEST(SystemViewer, HandsTheFileOfTheCurrentFolderToTheDesktop) {
    TempFolder temp;
    ScopedCurrentFolder inTemp(temp.path());
    DesktopOpenRecorder desktop;
    openInSystemViewer("temp.gif");
    ASSERT_EQ(desktop.opened.size(), 1u);
    EXPECT_EQ(desktop.opened[0],
              QUrl::fromLocalFile(QString::fromStdString(temp.file("temp.gif"))));
}

} // namespace

#include "system_viewer_test.moc"
