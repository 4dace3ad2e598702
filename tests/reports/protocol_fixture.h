#pragma once
// A protocol of an event whose lines a test writes by hand, and its templates and preview, for the
// protocol report and lap table tests.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TSportEvent.h"
#include "report_fixture.h"
#include "reports/ProtocolReport.h"
#include "support/clock.h"
#include "support/event_fixture.h"
#include "support/registered_competitor.h"

namespace reporttest {

class ProtocolFixture : public testsupport::EventFixture {
public:
    ProtocolFixture()
    {
        event = MakeEvent();
        event->SetName(platform::Ansi("Кубок"));
        protocol = event->AddProtocol("P");
        protocol->SetTemplate("p.xml");
    }

    int32_t AddClass(const char* name, const char* shortName)
    {
        const int32_t id = event->AddClass(platform::Ansi(name));
        event->SetClassField(classCount++, platform::Ansi(shortName), 2, 0);
        return id;
    }

    int32_t Register(int32_t classId)
    {
        return testsupport::Register(*event, {.classId = classId})->GetId();
    }

    // A merged line with laps of the given times, numbered from 1; the counted laps are all laps,
    // best first, and the best lap is the fastest.
    TPC& Line(const char* name, int32_t registryId, std::vector<int32_t> lapTimes, const char* number = "")
    {
        protocol->lines.push_back(std::make_unique<TPC>());
        TPC& l = *protocol->lines.back();
        l.id = registryId;
        l.registryId = registryId;
        l.name = platform::Ansi(name);
        l.numberText = number;
        int32_t n = 0;
        for (int32_t t : lapTimes) l.allLaps.push_back(TLapItem{t, 0, ++n, 0, {}});
        l.countedLaps = l.allLaps;
        std::stable_sort(l.countedLaps.begin(), l.countedLaps.end(), CompareLaps);
        if (!l.countedLaps.empty()) {
            l.bestLap = l.countedLaps.front().time;
            l.bestLapNumber = l.countedLaps.front().lapNumber;
        }
        return l;
    }

    // Puts every line into the class group of its class, in line order.
    void GroupByClass()
    {
        protocol->classGroups.clear();
        for (const auto& line : protocol->lines) {
            TProtocolClassResults* group = nullptr;
            for (const auto& g : protocol->classGroups)
                if (g->classId == line->classId) group = g.get();
            if (!group) {
                protocol->classGroups.push_back(std::make_unique<TProtocolClassResults>());
                group = protocol->classGroups.back().get();
                group->classId = line->classId;
            }
            group->lines.push_back(line.get());
        }
    }

    void Print() { reports::PrintReport(*protocol, &preview); }

    std::vector<DrawnText> PageTexts(int page) const { return Texts(preview.PageOps(page)); }

    int classCount = 0;
    testsupport::ScopedClock clock;
    TemplateFolder folder;
    std::unique_ptr<TSportEvent> event;
    TComplexProtocol* protocol = nullptr;
    TPrintPreview preview;
};

} // namespace reporttest
