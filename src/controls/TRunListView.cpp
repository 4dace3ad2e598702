/*
 * Owner-draws the rows of the run log. DrawItem asks the window for a row's flag word through
 * OnGetItemType, turns it into a colour set with RowColors, and paints the row, its lead area and
 * each cell. OnGetSubItemColor may override single cells. It ends with the leader-lap and
 * deleted-row lines. A selected row takes the selection background and the default colour set
 * instead of RowColors.
 */
#include "controls/TRunListView.h"

#include "engine/TRunHit.h"

using namespace gui;

namespace {
constexpr TColor kSelectedRow = 0xFFD7A8;
constexpr TColor kWarmUp = 0xF780AA;
constexpr TColor kGreen = 0x00E212;
constexpr TColor kYellow = 0x11F7F7;
constexpr TColor kRed = 0x6363FF;
constexpr TColor kPit = 0xE5F0E4;
constexpr TColor kDeletedRow = 0xF0F0F0;
constexpr uint32_t kDefault = 0xFFFFFFFFu;  // -1 of the cell colour event

bool Has(uint32_t flags, uint32_t bits) { return (flags & bits) != 0; }
} // namespace

// The flags are tested in a fixed order, and a later one overwrites what an earlier one set. So
// hfClosed, tested last, paints the whole row black with white text whatever else is set. hfGreen
// with hfDeleted gives a green lead, the deleted-row background and red text.
TRunRowColors TRunListView::RowColors(uint32_t f)
{
    TRunRowColors c;
    auto backgrounds = [&c](TColor row, TColor special, TColor lead) {
        c.rowBackground = row;
        c.specialBackground = special;
        c.leadBackground = lead;
    };
    if (Has(f, hfWarmUp)) c.leadBackground = kWarmUp;
    if (Has(f, hfWarmUpCmd)) backgrounds(kWarmUp, kWarmUp, kWarmUp);
    if (Has(f, hfGreen)) c.leadBackground = kGreen;
    if (Has(f, hfStartCmd)) backgrounds(kGreen, kGreen, kGreen);
    if (Has(f, hfYellowCmd)) backgrounds(kYellow, kYellow, kYellow);
    if (Has(f, hfYellow)) c.leadBackground = kYellow;
    if (Has(f, hfRedCmd)) backgrounds(kRed, kRed, kRed);
    if (Has(f, hfRed)) c.leadBackground = kRed;
    if (Has(f, hfFinishCmd)) {
        backgrounds(clBlack, clBlack, clBlack);
        c.leadText = c.cellText = c.specialText = clWhite;
    }
    if (Has(f, hfFinished)) {
        c.leadText = clWhite;
        c.leadBackground = clBlack;
    }
    if (Has(f, hfTimeOver)) {
        backgrounds(clSilver, clSilver, clSilver);
        c.leadText = c.cellText = clBlack;
        c.specialText = clWhite;
    }
    if (Has(f, hfManual)) c.rowBackground = c.specialBackground = clSkyBlue;
    if (Has(f, hfExcluded)) c.rowBackground = c.specialBackground = clSilver;
    if (Has(f, hfPitIn | hfPitOut)) c.rowBackground = c.specialBackground = kPit;
    if (Has(f, hfUnused2000)) {
        c.specialBackground = clBlue;
        c.specialText = clWhite;
    }
    if (Has(f, hfAfterFinish)) c.specialText = c.cellText = clSilver;
    // hfIgnored wins over hfDeleted: an ignored row keeps its background and only its text turns
    // silver.
    if (Has(f, hfIgnored)) {
        c.specialText = c.cellText = clSilver;
    } else if (Has(f, hfDeleted)) {
        c.specialText = c.cellText = clRed;
        c.rowBackground = c.specialBackground = kDeletedRow;
    }
    if (Has(f, hfClosed)) {
        backgrounds(clBlack, clBlack, clBlack);
        c.leadText = c.cellText = clWhite;
    }
    return c;
}

void TRunListView::DrawItem(TPaintCanvas& canvas, const TListItem& item, const QRect& rect, TOwnerDrawState state)
{
    const int row = item.Index;
    uint32_t flags = 0;
    // Without the handler the flag word stays 0 and the row gets the default colours.
    if (OnGetItemType)
        OnGetItemType(row, flags);
    const bool selected = state.Selected;
    const TRunRowColors colors = selected ? TRunRowColors{} : RowColors(flags);
    QRect bounds;
    if (selected) {
        canvas.BrushColor = kSelectedRow;
        if (GetSubItemRect(row, 0, bounds))
            canvas.FillRect(bounds);
    } else {
        canvas.BrushColor = colors.rowBackground;
        canvas.FillRect(rect);
    }
    canvas.Font.Color = clBlack;
    if (!GetSubItemRect(row, 0, bounds))
        return;
    if (!selected) {
        // The lead area: the caption column and the first sub-item column (the caption column alone
        // in a list of one column).
        QRect lead = bounds;
        QRect column1;
        if (GetSubItemRect(row, 1, column1))
            lead = QRect(bounds.x(), column1.y(), Right(column1) - bounds.x(), column1.height());
        else
            lead.setWidth(Column(0).Width);
        canvas.BrushColor = colors.leadBackground;
        canvas.FillRect(lead);
    }
    canvas.Font.Color = colors.leadText;
    // The caption stays in its own column: the row's bounds span every column.
    canvas.TextRect(QRect(bounds.x(), bounds.y(), Column(0).Width, bounds.height()).adjusted(2, 2, -2, -2), item.Caption,
                    Column(0).Alignment);
    for (int i = 0; i < item.SubItems.size(); ++i) {
        // -1 in either colour keeps the default; the handler gets the column number, which is one
        // past the sub-item index.
        uint32_t bk = kDefault, tx = kDefault;
        if (OnGetSubItemColor)
            OnGetSubItemColor(row, i + 1, bk, tx);
        QRect cell;
        if (!GetSubItemRect(row, i + 1, cell))
            continue;
        // Text colour goes by precedence: the handler's colour, then the lead text for the first
        // sub-item, then the special colours for the lap-time column, else the plain cell text. A
        // handler text colour on the special column also skips its special background.
        if (tx != kDefault) {
            // The mask keeps the low 24 colour bits and drops the top byte.
            canvas.Font.Color = static_cast<TColor>(tx & 0xFFFFFFu);
        } else if (i == 0) {
            canvas.Font.Color = colors.leadText;
        } else if (Column(i + 1).Tag == kSpecialTag) {
            canvas.Font.Color = colors.specialText;
            if (!selected) {
                canvas.BrushColor = colors.specialBackground;
                canvas.FillRect(cell);
            }
        } else {
            canvas.Font.Color = colors.cellText;
        }
        // The handler's background goes on last, over the special background; a selected row keeps
        // the selection colour.
        if (bk != kDefault && !selected) {
            canvas.BrushColor = static_cast<TColor>(bk & 0xFFFFFFu);
            canvas.FillRect(cell);
        }
        DrawSubItemContent(canvas, item, row, i, cell);
    }
    canvas.PenColor = clBlack;
    // A leader lap is marked by a line along the top edge of the row; a deleted row is struck
    // through at its vertical middle.
    if (Has(flags, hfLeaderLap))
        canvas.Line(bounds.x(), bounds.y(), Right(bounds), bounds.y());
    if (Has(flags, hfDeleted)) {
        const int y = (rect.y() + Bottom(rect)) / 2;
        canvas.Line(rect.x(), y, Right(rect), y);
    }
}
