#pragma once

#include <functional>

class MainWindow;

// The window code of the section transfers: the context menu's Upload, Clear, Download, Play GIF
// and Convert on the grid's selected section, and the group-18 size tool.

// Sends a file the user picks into the selected section; a UFIF 2.0 program is first offered
// conversion for the firmware the user picks in the prompt.
void uploadToSelectedSection(MainWindow& window);

// Erases the selected section. No confirmation: the context menu is the confirmation, and
// Convert runs this as one of its steps.
void clearSelectedSection(MainWindow& window);

// Copies the selected section into a file the user names.
void downloadSelectedSection(MainWindow& window);

// Shows the selected section's picture in the system's viewer.
void playSelectedGif(MainWindow& window);

// Converts the selected UFIF 2.0 program inside the phone; `clear` is the menu's own Clear,
// which erases the section with its own GBP mode period and texts.
void convertSelectedSection(MainWindow& window, const std::function<void()>& clear);

// A developer's tool: how much of the phone's memory the group-18 sections take.
void showGroup18Size(MainWindow& window);
