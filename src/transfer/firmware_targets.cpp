/*
 * Holds the seven target texts and turns a saved index into a choice.
 */
#include "transfer/firmware_targets.h"

const char* const FirmwareTargets[FirmwareTargetCount] = {
    "0x370000 - J7/70 3.10/4", "0x36A658 - J7/70 3.10/5", "0x36A658 - J7/70 3.6/5",
    "0x36A658 - J5/6 5.4.2/1", "0x37BDD8 - J5/6 5.4.2/4", "0x36A658 - J5/6 5.4.2/5",
    "0x37BDD8 - Z7 4.5.6/4"};

FirmwareChoice firmwareItem(int index) {
    // Values outside 0 to 6, such as -1 or 7, give index -1 and empty text.
    if (index < 0 || static_cast<std::size_t>(index) >= FirmwareTargetCount)
        return {};
    return {index, FirmwareTargets[index]};
}
