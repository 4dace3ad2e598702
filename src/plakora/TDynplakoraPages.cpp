// Results pages by board model: ShowResults hands every board to the renderer of its model, and the
// renderer queues its page for every board of that model.
#include <string>

#include "plakora/ScoreboardCommands.h"
#include "plakora/TDynplakora.h"
#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

namespace {

using Renderer = void (*)(TDynplakora& controller, int force, int page, int model, int subModel);

struct RendererEntry {
    int model;
    Renderer render;  // null: the model has a page layout that is not built yet, it gets no page
};

// Every board model that has a results page. Models not listed here (101, 103, 110, 120, 122, 128,
// 130, 131, 140, 141, 143 ... 147, 151, 152, 0 and anything outside 99 ... 153) get none.
constexpr RendererEntry kRenderers[] = {
    {99, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel99(force, page, model); }},
    {100, nullptr}, {102, nullptr}, {104, nullptr}, {105, nullptr}, {106, nullptr}, {107, nullptr},
    {108, nullptr}, {109, nullptr}, {111, nullptr}, {112, nullptr}, {113, nullptr}, {114, nullptr},
    {115, nullptr}, {116, nullptr}, {117, nullptr}, {118, nullptr}, {119, nullptr}, {121, nullptr},
    {123, nullptr}, {124, nullptr}, {125, nullptr}, {126, nullptr}, {127, nullptr}, {129, nullptr},
    {132, nullptr}, {133, nullptr}, {134, nullptr}, {135, nullptr}, {136, nullptr}, {137, nullptr},
    {138, nullptr}, {139, nullptr}, {142, nullptr}, {148, nullptr}, {149, nullptr}, {150, nullptr},
    {153, nullptr},
};

// An empty line overwrites what the board showed there.
std::string Blanks(int count)
{
    return std::string(static_cast<size_t>(count), ' ');
}

unsigned U(int v)
{
    return static_cast<unsigned>(v);
}

} // namespace

void TDynplakora::RenderBoard(int model, int subModel, int force, int page)
{
    for (const RendererEntry& entry : kRenderers) {
        if (entry.model == model) {
            if (entry.render)
                entry.render(*this, force, page, model, subModel);
            return;
        }
    }
}

void TDynplakora::RenderModel99(int, int page, int model)
{
    std::string text;
    if (page < 2) {
        // Six lines at x 0, y 1 in font 11.
        for (int i = 1; i <= 6; ++i) {
            if (page < 0) {
                text += "\r\n";
                continue;
            }
            const TScoreboardResult& row = Row(page == 0 ? 0 : 1, i);
            if (row.Position == 0) {
                text += Blanks(22) + "\r\n";
            } else if (page == 0) {
                text += platform::Format("%d \x01\x01" "%2d\x01" " %s %s %2d \r\n", i, row.Value1,
                                         FormatModelTime(row.Value2, 99).c_str(),
                                         FormatModelTime(row.Value3, 99).c_str(), row.Value4);
            } else if (row.Position == 1 && lapsTotal_ > 0) {
                text += platform::Format("%d %2d %s %2d %d/%d \r\n", i, row.Value1,
                                         FormatBestTime(row.Value5, 99).c_str(), row.Value4, lapsDone_, lapsTotal_);
            } else {
                text += platform::Format("%d %2d %s %2d %s \r\n", i, row.Value1,
                                         FormatBestTime(row.Value5, 99).c_str(), row.Value4,
                                         FormatGap(row.Value6, 99).c_str());
            }
        }
        QueueToModel(model, TextOut(0, 1, 11, text), kKeyPage);
        return;
    }
    if (page > 4)
        return;  // no such page: queue nothing rather than an empty text that would block the queue

    // Pages 2 to 4: twelve cells in two columns of six lines, cell k beside cell k + 6.
    std::string cells[13];
    for (int n = 1; n <= 12; ++n) {
        const TScoreboardResult& row = Row(page == 4 ? 1 : 0, n);
        std::string& cell = cells[n];
        if (page == 2) {
            cell = row.Position == 0
                       ? Blanks(9) + "\t"
                       : platform::Format("%02u %s", U(row.Value1), FormatLapTime(U(row.Value2), 2).c_str());
        } else if (page == 3) {
            if (row.Position == 0)
                cell = Blanks(9) + "\t ";
            else
                cell = platform::Format(n <= 6 ? "%u\t%2u\t%s " : "%2u\t%2u\t%s ", U(n), U(row.Value1),
                                        FormatLapTime(U(row.Value2), 0).c_str());
        } else if (row.Position == 0) {
            cell = n == 1 ? " \t  \t  \x01" "  \x01" "  \t" : " \t  \t   \x01" "  \t\t\t";
        } else if (n == 1) {
            cell = platform::Format("%u\t%2u\t%s\t", 1u, U(row.Value1), FormatLapTime(U(row.Value5), 1).c_str());
        } else if (n <= 6) {
            cell = platform::Format("%u\t%2u\t%s\t\t\t", U(n), U(row.Value1), FormatGapShort(row.Value6).c_str());
        } else if (n == 7) {
            cell = platform::Format("\x01\x01" "%u\t%2u\t%s ", 7u, U(row.Value1), FormatGapShort(row.Value6).c_str());
        } else {
            cell = platform::Format("%2u\t%2u\t%s ", U(n), U(row.Value1), FormatGapShort(row.Value6).c_str());
        }
    }

    const char* between = page == 2 ? "  " : "";
    if (page == 4) {
        text = "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("КРУГ") +
               platform::Format(" %2u/%-2u    \t        \r\n", U(lapsDone_), U(lapsTotal_));
    } else {
        text = "SCOREBOARD:TEXTOUT,0,0,10,9,";
    }
    for (int k = 1; k <= 6; ++k)
        text += cells[k] + between + cells[k + 6] + "\r\n";
    QueueToModel(model, text, kKeyPage);
}

} // namespace plakora
