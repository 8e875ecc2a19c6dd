#pragma once

#include "platform/gui/dialog_place.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: product name, what the tool is for, the author notice and a credit line.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent);

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;
};

// The program's About box: made when first asked for, owned by the main window, which says how
// it is made (manager_windows.cpp).
extern DialogPlace<TAboutBox> AboutBoxPlace;
inline TAboutBox& AboutBox() {
    return AboutBoxPlace.get();
}
