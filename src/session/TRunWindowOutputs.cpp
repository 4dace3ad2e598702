/*
 * Sends the run window's commands to the track hardware: lamp commands and short texts to the
 * lights controller, and result tables, lap counts, run times and the time of day to the
 * scoreboard. Each method first checks that its controller exists. UpdateScoreboard clears the
 * board, refills both tables in the way the board model needs, then sets the lap count and picks a
 * page through PageMode. Texts for the lights display are packed into an 8-byte value by
 * TextValue. The controller mode, which the session sets, decides between the lamp sequence and
 * the text forms.
 */
#include "session/TRunWindowOutputs.h"

#include <algorithm>
#include <ctime>

#include "platform/cformat.h"
#include "platform/clock.h"
#include "platform/strings.h"
#include "session/RunWindowCodes.h"
#include <cstdio>

namespace {

using namespace runwindow;

constexpr int kPracticeTable = 0;
constexpr int kStandingsTable = 1;
// Passings with any of these flags are left off the practice table.
constexpr uint32_t kNotShownOnBoards = hfExcluded | hfAfterFinish | hfDeleted | hfIgnored;

// The local time of the PC clock, or false when the system cannot give it.
bool LocalNow(std::tm& local)
{
    // The local time is taken from the current Unix second of the same clock the rest of the
    // session reads.
    const platform::Clock& clock = platform::SystemClock();
    return clock.LocalTime(clock.UnixSeconds(), local);
}

} // namespace

// Only the first 8 bytes of the text are sent, padded with zeros. "12:05" fills five bytes and
// leaves three zero bytes, with '1' in the lowest byte. Texts longer than 31 characters are cut by
// snprintf before this, but only 8 bytes are used anyway.
uint64_t TRunWindowOutputs::TextValue(const char* text)
{
    char buffer[32] = {};
    std::snprintf(buffer, sizeof buffer, "%s", text);
    uint64_t value = 0;
    // Counting down from byte 7 shifts each earlier byte in later, so byte 0 ends up in the lowest
    // 8 bits.
    for (int i = 7; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(buffer[i]);
    return value;
}

void TRunWindowOutputs::bLightsOffClick()
{
    if (c_.Retranslator()) c_.Retranslator()->SetCommand(rcLightsOff, 0);
}

void TRunWindowOutputs::bStopLightsClick()
{
    if (c_.Retranslator()) c_.Retranslator()->SetCommand(rcSetLamps, kAllLamps);
}

void TRunWindowOutputs::bStartLightsClick()
{
    if (!c_.Retranslator()) return;
    // Only the start-lights mode runs the timed lamp sequence; any other mode just switches every
    // lamp off.
    if (controllerMode_ == kModeStartLights)
        c_.Retranslator()->SetCommand(rcStartSequence, kStartSequence);
    else
        c_.Retranslator()->SetCommand(rcSetLamps, kNoLamps);
}

void TRunWindowOutputs::tbLightsBrightnessChange(int position)
{
    if (c_.Retranslator()) c_.Retranslator()->SetCommand(rcBrightness, static_cast<uint64_t>(position));
}

void TRunWindowOutputs::Button1Click()
{
    if (c_.Scoreboard()) c_.Scoreboard()->ResetResults(1);
}

void TRunWindowOutputs::Button2Click(TRun* run)
{
    if (!c_.Scoreboard()) return;
    // The board is cleared here as well, even though UpdateScoreboard clears its results with a
    // different argument.
    c_.Scoreboard()->ResetResults(1);
    UpdateScoreboard(run);
}

void TRunWindowOutputs::tbScoreboardBrightnessChange(int position)
{
    if (c_.Scoreboard()) c_.Scoreboard()->SetBrightness(position);
}

void TRunWindowOutputs::ScoreboardStartSequence()
{
    if (c_.Scoreboard()) c_.Scoreboard()->SignalStart();
}

void TRunWindowOutputs::ScoreboardStop()
{
    if (c_.Scoreboard()) c_.Scoreboard()->StopRun();
}

int TRunWindowOutputs::PageMode(int model, const TRun& run)
{
    // A race by laps starts from page 2 and everything else from page 0. A board with its own
    // clock takes its page from the run mode instead. A page still at 0 becomes 1 under
    // laps-and-time sorting: a race by time sorted that way on another model gives 1.
    int page = run.GetRunMode() == TRunMode::Race && run.GetFinishMode() == kFinishByLaps ? 2 : 0;
    if (model == kModelWithClock) {
        if (run.GetRunMode() == TRunMode::Practice) page = 2;
        else if (run.GetRunMode() == TRunMode::Qualification) page = 3;
        else if (run.GetRunMode() == TRunMode::Race) page = 4;
    }
    if (page == 0 && run.GetSortMode() == TSortMode::LapsAndTime) page = 1;
    return page;
}

void TRunWindowOutputs::UpdateScoreboard(TRun* run)
{
    IDynplakora* board = c_.Scoreboard();
    if (!run || !board) return;
    const int model = board->GetModel();
    const TSortMode sortMode = run->GetSortMode();
    // Competitors whose state is 0 are left off the boards.
    const auto timed = [run](int index) -> TRunCompetitor* {
        TRunCompetitor* c = run->GetCompetitor(index);
        return c && c->GetState() != 0 ? c : nullptr;
    };
    // Results are cleared first, so rows that are not sent again stay empty.
    board->ResetResults(0);
    if (model == kModelWithClock) {
        if (run->GetRunMode() == TRunMode::Practice) {
            // Table 0: the newest passings first; table 1: the standings, as far as there are competitors.
            // The whole log, so that a filter the operator set on the window's log changes no board.
            const std::vector<TRunHit*>& log = run->GetRunLog();
            // n counts the passings actually shown, so standings rows are also limited to the
            // number of passings shown: 3 shown passings give at most 3 standings rows.
            int n = 0;
            for (auto it = log.rbegin(); it != log.rend(); ++it) {
                const TRunHit& hit = **it;
                if (!hit.Has(hfPassing) || hit.Has(kNotShownOnBoards)) continue;
                board->SetResult(kPracticeTable, n + 1, hit.GetNumber(), hit.lapTime, 0, hit.lapNumber, 0, 0);
                if (TRunCompetitor* c = run->GetCompetitor(n))
                    board->SetResult(kStandingsTable, n + 1, c->GetNumber(), c->GetBestLapTime(), c->GetLastLapTime(),
                                     c->GetLaps(), c->GetTotalTime(), c->GetGapToReference(sortMode));
                ++n;
            }
        } else if (run->GetRunMode() == TRunMode::Qualification || run->GetRunMode() == TRunMode::Race) {
            // The row number follows the competitor's index, so a skipped competitor leaves its
            // row empty rather than moving the next one up.
            for (int j = 0; j < run->GetCompetitorCount(); ++j) {
                TRunCompetitor* c = timed(j);
                if (!c) continue;
                for (int table : {kPracticeTable, kStandingsTable})
                    board->SetResult(table, j + 1, c->GetNumber(), c->GetBestLapTime(), c->GetLastLapTime(),
                                     c->GetLaps(), c->GetTotalTime(), c->GetGapToReference(sortMode));
            }
        }
    } else {
        for (int i = 0; i < run->GetCompetitorCount(); ++i) {
            TRunCompetitor* c = timed(i);
            if (!c) continue;
            const int gap = c->GetGapToReference(sortMode);
            // Competitor names are stored in CP1251; the board takes UTF-16.
            const std::u16string name = platform::Cp1251ToUtf16(c->GetName());
            for (int table : {kPracticeTable, kStandingsTable})
                board->SetResultText(table, i + 1, c->GetNumber(), c->GetBestLapTime(), c->GetLastLapTime(), c->GetLaps(),
                                     c->GetTotalTime(), gap, gap, name.c_str());
        }
    }
    const int total = run->GetTotalLaps();
    // The leader's lap is kept within 0..total, and a negative total gives the range 0..0.
    board->SetLaps(std::clamp(run->GetLeaderLap(), 0, std::max(total, 0)), total);
    board->ShowResults(0, PageMode(model, *run));
}

void TRunWindowOutputs::ShowTimeOfDay()
{
    std::tm local{};
    if (!LocalNow(local)) return;
    // Only a board with its own clock gets hh:mm:ss; the lights display gets hh:mm, and only in
    // display mode.
    if (c_.Scoreboard() && c_.Scoreboard()->GetModel() == kModelWithClock) {
        const std::string text = platform::Format("              \t%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        c_.Scoreboard()->ShowText(platform::Utf8ToUtf16(text).c_str(), 0, 0, 1);
    }
    if (c_.Retranslator() && controllerMode_ == kModeDisplay)
        c_.Retranslator()->SetCommand(rcShowText,
                                        TextValue(platform::Format("%02d:%02d", local.tm_hour, local.tm_min).c_str()));
}
