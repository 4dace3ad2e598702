// Fuzzes an event folder: whatever bytes "default.evt", "default.reg" and a run's hits file hold,
// the event opens as far as they are readable (or refuses an impossible date), its runs show and
// compute results, and once saved, a load and a save change nothing.
#include <stdlib.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/datetime.h"
#include "session_folder.h"

namespace {

// One folder for the whole fuzzing session.
const std::string& Root()
{
    static const fuzzsupport::TSessionFolder folder("event");
    return folder.path;
}

void Write(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Check(bool condition)
{
    if (!condition) __builtin_trap();
}

// The event's shape, to compare an event with the one its saved files give.
std::string Shape(const TSportEvent& event)
{
    std::string shape = std::to_string(event.GetMarshalCount()) + "|" + std::to_string(event.GetCompetitorCount()) + "|" +
                        std::to_string(event.GetFreeCompetitorCount()) + "|" + std::to_string(event.GetProtocolCount()) + "|";
    for (int g = 0; g < event.GetGroupCount(); ++g) {
        const Dravik::TGroup* group = event.GetGroup(g);
        shape += std::to_string(group->GetId()) + ":" + std::to_string(group->GetRunsCount()) + ",";
        for (int r = 0; r < group->GetRunsCount(); ++r)
            shape += std::to_string(group->GetRun(r)->GetId()) + "/" + std::to_string(group->GetRun(r)->GetCompetitorCount()) + ";";
    }
    return shape;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string folder = Root() + "/E";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Write(folder + "/default.evt", input.ConsumeRandomLengthString(size));
    Write(folder + "/default.reg", input.ConsumeRandomLengthString(size));
    Write(folder + "/00000001.run", input.ConsumeRemainingBytesAsString());

    std::unique_ptr<TSportEvent> event;
    try {
        event = std::make_unique<TSportEvent>("Fuzz", Root(), nullptr, folder);
    } catch (const EConvertError&) {
        return 0;   // an impossible date refuses the event, as it should
    }
    Check(event->FindClassById(-1) != nullptr);
    for (int g = 0; g < event->GetGroupCount(); ++g) {
        Dravik::TGroup* group = event->GetGroup(g);
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            TRun* run = group->GetRun(r);
            run->GetLogCount();
            run->CalculateResults();
            (void)run->GetLapsLeft();
            (void)run->GetRemainingTime();
            for (int k = 0; k < run->GetClassResultsCount(); ++k) run->AssignClassPoints(run->GetClassResultsId(k));
            const int32_t best[kSectorSlots] = {};
            for (int i = 0; i < run->GetCompetitorCount(); ++i)
                for (const char* key : {"pos", "diff", "last_sector_1", "last_lap_time_1", "best_sector_16", "combined_best_lap_time"})
                    (void)run->GetCompetitor(i)->BuildFeedRow(key, run->GetSortMode(), best, nullptr, nullptr);
        }
    }
    event->RebuildSchedule();
    event->Save(std::string(), false);
    event.reset();

    // Saving normalises what it read (numbers, missing fields); from then on a load and a save
    // change nothing: the same groups, runs and competitors, and the same registry bytes.
    auto once = std::make_unique<TSportEvent>("Fuzz", Root(), nullptr, folder);
    once->Save(std::string(), false);
    const std::string shape = Shape(*once);
    const std::string reg = Read(folder + "/default.reg");
    once.reset();
    auto twice = std::make_unique<TSportEvent>("Fuzz", Root(), nullptr, folder);
    Check(Shape(*twice) == shape);
    twice->Save(std::string(), false);
    Check(Read(folder + "/default.reg") == reg);
    return 0;
}
