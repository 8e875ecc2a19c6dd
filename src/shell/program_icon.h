#pragma once

#include <QIcon>

// The program's icon, drawn from the same picture as the icon the desktop shows for it.
QIcon programIcon();
