#pragma once
// The event the PDF tests print: a cup with its place, dates and officials, the classes "Юниоры"
// and "Взрослые", and one competitor per name, numbered from 1 with transponder 100 + number
// (every third one a junior); and its heats, driven lap by lap.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "engine/TRunHit.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/datetime.h"
#include "platform/strings.h"
#include "support/engine_run.h"
#include "support/registered_competitor.h"

namespace testsupport {

template <std::size_t N>
void FillAutumnCup(TSportEvent& event, const char* const (&names)[N])
{
    event.SetName(platform::Ansi("Кубок осени"));
    event.SetPlace(platform::Ansi("Картодром «Мячково»"));
    event.SetDates(platform::EncodeDate(2024, 9, 14), platform::EncodeDate(2024, 9, 15));
    event.SetRaceChief(platform::Ansi("Сидоров А. В."));
    event.SetMainArbiter(platform::Ansi("Быстров Г. Л."));
    event.SetMainSecretary(platform::Ansi("Орлова Е. Н."));
    const int32_t juniors = event.AddClass(platform::Ansi("Юниоры"));
    const int32_t seniors = event.AddClass(platform::Ansi("Взрослые"));
    event.SetClassField(0, platform::Ansi("ЮН"), 2, 0);
    event.SetClassField(1, platform::Ansi("ВЗ"), 2, 0);
    int number = 0;
    for (const char* name : names) {
        ++number;
        Register(event, {.number = number, .name = name, .classId = number % 3 ? seniors : juniors, .transponder = 100 + number});
    }
}

// A run of the group in which every registered competitor drives twelve laps, each with three
// sector times; shift changes the order from heat to heat. Points: 10 minus the place.
inline TRun* DriveHeat(TSportEvent& event, Dravik::TGroup* group, const char* name, int shift)
{
    TRun* run = event.AddRun(group, platform::Ansi(name));
    run->GetLogCount();
    for (int i = 0; i < event.GetCompetitorCount(); ++i) {
        const TCompetitorInfo* info = event.GetCompetitor(i);
        (void)run->AddCompetitor(info->GetId(), platform::Utf16ToCp1251(info->GetName()));
    }
    run->AddHit(kStartTime, 0, kStartEvent, "", 0, 0, 0, 0);
    const int count = event.GetCompetitorCount();
    std::vector<TimedHit> hits;
    for (int lap = 0; lap <= 12; ++lap)
        for (int n = 1; n <= count; ++n) {
            const int pace = ((n + shift * 3) % 8) * 400 + (lap * n * 37) % 700;
            hits.push_back({10000 + lap * 60000 + lap * pace / 10 + n * 300, 100 + n, 0, 0});
        }
    std::sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.ms < b.ms; });
    FeedHits(*run, hits);
    run->CalculateResults();
    for (TRunCompetitor* c : run->Competitors()) {
        c->SetPoints(static_cast<float>(c->GetPlace() > 0 ? 10 - c->GetPlace() : 0));
        for (TRunHit* hit : c->lapHits) {
            if (!hit) continue;
            hit->sectorCount = 3;
            hit->sectorTimes[0] = hit->lapTime / 3 - 500;
            hit->sectorTimes[1] = hit->lapTime / 3;
            hit->sectorTimes[2] = hit->lapTime - 2 * (hit->lapTime / 3) + 500;
        }
    }
    return run;
}

} // namespace testsupport
