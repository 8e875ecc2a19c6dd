// What the subsystems' window code sees of the main window.

#include "sections/gui/watched_sections.h"
#include "shell/gui/experts_form.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

// Maps the context menu's current grid row to a section through sectionOfRow.
std::optional<SectionAddress> TForm1::selectedSection() const {
    return sectionOfRow(currentRow());
}

bool TForm1::readsHeaders() const {
    return CheckBox1->isChecked();
}

// Whether the header is read is taken from the check box at the moment of the call, not when the
// probe runs.
ProbeInto TForm1::probeInto(SectionAddress at) {
    return probeIntoRow(readsHeaders(), at);
}

std::string TForm1::firmwareTarget() const {
    return ChosenFirmware.text;
}

bool TForm1::linkIdle() const {
    return LinkIdle;
}

// Enables or greys out each of the six section actions by its flag in offered before the menu
// opens. GetPrefAction and SetPrefAction are left as they are. popup returns at once, without
// waiting for a choice.
void TForm1::showSectionMenu(const SectionCommands& offered, ScreenPoint at) {
    RefreshAction->setEnabled(offered.refresh);
    UploadAction->setEnabled(offered.upload);
    ClearAction->setEnabled(offered.clear);
    DownloadAction->setEnabled(offered.download);
    PlayGIFAction->setEnabled(offered.playGif);
    ConvertAction->setEnabled(offered.convert);
    PopupMenu1->popup(QPoint(at.x, at.y));
}
