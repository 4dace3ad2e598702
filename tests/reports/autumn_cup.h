#pragma once
// The event the PDF tests print: a cup with its place, dates and officials, the classes "Юниоры"
// and "Взрослые", and one competitor per name, numbered from 1 with transponder 100 + number
// (every third one a junior).
#include <cstddef>

#include "model/TCompetitorInfo.h"
#include "model/TSportEvent.h"
#include "platform/datetime.h"
#include "platform/strings.h"

namespace reporttest {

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
        event.AddCompetitor();
        TCompetitorInfo* info = event.GetCompetitor(event.GetCompetitorCount() - 1);
        info->SetNumber(++number);
        info->SetName(platform::Utf8ToUtf16(name));
        info->SetClassId(number % 3 ? seniors : juniors);
        info->SetTransponder(100 + number);
    }
}

} // namespace reporttest
