#pragma once

#include <QFrame>

class QLabel;

// The small window shown while Wine starts for a gbp.dll before the main window can appear:
// the first start in a new Wine prefix takes seconds, and without it an owner who sees nothing
// would start the program again. It has no frame and no buttons, and stands at the centre of
// the screen until it goes.
class WineStartNotice : public QFrame {
public:
    WineStartNotice();

    // Its two lines, for the tests.
    QLabel* headline() const { return headline_; }
    QLabel* detail() const { return detail_; }

private:
    QLabel* headline_;
    QLabel* detail_;
};
