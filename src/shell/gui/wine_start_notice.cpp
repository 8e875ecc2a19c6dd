/*
 * Builds the start notice: the program icon at 32 pixels beside a bold headline over a plain
 * detail line, in the form font with a plain box border, then centres it on the primary screen.
 */
#include "shell/gui/wine_start_notice.h"

#include "platform/gui/form_fonts.h"
#include "shell/gui/main_form.h"
#include "shell/gui/program_icon.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

WineStartNotice::WineStartNotice() : QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName("WineStartNotice");
    setWindowTitle(MainWindowCaption);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setFont(formFont());
    auto* icon = new QLabel(this);
    icon->setPixmap(programIcon().pixmap(32, 32));
    headline_ = new QLabel(QString::fromUtf8("Starting Wine for gbp.dll\u2026"), this);
    QFont bold = font();
    bold.setBold(true);
    headline_->setFont(bold);
    detail_ = new QLabel("The first start in a new Wine prefix takes a few seconds.", this);
    auto* lines = new QVBoxLayout;
    lines->addWidget(headline_);
    lines->addWidget(detail_);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(icon);
    layout->addLayout(lines);
    // The size must be settled before centring, because the move takes the notice's own centre
    // from the screen's; without a primary screen it stays where the toolkit puts it.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
