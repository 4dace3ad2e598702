// The print layout file: written byte for byte as the golden file made from the file's rules,
// read back, and the reader's cases (repeated and unknown elements, header texts by UpdatedFromDB,
// a last line without its line end, short and overlong lines, bad hexadecimal).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "controls/Printconstructor.h"
#include "controls/TPrintHeader.h"
#include "controls/TPrintImage.h"
#include "controls/TPrintRaceResults.h"
#include "controls/TPrintRunResults.h"
#include "controls/TPrintText.h"
#include "controls/TPrintTopResults.h"
#include "platform/datetime.h"
#include "platform/gui/TCanvas.h"
#include "platform/textfile.h"
#include "support/temp_folder.h"

namespace {

// Binary mode, so CR LF pairs are compared byte for byte.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Scrambles plain lines as the file has them; the last one without CR LF when asked.
void WriteLayout(const std::string& path, const std::vector<std::string>& lines, bool lastLineEnded = true)
{
    std::string bytes;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The same arithmetic is applied to every byte of the line's ANSI form, and the cast to
        // char keeps only the low 8 bits of the int result.
        for (unsigned char b : platform::Ansi(lines[i])) bytes += static_cast<char>((b ^ 0x53) + 0xBD);
        // Only the final line can go without CR LF.
        if (lastLineEnded || i + 1 < lines.size()) bytes += "\r\n";
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

UnicodeString Path(const std::string& utf8) { return platform::Utf8ToUtf16(utf8); }

class LayoutFile : public ::testing::Test {
protected:
    std::string File(const std::string& name) { return folder.File(name); }

    testsupport::TempFolder folder;
    TPrintConstructor designer;
};

TEST_F(LayoutFile, TheDefaultLayoutIsWrittenAsTheGoldenFile)
{
    // The designer starts with four elements, so the text just added is element 4.
    designer.addElement(u"printText");
    static_cast<TPrintText*>(designer.element(4))->value = u"АБ";
    designer.addElement(u"printRaceCompetitors");
    designer.addElement(u"printRaceResults");
    // Adding elements sets the modified flag and a successful save clears it.
    ASSERT_EQ(designer.modified(), 1);
    designer.saveToFile(Path(File("layout.lay")));
    EXPECT_EQ(designer.modified(), 0);
    const std::string golden = ReadBytes(std::string(CONTROLS_GOLDEN_DIR) + "/default_layout.lay");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(ReadBytes(File("layout.lay")), golden);
}

TEST_F(LayoutFile, ReadingGivesTheElementsAndTheirSettingsButNoData)
{
    designer.addElement(u"printText");   // replaced by what the file holds
    // A press at the origin, before loading; the selection is expected to be empty after the load.
    designer.MouseDown(TPrintConstructor::TMouseButton::mbLeft, TPrintConstructor::ssLeft, 0, 0);
    designer.loadFromFile(Path(std::string(CONTROLS_GOLDEN_DIR) + "/default_layout.lay"));
    ASSERT_EQ(designer.elementCount(), 7);
    EXPECT_EQ(designer.modified(), 0);
    EXPECT_TRUE(designer.selection().empty());
    const char16_t* types[] = {u"printImage", u"printTopResults", u"printRunResults", u"printHeader",
                               u"printText", u"printRaceCompetitors", u"printRaceResults"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(designer.element(i)->typeName, types[i]);
    // topResults() and runResults() point at the loaded elements. Their data fields (topValues,
    // runCompetitors, startText, runNumber) are not read from the file.
    EXPECT_EQ(designer.topResults(), designer.element(1));
    EXPECT_EQ(designer.topResults()->topCount, 30);
    EXPECT_TRUE(designer.topResults()->topValues.empty());
    TPrintRunResults* run = designer.runResults();
    ASSERT_EQ(run, designer.element(2));
    EXPECT_EQ(run->colCount, 10);
    EXPECT_EQ(run->lapsPerPage, 25);
    EXPECT_TRUE(run->runCompetitors.empty());
    EXPECT_TRUE(run->startText.empty());
    EXPECT_EQ(run->runNumber, 0);
    EXPECT_EQ((std::vector<int>{run->x, run->y, run->width, run->height}), (std::vector<int>{1500, 5000, 21500, 13600}));
    EXPECT_EQ(static_cast<TPrintText*>(designer.element(4))->value, u"АБ");
    EXPECT_EQ(static_cast<TPrintHeader*>(designer.element(3))->leftText, u"ClubName");

    // Written again, the file is the same.
    designer.saveToFile(Path(File("again.lay")));
    // Saving what was loaded reproduces the golden file exactly.
    EXPECT_EQ(ReadBytes(File("again.lay")), ReadBytes(std::string(CONTROLS_GOLDEN_DIR) + "/default_layout.lay"));
}

TEST_F(LayoutFile, HeaderTextsComeFromTheFileOnlyWhenUpdatedFromDB)
{
    // With UpdatedFromDB set, header texts come from the file. Texts starting with "0x" are read
    // as hex pairs, and the left text is also stored as the designer's saved text.
    WriteLayout(File("db.lay"), {"UpdatedFromDB:1", "PrintElement:printHeader", "LeftText:0x4142",
                                 "RightText:0xc0c1", "CenterText:Центр"});
    designer.loadFromFile(Path(File("db.lay")));
    auto* header = static_cast<TPrintHeader*>(designer.element(0));
    EXPECT_EQ(header->leftText, u"AB");
    EXPECT_EQ(header->rightText, u"АБ");   // lower-case digits read too
    EXPECT_EQ(header->centerText, u"Центр");   // without "0x" the text as it stands
    EXPECT_EQ(designer.savedHeaderLeft(), u"AB");
    EXPECT_EQ(designer.UpdatedFromDB, 1);

    // With UpdatedFromDB 0, the file's texts are ignored and the header takes the designer's saved
    // texts, which persist from the previous load.
    WriteLayout(File("plain.lay"), {"UpdatedFromDB:0", "PrintElement:printHeader", "LeftText:0x5A5A", "RightText:0x"});
    designer.loadFromFile(Path(File("plain.lay")));
    header = static_cast<TPrintHeader*>(designer.element(0));
    EXPECT_EQ(header->leftText, u"AB");   // the designer's saved texts
    EXPECT_EQ(header->rightText, u"АБ");
    EXPECT_EQ(designer.savedHeaderLeft(), u"AB");
}

TEST_F(LayoutFile, ReaderCases)
{
    // Top-results keys apply to the most recent element whatever its type. Keys after the unknown
    // printChart land on the image before it. LapsPerPage finds no run-results element, the
    // garbage line is ignored, and the last line has no line end.
    WriteLayout(File("cases.lay"),
                {"PrintOrientation:0", "Position:5,5", "PrintElement:printTopResults", "ColCount:12",
                 "PrintElement:printTopResults", "TopCount:7", "PrintElement:printImage", "Position:100,200",
                 "PrintElement:printChart", "Position:0,0", "ImagePath:x", "LapsPerPage:9", "garbage line",
                 "PrintElement:printRaceResults", "RaceCompetitorsPerPage:4", "PrintElement:printText", "Value:0x414",
                 "FontSize:123"},
                false);
    designer.loadFromFile(Path(File("cases.lay")));
    ASSERT_EQ(designer.elementCount(), 5);
    // Orientation 0 gives a page width of 21000.
    EXPECT_EQ(designer.orientation(), 0);
    EXPECT_EQ(designer.pageWidth(), 21000);
    auto* firstTop = static_cast<TPrintTopResults*>(designer.element(0));
    EXPECT_EQ(firstTop->topCount, 12);   // either count key serves either table
    // With two top-results tables, topResults() returns the later one.
    EXPECT_EQ(designer.topResults(), designer.element(1));
    EXPECT_EQ(designer.topResults()->topCount, 7);
    // The unknown element adds nothing: its position moved the image before it.
    EXPECT_EQ(designer.element(2)->x, 0);
    EXPECT_EQ(designer.element(2)->y, 0);
    EXPECT_TRUE(static_cast<TPrintImage*>(designer.element(2))->imagePath.empty());
    EXPECT_EQ(static_cast<TPrintRaceResults*>(designer.element(3))->raceResultsPerPage, 4);
    auto* text = static_cast<TPrintText*>(designer.element(4));
    EXPECT_EQ(text->value, u"A\x04");       // a last single digit is a byte of its own
    EXPECT_EQ(text->fontSize, 123);         // the last line had no line end and lost nothing
    // No run-results element was read, so runResults() is null.
    EXPECT_EQ(designer.runResults(), nullptr);
}

// Numbers of a file from elsewhere are held within what a page holds before anything is drawn.
TEST_F(LayoutFile, PositionsSizesAndFontSizesAreHeldWithinWhatAPageHolds)
{
    // The largest and smallest int values are clamped to ±kLongestLength for position and size and
    // to ±TFont::kLargestSize for font sizes.
    WriteLayout(File("huge.lay"), {"PrintElement:printText", "Position:2147483647,-2147483648", "Size:2147483647,-2147483648",
                                   "FontSize:2147483647", "PrintElement:printText", "FontSize:-2147483648"});
    designer.loadFromFile(Path(File("huge.lay")));
    ASSERT_EQ(designer.elementCount(), 2);
    const TPrintElement* element = designer.element(0);
    EXPECT_EQ(element->x, kLongestLength);
    EXPECT_EQ(element->y, -kLongestLength);
    EXPECT_EQ(element->width, kLongestLength);
    EXPECT_EQ(element->height, -kLongestLength);
    EXPECT_EQ(static_cast<TPrintText*>(designer.element(0))->fontSize, TFont::kLargestSize);
    EXPECT_EQ(static_cast<TPrintText*>(designer.element(1))->fontSize, -TFont::kLargestSize);
}

TEST_F(LayoutFile, ABadHexPairStopsTheLoadKeepingWhatWasRead)
{
    // The bad pair throws EConvertError. The printText read before it stays, the printHeader after
    // it is never added, and the four starting elements are already gone.
    WriteLayout(File("bad.lay"), {"PrintElement:printText", "Value:0x41ZZ", "PrintElement:printHeader"});
    EXPECT_THROW(designer.loadFromFile(Path(File("bad.lay"))), EConvertError);
    EXPECT_EQ(designer.elementCount(), 1);
    EXPECT_EQ(designer.element(0)->typeName, u"printText");
}

TEST_F(LayoutFile, AFileThatCannotBeOpenedChangesNothing)
{
    // A missing file keeps all five elements, and a failed save leaves the modified flag set.
    designer.addElement(u"printText");
    designer.loadFromFile(Path(File("missing.lay")));
    EXPECT_EQ(designer.elementCount(), 5);
    designer.saveToFile(Path(File("no/such/folder/x.lay")));
    EXPECT_EQ(designer.modified(), 1);
}

TEST_F(LayoutFile, LongTextsAreCutToWhatALineReadsBackAndOverlongLinesAreSkipped)
{
    while (designer.elementCount() > 0) designer.deleteElement(designer.element(0));
    designer.addElement(u"printText");
    // 1500 characters are saved but 1018 are read back; the font size keeps its default of 500.
    static_cast<TPrintText*>(designer.element(0))->value = UnicodeString(1500, u'Ж');
    designer.saveToFile(Path(File("long.lay")));
    TPrintConstructor reader;
    reader.loadFromFile(Path(File("long.lay")));
    ASSERT_EQ(reader.elementCount(), 1);
    EXPECT_EQ(static_cast<TPrintText*>(reader.element(0))->value, UnicodeString(1018, u'Ж'));
    EXPECT_EQ(static_cast<TPrintText*>(reader.element(0))->fontSize, 500);

    // A line longer than the reader's buffer would read as several lines: it is skipped whole.
    WriteLayout(File("overlong.lay"),
                {"PrintElement:printText", "Value:" + std::string(2100, 'x') + "FontSize:77", "FontSize:66"});
    reader.loadFromFile(Path(File("overlong.lay")));
    ASSERT_EQ(reader.elementCount(), 1);
    EXPECT_EQ(static_cast<TPrintText*>(reader.element(0))->value, u"text");
    EXPECT_EQ(static_cast<TPrintText*>(reader.element(0))->fontSize, 66);
}

TEST_F(LayoutFile, SavingReplacesTheWholeFile)
{
    // A 100000-byte file of 'q' is replaced by the much shorter layout of an empty designer, with
    // nothing of the old content left.
    std::ofstream(File("old.lay"), std::ios::binary) << std::string(100000, 'q');
    while (designer.elementCount() > 0) designer.deleteElement(designer.element(0));
    designer.saveToFile(Path(File("old.lay")));
    const std::string bytes = ReadBytes(File("old.lay"));
    EXPECT_LT(bytes.size(), 100u);
    EXPECT_EQ(bytes.find('q'), std::string::npos);
}

} // namespace
