#pragma once
// The XML report template of every printed report (run results, protocols, starting grids): page
// set-up, page header and footer, and the description of the data table. A template is parsed anew
// for every drawing and released with it; nothing of it is kept between drawings.
//
// Numbers given but not whole raise EConvertError (the drawing stops there and its caller shows the
// error); margins, picture numbers and header/footer heights fall back to their defaults instead.
// Every number read is held within what paper holds (HeldLength, platform/gui/TCanvas.h), and the
// drawing holds every position it works out the same way.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/datetime.h"
#include "platform/gui/TPrintPreview.h"
#include "platform/strings.h"

namespace pugi {
class xml_document;
struct xml_node_struct;
} // namespace pugi

namespace reports {

// "center", "left", "right" in any letter case as text formats; no formats for any other word.
TTextFormat ParseTextAlignment(std::string_view word);

// A whole decimal number of a template, held within ±kLongestLength; EConvertError for anything
// else (the empty text included).
int TemplateStrToInt(const AnsiString& text);

// The folder the templates live in: data root + "/Data/Reports" unless set.
std::string ReportTemplatesFolder();
void SetReportTemplatesFolder(const std::string& folder);

// Reads a picture file (UTF-8 path) for an img element; null when it cannot be read. The program
// installs Qt's image readers; without a reader pictures are left out.
using TPictureReader = std::function<std::shared_ptr<const TGraphic>(const std::string& path)>;
void SetPictureReader(TPictureReader reader);

// The drawing state one drawing carries from the header over the table to the lap tables.
struct TReportDrawState {
    int pageCursor = 0;   // current y
    int pageLeft = 0;     // left edge of the drawing area (lap tables move it for further columns)
    int pageRight = 0;    // paper width - right margin
    int pageBottom = 0;   // paper height - bottom margin; footer texts reach down to it
    int dataBottom = 0;   // lowest y that rows may reach; lowered by the footer
    int dataFontSize = 0; // points of the data element's font; 0 until one is known
};

struct TPageSetup {
    TPrinterOrientation orientation = TPrinterOrientation::poPortrait;
    int leftMargin = 1500;
    int rightMargin = 1500;
    int topMargin = 1500;
    int bottomMargin = 1500;
};

// What a kind of report reads of the shared format: run reports read everything; protocol reports
// know no header or footer height, draw no header pictures, and take every footer child as a text.
struct TTemplateDialect {
    bool headerHeight = true;
    bool headerImages = true;
    bool footerHeight = true;
    bool footerChildrenAreTexts = false;
};
inline constexpr TTemplateDialect kRunReportDialect{};
inline constexpr TTemplateDialect kProtocolReportDialect{false, false, false, true};

// The text of a field key in a header or footer (row 0, no list).
using TFieldText = std::function<AnsiString(const AnsiString& key)>;

struct TReportColumn {
    UnicodeString header;
    TTextFormat formats = 0;
    int width = 1500;
    AnsiString key;
};

// The data element, read in the order a table block reads it.
struct TReportData {
    bool present = false;            // the report has a data element
    bool hasChildren = false;        // it has any child at all
    std::optional<int> font;
    bool headerBold = false;
    std::optional<int> linesPerPage;
    bool centered = false;
    std::optional<int> xpos;
    std::vector<TReportColumn> columns;
    int TableWidth() const;
};

class TReportTemplate {
public:
    // Loads the named template of the templates folder (its letter case ignored). A missing file, one
    // that is not well-formed, or one without a top-level "report" element gives no report.
    explicit TReportTemplate(const AnsiString& fileName);
    // Loads a file by its path.
    static TReportTemplate FromFile(const std::string& path);
    ~TReportTemplate();
    TReportTemplate(TReportTemplate&&) noexcept;
    TReportTemplate& operator=(TReportTemplate&&) noexcept;

    bool HasReport() const { return report_ != nullptr; }

    // Orientation and margins; a margin that is missing or not a number is 1500.
    TPageSetup PageSetup() const;
    // Shows the printable area and sets the preview's orientation; gives the page set-up.
    TPageSetup ApplyPageSetup(TPrintPreview& preview) const;

    // Draws the header at pageCursor and leaves pageCursor below it.
    void DrawHeader(TCanvas& canvas, TReportDrawState& state, const TFieldText& fieldText,
                    const TTemplateDialect& dialect = kRunReportDialect) const;
    // Draws the footer and lowers dataBottom; moves pageCursor, which the caller puts back.
    void DrawFooter(TCanvas& canvas, TReportDrawState& state, const TFieldText& fieldText,
                    const TTemplateDialect& dialect = kRunReportDialect) const;

    // The data element; multiColumnNames are the runs a multicolumn makes its columns of. A column
    // or multicolumn whose sort word is "points" belongs to reports ordered by points only (pointsOrder),
    // one whose word is "time" to the others; without the word (or with another) it is always there.
    TReportData ReadData(const std::vector<AnsiString>& multiColumnNames, bool pointsOrder = false) const;

private:
    TReportTemplate() = default;
    void Load(const std::string& path);

    std::unique_ptr<pugi::xml_document> document_;
    pugi::xml_node_struct* report_ = nullptr;   // an element of document_, or none
};

// A new page's set-up: cursor at the top margin, the drawing area between the margins.
void ResetPageState(const TPrintPreview& preview, const TPageSetup& setup, TReportDrawState& state);

// Header, then footer with dataBottom from dataBottomStart and the cursor put back, as every page
// of a report begins.
void DrawPageFrame(const TReportTemplate& report, TCanvas& canvas, TReportDrawState& state, int dataBottomStart,
                   const TFieldText& fieldText, const TTemplateDialect& dialect = kRunReportDialect);

} // namespace reports
