// Builds an event from its input through the model's own setters, as the windows do: the header and
// marshals, a registry to seat from, groups and runs with their settings, line-ups with pilots,
// points and penalties, comments, and protocols; every text as an input keeps it, of any bytes and
// up to its limit, and the report templates' names as a folder lists them, of any bytes. Saves it, reads it back and saves again: the two saves must give the same bytes,
// and the event read back must be the one saved (its texts as the files keep them).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/datetime.h"
#include "event_roundtrip.h"
#include "session_folder.h"

namespace {

using namespace fuzzsupport;

const std::string& Root()
{
    static const TSessionFolder folder("roundtrip-event");
    return folder.path;
}

TDateTime AnyDate(FuzzedDataProvider& in)
{
    const auto year = in.ConsumeIntegralInRange<uint16_t>(1, 9999);
    const auto month = in.ConsumeIntegralInRange<uint16_t>(1, 12);
    const auto day = in.ConsumeIntegralInRange<uint16_t>(1, 28);
    return platform::EncodeDate(year, month, day);
}

// Points as a run keeps them in the file: two decimals.
float AnyPoints(FuzzedDataProvider& in) { return static_cast<float>(in.ConsumeIntegralInRange<int32_t>(-10000000, 10000000) / 100.0); }

// Report templates are chosen among the files of the templates folder, never typed; a name the folder
// lists may hold any bytes (a zip from elsewhere can carry such a file), and the files keep it held.
AnsiString AnyTemplate(FuzzedDataProvider& in)
{
    static const char* const kTemplates[] = {"default.xml", "protocol.xml", "\xCF\xF0\xEE\xF2\xEE\xEA\xEE\xEB.xml", "a b,c.xml"};
    if (in.ConsumeBool()) return in.ConsumeRandomLengthString(kMaxFileNameLength + 8);
    return kTemplates[in.ConsumeIntegralInRange<size_t>(0, std::size(kTemplates) - 1)];
}

void FillRun(FuzzedDataProvider& in, TSportEvent& event, TRun& run)
{
    run.SetName(LineInput(in, kMaxNameLength));
    run.SetPrintHeader(BoxInput(in, kMaxHeaderLineLength));
    run.SetReportTemplate(AnyTemplate(in));
    run.SetDate(AnyDate(in));
    run.SetTime(platform::EncodeTime(in.ConsumeIntegralInRange<uint16_t>(0, 23), in.ConsumeIntegralInRange<uint16_t>(0, 59), 0, 0));
    run.SetRunMode(static_cast<TRunMode>(AnyInt(in)));
    run.SetRunState(static_cast<TRunState>(AnyInt(in)));
    run.SetStartMode(AnyInt(in));
    run.SetZeroLap(AnyInt(in));
    run.SetMinLapTime(AnyInt(in));
    run.SetFinishMode(AnyInt(in));
    run.SetExtraLaps(AnyInt(in));
    run.SetTotalLaps(AnyInt(in));
    run.SetTotalTime(AnyInt(in));
    run.SetQualReq(AnyInt(in));
    run.SetQualNum(AnyInt(in));
    run.SetQualTime(AnyInt(in));
    run.SetSortMode(static_cast<TSortMode>(AnyInt(in)));
    run.SetQualLapsMode(AnyInt(in));
    run.SetQualLapsCount(AnyInt(in));
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) run.AddQualLapsListItem(AnyInt(in));
    run.SetPrintDetailedLaps(AnyInt(in));
    run.SetInvertDirection(AnyInt(in));
    run.SetCloseImmediately(AnyInt(in));
    run.SetPointsSchemaName(LineInput(in, kMaxSchemaNameLength));

    // The line-up: registered competitors dropped on the run, pilots seated on their places.
    std::vector<int32_t> ids;
    for (int i = 0; i < event.GetCompetitorCount(); ++i)
        if (in.ConsumeBool()) ids.push_back(event.GetCompetitor(i)->GetId());
    if (!run.WouldShareTransponder(ids))
        for (const int32_t id : ids) run.AddCompetitor(id, platform::Utf16ToCp1251(event.FindCompetitorById(id)->GetName()));
    for (int i = 0; i < run.GetCompetitorCount(); ++i) {
        TRunCompetitor* seat = run.GetCompetitor(i);
        if (event.GetFreeCompetitorCount() > 0 && in.ConsumeBool()) {
            const TFreeCompetitor* pilot = event.GetFreeCompetitor(in.ConsumeIntegralInRange(0, event.GetFreeCompetitorCount() - 1));
            seat->SetName(pilot->name);
            seat->freeCompetitorId = pilot->id;
        }
        seat->SetState(AnyInt(in));
        seat->SetStartPosition(AnyInt(in));
        seat->SetReserved(AnyInt(in));
        seat->SetPoints(AnyPoints(in));
        // Penalties as the penalty editor lets them: no total below 0 (the run has no passings).
        seat->SetLapsPenalty(in.ConsumeIntegralInRange<int32_t>(0, std::numeric_limits<int32_t>::max()));
        seat->SetTimePenalty(in.ConsumeIntegralInRange<int32_t>(0, std::numeric_limits<int32_t>::max()));
        seat->SetPositionPenalty(AnyInt(in));
        seat->SetPositionPenaltyTarget(in.ConsumeIntegralInRange<int32_t>(0, std::numeric_limits<int32_t>::max()));
    }
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n)
        run.Comments().push_back(TCommentItem{in.ConsumeIntegral<uint32_t>(), BoxInput(in, kMaxCommentLength, kMaxCommentLength)});
    run.CalculateResults();
}

void Fill(FuzzedDataProvider& in, TSportEvent& event)
{
    event.SetName(BoxInput(in, kMaxEventLineLength));
    event.SetPlace(LineInput(in, kMaxEventLineLength));
    const TDateTime start = AnyDate(in);
    event.SetDates(start, AnyDate(in));
    event.SetRaceChief(BoxInput(in, kMaxEventLineLength));
    event.SetMainArbiter(BoxInput(in, kMaxEventLineLength));
    event.SetMainSecretary(BoxInput(in, kMaxEventLineLength));
    event.SetOrganizer(BoxInput(in, kMaxEventLineLength));
    // The event dialog's three marshal boxes.
    for (int i = 0, n = in.ConsumeIntegralInRange(0, 3); i < n; ++i)
        event.SetMarshal(i, BoxInput(in, kMaxEventLineLength, kMaxEventLineLength));
    FillRegistry(in, event);

    std::vector<TRun*> runs;
    for (int g = in.ConsumeIntegralInRange(0, 2); g > 0; --g) {
        Dravik::TGroup* group = event.AddGroup(LineInput(in, kMaxNameLength));
        if (!group) break;
        for (int r = in.ConsumeIntegralInRange(0, 2); r > 0; --r) {
            TRun* run = event.AddRun(group, LineInput(in, kMaxNameLength));
            if (!run) break;
            FillRun(in, event, *run);
            runs.push_back(run);
        }
    }
    for (int p = in.ConsumeIntegralInRange(0, 2); p > 0; --p) {
        TComplexProtocol* protocol = event.AddProtocol(LineInput(in, kMaxProtocolNameLength));
        if (in.ConsumeBool()) event.SetProtocolName(event.GetProtocolCount() - 1, LineInput(in, kMaxProtocolNameLength));
        protocol->SetTemplate(AnyTemplate(in));
        protocol->SetHeader(BoxInput(in, kMaxHeaderLineLength));
        for (TRun* run : runs)
            if (in.ConsumeBool()) protocol->AddSourceRun(run);
        protocol->SetSortMode(static_cast<TSortMode>(AnyInt(in)));
        protocol->SetSplitClasses(AnyInt(in));
        protocol->SetPrintAllLaps(AnyInt(in));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const std::string folder = Root() + "/Events/E";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A first save and read give the event its class "Без класса", as every event opened has.
    std::make_unique<TSportEvent>("Fuzz", Root() + "/Events", nullptr, folder).reset();
    auto event = std::make_unique<TSportEvent>("Fuzz", Root() + "/Events", nullptr, folder);
    Fill(in, *event);

    Expect(event->Save(AnsiString(), false), "the first save", "written", "failed");
    const std::string evt = Read(folder + "/default.evt");
    const std::string reg = Read(folder + "/default.reg");
    const std::string saved = Describe(*event, true);

    auto back = std::make_unique<TSportEvent>("Fuzz", Root() + "/Events", nullptr, folder);
    Expect(Describe(*back, false) == saved, "the event read back", saved, Describe(*back, false));
    Expect(back->Save(AnsiString(), false), "the second save", "written", "failed");
    Expect(Read(folder + "/default.evt") == evt, "the event file saved again", evt, Read(folder + "/default.evt"));
    Expect(Read(folder + "/default.reg") == reg, "the registry saved again", reg, Read(folder + "/default.reg"));
    return 0;
}
