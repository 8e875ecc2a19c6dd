#pragma once

#include "link/phone_link.h"
#include "link/phone_session.h"
#include "link/port_lock.h"
#include "platform/file_io.h"
#include "platform/gui/draw_grid.h"
#include "sections/section_probe.h"
#include "shell/gui/waiting_dialogs.h"
#include "shell/main_window.h"

#include <QMainWindow>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class DialogService;
struct PanelButton;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

// The main window: the button panel, the section grid, the status bar and the grid's context
// menu. Every command starts here; each handler is one call into its subsystem's window code,
// which sees the window as a MainWindow.
class TForm1 : public QMainWindow, public CommandUser, public MainWindow {
    Q_OBJECT
public:
    // Binds the phone link library; the real program loads it from beside the executable.
    using LinkBinder = std::function<bool(PhoneLink&)>;

    TForm1(DialogService& dialogs, LinkBinder bindLink, std::string settingsPath);
    ~TForm1() override;

    // Whether FormCreate bound the link library; without it the program ends at once.
    bool linkBound() const { return link_.isBound(); }

    DialogService& dialogs() override { return dialogs_; }
    PhoneLink& link() { return link_; }
    const std::string& settingsPath() const { return settingsPath_; }

    // The status bar's one text.
    void setStatusText(const std::string& text) override;
    std::string statusText() const;

    // A phone command's steps report here: the status bar, message boxes, the selected port.
    void status(const std::string& text) override { setStatusText(text); }
    void message(const std::string& text, const std::string& caption) override;
    int port() const override { return selectedPort(); }
    // Held from the command's first call to the link to its last: let go when its handler
    // returns, and while a box or dialog waits for the user outside GBP mode (taken again by
    // the next call, or refused then).
    std::optional<std::string> holdPort(int port) override;
    // The folders the ports are locked in where neither the emulated phone nor a serial device
    // tells (the machine's unless told otherwise).
    void setPortLockFolders(LockFolders folders) { ports_.setFolders(std::move(folders)); }
    void sectionsChanged() override { repaintGrid(); }
    // The context menu opens only while no phone command runs (LinkIdle).
    void commandRunning() override;
    void commandOver() override;
    // The error box of a failure raised in GBP mode comes first; GBP mode ends once it is shown
    // (when the handler that raised it ends, or sooner).
    void endGbpModeAfterBox(PhoneLink& link) override;
    PhoneSession session() override { return {link_, *this}; }
    // A probe of the section into the entry of the row that shows it, with the header read when
    // "Additional info in full refresh" is ticked.
    ProbeInto probeInto(SectionAddress at) override;
    std::optional<SectionAddress> selectedSection() const override;
    bool readsHeaders() const override;
    std::string firmwareTarget() const override;
    bool linkIdle() const override;
    void showSectionMenu(const SectionCommands& offered, ScreenPoint at) override;

    // Whether an error that ends a handler sets LinkIdle again: yes for the phone commands,
    // which clear it while they run.
    enum class ErrorReopensMenu { Yes, No };

    // Runs a handler; an error it raises is shown in a message box and the program goes on.
    // The ports the handler held are let go when it returns (when the outermost one returns, for
    // a handler that a command runs inside another: the preferences read by a library upload).
    // A phone command that a named handler runs is logged when it starts and ends, with the
    // library, the port and its device, and the error box it ended with.
    void runGuarded(const std::function<void()>& handler,
                    ErrorReopensMenu reopens = ErrorReopensMenu::Yes, std::string name = {});

    // --- controls ---
    QWidget* Panel1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr;  // "Full Refresh"
    QPushButton* Button2 = nullptr;  // "About"
    QPushButton* Button3 = nullptr;  // "ZAVx Preferences"
    QPushButton* Button4 = nullptr;  // "SummSize 18", never shown
    QPushButton* Button5 = nullptr;  // "UFIF2 library upload"
    QPushButton* Button6 = nullptr;  // "PRG3 library upload"
    QPushButton* Button7 = nullptr;  // "Options"
    QPushButton* Button8 = nullptr;  // symbol-list merge, never shown
    QPushButton* Button9 = nullptr;  // raw upload "U", never shown
    QPushButton* Button10 = nullptr; // erase "C", never shown
    QCheckBox* CheckBox1 = nullptr;  // "Additional info in full refresh"
    DrawGrid* DrawGrid1 = nullptr;
    QLabel* StatusBar = nullptr;
    QMenu* PopupMenu1 = nullptr;

    // --- actions ---
    QAction* RefreshAction = nullptr;
    QAction* UploadAction = nullptr;
    QAction* ClearAction = nullptr;
    QAction* DownloadAction = nullptr;
    QAction* PlayGIFAction = nullptr;
    QAction* ConvertAction = nullptr;
    QAction* GetPrefAction = nullptr;
    QAction* SetPrefAction = nullptr;

    // --- window and settings ---
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormClose();
    void FormDestroy();
    void Button2Click();
    void Button7Click();
    void LoadSettings();
    void SaveSettings();
    // Puts the window's outer frame at the saved corner, or on the nearest screen when its
    // title bar would be out of reach there.
    void placeFrameOnScreen(QPoint savedFrameCorner);

    // --- section browser ---
    void Button1Click();
    void RefreshActionExecute();
    void DrawGrid1DrawCell(QPainter& canvas, int col, int row, const QRect& rect, CellState state);
    void DrawGrid1MouseUp(Qt::MouseButton button, const QPoint& globalPos);
    // The menu key or Shift+F10 on the grid: the same menu as a right click.
    void DrawGrid1MenuKey(const QPoint& globalPos);
    QString DrawGrid1CellText(int col, int row) const;
    QString DrawGrid1CutText(int col, int row, int cellWidth) const;

    // --- section transfers ---
    void ClearActionExecute();
    void DownloadActionExecute();
    void PlayGIFActionExecute();
    void Button4Click();
    void UploadActionExecute();
    void ConvertActionExecute();

    // --- mod configuration and libraries ---
    void Button3Click();
    void GetPrefActionExecute();
    void SetPrefActionExecute();
    void Button5Click();
    void Button6Click();
    void Button8Click();
    void Button9Click();
    void ButtonCli();

    // --- shared by the commands ---
    // The port for the link: the selected COM item plus one (0 when none is selected).
    int selectedPort() const;
    // The grid row the context menu's commands act on.
    int currentRow() const;
    void repaintGrid() override;
    void showError(const std::string& text) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void statusTextChanged(const QString& text);

private:
    void buildPanel();
    // Makes the buttons in the panel, in the list's order, each with its click.
    void addButtons(const std::vector<PanelButton>& buttons);
    void buildGrid();
    void buildMenu();
    QSize smallestWholeSize() const;
    void connectHandlers();
    void endAfterError(const std::string& text, ErrorReopensMenu reopens);
    void endGbpModeLeftForBox();
    void letGoOfPortsWhileWaiting();

    // Every box and dialog goes through here, so that none waits with the port held.
    WaitingDialogs dialogs_;
    LinkBinder bindLink_;
    std::string settingsPath_;
    PortHolds ports_{"zav3manager"};
    int handlerDepth_ = 0;
    // The phone command the log has heard of: the handler that runs it, the depth of the
    // handler whose end ends it (0 while none runs), and the error box it showed last.
    std::string commandName_;
    int commandLoggedAt_ = 0;
    std::string commandError_;
    // The link whose GBP mode a failure left for after its box.
    PhoneLink* gbpModeLeftForBox_ = nullptr;
    PhoneLink link_;
    bool shownOnce_ = false;
    // Where the frame was asked to be, until a window manager has framed the window.
    std::optional<QPoint> wantedFrameCorner_;
    QTimer* framingTimer_ = nullptr;
    int framingChecks_ = 0;
    int settledChecks_ = 0;
    void keepWantedFrameCorner();
};

extern TForm1* Form1;

extern const char* const MainWindowCaption; // "ZAV3 Manager 1.7.1"
