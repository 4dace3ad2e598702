// Edits an event's registry from its input as the registration page does, through the model's own
// setters: classes added, renamed, given short names and points schemas, deleted; competitors added,
// every column typed, sorted, deleted; pilots added, renamed, sorted, deleted. Every text as an input
// keeps it, of any bytes and up to its limit. Saves it, reads it back and saves again: the two saves
// must give the same bytes, and the registry read back must be the one saved.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "event_roundtrip.h"
#include "model/TPointsSchemas.h"
#include "session_folder.h"

namespace {

using namespace fuzzsupport;

const std::string& Root()
{
    static const TSessionFolder folder("roundtrip-registry");
    return folder.path;
}

// The rows of the class list: the classes sorted as the page sorts them, the built-in one (last) no row.
int ClassRows(TSportEvent& event) { return event.SortClasses() + (event.FindClassById(-1) ? 0 : 1); }

void Edit(FuzzedDataProvider& in, TSportEvent& event)
{
    for (int step = 0; step < 40 && in.remaining_bytes() > 0; ++step) {
        const int rows = ClassRows(event);
        const int competitors = event.GetCompetitorCount();
        const int pilots = event.GetFreeCompetitorCount();
        switch (in.ConsumeIntegralInRange(0, 12)) {
        case 0:
            event.AddClass(LineInput(in, kMaxNameLength));
            break;
        case 1:
            if (rows > 0) event.SetClassField(in.ConsumeIntegralInRange(0, rows - 1), LineInput(in, kMaxNameLength), 1, 0);
            break;
        case 2:
            if (rows > 0) event.SetClassField(in.ConsumeIntegralInRange(0, rows - 1), LineInput(in, kMaxNameLength), 2, 0);
            break;
        case 3:
            if (rows > 0)
                event.SetClassField(in.ConsumeIntegralInRange(0, rows - 1), AnsiString(), 4,
                                    in.ConsumeIntegralInRange(0, event.GetPointsSchemas()->GetCount() - 1));
            break;
        case 4:
            if (rows > 0) event.DeleteClass(in.ConsumeIntegralInRange(0, rows - 1));
            break;
        case 5:
            event.AddCompetitor();
            break;
        case 6:
            if (competitors > 0) {
                const int column = in.ConsumeIntegralInRange(1, 5);
                const AnsiString text = column == 1 || column == 5 ? NumberInput(in) : LineInput(in, kMaxNameLength);
                event.SetCompetitorField(in.ConsumeIntegralInRange(0, competitors - 1), text, column,
                                         in.ConsumeIntegralInRange(0, std::max(rows, 1)));
            }
            break;
        case 7:
            if (competitors > 0) event.DeleteCompetitor(in.ConsumeIntegralInRange(0, competitors - 1));
            break;
        case 8:
            event.SortCompetitors(in.ConsumeIntegralInRange(0, 6));
            break;
        case 9:
            event.AddFreeCompetitor(LineInput(in, kMaxNameLength));
            break;
        case 10:
            if (pilots > 0) event.SetFreeCompetitorName(in.ConsumeIntegralInRange(0, pilots - 1), LineInput(in, kMaxNameLength));
            break;
        case 11:
            if (pilots > 0) event.DeleteFreeCompetitor(in.ConsumeIntegralInRange(0, pilots - 1));
            break;
        default:
            event.SortFreeCompetitors(1, nullptr);
            break;
        }
    }
    ClassRows(event);   // the page shows the classes sorted
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string events = Root() + "/Events";
    const std::string folder = events + "/E";
    std::filesystem::remove_all(Root());
    std::filesystem::create_directories(folder);
    // A first save and read give the event its class "Без класса", as every event opened has.
    std::make_unique<TSportEvent>("Fuzz", events, nullptr, folder).reset();
    auto event = std::make_unique<TSportEvent>("Fuzz", events, nullptr, folder);
    // Two points schemas a class may take.
    event->GetPointsSchemas()->AddScheme("F1", {25, 18, 15});
    event->GetPointsSchemas()->AddScheme("Kart", {10, 8});
    Edit(in, *event);

    Expect(event->Save(AnsiString(), false), "the first save", "written", "failed");
    const std::string evt = Read(folder + "/default.evt");
    const std::string reg = Read(folder + "/default.reg");
    const std::string saved = Describe(*event, true);

    auto back = std::make_unique<TSportEvent>("Fuzz", events, nullptr, folder);
    Expect(Describe(*back, false) == saved, "the registry read back", saved, Describe(*back, false));
    Expect(back->Save(AnsiString(), false), "the second save", "written", "failed");
    Expect(Read(folder + "/default.reg") == reg, "the registry saved again", reg, Read(folder + "/default.reg"));
    Expect(Read(folder + "/default.evt") == evt, "the event file saved again", evt, Read(folder + "/default.evt"));
    return 0;
}
