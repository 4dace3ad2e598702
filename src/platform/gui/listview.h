#pragma once
// The report-style list view of the class library, as the windows and the list controls use it:
// columns with a width, an alignment and a Tag; rows asked for through OnData when they are painted
// (owner data) or held as items; multi-row selection, a focused row and an item index; owner drawing
// through the virtual DrawItem; sub-item rectangles and hit tests in client (viewport) coordinates.
// GUI thread only.
#include <QAbstractScrollArea>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/gui/drag.h"
#include "platform/gui/graphics.h"
#include "platform/gui/keys.h"

class QHeaderView;
class QStandardItemModel;

namespace gui {

struct TListColumn {
    QString Caption;
    int Width = 50;
    TAlignment Alignment = TAlignment::taLeftJustify;
    int Tag = 0;
};

struct TListItem {
    int Index = -1;
    QString Caption;
    QStringList SubItems;
    int ImageIndex = -1;
};

struct TOwnerDrawState {
    bool Selected = false;
    bool Focused = false;
};

enum class TDragMode { dmManual, dmAutomatic };

class TListView : public QAbstractScrollArea {
public:
    explicit TListView(QWidget* parent = nullptr);
    ~TListView() override;

    // Columns. Column 0 is the caption column; column n shows sub-item n-1.
    int AddColumn(const QString& caption, int width, TAlignment alignment = TAlignment::taLeftJustify, int tag = 0);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    const TListColumn& Column(int index) const { return columns_.at(static_cast<size_t>(index)); }
    void SetColumnWidth(int index, int width);
    void SetColumnTag(int index, int tag) { columns_.at(static_cast<size_t>(index)).Tag = tag; }
    void SetColumnCaption(int index, const QString& caption);
    // The columns after it move down by one.
    void DeleteColumn(int index);
    void ClearColumns();

    // Rows. With owner data the list holds only a count and asks OnData for a row when it needs one.
    bool OwnerData() const { return ownerData_; }
    void SetOwnerData(bool on);
    int ItemCount() const;
    void SetItemCount(int count);           // owner data
    TListItem& AddItem();                   // without owner data
    void ClearItems();
    // The row as OnData gives it (owner data) or as held; an empty item out of range.
    TListItem Item(int row) const;
    // Writes a held row's caption or sub-item (without owner data; nothing for a missing row).
    void SetItemText(int row, int column, const QString& text);
    std::function<void(TListItem& item)> OnData;

    // Selection.
    int ItemIndex() const;                  // the first selected row, -1 none
    void SetItemIndex(int row);             // selects only that row (and focuses it); -1 clears
    bool IsSelected(int row) const { return selected_.count(row) != 0; }
    void SetSelected(int row, bool selected);
    int FocusedRow() const { return focused_; }
    void SetFocusedRow(int row) { focused_ = row; }
    void ClearSelection();
    int SelCount() const { return static_cast<int>(selected_.size()); }
    bool MultiSelect = false;
    bool RowSelect = true;
    bool GridLines = true;
    bool OwnerDraw = false;
    TDragMode DragMode = TDragMode::dmManual;
    TImageList* SmallImages = nullptr;
    QFont ListFont() const { return font(); }
    // The picture an owner-drawn list shows at the start of a sub-item cell (column 1 on), before the
    // cell's text; -1 for none. The list itself shows none.
    virtual int SubItemImageIndex(int row, int column) const;

    // Geometry, in client coordinates (the rows' area, below the column header).
    int RowHeight() const;
    int TopIndex() const;
    void SetTopIndex(int row);
    int VisibleRowCount() const;
    void MakeVisible(int row);
    // Bounds of a cell; for column 0 they span the whole row. False for a missing row or column.
    [[nodiscard]] bool GetSubItemRect(int row, int column, QRect& r) const;
    // The row's bounds across all columns (the rectangle a row is drawn into).
    QRect ItemRect(int row) const;
    // Row and column under a point; row -1 (and column -1) when no row is there.
    void SubItemHitTest(QPoint p, int& row, int& column) const;
    void Repaint();
    QHeaderView* Header() const { return header_; }

    // Events of the window that owns the list.
    std::function<void(int& key, TShiftState shift)> OnKeyDown;
    std::function<void()> OnDblClick;
    std::function<void()> OnClick;
    std::function<void(int column)> OnColumnClick;
    std::function<void(int row, bool selected)> OnSelectItem;
    // Where the window creates the payload of a drag of this list (the drag object starts empty).
    std::function<void(TListView* sender, std::unique_ptr<TDragObjectEx>& dragObject)> OnStartDrag;
    // A drag this list started has ended: dropped on a target that took it, or not (released where
    // nothing takes it, or cancelled with Esc).
    std::function<void(bool dropped)> OnEndDrag;

    // Rows asked of OnData since the count was reset (for tests and the benchmark).
    long DataRequests() const { return dataRequests_; }
    void ResetDataRequests() { dataRequests_ = 0; }

protected:
    // Draws one row of an owner-drawn list; rect is the row's bounds.
    virtual void DrawItem(TPaintCanvas& canvas, const TListItem& item, const QRect& rect, TOwnerDrawState state);
    // The class library's key handling: fires OnKeyDown; a key set to 0 is consumed.
    virtual void KeyDown(int& key, TShiftState shift);
    virtual void DblClick();
    // Starts a drag of the selected rows: fires OnStartDrag and begins the session.
    virtual void DoStartDrag(QPoint pressPos);
    virtual TImageList* GetDragImages() { return nullptr; }
    // Moves selection and focus for the navigation keys (Up, Down, Page Up, Page Down, Home, End).
    void NavigateKey(int key, TShiftState shift);
    void PressRow(QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool focusNextPrevChild(bool) override { return false; }

private:
    void UpdateScrollBars();
    void SyncHeader();
    int ColumnLeft(int column) const;
    int TotalWidth() const;
    void PaintRows(QPainter& p);
    void DefaultDrawItem(TPaintCanvas& canvas, const TListItem& item, const QRect& rect, TOwnerDrawState state);

    std::vector<TListColumn> columns_;
    bool ownerData_ = true;
    int count_ = 0;
    std::vector<TListItem> items_;
    std::set<int> selected_;
    int focused_ = -1;
    int anchor_ = -1;
    mutable long dataRequests_ = 0;
    QHeaderView* header_ = nullptr;
    std::unique_ptr<QStandardItemModel> headerModel_;
    bool pressed_ = false;
    QPoint pressPos_;
    int deferredRow_ = -1;
    bool dragging_ = false;
};

} // namespace gui
