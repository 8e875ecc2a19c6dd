#include "link/gbp_mode_period.h"
#include "platform/gui/dialog_service.h"
#include "shell/main_window.h"
#include "sections/slot_map.h"
#include "transfer/gui/transfer_actions.h"

#include <cstdint>
#include <string>

namespace {

// The mod's programs live in the first 32 slots of group 18, whatever the grid shows.
constexpr int SummedSlots = 32;

} // namespace

// It leaves LinkIdle as it was, except that a failed entry into GBP mode sets it like every
// command.
void showGroup18Size(MainWindow& window) {
    const PhoneSession session = window.session();
    auto period = enterGbpMode(session);
    if (!period)
        return;
    // 32 sizes of up to 2^31 - 1 each do not fit in 32 bits.
    std::int64_t total = 0;
    for (int slot = 0; slot < SummedSlots; ++slot) {
        const int size = session.link.GetNVMFileSize(BigGroup, slot);
        if (size > 0)
            total += size;
    }
    period->end();
    window.dialogs().showMessage("Total Section 18xx size = " + std::to_string(total), "");
}
