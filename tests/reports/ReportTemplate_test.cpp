// The template reader: finding a template, page set-up, header, footer, pictures and the data
// description, drawn on the recording canvas of a preview with fixed metrics.
#include "reports/ReportTemplate.h"

#include <gtest/gtest.h>

#include <map>

#include "report_fixture.h"

using namespace reporttest;
using reports::TReportDrawState;
using reports::TReportTemplate;

namespace {

// A picture that only says where it came from.
class NamedPicture : public TGraphic {
public:
    // Share makes a new picture with the same path, so copies still say where they came from. The
    // picture is never Empty and is fixed at 10 by 10, so any picture the reader returns counts as
    // one to draw.
    explicit NamedPicture(std::string path) : path(std::move(path)) {}
    bool Empty() const override { return false; }
    int Width() const override { return 10; }
    int Height() const override { return 10; }
    std::shared_ptr<const TGraphic> Share() const override { return std::make_shared<NamedPicture>(path); }
    std::string path;
};

// Each test gets its own folder, preview, draw state and list of requested picture paths. SetUp
// installs a picture reader that records every path in asked, and TearDown removes it.
class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reader gives null for any path containing "missing", so the picture tests can see
        // that a picture that cannot be read is asked for but never drawn.
        reports::SetPictureReader([this](const std::string& path) -> std::shared_ptr<const TGraphic> {
            asked.push_back(path);
            if (path.find("missing") != std::string::npos) return nullptr;
            return std::make_shared<NamedPicture>(path);
        });
    }
    // The reader captures this fixture, so it must not outlive it; clearing it also keeps later
    // tests from recording into asked.
    void TearDown() override { reports::SetPictureReader(nullptr); }

    // The report element of a template made of body, loaded from the templates folder.
    TReportTemplate Load(const std::string& body, const std::string& root = "report")
    {
        // The body is placed straight after the root's name, so it must start with ">" or with
        // attributes and then ">"; for example, Load(" orientation=\"x\">") writes <report
        // orientation="x"></report> after a windows-1251 declaration. Each call rewrites the same
        // t.xml.
        folder.Write("t.xml", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<" + root + body + "</" + root + ">");
        return TReportTemplate("t.xml");
    }

    // Draws the header and the footer of one page as a report does; gives the page's texts.
    std::vector<DrawnText> DrawPage(const TReportTemplate& report, int dataBottomStart = 28200,
                                    const reports::TTemplateDialect& dialect = reports::kRunReportDialect)
    {
        // The order matches a report's: the page state is reset from the template's page setup
        // before the header. The cursor is saved in afterHeader before the footer can move
        // anything. dataBottom is set between the two because the footer lowers it, and tests read
        // the result from state.dataBottom. Only the texts of page 1 are returned.
        preview.BeginDoc();
        // Setting the canvas font to 10 first makes every case start from the same size.
        preview.Canvas()->Font.SetSize(10);
        reports::ResetPageState(preview, report.PageSetup(), state);
        report.DrawHeader(*preview.Canvas(), state, fields, dialect);
        afterHeader = state.pageCursor;
        state.dataBottom = dataBottomStart;
        report.DrawFooter(*preview.Canvas(), state, fields, dialect);
        preview.EndDoc();
        return Texts(preview.PageOps(1));
    }

    TemplateFolder folder;
    TPrintPreview preview;
    TReportDrawState state;
    int afterHeader = 0;
    std::vector<std::string> asked;
    // Field lookup for ref attributes: "runheader" has two lines joined by CR LF, and any key not
    // in the map gives an empty text.
    reports::TFieldText fields = [](const AnsiString& key) -> AnsiString {
        static const std::map<std::string, std::string> values{
            {"race_name", "Кубок осени"}, {"runheader", "Первая строка\r\nВторая строка"}};
        const auto it = values.find(key);
        return it == values.end() ? AnsiString() : platform::Ansi(it->second);
    };
};

// Only the exact words match, in any letter case; a misspelling, an empty word or a trailing space
// gives 0, no format.
TEST(TextAlignment, WordsInAnyCaseGiveTheirFormatsAndOtherWordsNone)
{
    const struct {
        const char* word;
        TTextFormat formats;
    } cases[] = {{"center", tfCenter}, {"CENTER", tfCenter}, {"Right", tfRight}, {"left", tfLeft},
                 {"centre", 0},        {"", 0},              {"right ", 0}};
    for (const auto& c : cases) EXPECT_EQ(reports::ParseTextAlignment(c.word), c.formats) << c.word;
}

TEST_F(TemplateTest, NameIsFoundWhateverItsLetterCaseAndBadFilesGiveNoReport)
{
    // A file stored as Race.XML must be found under race.xml and RACE.xml.
    folder.Write("Race.XML", "<report><header font=\"10\"/></report>");
    EXPECT_TRUE(TReportTemplate("race.xml").HasReport());
    EXPECT_TRUE(TReportTemplate("RACE.xml").HasReport());

    const struct {
        const char* name;
        const char* content;   // null: no file
    } bad[] = {{"missing.xml", nullptr},
               {"capital.xml", "<Report><header font=\"10\"/></Report>"},
               {"broken.xml", "<report><header font=\"10\"></report>"},
               {"text.xml", "just words"},
               {"empty.xml", ""},
               {"comment.xml", "<!--report--><report><header font=\"10\"/></report>"},
               {"reference.xml", "<report><header font=\"10\" align=\"&#1x;\"/></report>"},
               {"repeated.xml", "<report><header font=\"10\" font=\"12\"/></report>"},
               {"", nullptr}};
    // Only entries with content are written, so "missing.xml" and the empty name both test a file
    // that does not exist. Each other entry is broken in one way: wrong root case, an unclosed
    // element, no XML, nothing, a comment before the root, a malformed reference or a repeated
    // attribute.
    for (const auto& c : bad) {
        if (c.content) folder.Write(c.name, c.content);
        EXPECT_FALSE(TReportTemplate(c.name).HasReport()) << c.name;
    }
}

// Attribute texts are the file's bytes (code page 1251 as a rule) with the references resolved as
// templates have always been read: an '&' that starts nothing known is dropped, and a numeric
// reference is one byte unless the document is UTF-8.
TEST_F(TemplateTest, AttributeTextsAreTheFilesBytesWithTheirReferencesResolved)
{
    const std::string cp1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
    const std::string utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const struct {
        const char* name;
        std::string declaration;
        std::string value;   // as written in the file
        // Worked case: &#1055; is 0x41F. Without a declaration it keeps only its low byte, 0x1F,
        // and &#200; gives 0xC8. A UTF-8 declaration, or a document without an encoding or with a
        // byte order mark, gives the UTF-8 sequence D0 9F instead.
        std::string text;    // as read
    } cases[] = {
        {"Cp1251Bytes", cp1251, "\xCF\xE8\xEB\xEE\xF2", "\xCF\xE8\xEB\xEE\xF2"},
        {"Utf8BytesAsTheyStand", utf8, "\xD0\x9F", "\xD0\x9F"},
        {"UnknownAmpersandsDropped", cp1251, "Tom && Jerry, R&D&nbsp;&", "Tom  Jerry, RDnbsp;"},
        {"XmlEntities", cp1251, "&lt;&amp;&gt;&quot;&apos;&AMP;", "<&>\"'AMP;"},
        {"NumericReferenceIsOneByte", cp1251, "&#200;&#x41;&#x12x42;", "\xC8" "AB"},
        {"NumericReferenceIsUtf8InAUtf8Document", utf8, "&#1055;&#x20AC;", "\xD0\x9F\xE2\x82\xAC"},
        {"WithoutEncodingUtf8", "<?xml version=\"1.0\"?>", "&#1055;", "\xD0\x9F"},
        {"WithoutDeclarationOneByte", "", "&#1055;", "\x1F"},
        {"ByteOrderMarkUtf8", "\xEF\xBB\xBF", "&#1055;", "\xD0\x9F"},
        {"TabsAndLineBreaksKept", "", "a\tb\r\nc\rd", "a\tb\nc\nd"},
        {"CharacterZeroEndsTheText", "", "ab&#0;cd", "ab"},
    };
    for (const auto& c : cases) {
        // Each case writes its own declaration and one column whose ref holds the value. The
        // column's key is the text as read, so ReadData with no runs is enough.
        testsupport::WriteFileBytes(folder.folder.File("t.xml"),
                                    c.declaration + "<report><data><column ref=\"" + c.value + "\"/></data></report>");
        const reports::TReportData data = TReportTemplate("t.xml").ReadData({});
        ASSERT_EQ(data.columns.size(), 1u) << c.name;
        EXPECT_EQ(data.columns[0].key, c.text) << c.name;
    }
}

// A file that ends inside a multi-byte sequence of an attribute value is no template, whatever
// lies in memory behind it. The first case has CR LF line ends: the text left when they become LF
// is shorter than the file, and the file's own tail stays behind it, holding a whole report for a
// reader that steps over the end of the text inside the sequence.
TEST_F(TemplateTest, FileCutInsideAMultiByteSequenceGivesNoReport)
{
    // Each CR LF in lines becomes one LF, so the text loses one byte per pair: tail.size() pairs
    // lose exactly tail.size() bytes. That leaves the file's last tail.size() bytes, a copy of
    // tail, lying right behind the converted text.
    const std::string tail = " value=\"  /></header></report><!-- &&t\xD0";
    std::string lines;
    for (size_t i = 0; i < tail.size(); ++i) lines += "\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"TailBehindTheText",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<report><header font=\"10\"><text" + lines + tail},
        {"TwoBytes", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><header font=\"10\"><text value=\"&&t \xD0"},
        {"ThreeBytes", "<?xml version=\"1.0\"?>\r\n<report><header font=\"10\"><text value=\"R&&D \xE2\x82"},
        {"ByteOrderMark", "\xEF\xBB\xBF<report><data><column header=\"&&\xD0"},
        {"Cp1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<report><data><column header=\"&&\xCF"},
    };
    for (const auto& c : cases) {
        // All cases share cut.xml, so each write replaces the previous case's bytes.
        testsupport::WriteFileBytes(folder.folder.File("cut.xml"), c.bytes);
        const TReportTemplate report("cut.xml");
        EXPECT_FALSE(report.HasReport()) << c.name;
        // A file without a report must also draw nothing, and must not throw, when a page is drawn
        // from it.
        EXPECT_TRUE(DrawPage(report).empty()) << c.name;
    }
}

// Margins default to 1500 each. A value that is not a whole number ("abc", "12.5") keeps the
// default, while a leading space (" 900") and negative values are taken. Orientation must be the
// whole word in any case, or the page stays portrait.
TEST_F(TemplateTest, PageSetUpReadsOrientationAndEachMarginOnItsOwn)
{
    const struct {
        const char* attributes;
        TPrinterOrientation orientation;
        int left, right, top, bottom;
    } cases[] = {
        {"orientation=\"LANDSCAPE\"", TPrinterOrientation::poLandscape, 1500, 1500, 1500, 1500},
        {"orientation=\"landscap\"", TPrinterOrientation::poPortrait, 1500, 1500, 1500, 1500},
        {"", TPrinterOrientation::poPortrait, 1500, 1500, 1500, 1500},
        {"leftMargin=\"abc\" rightMargin=\"700\" bottomMargin=\"-20\"", TPrinterOrientation::poPortrait, 1500, 700,
         1500, -20},
        {"leftMargin=\"1000\" rightMargin=\"12.5\" topMargin=\" 900\"", TPrinterOrientation::poPortrait, 1000, 1500,
         900, 1500},
        // Beyond any paper: held at the longest length.
        {"leftMargin=\"2147483647\" rightMargin=\"-2147483648\" topMargin=\"1000001\" bottomMargin=\"-1000001\"",
         TPrinterOrientation::poPortrait, kLongestLength, -kLongestLength, kLongestLength, -kLongestLength},
    };
    for (const auto& c : cases) {
        // A leading space is added so the attributes sit after the root's name.
        const TReportTemplate report = Load(std::string(" ") + c.attributes + ">");
        const reports::TPageSetup setup = report.ApplyPageSetup(preview);
        EXPECT_EQ(preview.Orientation(), c.orientation) << c.attributes;
        // Applying a page setup always turns on the printable area, whatever the attributes.
        EXPECT_TRUE(preview.ShowPrintableArea());
        EXPECT_EQ(setup.leftMargin, c.left) << c.attributes;
        EXPECT_EQ(setup.rightMargin, c.right) << c.attributes;
        EXPECT_EQ(setup.topMargin, c.top) << c.attributes;
        EXPECT_EQ(setup.bottomMargin, c.bottom) << c.attributes;
    }
    reports::TReportDrawState s;
    preview.SetOrientation(TPrinterOrientation::poLandscape);
    // In landscape the paper is 29700 wide and 21000 high, so margins 2000 and 4000 give a right
    // edge of 27700 and a bottom of 17000. The cursor starts at the top margin.
    reports::ResetPageState(preview, {TPrinterOrientation::poLandscape, 1000, 2000, 3000, 4000}, s);
    EXPECT_EQ(s.pageCursor, 3000);
    EXPECT_EQ(s.pageLeft, 1000);
    EXPECT_EQ(s.pageRight, 29700 - 2000);
    EXPECT_EQ(s.pageBottom, 21000 - 4000);
}

// Header cases: where each text lands and where the cursor ends (top margin 1500, 10 pt lines).
struct HeaderCase {
    const char* name;
    const char* header;
    // Collected from every drawn text, header first, in the order the canvas received them.
    std::vector<int> tops;   // of the texts in drawing order
    int cursorAfter;
};

// Each case is loaded with a bare root and only its header, so the top margin is the default 1500.
class HeaderCases : public TemplateTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(HeaderCases, TextsAndCursor)
{
    const HeaderCase& c = GetParam();
    const auto texts = DrawPage(Load(std::string(">") + c.header));
    std::vector<int> tops;
    for (const DrawnText& t : texts) tops.push_back(t.rect.Top);
    EXPECT_EQ(tops, c.tops);
    EXPECT_EQ(afterHeader, c.cursorAfter);
}

// L is the height of one 10 pt line as the preview measures it; the cases below count in these
// lines.
const int L = kLine10;
// Cases in numbers: height 300 puts the cursor at 1500 + 300 = 1800, however far the texts went.
// yoffset -1 moves the text up one line to 1500 - L and leaves the cursor at 1500. yoffset 200
// moves it to 1700. A later ypos replaces the yoffset. The two-line runheader field advances by
// 2L. The huge offsets are held at ±kLongestLength; the upper one also holds the cursor there
// instead of adding L.
INSTANTIATE_TEST_SUITE_P(
    Header, HeaderCases,
    ::testing::Values(
        HeaderCase{"TextsFollowEachOther", "<header font=\"10\"><text value=\"a\"/><text value=\"b\"/></header>",
                   {1500, 1500 + L}, 1500 + 2 * L},
        HeaderCase{"HeightFixesTheCursorWhateverTheTextsTook",
                   "<header font=\"10\" height=\"300\"><text value=\"a\"/><text value=\"b\"/></header>",
                   {1500, 1500 + L}, 1800},
        HeaderCase{"HeightMinusOneIsNoHeight", "<header font=\"10\" height=\"-1\"><text value=\"a\"/></header>", {1500},
                   1500 + L},
        HeaderCase{"HeightThatIsNoNumberIsNoHeight", "<header font=\"10\" height=\"high\"><text value=\"a\"/></header>",
                   {1500}, 1500 + L},
        HeaderCase{"YoffsetMinusOneMovesUpALine", "<header font=\"10\"><text value=\"a\" yoffset=\"-1\"/></header>",
                   {1500 - L}, 1500},
        HeaderCase{"YoffsetZeroStays", "<header font=\"10\"><text value=\"a\" yoffset=\"0\"/></header>", {1500},
                   1500 + L},
        HeaderCase{"YoffsetAboveZeroIsUnits", "<header font=\"10\"><text value=\"a\" yoffset=\"200\"/></header>",
                   {1700}, 1700 + L},
        HeaderCase{"YposAfterYoffsetWins", "<header font=\"10\"><text value=\"a\" yoffset=\"200\" ypos=\"4000\"/></header>",
                   {4000}, 4000 + L},
        HeaderCase{"TextsWithLineBreaksTakeAllTheirLines",
                   "<header font=\"10\"><text ref=\"runheader\"/><text value=\"b\"/></header>", {1500, 1500 + 2 * L},
                   1500 + 3 * L},
        HeaderCase{"PicturesNeverMoveTheCursor",
                   "<header font=\"10\"><img src=\"logo.png\" ypos=\"9000\"/><text value=\"a\"/></header>", {1500},
                   1500 + L},
        HeaderCase{"YoffsetOfMoreLinesThanAnyPaperIsHeldAtTheLongestLength",
                   "<header font=\"10\"><text value=\"a\" yoffset=\"-2147483648\"/></header>", {-kLongestLength},
                   -kLongestLength + L},
        HeaderCase{"YoffsetBeyondAnyPaperIsHeldAtTheLongestLength",
                   "<header font=\"10\"><text value=\"a\" yoffset=\"2147483647\"/></header>", {kLongestLength},
                   kLongestLength},
        HeaderCase{"HeightBeyondAnyPaperIsHeldAtTheLongestLength",
                   "<header font=\"10\" height=\"2147483647\"><text value=\"a\"/></header>", {1500},
                   kLongestLength},
        HeaderCase{"OtherChildrenAreSkipped", "<header font=\"10\"><line value=\"x\"/><TEXT value=\"a\"/></header>",
                   {1500}, 1500 + L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateTest, HeaderAlignmentCarriesOverAndStyleIsSetForEveryText)
{
    // The header's align sets the starting format, and a text's own align replaces it for every
    // later text. Style applies only to the text that has it. An unknown word gives no format.
    const auto texts = DrawPage(Load("><header font=\"12\" align=\"center\">"
                                     "<text value=\"a\"/><text value=\"b\" align=\"right\" style=\"Bold\"/>"
                                     "<text value=\"c\"/><text value=\"d\" align=\"nowhere\"/></header>"));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].formats, tfCenter);
    EXPECT_EQ(texts[1].formats, tfRight);
    EXPECT_TRUE(texts[1].bold);
    EXPECT_EQ(texts[2].formats, tfRight);   // the header's alignment is now right
    EXPECT_FALSE(texts[2].bold);
    EXPECT_EQ(texts[3].formats, 0u);
    EXPECT_EQ(texts[0].fontSize, 12);
    // The rectangle spans the drawing area and is as high as the text.
    EXPECT_EQ(texts[0].rect, (TRect{1500, 1500, 21000 - 1500, 1500 + 423}));
}

TEST_F(TemplateTest, HeaderRefWinsOverValueAndFooterValueWinsOverRef)
{
    // The same attributes are given in both places, so the two texts show opposite priorities: the
    // header takes the field and the footer the literal.
    const auto texts = DrawPage(Load("><header font=\"10\"><text value=\"literal\" ref=\"race_name\"/></header>"
                                     "<footer><text value=\"literal\" ref=\"race_name\" ypos=\"27000\"/></footer>"));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Кубок осени");
    EXPECT_EQ(texts[1].text, "literal");
}

TEST_F(TemplateTest, FooterLowersTheDataBottomToItsHighestTextOrByItsHeight)
{
    // Worked cases, with dataBottom starting at 28200. Without a height, it drops to the highest
    // footer text, 27000. With height 2500 it becomes 25700, whatever the texts. A height of -1
    // counts as none. A text at 29000 lies below and changes nothing. A text without ypos sits at
    // the cursor after one header line, 1500 + L.
    const struct {
        const char* name;
        const char* footer;
        int dataBottom;
    } cases[] = {
        {"HighestText", "<footer><text value=\"a\" ypos=\"28000\"/><text value=\"b\" ypos=\"27000\"/></footer>", 27000},
        {"Height", "<footer height=\"2500\"><text value=\"a\" ypos=\"27000\"/><text value=\"b\" ypos=\"28000\"/></footer>",
         28200 - 2500},
        {"HeightMinusOne", "<footer height=\"-1\"><text value=\"a\" ypos=\"27000\"/></footer>", 27000},
        {"BelowTheDataBottom", "<footer><text value=\"a\" ypos=\"29000\"/></footer>", 28200},
        {"TextWithoutYposRightBelowTheHeader", "<footer><text value=\"a\"/></footer>", 1500 + L},
        {"NoFooter", "", 28200},
    };
    for (const auto& c : cases) {
        // Every case has the same one-line header, so a footer text without ypos starts at 1500 +
        // L.
        DrawPage(Load(std::string("><header font=\"10\"><text value=\"h\"/></header>") + c.footer));
        EXPECT_EQ(state.dataBottom, c.dataBottom) << c.name;
    }
}

TEST_F(TemplateTest, FooterTextsStartFromTheFootersAlignmentAndPlaceEachText)
{
    // The footer's align is the start for every text. Unlike in the header, a text's own align
    // does not carry over. The bare img has no src, so it draws nothing and does not move the
    // cursor.
    const auto texts = DrawPage(Load("><header font=\"10\"/><footer font=\"8\" align=\"center\">"
                                     "<text value=\"a\" align=\"right\" ypos=\"27000\"/>"
                                     "<text value=\"b\" xpos=\"5000\"/><img/><text value=\"c\"/></footer>"));
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].formats, tfRight);
    EXPECT_EQ(texts[1].formats, tfCenter);   // only the first text was right-aligned
    // Rectangles reach to the page's right and bottom edges; texts without ypos follow the cursor.
    const int line8 = 282;
    // Right edge 21000 - 1500 = 19500; bottom 29700 - 1500 = 28200, the page bottom under the
    // default margins.
    EXPECT_EQ(texts[0].rect, (TRect{1500, 27000, 19500, 28200}));
    EXPECT_EQ(texts[1].rect, (TRect{5000, 1500 + line8, 19500, 28200}));
    EXPECT_EQ(texts[2].rect, (TRect{1500, 1500 + 2 * line8, 19500, 28200}));
    EXPECT_EQ(texts[2].fontSize, 8);
    EXPECT_FALSE(texts[2].bold);
}

TEST_F(TemplateTest, NumbersThatAreNotWholeStopTheDrawing)
{
    // Each body has a number that is not whole, or a missing font, in something drawn on the page.
    // A header without a font fails just as a font of "ten" does.
    const char* cases[] = {
        "><header/>",
        "><header font=\"ten\"/>",
        "><header font=\"10\"><text value=\"a\" yoffset=\"1.5\"/></header>",
        "><header font=\"10\"><text value=\"a\" ypos=\"top\"/></header>",
        "><header font=\"10\"/><footer font=\"x\"/>",
        "><header font=\"10\"/><footer><text value=\"a\" xpos=\"x\"/></footer>",
        "><header font=\"10\"/><footer><text value=\"a\" ypos=\"y\"/></footer>",
    };
    for (const char* body : cases) {
        const TReportTemplate report = Load(body);
        EXPECT_THROW(DrawPage(report), EConvertError) << body;
        // The throw leaves DrawPage before its own EndDoc, so the document is ended here before
        // the next case begins one.
        preview.EndDoc();
    }
}

TEST_F(TemplateTest, PicturesAreStretchedIntoTheirRectangleOrLeftOut)
{
    // An img without src is never asked for; "missing.png" is asked for but draws nothing. The
    // backslash in the path reaches the reader as a slash.
    const auto texts = DrawPage(Load(
        "><header font=\"10\"><img/><img src=\"missing.png\"/><img src=\"only.png\"/>"
        "<img src=\"pics\\logo.png\" xpos=\"100\" ypos=\"200\" width=\"3000\" height=\"x\"/><text value=\"after\"/>"
        "</header><footer><img src=\"foot.png\" xpos=\"500\" ypos=\"27000\"/></footer>"));
    EXPECT_EQ(asked, (std::vector<std::string>{"missing.png", "only.png", "pics/logo.png", "foot.png"}));
    const auto pictures = OfKind(preview.PageOps(1), TCanvasOpKind::StretchDraw);
    ASSERT_EQ(pictures.size(), 3u);
    // Without xpos or ypos a picture starts at 0, 0, not at the margins. Without a whole width or
    // height it takes 1000. So logo.png at 100, 200 with width 3000 and height "x" ends at 3100,
    // 1200.
    EXPECT_EQ(pictures[0].Rect, (TRect{0, 0, 1000, 1000}));
    EXPECT_EQ(pictures[1].Rect, (TRect{100, 200, 3100, 1200}));
    EXPECT_EQ(pictures[2].Rect, (TRect{500, 27000, 1500, 28000}));
    ASSERT_EQ(texts.size(), 1u);
    // The header picture with ypos 200 does not move the text after it off the top margin.
    EXPECT_EQ(texts[0].rect.Top, 1500);
    EXPECT_EQ(state.dataBottom, 28200);   // a footer picture limits nothing
}

TEST_F(TemplateTest, ProtocolReportsSkipHeaderPicturesAndTakeEveryFooterChildAsAText)
{
    // In the protocol dialect, header pictures are neither asked for nor drawn, and both height
    // attributes are ignored. Every footer child is a text, whatever its element name.
    const auto texts = DrawPage(Load("><header font=\"10\" height=\"100\"><img src=\"logo.png\"/><text value=\"a\"/>"
                                     "</header><footer height=\"2500\"><img src=\"x.png\" ypos=\"26000\"/>"
                                     "<note value=\"n\" ypos=\"27000\"/></footer>"),
                                28200, reports::kProtocolReportDialect);
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(OfKind(preview.PageOps(1), TCanvasOpKind::StretchDraw).empty());
    EXPECT_EQ(afterHeader, 1500 + L);   // no header height
    ASSERT_EQ(texts.size(), 3u);
    // texts[0] is the header's "a". The footer img has no value, so its text is empty.
    EXPECT_EQ(texts[1].text, "");
    EXPECT_EQ(texts[2].text, "n");
    // With the height ignored, the highest footer child sets the bottom: the img at 26000 is above
    // the note at 27000.
    EXPECT_EQ(state.dataBottom, 26000);   // no footer height; the img limits the data
}

TEST_F(TemplateTest, DataDescriptionColumnsAndMulticolumns)
{
    // Element names are matched in any case, since COLUMN is read, and note is skipped. Each
    // multicolumn gives one column per run name, with keys ending in ":" and the run's index. A
    // header "ref runname" takes the run names; other multicolumn headers are used as written, but
    // "ref_" gives an empty one.
    const TReportTemplate report = Load(
        "><data font=\"9\" headerstyle=\"BOLD\" lines_per_page=\"20\" align=\"Center\" xpos=\"3000\">"
        "<column header=\"Место\" ref=\"pos\" width=\"800\" align=\"right\"/>"
        "<note/><COLUMN header=\"Пилот\" ref=\"pilot_name\"/>"
        "<multicolumn header=\"ref runname\" ref=\"points\" width=\"1000\" align=\"center\"/>"
        "<multicolumn header=\"REF:x\" ref=\"best_lap_time\"/>"
        "<multicolumn header=\"ref_\" ref=\"b\"/></data>");
    const reports::TReportData data = report.ReadData({"A", platform::Ansi("Финал")});
    EXPECT_TRUE(data.present);
    EXPECT_EQ(data.font, 9);
    EXPECT_TRUE(data.headerBold);
    EXPECT_EQ(data.linesPerPage, 20);
    EXPECT_TRUE(data.centered);
    EXPECT_EQ(data.xpos, 3000);
    struct Column {
        std::string header;
        TTextFormat formats;
        int width;
        std::string key;
        bool operator==(const Column&) const = default;
    };
    std::vector<Column> columns;
    for (const auto& c : data.columns) columns.push_back({platform::Utf16ToUtf8(c.header), c.formats, c.width, c.key});
    // A column without its own width takes 1500, and without its own align takes no format, even
    // though the data element is centered.
    const std::vector<Column> expected{
        {"Место", tfRight, 800, "pos"},
        {"Пилот", 0, 1500, "pilot_name"},
        {"A", tfCenter, 1000, "points:0"},
        {"Финал", tfCenter, 1000, "points:1"},
        {"REF:x", 0, 1500, "best_lap_time:0"},
        {"REF:x", 0, 1500, "best_lap_time:1"},
        {"", 0, 1500, "b:0"},
        {"", 0, 1500, "b:1"},
    };
    EXPECT_EQ(columns, expected);
    // Worked width: 800 + 1500, then two run columns each of the three multicolumns, 2 × 1000 + 2
    // × 1500 + 2 × 1500 = 10300.
    EXPECT_EQ(data.TableWidth(), 800 + 1500 + 2000 + 3000 + 3000);
    EXPECT_TRUE(report.ReadData({}).columns.size() == 2);   // no extra runs: multicolumns add nothing
}

// One template for every order: "points" columns only where points order the report, "time"
// columns only where they do not; a column without the word or with another is always there.
TEST_F(TemplateTest, ColumnsOfAnOrderAreLeftOutOfTheOtherOrder)
{
    // The sort word is matched in any case; "laps" is neither order's word, so that column always
    // stays. The diff column has a width that is not a whole number, which matters only where that
    // column is read.
    const TReportTemplate report = Load(
        "><data><column ref=\"pos\"/><column ref=\"total_time\" sort=\"time\"/>"
        "<multicolumn header=\"runname\" ref=\"points\" sort=\"Points\"/><column ref=\"points\" sort=\"POINTS\"/>"
        "<column ref=\"diff\" sort=\"TIME\" width=\"x\"/><column ref=\"lap_count\" sort=\"laps\"/></data>");
    const auto keys = [&](bool pointsOrder) {
        std::vector<std::string> out;
        // ReadData is called with pointsOrder given; the call at 442 leaves it out and gets time
        // columns, so the default is not the points order.
        for (const auto& c : report.ReadData({"A", "B"}, pointsOrder).columns) out.push_back(c.key);
        return out;
    };
    // In the points order both time columns are left out without being read, so diff's bad width
    // never throws.
    EXPECT_EQ(keys(true), (std::vector<std::string>{"pos", "points:0", "points:1", "points", "lap_count"}));
    EXPECT_THROW(keys(false), EConvertError) << "a time column is read in full where it is drawn";
    const TReportTemplate timeOnly = Load(
        "><data><column ref=\"pos\"/><column ref=\"total_time\" sort=\"time\"/>"
        "<column ref=\"points\" sort=\"points\"/></data>");
    std::vector<std::string> out;
    for (const auto& c : timeOnly.ReadData({"A"}).columns) out.push_back(c.key);
    EXPECT_EQ(out, (std::vector<std::string>{"pos", "total_time"})) << "run reports are not ordered by points";
}

TEST_F(TemplateTest, DataThatIsMissingEmptyOrHasBadNumbers)
{
    // A template without a data element gives present false; a bare data element is present with
    // no children and zero numbers.
    EXPECT_FALSE(Load("><header font=\"10\"/>").ReadData({}).present);
    const reports::TReportData empty = Load("><data/>").ReadData({});
    EXPECT_TRUE(empty.present);
    EXPECT_FALSE(empty.hasChildren);
    EXPECT_FALSE(empty.font || empty.linesPerPage || empty.xpos);
    // A comment alone counts as a child, so hasChildren looks at any node inside data, not only
    // columns.
    EXPECT_TRUE(Load("><data><!-- none --></data>").ReadData({}).hasChildren);
    // Every number read from data, its columns or its multicolumns must be a whole number; even
    // "1e3" throws. Run "A" is given so the multicolumn is expanded and its width read.
    for (const char* body : {"><data font=\"big\"/>", "><data lines_per_page=\"many\"/>", "><data xpos=\"left\"/>",
                             "><data><column width=\"wide\"/></data>", "><data><multicolumn width=\"1e3\"/></data>"})
        EXPECT_THROW(Load(body).ReadData({"A"}), EConvertError) << body;
}

} // namespace
