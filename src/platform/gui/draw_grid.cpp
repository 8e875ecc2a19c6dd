#include "platform/gui/draw_grid.h"

#include "platform/gui/form_fonts.h"

#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

// The grid stores no data: it only knows how many rows it has. What a cell says in words comes
// from the same place as its drawing, for screen readers; the cells themselves are painted.
class GridRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows_;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : 3;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::AccessibleTextRole || !cellText_ || !index.isValid())
            return {};
        return cellText_(index.column(), index.row() + 1);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const bool spoken = role == Qt::AccessibleTextRole || role == Qt::DisplayRole;
        if (!spoken || orientation != Qt::Horizontal || !cellText_)
            return {};
        return cellText_(section, 0);
    }

    void setCellText(DrawGrid::CellText text) { cellText_ = std::move(text); }

    void setRows(int rows) {
        beginResetModel();
        rows_ = rows;
        endResetModel();
    }

private:
    int rows_ = 0;
    DrawGrid::CellText cellText_;
};

namespace {

constexpr int RowHeight = 30;

class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DrawGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette& palette = option.palette;
        painter->save();
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        painter->setFont(gridFont());
        painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
        grid_->paintCell(*painter, index.column(), index.row() + 1, option.rect,
                         CellState{selected, false});
        painter->restore();
    }

private:
    DrawGrid* grid_;
};

class HeaderRow : public QHeaderView {
public:
    explicit HeaderRow(DrawGrid* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        painter->save();
        painter->fillRect(rect, palette().button());
        painter->setFont(gridFont());
        painter->setPen(palette().buttonText().color());
        grid_->paintCell(*painter, logicalIndex, 0, rect, CellState{false, true});
        painter->restore();
    }

    QSize sizeHint() const override { return {QHeaderView::sizeHint().width(), RowHeight}; }

    // The header row is a row of the grid: a click on it ends like one on any other row.
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) {
            event->accept();
            return;
        }
        QHeaderView::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            QHeaderView::mouseReleaseEvent(event);
        grid_->mouseUp(event->button(), event->globalPosition().toPoint());
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            QHeaderView::mouseDoubleClickEvent(event);
    }

private:
    DrawGrid* grid_;
};

} // namespace

DrawGrid::DrawGrid(QWidget* parent) : QTableView(parent), model_(new GridRowsModel(this)) {
    // Before the header exists, which measures itself in the font it finds.
    setFont(gridFont());
    setModel(model_);
    setHorizontalHeader(new HeaderRow(this));
    setItemDelegate(new CellDelegate(this));
    horizontalHeader()->setFixedHeight(RowHeight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(RowHeight);
    setShowGrid(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // Tab leaves the grid for the next control; the arrow keys move its selection.
    setTabKeyNavigation(false);
}

void DrawGrid::setCellText(CellText text) {
    model_->setCellText(std::move(text));
}

void DrawGrid::keyPressEvent(QKeyEvent* event) {
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (!menuKey) {
        QTableView::keyPressEvent(event);
        return;
    }
    event->accept();
    openMenuAtSelectedRow();
}

// Some platforms turn the keyboard's menu request into a context menu event instead of, or
// before, a key press: Windows for Shift+F10, X11 for the menu key (whose key press then goes to
// the menu already open). A right click stays with the mouse handlers, which leave the
// selection alone.
void DrawGrid::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QTableView::contextMenuEvent(event);
        return;
    }
    event->accept();
    openMenuAtSelectedRow();
}

void DrawGrid::openMenuAtSelectedRow() {
    if (!menuKey_)
        return;
    // The menu opens below the start of the selected row's description, brought into view.
    const QModelIndex index = model_->index(currentIndex().isValid() ? currentIndex().row() : 0, 1);
    QPoint at = viewport()->rect().topLeft();
    if (index.isValid()) {
        scrollTo(index);
        const QRect cell = visualRect(index);
        at = QPoint(cell.left(), cell.bottom());
    }
    menuKey_(viewport()->mapToGlobal(at));
}

bool DrawGrid::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip || !cutText_)
        return QTableView::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text =
        index.isValid() ? cutText_(index.column(), index.row() + 1, columnWidth(index.column()))
                        : QString();
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    return true;
}

void DrawGrid::setRowCount(int rows) {
    const int current = currentGridRow();
    model_->setRows(rows > 1 ? rows - 1 : 0);
    selectGridRow(current >= 1 && current < rows ? current : 1);
}

int DrawGrid::rowCount() const {
    return model_->rowCount() + 1;
}

int DrawGrid::currentGridRow() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() + 1 : 0;
}

void DrawGrid::selectGridRow(int row) {
    if (row < 1 || row > model_->rowCount())
        return;
    const QModelIndex index = model_->index(row - 1, 0);
    setCurrentIndex(index);
    selectRow(row - 1);
}

void DrawGrid::setColWidth(int col, int width) {
    setColumnWidth(col, width < 0 ? 0 : width);
}

int DrawGrid::colWidth(int col) const {
    return columnWidth(col);
}

void DrawGrid::repaintNow() {
    horizontalHeader()->viewport()->repaint();
    viewport()->repaint();
}

void DrawGrid::paintCell(QPainter& canvas, int col, int row, const QRect& rect,
                         CellState state) const {
    if (cellPainter_)
        cellPainter_(canvas, col, row, rect, state);
}

// Only the left button (and the keyboard) move the selection; the context menu acts on the row
// selected before the right click, and the middle, back and forward buttons select nothing.
void DrawGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void DrawGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        QTableView::mouseReleaseEvent(event);
    mouseUp(event->button(), event->globalPosition().toPoint());
}

void DrawGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        QTableView::mouseDoubleClickEvent(event);
}

void DrawGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with another button held must not sweep the selection along either.
    if (event->buttons() & ~Qt::MouseButtons(Qt::LeftButton)) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void DrawGrid::mouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    if (mouseUp_)
        mouseUp_(button, globalPos);
}
