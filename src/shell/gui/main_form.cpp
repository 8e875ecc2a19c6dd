/*
 * Builds the main window in code and routes every control through runGuarded, so that each error
 * ends in a box. The constructor builds the panel, the grid and the menu, connects the actions,
 * fixes the minimum size from what was built, and only then binds the link library. Settings load
 * on the first show and are saved on close. The middle grid column follows the viewport's width,
 * reached through both the window's resize and an event filter on the viewport.
 */
#include "shell/gui/main_form.h"

#include "zav_version.h"

#include "platform/gui/dialog_service.h"
#include "platform/gui/form_fonts.h"
#include "platform/gui/typed_combo.h"
#include "sections/slot_map.h"
#include "shell/gui/about_box.h"
#include "shell/gui/panel_buttons.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Points to the live main window. The constructor sets it, and the destructor clears it only if it
// still points to that window.
TForm1* Form1 = nullptr;

// The version is joined to the caption by string-literal concatenation at compile time.
const char* const MainWindowCaption = "ZAV3 Manager " ZAV_VERSION;

namespace {

// The space left of the panel's first controls, kept on the right of its last ones as well.
constexpr int PanelMargin = 8;

} // namespace

TForm1::TForm1(DialogService& dialogs, LinkBinder bindLink, std::string settingsPath)
    : dialogs_(dialogs, [this] { letGoOfPortsWhileWaiting(); }), bindLink_(std::move(bindLink)),
      settingsPath_(std::move(settingsPath)) {
    Form1 = this;
    setWindowTitle(MainWindowCaption);
    setFont(formFont());
    setGeometry(259, 163, 330, 555);
    buildPanel();
    buildGrid();
    buildMenu();
    connectHandlers();
    // Computed last, because it reads the panel's visible children, the grid's headers and the
    // status bar built above.
    setMinimumSize(smallestWholeSize());
    // The library is bound only once the window is built. With no binder, or a binder that fails,
    // an error box shows and construction goes on.
    FormCreate();
}

TForm1::~TForm1() {
    // Ends any GBP mode left open for a box and releases the link before the global pointer is
    // cleared.
    FormDestroy();
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildPanel() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panel = new QFrame(central);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setFixedHeight(81);
    Panel1 = panel;

    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setEditable(true);
    ComboBox1->addItems({"COM1", "COM2", "COM3", "COM4"});
    ComboBox1->setCurrentIndex(0);
    selectItemOfTypedText(*ComboBox1);
    ComboBox1->setGeometry(8, 8, 81, 21);

    // The buttons are added in two batches around the check box, so creation order, and with it
    // the default tab order, puts the check box between them.
    addButtons(buttonsBeforeCheckBox());
    CheckBox1 = new QCheckBox("Additional info in full refresh", Panel1);
    // Wide enough for its caption in this font; the buttons beside it are never shown.
    CheckBox1->setGeometry(8, 59, std::max(153, CheckBox1->sizeHint().width()), 17);
    CheckBox1->setChecked(true);
    addButtons(buttonsAfterCheckBox());

    layout->addWidget(Panel1);
    setCentralWidget(central);

    StatusBar = new QLabel(this);
    statusBar()->addWidget(StatusBar, 1);
    statusBar()->setFixedHeight(19);
    statusBar()->setSizeGripEnabled(true);
}

void TForm1::addButtons(const std::vector<PanelButton>& buttons) {
    for (const PanelButton& made : buttons) {
        auto* button = new QPushButton(made.caption, Panel1);
        button->setGeometry(made.place);
        button->setAutoDefault(false);
        // Hidden buttons are still made and connected; smallestWholeSize skips them.
        button->setVisible(made.shown);
        if (made.name)
            this->*made.name = button;
        // Each click runs guarded, with the button's caption as the command's name and the
        // button's own choice of whether an error reopens the menu.
        connect(button, &QPushButton::clicked, this, [this, &made] {
            runGuarded([this, &made] { made.click(*this); }, made.reopens, made.caption);
        });
    }
}

void TForm1::buildGrid() {
    DrawGrid1 = new DrawGrid(centralWidget());
    centralWidget()->layout()->addWidget(DrawGrid1);
    // Columns 0 and 2 keep these widths, while FormResize gives column 1 whatever is left.
    DrawGrid1->setColWidth(0, 75);
    DrawGrid1->setColWidth(1, 120);
    DrawGrid1->setColWidth(2, 64);
    DrawGrid1->viewport()->installEventFilter(this);
    DrawGrid1->setCellPainter(
        [this](QPainter& canvas, int col, int row, const QRect& rect, CellState state) {
            DrawGrid1DrawCell(canvas, col, row, rect, state);
        });
    DrawGrid1->setMouseUpHandler([this](Qt::MouseButton button, const QPoint& globalPos) {
        // An error here leaves LinkIdle as it was, because No skips commandOver.
        runGuarded([&] { DrawGrid1MouseUp(button, globalPos); }, ErrorReopensMenu::No);
    });
    DrawGrid1->setMenuKeyHandler([this](const QPoint& globalPos) {
        runGuarded([&] { DrawGrid1MenuKey(globalPos); }, ErrorReopensMenu::No);
    });
    DrawGrid1->setCellText([this](int col, int row) { return DrawGrid1CellText(col, row); });
    DrawGrid1->setCutText(
        [this](int col, int row, int width) { return DrawGrid1CutText(col, row, width); });
}

QSize TForm1::smallestWholeSize() const {
    // The button panel stays whole, with its margin on the right, above a grid that still shows
    // its header and one row, and the status bar.
    int right = 0;
    for (const QWidget* control :
         Panel1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!control->isHidden())
            right = std::max(right, control->geometry().right() + 1);
    }
    // The height of one visible row: the grid's frame on both sides, the column header and one
    // default-height row.
    const int grid = 2 * DrawGrid1->frameWidth() + DrawGrid1->horizontalHeader()->height() +
                     DrawGrid1->verticalHeader()->defaultSectionSize();
    // For example, a rightmost visible control at x 220 that is 80 wide gives right() 299, then
    // 300, so the minimum width is 308.
    return {right + PanelMargin, Panel1->height() + grid + statusBar()->height()};
}

void TForm1::buildMenu() {
    auto makeAction = [this](const char* caption) {
        auto* action = new QAction(caption, this);
        // The six menu actions start disabled. The two preference actions are made enabled and are
        // never put on the menu, so they run only when code triggers them.
        action->setEnabled(false);
        return action;
    };
    RefreshAction = makeAction("Refresh");
    UploadAction = makeAction("Upload");
    ClearAction = makeAction("Clear");
    DownloadAction = makeAction("Download");
    PlayGIFAction = makeAction("Play GIF");
    ConvertAction = makeAction("Convert to UFIF2.1");
    GetPrefAction = new QAction("Get Preferences", this);
    SetPrefAction = new QAction("SetPrefAction", this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addActions(
        {RefreshAction, UploadAction, ClearAction, DownloadAction, PlayGIFAction, ConvertAction});
}

void TForm1::connectHandlers() {
    auto onTrigger = [this](QAction* action, void (TForm1::*handler)()) {
        connect(action, &QAction::triggered, this, [this, action, handler] {
            // Each action runs guarded, reopening the menu on error, with its text as the
            // command's name.
            runGuarded([this, handler] { (this->*handler)(); }, ErrorReopensMenu::Yes,
                       action->text().toStdString());
        });
    };
    onTrigger(RefreshAction, &TForm1::RefreshActionExecute);
    onTrigger(UploadAction, &TForm1::UploadActionExecute);
    onTrigger(ClearAction, &TForm1::ClearActionExecute);
    onTrigger(DownloadAction, &TForm1::DownloadActionExecute);
    onTrigger(PlayGIFAction, &TForm1::PlayGIFActionExecute);
    onTrigger(ConvertAction, &TForm1::ConvertActionExecute);
    onTrigger(GetPrefAction, &TForm1::GetPrefActionExecute);
    onTrigger(SetPrefAction, &TForm1::SetPrefActionExecute);
}

void TForm1::setStatusText(const std::string& text) {
    const QString shown = QString::fromStdString(text);
    StatusBar->setText(shown);
    // Commands block the event loop while they talk to the phone: show the text now.
    StatusBar->repaint();
    emit statusTextChanged(shown);
}

std::string TForm1::statusText() const {
    return StatusBar->text().toStdString();
}

void TForm1::FormCreate() {
    if (!bindLink_ || !bindLink_(link_))
        dialogs_.showMessage(UnableToOpenGbpText, ErrorCaption);
}

void TForm1::FormShow() {
    LoadSettings();
}

void TForm1::FormResize() {
    // For example, a 300-pixel viewport leaves 300 - 75 - 64 = 161 for column 1.
    const int middle =
        DrawGrid1->viewport()->width() - DrawGrid1->colWidth(0) - DrawGrid1->colWidth(2);
    DrawGrid1->setColWidth(1, middle);
}

void TForm1::FormClose() {
    SaveSettings();
}

void TForm1::FormDestroy() {
    endGbpModeLeftForBox();
    link_.release();
}

void TForm1::Button2Click() {
    dialogs_.execModal(AboutBox());
}

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent fires on every show, and this flag keeps the settings load to the first one.
    if (shownOnce_)
        return;
    shownOnce_ = true;
    runGuarded([this] { FormShow(); }, ErrorReopensMenu::No, "the start's Full Refresh");
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FormResize();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The grid's client area settles after the window's own resize (and changes again when the
    // scroll bar comes or goes): the middle column follows it.
    if (watched == DrawGrid1->viewport() && event->type() == QEvent::Resize)
        FormResize();
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A settings file that cannot be written is reported, but never keeps the window open.
    runGuarded([this] { FormClose(); }, ErrorReopensMenu::No);
    // The close is accepted whatever FormClose did, since runGuarded keeps every error inside.
    event->accept();
}

int TForm1::selectedPort() const {
    // Index 0, which is COM1, gives port 1.
    return ComboBox1->currentIndex() + 1;
}

int TForm1::currentRow() const {
    return DrawGrid1->currentGridRow();
}

void TForm1::repaintGrid() {
    DrawGrid1->repaintNow();
}
