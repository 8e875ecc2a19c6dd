#pragma once

#include "mod/preferences_record.h"

// What the preferences dialog holds after showing a view, unchanged by the user.
inline PreferencesInput inputShowing(const PreferencesView& view) {
    PreferencesInput input;
    input.menuItem = view.menuItem;
    input.fallbackMenuByte = view.menuByte;
    input.libraryGroup = view.libraryGroup;
    input.librarySlot = view.librarySlot;
    input.autorunOn = view.autorunOn;
    input.autorunGroup = view.autorunGroup;
    input.autorunSlot = view.autorunSlot;
    return input;
}
