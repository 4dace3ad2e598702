#pragma once
// The list control of nearly every window: a report list with owner data, a cell cursor (a row and
// a column inside the selection), in-place editing of one cell at a time by a text box (column Tag 1)
// or a drop-down list (Tag 2), owner drawing with fonts and row colours from events, images in
// sub-item cells, and a drag image made from the dragged row or cell. GUI thread only.
#include <QStringList>
#include <functional>

#include "platform/gui/imagelist.h"
#include "platform/gui/listview.h"

class QComboBox;
class QLineEdit;

using TDataChangedEvent = std::function<void(int itemIndex, int subItemIndex, const QString& data, int dataIndex)>;
using TGetDropDownListItems = std::function<void(int itemIndex, int subItemIndex, QStringList* items)>;
using TFontEvent = std::function<void(int itemIndex, gui::TFont* fnt)>;
using TLineColor = std::function<void(int itemIndex, gui::TColor& c)>;
using TBeforeEdit = std::function<void(int itemIndex, int subItemIndex)>;
// subItemIndex counts the sub-items from 0 (0 = the first column after the caption).
using TGetSubItemImageIndex = std::function<void(int itemIndex, int subItemIndex, int& indx)>;

class TEditableListView : public gui::TListView {
public:
    explicit TEditableListView(QWidget* owner = nullptr, QLineEdit* editControl = nullptr,
                               QComboBox* editCombo = nullptr);
    ~TEditableListView() override;

    bool DisableColumnResize = false;  // kept for the windows that set it; nothing depends on it
    TDataChangedEvent OnDataChanged;
    TGetDropDownListItems OnGetDropDownListItems;
    TFontEvent OnGetFontForItem;
    TLineColor OnGetLineColor;
    TBeforeEdit OnBeforeEdit;
    TGetSubItemImageIndex OnGetSubItemImageIndex;
    QLineEdit* EditControl() const { return edit_; }
    QComboBox* EditCombo() const { return combo_; }

    // Clears the selection and puts selection and cursor on (row, column); row -1 selects nothing.
    // Neither scrolls nor repaints.
    void SelectItem(int row, int column);
    int getSelectedItem() const { return cursorRow_; }
    int getSelectedSubItem() const { return cursorColumn_; }
    void startEditCell();
    int countSelected() const { return SelCount(); }
    void endEdit(int commit);
    void endEditCombo(int commit);
    void setShiftState(int cellDrag) { cellDrag_ = cellDrag; }
    int getShiftState() const { return cellDrag_; }

    // The editors' handlers; a key set to 0 is consumed.
    void editExit();
    void editKeyPress(int& key);
    void dropDownExit();
    void dropDownSelect();
    void dropDownKeyPress(int& key);

    // The picture OnGetSubItemImageIndex gives a sub-item cell (column 1 on), -1 for none or without
    // SmallImages.
    int SubItemImageIndex(int row, int column) const override;
    // The width a sub-item column needs to show the text whole in the list's font, within the cell's
    // margins and after the cell's picture when it has one.
    int SubItemWidthFor(const QString& text, bool withImage) const;

    // Copies the row (or, with the cell drag flag, the cursor cell) from the view's window into images.
    void CreateDragItem(gui::TListView* view, int row, gui::TImageList* images);

protected:
    void DrawItem(gui::TPaintCanvas& canvas, const gui::TListItem& item, const QRect& rect,
                  gui::TOwnerDrawState state) override;
    // A sub-item cell's picture and text inside the cell's margins, the text after the picture.
    void DrawSubItemContent(gui::TPaintCanvas& canvas, const gui::TListItem& item, int row, int subItem,
                            QRect cell);
    void KeyDown(int& key, gui::TShiftState shift) override;
    void DblClick() override;
    void DoStartDrag(QPoint pressPos) override;
    gui::TImageList* GetDragImages() override { return &dragImages_; }

    // What reaches the list's window before its own handling: F2, mouse presses, scrolls.
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

    // The cursor cell's bounds, column 0 cut to column 0's width.
    bool CursorCellRect(QRect& r) const;
    QString CellText(int row, int column) const;
    int cursorRow_ = -1;
    int cursorColumn_ = -1;

private:
    enum class Editor { None, Text, DropDown };
    void WriteValue(const QString& value, int dataIndex);
    void PlaceEditor(QWidget* editor, const QRect& cell);
    void FocusBack(QWidget* editor);
    // After an editor closed: the focus goes to the list, unless the value's handler opened an editor again.
    void FocusListUnlessReopened();

    QLineEdit* edit_ = nullptr;
    QComboBox* combo_ = nullptr;
    gui::TImageList dragImages_{32, 32};
    QStringList choices_;
    int editedRow_ = -1;
    int editedColumn_ = -1;
    int commit_ = 0;
    int keepFocus_ = 0;
    int cellDrag_ = 0;
    Editor open_ = Editor::None;
};
