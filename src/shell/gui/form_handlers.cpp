// The main window's handlers: each is one call into its subsystem's window code.

#include "mod/gui/mod_actions.h"
#include "sections/gui/section_browser.h"
#include "shell/gui/main_form.h"
#include "transfer/gui/transfer_actions.h"

#include <QAction>

// --- section browser ---

void TForm1::Button1Click() {
    fullRefresh(*this);
}

void TForm1::RefreshActionExecute() {
    refreshSelectedSection(*this);
}

// The cell state is dropped, so drawing depends only on the column, the row and the rectangle.
void TForm1::DrawGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect, CellState) {
    drawSectionCell(canvas, col, row, rect);
}

void TForm1::DrawGrid1MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    // Only a right-button release opens the section menu; any other button does nothing here.
    if (button == Qt::RightButton)
        openSectionMenu(*this, {globalPos.x(), globalPos.y()});
}

void TForm1::DrawGrid1MenuKey(const QPoint& globalPos) {
    // The menu key opens the same menu at the given screen point, with no button to check.
    openSectionMenu(*this, {globalPos.x(), globalPos.y()});
}

QString TForm1::DrawGrid1CellText(int col, int row) const {
    return sectionCellText(col, row);
}

// The cell's pixel width is passed along with its position.
QString TForm1::DrawGrid1CutText(int col, int row, int cellWidth) const {
    return sectionCutText(col, row, cellWidth);
}

// --- section transfers ---

void TForm1::UploadActionExecute() {
    uploadToSelectedSection(*this);
}

void TForm1::ClearActionExecute() {
    clearSelectedSection(*this);
}

void TForm1::DownloadActionExecute() {
    downloadSelectedSection(*this);
}

void TForm1::PlayGIFActionExecute() {
    playSelectedGif(*this);
}

void TForm1::ConvertActionExecute() {
    // The conversion gets a callback that fires the Clear action, so clearing runs through that
    // action's own guarded handler rather than through a direct call.
    convertSelectedSection(*this, [this] { ClearAction->trigger(); });
}

void TForm1::Button4Click() {
    showGroup18Size(*this);
}

// --- mod configuration and libraries ---

void TForm1::Button3Click() {
    // Likewise, the preferences editor writes its values back by triggering SetPrefAction.
    editPreferences(*this, [this] { SetPrefAction->trigger(); });
}

void TForm1::GetPrefActionExecute() {
    readPreferencesIntoDialog(*this);
}

void TForm1::SetPrefActionExecute() {
    writePreferencesFromDialog(*this);
}

void TForm1::Button5Click() {
    // The upload is given a callback that triggers GetPrefAction, so preferences are read through
    // that action's guarded handler.
    uploadUfif2Library(*this, [this] { GetPrefAction->trigger(); });
}

void TForm1::Button6Click() {
    uploadPrg3Library(*this);
}

void TForm1::Button8Click() {
    mergeSymbolList(*this);
}

void TForm1::Button9Click() {
    uploadRawFile(*this);
}

void TForm1::ButtonCli() {
    eraseScratchSection(*this);
}
