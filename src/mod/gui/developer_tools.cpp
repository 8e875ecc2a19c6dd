#include "mod/direct_erase.h"
#include "mod/gui/mod_actions.h"
#include "mod/symbol_list_merge.h"
#include "mod/verified_write.h"
#include "platform/file_io.h"
#include "platform/gui/dialog_service.h"
#include "shell/main_window.h"
#include "shell/command_texts.h"

#include <cstddef>

namespace {

// The scratch section the raw upload and the erase work on.
constexpr int ScratchGroup = 17;
constexpr int ScratchSlot = 19;

// A longer file is cut to this without a word: the tool is for trying things out.
constexpr std::size_t RawUploadLimit = 65536;

} // namespace

void mergeSymbolList(MainWindow& window) {
    const auto path = window.dialogs().chooseFile(FileDialogId::OpenDialog2);
    if (!path)
        return;
    // Both lists are read before anything is written, so a missing one leaves no output.
    const auto reference = readTextLines(ReferenceSymbolListName);
    const auto source = readTextLines(*path);
    writeTextLinesCrlf(mergedListPath(*path), mergeSymbolLists(reference, source));
}

void uploadRawFile(MainWindow& window) {
    const auto path = window.dialogs().chooseFile(FileDialogId::OpenDialog1);
    if (!path)
        return;
    const CommandScope commandRuns(window);
    window.setStatusText(CommandTexts::UploadingData);
    const Bytes bytes = readFilePrefix(*path, RawUploadLimit).bytes;
    verifiedWrite(window.session(), ScratchGroup, ScratchSlot, bytes.data(),
                  static_cast<int>(bytes.size()));
}

void eraseScratchSection(MainWindow& window) {
    // Straight to the link, without GBP mode; an erase the link refuses is checked as Clear
    // checks its own, and only a section that is gone says "Erased!". It is a command all the
    // same: never while another program talks to the phone.
    if (!holdUserPort(window.session().user))
        return;
    if (eraseWithoutGbpMode(window.session(), {ScratchGroup, ScratchSlot}))
        window.setStatusText(CommandTexts::Erased);
}
