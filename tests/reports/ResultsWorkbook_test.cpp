// The results workbook read back from the file: its package is unzipped and its sheet, string and
// style parts are read as XML.
#include "reports/ResultsWorkbook.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <zip.h>

#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/TRunCompetitor.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/engine_run.h"

using namespace testsupport;

namespace {

// One part of a zip package as text; empty when the part or the package is missing.
std::string ReadPart(const std::string& package, const std::string& part)
{
    int error = 0;
    zip_t* zip = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!zip) return std::string();
    std::string text;
    zip_stat_t st;
    if (zip_stat(zip, part.c_str(), 0, &st) == 0) {
        if (zip_file_t* file = zip_fopen(zip, part.c_str(), 0)) {
            text.resize(st.size);
            const zip_int64_t n = zip_fread(file, text.data(), st.size);
            text.resize(n < 0 ? 0 : static_cast<size_t>(n));
            zip_fclose(file);
        }
    }
    zip_close(zip);
    return text;
}

struct Cell {
    std::string text;   // a string cell's text, or a number cell's value as written
    bool isString = false;
    std::string numberFormat;   // of the cell's style; empty for the default
};

// What a spreadsheet program would read of the workbook: sheet names, cells by reference ("B2"),
// and the width of each column given one.
struct ReadWorkbook {
    explicit ReadWorkbook(const std::string& path)
    {
        pugi::xml_document book;
        const std::string bookXml = ReadPart(path, "xl/workbook.xml");
        book.load_buffer(bookXml.data(), bookXml.size());
        for (pugi::xml_node s : book.document_element().child("sheets").children("sheet"))
            sheetNames.push_back(s.attribute("name").value());

        std::vector<std::string> strings;
        pugi::xml_document shared;
        const std::string sharedXml = ReadPart(path, "xl/sharedStrings.xml");
        shared.load_buffer(sharedXml.data(), sharedXml.size());
        for (pugi::xml_node si : shared.document_element().children("si")) strings.push_back(si.child_value("t"));

        // Style index -> number format code (the built-in 0 "General" stays empty).
        std::map<int, std::string> formats;
        std::vector<int> styleFormat;
        pugi::xml_document styles;
        const std::string stylesXml = ReadPart(path, "xl/styles.xml");
        styles.load_buffer(stylesXml.data(), stylesXml.size());
        const pugi::xml_node styleRoot = styles.document_element();
        for (pugi::xml_node f : styleRoot.child("numFmts").children("numFmt"))
            formats[std::stoi(f.attribute("numFmtId").value())] = f.attribute("formatCode").value();
        for (pugi::xml_node xf : styleRoot.child("cellXfs").children("xf"))
            styleFormat.push_back(std::stoi(xf.attribute("numFmtId").value()));

        sheet1Xml = ReadPart(path, "xl/worksheets/sheet1.xml");
        sheet2Xml = ReadPart(path, "xl/worksheets/sheet2.xml");
        pugi::xml_document sheet;
        sheet.load_buffer(sheet1Xml.data(), sheet1Xml.size());
        const pugi::xml_node root = sheet.document_element();
        if (!root) return;
        for (pugi::xml_node c : root.child("cols").children("col"))
            for (int k = std::stoi(c.attribute("min").value()); k <= std::stoi(c.attribute("max").value()); ++k)
                widths[k - 1] = std::stod(c.attribute("width").value());
        for (pugi::xml_node row : root.child("sheetData").children("row"))
            for (pugi::xml_node c : row.children("c")) {
                Cell cell;
                const std::string value = c.child_value("v");
                cell.isString = std::string(c.attribute("t").value()) == "s";
                cell.text = cell.isString ? strings.at(std::stoul(value)) : value;
                if (pugi::xml_attribute s = c.attribute("s"))
                    cell.numberFormat = formats[styleFormat.at(std::stoul(s.value()))];
                cells[c.attribute("r").value()] = cell;
                ++rowsOfCells[std::stoi(row.attribute("r").value())];
            }
    }
    std::string Text(const std::string& ref) const
    {
        auto it = cells.find(ref);
        return it == cells.end() ? "<none>" : it->second.text;
    }
    double Number(const std::string& ref) const
    {
        auto it = cells.find(ref);
        return it == cells.end() || it->second.isString ? -1.0 : std::stod(it->second.text);
    }

    std::vector<std::string> sheetNames;
    std::map<std::string, Cell> cells;
    std::map<int, int> rowsOfCells;   // row number (from 1) -> cells written
    std::map<int, double> widths;     // column (from 0) -> width as stored
    std::string sheet1Xml, sheet2Xml;
};

// A started run with competitors fed lap by lap (zero lap on, so every passing is a lap).
struct Field {
    Field()
    {
        r.Show();
        r.run->SetZeroLap(1);
        r.Event(kStartTime, kStartEvent);
    }
    TRunCompetitor* Add(int32_t transponder, int number, const char* utf8Name, std::initializer_list<int> laps)
    {
        std::vector<TimedHit> rows;
        int64_t t = 0;
        for (int lap : laps) rows.push_back({t += lap, transponder});
        TRunCompetitor* c = FeedHits(*r.run, rows)->competitor;
        c->SetName(platform::Ansi(utf8Name));
        c->SetNumber(number);
        return c;
    }
    TRunCompetitor* Idle(int registryId, int number, const char* utf8Name)
    {
        TRunCompetitor* c = r.run->SeatCompetitor(std::make_unique<TRunCompetitor>(registryId));
        c->SetName(platform::Ansi(utf8Name));
        c->SetNumber(number);
        return c;
    }
    ScopedClock clock;
    RunInFolder r;
};

TEST(ResultsWorkbook, HoldsTheResultsTableInResultOrderWithTimesAsFractionsOfADay)
{
    Field f;
    f.Add(1, 7, "Иванов Пётр", {90000, 83456, 85000});
    f.Add(2, 12, "Smith", {95000, 91000});
    f.Idle(30, 3, "Сидоров");
    f.r.run->SetSortMode(TSortMode::BestLap);
    f.r.run->CalculateResults();
    ASSERT_EQ(f.r.run->GetCompetitorCount(), 3);

    TempFolder out;
    std::string error;
    ASSERT_TRUE(reports::WriteResultsWorkbook(*f.r.run, out.File("Заезд 1.xlsx"), error)) << error;
    EXPECT_EQ(error, "");
    const ReadWorkbook book(out.File("Заезд 1.xlsx"));

    EXPECT_EQ(book.sheetNames, (std::vector<std::string>{"Результаты", "Покруговка"}));
    const std::vector<std::pair<std::string, std::string>> header = {
        {"A1", "Поз."}, {"B1", "Номер"}, {"C1", "Имя"}, {"D1", "Лучший круг"}, {"E1", "Кол-во кругов"}};
    for (const auto& [ref, text] : header) {
        EXPECT_EQ(book.Text(ref), text) << ref;
        EXPECT_TRUE(book.cells.at(ref).isString) << ref;
    }

    struct Row {
        int position, number;
        const char* name;
        int bestLap, laps;
    };
    const Row rows[] = {{1, 7, "Иванов Пётр", 83456, 3}, {2, 12, "Smith", 91000, 2}, {3, 3, "Сидоров", 0, 0}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 2);
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(book.Number("A" + n), rows[i].position);
        EXPECT_EQ(book.Number("B" + n), rows[i].number);
        EXPECT_EQ(book.Text("C" + n), rows[i].name);
        EXPECT_TRUE(book.cells.at("C" + n).isString);
        EXPECT_DOUBLE_EQ(book.Number("D" + n), rows[i].bestLap / 86400000.0);
        EXPECT_EQ(book.cells.at("D" + n).numberFormat, "mm:ss.000");
        EXPECT_EQ(book.cells.at("A" + n).numberFormat, "");
        EXPECT_EQ(book.Number("E" + n), rows[i].laps);
    }
    EXPECT_EQ(book.rowsOfCells, (std::map<int, int>{{1, 5}, {2, 5}, {3, 5}, {4, 5}}));

    // Widths of 23 and 16 characters, stored with the default font's cell padding as spreadsheet
    // programs keep them.
    EXPECT_EQ(book.widths, (std::map<int, double>{{2, 23.7109375}, {3, 16.7109375}, {4, 16.7109375}}));
    EXPECT_NE(book.sheet2Xml.find("<worksheet"), std::string::npos);
    EXPECT_EQ(book.sheet2Xml.find("<c "), std::string::npos);   // "Покруговка" is left empty
}

// Rows follow the run's order and count 1, 2, 3 whatever places or penalties say.
TEST(ResultsWorkbook, CountsPositionsInTheRunsOrderWhateverItsSortMode)
{
    Field f;
    f.Add(1, 1, "Первый", {60000, 60000})->SetPoints(5);
    f.Add(2, 2, "Второй", {61000, 61000})->SetPoints(20);
    f.Add(3, 3, "Третий", {59000})->SetPoints(12);
    f.r.run->SetSortMode(TSortMode::PointsDescending);   // points, descending
    f.r.run->CalculateResults();
    f.r.run->GetCompetitor(0)->SetPositionPenalty(2);

    TempFolder out;
    std::string error;
    ASSERT_TRUE(reports::WriteResultsWorkbook(*f.r.run, out.File("points.xlsx"), error)) << error;
    const ReadWorkbook book(out.File("points.xlsx"));
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i + 2);
        EXPECT_EQ(book.Number("A" + n), i + 1);
        EXPECT_EQ(book.Text("C" + n), platform::Cp1251ToUtf8(f.r.run->GetCompetitor(i)->GetName()));
    }
}

TEST(ResultsWorkbook, ARunWithoutCompetitorsHasTheHeaderRowOnly)
{
    Field f;
    TempFolder out;
    std::string error;
    ASSERT_TRUE(reports::WriteResultsWorkbook(*f.r.run, out.File("empty.xlsx"), error)) << error;
    const ReadWorkbook book(out.File("empty.xlsx"));
    EXPECT_EQ(book.rowsOfCells, (std::map<int, int>{{1, 5}}));
    EXPECT_EQ(book.sheetNames.size(), 2u);
}

// A name is converted whole: a long Cyrillic name keeps every character and no half of one.
TEST(ResultsWorkbook, ALongNameIsWrittenWhole)
{
    std::string longName;
    for (int i = 0; i < 700; ++i) longName += "Ж";   // 1400 bytes of UTF-8
    Field f;
    f.Idle(1, 1, longName.c_str());
    TempFolder out;
    std::string error;
    ASSERT_TRUE(reports::WriteResultsWorkbook(*f.r.run, out.File("long.xlsx"), error)) << error;
    EXPECT_EQ(ReadWorkbook(out.File("long.xlsx")).Text("C2"), longName);
}

TEST(ResultsWorkbook, ReplacesAnExistingFileAndLeavesNoTemporaryFile)
{
    Field f;
    f.Idle(1, 5, "Новый");
    TempFolder out;
    WriteFileBytes(out.File("r.xlsx"), "an older file");
    std::string error;
    ASSERT_TRUE(reports::WriteResultsWorkbook(*f.r.run, out.File("r.xlsx"), error)) << error;
    EXPECT_EQ(ReadWorkbook(out.File("r.xlsx")).Text("C2"), "Новый");
    struct stat st {};
    ASSERT_EQ(stat(out.File("r.xlsx").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(platform::ListFolder(out.Path(), "*", false), std::vector<std::string>{"r.xlsx"});
}

// What a killed export left beside its target (its temporary file of exactly the program's pattern)
// goes at the next export to that folder; a file of the user's that only looks like one stays.
TEST(ResultsWorkbook, AWriteRemovesTheTemporaryFileAKilledOneLeftAndNothingElse)
{
    Field f;
    f.Idle(1, 5, "Новый");
    TempFolder out;
    for (const char* name : {".workbook-Ab12Cd", ".workbook-abc", ".workbook-Ab12Cd.bak", "r.xlsx.workbook-Ab12Cd"})
        WriteFileBytes(out.File(name), "left");
    std::string error;
    ASSERT_TRUE(reports::WriteResultsWorkbook(*f.r.run, out.File("r.xlsx"), error)) << error;
    std::vector<std::string> names = platform::ListEntries(out.Path(), "*");
    EXPECT_EQ(names, (std::vector<std::string>{".workbook-Ab12Cd.bak", ".workbook-abc", "r.xlsx", "r.xlsx.workbook-Ab12Cd"}));
}

// A name that is a link to a workbook elsewhere is written through the link, which stays; a link to
// nothing is left as it is, said so, and nothing is made where it points.
TEST(ResultsWorkbook, ANameThatIsALinkIsWrittenThroughIt)
{
    Field f;
    f.Idle(1, 5, "Новый");
    TempFolder out, shared;
    WriteFileBytes(shared.File("club.xlsx"), "an older file");
    ASSERT_EQ(::symlink(shared.File("club.xlsx").c_str(), out.File("r.xlsx").c_str()), 0);
    ASSERT_EQ(::symlink(shared.File("gone.xlsx").c_str(), out.File("gone.xlsx").c_str()), 0);
    std::string error;
    ASSERT_TRUE(reports::WriteResultsWorkbook(*f.r.run, out.File("r.xlsx"), error)) << error;
    EXPECT_EQ(ReadWorkbook(shared.File("club.xlsx")).Text("C2"), "Новый");
    EXPECT_FALSE(reports::WriteResultsWorkbook(*f.r.run, out.File("gone.xlsx"), error));
    EXPECT_EQ(error.rfind("Не удалось записать файл", 0), 0u) << error;
    for (const char* name : {"r.xlsx", "gone.xlsx"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(out.File(name).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    EXPECT_EQ(platform::ListEntries(shared.Path(), "*"), std::vector<std::string>{"club.xlsx"});
    EXPECT_EQ(platform::ListEntries(out.Path(), "*"), (std::vector<std::string>{"gone.xlsx", "r.xlsx"}));
}

// A workbook that cannot be written says so, naming the file, and leaves nothing behind; a FIFO of
// the name, itself or at the end of a link, stays a FIFO.
TEST(ResultsWorkbook, AFileThatCannotBeWrittenIsReported)
{
    struct Case {
        const char* what;
        std::string name;   // inside the test folder
    };
    Field f;
    f.Idle(1, 5, "Кто-то");
    TempFolder out;
    ASSERT_TRUE(platform::CreateDirectory(out.File("folder.xlsx")));
    ASSERT_EQ(::mkfifo(out.File("fifo.xlsx").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("fifo.xlsx", out.File("linked.xlsx").c_str()), 0);
    const Case cases[] = {{"in a folder that does not exist", "missing/r.xlsx"},
                          {"over a folder of that name", "folder.xlsx"},
                          {"over a FIFO of that name", "fifo.xlsx"},
                          {"through a link to a FIFO", "linked.xlsx"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(reports::WriteResultsWorkbook(*f.r.run, out.File(c.name), error));
        EXPECT_NE(error.find(out.File(c.name)), std::string::npos) << error;
        EXPECT_EQ(error.rfind("Не удалось записать файл", 0), 0u) << error;
    }
    struct stat st {};
    ASSERT_EQ(::lstat(out.File("fifo.xlsx").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(platform::ListEntries(out.Path(), "*"), (std::vector<std::string>{"fifo.xlsx", "folder.xlsx", "linked.xlsx"}));
    EXPECT_EQ(platform::ListFolder(out.Path(), "*", true), std::vector<std::string>{"folder.xlsx"});
}

TEST(ResultsWorkbook, LapTimesBecomeFractionsOfADay)
{
    struct Case {
        const char* what;
        int ms;
        double days;
    };
    const Case cases[] = {
        {"no best lap", 0, 0.0},
        {"one millisecond", 1, 1.0 / 86400000.0},
        {"01:23.456", 83456, 83456.0 / 86400000.0},
        {"an hour", 3600000, 1.0 / 24.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(reports::LapTimeAsDays(c.ms), c.days) << c.what;
}

TEST(ResultsWorkbook, ProposesTheRunsNameAsTheFileName)
{
    struct Case {
        const char* runName;
        const char* proposed;
    };
    const Case cases[] = {{"Финал А", "Финал А.xlsx"}, {"Заезд 1/2", "Заезд 1_2.xlsx"}, {"", ".xlsx"}};
    for (const Case& c : cases) {
        TRun run(1, platform::Ansi(c.runName), "", nullptr, nullptr);
        EXPECT_EQ(reports::ProposedWorkbookName(run), c.proposed) << c.runName;
    }
}

} // namespace
