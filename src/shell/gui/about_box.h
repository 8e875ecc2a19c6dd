#pragma once

#include "platform/gui/lazy_dialog.h"

class QLabel;
class QPushButton;

// The About box: product name, what the tool is for, the author notice and a credit line.
class TAboutBox : public LazyDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent);

    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void makeControls() override;
};

extern LazyDialogRef<TAboutBox> AboutBox;
