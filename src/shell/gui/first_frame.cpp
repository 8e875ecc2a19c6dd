#include "shell/gui/first_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace {

const char* const WatchName = "firstFrameWatch";

// Waits for the window to be shown (its platform window exists from then on), then for that
// platform window's first expose.
class FirstFrameWatch : public QObject {
public:
    explicit FirstFrameWatch(QWidget& window) : QObject(&window), window_(window) {
        setObjectName(WatchName);
        window.installEventFilter(this);
        watchPlatformWindow();
    }

    void add(std::function<void()> then) { waiting_.push_back(std::move(then)); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Show)
            watchPlatformWindow();
        else if (watched == platformWindow_ && event->type() == QEvent::Expose &&
                 platformWindow_->isExposed())
            runSoon();
        return false;
    }

private:
    void watchPlatformWindow() {
        QWindow* handle = window_.windowHandle();
        if (!handle || handle == platformWindow_)
            return;
        platformWindow_ = handle;
        handle->installEventFilter(this);
        if (handle->isExposed())
            runSoon();
    }

    // The expose is handled after the filters have seen it: the frame is drawn by the next turn.
    void runSoon() {
        if (scheduled_)
            return;
        scheduled_ = true;
        QTimer::singleShot(0, this, [this] { runAll(); });
    }

    void runAll() {
        setObjectName(QString()); // a later ask gets a watch of its own
        window_.removeEventFilter(this);
        if (platformWindow_)
            platformWindow_->removeEventFilter(this);
        const auto waiting = std::move(waiting_);
        deleteLater();
        for (const auto& then : waiting)
            then();
    }

    QWidget& window_;
    QPointer<QWindow> platformWindow_;
    bool scheduled_ = false;
    std::vector<std::function<void()>> waiting_;
};

} // namespace

void afterFirstFrame(QWidget& window, std::function<void()> then) {
    auto* watch = dynamic_cast<FirstFrameWatch*>(
        window.findChild<QObject*>(WatchName, Qt::FindDirectChildrenOnly));
    if (!watch)
        watch = new FirstFrameWatch(window);
    watch->add(std::move(then));
}
