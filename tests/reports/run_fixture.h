#pragma once
// An event with one run in a temporary data root, a registry to seat competitors from, and hits fed
// into the run, for the tests of the run reports.
#include <memory>
#include <string>

#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "support/engine_run.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"

namespace reporttest {

constexpr int64_t T0 = testsupport::kStartTime;

class RunFixture : public testsupport::EventFixture {
public:
    RunFixture()
    {
        event = MakeEvent();
        group = event->AddGroup(platform::Ansi("Картинг"));
        run = event->AddRun(group, platform::Ansi("Финал"));
        run->GetLogCount();
    }
    ~RunFixture() { event.reset(); }

    // The start of the run, after its competitors are seated.
    void Start() { run->AddHit(T0, 0, testsupport::kStartEvent, "", 0, 0, 0, 0); }

    // A class of the event; gives its id.
    int32_t Class(const std::string& name, const std::string& shortName)
    {
        const int32_t id = event->AddClass(platform::Ansi(name));
        event->FindClassById(id)->SetShortName(platform::Utf8ToUtf16(shortName), 1);
        return id;
    }

    // A registered competitor seated into the run; its transponder is 100 + its number.
    TRunCompetitor* Seat(int32_t number, const std::string& name, int32_t classId = -1, const std::string& model = "")
    {
        const TCompetitorInfo* info = testsupport::Register(
            *event, {.number = number, .name = name.c_str(), .model = model.c_str(), .classId = classId, .transponder = 100 + number});
        run->AddCompetitor(info->GetId(), platform::Ansi(name));
        return run->FindCompetitorByRegistryId(info->GetId());
    }

    // Line passings of the competitor with this start number: a first crossing firstMs after the
    // start, then one per lap time (each at the end of its lap).
    void Laps(int32_t number, std::initializer_list<int64_t> lapMs, int64_t firstMs = 10000)
    {
        testsupport::FeedLaps(*run, 100 + number, firstMs, lapMs);
    }

    testsupport::ScopedClock clock{T0 + 3600 * 1000};
    std::unique_ptr<TSportEvent> event;
    Dravik::TGroup* group = nullptr;
    TRun* run = nullptr;
};

} // namespace reporttest
