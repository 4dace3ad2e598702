// Fuzzes a run's hits file: whatever bytes the file holds, reading it must give a run whose hits
// are in time order, whose lists point only at hits and competitors it holds (also after a hit is
// deleted), and which replays without harm.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/TRun.h"
#include "support/run_references.h"
#include "session_folder.h"

namespace {

// Nothing the run keeps may name a hit or competitor it has freed.
void CheckReferences(TRun& run)
{
    if (!testsupport::FirstDanglingReference(run).empty())
        __builtin_trap();
}

// One folder for the whole fuzzing session.
const std::string& Folder()
{
    static const fuzzsupport::TSessionFolder folder("hits");
    return folder.path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(Folder() + "/00000001.run", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    TRun run(1, "Fuzz", Folder(), nullptr, nullptr);
    const int shown = run.GetLogCount();
    const auto& hits = run.Hits();
    for (size_t i = 1; i < hits.size(); ++i) {
        if (hits[i - 1]->time > hits[i]->time)
            __builtin_trap();
    }
    for (int i = 0; i < shown; ++i) {
        const TRunHit* hit = run.GetLogHit(i);
        if (!hit || hit->index < 0 || static_cast<size_t>(hit->index) >= hits.size() || hits[hit->index] != hit)
            __builtin_trap();
    }
    CheckReferences(run);
    if (shown > 0) {
        run.DeleteHit(static_cast<unsigned>(size % static_cast<size_t>(shown)));
        CheckReferences(run);
    }
    run.Recalculate(false);
    run.SetSortMode(static_cast<TSortMode>(size % 5));
    run.CalculateResults();
    run.ComputeAllClassGaps();
    CheckReferences(run);
    for (int i = 0; i < run.GetCompetitorCount(); ++i) {
        const TRunCompetitor* c = run.GetCompetitor(i);
        (void)c->GetGapText(run.GetSortMode(), false);
        (void)c->GetTimeText(1);
    }
    return 0;
}
