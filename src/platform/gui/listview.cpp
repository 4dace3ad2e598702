/*
 * Paints a report-style list itself on a QAbstractScrollArea viewport, with a QHeaderView set in
 * the top margin for the columns. columns_ holds the widths and captions: SyncHeader pushes them
 * into the header model, and widths the user drags come back through sectionResized. Rows come
 * from items_ or, with owner data (the default), from OnData for each row that Item is asked for,
 * painting included. The vertical scroll bar counts rows and the horizontal one counts pixels, so
 * every rectangle and hit test converts through RowHeight, TopIndex and the horizontal offset.
 * Selection is a set of row numbers plus a focused row and an anchor for Shift ranges.
 */
#include "platform/gui/listview.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

#include "platform/gui/imagelist.h"

namespace gui {

namespace {
constexpr TColor kGridColor = 0xF0F0F0;
constexpr TColor kHighlight = 0xD77800;  // the system's highlight, for rows the list draws itself
} // namespace

TListView::TListView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // Clicks do not move the focus by themselves: a press first lets an open editor finish.
    setFocusPolicy(Qt::TabFocus);
    // The header model is owned here and not parented, while header_ is a child widget.
    headerModel_ = std::make_unique<QStandardItemModel>();
    header_ = new QHeaderView(Qt::Horizontal, this);
    header_->setModel(headerModel_.get());
    header_->setSectionsClickable(true);
    header_->setStretchLastSection(false);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    // Widths the user drags are copied back into columns_. The equality check skips the echo of
    // SyncHeader's own resizeSection, and the unsigned cast rejects negative indices.
    QObject::connect(header_, &QHeaderView::sectionResized, [this](int i, int, int w) {
        if (static_cast<unsigned>(i) < columns_.size() && columns_[static_cast<size_t>(i)].Width != w) {
            columns_[static_cast<size_t>(i)].Width = w;
            UpdateScrollBars();
            viewport()->update();
        }
    });
    QObject::connect(header_, &QHeaderView::sectionClicked, [this](int i) {
        if (OnColumnClick)
            OnColumnClick(i);
    });
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(false);
    SyncHeader();
}

TListView::~TListView()
{
    // Members are destroyed before QWidget deletes its children, so headerModel_ goes before
    // header_; detaching the model first means the header never points at a deleted model.
    header_->setModel(nullptr);
}

int TListView::AddColumn(const QString& caption, int width, TAlignment alignment, int tag)
{
    columns_.push_back({caption, width, alignment, tag});
    SyncHeader();
    return ColumnCount() - 1;
}

void TListView::SetColumnWidth(int index, int width)
{
    columns_.at(static_cast<size_t>(index)).Width = width;
    SyncHeader();
}

void TListView::SetColumnCaption(int index, const QString& caption)
{
    columns_.at(static_cast<size_t>(index)).Caption = caption;
    SyncHeader();
}

void TListView::DeleteColumn(int index)
{
    if (static_cast<size_t>(index) >= columns_.size()) return;
    columns_.erase(columns_.begin() + index);
    SyncHeader();
}

void TListView::ClearColumns()
{
    columns_.clear();
    SyncHeader();
}

void TListView::SyncHeader()
{
    headerModel_->setColumnCount(ColumnCount());
    for (int i = 0; i < ColumnCount(); ++i) {
        headerModel_->setHeaderData(i, Qt::Horizontal, columns_[static_cast<size_t>(i)].Caption);
        header_->resizeSection(i, columns_[static_cast<size_t>(i)].Width);
    }
    // With no columns the header is hidden and takes no margin; otherwise the top viewport margin
    // reserves its height, and the header is placed in that strip.
    const int h = ColumnCount() ? header_->sizeHint().height() : 0;
    header_->setVisible(ColumnCount() > 0);
    setViewportMargins(0, h, 0, 0);
    const QRect vg = viewport()->geometry();
    header_->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
    UpdateScrollBars();
    viewport()->update();
}

void TListView::SetOwnerData(bool on)
{
    ownerData_ = on;
    // Switching mode drops both row stores and the selection, so rows never carry over from one
    // mode to the other.
    count_ = 0;
    items_.clear();
    ClearSelection();
}

int TListView::ItemCount() const { return ownerData_ ? count_ : static_cast<int>(items_.size()); }

void TListView::SetItemCount(int count)
{
    // A negative count becomes 0. lower_bound drops every selected row at or past the new count:
    // {2, 5, 9} with count 6 leaves {2, 5}. No OnSelectItem is fired for the dropped rows.
    count_ = std::max(0, count);
    // Rows that are gone are no longer selected; the focused row stays where it was.
    selected_.erase(selected_.lower_bound(count_), selected_.end());
    UpdateScrollBars();
    viewport()->update();
}

TListItem& TListView::AddItem()
{
    items_.push_back({});
    // Index is the row's position; DefaultDrawItem uses it to find the row's cells.
    items_.back().Index = static_cast<int>(items_.size()) - 1;
    UpdateScrollBars();
    viewport()->update();
    return items_.back();
}

void TListView::ClearItems()
{
    items_.clear();
    count_ = 0;
    selected_.clear();
    UpdateScrollBars();
    viewport()->update();
}

TListItem TListView::Item(int row) const
{
    TListItem item;
    if (row < 0 || row >= ItemCount())
        return item;
    if (!ownerData_)
        return items_[static_cast<size_t>(row)];
    item.Index = row;
    // Counted for every owner-data request, including each painted row.
    ++dataRequests_;
    if (OnData)
        OnData(item);
    return item;
}

void TListView::SetItemText(int row, int column, const QString& text)
{
    if (ownerData_ || row < 0 || row >= ItemCount())
        return;
    TListItem& item = items_[static_cast<size_t>(row)];
    // Column 0 (or less) writes the caption. Column n writes SubItems[n-1], padding with empty
    // strings first: column 3 on a row with no sub-items appends three and sets the last.
    if (column <= 0) {
        item.Caption = text;
        return;
    }
    while (item.SubItems.size() < column)
        item.SubItems.append(QString());
    item.SubItems[column - 1] = text;
}

// std::set is ordered, so begin() is the lowest selected row.
int TListView::ItemIndex() const { return selected_.empty() ? -1 : *selected_.begin(); }

void TListView::SetItemIndex(int row)
{
    ClearSelection();
    if (row >= 0 && row < ItemCount()) {
        SetSelected(row, true);
        focused_ = row;
        anchor_ = row;
    }
}

void TListView::SetSelected(int row, bool selected)
{
    // Returning early when nothing changes means OnSelectItem fires only for real changes.
    if (row < 0 || row >= ItemCount() || IsSelected(row) == selected)
        return;
    if (selected)
        selected_.insert(row);
    else
        selected_.erase(row);
    viewport()->update();
    if (OnSelectItem)
        OnSelectItem(row, selected);
}

void TListView::ClearSelection()
{
    // The selection is emptied before the handlers run, so they see it already cleared; each
    // formerly selected row is reported as deselected in ascending order.
    const std::set<int> was = std::move(selected_);
    selected_.clear();
    viewport()->update();
    if (OnSelectItem)
        for (int row : was)
            OnSelectItem(row, false);
}

int TListView::SubItemImageIndex(int, int) const { return -1; }

int TListView::RowHeight() const
{
    // A 16-pixel font gives 19; with 20-pixel images the row height is max(19, 21) = 21.
    const int text = QFontMetrics(font()).height() + 3;
    return SmallImages ? std::max(text, SmallImages->Height() + 1) : text;
}

// The vertical scroll bar counts rows, so its value is the top row.
int TListView::TopIndex() const { return verticalScrollBar()->value(); }

void TListView::SetTopIndex(int row) { verticalScrollBar()->setValue(row); }

// At least 1, even when the viewport is shorter than one row.
int TListView::VisibleRowCount() const { return std::max(1, viewport()->height() / RowHeight()); }

void TListView::MakeVisible(int row)
{
    // Scrolls as little as possible: with 10 visible rows and top 0, row 15 sets the top to 6,
    // making it the last visible row.
    if (row < TopIndex())
        SetTopIndex(row);
    else if (row >= TopIndex() + VisibleRowCount())
        SetTopIndex(row - VisibleRowCount() + 1);
}

int TListView::ColumnLeft(int column) const
{
    int x = 0;
    for (int i = 0; i < column; ++i)
        x += columns_[static_cast<size_t>(i)].Width;
    return x;
}

int TListView::TotalWidth() const { return ColumnLeft(ColumnCount()); }

QRect TListView::ItemRect(int row) const
{
    // y is relative to the top row, so rows out of view get negative or past-the-bottom
    // rectangles; x is shifted by the horizontal scroll.
    return QRect(-horizontalScrollBar()->value(), (row - TopIndex()) * RowHeight(), TotalWidth(), RowHeight());
}

bool TListView::GetSubItemRect(int row, int column, QRect& r) const
{
    if (row < 0 || row >= ItemCount() || column < 0 || column >= ColumnCount())
        return false;
    r = ItemRect(row);
    // Column 0 keeps the whole-row rectangle; every other column gets its own span.
    if (column > 0)
        r = QRect(ColumnLeft(column) - horizontalScrollBar()->value(), r.y(), Column(column).Width, r.height());
    return true;
}

void TListView::SubItemHitTest(QPoint p, int& row, int& column) const
{
    row = -1;
    column = -1;
    if (p.y() < 0 || p.x() < 0)
        return;
    // With a row height of 19 and TopIndex 4, a y of 40 gives row 4 + 2 = 6; x is turned into
    // content coordinates.
    const int r = TopIndex() + p.y() / RowHeight();
    const int x = p.x() + horizontalScrollBar()->value();
    if (r >= ItemCount() || x >= TotalWidth())
        return;
    for (int c = 0, left = 0; c < ColumnCount(); left += Column(c).Width, ++c)
        if (x < left + Column(c).Width) {
            row = r;
            column = c;
            return;
        }
}

void TListView::Repaint() { viewport()->update(); }

void TListView::UpdateScrollBars()
{
    const int visible = VisibleRowCount();
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
    // The range stops at count minus visible, so the last page is full: 100 rows with 10 visible
    // give 0 to 90.
    verticalScrollBar()->setRange(0, std::max(0, ItemCount() - visible));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    // The horizontal bar counts pixels of the total column width beyond the viewport.
    horizontalScrollBar()->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
}

void TListView::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    const QRect vg = viewport()->geometry();
    // Not hidden, rather than visible: a list laid out inside a window not shown yet has its header too.
    const int h = header_->isHidden() ? 0 : header_->sizeHint().height();
    header_->setGeometry(vg.left(), vg.top() - h, vg.width(), h);
    UpdateScrollBars();
}

void TListView::scrollContentsBy(int, int)
{
    // The header follows the horizontal scroll. A vertical scroll needs only a repaint, since rows
    // are drawn from TopIndex.
    header_->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void TListView::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), ToQColor(clWhite));
    PaintRows(p);
}

void TListView::PaintRows(QPainter& p)
{
    const int first = TopIndex();
    // The +1 also paints the partly visible row at the bottom.
    const int last = std::min(ItemCount(), first + VisibleRowCount() + 1);
    for (int row = first; row < last; ++row) {
        const TListItem item = Item(row);
        const QRect rect = ItemRect(row);
        // A row is drawn as focused only while the list itself has focus.
        TOwnerDrawState state{IsSelected(row), row == focused_ && hasFocus()};
        TPaintCanvas canvas(p, font());
        // save/restore keeps one row's pen, brush or font changes from reaching the next row.
        p.save();
        if (OwnerDraw)
            DrawItem(canvas, item, rect, state);
        else
            DefaultDrawItem(canvas, item, rect, state);
        p.restore();
    }
    if (!GridLines || ColumnCount() == 0)
        return;
    // Grid lines over the whole client area, drawn after the rows as the system list does.
    p.setPen(ToQColor(kGridColor));
    const int rh = RowHeight();
    // Each line is the bottom pixel of a row. Lines keep going past the last row to the viewport's
    // bottom, but stop at the columns' right edge.
    for (int y = rh - 1; y < viewport()->height(); y += rh)
        p.drawLine(0, y, std::min(viewport()->width(), TotalWidth() - horizontalScrollBar()->value()), y);
    for (int c = 1; c <= ColumnCount(); ++c) {
        // Each vertical line lies on the last pixel inside column c-1.
        const int x = ColumnLeft(c) - horizontalScrollBar()->value() - 1;
        p.drawLine(x, 0, x, viewport()->height());
    }
}

void TListView::DrawItem(TPaintCanvas& canvas, const TListItem& item, const QRect& rect, TOwnerDrawState state)
{
    // Draws as the list does by default; an owner-drawn list overrides this.
    DefaultDrawItem(canvas, item, rect, state);
}

void TListView::DefaultDrawItem(TPaintCanvas& canvas, const TListItem& item, const QRect& rect, TOwnerDrawState state)
{
    canvas.BrushColor = state.Selected ? kHighlight : clWhite;
    canvas.FillRect(rect);
    canvas.Font.Color = state.Selected ? clWhite : clBlack;
    for (int c = 0; c < ColumnCount(); ++c) {
        QRect cell;
        if (!GetSubItemRect(item.Index, c, cell))
            continue;
        // Column 0's rectangle spans the whole row, so it is narrowed to the column for the
        // caption to stop at its edge.
        if (c == 0)
            cell.setWidth(Column(0).Width);
        const QString text = c == 0 ? item.Caption : (c - 1 < item.SubItems.size() ? item.SubItems[c - 1] : QString());
        // The text is inset 2 pixels on each side of the cell.
        canvas.TextRect(cell.adjusted(2, 2, -2, -2), text, Column(c).Alignment);
    }
}

void TListView::KeyDown(int& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(key, shift);
}

void TListView::DblClick()
{
    if (OnDblClick)
        OnDblClick();
}

void TListView::keyPressEvent(QKeyEvent* e)
{
    if (dragging_ && e->key() == Qt::Key_Escape) {
        // Esc cancels the drag under way, as the class library's drags do.
        dragging_ = false;
        pressed_ = false;
        TDragSession::Cancel();
        if (OnEndDrag)
            OnEndDrag(false);
        return;
    }
    int key = VirtualKey(*e);
    // Keys without a virtual code go to the base class untouched.
    if (key == 0) {
        QAbstractScrollArea::keyPressEvent(e);
        return;
    }
    KeyDown(key, ShiftState(e->modifiers()));
    // NavigateKey ignores everything but the navigation keys, so other keys that the handler
    // leaves non-zero have no effect.
    if (key != 0)
        NavigateKey(key, ShiftState(e->modifiers()));
}

void TListView::NavigateKey(int key, TShiftState shift)
{
    const int count = ItemCount();
    if (count == 0)
        return;
    // Starts from the focused row if it is valid, else the first selected row, which may be -1:
    // Down then goes to 0, and Up gives max(-2, 0) = 0.
    const int from = focused_ >= 0 && focused_ < count ? focused_ : ItemIndex();
    int to;
    switch (key) {
    case VK_DOWN: to = from < 0 ? 0 : std::min(from + 1, count - 1); break;
    case VK_UP: to = std::max(from - 1, 0); break;
    // Moves a page less one row: from row 5 with 10 visible rows it goes to 14, clamped to the
    // last row.
    case VK_NEXT: to = std::min(std::max(from, 0) + VisibleRowCount() - 1, count - 1); break;
    case VK_PRIOR: to = std::max(from - VisibleRowCount() + 1, 0); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = count - 1; break;
    default: return;
    }
    // A Shift range leaves the anchor where it is, so repeated Shift moves stretch from the same
    // row.
    if (MultiSelect && (shift & ssShift) && anchor_ >= 0) {
        ClearSelection();
        for (int r = std::min(anchor_, to); r <= std::max(anchor_, to); ++r)
            SetSelected(r, true);
    } else {
        ClearSelection();
        SetSelected(to, true);
        anchor_ = to;
    }
    focused_ = to;
    MakeVisible(to);
    viewport()->update();
}

void TListView::PressRow(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    // The focus is taken here, since the focus policy keeps clicks from moving it.
    setFocus(Qt::MouseFocusReason);
    int row, column;
    SubItemHitTest(pos, row, column);
    deferredRow_ = -1;
    // A click below the rows or past the columns clears the selection unless Ctrl is held.
    if (row < 0) {
        if (!(modifiers & Qt::ControlModifier))
            ClearSelection();
        return;
    }
    if (button == Qt::LeftButton && MultiSelect && (modifiers & Qt::ControlModifier)) {
        // Ctrl+click toggles the row and makes it the anchor for later Shift ranges.
        SetSelected(row, !IsSelected(row));
        anchor_ = row;
    } else if (button == Qt::LeftButton && MultiSelect && (modifiers & Qt::ShiftModifier) && anchor_ >= 0) {
        ClearSelection();
        for (int r = std::min(anchor_, row); r <= std::max(anchor_, row); ++r)
            SetSelected(r, true);
    } else if (IsSelected(row) && SelCount() > 1) {
        // Several rows stay selected for a drag; a plain click selects the row alone on release.
        deferredRow_ = button == Qt::LeftButton ? row : -1;
    } else if (!IsSelected(row) || SelCount() > 1) {
        ClearSelection();
        SetSelected(row, true);
        anchor_ = row;
    }
    focused_ = row;
    viewport()->update();
}

void TListView::mousePressEvent(QMouseEvent* e)
{
    PressRow(e->position().toPoint(), e->button(), e->modifiers());
    // Only a left press can start a drag or end in OnClick.
    pressed_ = e->button() == Qt::LeftButton;
    pressPos_ = e->position().toPoint();
}

void TListView::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    // A drag starts only in automatic mode, with rows selected, once the pointer has moved the
    // platform's drag distance (Manhattan) from the press; the deferred single selection is then
    // abandoned.
    if (pressed_ && !dragging_ && DragMode == TDragMode::dmAutomatic && SelCount() > 0 &&
        (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        deferredRow_ = -1;
        DoStartDrag(pressPos_);
    }
    if (dragging_)
        TDragSession::MoveTo(viewport()->mapToGlobal(pos));
}

void TListView::mouseReleaseEvent(QMouseEvent* e)
{
    if (dragging_) {
        dragging_ = false;
        const bool dropped = TDragSession::DropAt(viewport()->mapToGlobal(e->position().toPoint()));
        if (OnEndDrag)
            OnEndDrag(dropped);
    } else if (deferredRow_ >= 0) {
        ClearSelection();
        SetSelected(deferredRow_, true);
        anchor_ = deferredRow_;
    }
    deferredRow_ = -1;
    // OnClick follows every left press, a finished drag included; Esc clears pressed_, so a
    // cancelled drag gives none.
    if (pressed_ && OnClick)
        OnClick();
    pressed_ = false;
}

void TListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    // A double click runs the same selection as a press, then reports the double click only for
    // the left button.
    PressRow(e->position().toPoint(), e->button(), e->modifiers());
    if (e->button() == Qt::LeftButton)
        DblClick();
}

void TListView::DoStartDrag(QPoint)
{
    std::unique_ptr<TDragObjectEx> payload;
    if (OnStartDrag)
        OnStartDrag(this, payload);
    // When OnStartDrag leaves the payload empty, a TDragControlObject is used. Source is set
    // afterwards, so it is this list whatever the handler put there.
    if (!payload)
        payload = std::make_unique<TDragControlObject>();
    payload->Source = this;
    TDragSession::Begin(std::move(payload), GetDragImages());
}

} // namespace gui
