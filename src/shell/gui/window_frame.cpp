#include "shell/gui/main_form.h"
#include "shell/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <vector>

namespace {

// The height of a title bar before the window manager has told its own: a common one.
constexpr int AssumedTitleBarHeight = 24;

// A window manager frames a new window a little after it is shown. Until then the frame's place
// is looked at every FramingCheckMs, for at most FramingWaitMs; it counts as settled once it has
// stayed put for SettledChecks looks. After that, a move is the user's own.
constexpr int FramingCheckMs = 50;
constexpr int FramingWaitMs = 3000;
constexpr int SettledChecks = 6;

QMargins frameMarginsOf(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

std::vector<ScreenRect> screenAreas() {
    std::vector<ScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.x(), area.y(), area.width(), area.height()});
    }
    return areas;
}

} // namespace

void TForm1::placeFrameOnScreen(QPoint savedFrameCorner) {
    const QMargins frame = frameMarginsOf(*this);
    const int titleBar = frame.top() > 0 ? frame.top() : AssumedTitleBarHeight;
    const ScreenRect outer{savedFrameCorner.x(), savedFrameCorner.y(),
                           width() + frame.left() + frame.right(),
                           height() + frame.top() + frame.bottom()};
    const ScreenPoint placed = placeOnScreens(outer, titleBar, screenAreas());
    const QPoint corner(placed.x, placed.y);
    move(corner);
    if (!frame.isNull())
        return;
    // Not framed yet: a window manager that frames the window later keeps its inside where it
    // was put, so the frame would stand higher by its title bar at every start. Once the frame
    // is known, it goes where it was asked to be.
    wantedFrameCorner_ = corner;
    framingChecks_ = 0;
    settledChecks_ = 0;
    if (!framingTimer_) {
        framingTimer_ = new QTimer(this);
        framingTimer_->setInterval(FramingCheckMs);
        connect(framingTimer_, &QTimer::timeout, this, [this] { keepWantedFrameCorner(); });
    }
    framingTimer_->start();
}

void TForm1::keepWantedFrameCorner() {
    const bool givenUp = ++framingChecks_ * FramingCheckMs > FramingWaitMs;
    if (!wantedFrameCorner_ || givenUp || settledChecks_ >= SettledChecks) {
        wantedFrameCorner_.reset();
        framingTimer_->stop();
        return;
    }
    if (frameMarginsOf(*this).isNull())
        return;
    if (frameGeometry().topLeft() == *wantedFrameCorner_) {
        ++settledChecks_;
        return;
    }
    settledChecks_ = 0;
    move(*wantedFrameCorner_);
}
