#include "shell/gui/program_icon.h"

#include "shell/gui/first_frame.h"
#include "shell/gui/program_icon_pixels.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>

namespace {

// A window that is never exposed still gets its icon, for the task bar, after this long.
constexpr int IconAtTheLatestMs = 1000;

// The sizes were drawn while building; a pixmap is made from them only when one is asked for,
// so having the icon costs nothing until a desktop or a window shows it.
class DrawnIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        const ProgramIconPixels& drawn = closestTo(size);
        QPixmap shown = pixmapOf(drawn);
        // Made smaller for a size between those drawn, never bigger than the biggest.
        const int side = std::min(size.width(), size.height());
        if (side > 0 && side < drawn.side)
            shown = shown.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal || !qApp)
            return shown;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, shown, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min({size.width(), size.height(), closestTo(size).side});
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const ProgramIconPixels& drawn : programIconPixels)
            sizes.append(QSize(drawn.side, drawn.side));
        return sizes;
    }

    QIconEngine* clone() const override { return new DrawnIconEngine; }
    QString key() const override { return QStringLiteral("DrawnIconEngine"); }

private:
    // The smallest size drawn that is at least as big as asked, else the biggest.
    static const ProgramIconPixels& closestTo(const QSize& size) {
        const int wanted = std::min(size.width(), size.height());
        for (const ProgramIconPixels& drawn : programIconPixels) {
            if (drawn.side >= wanted)
                return drawn;
        }
        return programIconPixels.back();
    }

    QPixmap pixmapOf(const ProgramIconPixels& drawn) {
        QPixmap& made = made_[drawn.side];
        if (made.isNull()) {
            const QImage image(reinterpret_cast<const uchar*>(drawn.pixels), drawn.side, drawn.side,
                               QImage::Format_ARGB32_Premultiplied);
            made = QPixmap::fromImage(image);
        }
        return made;
    }

    std::map<int, QPixmap> made_;
};

} // namespace

QIcon programIcon() {
    return QIcon(new DrawnIconEngine);
}

void showBeforeItsIcon(QWidget& window) {
    const QIcon icon = QApplication::windowIcon();
    if (icon.isNull()) {
        window.show();
        return;
    }
    QApplication::setWindowIcon(QIcon());
    window.show();
    auto given = std::make_shared<bool>(false);
    const auto give = [icon, given] {
        if (*given)
            return;
        *given = true;
        QApplication::setWindowIcon(icon);
    };
    afterFirstFrame(window, give);
    QTimer::singleShot(IconAtTheLatestMs, &window, give);
}
