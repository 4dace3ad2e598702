#pragma once
// An event folder ready for live timing, for the tests of the program's windows and of the program
// itself: one group with its runs, registered competitors with their transponders, and a
// configuration file that opens it at the next start. Compiles in tests that link the model.
#include <string>
#include <vector>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "support/temp_folder.h"

namespace testsupport {

struct TimingCompetitor {
    int number;
    const char* name;   // UTF-8
    int transponder;
};

struct TimingEventSetup {
    std::string folderName = "{TIMING}";
    std::string eventName = "Кубок";              // UTF-8
    std::string groupName = "Группа A";           // UTF-8
    std::vector<std::string> runNames = {"Заезд 1"};   // UTF-8
    std::vector<TimingCompetitor> competitors;
    // The first run is open (timed) when the event is opened, started at this time (ms since 1970).
    bool firstRunOpen = false;
    int64_t startTime = 0;
};

// Writes the event into dataRoot's events folder and returns its folder; the first run's hits file
// goes to firstRunHitsFile when given.
inline std::string MakeTimingEvent(const std::string& dataRoot, const TimingEventSetup& setup,
                                   std::string* firstRunHitsFile = nullptr)
{
    const std::string events = dataRoot + "/Data/Events";
    const std::string folder = events + "/" + setup.folderName;
    platform::ForceDirectories(folder);
    TSportEvent event(platform::Ansi(setup.eventName), events, nullptr, folder);
    for (size_t i = 0; i < setup.competitors.size(); ++i) {
        const TimingCompetitor& c = setup.competitors[i];
        event.AddCompetitor();
        const int index = static_cast<int>(i);
        event.SetCompetitorField(index, std::to_string(c.number), 1, -1);
        event.SetCompetitorField(index, platform::Ansi(c.name), 2, -1);
        event.SetCompetitorField(index, std::to_string(c.transponder), 5, -1);
    }
    Dravik::TGroup* group = event.AddGroup(platform::Ansi(setup.groupName));
    TRun* first = nullptr;
    for (const std::string& name : setup.runNames) {
        TRun* run = event.AddRun(group, platform::Ansi(name));
        if (!first) first = run;
    }
    if (first && firstRunHitsFile) *firstRunHitsFile = first->GetHitsFileName();
    if (setup.firstRunOpen && first) {
        first->GetLogCount();
        first->SetRunState(first->GetRunState() | TRunState::Open);
        first->AddHit(setup.startTime, 0, hfStartCmd | hfGreen, platform::Ansi("Старт"), 1, 0, 0, 0);
        event.SetActiveRun(first);
    }
    event.Save(AnsiString(), false);
    return folder;
}

// A configuration file that opens folder at the next start.
inline void WriteConfigOpening(const std::string& dataRoot, const std::string& folder)
{
    platform::ForceDirectories(dataRoot + "/Data");
    using namespace std::string_literals;
    WriteFileBytes(dataRoot + "/Data/config.ini", "VERSION:2\0\r\nEVENTPATH:"s + folder + "\0\r\n"s);
}

} // namespace testsupport
