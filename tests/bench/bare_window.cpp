// The yardstick for the manager's start-up: a bare Qt window of the main window's shape, with
// about as many widgets (a panel of buttons, a three-column grid, a status bar), and nothing else.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int PanelButtons = 10;
constexpr int GridRows = 27;
constexpr int GridColumns = 3;

QWidget* panel(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setFixedHeight(81);
    auto* choice = new QComboBox(frame);
    choice->setEditable(true);
    choice->addItems({"1", "2", "3", "4"});
    choice->setGeometry(8, 8, 81, 21);
    for (int i = 0; i < PanelButtons; ++i) {
        auto* button = new QPushButton(QString("Button %1").arg(i), frame);
        button->setGeometry(8 + (i % 3) * 100, 4 + (i / 3) * 18, 95, 17);
        button->setVisible(i % 2 == 0);
    }
    (new QCheckBox("Check", frame))->setGeometry(8, 59, 153, 17);
    return frame;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setStyle("Fusion");
    QMainWindow window;
    window.setWindowTitle("Bare window");
    auto* central = new QWidget(&window);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel(central));
    layout->addWidget(new QTableWidget(GridRows, GridColumns, central));
    window.setCentralWidget(central);
    window.statusBar()->addWidget(new QLabel("Status", &window), 1);
    // Where and how big the manager shows its window without saved settings.
    window.setGeometry(240, 20, 330, 420);
    window.show();
    return app.exec();
}
