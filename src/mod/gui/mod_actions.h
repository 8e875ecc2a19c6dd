#pragma once

#include <functional>

class MainWindow;

// The window code of the mod: its preferences dialog, the library uploads and the developer
// tools.

// Opens "ZAV Mod Parameters"; "Update" runs `update` (the window's SetPrefAction), any other way
// out leaves the phone alone.
void editPreferences(MainWindow& window, const std::function<void()>& update);

// Reads the preferences record into the dialog (the window's GetPrefAction).
void readPreferencesIntoDialog(MainWindow& window);

// Writes what the dialog shows as the preferences record (the window's SetPrefAction).
void writePreferencesFromDialog(MainWindow& window);

// Uploads a UFIF2 library into the section the preferences name, read first by
// `readPreferences` (the window's GetPrefAction), after the user confirms it.
void uploadUfif2Library(MainWindow& window, const std::function<void()>& readPreferences);

// Uploads a PRG3 library text, built into its image, into the mod's PRG3 library section.
void uploadPrg3Library(MainWindow& window);

// Tools for preparing library sections; their buttons are never shown to users.
void mergeSymbolList(MainWindow& window);
void uploadRawFile(MainWindow& window);
void eraseScratchSection(MainWindow& window);
