#pragma once

#include <QString>

class MainWindow;
class QPainter;
struct ScreenPoint;
class QRect;

// The section browser's window code: Full Refresh, the menu's Refresh, the grid's cells and its
// context menu.

// Probes every watched slot into its row, each shown as soon as it is known; "Updated!" and
// "Update done!" at the end.
void fullRefresh(MainWindow& window);

// Probes the selected row's section again ("Refreshed!").
void refreshSelectedSection(MainWindow& window);

// The grid's context menu for the selected row, with the commands that suit its section; only
// while no phone command runs.
void openSectionMenu(MainWindow& window, ScreenPoint at);

// Draws one cell of the grid: the header row, or a slot's place, content and format.
void drawSectionCell(QPainter& canvas, int col, int row, const QRect& rect);

// What each cell shows, in words: "1. {18-9}", "Hello UFIF 2.0, 9216 bytes", "UFIF 2".
QString sectionCellText(int col, int row);

// A program's name can be longer than its column is wide: the whole of it, when cut off.
QString sectionCutText(int col, int row, int cellWidth);
