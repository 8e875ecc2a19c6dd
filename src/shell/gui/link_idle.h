#pragma once

// Set while no phone command runs; the grid's context menu opens only then. False at start, so
// the menu stays closed until the first phone command has ended. Written by the main window's
// commandRunning and commandOver alone: the steps say when a command is under way or over, a
// handler opens a CommandScope around its command, and an error that ends a phone command
// closes it as commandOver.
extern bool LinkIdle;
