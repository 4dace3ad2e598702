// Results pages by board model: ShowResults hands every board to the renderer of its model, and the
// renderer queues its page for every board of that model.
#include <string>

#include "plakora/PageText.h"
#include "plakora/ScoreboardCommands.h"
#include "plakora/TDynplakora.h"
#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

namespace {

using Renderer = void (*)(TDynplakora& controller, int force, int page, int model, int subModel);

// One row of kRenderers: a board model number and the function that draws its results page;
// RenderBoard takes the first row whose model matches.
struct RendererEntry {
    int model;
    Renderer render;
};

// Every board model that has a results page. Models not listed here (101, 103, 110, 120, 122, 128,
// 130, 131, 140, 141, 143 ... 147, 151, 152, 0 and anything outside 99 ... 153) get none.
constexpr RendererEntry kRenderers[] = {
    {99, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel99(force, page, model); }},
    {100, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel100(force, page, model); }},
    {102, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel102(force, page, model); }},
    {104, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel104(force, page, model); }},
    {105, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel105(force, page, model); }},
    {106, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel106(force, page, model); }},
    {107, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel107(force, page, model); }},
    {108, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel108(force, page, model); }},
    {109, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel109(force, page, model); }},
    {111, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel111(force, page, model); }},
    {112, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel112(force, page, model); }},
    {113, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel113(force, page, model); }},
    {114, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel114(force, page, model); }},
    {115, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel115(force, page, model); }},
    {116, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel112(force, page, model); }},
    {117, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel117(force, page, model); }},
    {118, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel118(force, page, model); }},
    {119, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel119(force, page, model); }},
    {121, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel119(force, page, model); }},
    {123, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel123(force, page, model); }},
    {124, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel124(force, page, model); }},
    {125, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel125(force, page, model); }},
    {126, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel126(force, page, model); }},
    {127, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel127(force, page, model); }},
    {129, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel129(force, page, model); }},
    {132, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel132(force, page, model); }},
    {133, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel133(force, page, model); }},
    {134, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel134(force, page, model); }},
    {135, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel117(force, page, model); }},
    {136, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel136(force, page, model); }},
    {137, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel137(force, page, model); }},
    {138, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel138(force, page, model); }},
    {139, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel139(force, page, model); }},
    {142, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel142(force, page, model); }},
    {148, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel148(force, page, model); }},
    {149, [](TDynplakora& c, int force, int page, int model, int subModel) {
         // Model 149 is the only entry that passes subModel on; every other entry ignores its last
         // parameter, and models 116, 121 and 135 reuse the renderers of 112, 119 and 117.
         c.RenderModel149(force, page, model, subModel);
     }},
    {150, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel150(force, page, model); }},
    {153, [](TDynplakora& c, int force, int page, int model, int) { c.RenderModel153(force, page, model); }},
};

// Gives the %u and %02u conversions below an argument of the matching unsigned type; a negative
// value becomes a large unsigned number, not a minus sign.
unsigned U(int v)
{
    return static_cast<unsigned>(v);
}

} // namespace

// Scans kRenderers linearly and calls the first match with force, page and subModel unchanged; a
// model without an entry, such as 101 or 0, queues nothing and the call just returns.
void TDynplakora::RenderBoard(int model, int subModel, int force, int page)
{
    for (const RendererEntry& entry : kRenderers) {
        if (entry.model == model) {
            entry.render(*this, force, page, model, subModel);
            return;
        }
    }
}

// Pages 0 and 1 show six rows of table 0 or table 1 as text lines, pages 2 to 4 show twelve rows
// as a two-column grid, and any negative page gives six empty lines; the force argument is
// ignored.
void TDynplakora::RenderModel99(int, int page, int model)
{
    std::string text;
    if (page < 2) {
        // Six lines at x 0, y 1 in font 11.
        for (int i = 1; i <= 6; ++i) {
            // Any negative page, such as the -1 that QueueRunTime passes, lands here, so neither
            // table is read.
            if (page < 0) {
                text += "\r\n";
                continue;
            }
            const TScoreboardResult& row = Row(page == 0 ? 0 : 1, i);
            // A row with position 0 counts as empty and prints as 22 spaces.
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
    // Pages 2 and 3 read table 0 and page 4 reads table 1; cells[0] stays unused so that cell n
    // holds row n.
    for (int n = 1; n <= 12; ++n) {
        const TScoreboardResult& row = Row(page == 4 ? 1 : 0, n);
        std::string& cell = cells[n];
        if (page == 2) {
            cell = row.Position == 0
                       ? Blanks(9) + "\t"
                       : platform::Format("%02u %s", U(row.Value1), FormatLapTime(U(row.Value2), 2).c_str());
        } else if (page == 3) {
            // Page 3 numbers its cells: 1 to 6 print the number unpadded and 7 to 12 pad it to two
            // digits, so 7 prints as " 7" and lines up with 10 to 12 in the right column.
            if (row.Position == 0)
                cell = Blanks(9) + "\t ";
            else
                cell = platform::Format(n <= 6 ? "%u\t%2u\t%s " : "%2u\t%2u\t%s ", U(n), U(row.Value1),
                                        FormatLapTime(U(row.Value2), 0).c_str());
        } else if (row.Position == 0) {
            cell = n == 1 ? " \t  \t  \x01" "  \x01" "  \t" : " \t  \t   \x01" "  \t\t\t";
        } else if (n == 1) {
            // On page 4 only row 1 shows its best lap from Value5; rows 2 to 12 show the gap from
            // Value6, and row 7, which starts the right column, carries extra leading bytes.
            cell = platform::Format("%u\t%2u\t%s\t", 1u, U(row.Value1), FormatLapTime(U(row.Value5), 1).c_str());
        } else if (n <= 6) {
            cell = platform::Format("%u\t%2u\t%s\t\t\t", U(n), U(row.Value1), FormatGapShort(row.Value6).c_str());
        } else if (n == 7) {
            cell = platform::Format("\x01\x01" "%u\t%2u\t%s ", 7u, U(row.Value1), FormatGapShort(row.Value6).c_str());
        } else {
            cell = platform::Format("%2u\t%2u\t%s ", U(n), U(row.Value1), FormatGapShort(row.Value6).c_str());
        }
    }

    // Only page 2 puts two spaces between the columns; pages 3 and 4 rely on the tabs inside the
    // cells.
    const char* between = page == 2 ? "  " : "";
    // Page 4 opens with a header plus a lap line from lapsDone_ and lapsTotal_, e.g. 3 and 10
    // print "  3/10" and then padding; pages 2 and 3 get a header with other parameters and no lap
    // line.
    if (page == 4) {
        text = "SCOREBOARD:TEXTOUT,0,0,0,9," + platform::Ansi("КРУГ") +
               platform::Format(" %2u/%-2u    \t        \r\n", U(lapsDone_), U(lapsTotal_));
    } else {
        text = "SCOREBOARD:TEXTOUT,0,0,10,9,";
    }
    for (int k = 1; k <= 6; ++k)
        text += cells[k] + between + cells[k + 6] + "\r\n";
    // The text already begins with its own command header, so it is queued as is, not wrapped by
    // TextOut as on pages 0 and 1.
    QueueToModel(model, text, kKeyPage);
}

} // namespace plakora
