#include "sections/gui/selected_section.h"
#include "shell/command_texts.h"
#include "shell/gui/main_form.h"
#include "transfer/gui/picture_viewer.h"
#include "transfer/section_transfers.h"
#include "transfer/transfer_sizes.h"

namespace {

// Relative on purpose: the picture lands in the current folder and is replaced each time.
constexpr const char* ScratchGifName = "temp.gif";

} // namespace

void TForm1::PlayGIFActionExecute() {
    runOnSelectedSection(*this, [this](SectionAddress at) {
        Bytes buffer(PlayGifBufferSize);
        const auto n = readSection(session(), at, buffer);
        if (!n)
            return;
        setStatusText(CommandTexts::Downloaded);
        writeFileBytes(ScratchGifName, buffer.data(), *n);
        showPicture(ScratchGifName);
    });
}
