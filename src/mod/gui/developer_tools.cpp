#include "mod/direct_erase.h"
#include "mod/symbol_list_merge.h"
#include "mod/verified_write.h"
#include "platform/file_io.h"
#include "platform/gui/dialog_service.h"
#include "shell/command_texts.h"
#include "shell/gui/link_idle.h"
#include "shell/gui/main_form.h"

#include <cstddef>

// Tools for preparing library sections; their buttons are never shown to users.

namespace {

// The scratch section the raw upload and the erase work on.
constexpr int ScratchGroup = 17;
constexpr int ScratchSlot = 19;

// A longer file is cut to this without a word: the tool is for trying things out.
constexpr std::size_t RawUploadLimit = 65536;

} // namespace

void TForm1::Button8Click() {
    const auto path = dialogs().chooseFile(FileDialogId::OpenDialog2);
    if (!path)
        return;
    // Both lists are read before anything is written, so a missing one leaves no output.
    const auto reference = readTextLines(ReferenceSymbolListName);
    const auto source = readTextLines(*path);
    writeTextLinesCrlf(mergedListPath(*path), mergeSymbolLists(reference, source));
}

void TForm1::Button9Click() {
    const auto path = dialogs().chooseFile(FileDialogId::OpenDialog1);
    if (!path)
        return;
    LinkIdle = false;
    setStatusText(CommandTexts::UploadingData);
    const Bytes bytes = readFilePrefix(*path, RawUploadLimit).bytes;
    verifiedWrite(session(), ScratchGroup, ScratchSlot, bytes.data(),
                  static_cast<int>(bytes.size()));
}

void TForm1::ButtonCli() {
    // Straight to the link, without GBP mode; an erase the link refuses is checked as Clear
    // checks its own, and only a section that is gone says "Erased!". It is a command all the
    // same: never while another program talks to the phone.
    if (!holdUserPort(*this))
        return;
    if (eraseWithoutGbpMode(session(), {ScratchGroup, ScratchSlot}))
        setStatusText(CommandTexts::Erased);
}
