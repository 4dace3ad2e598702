// What a board shows around a run: start, stop, start signal, its own timer, the run clock we write,
// a counter and the laps. Every operation walks the boards under the exchange lock and picks the
// commands of each board's model.
//
// "Reset" below is ResetResults(1): it clears both tables and every board, also the boards that got
// their commands earlier in the same walk. The boards rely on that order, so it stays.
#include <algorithm>
#include <ctime>

#include "plakora/ScoreboardCommands.h"
#include "plakora/TDynplakora.h"
#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

namespace {

// The caption of the run clock of model 108; 0x01 is a board byte inside the word.
const std::string kRunTimeCaption = TextOut(47, 0, 0, "RUNTIM\x01" "E");

std::string StartWithTimer(int mode, int flag2, int x, int y)
{
    return MakeStartWith(SetTimer(mode, 0, 0, flag2, x, y, ""));
}

// Hours, minutes and seconds of a run time.
struct Hms {
    int h, m, s;
};

Hms SplitSeconds(int seconds)
{
    return {seconds / 3600, (seconds % 3600) / 60, seconds % 60};
}

// The three-part clock from one hour on, minutes and seconds behind the byte 0x03 below it.
std::string HourOrMinuteClock(int seconds)
{
    const Hms t = SplitSeconds(seconds);
    if (seconds >= 3600)
        return platform::Format("%02d:%02d:%02d", t.h, t.m, t.s);
    return platform::Format("  \x03" "%02d:%02d", seconds / 60, seconds % 60);
}

} // namespace

// Boards whose run clock is set up alike by the start of a run and by the timer start.
void TDynplakora::ResetAndSetTimer(TScoreboardInstance& board)
{
    ResetResults(1);
    switch (board.Model) {
    case 108:
        thread_->QueueCommand(kRunTimeCaption, kKeyCaption, board);
        thread_->QueueCommand(SetTimer(1, 0, 0, 0, 104, 0, ""), kKeyClock, board);
        break;
    case 109:
        thread_->QueueCommand(SetTimer(1, 0, 0, 0, 104, 0, ""), kKeyClock, board);
        thread_->QueueCommand(kPauseTimer, kKeyTimer, board);  // the timer waits for the start
        break;
    case 113:
        thread_->QueueCommand(SetTimer(1, 0, 0, 0, 138, 3, ""), kKeyClock, board);
        break;
    default:
        break;
    }
}

std::string TDynplakora::TimeOfDay() const
{
    std::tm local{};
    if (!clock_.LocalTime(clock_.UnixSeconds(), local))
        return "00:00:00";
    return platform::Format("%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
}

void TDynplakora::StartRun()
{
    clearPending_ = 0;
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        TScoreboardInstance& board = *entry;
        auto queue = [&](std::string_view text, int key) { thread_->QueueCommand(text, key, board); };
        switch (board.Model) {
        case 99:
            queue(kMakeStart2, kKeyStart);
            break;
        case 100:
            queue(MakeStartWith(SetTimer(0, 0, 0, 1, 1, 71, platform::Ansi("ВРЕМЯ ЗАЕЗДА:"))), kKeyStart);
            break;
        case 105: case 112: case 121: case 139:
            ResetResults(1);
            break;
        case 106:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 0, 122, 0, ""), kKeyStart);
            break;
        case 108: case 109: case 113:
            ResetAndSetTimer(board);
            break;
        case 115:
            queue(StartWithTimer(0, 1, 194, 3), kKeyStart);
            break;
        case 118:
            queue(kClear, kKeyClear);
            break;
        case 123: case 129:
            queue(StartWithTimer(2, 1, 113, 3), kKeyStart);
            break;
        case 125: case 127:
            queue(StartWithTimer(2, 1, 209, 3), kKeyStart);
            break;
        case 136:
            queue(StartWithTimer(2, 1, 177, 3), kKeyStart);
            break;
        case 137:
            queue(StartWithTimer(2, 1, 126, 0), kKeyStart);
            break;
        case 138:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 1, 177, 3, ""), kKeyStart);
            break;
        case 117: case 135: case 148: case 149: case 150:
            break;
        default:
            queue(kMakeStart, kKeyStart);
            break;
        }
    }
}

void TDynplakora::StopRun()
{
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        TScoreboardInstance& board = *entry;
        switch (board.Model) {
        case 100:
            thread_->QueueCommand(kClear, kKeyClear, board);
            thread_->QueueCommand(kMakeStop, kKeyStart, board);
            break;
        case 106: case 108: case 109: case 113: case 138:
            thread_->QueueCommand(kPauseTimer, kKeyTimer, board);
            break;
        case 105: case 112: case 117: case 121: case 135: case 139: case 148: case 149:
            break;
        default:
            // The next results page clears every board first.
            clearPending_ = 1;
            thread_->QueueCommand(kMakeStop, kKeyStart, board);
            break;
        }
    }
}

void TDynplakora::SignalStart()
{
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        switch (entry->Model) {
        case 123: case 125: case 129: case 136: case 137: case 149:
            thread_->QueueCommand(kMakeStart, kKeyStart, *entry);
            break;
        case 130:
            thread_->QueueCommand(kMakeAlarm, kKeyStart, *entry);
            break;
        default:
            ResetResults(1);
            break;
        }
    }
}

void TDynplakora::StartTimer(int seconds)
{
    clearPending_ = 0;
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        TScoreboardInstance& board = *entry;
        auto queue = [&](std::string_view text, int key) { thread_->QueueCommand(text, key, board); };
        switch (board.Model) {
        case 104:
            ResetResults(1);
            sleeper_(100);  // under the lock: the exchange holds its sends for that time
            queue(SetTimer(0, 0, 0, 0, 84, 3, ""), kKeyClock);
            break;
        case 106:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 0, 122, 0, ""), kKeyClock);
            break;
        case 108: case 109: case 113:
            ResetAndSetTimer(board);
            break;
        case 115:
            ResetResults(1);
            queue(SetTimer(0, 0, 0, 0, 194, 3, ""), kKeyClock);
            break;
        case 118:
            queue(SetTimer(3, seconds, 1, 0, 33, 0, ""), kKeyClock);
            break;
        case 123: case 129:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 0, 113, 3, ""), kKeyClock);
            break;
        case 124: case 130:
            if (seconds == 0)
                queue(kMakeStart2, kKeyStart);
            break;
        case 125:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 0, 209, 3, ""), kKeyStart);
            break;
        case 136:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 0, 177, 3, ""), kKeyClock);
            break;
        case 137:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 0, 126, 0, ""), kKeyClock);
            break;
        case 138:
            ResetResults(1);
            queue(SetTimer(2, 0, 0, 1, 177, 3, ""), kKeyStart);
            break;
        default:  // 105 and 112 among them
            ResetResults(1);
            break;
        }
    }
}

bool TDynplakora::QueueRunTime(TScoreboardInstance& board, int seconds)
{
    const int upToHundredHours = std::min(seconds, 359999);
    const int upToTenHours = std::min(seconds, 35999);
    std::string text;
    switch (board.Model) {
    case 99:
        if (seconds == -1) {
            // The leader's best lap beside the time of day.
            text = TextOut(0, 0, 9, "BEST: " + FormatLapTime(static_cast<unsigned>(tableB_[0].Value2), 2) + "  \t" +
                                        TimeOfDay());
        } else {
            const int s = std::clamp(seconds, 0, 5999);
            text = TextOut(0, 0, 9, platform::Ansi("ВРЕМЯ:") + platform::Format("  %02u:%02u   %s ", unsigned(s / 60),
                                                                                 unsigned(s % 60), TimeOfDay().c_str()));
        }
        break;
    case 104: {
        const int s = seconds >= 6000 ? 5999 : seconds;
        text = TextOut(84, 3, 16, platform::Format("%02d:%02d", s / 60, s % 60));
        break;
    }
    case 111: {
        const Hms t = SplitSeconds(upToHundredHours);
        text = TextOut(126, 0, 16, platform::Format("%02d:%02d:%02d", t.h, t.m, t.s));
        break;
    }
    case 123: case 129:
        text = TextOut(113, 3, 16, HourOrMinuteClock(upToHundredHours));
        break;
    case 125: {
        const Hms t = SplitSeconds(upToHundredHours);
        text = TextOut(209, 3, 16, platform::Format("%02d:%02d:%02d", t.h, t.m, t.s));
        break;
    }
    case 133:
        // The clock is part of the model's page.
        runSeconds_ = upToHundredHours;
        RenderModel133(0, -1, 133);
        return true;
    case 136:
        text = TextOut(177, 3, 16, HourOrMinuteClock(upToHundredHours));
        break;
    case 137: case 139: {
        const Hms t = SplitSeconds(upToTenHours);
        text = TextOut(136, 0, 16, platform::Format("%d:%02d:%02d", t.h, t.m, t.s));
        break;
    }
    default:
        return false;
    }
    thread_->QueueCommand(text, kKeyClock, board);
    return true;
}

void TDynplakora::ShowRunTime(int seconds)
{
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards())
        QueueRunTime(*entry, seconds);
}

void TDynplakora::ShowRunTimeEx(int seconds, int number)
{
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        TScoreboardInstance& board = *entry;
        switch (board.Model) {
        case 99: case 111: case 123: case 129: case 133: case 136:
            QueueRunTime(board, seconds);
            break;
        case 137: case 139: {
            // The number at x 96, the clock at x 136 (0x88).
            const Hms t = SplitSeconds(std::min(seconds, 35999));
            thread_->QueueCommand(
                TextOut(96, 0, 16, platform::Format("%3d  \x80\x88" "%d:%02d:%02d", number, t.h, t.m, t.s)),
                kKeyClock, board);
            break;
        }
        case 141: {
            const int s = std::min(seconds, 60000);
            thread_->QueueCommand(TextOutFont(0, 0, 18, 11, number == 0 ? "RUN  \r\nTIME  " : "TIME\r\nTO GO"),
                                  kKeyTimer, board);
            thread_->QueueCommand(TextOutFont(62, 0, 0, 9, platform::Format("%3d:%02d", s / 60, s % 60)), kKeyClock,
                                  board);
            break;
        }
        default:
            break;
        }
    }
}

void TDynplakora::ShowCounter(int number)
{
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        if (entry->Model == 113)
            thread_->QueueCommand(TextOut2(105, 3, 0, platform::Format("%2d", number)), kKeyCounter, *entry);
        else if (entry->Model == 139)
            thread_->QueueCommand(TextOut2(96, 0, 0, platform::Format("%3d", number)), kKeyCounter, *entry);
    }
}

void TDynplakora::SetLaps(int done, int total)
{
    lapsTotal_ = total;
    lapsDone_ = done > total ? total : done;
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        if (entry->Model != 141)
            continue;
        if (total == -1) {
            // Laps to go: the number as given.
            thread_->QueueCommand(TextOutFont(0, 0, 18, 11, "LAPS  \r\nTO GO"), kKeyTimer, *entry);
            thread_->QueueCommand(TextOutFont(68, 0, 0, 9, platform::Format("%5d", done)), kKeyClock, *entry);
        } else {
            const int x = total < 10 ? 74 : total < 100 ? 55 : 36;
            thread_->QueueCommand(TextOutFont(0, 0, 18, 11, "LAP"), kKeyTimer, *entry);
            thread_->QueueCommand(TextOutFont(x, 0, 0, 9, platform::Format("%3d/%d", lapsDone_, lapsTotal_)),
                                  kKeyClock, *entry);
        }
    }
}

} // namespace plakora
