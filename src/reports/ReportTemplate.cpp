#include "reports/ReportTemplate.h"

#include <cstdio>
#include <strings.h>

#include <tinyxml.h>

#include "platform/cformat.h"
#include "platform/paths.h"
#include "platform/sysutils.h"

namespace reports {

namespace {

std::string& TemplatesFolderSetting()
{
    static std::string folder;
    return folder;
}

TPictureReader& PictureReaderSetting()
{
    static TPictureReader reader;
    return reader;
}

bool SameWord(std::string_view a, const char* b)
{
    const size_t n = std::char_traits<char>::length(b);
    return a.size() == n && strncasecmp(a.data(), b, n) == 0;
}

// A missing attribute reads as the empty text.
AnsiString Attr(const TiXmlElement& element, const char* name)
{
    const char* value = element.Attribute(name);
    return value ? AnsiString(value) : AnsiString();
}

// A number that falls back to its default when missing or not a whole number.
int IntOr(const TiXmlElement& element, const char* name, int fallback)
{
    int32_t value = fallback;
    return platform::TryStrToInt(Attr(element, name), value) ? value : fallback;
}

// A header or footer height: given, a number and not -1.
std::optional<int> Height(const TiXmlElement& element)
{
    int32_t value = -1;
    if (!platform::TryStrToInt(Attr(element, "height"), value) || value == -1) return std::nullopt;
    return value;
}

std::optional<int> OptionalInt(const TiXmlElement& element, const char* name)
{
    const AnsiString text = Attr(element, name);
    if (text.empty()) return std::nullopt;
    return TemplateStrToInt(text);
}

UnicodeString Wide(const AnsiString& text) { return platform::Cp1251ToUtf16(text); }

// A picture of an img element, stretched into its rectangle; anything that fails leaves it out.
void DrawImage(const TiXmlElement& img, TCanvas& canvas)
{
    AnsiString src = Attr(img, "src");
    const TPictureReader& reader = PictureReaderSetting();
    if (src.empty() || !reader) return;
    for (char& c : src)
        if (c == '\\') c = '/';
    std::shared_ptr<const TGraphic> picture;
    try {
        picture = reader(platform::Cp1251ToUtf8(src));
    } catch (...) {
        return;
    }
    if (!picture || picture->Empty()) return;
    const int x = IntOr(img, "xpos", 0);
    const int y = IntOr(img, "ypos", 0);
    const int w = IntOr(img, "width", 1000);
    const int h = IntOr(img, "height", 1000);
    canvas.StretchDraw(TRect{x, y, x + w, y + h}, *picture);
}

// Measures the text in r with the formats, draws it in drawRect(measured) and gives the height.
int MeasuredHeight(TCanvas& canvas, TRect r, const UnicodeString& text, TTextFormat formats)
{
    canvas.TextRect(r, text, formats | tfCalcRect);
    return r.Height();
}

} // namespace

TTextFormat ParseTextAlignment(std::string_view word)
{
    if (SameWord(word, "center")) return tfCenter;
    if (SameWord(word, "left")) return tfLeft;
    if (SameWord(word, "right")) return tfRight;
    return 0;
}

int TemplateStrToInt(const AnsiString& text)
{
    int32_t value = 0;
    if (!platform::TryStrToInt(text, value))
        throw EConvertError(platform::Cp1251ToUtf8(platform::Format("'%s' is not a valid integer value", text.c_str())));
    return value;
}

std::string ReportTemplatesFolder()
{
    const std::string& folder = TemplatesFolderSetting();
    return folder.empty() ? platform::DataRoot() + "/Data/Reports" : folder;
}

void SetReportTemplatesFolder(const std::string& folder) { TemplatesFolderSetting() = folder; }

void SetPictureReader(TPictureReader reader) { PictureReaderSetting() = std::move(reader); }

int TReportData::TableWidth() const
{
    int width = 0;
    for (const TReportColumn& column : columns) width += column.width;
    return width;
}

TReportTemplate::TReportTemplate(const AnsiString& fileName)
{
    Load(platform::FindNoCase(ReportTemplatesFolder(), platform::Cp1251ToUtf8(fileName)));
}

TReportTemplate TReportTemplate::FromFile(const std::string& path)
{
    TReportTemplate result;
    result.Load(path);
    return result;
}

TReportTemplate::~TReportTemplate() = default;
TReportTemplate::TReportTemplate(TReportTemplate&&) noexcept = default;
TReportTemplate& TReportTemplate::operator=(TReportTemplate&&) noexcept = default;

void TReportTemplate::Load(const std::string& path)
{
    report_ = nullptr;
    document_ = std::make_unique<TiXmlDocument>();
    if (platform::DirectoryExists(path)) return;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return;
    const bool parsed = document_->LoadFile(file, TIXML_DEFAULT_ENCODING);
    std::fclose(file);
    // What TinyXML keeps of a broken file is not a report anyone wrote: draw nothing.
    if (!parsed) return;
    TiXmlNode* node = document_->FirstChild("report");
    report_ = node ? node->ToElement() : nullptr;
}

TPageSetup TReportTemplate::PageSetup() const
{
    TPageSetup setup;
    if (!report_) return setup;
    if (SameWord(Attr(*report_, "orientation"), "landscape")) setup.orientation = TPrinterOrientation::poLandscape;
    setup.leftMargin = IntOr(*report_, "leftMargin", 1500);
    setup.rightMargin = IntOr(*report_, "rightMargin", 1500);
    setup.topMargin = IntOr(*report_, "topMargin", 1500);
    setup.bottomMargin = IntOr(*report_, "bottomMargin", 1500);
    return setup;
}

TPageSetup TReportTemplate::ApplyPageSetup(TPrintPreview& preview) const
{
    const TPageSetup setup = PageSetup();
    preview.SetShowPrintableArea(true);
    preview.SetOrientation(setup.orientation);
    return setup;
}

void TReportTemplate::DrawHeader(TCanvas& canvas, TReportDrawState& state, const TFieldText& fieldText,
                                 const TTemplateDialect& dialect) const
{
    if (!report_) return;
    const int entryCursor = state.pageCursor;
    const TiXmlElement* header = report_->FirstChildElement("header");
    if (!header) return;
    const int font = TemplateStrToInt(Attr(*header, "font"));
    AnsiString align = Attr(*header, "align");
    const std::optional<int> height = dialect.headerHeight ? Height(*header) : std::nullopt;
    canvas.Font.SetSize(font);

    for (const TiXmlElement* child = header->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Value();
        if (SameWord(name, "img")) {
            if (dialect.headerImages) DrawImage(*child, canvas);
            continue;
        }
        if (!SameWord(name, "text")) continue;
        const AnsiString yoffset = Attr(*child, "yoffset");
        if (!yoffset.empty()) {
            const int offset = TemplateStrToInt(yoffset);
            state.pageCursor += offset > 0 ? offset : offset * canvas.TextHeight(u" ");
        }
        const AnsiString ypos = Attr(*child, "ypos");
        if (!ypos.empty()) state.pageCursor = TemplateStrToInt(ypos);
        const AnsiString textAlign = Attr(*child, "align");
        if (!textAlign.empty()) align = textAlign;   // this text and the later ones
        canvas.Font.Style = SameWord(Attr(*child, "style"), "bold") ? TFontStyles{fsBold} : TFontStyles{0};
        AnsiString text = Attr(*child, "value");
        const AnsiString ref = Attr(*child, "ref");
        if (!ref.empty() && fieldText) text = fieldText(ref);
        const UnicodeString wide = Wide(text);
        const TTextFormat formats = ParseTextAlignment(align);
        TRect r{state.pageLeft, state.pageCursor, state.pageRight, state.pageCursor + canvas.TextHeight(wide)};
        const int measured = MeasuredHeight(canvas, r, wide, formats);
        r.Bottom = state.pageCursor + measured;
        canvas.TextRect(r, wide, formats);
        state.pageCursor += measured;
    }
    if (height) state.pageCursor = entryCursor + *height;
}

void TReportTemplate::DrawFooter(TCanvas& canvas, TReportDrawState& state, const TFieldText& fieldText,
                                 const TTemplateDialect& dialect) const
{
    if (!report_) return;
    const int entryBottom = state.dataBottom;
    const TiXmlNode* node = report_->FirstChild("footer");
    const TiXmlElement* footer = node ? node->ToElement() : nullptr;
    if (!footer) return;
    const AnsiString font = Attr(*footer, "font");
    if (!font.empty()) canvas.Font.SetSize(TemplateStrToInt(font));
    const TTextFormat footerFormats = ParseTextAlignment(Attr(*footer, "align"));
    const std::optional<int> height = dialect.footerHeight ? Height(*footer) : std::nullopt;
    canvas.Font.Style = 0;

    for (const TiXmlElement* child = footer->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Value();
        const bool isText = dialect.footerChildrenAreTexts || SameWord(name, "text");
        if (!isText) {
            if (SameWord(name, "img")) DrawImage(*child, canvas);
            continue;
        }
        TTextFormat formats = footerFormats;
        const AnsiString textAlign = Attr(*child, "align");
        if (!textAlign.empty()) formats = ParseTextAlignment(textAlign);   // this text only
        int x = state.pageLeft;
        int y = state.pageCursor;
        const AnsiString xpos = Attr(*child, "xpos");
        if (!xpos.empty()) x = TemplateStrToInt(xpos);
        const AnsiString ypos = Attr(*child, "ypos");
        if (!ypos.empty()) y = TemplateStrToInt(ypos);
        AnsiString text;
        const AnsiString ref = Attr(*child, "ref");
        if (!ref.empty() && fieldText) text = fieldText(ref);
        const AnsiString value = Attr(*child, "value");
        if (!value.empty()) text = value;
        const UnicodeString wide = Wide(text);
        const TRect r{x, y, state.pageRight, state.pageBottom};
        const int measured = MeasuredHeight(canvas, r, wide, formats);
        canvas.TextRect(r, wide, formats);
        state.pageCursor += measured;
        if (y < state.dataBottom) state.dataBottom = y;
    }
    if (height) state.dataBottom = entryBottom - *height;
}

TReportData TReportTemplate::ReadData(const std::vector<AnsiString>& multiColumnNames, bool pointsOrder) const
{
    TReportData data;
    const TiXmlElement* element = report_ ? report_->FirstChildElement("data") : nullptr;
    if (!element) return data;
    data.present = true;
    data.hasChildren = element->FirstChild() != nullptr;
    data.font = OptionalInt(*element, "font");
    data.headerBold = SameWord(Attr(*element, "headerstyle"), "bold");
    data.linesPerPage = OptionalInt(*element, "lines_per_page");
    data.centered = SameWord(Attr(*element, "align"), "center");
    data.xpos = OptionalInt(*element, "xpos");

    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const std::string_view name = child->Value();
        const bool single = SameWord(name, "column");
        if (!single && !SameWord(name, "multicolumn")) continue;
        // One template serves every order: the points columns only where points decide the places.
        const AnsiString sort = Attr(*child, "sort");
        if ((SameWord(sort, "points") && !pointsOrder) || (SameWord(sort, "time") && pointsOrder)) continue;
        TReportColumn column;
        column.formats = ParseTextAlignment(Attr(*child, "align"));
        const std::optional<int> width = OptionalInt(*child, "width");
        column.width = width.value_or(1500);
        if (single) {
            column.header = Wide(Attr(*child, "header"));
            column.key = Attr(*child, "ref");
            data.columns.push_back(std::move(column));
            continue;
        }
        AnsiString word = Attr(*child, "header");
        if (word.compare(0, 3, "ref") == 0) word = word.size() > 4 ? word.substr(4) : AnsiString();
        const AnsiString keyBase = Attr(*child, "ref");
        for (size_t i = 0; i < multiColumnNames.size(); ++i) {
            TReportColumn each = column;
            each.header = Wide(word == "runname" ? multiColumnNames[i] : word);
            each.key = keyBase + ":" + std::to_string(i);
            data.columns.push_back(std::move(each));
        }
    }
    return data;
}

void ResetPageState(const TPrintPreview& preview, const TPageSetup& setup, TReportDrawState& state)
{
    state.pageCursor = setup.topMargin;
    state.pageLeft = setup.leftMargin;
    state.pageRight = preview.PaperWidth() - setup.rightMargin;
    state.pageBottom = preview.PaperHeight() - setup.bottomMargin;
}

void DrawPageFrame(const TReportTemplate& report, TCanvas& canvas, TReportDrawState& state, int dataBottomStart,
                   const TFieldText& fieldText, const TTemplateDialect& dialect)
{
    report.DrawHeader(canvas, state, fieldText, dialect);
    const int cursor = state.pageCursor;
    state.dataBottom = dataBottomStart;
    report.DrawFooter(canvas, state, fieldText, dialect);
    state.pageCursor = cursor;
}

} // namespace reports
