#include "platform/gui/form_fonts.h"

#include <QFontDatabase>
#include <QStringList>

#include <initializer_list>

namespace {

// The first of the faces that is installed, named directly; else the first. A family the
// database lacks sends each new size and weight through the system's font search, a cost paid
// at start-up, and on Windows that search may end in any face at all (under Wine a serif one).
QString installedFace(std::initializer_list<const char*> faces) {
    // The installed families as they are, without the alias search that hasFamily() makes.
    const QStringList installed = QFontDatabase::families();
    for (const char* face : faces)
        if (installed.contains(face, Qt::CaseInsensitive))
            return QString(face);
    return QString(*faces.begin());
}

// Arial where it is installed; else a face made with Arial's metrics, the one the system itself
// would put in its place.
QString arialFamily() {
    static const QString family = installedFace({"Arial", "Liberation Sans", "Arimo"});
    return family;
}

// The dialogs' face. Windows names it "MS Sans Serif", a bitmap face that Qt may not list; its
// outline twin "Microsoft Sans Serif" has the same metrics. Elsewhere (and where neither is
// installed) the grid's face at the dialogs' size fits the same geometry.
QString dialogFamily() {
#if defined(Q_OS_WIN)
    static const QString family = installedFace(
        {"MS Sans Serif", "Microsoft Sans Serif", "Arial", "Liberation Sans", "Arimo"});
    return family;
#else
    return arialFamily();
#endif
}

} // namespace

QFont formFont() {
    QFont font(dialogFamily());
    font.setPixelSize(11);
    return font;
}

QFont gridFont() {
    QFont font(arialFamily());
    font.setPixelSize(12);
    font.setBold(true);
    return font;
}
