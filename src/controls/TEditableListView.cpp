/*
 * Shows a list whose cells the user edits in place: a column tagged 1 opens a line edit over the
 * cursor cell, a column tagged 2 opens a drop-down, and any other tag leaves the cell read-only.
 * cursorRow_ and cursorColumn_ mark the cursor cell; keys and mouse presses move it, and Return,
 * double-click or F2 open its editor through startEditCell. Editing ends on Return or Escape, on
 * focus loss, on a press in the list, or through endEdit and endEditCombo. Each path ends in
 * WriteValue, which stores the value in the item or, for owner-data lists, hands it to
 * OnDataChanged. Rows are owner-drawn with selection and cursor-cell colours and per-cell
 * pictures.
 */
#include "controls/TEditableListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

#include "platform/gui/inputs.h"

using namespace gui;

namespace {
constexpr TColor kSelectedRow = 0xFFD7A8;
constexpr TColor kCursorCell = 0xE5B982;
// Column Tag values that startEditCell reads; a column with Tag 0 is never edited.
constexpr int kTagTextBox = 1;
constexpr int kTagDropDown = 2;
// Texts keep a margin on both sides of their cell, so a right-aligned number and the left-aligned
// text of the next column never read as one value. A cell's picture stands at the cell's start, as
// the caption's does, and parts the text from the column before; the text follows it after a gap.
constexpr int kSubItemTextMargin = 6;
constexpr int kImageInset = 2;
constexpr int kImageGap = 2;

// Each colour byte halved, the top byte dropped.
TColor Halved(TColor c) { return static_cast<TColor>((static_cast<uint32_t>(c) >> 1) & 0x7F7F7Fu); }
} // namespace

// Editors handed in are used as given, others are created as children. Both get this view as event
// filter so their keys and focus loss reach eventFilter, and a choice in the drop-down goes to
// dropDownSelect.
TEditableListView::TEditableListView(QWidget* owner, QLineEdit* editControl, QComboBox* editCombo)
    : TListView(owner), edit_(editControl), combo_(editCombo)
{
    // Rows are painted by DrawItem.
    OwnerDraw = true;
    if (!edit_)
        edit_ = new QLineEdit(this);
    // No control character in a cell; a list whose texts a file stores holds its editor to their limit.
    HoldLineInput(edit_, kLineEditMaxLength);
    edit_->hide();
    edit_->installEventFilter(this);
    if (!combo_)
        combo_ = new QComboBox(this);
    combo_->setEditable(false);
    combo_->hide();
    combo_->installEventFilter(this);
    QObject::connect(combo_, &QComboBox::activated, [this](int) { dropDownSelect(); });
}

// Stops both editors sending their events to this view.
TEditableListView::~TEditableListView()
{
    edit_->removeEventFilter(this);
    combo_->removeEventFilter(this);
}

// A row outside the list clears the selection but still becomes the cursor row.
void TEditableListView::SelectItem(int row, int column)
{
    ClearSelection();
    if (row >= 0 && row < ItemCount()) {
        SetSelected(row, true);
        SetFocusedRow(row);
    }
    cursorRow_ = row;
    cursorColumn_ = column;
}

// Column 0 or less gives the caption; column n gives sub-item n-1, or an empty text past the last
// sub-item.
QString TEditableListView::CellText(int row, int column) const
{
    const TListItem item = Item(row);
    if (column <= 0)
        return item.Caption;
    return column - 1 < item.SubItems.size() ? item.SubItems[column - 1] : QString();
}

// For column 0 the rectangle is narrowed to the first column's width, because the row's bounds
// span every column.
bool TEditableListView::CursorCellRect(QRect& r) const
{
    if (!GetSubItemRect(cursorRow_, cursorColumn_, r))
        return false;
    if (cursorColumn_ == 0)
        r.setWidth(Column(0).Width);
    return true;
}

// The editor is moved onto the viewport, so the cell rectangle, given in viewport coordinates,
// places it right and it scrolls with the cells.
void TEditableListView::PlaceEditor(QWidget* editor, const QRect& cell)
{
    if (editor->parentWidget() != viewport()) {
        editor->setParent(viewport());
        editor->installEventFilter(this);
    }
    editor->setGeometry(cell);
}

// Nothing opens for a read-only column, several selected rows, or no cursor cell. keepFocus_ is 1
// while the editor opens, so a focus loss on the way sends the focus back to the editor instead of
// closing it. commit_ is 1, so leaving by focus loss keeps the value.
void TEditableListView::startEditCell()
{
    if (cursorColumn_ >= 0 && cursorColumn_ < ColumnCount() && Column(cursorColumn_).Tag == 0)
        return;
    if (countSelected() > 1 || cursorRow_ < 0 || cursorColumn_ < 0)
        return;
    keepFocus_ = 1;
    QRect cell;
    if (!CursorCellRect(cell))
        return;
    const int tag = Column(cursorColumn_).Tag;
    if (tag == kTagTextBox) {
        if (OnBeforeEdit)
            OnBeforeEdit(cursorRow_, cursorColumn_);
        PlaceEditor(edit_, cell);
        edit_->setText(CellText(cursorRow_, cursorColumn_));
        open_ = Editor::Text;
        edit_->show();
        edit_->setFocus(Qt::OtherFocusReason);
    } else if (tag == kTagDropDown) {
        PlaceEditor(combo_, cell);
        // Without the callback the previous choices are offered again.
        if (OnGetDropDownListItems) {
            choices_.clear();
            OnGetDropDownListItems(cursorRow_, cursorColumn_, &choices_);
        }
        combo_->clear();
        combo_->addItems(choices_);
        const QString text = CellText(cursorRow_, cursorColumn_);
        // A text that is not among the choices gives index -1, and the placeholder then shows the
        // text.
        combo_->setCurrentIndex(static_cast<int>(choices_.indexOf(text)));
        combo_->setPlaceholderText(text);
        open_ = Editor::DropDown;
        combo_->show();
        combo_->setFocus(Qt::OtherFocusReason);
        combo_->showPopup();
    } else {
        return;
    }
    // The cell is remembered apart from the cursor, since the cursor keys go on moving the cursor
    // while an editor is open, and WriteValue writes here.
    editedRow_ = cursorRow_;
    editedColumn_ = cursorColumn_;
    commit_ = 1;
    Repaint();
}

// dataIndex is the chosen drop-down index, or 0 for the line edit.
void TEditableListView::WriteValue(const QString& value, int dataIndex)
{
    if (OwnerData()) {
        if (OnDataChanged)
            OnDataChanged(editedRow_, editedColumn_, value, dataIndex);
    } else {
        SetItemText(editedRow_, editedColumn_, value);
    }
    Repaint();
}

void TEditableListView::FocusBack(QWidget* editor)
{
    // Taken back once the focus change under way is over.
    QPointer<QWidget> guard(editor);
    // The guard and the editor as context drop the call once the editor is gone; a hidden editor
    // is not given the focus.
    QTimer::singleShot(0, editor, [guard] {
        if (guard && guard->isVisible())
            guard->setFocus(Qt::OtherFocusReason);
    });
}

void TEditableListView::FocusListUnlessReopened()
{
    // A window that refused the value may have opened the cell again with what was typed (after its
    // message box): that editor keeps the focus. Taking it here would leave the editor open without
    // the keyboard, and while a message box still holds the activation nothing would tell the editor.
    if (open_ == Editor::None)
        setFocus(Qt::OtherFocusReason);
}

// With keepFocus_ at 1 the editor has just opened, and the focus is sent back to it. Otherwise the
// editor closes and writes only when commit_ is set and a row was edited.
void TEditableListView::editExit()
{
    if (open_ != Editor::Text)
        return;
    if (keepFocus_ == 1) {
        FocusBack(edit_);
        return;
    }
    open_ = Editor::None;
    edit_->hide();
    if (commit_ && editedRow_ >= 0)
        WriteValue(edit_->text(), 0);
}

// As editExit, but an empty choice (index -1) writes nothing.
void TEditableListView::dropDownExit()
{
    if (open_ != Editor::DropDown)
        return;
    if (keepFocus_ == 1) {
        FocusBack(combo_);
        return;
    }
    open_ = Editor::None;
    combo_->hidePopup();
    combo_->hide();
    if (commit_ && editedRow_ >= 0 && combo_->currentIndex() >= 0)
        WriteValue(combo_->currentText(), combo_->currentIndex());
}

// Return keeps the value and Escape drops it. keepFocus_ is cleared first so editExit closes the
// editor. The key is set to 0 to tell eventFilter it was used.
void TEditableListView::editKeyPress(int& key)
{
    if (key != VK_RETURN && key != VK_ESCAPE)
        return;
    commit_ = key == VK_RETURN ? 1 : 0;
    key = 0;
    keepFocus_ = 0;
    editExit();
    FocusListUnlessReopened();
    Repaint();
}

void TEditableListView::dropDownKeyPress(int& key)
{
    if (key != VK_RETURN && key != VK_ESCAPE)
        return;
    commit_ = key == VK_RETURN ? 1 : 0;
    key = 0;
    keepFocus_ = 0;
    dropDownExit();
    FocusListUnlessReopened();
    Repaint();
}

// The drop-down's activated signal arrives here; once the list is closed a choice acts as Return.
void TEditableListView::dropDownSelect()
{
    // A selection change while the list is dropped down is not a choice yet.
    if (open_ != Editor::DropDown || combo_->view()->isVisible())
        return;
    int key = VK_RETURN;
    dropDownKeyPress(key);
}

// Ends text editing from outside; commit decides whether the value is written.
void TEditableListView::endEdit(int commit)
{
    commit_ = commit;
    keepFocus_ = 0;
    editExit();
    FocusListUnlessReopened();
}

// Closes the drop-down whatever keepFocus_ holds, and writes only if it was open.
void TEditableListView::endEditCombo(int commit)
{
    commit_ = commit;
    keepFocus_ = 0;
    const bool wasOpen = open_ == Editor::DropDown;
    open_ = Editor::None;
    combo_->hidePopup();
    combo_->hide();
    if (wasOpen && commit && editedRow_ >= 0) {
        WriteValue(combo_->currentText(), combo_->currentIndex());
    }
    FocusListUnlessReopened();
}

// Only Return and Escape are taken from the editors; every other event goes on to them.
bool TEditableListView::eventFilter(QObject* watched, QEvent* e)
{
    const bool isEdit = watched == edit_, isCombo = watched == combo_;
    if (!isEdit && !isCombo)
        return TListView::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        int key = VirtualKey(*static_cast<QKeyEvent*>(e));
        if (key == VK_RETURN || key == VK_ESCAPE) {
            isEdit ? editKeyPress(key) : dropDownKeyPress(key);
            return key == 0;
        }
    } else if (e->type() == QEvent::FocusOut) {
        // The drop-down's own list taking the focus is not the drop-down losing it.
        if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
            isEdit ? editExit() : dropDownExit();
    }
    return false;
}

void TEditableListView::KeyDown(int& key, TShiftState shift)
{
    // The base class handles the key first, and the cursor then follows ItemIndex.
    TListView::KeyDown(key, shift);
    const int itemIndex = ItemIndex();
    switch (key) {
    case VK_RETURN:
        // Only a bare Return opens the editor: no modifier or mouse button held.
        if ((shift & (ssShift | ssAlt | ssCtrl | ssLeft | ssRight | ssMiddle)) == 0)
            startEditCell();
        return;
    case VK_DOWN:
    case VK_UP:
        // The row stays within the list: with 5 rows, Down at row 4 keeps 4, and Up at row 0 keeps
        // 0.
        if (key == VK_DOWN)
            cursorRow_ = itemIndex + 1 >= ItemCount() ? itemIndex : itemIndex + 1;
        else
            cursorRow_ = itemIndex - 1 < 0 ? 0 : itemIndex - 1;
        // A list entered by the keyboard starts at column 0.
        if (cursorRow_ >= 0 && cursorColumn_ == -1)
            cursorColumn_ = 0;
        Repaint();
        return;
    case VK_RIGHT:
    case VK_LEFT:
    case VK_TAB: {
        // Right and Tab go forward, Left and Shift+Tab back, within columns 0 to ColumnCount()-1.
        const bool forward = key == VK_RIGHT || (key == VK_TAB && !(shift & ssShift));
        if (cursorRow_ >= 0) {
            if (forward && cursorColumn_ + 1 < ColumnCount())
                ++cursorColumn_;
            else if (!forward && cursorColumn_ > 0)
                --cursorColumn_;
        }
        Repaint();
        return;
    }
    default:
        return;
    }
}

void TEditableListView::DblClick()
{
    // The editor opens before the base class's double-click handling.
    startEditCell();
    TListView::DblClick();
}

void TEditableListView::keyPressEvent(QKeyEvent* e)
{
    if (VirtualKey(*e) == VK_F2)
        startEditCell();
    TListView::keyPressEvent(e);
}

void TEditableListView::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        // Cleared before the press, so the focus leaving an editor closes it instead of bouncing
        // back.
        keepFocus_ = 0;
        int r, s;
        SubItemHitTest(e->position().toPoint(), r, s);
        QRect cell;
        // A press on another cell of the selected cursor row repaints at once to move the cursor
        // highlight; a press outside the rows sets column -1.
        const bool due = r >= 0 && r == cursorRow_ && IsSelected(r) && GetSubItemRect(r, s, cell) && s != cursorColumn_;
        cursorRow_ = r;
        cursorColumn_ = r < 0 ? -1 : s;
        if (due)
            Repaint();
    }
    TListView::mousePressEvent(e);
    // The list has taken the focus, which closed an open editor; without a focus change (a window
    // that is not active) it is closed here, the same way.
    if (keepFocus_ == 0) {
        if (open_ == Editor::Text)
            editExit();
        else if (open_ == Editor::DropDown)
            dropDownExit();
    }
}

void TEditableListView::scrollContentsBy(int dx, int dy)
{
    TListView::scrollContentsBy(dx, dy);
    // Only the open editor follows its cell; it keeps its own height.
    QWidget* editor = edit_->isVisible() ? static_cast<QWidget*>(edit_) : combo_->isVisible() ? combo_ : nullptr;
    QRect cell;
    if (editor && CursorCellRect(cell))
        editor->setGeometry(cell.x(), cell.y(), cell.width(), editor->height());
}

void TEditableListView::DrawItem(TPaintCanvas& canvas, const TListItem& item, const QRect& rect, TOwnerDrawState state)
{
    const int row = item.Index;
    // Each row may set its own font and line colour through the callbacks.
    if (OnGetFontForItem)
        OnGetFontForItem(row, &canvas.Font);
    TColor c = clNone;
    if (OnGetLineColor)
        OnGetLineColor(row, c);
    QRect bounds;
    // A selected row shows its line colour halved, or the default selection colour; the cursor
    // cell is marked only while exactly one row is selected.
    if (state.Selected) {
        if (c != clNone)
            c = Halved(c);
        canvas.BrushColor = c == clNone ? kSelectedRow : c;
        if (GetSubItemRect(row, 0, bounds))
            canvas.FillRect(bounds);
        QRect cell;
        if (row == cursorRow_ && countSelected() == 1 && CursorCellRect(cell)) {
            canvas.BrushColor = c == clNone ? kCursorCell : c;
            canvas.FillRect(cell);
        }
    } else {
        canvas.BrushColor = c == clNone ? clWhite : c;
        canvas.FillRect(rect);
    }
    if (!GetSubItemRect(row, 0, bounds))
        return;
    // The caption stays in its own column: the row's bounds span every column.
    bounds.setWidth(Column(0).Width);
    const QRect inset = bounds.adjusted(2, 2, -2, -2);
    // The caption's picture stands three digit widths inside the first column.
    if (SmallImages)
        canvas.Draw(inset.x() + canvas.TextWidth(QStringLiteral("000")), bounds.y() + 1, *SmallImages, item.ImageIndex);
    canvas.TextRect(inset, item.Caption, Column(0).Alignment);
    for (int i = 0; i < item.SubItems.size(); ++i) {
        QRect cell;
        if (!GetSubItemRect(row, i + 1, cell))
            continue;
        DrawSubItemContent(canvas, item, row, i, cell);
    }
}

// The text keeps kSubItemTextMargin on each side; with a picture it starts after the picture and
// the gap, for example 20 pixels in with 16-pixel images.
void TEditableListView::DrawSubItemContent(gui::TPaintCanvas& canvas, const gui::TListItem& item, int row,
                                           int subItem, QRect cell)
{
    QRect text = cell.adjusted(kSubItemTextMargin, 2, -kSubItemTextMargin, -2);
    const int indx = SubItemImageIndex(row, subItem + 1);
    if (indx >= 0) {
        canvas.Draw(cell.x() + kImageInset, text.y(), *SmallImages, indx);
        // The text never runs under the picture: a text too long for the rest ends with "...".
        text.setLeft(cell.x() + kImageInset + SmallImages->Width() + kImageGap);
    }
    canvas.TextRect(text, item.SubItems[subItem], Column(subItem + 1).Alignment);
}

// Column 0 never gets a picture here; the callback receives the sub-item index (column - 1), and
// -1 means no picture.
int TEditableListView::SubItemImageIndex(int row, int column) const
{
    int indx = -1;
    if (SmallImages && OnGetSubItemImageIndex && column >= 1)
        OnGetSubItemImageIndex(row, column - 1, indx);
    return indx;
}

// The width a column needs for text: 50 pixels of text with 16-pixel images gives 2+16+2+50+6 =
// 76, and without a picture 6+50+6 = 62.
int TEditableListView::SubItemWidthFor(const QString& text, bool withImage) const
{
    const int before = withImage && SmallImages ? kImageInset + SmallImages->Width() + kImageGap : kSubItemTextMargin;
    return before + QFontMetrics(ListFont()).horizontalAdvance(text) + kSubItemTextMargin;
}

void TEditableListView::CreateDragItem(TListView* view, int row, TImageList* images)
{
    if (!view || !images)
        return;
    QRect r = view->ItemRect(row);
    // A cell drag grabs only the cursor cell, or the whole row when that cell has no rectangle.
    if (cellDrag_ && !view->GetSubItemRect(row, cursorColumn_, r))
        r = view->ItemRect(row);
    const QPixmap picture = view->viewport()->grab(r);
    images->SetSize(r.width(), r.height());
    // Blue pixels of the grabbed picture become transparent.
    images->AddMasked(picture, clBlue);
}

void TEditableListView::DoStartDrag(QPoint pressPos)
{
    const int row = ItemIndex();
    if (row >= 0) {
        CreateDragItem(this, row, &dragImages_);
        QRect r = ItemRect(row);
        if (cellDrag_ && !GetSubItemRect(row, cursorColumn_, r))
            r = ItemRect(row);
        // The hotspot is the press point relative to the grabbed rectangle, so the picture keeps
        // its place under the pointer.
        dragImages_.SetDragHotspot(pressPos - r.topLeft());
    }
    TListView::DoStartDrag(pressPos);
}
