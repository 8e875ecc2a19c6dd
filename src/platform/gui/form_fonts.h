#pragma once

#include <QFont>

// The windows' texts: a sans-serif face at 11 pixels, the one the layouts were designed for
// ("MS Sans Serif" on Windows) or one metric-compatible with it.
QFont formFont();

// The section grid's texts: Arial or a face with its metrics, bold, 12 pixels.
QFont gridFont();
