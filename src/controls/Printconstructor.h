#pragma once
// The page-layout designer: an A4 page of print elements that the user selects, moves and resizes
// with the mouse, saved to and loaded from the print layout file. This class holds the designer's
// whole logic and draws on any TCanvas; TPrintConstructorBox is the widget that wires it to Qt.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "controls/PrintTableRecords.h"
#include "controls/TPrintElement.h"
#include "platform/gui/TCanvas.h"
#include "platform/strings.h"

class TPrintTopResults;
class TPrintRunResults;

// Table elements draw at most this many rows, whatever a layout file asks.
constexpr int kMaxTableRows = 10000;

class TPrintConstructor {
public:
    enum class TCursor { crDefault, crSizeNWSE, crSizeNESW, crSizeNS, crSizeWE };
    enum class TMouseButton { mbLeft, mbRight, mbMiddle };
    using TShiftState = unsigned;
    static constexpr TShiftState ssLeft = 0x8;

    static constexpr int kMaxElements = 30;
    static constexpr int kGrabBand = 200;

    // The default layout with its sample data; clientWidth and clientHeight are the control's size.
    explicit TPrintConstructor(int clientWidth = 0, int clientHeight = 0);
    ~TPrintConstructor();
    TPrintConstructor(const TPrintConstructor&) = delete;
    TPrintConstructor& operator=(const TPrintConstructor&) = delete;

    void setClientSize(int clientWidth, int clientHeight);
    void setOrientation(int o);
    // Fits the page into the control and draws it (design view).
    void Paint(TCanvas* canvas);
    void drawTo(TCanvas* canvas, int width, int height, int offsetX, int offsetY, float scale, int printFlag);

    void MouseDown(TMouseButton button, TShiftState shift, int X, int Y);
    void MouseMove(TShiftState shift, int X, int Y);
    void MouseUp(TMouseButton button, TShiftState shift, int X, int Y);

    void addElement(const UnicodeString& typeName);
    void deleteElement(TPrintElement* element);

    // The print layout file. Saving writes the whole file crash-safe; a file that cannot be written
    // or opened changes nothing. Loading raises EConvertError at a text that is not hexadecimal,
    // keeping the elements read before it.
    void saveToFile(const UnicodeString& fileName);
    void loadFromFile(const UnicodeString& fileName);

    void setRaceCompetitors(const std::vector<TPrintConsturctorRaceCompetitor>& list);
    void createResultsTable(int count);
    void setRaceResults(const std::vector<TTableRow>& rows);
    static void groupTopValues(TPrintTopResults* element, std::vector<TTopValue> values);

    // State the widget and the tests read.
    TCursor cursor() const { return cursor_; }
    int elementCount() const { return static_cast<int>(elements_.size()); }
    TPrintElement* element(int index) const;
    const std::vector<TPrintElement*>& selection() const { return selection_; }
    TPrintRunResults* runResults() const { return runResults_; }
    TPrintTopResults* topResults() const { return topResults_; }
    const std::vector<TPrintConsturctorRaceCompetitor>& raceCompetitors() const { return raceCompetitors_; }
    const std::vector<TTableRow>& raceResults() const { return raceResults_; }
    int pageWidth() const { return pageWidth_; }
    int pageHeight() const { return pageHeight_; }
    int orientation() const { return orientation_; }
    float scale() const { return scale_; }
    int offsetX() const { return offsetX_; }
    int offsetY() const { return offsetY_; }
    int dragging() const { return dragging_; }
    int modified() const { return modified_; }
    int morePages() const { return morePages_; }
    const UnicodeString& savedHeaderLeft() const { return headerLeft_; }
    const UnicodeString& savedHeaderRight() const { return headerRight_; }

    int UpdatedFromDB = 0;
    int currentPage = 0;
    std::map<UnicodeString, UnicodeString> substitutions;   // applied to text elements when drawn

    // Called whenever the control should repaint (the widget connects it to update()).
    std::function<void()> OnRepaint;

private:
    std::unique_ptr<TPrintElement> createElement(const UnicodeString& typeName);
    TPrintElement* append(std::unique_ptr<TPrintElement> element, const UnicodeString& typeName);
    void clearElements();
    void repaint();
    void pointerToPage(int X, int Y, int& px, int& py) const;

    std::vector<TPrintConsturctorRaceCompetitor> raceCompetitors_;
    std::vector<TTableRow> raceResults_;
    int dragging_ = 0;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int clientWidth_ = 0;
    int clientHeight_ = 0;
    int availableWidth_ = 0;
    int availableHeight_ = 0;
    float scale_ = 1.0f;
    int leftMargin_ = 1500;
    int rightMargin_ = 1500;
    int topMargin_ = 1500;
    int bottomMargin_ = 1500;
    int printFlag_ = 0;
    std::vector<std::unique_ptr<TPrintElement>> elements_;
    int grabX_ = 0;
    int grabY_ = 0;
    int morePages_ = 0;
    int modified_ = 0;
    std::vector<TPrintElement*> selection_;
    TPrintRunResults* runResults_ = nullptr;
    TPrintTopResults* topResults_ = nullptr;
    UnicodeString headerLeft_;
    UnicodeString headerRight_;
    int pageWidth_ = 29700;
    int pageHeight_ = 21000;
    int orientation_ = 1;
    float zoom_ = -1.0f;
    TCursor cursor_ = TCursor::crDefault;
    bool farSide_ = false;
};

// Time and gap texts of the table elements.
UnicodeString formatRaceTime(int ms, int decimals);
UnicodeString formatGap(int gap, int decimals);

// Drawing helpers of the elements: page coordinates, each point mapped to
// (trunc(offX + x * scale), trunc(offY + y * scale)).
void drawScaledFrame(TCanvas* canvas, int x1, int y1, int x2, int y2, float scale, int offX, int offY);
void fillScaledRect(TCanvas* canvas, int x1, int y1, int x2, int y2, float scale, int offX, int offY);
void drawScaledLine(TCanvas* canvas, int x1, int y1, int x2, int y2, float scale, int offX, int offY);
void drawScaledText(TCanvas* canvas, int x1, int y1, int x2, int y2, const UnicodeString& text, TTextFormat formats,
                    float scale, int offX, int offY);
