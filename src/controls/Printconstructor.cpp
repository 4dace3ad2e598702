/*
 * Implements the print designer: it owns the page's elements, draws them scaled onto a canvas, and
 * lets the pointer select, move and resize one element at a time. Paint fits the page into the
 * control and records the scale and offsets. pointerToPage then uses those same values to turn
 * pointer pixels back into page units. Pointer handling depends on call order: a hover (MouseMove
 * with no left button) picks the cursor and the side being grabbed, MouseDown starts the drag,
 * MouseMove with the left button applies it, and MouseUp ends it. Element pointers held in the
 * cache fields and the selection stay valid only while the element is still in elements_.
 */
#include "controls/Printconstructor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>

#include "controls/TPrintHeader.h"
#include "controls/TPrintImage.h"
#include "controls/TPrintRaceCompetitors.h"
#include "controls/TPrintRaceResults.h"
#include "controls/TPrintRunResults.h"
#include "controls/TPrintText.h"
#include "controls/TPrintTopResults.h"
#include "platform/cformat.h"
#include "platform/datetime.h"

namespace {

// The two footer texts of every designed page.
const char16_t* const kFooterLeft = u"Varnetik: хронометраж и результаты";
const char16_t* const kFooterRight = u"Распечатано в Varnetik";

int Trunc(float v)
{
    // The negated test also catches NaN, which falls to INT_MIN; in-range values truncate toward
    // zero, so 2.9 gives 2 and -2.9 gives -2.
    if (!(v > static_cast<float>(INT_MIN) && v < static_cast<float>(INT_MAX))) return v > 0 ? INT_MAX : INT_MIN;
    return static_cast<int>(v);
}

// Page units to pixels: offset 32, value 1500 and scale 0.02 give 32 + 30 = 62.
int Map(int offset, int v, float scale) { return Trunc(static_cast<float>(offset) + static_cast<float>(v) * scale); }

UnicodeString Decimal(long long v) { return platform::Utf8ToUtf16(std::to_string(v)); }

} // namespace

// Drawing helpers ---------------------------------------------------------------------------------

void drawScaledFrame(TCanvas* canvas, int x1, int y1, int x2, int y2, float scale, int offX, int offY)
{
    // Each corner is mapped once and the four lines reuse it, so the outline closes exactly,
    // whatever the rounding.
    const int l = Map(offX, x1, scale), t = Map(offY, y1, scale), r = Map(offX, x2, scale), b = Map(offY, y2, scale);
    canvas->MoveTo(l, t);
    canvas->LineTo(r, t);
    canvas->LineTo(r, b);
    canvas->LineTo(l, b);
    canvas->LineTo(l, t);
}

void fillScaledRect(TCanvas* canvas, int x1, int y1, int x2, int y2, float scale, int offX, int offY)
{
    canvas->FillRect({Map(offX, x1, scale), Map(offY, y1, scale), Map(offX, x2, scale), Map(offY, y2, scale)});
}

void drawScaledLine(TCanvas* canvas, int x1, int y1, int x2, int y2, float scale, int offX, int offY)
{
    canvas->MoveTo(Map(offX, x1, scale), Map(offY, y1, scale));
    canvas->LineTo(Map(offX, x2, scale), Map(offY, y2, scale));
}

void drawScaledText(TCanvas* canvas, int x1, int y1, int x2, int y2, const UnicodeString& text, TTextFormat formats,
                    float scale, int offX, int offY)
{
    TRect r{Map(offX, x1, scale), Map(offY, y1, scale), Map(offX, x2, scale), Map(offY, y2, scale)};
    canvas->TextRect(r, text, formats);
}

// Texts -------------------------------------------------------------------------------------------

UnicodeString formatRaceTime(int ms, int decimals)
{
    if (decimals < 0) decimals = 0;
    if (decimals > 3) decimals = 3;
    int r = 1;
    // Rounding works on long long, so multiplying back by r cannot overflow for any int input.
    long long v = ms;
    for (int i = 0; i < 3 - decimals; ++i) {
        v = (v + 5) / 10;   // one digit at a time: 12345 with one decimal gives 12.4
        r *= 10;
    }
    // Worked case: 75432 ms with two decimals rounds once to 7543, so r is 10 and v is 75430. That
    // prints as 1 minute, 15 seconds and fraction 43, giving "1:15.43".
    v *= r;
    // A time that rounds away entirely gives empty text, e.g. 4 ms with two decimals: (4 + 5) / 10
    // is 0.
    if (v == 0) return UnicodeString();
    std::string text;
    const long long fraction = (v % 1000) / r;
    if (v < 60000) {
        // With no decimals a fixed ".0" is still appended: 59999 ms rounds up through 6000, 600
        // and 60 to 60000 and prints "1:00.0".
        text = decimals == 0 ? platform::Format("%02lld.0", v / 1000)
                             : platform::Format("%02lld.%0*lld", v / 1000, decimals, fraction);
    } else {
        text = decimals == 0 ? platform::Format("%lld:%02lld.0", v / 60000, (v % 60000) / 1000)
                             : platform::Format("%lld:%02lld.%0*lld", v / 60000, (v % 60000) / 1000, decimals, fraction);
    }
    return platform::Utf8ToUtf16(text);
}

UnicodeString formatGap(int gap, int decimals)
{
    if (gap == 0) return UnicodeString();
    // A negative gap is a count of laps, printed as a whole number: -2 prints 2 after the plus
    // sign.
    if (gap < 0) return u"+" + Decimal(-static_cast<long long>(gap)) + u" кр";
    return u"+" + formatRaceTime(gap, decimals);
}

// The designer ------------------------------------------------------------------------------------

TPrintConstructor::TPrintConstructor(int clientWidth, int clientHeight)
    : clientWidth_(clientWidth), clientHeight_(clientHeight), availableWidth_(clientWidth),
      availableHeight_(clientHeight)
{
    // The designer starts with a sample page (image, top results, run chart, header, results table
    // and race list), so a new layout shows every element filled. Positions are in page units.
    auto image = std::make_unique<TPrintImage>();
    image->x = 23700;
    image->y = 2300;
    image->width = 4500;
    image->height = 2200;
    append(std::move(image), u"printImage");

    auto top = std::make_unique<TPrintTopResults>();
    top->x = 23700;
    top->y = 5000;
    top->width = 4500;
    top->height = 13600;
    top->topCount = 30;
    // topResults_ and runResults_ cache the single element of each of these kinds; addElement
    // refuses a second one while the cache is set.
    topResults_ = static_cast<TPrintTopResults*>(append(std::move(top), u"printTopResults"));
    std::vector<TTopValue> samples;
    for (int i = 0; i < 15; ++i)
        samples.push_back({Decimal(60000 + 31 * i), u"Имя и Фамилия Участника", u"Модель", UnicodeString()});
    groupTopValues(topResults_, samples);

    auto run = std::make_unique<TPrintRunResults>();
    run->x = 1500;
    run->y = 5000;
    run->width = 21500;
    run->height = 13600;
    run->colCount = 10;
    run->lapsPerPage = 25;
    for (int c = 0; c < 8; ++c) {
        TPrintConstructorRunCompetitor competitor;
        competitor.name = u"Имя и Фамилия Участника";
        competitor.number = u"Номер Х";
        // Gives gaps from -9 to 90, so the sample shows laps behind, times and empty gaps.
        competitor.gap = 90 - (std::rand() % 100);
        // Sample laps range from 30000 to 89999 ms.
        for (int l = 0; l < 15; ++l) competitor.laps.push_back(30000 + (std::rand() % 60000));
        // The sample's fastest lap is its best, so the chart shows its frame.
        competitor.bestLap = *std::min_element(competitor.laps.begin(), competitor.laps.end());
        run->runCompetitors.push_back(std::move(competitor));
    }
    run->startText = platform::Utf8ToUtf16(platform::FormatDateTime("dd.mm.yyyy hh:nn", platform::Now()));
    run->runNumber = 1;
    runResults_ = static_cast<TPrintRunResults*>(append(std::move(run), u"printRunResults"));

    auto header = std::make_unique<TPrintHeader>();
    header->x = 1500;
    header->y = 1500;
    header->width = 26700;
    header->height = 600;
    header->leftText = u"ClubName";
    header->rightText = u"PhoneNum";
    header->centerText.clear();
    append(std::move(header), u"printHeader");
    headerLeft_ = u"ClubName";
    headerRight_ = u"PhoneNum";

    // Twenty rows of five cells: four 2000 wide, and the last running to the element's right edge.
    createResultsTable(20);
    raceCompetitors_.assign(10, TPrintConsturctorRaceCompetitor{u"Имя и фамилия", UnicodeString(), 0, 0, 0, 0});
}

TPrintConstructor::~TPrintConstructor() = default;

TPrintElement* TPrintConstructor::element(int index) const
{
    if (index < 0 || index >= elementCount()) return nullptr;
    return elements_[static_cast<size_t>(index)].get();
}

// Takes ownership; the returned raw pointer survives later push_backs because the vector moves
// only the unique_ptrs, not the elements.
TPrintElement* TPrintConstructor::append(std::unique_ptr<TPrintElement> element, const UnicodeString& typeName)
{
    element->typeName = typeName;
    element->selected = 0;
    elements_.push_back(std::move(element));
    return elements_.back().get();
}

void TPrintConstructor::repaint()
{
    // With no handler set, changes are kept but nothing redraws until the next Paint.
    if (OnRepaint) OnRepaint();
}

void TPrintConstructor::setClientSize(int clientWidth, int clientHeight)
{
    // No repaint here; the new size takes effect at the next Paint.
    clientWidth_ = clientWidth;
    clientHeight_ = clientHeight;
}

void TPrintConstructor::setOrientation(int o)
{
    orientation_ = o;
    // 1 is landscape; any other value is portrait.
    if (o == 1) {
        pageWidth_ = 29700;
        pageHeight_ = 21000;
    } else {
        pageWidth_ = 21000;
        pageHeight_ = 29700;
    }
    repaint();
}

void TPrintConstructor::Paint(TCanvas* canvas)
{
    offsetX_ = 0;
    offsetY_ = 0;
    // 32 pixels of margin on each side.
    availableWidth_ = clientWidth_ - 64;
    availableHeight_ = clientHeight_ - 64;
    scale_ = 0.01f;
    // Only zoom_ -1 fits the page. Any other zoom draws at 0.01 from the control's top-left
    // corner.
    if (zoom_ == -1.0f) {
        if (orientation_ == 1) {
            // Fit check: client 1064x764 leaves 1000x700, and a landscape page at width fit would
            // need 707 rows, which does not fit. Scale is therefore 700 / 21000, about 0.0333, and
            // the page centres at offsets 37 and 32.
            if (static_cast<long long>(availableWidth_) * pageHeight_ / pageWidth_ < availableHeight_)
                scale_ = static_cast<float>(availableWidth_) / static_cast<float>(pageWidth_);
            else
                scale_ = static_cast<float>(availableHeight_) / static_cast<float>(pageHeight_);
        } else {
            if (static_cast<long long>(availableHeight_) * pageWidth_ / pageHeight_ < availableWidth_)
                scale_ = static_cast<float>(availableHeight_) / static_cast<float>(pageHeight_);
            else
                scale_ = static_cast<float>(availableWidth_) / static_cast<float>(pageWidth_);
        }
        // A control smaller than the margin gives a negative scale, which pointerToPage treats as
        // off the page.
        offsetX_ = Trunc((static_cast<float>(clientWidth_) - static_cast<float>(pageWidth_) * scale_) / 2);
        offsetY_ = Trunc((static_cast<float>(clientHeight_) - static_cast<float>(pageHeight_) * scale_) / 2);
    }
    drawTo(canvas, clientWidth_, clientHeight_, offsetX_, offsetY_, scale_, 0);
}

// Shared by screen and print. It records scale_ and printFlag_, so pointerToPage uses the scale of
// the most recent draw.
void TPrintConstructor::drawTo(TCanvas* canvas, int, int, int offsetX, int offsetY, float scale, int printFlag)
{
    printFlag_ = printFlag;
    scale_ = scale;
    canvas->Pen.Style = TPenStyle::psSolid;
    canvas->Pen.Color = 0x000000;
    canvas->Pen.Width = 1;
    canvas->Brush.Color = 0xFFFFFF;
    canvas->Brush.Style = TBrushStyle::bsSolid;
    // The page border and the green dashed margin guides are drawn only on screen (printFlag 0).
    if (printFlag == 0) {
        canvas->Rectangle({offsetX, offsetY, Map(offsetX, pageWidth_, scale), Map(offsetY, pageHeight_, scale)});
        canvas->Pen.Color = 0x008000;   // clGreen
        canvas->Pen.Style = TPenStyle::psDash;
        drawScaledLine(canvas, leftMargin_, 0, leftMargin_, pageHeight_, scale, offsetX, offsetY);
        drawScaledLine(canvas, pageWidth_ - rightMargin_, 0, pageWidth_ - rightMargin_, pageHeight_, scale, offsetX,
                       offsetY);
        drawScaledLine(canvas, 0, topMargin_, pageWidth_, topMargin_, scale, offsetX, offsetY);
        drawScaledLine(canvas, 0, pageHeight_ - bottomMargin_, pageWidth_, pageHeight_ - bottomMargin_, scale, offsetX,
                       offsetY);
    }
    canvas->Font.Name = u"Tahoma";
    // Reset before the loop and OR-ed over the elements, so one element that still has rows left
    // makes the whole page report more pages.
    morePages_ = 0;

    for (const auto& owned : elements_) {
        TPrintElement* e = owned.get();
        if (auto* list = dynamic_cast<TPrintRaceCompetitors*>(e)) {
            // The list and the table get the designer's current data and page at each draw, so
            // setRaceCompetitors and setRaceResults show at the next draw.
            list->raceCompetitors = raceCompetitors_;
            list->page = currentPage;
        } else if (auto* table = dynamic_cast<TPrintRaceResults*>(e)) {
            table->rows = raceResults_;
            table->page = currentPage;
        } else if (auto* text = dynamic_cast<TPrintText*>(e); text && !substitutions.empty()) {
            UnicodeString shown = text->value;
            for (const auto& [key, value] : substitutions) {
                if (key.empty()) continue;   // an empty key would match everywhere, forever
                // The search resumes after the inserted value, so a value that contains its own
                // key is not replaced again. Keys apply in the container's order, so a later key
                // can match text an earlier value put in.
                for (size_t at = shown.find(key); at != UnicodeString::npos; at = shown.find(key, at + value.size()))
                    shown.replace(at, key.size(), value);
            }
            text->displayText = shown;
        }
        // Cleared first, so only this draw's answer counts.
        e->morePages = 0;
        e->draw(canvas, scale, offsetX, offsetY, printFlag);
        morePages_ |= e->morePages;
    }

    // Footer.
    canvas->Pen.Style = TPenStyle::psSolid;
    canvas->Pen.Color = 0x000000;
    canvas->Pen.Width = 1;
    canvas->Font.Name = u"Tahoma";
    canvas->Font.Style = 0;
    // At scale 0.0333 this is -9; a scale so small that it truncates to 0 uses -1 instead, so the
    // height is never zero.
    const int h = Trunc(-270 * scale);
    canvas->Font.Height = h == 0 ? -1 : h;
    canvas->Brush.Style = TBrushStyle::bsClear;
    const int th = canvas->TextHeight(u" ");
    // Raised by one text height, so the footer text drawn down from lineY ends at the bottom
    // margin, with the rule above it.
    const int lineY = Trunc(static_cast<float>(pageHeight_ - bottomMargin_) * scale - static_cast<float>(th) +
                            static_cast<float>(offsetY));
    const int x1 = Trunc(static_cast<float>(leftMargin_) * scale + static_cast<float>(offsetX));
    const int x2 = Map(offsetX, pageWidth_ - rightMargin_, scale);
    canvas->MoveTo(x1, lineY);
    canvas->LineTo(x2, lineY);
    canvas->TextOut(x1, lineY, kFooterLeft);
    // The right text is right-aligned so it ends at the right margin.
    canvas->TextOut(Trunc(static_cast<float>(x2) - static_cast<float>(canvas->TextWidth(kFooterRight))), lineY,
                    kFooterRight);
}

void TPrintConstructor::pointerToPage(int X, int Y, int& px, int& py) const
{
    if (!(scale_ > 0)) {   // a control too small to show the page: the pointer is never on it
        px = py = INT_MIN / 2;
        return;
    }
    // Inverse of Map with the last drawn offsets and scale: X 62, offset 32 and scale 0.02 give
    // 1500.
    px = Trunc(static_cast<float>(X - offsetX_) / scale_);
    py = Trunc(static_cast<float>(Y - offsetY_) / scale_);
}

void TPrintConstructor::MouseMove(TShiftState shift, int X, int Y)
{
    int px, py;
    pointerToPage(X, Y, px, py);
    // Resizing and moving need exactly one selected element.
    if (selection_.size() != 1) {
        cursor_ = TCursor::crDefault;
        return;
    }
    TPrintElement* e = selection_.front();
    const bool left = (shift & ssLeft) != 0;
    // Hover: the pointer's place in the grab band picks the cursor. farSide_ is set when the right
    // or bottom edge is grabbed.
    if (!left) {
        const long long L = e->x, T = e->y, R = static_cast<long long>(e->x) + e->width,
                        B = static_cast<long long>(e->y) + e->height, g = kGrabBand;
        auto in = [](long long v, long long lo, long long hi) { return v >= lo && v <= hi; };
        const struct {
            bool hit;
            TCursor cursor;
            bool far;
        } rows[] = {
            {in(px, R - g, R) && in(py, B - g, B), TCursor::crSizeNWSE, true},
            {in(px, R - g, R) && in(py, T, T + g), TCursor::crSizeNESW, true},
            {in(px, L, L + g) && in(py, T, T + g), TCursor::crSizeNWSE, false},
            {in(px, L, L + g) && in(py, B - g, B), TCursor::crSizeNESW, false},
            {in(px, L + g, R - g) && in(py, B - g, B), TCursor::crSizeNS, true},
            {in(px, L + g, R - g) && in(py, T, T + g), TCursor::crSizeNS, false},
            {in(px, R - g, R) && in(py, T + g, B - g), TCursor::crSizeWE, true},
            {in(px, L, L + g) && in(py, T + g, B - g), TCursor::crSizeWE, false},
        };
        cursor_ = TCursor::crDefault;
        for (const auto& row : rows) {
            if (row.hit) {
                cursor_ = row.cursor;
                farSide_ = row.far;
                break;
            }
        }
        return;
    }
    // A drag exists only after MouseDown started one.
    if (!dragging_) return;

    // Deltas are from the last accepted point, so each move applies only the new distance.
    const int dx = px - grabX_;
    const int dy = py - grabY_;
    modified_ = 1;
    const int ox = e->x, oy = e->y, ow = e->width, oh = e->height;
    // Near-side cases move the origin and shrink the size by the same amount, so the opposite edge
    // stays put. crDefault (the body was grabbed) moves the whole element.
    switch (cursor_) {
    case TCursor::crSizeNWSE:
        if (farSide_) {
            e->width += dx;
            e->height += dy;
        } else {
            e->x += dx;
            e->y += dy;
            e->width -= dx;
            e->height -= dy;
        }
        break;
    case TCursor::crSizeNESW:
        if (farSide_) {
            e->y += dy;
            e->width += dx;
            e->height -= dy;
        } else {
            e->x += dx;
            e->width -= dx;
            e->height += dy;
        }
        break;
    case TCursor::crSizeNS:
        if (farSide_) e->height += dy;
        else {
            e->y += dy;
            e->height -= dy;
        }
        break;
    case TCursor::crSizeWE:
        if (farSide_) e->width += dx;
        else {
            e->x += dx;
            e->width -= dx;
        }
        break;
    case TCursor::crDefault:
        e->x += dx;
        e->y += dy;
        break;
    }
    // A change is undone when it would push the element wholly off the page in the direction it is
    // moving. The grab point is kept in that case, so moving back is still allowed. Example: on a
    // portrait page, x reaching 21100 with dx > 0 restores the old box.
    if ((e->x > pageWidth_ && dx > 0) || (e->y > pageHeight_ && dy > 0) || (e->x < -e->width && dx < 0) ||
        (e->y < -e->height && dy < 0)) {
        e->x = ox;
        e->y = oy;
        e->width = ow;
        e->height = oh;
    } else {
        grabX_ = px;
        grabY_ = py;
    }
    repaint();
}

void TPrintConstructor::MouseDown(TMouseButton, TShiftState, int X, int Y)
{
    int px, py;
    pointerToPage(X, Y, px, py);
    // A non-default cursor means the hover found the selected element's grab band, so a resize
    // starts and the selection is kept.
    if (cursor_ != TCursor::crDefault) {
        dragging_ = 1;
        grabX_ = px;
        grabY_ = py;
        return;
    }
    TPrintElement* hit = nullptr;
    // Every element is hit-tested and the last match wins, i.e. the one drawn on top. Every
    // element is deselected along the way.
    for (const auto& e : elements_) {
        const long long r = static_cast<long long>(e->x) + e->width, b = static_cast<long long>(e->y) + e->height;
        if (e->x <= px && px <= r && e->y <= py && py <= b) hit = e.get();
        e->selected = 0;
    }
    selection_.clear();
    // A click on empty page leaves nothing selected and no drag.
    if (hit) {
        hit->selected = 1;
        selection_.push_back(hit);
        grabX_ = px;
        grabY_ = py;
        dragging_ = 1;
    }
    repaint();
}

// The cursor is left as it was; the next hover resets it.
void TPrintConstructor::MouseUp(TMouseButton, TShiftState, int, int) { dragging_ = 0; }

std::unique_ptr<TPrintElement> TPrintConstructor::createElement(const UnicodeString& typeName)
{
    if (typeName == u"printImage") return std::make_unique<TPrintImage>();
    if (typeName == u"printText") return std::make_unique<TPrintText>();
    if (typeName == u"printHeader") return std::make_unique<TPrintHeader>();
    if (typeName == u"printTopResults") return std::make_unique<TPrintTopResults>();
    if (typeName == u"printRunResults") return std::make_unique<TPrintRunResults>();
    if (typeName == u"printRaceCompetitors") return std::make_unique<TPrintRaceCompetitors>();
    if (typeName == u"printRaceResults") return std::make_unique<TPrintRaceResults>();
    // Unknown type names give null, which callers take as refusal.
    return nullptr;
}

void TPrintConstructor::addElement(const UnicodeString& typeName)
{
    // Refused: too many elements, a second top or run results element, or an unknown type. A new
    // element is appended, so it draws on top and wins hit tests.
    if (elementCount() >= kMaxElements) return;
    if (typeName == u"printTopResults" && topResults_) return;
    if (typeName == u"printRunResults" && runResults_) return;
    std::unique_ptr<TPrintElement> created = createElement(typeName);
    if (!created) return;
    TPrintElement* added = append(std::move(created), typeName);
    if (typeName == u"printTopResults") topResults_ = static_cast<TPrintTopResults*>(added);
    if (typeName == u"printRunResults") runResults_ = static_cast<TPrintRunResults*>(added);
    modified_ = 1;
    repaint();
}

void TPrintConstructor::deleteElement(TPrintElement* element)
{
    const auto it = std::find_if(elements_.begin(), elements_.end(), [&](const auto& e) { return e.get() == element; });
    // A pointer the designer does not own is ignored.
    if (it == elements_.end()) return;
    // The caches and the selection are cleared before erase destroys the element, so neither keeps
    // a dangling pointer.
    if (element->typeName == u"printRunResults" || element == runResults_) runResults_ = nullptr;
    else if (element->typeName == u"printTopResults" || element == topResults_) topResults_ = nullptr;
    selection_.erase(std::remove(selection_.begin(), selection_.end(), element), selection_.end());
    elements_.erase(it);
    modified_ = 1;
    repaint();
}

void TPrintConstructor::clearElements()
{
    selection_.clear();
    runResults_ = nullptr;
    topResults_ = nullptr;
    // Neither repaints nor marks the layout modified.
    elements_.clear();
}

void TPrintConstructor::setRaceCompetitors(const std::vector<TPrintConsturctorRaceCompetitor>& list)
{
    // Passing the designer's own list back is a no-op instead of a self-copy.
    if (&list != &raceCompetitors_) raceCompetitors_ = list;
}

void TPrintConstructor::setRaceResults(const std::vector<TTableRow>& rows)
{
    if (&rows != &raceResults_) raceResults_ = rows;
}

void TPrintConstructor::createResultsTable(int count)
{
    // Replaces all rows; a count of 0 leaves the table empty.
    raceResults_.clear();
    for (int r = 0; r < count; ++r) {
        TTableRow row;
        row.height = 400;
        for (int c = 0; c < 5; ++c) {
            TTableCell cell;
            cell.text = u"TXT";
            cell.format = tfLeft | tfSingleLine | tfVerticalCenter;
            cell.textColor = 0x000000;
            cell.backColor = 0xFFFFFF;
            cell.width = c < 4 ? 2000 : -1;
            row.cells.push_back(cell);
        }
        raceResults_.push_back(std::move(row));
    }
}

void TPrintConstructor::groupTopValues(TPrintTopResults* element, std::vector<TTopValue> values)
{
    if (!element) return;
    std::vector<TTopValue>& top = element->topValues;
    // Row 0 stays in place and is never sorted or given a place. Rows from index 1 sort by model,
    // then by time text.
    top = std::move(values);
    if (top.size() > 1) {
        std::sort(top.begin() + 1, top.end(), [](const TTopValue& a, const TTopValue& b) {
            if (a.model != b.model) return a.model < b.model;
            return a.time < b.time;
        });
    }
    std::map<UnicodeString, std::vector<TTopValue>> groups;
    long long n = 0;
    for (size_t i = 1; i < top.size(); ++i, ++n) groups[top[i].model].push_back(top[i]);
    // Trims the slowest entry of the largest group until the total fits topCount. Example:
    // topCount 3 with groups A:3 and B:1 drops A's last entry. A topCount of 0 or less empties
    // every group.
    while (n > element->topCount && n > 0) {
        auto largest = groups.begin();
        for (auto it = groups.begin(); it != groups.end(); ++it)
            if (it->second.size() > largest->second.size()) largest = it;   // a tie keeps the first model
        largest->second.pop_back();
        --n;
    }
    // An empty input still yields a blank row 0, so the list always has its first row.
    if (top.empty()) top.emplace_back();
    top.resize(1);
    // Groups come back in model order, with places restarting at 1 for each model.
    for (auto& [model, entries] : groups)
        for (TTopValue& entry : entries) top.push_back(std::move(entry));
    UnicodeString previous = u"none_";
    int counter = 1;
    for (size_t i = 1; i < top.size(); ++i) {
        if (top[i].model != previous) {
            counter = 1;
            previous = top[i].model;
        }
        top[i].place = Decimal(counter);
        ++counter;
    }
}
