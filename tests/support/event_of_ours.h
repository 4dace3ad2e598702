#pragma once
// An event as the program writes it, large enough that neither of its files fits one line of the
// reader. Compiles in tests that link the model.
#include <string>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/strings.h"
#include "support/registered_competitor.h"

namespace testsupport {

// An event of ours written by the program into folder: "Кубок" with count groups of one run each,
// every run with two competitors seated, and a registry of a class and count competitors. With 20
// both files are far longer than a line the reader takes; with 1 each fits one line whole.
inline void WriteEventOfOurs(const std::string& eventsFolder, const std::string& folder, int count = 20)
{
    TSportEvent event(platform::Ansi("Кубок"), eventsFolder, nullptr, folder);
    event.SetPlace(platform::Ansi("Картодром"));
    const int32_t cls = event.AddClass(platform::Ansi("Мини"));
    for (int i = 1; i <= count; ++i) {
        const std::string name = "Пилот " + std::to_string(i);
        Register(event, {.number = i, .name = name.c_str(), .model = "Tony Kart", .classId = cls, .transponder = 1000 + i});
    }
    for (int g = 1; g <= count; ++g) {
        Dravik::TGroup* group = event.AddGroup(platform::Ansi("Группа " + std::to_string(g)));
        TRun* run = event.AddRun(group, platform::Ansi("Заезд " + std::to_string(g)));
        for (int i = 0; i < 2; ++i) {
            const TCompetitorInfo* entry = event.GetCompetitor((g + i) % event.GetCompetitorCount());
            (void)run->AddCompetitor(entry->GetId(), platform::Utf16ToCp1251(entry->GetName()));
        }
    }
}   // closing the event saves it

} // namespace testsupport
