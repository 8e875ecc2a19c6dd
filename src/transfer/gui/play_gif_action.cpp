#include "shell/main_window.h"
#include "shell/command_texts.h"
#include "transfer/gui/picture_viewer.h"
#include "transfer/gui/transfer_actions.h"
#include "transfer/section_transfers.h"
#include "transfer/transfer_sizes.h"

namespace {

// Relative on purpose: the picture lands in the current folder and is replaced each time.
constexpr const char* ScratchGifName = "temp.gif";

} // namespace

void playSelectedGif(MainWindow& window) {
    runOnSelectedSection(window, [&window](SectionAddress at) {
        Bytes buffer(PlayGifBufferSize);
        const auto n = readSectionStartInOwnGbpMode(window.session(), at, buffer);
        if (!n)
            return;
        window.setStatusText(CommandTexts::Downloaded);
        writeFileBytes(ScratchGifName, buffer.data(), *n);
        showPicture(ScratchGifName);
    });
}
