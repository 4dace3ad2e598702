#include "reports/ReportTemplate.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <strings.h>

#include <pugixml.hpp>

#include "platform/cformat.h"
#include "platform/paths.h"
#include "platform/sysutils.h"
#include "platform/textfile.h"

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
AnsiString Attr(const pugi::xml_node& element, const char* name) { return element.attribute(name).value(); }

// Every number of a template is read here. Whatever it sizes (a position, a length, a font size, a
// count of lines), it is held within what paper holds before anything adds or multiplies it, so a
// hand-edited or damaged template cannot take a page's positions past what an int holds. Font sizes
// are held again, at their own largest, by the font.
bool TryTemplateNumber(const AnsiString& text, int& value)
{
    int32_t read = 0;
    if (!platform::TryStrToInt(text, read)) return false;
    value = HeldLength(read);
    return true;
}

// A number that falls back to its default when missing or not a whole number.
int IntOr(const pugi::xml_node& element, const char* name, int fallback)
{
    int value = fallback;
    return TryTemplateNumber(Attr(element, name), value) ? value : fallback;
}

// A header or footer height: given, a number and not -1.
std::optional<int> Height(const pugi::xml_node& element)
{
    int value = -1;
    if (!TryTemplateNumber(Attr(element, "height"), value) || value == -1) return std::nullopt;
    return value;
}

std::optional<int> OptionalInt(const pugi::xml_node& element, const char* name)
{
    const AnsiString text = Attr(element, name);
    if (text.empty()) return std::nullopt;
    return TemplateStrToInt(text);
}

UnicodeString Wide(const AnsiString& text) { return platform::Cp1251ToUtf16(text); }

// A picture of an img element, stretched into its rectangle; anything that fails leaves it out.
void DrawImage(const pugi::xml_node& img, TCanvas& canvas)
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
    canvas.StretchDraw(TRect{x, y, HeldSum(x, w), HeldSum(y, h)}, *picture);
}

// Measures the text in r with the formats, draws it in drawRect(measured) and gives the height.
int MeasuredHeight(TCanvas& canvas, TRect r, const UnicodeString& text, TTextFormat formats)
{
    canvas.TextRect(r, text, formats | tfCalcRect);
    return r.Height();
}

// Templates are read as they always have been. The tree comes with comments, processing
// instructions and CDATA kept (a data element holding only those still has children), line ends
// made LF, and attribute values with their tabs and line breaks. The bytes are taken as they stand
// (code page 1251 or whatever the file holds); references are resolved by DecodeReferences.
constexpr unsigned kParseOptions =
    pugi::parse_pi | pugi::parse_comments | pugi::parse_cdata | pugi::parse_eol | pugi::parse_declaration;

bool StartsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && strncasecmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A UTF-8 byte order mark, or a declaration whose encoding is missing or starts "UTF-8" or "UTF8":
// numeric references become UTF-8 there and one byte everywhere else.
bool IsUtf8Document(const std::string& bytes, const pugi::xml_document& document)
{
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return true;
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_declaration) {
            const std::string_view encoding = node.attribute("encoding").value();
            return encoding.empty() || StartsNoCase(encoding, "utf-8") || StartsNoCase(encoding, "utf8");
        }
    return false;
}

// Up to four bytes, as the templates' numeric references have always been written out; numbers
// from 0x200000 on give nothing.
void AppendUtf8(uint64_t code, std::string& out)
{
    if (code >= 0x200000) return;
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    const int length = code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[length] | (code >> (6 * (length - 1))));
    for (int shift = 6 * (length - 2); shift >= 0; shift -= 6) out += static_cast<char>(0x80 | ((code >> shift) & 0x3F));
}

// The number of "&#...;" or "&#x...;" at text[0]: read from the ';' back to the '#' or 'x'; false
// when there is no ';' or a character on the way is no digit.
bool NumericReference(std::string_view text, uint64_t& code, size_t& length)
{
    const bool hex = text.size() > 2 && text[2] == 'x';
    const size_t first = hex ? 3 : 2;
    const size_t end = text.find(';', first);
    if (end == std::string_view::npos) return false;
    code = 0;
    uint32_t weight = 1;   // wraps like the counts of the files written so far
    for (size_t i = end; i-- > first && text[i] != (hex ? 'x' : '#');) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else return false;
        code += static_cast<uint32_t>(weight * digit);
        weight *= hex ? 16 : 10;
    }
    length = end + 1;
    return true;
}

// The text of an attribute or a text node with its references resolved: the five XML entities, a
// numeric reference as UTF-8 in a UTF-8 document and as its low byte in any other, and an '&' that
// starts nothing known dropped (what follows it is kept: "&&t" reads "t"). False for a numeric
// reference that cannot be read, which leaves the template unreadable.
bool DecodeReferences(std::string_view raw, bool utf8, std::string& out)
{
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    out.clear();
    for (size_t i = 0; i < raw.size();) {
        if (raw[i] != '&') {
            out += raw[i++];
            continue;
        }
        const std::string_view rest = raw.substr(i);
        if (rest.size() > 1 && rest[1] == '#') {
            uint64_t code = 0;
            size_t length = 0;
            if (!NumericReference(rest, code, length)) return false;
            if (utf8) AppendUtf8(code, out);
            else out += static_cast<char>(code);
            i += length;
            continue;
        }
        size_t length = 1;   // unknown: the '&' alone goes
        for (const auto& [entity, c] : kEntities)
            if (rest.substr(0, entity.size()) == entity) {
                out += c;
                length = entity.size();
                break;
            }
        i += length;
    }
    return true;
}

// Resolves the references of every attribute and text of the document (the tree is walked without
// recursion: a template may nest deeply). A reference to character 0 ends its text. False, as for
// a file that does not parse, when a reference cannot be read or an element repeats an attribute.
bool DecodeDocument(pugi::xml_document& document, bool utf8)
{
    std::string decoded;
    std::set<std::string_view> names;
    pugi::xml_node node = document.first_child();
    while (node) {
        if (node.type() == pugi::node_element) {
            names.clear();
            for (pugi::xml_attribute attribute : node.attributes()) {
                if (!names.insert(attribute.name()).second) return false;
                if (!DecodeReferences(attribute.value(), utf8, decoded)) return false;
                attribute.set_value(decoded.c_str());
            }
        } else if (node.type() == pugi::node_pcdata) {
            if (!DecodeReferences(node.value(), utf8, decoded)) return false;
            node.set_value(decoded.c_str());
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
    return true;
}

// The first child node called name: an element by its name, a comment or a text by its own text. A
// comment or text that reads name hides a later element of that name.
pugi::xml_node FirstNodeNamed(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling()) {
        std::string_view text;
        switch (node.type()) {
        case pugi::node_element: text = node.name(); break;
        case pugi::node_comment:
        case pugi::node_cdata: text = node.value(); break;
        case pugi::node_pcdata: {   // a text counts without the white space around it
            static constexpr std::string_view kSpace = " \t\n\v\f\r";
            text = node.value();
            const size_t first = text.find_first_not_of(kSpace);
            text = first == std::string_view::npos ? std::string_view()
                                                   : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
            break;
        }
        default: continue;
        }
        if (text == name) return node;
    }
    return {};
}

// The first child element called name; other nodes of that name do not count.
pugi::xml_node FirstChildElement(const pugi::xml_node& parent, const char* name)
{
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0) return node;
    return {};
}

// The child elements in document order.
std::vector<pugi::xml_node> ChildElements(const pugi::xml_node& parent)
{
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node node = parent.first_child(); node; node = node.next_sibling())
        if (node.type() == pugi::node_element) children.push_back(node);
    return children;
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
    int value = 0;
    if (!TryTemplateNumber(text, value))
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
    long long width = 0;
    for (const TReportColumn& column : columns) width += column.width;
    return HeldLength(width);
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
    document_ = std::make_unique<pugi::xml_document>();
    std::string bytes;
    if (platform::DirectoryExists(path) || !platform::ReadWholeFile(path, bytes)) return;
    bytes.resize(std::strlen(bytes.c_str()));   // a template ends at its first NUL byte
    const pugi::xml_parse_result parsed = document_->load_buffer(bytes.data(), bytes.size(), kParseOptions,
                                                                 pugi::encoding_utf8);
    // What is left of a broken file is not a report anyone wrote: draw nothing.
    if (!parsed || !DecodeDocument(*document_, IsUtf8Document(bytes, *document_))) return;
    const pugi::xml_node report = FirstNodeNamed(*document_, "report");
    if (report.type() == pugi::node_element) report_ = report.internal_object();
}

TPageSetup TReportTemplate::PageSetup() const
{
    TPageSetup setup;
    if (!report_) return setup;
    const pugi::xml_node report(report_);
    if (SameWord(Attr(report, "orientation"), "landscape")) setup.orientation = TPrinterOrientation::poLandscape;
    setup.leftMargin = IntOr(report, "leftMargin", 1500);
    setup.rightMargin = IntOr(report, "rightMargin", 1500);
    setup.topMargin = IntOr(report, "topMargin", 1500);
    setup.bottomMargin = IntOr(report, "bottomMargin", 1500);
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
    const pugi::xml_node header = FirstChildElement(pugi::xml_node(report_), "header");
    if (!header) return;
    const int font = TemplateStrToInt(Attr(header, "font"));
    AnsiString align = Attr(header, "align");
    const std::optional<int> height = dialect.headerHeight ? Height(header) : std::nullopt;
    canvas.Font.SetSize(font);

    for (const pugi::xml_node& child : ChildElements(header)) {
        const std::string_view name = child.name();
        if (SameWord(name, "img")) {
            if (dialect.headerImages) DrawImage(child, canvas);
            continue;
        }
        if (!SameWord(name, "text")) continue;
        const AnsiString yoffset = Attr(child, "yoffset");
        if (!yoffset.empty()) {
            const int offset = TemplateStrToInt(yoffset);
            state.pageCursor = HeldSum(state.pageCursor, offset > 0 ? offset : static_cast<long long>(offset) * canvas.TextHeight(u" "));
        }
        const AnsiString ypos = Attr(child, "ypos");
        if (!ypos.empty()) state.pageCursor = TemplateStrToInt(ypos);
        const AnsiString textAlign = Attr(child, "align");
        if (!textAlign.empty()) align = textAlign;   // this text and the later ones
        canvas.Font.Style = SameWord(Attr(child, "style"), "bold") ? TFontStyles{fsBold} : TFontStyles{0};
        AnsiString text = Attr(child, "value");
        const AnsiString ref = Attr(child, "ref");
        if (!ref.empty() && fieldText) text = fieldText(ref);
        const UnicodeString wide = Wide(text);
        const TTextFormat formats = ParseTextAlignment(align);
        TRect r{state.pageLeft, state.pageCursor, state.pageRight, HeldSum(state.pageCursor, canvas.TextHeight(wide))};
        const int measured = MeasuredHeight(canvas, r, wide, formats);
        r.Bottom = HeldSum(state.pageCursor, measured);
        canvas.TextRect(r, wide, formats);
        state.pageCursor = r.Bottom;
    }
    if (height) state.pageCursor = HeldSum(entryCursor, *height);
}

void TReportTemplate::DrawFooter(TCanvas& canvas, TReportDrawState& state, const TFieldText& fieldText,
                                 const TTemplateDialect& dialect) const
{
    if (!report_) return;
    const int entryBottom = state.dataBottom;
    const pugi::xml_node footer = FirstNodeNamed(pugi::xml_node(report_), "footer");
    if (footer.type() != pugi::node_element) return;
    const AnsiString font = Attr(footer, "font");
    if (!font.empty()) canvas.Font.SetSize(TemplateStrToInt(font));
    const TTextFormat footerFormats = ParseTextAlignment(Attr(footer, "align"));
    const std::optional<int> height = dialect.footerHeight ? Height(footer) : std::nullopt;
    canvas.Font.Style = 0;

    for (const pugi::xml_node& child : ChildElements(footer)) {
        const std::string_view name = child.name();
        const bool isText = dialect.footerChildrenAreTexts || SameWord(name, "text");
        if (!isText) {
            if (SameWord(name, "img")) DrawImage(child, canvas);
            continue;
        }
        TTextFormat formats = footerFormats;
        const AnsiString textAlign = Attr(child, "align");
        if (!textAlign.empty()) formats = ParseTextAlignment(textAlign);   // this text only
        int x = state.pageLeft;
        int y = state.pageCursor;
        const AnsiString xpos = Attr(child, "xpos");
        if (!xpos.empty()) x = TemplateStrToInt(xpos);
        const AnsiString ypos = Attr(child, "ypos");
        if (!ypos.empty()) y = TemplateStrToInt(ypos);
        AnsiString text;
        const AnsiString ref = Attr(child, "ref");
        if (!ref.empty() && fieldText) text = fieldText(ref);
        const AnsiString value = Attr(child, "value");
        if (!value.empty()) text = value;
        const UnicodeString wide = Wide(text);
        const TRect r{x, y, state.pageRight, state.pageBottom};
        const int measured = MeasuredHeight(canvas, r, wide, formats);
        canvas.TextRect(r, wide, formats);
        state.pageCursor = HeldSum(state.pageCursor, measured);
        if (y < state.dataBottom) state.dataBottom = y;
    }
    if (height) state.dataBottom = HeldSum(entryBottom, -static_cast<long long>(*height));
}

TReportData TReportTemplate::ReadData(const std::vector<AnsiString>& multiColumnNames, bool pointsOrder) const
{
    TReportData data;
    const pugi::xml_node element = report_ ? FirstChildElement(pugi::xml_node(report_), "data") : pugi::xml_node();
    if (!element) return data;
    data.present = true;
    data.hasChildren = !element.first_child().empty();
    data.font = OptionalInt(element, "font");
    data.headerBold = SameWord(Attr(element, "headerstyle"), "bold");
    data.linesPerPage = OptionalInt(element, "lines_per_page");
    data.centered = SameWord(Attr(element, "align"), "center");
    data.xpos = OptionalInt(element, "xpos");

    for (const pugi::xml_node& child : ChildElements(element)) {
        const std::string_view name = child.name();
        const bool single = SameWord(name, "column");
        if (!single && !SameWord(name, "multicolumn")) continue;
        // One template serves every order: the points columns only where points decide the places.
        const AnsiString sort = Attr(child, "sort");
        if ((SameWord(sort, "points") && !pointsOrder) || (SameWord(sort, "time") && pointsOrder)) continue;
        TReportColumn column;
        column.formats = ParseTextAlignment(Attr(child, "align"));
        const std::optional<int> width = OptionalInt(child, "width");
        column.width = width.value_or(1500);
        if (single) {
            column.header = Wide(Attr(child, "header"));
            column.key = Attr(child, "ref");
            data.columns.push_back(std::move(column));
            continue;
        }
        AnsiString word = Attr(child, "header");
        if (word.compare(0, 3, "ref") == 0) word = word.size() > 4 ? word.substr(4) : AnsiString();
        const AnsiString keyBase = Attr(child, "ref");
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
    state.pageRight = HeldSum(preview.PaperWidth(), -static_cast<long long>(setup.rightMargin));
    state.pageBottom = HeldSum(preview.PaperHeight(), -static_cast<long long>(setup.bottomMargin));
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
