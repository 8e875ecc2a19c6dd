/*
 * Keeps one settable viewer in a function-local static; showPicture uses it when set, else opens
 * the file in the system viewer.
 */
#include "transfer/gui/picture_viewer.h"

#include "platform/gui/system_viewer.h"

namespace {

PictureViewer& currentViewer() {
    static PictureViewer viewer;
    return viewer;
}

} // namespace

void setPictureViewer(PictureViewer viewer) {
    currentViewer() = std::move(viewer);
}

void showPicture(const std::string& fileName) {
    if (currentViewer())
        currentViewer()(fileName);
    else
        openInSystemViewer(fileName);
}
