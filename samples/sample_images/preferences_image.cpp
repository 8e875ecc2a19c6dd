/*
 * Builds a 12-byte preferences record: "ZAV2", then eight bytes from the given values with three
 * zero fillers.
 */
#include "sample_images/preferences_image.h"

ByteImage buildPreferencesRecord(const PreferencesValues& values) {
    ByteImage image;
    appendBytes(image, "ZAV2");
    image.insert(image.end(), {values.menuShowMode, 0, values.librarySlot, values.libraryGroup,
                               values.autorunSlot, values.autorunGroup, 0, 0});
    return image;
}
