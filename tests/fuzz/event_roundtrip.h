#pragma once
// What the event and registry round-trip fuzz targets share: a registry built through the
// registration page's setters, and a description of everything the event file and the registry keep
// of an event, to compare an event read back with the one saved.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/TRun.h"
#include "model/TClassInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TCompetitorInfo.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "roundtrip.h"

namespace fuzzsupport {

inline std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline int32_t AnyInt(FuzzedDataProvider& in) { return in.ConsumeIntegral<int32_t>(); }

// A number typed into a registry column: mostly a number, else any text the input keeps.
inline AnsiString NumberInput(FuzzedDataProvider& in)
{
    return in.ConsumeBool() ? AnsiString(std::to_string(in.ConsumeIntegral<int32_t>())) : LineInput(in, kMaxNumberLength);
}

// A registry to seat from: classes, competitors with every field set as the registration page sets
// it, and pilots.
inline void FillRegistry(FuzzedDataProvider& in, TSportEvent& event)
{
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
        const int32_t id = event.AddClass(LineInput(in, kMaxNameLength));
        int index = 0;
        while (event.GetClass(index) && event.GetClass(index)->GetId() != id) ++index;
        event.SetClassField(index, LineInput(in, kMaxNameLength), 1, 0);
        if (in.ConsumeBool()) event.SetClassField(index, LineInput(in, kMaxNameLength), 2, 0);
    }
    for (int n = in.ConsumeIntegralInRange(0, 5); n > 0; --n) {
        if (!event.AddCompetitor()) break;
        const int index = event.GetCompetitorCount() - 1;
        event.SetCompetitorField(index, NumberInput(in), 1, 0);
        event.SetCompetitorField(index, LineInput(in, kMaxNameLength), 2, 0);
        event.SetCompetitorField(index, LineInput(in, kMaxNameLength), 3, 0);
        // The class column is a choice of the list's classes.
        int classes = 0;
        while (event.GetClass(classes)) ++classes;
        event.SetCompetitorField(index, AnsiString(), 4, in.ConsumeIntegralInRange(0, classes - 1));
        event.SetCompetitorField(index, NumberInput(in), 5, 0);
    }
    for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
        event.AddFreeCompetitor(LineInput(in, kMaxNameLength));
        if (in.ConsumeBool()) event.SetFreeCompetitorName(event.GetFreeCompetitorCount() - 1, LineInput(in, kMaxNameLength));
    }
}

// Everything the two files keep of an event. saved: the event as built, its texts in the form the
// files keep them (a template's name as listed, of any bytes, held on its line); else an event read
// back, as it is.
inline std::string Describe(const TSportEvent& event, bool saved)
{
    const auto lines = [saved](const std::string& text) { return Field(saved ? KeptLines(text) : text); };
    const auto joined = [saved](const std::string& text) { return Field(saved ? JoinedLines(text) : text); };
    const auto fileName = [saved](const std::string& text) { return Field(saved ? platform::SingleLineText(text, kMaxFileNameLength) : text); };
    std::string d = "header " + lines(event.GetName()) + Field(event.GetPlace()) + Field(event.GetStartDate().Val) +
                    Field(event.GetEndDate().Val) + lines(event.GetRaceChief()) + lines(event.GetMainArbiter()) +
                    lines(event.GetMainSecretary()) + lines(event.GetOrganizer()) + "\n";
    for (int i = 0; i < event.GetMarshalCount(); ++i) d += "marshal " + joined(event.GetMarshal(i)) + "\n";
    for (int i = 0; const TClassInfo* c = event.GetClass(i); ++i)
        d += "class " + Field(c->GetId()) + Field(c->GetName()) + Field(c->GetShortName()) + Field(c->GetShortNameManual()) +
             Field(c->GetPointsSchemeId()) + "\n";
    for (int i = 0; const TCompetitorInfo* c = event.GetCompetitor(i); ++i)
        d += "competitor " + Field(c->GetId()) + Field(c->GetNumber()) + Field(c->GetName()) + Field(c->GetModel()) +
             Field(c->GetClassId()) + Field(c->GetTransponder()) + "\n";
    for (int i = 0; i < event.GetFreeCompetitorCount(); ++i) {
        const TFreeCompetitor* pilot = const_cast<TSportEvent&>(event).GetFreeCompetitor(i);
        d += "pilot " + Field(pilot->id) + Field(pilot->name) + "\n";
    }
    for (int g = 0; g < event.GetGroupCount(); ++g) {
        const Dravik::TGroup* group = event.GetGroup(g);
        d += "group " + Field(group->GetId()) + Field(group->GetName()) + "\n";
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            const TRun* run = group->GetRun(r);
            d += "run " + Field(run->GetId()) + Field(run->GetName()) + lines(run->GetPrintHeader()) + fileName(run->GetReportTemplate()) +
                 Field(run->GetDate().Val) + Field(run->GetTime().Val) + Field(static_cast<int64_t>(run->GetRunMode())) +
                 Field(static_cast<int64_t>(run->GetRunState())) + Field(run->GetStartMode()) + Field(run->GetZeroLap()) +
                 Field(run->GetMinLapTime()) + Field(run->GetFinishMode()) + Field(run->GetExtraLaps()) + Field(run->GetTotalLaps()) +
                 Field(run->GetTotalTime()) + Field(run->GetQualReq()) + Field(run->GetQualNum()) + Field(run->GetQualTime()) +
                 Field(static_cast<int64_t>(run->GetSortMode())) + Field(run->GetQualLapsMode()) + Field(run->GetQualLapsCount()) +
                 Field(run->GetPrintDetailedLaps()) + Field(run->GetInvertDirection()) + Field(run->GetCloseImmediately()) +
                 Field(run->GetPointsSchemaName()) + "\n laps ";
            for (int i = 0; i < run->GetQualLapsListCount(); ++i) d += Field(run->GetQualLapsListItem(i));
            d += "\n";
            for (int i = 0; i < run->GetCompetitorCount(); ++i) {
                const TRunCompetitor* c = run->GetCompetitor(i);
                d += " seat " + Field(c->GetState()) + Field(c->GetRegistryId()) + Field(c->GetNumber()) + Field(c->GetTransponder()) +
                     Field(static_cast<double>(c->GetPoints())) + Field(c->GetName()) + Field(c->GetModel()) +
                     Field(c->GetStartPosition()) + Field(c->GetReserved()) + Field(c->freeCompetitorId) + Field(c->GetLapsPenalty()) +
                     Field(c->GetTimePenalty()) + Field(c->GetPositionPenalty()) + Field(c->GetPositionPenaltyTarget()) +
                     Field(c->GetBestLapPenalty()) + "\n";
            }
            for (const TCommentItem& comment : run->Comments())
                d += " comment " + Field(static_cast<int64_t>(comment.key)) + joined(comment.text) + "\n";
        }
    }
    for (int p = 0; p < event.GetProtocolCount(); ++p) {
        const TComplexProtocol* protocol = event.GetProtocol(p);
        d += "protocol " + Field(protocol->GetName()) + fileName(protocol->GetTemplate()) + lines(protocol->GetHeader()) +
             Field(static_cast<int64_t>(protocol->GetSortMode())) + Field(protocol->GetSplitClasses()) +
             Field(protocol->GetPrintAllLaps()) + " sources ";
        for (const auto& source : protocol->sources) d += Field(source->runId);
        d += "\n";
    }
    return d;
}

} // namespace fuzzsupport
