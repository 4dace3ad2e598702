#pragma once
// The run log of the run window: an editable list whose rows are coloured by the hit flag word of
// the hit each row shows, with per-cell colours the window may add. Everything of the editable list
// holds except the drawing of rows. GUI thread only.
#include <cstdint>

#include "controls/TEditableListView.h"

using TGetItemType = std::function<void(int itemIndex, uint32_t& dataType)>;
// subItemIndex is the cell's column (1 = the first column after the caption); -1 keeps the default.
using TGetSubItemColor = std::function<void(int itemIndex, int subItemIndex, uint32_t& bkColor, uint32_t& textColor)>;

// The colours of a row that is not selected, worked out from its flag word.
struct TRunRowColors {
    gui::TColor rowBackground = gui::clWhite;
    gui::TColor specialBackground = gui::clWhite;
    gui::TColor leadBackground = gui::clWhite;
    gui::TColor leadText = gui::clBlack;
    gui::TColor cellText = gui::clBlack;
    gui::TColor specialText = gui::clBlack;
};

class TRunListView : public TEditableListView {
public:
    // The column whose cells get the special colours (the lap time).
    static constexpr int kSpecialTag = 10004;

    explicit TRunListView(QWidget* owner = nullptr) : TEditableListView(owner) {}

    TGetItemType OnGetItemType;
    TGetSubItemColor OnGetSubItemColor;

    static TRunRowColors RowColors(uint32_t flags);

protected:
    void DrawItem(gui::TPaintCanvas& canvas, const gui::TListItem& item, const QRect& rect,
                  gui::TOwnerDrawState state) override;
};
