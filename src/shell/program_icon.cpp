#include "shell/program_icon.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon programIcon() {
    QSvgRenderer picture(QStringLiteral(":/zav3manager.svg"));
    QIcon icon;
    if (!picture.isValid())
        return icon;
    // Drawn at the sizes window managers and task bars ask for, so none has to be scaled.
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        picture.render(&canvas);
        canvas.end();
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
