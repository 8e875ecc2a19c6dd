#include "platform/gui/form_fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace {

#if defined(Q_OS_WIN)

// Windows has the faces the layouts were designed with.
QString formFamily() {
    return QStringLiteral("MS Sans Serif");
}

QString gridFamily() {
    return QStringLiteral("Arial");
}

#else

// Arial where it is installed; else a face made with Arial's metrics, the one the system itself
// would put in its place, named directly: a family the database lacks sends each new size and
// weight through the system's font search, a cost paid at start-up for the same face.
QString arialFamily() {
    static const QString family = [] {
        // The installed families as they are, without the alias search that hasFamily() makes.
        const QStringList installed = QFontDatabase::families();
        for (const char* face : {"Arial", "Liberation Sans", "Arimo"})
            if (installed.contains(face, Qt::CaseInsensitive))
                return QString(face);
        return QString("Arial");
    }();
    return family;
}

// The dialogs' "MS Sans Serif" is not on this system: the grid's face, at the dialogs' size,
// fits the same geometry.
QString formFamily() {
    return arialFamily();
}

QString gridFamily() {
    return arialFamily();
}

#endif

} // namespace

QFont formFont() {
    QFont font(formFamily());
    font.setPixelSize(11);
    return font;
}

QFont gridFont() {
    QFont font(gridFamily());
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}
