/*
 * Shows a table of texts with a fixed title row and a fixed first column in a Qt table view, and
 * reports what the user does through callbacks. CVSFlexGrid holds the sizes, the current cell, the
 * selection's other end and the cell under the mouse; the model holds the texts and asks the grid
 * for the selection when it paints. Mouse and keyboard moves reach SetCurrentFromUser, which
 * clamps, repaints and then tells the listener. Grid coordinates count the fixed row and column,
 * so they are one more than the view's. The widgets and the texts exist between Create and
 * Destroy.
 */
#include "platform/grid/VSFlexGrid.h"

#include <algorithm>
#include <vector>

#include <QtCore/QAbstractTableModel>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>
#include <QtCore/QUrl>
#include <QtGui/QDropEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTableView>

#include "platform/ui/Ime.h"
#include "platform/ui/WindowGrab.h"
#include "platform/ui/Wnd.h"

namespace {

// Widths go in and out in pixels, as the documents' records hold them.
constexpr int kTwipsPerPixel = 1;

// Shift and Ctrl held together give 1 | 2 = 3; the other modifiers are dropped.
int ShiftState(Qt::KeyboardModifiers mods) {
    int s = 0;
    if (mods & Qt::ShiftModifier) s |= CVSFlexGrid::ShiftMask;
    if (mods & Qt::ControlModifier) s |= CVSFlexGrid::CtrlMask;
    return s;
}

// Any button other than the right one is reported as the left, while click and dblClick are raised
// for a real left button only.
int ButtonOf(Qt::MouseButton b) {
    return b == Qt::RightButton ? CVSFlexGrid::RightButton : CVSFlexGrid::LeftButton;
}

// The grid's cells, the fixed row and column included; the view shows the
// fixed ones through its headers.
class GridModel : public QAbstractTableModel {
public:
    explicit GridModel(CVSFlexGrid& grid) : m_grid(grid) {}
    // Keeps the texts that fit both the old and the new size; added cells start empty. The old
    // size must stay in force until the loop ends, because Cell works out the old offsets from
    // m_cols: growing 2 x 2 to 2 x 3 moves cell (1, 0) from offset 2 to offset 3.
    void Resize(int rows, int cols) {
        beginResetModel();
        std::vector<QString> cells(static_cast<size_t>(rows) * cols);
        for (int r = 0; r < std::min(rows, m_rows); ++r)
            for (int c = 0; c < std::min(cols, m_cols); ++c)
                cells[static_cast<size_t>(r) * cols + c] = std::move(Cell(r, c));
        m_cells.swap(cells);
        m_rows = rows;
        m_cols = cols;
        endResetModel();
    }
    // Rows lie one after another, so with 28 columns cell (2, 3) is at 2 * 28 + 3 = 59. There is
    // no range check here; an index from outside must pass Valid first.
    QString& Cell(int r, int c) { return m_cells[static_cast<size_t>(r) * m_cols + c]; }
    const QString& Cell(int r, int c) const { return m_cells[static_cast<size_t>(r) * m_cols + c]; }
    bool Valid(int r, int c) const { return r >= 0 && c >= 0 && r < m_rows && c < m_cols; }

    int rowCount(const QModelIndex& parent) const override {
        // The fixed row is not counted, as the view shows it in its header: a grid of 1000 rows
        // has 999 in the view. A valid parent has no children, since the table is flat.
        return parent.isValid() ? 0 : std::max(m_rows - 1, 0);
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : std::max(m_cols - 1, 0);
    }
    // The view's index (0, 0) is grid cell (1, 1). Beside the text, this supplies the selection's
    // colours, since the view's own selection is switched off in Create.
    QVariant data(const QModelIndex& index, int role) const override {
        const int r = index.row() + 1, c = index.column() + 1;
        if (!Valid(r, c)) return {};
        if (role == Qt::DisplayRole || role == Qt::EditRole) return Cell(r, c);
        // The current cell keeps its normal colours, so it stands out inside a selected block.
        if (role == Qt::BackgroundRole && InSelection(r, c) &&
            !(r == m_grid.GetRow() && c == m_grid.GetCol()))
            return QApplication::palette().highlight();
        if (role == Qt::ForegroundRole && InSelection(r, c) &&
            !(r == m_grid.GetRow() && c == m_grid.GetCol()))
            return QApplication::palette().highlightedText();
        return {};
    }
    // Section 0 of the horizontal header is grid cell (0, 1), and section 0 of the vertical one is
    // grid cell (1, 0).
    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (o == Qt::Horizontal) return Valid(0, section + 1) ? Cell(0, section + 1) : QString();
        return Valid(section + 1, 0) ? Cell(section + 1, 0) : QString();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Cells are not marked selectable, because the grid keeps its own selection.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsEditable : Qt::NoItemFlags;
    }
    // Takes the text of a finished edit from the delegate. It tells the view even while redraw is
    // off, unlike SetTextMatrix.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole) return false;
        const int r = index.row() + 1, c = index.column() + 1;
        if (!Valid(r, c)) return false;
        Cell(r, c) = value.toString();
        emit dataChanged(index, index);
        return true;
    }
    // The current cell may be at any corner of the block, so both ends are ordered first: current
    // (5, 4) with other end (2, 6) covers rows 2 to 5 and columns 4 to 6.
    bool InSelection(int r, int c) const {
        const int r1 = std::min(m_grid.GetRow(), m_grid.GetRowSel());
        const int r2 = std::max(m_grid.GetRow(), m_grid.GetRowSel());
        const int c1 = std::min(m_grid.GetCol(), m_grid.GetColSel());
        const int c2 = std::max(m_grid.GetCol(), m_grid.GetColSel());
        return r >= r1 && r <= r2 && c >= c1 && c <= c2;
    }
    // Tells the view about one changed text, through the header's signal for a fixed cell. The
    // corner (0, 0) gives no signal, as neither header shows it.
    void Changed(int r, int c) {
        if (r == 0 && c > 0)
            emit headerDataChanged(Qt::Horizontal, c - 1, c - 1);
        else if (c == 0 && r > 0)
            emit headerDataChanged(Qt::Vertical, r - 1, r - 1);
        else if (r > 0 && c > 0)
            emit dataChanged(index(r - 1, c - 1), index(r - 1, c - 1));
    }
    // A reset makes the view read everything anew, but it also drops an open cell editor and the
    // view's current index. SetRedraw therefore calls RepaintSelection after it to set the index
    // again.
    void AllChanged() {
        beginResetModel();
        endResetModel();
    }

private:
    CVSFlexGrid& m_grid;
    std::vector<QString> m_cells;
    int m_rows = 0, m_cols = 0;
};

// Puts the grid's events around Qt's usual cell editing and painting: startEdit before an editor
// exists, afterEdit once its text is stored, and drawCell before the default painting.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(CVSFlexGrid& grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        // Stays false when there is no listener or the listener leaves it alone, so editing is
        // allowed by default.
        bool cancel = false;
        if (m_grid.events.startEdit)
            m_grid.events.startEdit(index.row() + 1, index.column() + 1, cancel);
        // With no editor returned, the view does not enter its editing state.
        if (cancel) return nullptr;
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The limit applies to a line editor only, and 0 means no limit.
        if (auto* line = qobject_cast<QLineEdit*>(editor); line && m_editMax > 0)
            line->setMaxLength(m_editMax);
        ApplyImeOpenStatus(editor);
        return editor;
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        // The text goes into the model first, so an afterEdit handler that calls GetTextMatrix
        // reads the new text. The event is raised even when the text did not change.
        QStyledItemDelegate::setModelData(editor, model, index);
        if (m_grid.events.afterEdit) m_grid.events.afterEdit(index.row() + 1, index.column() + 1);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // A handler that returns true has drawn the whole cell, selection colours included; with
        // false, the default painting follows.
        if (m_grid.events.drawCell &&
            m_grid.events.drawCell(*painter, index.row() + 1, index.column() + 1, option.rect))
            return;
        QStyledItemDelegate::paint(painter, option, index);
    }
    // Longest text for an editor, in characters. EditCell copies it here from the grid.
    int m_editMax = 0;

private:
    CVSFlexGrid& m_grid;
};

// Turns Qt's mouse, key and drag events into the grid's events and moves. The mouse press, move,
// release and double-click handlers do not call the base class, so the view starts no selection or
// edit of its own from them.
class GridView : public QTableView {
public:
    GridView(CVSFlexGrid& grid, QWidget* parent) : QTableView(parent), m_grid(grid) {}
    bool Editing() const { return state() == QAbstractItemView::EditingState; }

    void keyPressEvent(QKeyEvent* e) override {
        if (Editing()) {
            // Keys the editor left over belong to the edit, not to the grid.
            QTableView::keyPressEvent(e);
            return;
        }
        // Keys without a code in VirtualKey, the arrows among them, give 0 and are not reported to
        // keyDown.
        short key = static_cast<short>(VirtualKey(e));
        if (m_grid.events.keyDown && key) {
            m_grid.events.keyDown(key, ShiftState(e->modifiers()));
            // The handler gets the key by reference and cancels it by setting 0. Any other change
            // has no effect, because the switch below looks at the Qt key.
            if (key == 0) return;
        }
        const bool extend = e->modifiers() & Qt::ShiftModifier;
        // With Shift the move starts from the selection's other end, without it from the current
        // cell. Starting from (3, 2) with the other end at (5, 2), Down leads to row 4, but
        // Shift+Down extends to row 6.
        int r = m_grid.GetRowSel(), c = m_grid.GetColSel();
        if (!extend) {
            r = m_grid.GetRow();
            c = m_grid.GetCol();
        }
        switch (e->key()) {
        case Qt::Key_Up:
            --r;
            break;
        case Qt::Key_Down:
            ++r;
            break;
        case Qt::Key_Left:
            --c;
            break;
        case Qt::Key_Right:
            ++c;
            break;
        case Qt::Key_PageUp:
            // One page is the number of whole rows in sight: 400 pixels with rows of 20 moves by
            // 20. The inner limit avoids a division by zero when there are no rows, and the outer
            // one makes the key move at least one row.
            r -= std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
            break;
        case Qt::Key_PageDown:
            r += std::max(1, viewport()->height() / std::max(1, rowHeight(0)));
            break;
        case Qt::Key_Home:
            c = 1;
            break;
        case Qt::Key_End:
            c = m_grid.GetCols() - 1;
            break;
        default:
            // Other keys go to the base class, which may open an editor on the view's current
            // index. RepaintSelection keeps that index on the grid's current cell.
            QTableView::keyPressEvent(e);
            return;
        }
        // No range check is needed above, since the grid clamps the target; Up in row 1 stays in
        // row 1.
        m_grid.SetCurrentFromUser(r, c, extend);
    }
    // mouseDown is raised before the current cell moves, so its handler still finds the old
    // selection and has the pressed cell in GetMouseRow and GetMouseCol.
    void mousePressEvent(QMouseEvent* e) override {
        TrackMouse(e->position().toPoint());
        if (m_grid.events.mouseDown)
            m_grid.events.mouseDown(ButtonOf(e->button()), ShiftState(e->modifiers()),
                                    e->position().toPoint().x(), e->position().toPoint().y());
        if (e->button() == Qt::LeftButton && m_grid.GetMouseRow() > 0 && m_grid.GetMouseCol() > 0) {
            // Dragging starts only from a left press on a cell, so moves after a press beside the
            // cells select nothing.
            m_dragging = true;
            m_grid.SetCurrentFromUser(m_grid.GetMouseRow(), m_grid.GetMouseCol(),
                                      e->modifiers() & Qt::ShiftModifier);
        }
        setFocus();
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        TrackMouse(e->position().toPoint());
        if (m_dragging && (e->buttons() & Qt::LeftButton) && m_grid.GetMouseRow() > 0 &&
            m_grid.GetMouseCol() > 0)
            m_grid.SetCurrentFromUser(m_grid.GetMouseRow(), m_grid.GetMouseCol(), true);
    }
    // Raises mouseUp and then click. A double click arrives from Qt as press, release, double
    // click, release, so the listener gets mouseDown, mouseUp, click, dblClick, mouseUp, click.
    void mouseReleaseEvent(QMouseEvent* e) override {
        TrackMouse(e->position().toPoint());
        m_dragging = false;
        if (m_grid.events.mouseUp)
            m_grid.events.mouseUp(ButtonOf(e->button()), ShiftState(e->modifiers()),
                                  e->position().toPoint().x(), e->position().toPoint().y());
        if (e->button() == Qt::LeftButton && m_grid.events.click) m_grid.events.click();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        TrackMouse(e->position().toPoint());
        if (e->button() == Qt::LeftButton && m_grid.events.dblClick) m_grid.events.dblClick();
    }
    // Called when a cell editor closes. Tab moves one column on, Shift+Tab one back, Enter one row
    // down and Shift+Enter one up; at the table's edge the clamping keeps the cell in place. Other
    // endings, such as Escape, do not move.
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override {
        // The base class gets no hint, because otherwise it would move by itself and open an
        // editor in the next cell.
        QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
        const bool back = QApplication::keyboardModifiers() & Qt::ShiftModifier;
        if (hint == QAbstractItemDelegate::EditNextItem)
            m_grid.SetCurrentFromUser(m_grid.GetRow(), m_grid.GetCol() + 1, false);
        else if (hint == QAbstractItemDelegate::EditPreviousItem)
            m_grid.SetCurrentFromUser(m_grid.GetRow(), m_grid.GetCol() - 1, false);
        else if (hint == QAbstractItemDelegate::SubmitModelCache)
            m_grid.SetCurrentFromUser(m_grid.GetRow() + (back ? -1 : 1), m_grid.GetCol(), false);
        setFocus();
    }
    void dragEnterEvent(QDragEnterEvent* e) override {
        TrackMouse(e->position().toPoint());
        FileDragOver(e);
    }
    void dragMoveEvent(QDragMoveEvent* e) override {
        TrackMouse(e->position().toPoint());
        FileDragOver(e);
    }
    void dropEvent(QDropEvent* e) override {
        TrackMouse(e->position().toPoint());
        FileDrop(e);
    }
    // Collects the local files in the order of the drag. Entries that are not local files are left
    // out, so a drag of web links alone gives an empty list.
    static std::vector<std::string> DraggedFiles(const QMimeData* mime) {
        std::vector<std::string> files;
        if (!mime || !mime->hasUrls()) return files;
        for (const QUrl& u : mime->urls())
            if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
        return files;
    }
    // Only a drag that carries file names is taken, and only as a copy.
    void FileDragOver(QDropEvent* e) {
        const std::vector<std::string> files = DraggedFiles(e->mimeData());
        // Refused unless a listener accepts it, so a grid without oleDragOver takes no drags.
        bool accept = false;
        if (!files.empty() && m_grid.events.oleDragOver) m_grid.events.oleDragOver(files, accept);
        if (!accept) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
    }
    void FileDrop(QDropEvent* e) {
        const std::vector<std::string> files = DraggedFiles(e->mimeData());
        // oleDragOver is not asked again at the drop; having files and a listener is enough here.
        if (files.empty() || !m_grid.events.oleDragDrop) {
            e->ignore();
            return;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        m_grid.events.oleDragDrop(files);
    }
    // Records the grid cell under the point, or -1 where there is none. The handlers above call it
    // before raising an event, as listeners read the position from the grid.
    void TrackMouse(QPoint p) {
        const int r = rowAt(p.y()), c = columnAt(p.x());
        m_grid.MouseRowRef() = r < 0 ? -1 : r + 1;
        m_grid.MouseColRef() = c < 0 ? -1 : c + 1;
    }
    // Presses on the fixed row and column, reported in grid coordinates.
    bool eventFilter(QObject* obj, QEvent* e) override {
        const bool top = obj == horizontalHeader()->viewport();
        const bool left = obj == verticalHeader()->viewport();
        if (!top && !left) return QTableView::eventFilter(obj, e);
        // Handled here and not passed on, so the header itself does not see the drag.
        if (top && (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove ||
                    e->type() == QEvent::Drop)) {
            // Files dropped on a title go to the column from its first row.
            auto* de = static_cast<QDropEvent*>(e);
            const int c = horizontalHeader()->logicalIndexAt(de->position().toPoint().x());
            m_grid.MouseRowRef() = 0;
            m_grid.MouseColRef() = c < 0 ? -1 : c + 1;
            if (e->type() == QEvent::Drop)
                FileDrop(de);
            else
                FileDragOver(de);
            return true;
        }
        if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease &&
            e->type() != QEvent::MouseButtonDblClick)
            return QTableView::eventFilter(obj, e);
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = me->position().toPoint();
        if (top) {
            const int c = horizontalHeader()->logicalIndexAt(p.x());
            m_grid.MouseRowRef() = 0;
            m_grid.MouseColRef() = c < 0 ? -1 : c + 1;
            // Near a section's edge the header resizes the column.
            const int edge =
                horizontalHeader()->sectionViewportPosition(c) + horizontalHeader()->sectionSize(c);
            if (e->type() == QEvent::MouseButtonPress && me->button() == Qt::LeftButton &&
                std::abs(p.x() - edge) <= 3)
                return false;
        } else {
            const int r = verticalHeader()->logicalIndexAt(p.y());
            m_grid.MouseRowRef() = r < 0 ? -1 : r + 1;
            m_grid.MouseColRef() = 0;
        }
        // The header's own position is turned into one within the whole grid. With row numbers 40
        // pixels wide, a press at x 10 on the title row is reported at x 50.
        const int x = p.x() + (left ? 0 : verticalHeader()->width());
        const int y = p.y() + (top ? 0 : horizontalHeader()->height());
        if (e->type() == QEvent::MouseButtonPress) {
            if (m_grid.events.mouseDown)
                m_grid.events.mouseDown(ButtonOf(me->button()), ShiftState(me->modifiers()), x, y);
        } else if (e->type() == QEvent::MouseButtonRelease) {
            if (m_grid.events.mouseUp)
                m_grid.events.mouseUp(ButtonOf(me->button()), ShiftState(me->modifiers()), x, y);
            if (me->button() == Qt::LeftButton && m_grid.events.click) m_grid.events.click();
        } else if (me->button() == Qt::LeftButton && m_grid.events.dblClick) {
            m_grid.events.dblClick();
        }
        // Presses and double clicks stop here, but a release goes on to the header, which needs it
        // to end a column resize begun by a press passed through above.
        return e->type() != QEvent::MouseButtonRelease;
    }
    // Gives the Windows virtual key code for the keys listeners are told about, and 0 for the
    // rest. Letters and digits have the codes of their characters, so A is 65 and 0 is 48.
    static UINT VirtualKey(QKeyEvent* e) {
        const int k = e->key();
        if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>('A' + (k - Qt::Key_A));
        if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>('0' + (k - Qt::Key_0));
        switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_Delete:
            return 46;
        case Qt::Key_Plus:
            // Qt gives the same key for both plus signs, and the modifier tells the keypad's (107)
            // from the main block's (187); minus works the same way below.
            return (e->modifiers() & Qt::KeypadModifier) ? 107 : 187;
        case Qt::Key_Minus:
            return (e->modifiers() & Qt::KeypadModifier) ? 109 : 189;
        case Qt::Key_Equal:
            return 187;
        case Qt::Key_ParenRight:
            return 48; // Shift+0 on a Japanese keyboard layout
        case Qt::Key_Underscore:
            return 189;
        case Qt::Key_Semicolon:
            return 187;
        default:
            return 0;
        }
    }

private:
    CVSFlexGrid& m_grid;
    bool m_dragging = false;
};

} // namespace

// The Qt objects behind the grid. The pointers are null until Create and again after Destroy, and
// the methods test them for that. The view owns the model and the delegate; the title editor's
// pointer clears itself when its widget is deleted.
struct CVSFlexGrid::Parts {
    GridView* view = nullptr;
    GridModel* model = nullptr;
    GridDelegate* delegate = nullptr;
    QPointer<QLineEdit> titleEditor;
};

CVSFlexGrid::CVSFlexGrid() : m_parts(std::make_unique<Parts>()) {}

CVSFlexGrid::~CVSFlexGrid() {
    Destroy();
}

// Fails without a parent widget or when the grid already exists. Sizes and font size set earlier
// are applied here, but texts are not, since SetTextMatrix drops them while there is no model.
BOOL CVSFlexGrid::Create(CWnd* parent, const RECT& rect) {
    QWidget* host = parent ? WidgetOfWindow(parent->m_hWnd) : nullptr;
    if (!host || m_parts->view) return FALSE;
    auto* view = new GridView(*this, host);
    auto* model = new GridModel(*this);
    // The view does not take ownership in setModel, so the parent is set here; deleting the view
    // then deletes the model too.
    model->setParent(view);
    model->Resize(m_rows, m_cols);
    view->setModel(model);
    auto* delegate = new GridDelegate(*this, view);
    view->setItemDelegate(delegate);
    // The model's colours show the selection instead.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    // Typing opens an editor, but a double click does not; a listener can call EditCell for that.
    view->setEditTriggers(QAbstractItemView::AnyKeyPressed);
    view->setTabKeyNavigation(false);
    view->setWordWrap(false);
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view->horizontalHeader()->setDefaultSectionSize(80);
    view->horizontalHeader()->setMinimumSectionSize(8);
    view->horizontalHeader()->setHighlightSections(false);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setSectionsClickable(false);
    view->verticalHeader()->setSectionsClickable(false);
    // Presses on the headers go to the headers' own viewports, so the view must filter those to
    // report them.
    view->horizontalHeader()->viewport()->installEventFilter(view);
    view->setAcceptDrops(true);
    view->horizontalHeader()->viewport()->setAcceptDrops(true);
    view->verticalHeader()->viewport()->installEventFilter(view);
    // Qt sends this signal for a resize by code as well, so SetColWidth and AutoSizeColumns also
    // raise afterColResize when a width changes. The row is passed as -1, as no single row is
    // meant.
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized,
                     [this](int logical, int, int) {
                         if (events.afterColResize) events.afterColResize(-1, logical + 1);
                     });
    m_parts->view = view;
    m_parts->model = model;
    m_parts->delegate = delegate;
    // Must come after the pointers are stored, because SetFontSize and MoveWindow do nothing
    // without a view.
    SetFontSize(m_fontSize);
    MoveWindow(rect);
    view->show();
    return TRUE;
}

// Deleting the view also deletes its model, delegate and any open title editor, so the texts are
// lost. A second call does nothing, which lets the destructor call this in any state.
void CVSFlexGrid::Destroy() {
    if (!m_parts->view) return;
    m_parts->view->hide();
    m_parts->view->setParent(nullptr);
    delete m_parts->view;
    *m_parts = Parts{};
}

bool CVSFlexGrid::IsCreated() const {
    return m_parts->view != nullptr;
}

void CVSFlexGrid::MoveWindow(const RECT& r) {
    if (m_parts->view)
        m_parts->view->setGeometry(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QTableView* CVSFlexGrid::GetView() const {
    return m_parts->view;
}

QWidget* CVSFlexGrid::GetViewport() const {
    return m_parts->view ? m_parts->view->viewport() : nullptr;
}

// At least the fixed row remains. Texts in the rows that stay are kept, and the selection is
// pulled back inside; no rowColChange is raised.
void CVSFlexGrid::SetRows(int rows) {
    m_rows = std::max(rows, 1);
    if (m_parts->model) m_parts->model->Resize(m_rows, m_cols);
    ClampSelection();
}

void CVSFlexGrid::SetCols(int columns) {
    m_cols = std::max(columns, 1);
    if (m_parts->model) m_parts->model->Resize(m_rows, m_cols);
    ClampSelection();
}

// Keeps both ends of the selection off the fixed row and column while there are others. With 1 row
// left the lower bound becomes min(1, 0) = 0, since std::clamp needs bounds in order.
void CVSFlexGrid::ClampSelection() {
    auto clampRow = [this](int r) { return std::clamp(r, std::min(1, m_rows - 1), m_rows - 1); };
    auto clampCol = [this](int c) { return std::clamp(c, std::min(1, m_cols - 1), m_cols - 1); };
    m_row = clampRow(m_row);
    m_rowSel = clampRow(m_rowSel);
    m_col = clampCol(m_col);
    m_colSel = clampCol(m_colSel);
}

// Out of range is ignored, not clamped. Row 0 is allowed, which lets a caller choose a title for
// EditCell. Like the other setters here, it does not raise rowColChange.
void CVSFlexGrid::SetRow(int row) {
    if (row < 0 || row >= m_rows) return;
    m_row = m_rowSel = row;
    m_colSel = m_col;
    RepaintSelection();
}

void CVSFlexGrid::SetCol(int column) {
    if (column < 0 || column >= m_cols) return;
    m_col = m_colSel = column;
    m_rowSel = m_row;
    RepaintSelection();
}

void CVSFlexGrid::SetRowSel(int row) {
    if (row < 0 || row >= m_rows) return;
    m_rowSel = row;
    RepaintSelection();
}

void CVSFlexGrid::SetColSel(int column) {
    if (column < 0 || column >= m_cols) return;
    m_colSel = column;
    RepaintSelection();
}

// The first cell must be inside the table or the call does nothing, but the second is clamped: in
// 1000 rows, a row2 of 5000 selects to row 999.
void CVSFlexGrid::Select(int row1, int column1, int row2, int column2) {
    if (row1 < 0 || row1 >= m_rows || column1 < 0 || column1 >= m_cols) return;
    m_row = row1;
    m_col = column1;
    m_rowSel = std::clamp(row2, 0, m_rows - 1);
    m_colSel = std::clamp(column2, 0, m_cols - 1);
    RepaintSelection();
}

// The way for moves made by the user. Extending moves the other end and leaves the current cell;
// otherwise both go to the target. Unlike SetRow, it clamps to the cells outside the fixed ones
// and raises an event.
void CVSFlexGrid::SetCurrentFromUser(int row, int column, bool extend) {
    row = std::clamp(row, std::min(1, m_rows - 1), m_rows - 1);
    column = std::clamp(column, std::min(1, m_cols - 1), m_cols - 1);
    if (extend) {
        m_rowSel = row;
        m_colSel = column;
    } else {
        m_row = m_rowSel = row;
        m_col = m_colSel = column;
    }
    RepaintSelection();
    if (GridView* v = m_parts->view; v && row > 0 && column > 0)
        v->scrollTo(m_parts->model->index(row - 1, column - 1));
    // Raised last, so the handler finds the new position in place. It comes even when clamping
    // left the cell unchanged.
    if (events.rowColChange) events.rowColChange();
}

// Carries the current cell over to the view, so that typing edits the right cell, then repaints
// the cells in sight. A current cell in a fixed row or column has no index in the view, which then
// keeps its old one.
void CVSFlexGrid::RepaintSelection() {
    GridView* v = m_parts->view;
    if (!v || !m_redraw) return;
    if (m_row > 0 && m_col > 0) {
        const QModelIndex current = m_parts->model->index(m_row - 1, m_col - 1);
        // NoUpdate moves the current index without touching Qt's selection.
        v->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    }
    v->viewport()->update();
}

// A plain switch, not a counter: the first call with true turns repainting on again however often
// it was turned off. The view then reads everything anew, as single changes were not reported
// meanwhile.
void CVSFlexGrid::SetRedraw(bool on) {
    if (m_redraw == on) return;
    m_redraw = on;
    if (on && m_parts->model) {
        m_parts->model->AllChanged();
        RepaintSelection();
    }
}

// Gives an empty text for a cell out of range and before Create.
std::string CVSFlexGrid::GetTextMatrix(int row, int column) const {
    if (!m_parts->model || !m_parts->model->Valid(row, column)) return {};
    return m_parts->model->Cell(row, column).toStdString();
}

void CVSFlexGrid::SetTextMatrix(int row, int column, const std::string& text) {
    GridModel* model = m_parts->model;
    if (!model || !model->Valid(row, column)) return;
    QString value = QString::fromStdString(text);
    // Equal text causes no signal, so filling a table again with the same texts costs no
    // repainting.
    if (model->Cell(row, column) == value) return;
    model->Cell(row, column) = std::move(value);
    if (m_redraw) model->Changed(row, column);
}

void CVSFlexGrid::ClearSelection() {
    const int r1 = std::max(std::min(m_row, m_rowSel), 0), r2 = std::max(m_row, m_rowSel);
    const int c1 = std::max(std::min(m_col, m_colSel), 1), c2 = std::max(m_col, m_colSel);
    // Redraw is off during the loop, so a large block leads to one repaint instead of one for each
    // cell. The earlier state is restored, so a caller who had it off keeps it off.
    const bool redraw = m_redraw;
    SetRedraw(false);
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c)
            SetTextMatrix(r, c, std::string());
    SetRedraw(redraw);
}

// Opens the editor on the current cell; for a title it goes over to EditTitle. Column 0 cannot be
// edited. In both cases startEdit is raised first and can cancel.
void CVSFlexGrid::EditCell() {
    GridView* v = m_parts->view;
    if (!v || m_row < 0 || m_col <= 0) return;
    if (m_row == 0) {
        EditTitle(m_col);
        return;
    }
    m_parts->delegate->m_editMax = m_editMax;
    const QModelIndex index = m_parts->model->index(m_row - 1, m_col - 1);
    v->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    v->setFocus();
    v->edit(index);
}

// Places a line editor over the header section, since the view can edit only its own cells. Enter
// stores the text and closes the editor.
void CVSFlexGrid::EditTitle(int column) {
    GridView* v = m_parts->view;
    bool cancel = false;
    if (events.startEdit) events.startEdit(0, column, cancel);
    if (cancel) return;
    QHeaderView* header = v->horizontalHeader();
    // A title editor still open is removed without storing its text. Deleting a null pointer does
    // nothing.
    delete m_parts->titleEditor;
    auto* editor = new QLineEdit(header->viewport());
    m_parts->titleEditor = editor;
    if (m_editMax > 0) editor->setMaxLength(m_editMax);
    ApplyImeOpenStatus(editor);
    editor->setText(m_parts->model->Cell(0, column));
    editor->setGeometry(header->sectionViewportPosition(column - 1), 0,
                        header->sectionSize(column - 1), header->height());
    // The editor is also the connection's context, so the handler goes away with it.
    QObject::connect(editor, &QLineEdit::returnPressed, editor, [this, editor, column] {
        if (m_parts->titleEditor != editor) return;
        // Cleared before anything else, so IsEditing is already false for an afterEdit handler and
        // a second Enter finds nothing to store.
        m_parts->titleEditor = nullptr;
        m_parts->model->Cell(0, column) = editor->text();
        m_parts->model->Changed(0, column);
        editor->hide();
        // Deleted later, because this code runs inside the editor's own signal.
        editor->deleteLater();
        if (m_parts->view) m_parts->view->setFocus();
        if (events.afterEdit) events.afterEdit(0, column);
    });
    editor->show();
    editor->selectAll();
    editor->setFocus();
}

bool CVSFlexGrid::IsEditing() const {
    return (m_parts->view && m_parts->view->Editing()) || m_parts->titleEditor;
}

// Column 0 is the width of the vertical header; grid column 3 is the view's column 2. Without a
// view or out of range the width is 0.
int CVSFlexGrid::GetColWidth(int column) const {
    GridView* v = m_parts->view;
    if (!v || column < 0 || column >= m_cols) return 0;
    const int px = column == 0 ? v->verticalHeader()->width() : v->columnWidth(column - 1);
    return px * kTwipsPerPixel;
}

void CVSFlexGrid::SetColWidth(int column, int width) {
    GridView* v = m_parts->view;
    if (!v || column < 0 || column >= m_cols) return;
    // A width of 0 or below becomes 1 pixel, so it does not ask Qt for a column of no width.
    const int px = std::max(width / kTwipsPerPixel, 1);
    if (column == 0)
        v->verticalHeader()->setFixedWidth(px);
    else
        v->setColumnWidth(column - 1, px);
}

// The range is cut to the columns outside the fixed one, so a last column beyond the table does no
// harm.
void CVSFlexGrid::AutoSizeColumns(int first, int last) {
    GridView* v = m_parts->view;
    if (!v) return;
    for (int c = std::max(first, 1); c <= std::min(last, m_cols - 1); ++c)
        v->resizeColumnToContents(c - 1);
}

// The size is remembered as given, even before Create, which applies it. GetFontSize thus returns
// 0 after a 0, though the cells show at least 1 point.
void CVSFlexGrid::SetFontSize(double points) {
    m_fontSize = points;
    GridView* v = m_parts->view;
    if (!v) return;
    QFont font = v->font();
    // A size of 0 or below cannot be shown; the grid keeps the smallest.
    font.setPointSizeF(std::max(points, 1.0));
    v->setFont(font);
    v->horizontalHeader()->setFont(font);
    v->verticalHeader()->setFont(font);
    // Row height follows the font with 4 pixels to spare: a font 15 pixels high gives rows of 19.
    const int h = QFontMetrics(font).height() + 4;
    v->verticalHeader()->setDefaultSectionSize(h);
    v->verticalHeader()->setMinimumSectionSize(std::min(h, 8));
}
