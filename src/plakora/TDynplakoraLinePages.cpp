// Line pages: one line per result row, from the compact boards to those with gaps, headers, names
// and a laps counter of their own. The bytes between the columns (0x01 ... 0x0E, 0x80 with a column,
// 0x81 with a code) and the blank fillers are what each board model expects, byte for byte.
#include <algorithm>
#include <string>

#include "plakora/PageText.h"
#include "plakora/ScoreboardCommands.h"
#include "plakora/TDynplakora.h"
#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

// The compact boards: row number, start number, two times and the laps.
struct CompactLayout {
    int lines;
    int y;
    int font;
    const char* line;  // of i, number, time, time, laps (without i when !rowNumber)
    int fillerA;
    int fillerB;
    bool rowNumber = true;
    // The result page of other pages: i, number, result time, laps, gap. Null: the line above.
    const char* resultLine = nullptr;
};

namespace {

const CompactLayout kModel100{8, 1, 10, "%d %2d %s %s %2d ", 0, 0, true, "%d %2d %s %2d %s "};
const CompactLayout kModel102{6, 1, 11, "%d %2d %s %s %2d ", 22, 22, true, "%d %2d %s %2d %s "};
const CompactLayout kModel105{8, 0, 10, "%d %2d %s %s %2d ", 22, 22, true, "%d %2d %s %2d %s "};
const CompactLayout kModel104{5, 19, 16, "%d %2d\x04\x03" "%s\x05\x04" "%s\x05\x04" "%2d", 20, 20};
const CompactLayout kModel107{6, 3, 16, "%d\x04\x04" "%2d\x04\x04" "%s\x04\x04" "%s\x04\x04" "%2d", 20, 20};
const CompactLayout kModel109{10, 19, 16, "%2d\x07\x04" "%2d\x05\x04" "%s\x05\x04" "%s\x01" "%3d", 20, 20};
const CompactLayout kModel112{8, 3, 16, "%d\x04" " %2d\x04" " %s \x04" "%s\x04" "%3d", 23, 20};
const CompactLayout kModel126{8, 3, 16, "%d\x02" " %2d\x02" " %s \x02" "%s\x03" " %3d", 23, 20};
const CompactLayout kModel106{8, 17, 27, "%2d\x04\x05" "%s\x04\x05" "%s %3d", 22, 22, false};

// Name column of the name pages: always 14 characters wide.
std::string Name14(const std::string& name)
{
    return platform::Format("%-14s", name.substr(0, 14).c_str());
}

} // namespace

template <typename Line>
std::string TDynplakora::Lines(int table, int count, int filler, Line line) const
{
    std::string text;
    for (int i = 1; i <= count; ++i) {
        const TScoreboardResult& row = Row(table, i);
        text += row.Position == 0 ? Blanks(filler) : line(i, row);
        text += "\r\n";
    }
    return text;
}

void TDynplakora::RenderCompact(int page, int model, const CompactLayout& layout)
{
    const int table = TableOfPage(page);
    const bool resultPage = table == 1 && layout.resultLine;
    auto line = [&](int i, const TScoreboardResult& row) {
        if (resultPage)
            return platform::Format(layout.resultLine, i, row.Value1, FormatBestTime(row.Value5, model).c_str(),
                                    row.Value4, FormatGap(row.Value6, model).c_str());
        const std::string best = FormatModelTime(row.Value2, model);
        const std::string last = FormatModelTime(row.Value3, model);
        if (!layout.rowNumber)
            return platform::Format(layout.line, row.Value1, best.c_str(), last.c_str(), row.Value4);
        return platform::Format(layout.line, i, row.Value1, best.c_str(), last.c_str(), row.Value4);
    };
    std::string text;
    if (layout.fillerA == 0) {
        // This board has no fillers: the page ends at the first empty row.
        for (int i = 1; i <= layout.lines && Row(table, i).Position != 0; ++i)
            text += line(i, Row(table, i)) + "\r\n";
    } else {
        text = Lines(table, layout.lines, table == 0 ? layout.fillerA : layout.fillerB, line);
    }
    QueueToModel(model, TextOut(0, layout.y, layout.font, text), kKeyPage);
}

void TDynplakora::RenderModel100(int, int page, int model) { RenderCompact(page, model, kModel100); }
void TDynplakora::RenderModel102(int, int page, int model) { RenderCompact(page, model, kModel102); }
void TDynplakora::RenderModel104(int, int page, int model) { RenderCompact(page, model, kModel104); }
void TDynplakora::RenderModel105(int, int page, int model) { RenderCompact(page, model, kModel105); }
void TDynplakora::RenderModel106(int, int page, int model) { RenderCompact(page, model, kModel106); }
void TDynplakora::RenderModel107(int, int page, int model) { RenderCompact(page, model, kModel107); }
void TDynplakora::RenderModel109(int, int page, int model) { RenderCompact(page, model, kModel109); }
// Models 112 and 116, 119 and 121 have one layout.
void TDynplakora::RenderModel112(int, int page, int model) { RenderCompact(page, model, kModel112); }
void TDynplakora::RenderModel119(int, int page, int model) { RenderCompact(page, model, kModel112); }
void TDynplakora::RenderModel126(int, int page, int model) { RenderCompact(page, model, kModel126); }

// Row number, start number, best and last time, gap and laps.
void TDynplakora::RenderModel113(int, int page, int model)
{
    const int table = TableOfPage(page);
    const std::string text = Lines(table, 6, table == 0 ? 30 : 20, [&](int i, const TScoreboardResult& row) {
        return platform::Format("%d \x04" "%2d \x04" "%s \x05" "%s \x05" "%s\x05" "%3d", i, row.Value1,
                                FormatModelTime(row.Value2, model).c_str(), FormatModelTime(row.Value3, model).c_str(),
                                FormatGap(row.Value6, model).c_str(), row.Value4);
    });
    QueueToModel(model, TextOut(0, 19, 16, text), kKeyPage);
}

void TDynplakora::RenderModel115(int, int page, int model)
{
    const int table = TableOfPage(page);
    const std::string text = Lines(table, 8, table == 0 ? 40 : 20, [&](int i, const TScoreboardResult& row) {
        return platform::Format("%d \x04" "%2d \x04" "%s \x05" "%s \x05" "%s\x05" "%3d", i, row.Value1,
                                FormatModelTime(row.Value2, model).c_str(), FormatModelTime(row.Value3, model).c_str(),
                                FormatGap(row.Value6, model).c_str(), row.Value4);
    });
    QueueToModel(model, TextOut2(0, 3, 16, text), kKeyPage);
}

// The best lap as seconds and hundredths, the laps at most 99.
void TDynplakora::RenderModel125(int, int page, int model)
{
    const std::string text = Lines(TableOfPage(page), 8, 37, [&](int i, const TScoreboardResult& row) {
        return platform::Format("%d \x01" "%3d \x02" "%s \x01" "%s \x01" "%s \x01" "%2d", i, row.Value1,
                                FormatShortTime(row.Value2, model).c_str(), FormatModelTime(row.Value3, model).c_str(),
                                FormatGap(row.Value6, model).c_str(), std::min(row.Value4, 99));
    });
    QueueToModel(model, TextOut2(0, 3, 16, text), kKeyPage);
}

// A header line over twelve lines; the column headers differ by table.
void TDynplakora::RenderModel108(int, int page, int model)
{
    const std::string numberSign = platform::Ansi("N№");
    std::string text;
    if (page == 0) {
        text = "   " + numberSign + " BEST  \x06" "LAST  \x01" "LAPS\r\n" +
               Lines(0, 12, 30, [&](int i, const TScoreboardResult& row) {
                   return platform::Format("%2d %2d %s %s %3d", i, row.Value1, FormatModelTime(row.Value2, model).c_str(),
                                           FormatModelTime(row.Value3, model).c_str(), row.Value4);
               });
    } else {
        text = "   " + numberSign + " LAST  \x06" "LAPS  \x01" "DIFF\r\n" +
               Lines(1, 12, 20, [&](int i, const TScoreboardResult& row) {
                   return platform::Format("%2d %2d %s \x05" "%3d %s", i, row.Value1,
                                           FormatModelTime(row.Value3, model).c_str(), row.Value4,
                                           FormatGap(row.Value6, model).c_str());
               });
    }
    QueueToModel(model, TextOut(0, 14, 14, text), kKeyPage);
}

// The lines, and the column headers as a second text in a font of their own.
void TDynplakora::RenderModel111(int, int page, int model)
{
    std::string lines;
    std::string header = "      \x02" "RACE TIME\r\n\r\n       \x02";
    if (page == 0) {
        lines = Lines(0, 6, 30, [&](int i, const TScoreboardResult& row) {
            return platform::Format("%d\x0e" "%2d\x0e" "%s\x0e" "%s\x04" "%3d", i, row.Value1,
                                    FormatModelTime(row.Value2, model).c_str(),
                                    FormatModelTime(row.Value3, model).c_str(), row.Value4);
        });
        header += "BEST     \x04" "LAST\r\nNUM    \x05" "LAP      \x04" "LAP   \x03" "LAPS";
    } else {
        lines = Lines(1, 6, 20, [&](int i, const TScoreboardResult& row) {
            return platform::Format("%d\x0e" "%2d\x0e" "%s\x04" "%3d\x0e" "%s", i, row.Value1,
                                    FormatModelTime(row.Value3, model).c_str(), row.Value4,
                                    FormatGap(row.Value6, model).c_str());
        });
        header += "LAST" + Blanks(20) + "\r\nNUM    \x05" "LAP   \x04" "LAPS     DIFF ";
    }
    const std::string pageCommand = TextOut(0, 40, 24, lines);
    const std::string headerCommand = TextOutFont(25, 2, 9, 1, header);
    // Per board: the lines first, then their header.
    std::lock_guard guard(thread_->Lock());
    for (auto& board : thread_->Boards()) {
        if (board->Model != model)
            continue;
        thread_->QueueCommand(pageCommand, kKeyPage, *board);
        thread_->QueueCommand(headerCommand, kKeyCaption, *board);
    }
}

// Names between the start number and the times; 0x80 and a byte place each column.
void TDynplakora::RenderModel127(int, int page, int model)
{
    // Times of a minute or more take room from the names, on both tables alike.
    int nameWidth = 8;
    for (int table : {0, 1})
        for (int i = 1; i <= 8; ++i)
            if (Row(table, i).Value2 > 59999)
                nameWidth = 6;
    const std::string text = Lines(TableOfPage(page), 8, 37, [&](int i, const TScoreboardResult& row) {
        return platform::Format("%d\x80\x10" "%2d\x80" "'%s\x80" "^%s\x80\x92" "%s\x80\xC4" "%s\x80\xEC" "%3d", i,
                                row.Value1, FormatName(row.Text1, nameWidth, model).c_str(),
                                FormatModelTime(row.Value2, model).c_str(), FormatModelTime(row.Value3, model).c_str(),
                                FormatGap(row.Value7, model).c_str(), row.Value4);
    });
    QueueToModel(model, TextOut2(0, 19, 16, text), kKeyPage);
}

// The run clock above ten lines. Page -1 (the clock alone changed) keeps the page shown before.
void TDynplakora::RenderModel133(int, int page, int model)
{
    if (page != -1)
        page133_ = page;
    const int table = TableOfPage(page133_);
    std::string text = platform::Format("\x80\xF1" "%02d:%02d:%02d\r\n", runSeconds_ / 3600, (runSeconds_ % 3600) / 60,
                                        runSeconds_ % 60);
    text += Lines(table, 10, 42, [&](int i, const TScoreboardResult& row) {
        return platform::Format("%-2d\x80\x15" "%2d\x80" ")%s\x80" "g%s\x80\x9f" "%s\x80\xD7" "%s\x81\x0c\x01" "%3d", i,
                                row.Value1, FormatName(row.Text1, 7, model).c_str(),
                                FormatModelTime(row.Value2, model).c_str(), FormatModelTime(row.Value3, model).c_str(),
                                FormatGap(table == 0 ? row.Value7 : row.Value6, model).c_str(), row.Value4);
    });
    QueueToModel(model, TextOut(0, 3, 16, text), kKeyPage);
}

void TDynplakora::RenderLapsPage(int model, const std::string& lapsCommand, const std::string& pageCommand)
{
    // The counter to every board of the model first, then the page.
    if (!lapsCommand.empty())
        QueueToModel(model, lapsCommand, kKeyClock);
    QueueToModel(model, pageCommand, kKeyPage);
}

std::string TDynplakora::LapsText() const
{
    // Right-aligned in six characters after the byte 0x06.
    return platform::Format("\x06" "%*s", 6, platform::Format("%d/%d", lapsDone_, lapsTotal_).c_str());
}

// Pages 0 ... 2 show times, pages 100 ... 102 names; pages 2 and 102 also the laps counter.
TDynplakora::LapsPageChoice TDynplakora::ChooseLapsPage(int page)
{
    switch (page) {
    case 0: return {0, false, false, true};
    case 1: return {1, false, false, true};
    case 2: return {1, false, true, true};
    case 100: return {0, true, false, true};
    case 101: return {1, true, false, true};
    case 102: return {1, true, true, true};
    default: return {1, false, false, false};  // no such page: the page text is empty
    }
}

std::string TDynplakora::NameLines(int table, int count) const
{
    return Lines(table, count, 20, [](int i, const TScoreboardResult& row) {
        return platform::Format("%d %3d %s  \x80\x93" "%2d", i, row.Value1, Name14(row.Text1).c_str(), row.Value4);
    });
}

// Times of models 123 and 138: a three-digit start number takes the place of the row number.
std::string TDynplakora::TimeLines123(int table, int count, int model) const
{
    return Lines(table, count, table == 0 ? 23 : 20, [&](int i, const TScoreboardResult& row) {
        const std::string best = FormatModelTime(row.Value2, model);
        const std::string last = FormatModelTime(row.Value3, model);
        if (row.Value1 < 100)
            return platform::Format("%d\x04" " %2d\x04" " %s \x04" "%s\x04" "%3d", i, row.Value1, best.c_str(),
                                    last.c_str(), row.Value4);
        return platform::Format("\x04" " %3d\x04" " %s \x04" "%s\x04" "%3d", row.Value1, best.c_str(), last.c_str(),
                                row.Value4);
    });
}

void TDynplakora::RenderModel123(int, int page, int model)
{
    const LapsPageChoice choice = ChooseLapsPage(page);
    std::string text;
    if (choice.known)
        text = choice.names ? NameLines(choice.table, 6) : TimeLines123(choice.table, 6, model);
    RenderLapsPage(model, choice.laps ? TextOut(113, 3, 16, LapsText()) : std::string(), TextOut(0, 19, 16, text));
}

void TDynplakora::RenderModel138(int, int page, int model)
{
    const LapsPageChoice choice = ChooseLapsPage(page);
    std::string text;
    if (choice.known)
        text = choice.names ? NameLines(choice.table, 8) : TimeLines123(choice.table, 8, model);
    RenderLapsPage(model, choice.laps ? TextOut2(177, 3, 16, LapsText()) : std::string(), TextOut2(0, 3, 16, text));
}

void TDynplakora::RenderModel136(int, int page, int model)
{
    const LapsPageChoice choice = ChooseLapsPage(page);
    std::string text;
    if (choice.known && choice.names) {
        text = NameLines(choice.table, 10);
    } else if (choice.known) {
        text = Lines(choice.table, 10, 33, [&](int i, const TScoreboardResult& row) {
            return platform::Format("%2d\x80\x1a" "%2d\x80" "5%s\x80" "k%s\x80\xa1" "%s\x80\xCC" "%3d", i, row.Value1,
                                    FormatModelTime(row.Value2, model).c_str(),
                                    FormatModelTime(row.Value3, model).c_str(), FormatGap(row.Value6, model).c_str(),
                                    row.Value4);
        });
    }
    // The counter stands beside the clock on the time page, further left on the name page.
    const int lapsX = choice.names ? 113 : 177;
    RenderLapsPage(model, choice.laps ? TextOut(lapsX, 3, 16, LapsText()) : std::string(), TextOut(0, 19, 16, text));
}

void TDynplakora::RenderModel129(int, int page, int model)
{
    const int table = TableOfPage(page);
    const std::string text = Lines(table, 12, table == 0 ? 23 : 20, [&](int i, const TScoreboardResult& row) {
        const std::string best = FormatModelTime(row.Value2, model);
        const std::string last = FormatModelTime(row.Value3, model);
        if (row.Value1 < 100)
            return platform::Format("%2d\x02" " %2d\x02" " %s \x03" "%s\x02" "%3d", i, row.Value1, best.c_str(),
                                    last.c_str(), row.Value4);
        return platform::Format("\x02" " %3d\x02" " %s \x03" "%s\x02" "%3d", row.Value1, best.c_str(), last.c_str(),
                                row.Value4);
    });
    RenderLapsPage(model, page == 2 ? TextOut(113, 3, 16, LapsText()) : std::string(), TextOut(0, 35, 16, text));
}

// No row number: the start number cut to its last two digits.
void TDynplakora::RenderModel137(int, int page, int model)
{
    const std::string text = Lines(TableOfPage(page), 10, 23, [&](int, const TScoreboardResult& row) {
        return platform::Format("%2d\x80" ")%s\x80" "g%s\x80\xa4" "%3d", row.Value1 % 100,
                                FormatModelTime(row.Value2, model).c_str(), FormatModelTime(row.Value3, model).c_str(),
                                row.Value4);
    });
    const std::string laps = platform::Format("%d/%d", lapsDone_, lapsTotal_);
    RenderLapsPage(model, page == 2 ? TextOut(134, 0, 16, laps) : std::string(), TextOut(0, 16, 23, text));
}

void TDynplakora::RenderModel139(int, int page, int model)
{
    const std::string text = Lines(TableOfPage(page), 10, 23, [&](int, const TScoreboardResult& row) {
        return platform::Format("%2d  \x80\x1e" "%s  \x80" "a%s  \x80\xa4" "%3d", row.Value1 % 100,
                                FormatModelTime(row.Value2, model).c_str(), FormatModelTime(row.Value3, model).c_str(),
                                std::min(row.Value4, 999));
    });
    QueueToModel(model, TextOut2(0, 17, 21, text), kKeyPage);
}

} // namespace plakora
