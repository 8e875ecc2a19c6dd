#pragma once

#include <QIcon>

class QWidget;

// The program's icon, at the sizes desktops ask for, drawn from the same picture as the icon the
// desktop shows for it; a size is made into a pixmap only when it is first asked for.
QIcon programIcon();

// Shows the main window and gives it the application's window icon once its first frame is on
// the screen, or after IconAtTheLatest when no frame comes (a window mapped under others):
// on X11 a window created with an icon first sends every size of it to the display, twice,
// which holds back the first frame. Windows shown before it keep the icon from the start.
void showBeforeItsIcon(QWidget& window);
