#pragma once

#include "link/phone_session.h"
#include "mod/preferences_record.h"

#include <optional>

// The mod's preferences record on the phone, read and written as the preferences dialog and
// the library uploads need it.

// Reads the record in one period of GBP mode, with the command under way until the read is
// over. Nothing when GBP mode could not be entered or the read failed (after its box "Error
// reading section 2-18", shown while still in GBP mode).
std::optional<PreferencesView> readPreferences(const PhoneSession& session);

// Writes the record in one period of GBP mode, then shows "Uploaded!". The mod's record has no
// size check of its own, so the write's answer decides: a refused write shows "Error writing
// section 2-18" (while still in GBP mode) and ends with "Upload error!". False when the write was
// refused or GBP mode could not be entered (after its box).
bool writePreferences(const PhoneSession& session, const PreferencesRecordBytes& record);
