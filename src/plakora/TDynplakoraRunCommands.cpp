// What a board shows around a run: start, stop, start signal, its own timer, the run clock we write,
// a counter and the laps. Every operation walks the boards under the exchange lock and does what the
// row of each board's model says (plakora/BoardModels.h).
//
// A reset step is ResetResults(1): it clears both tables and every board, also the boards that got
// their commands earlier in the same walk. The boards rely on that order, so it stays.
#include <algorithm>
#include <ctime>

#include "plakora/BoardModels.h"
#include "plakora/ScoreboardCommands.h"
#include "plakora/TDynplakora.h"
#include "platform/cformat.h"
#include "platform/strings.h"

namespace plakora {

// Runs one board's step list in order; callers hold the exchange lock. Only kQueueAtZero and
// kQueueSeconds look at seconds, so StartTimer(0) sends the zero-only steps, while StartTimer(30)
// skips them and sends the text that ofSeconds(30) builds.
void TDynplakora::RunSteps(const BoardSteps& steps, TScoreboardInstance& board, int seconds)
{
    for (const BoardStep& step : steps) {
        switch (step.kind) {
        case BoardStep::kQueue:
            thread_->QueueCommand(step.text, step.key, board);
            break;
        case BoardStep::kQueueAtZero:
            if (seconds == 0)
                thread_->QueueCommand(step.text, step.key, board);
            break;
        case BoardStep::kQueueSeconds:
            thread_->QueueCommand(step.ofSeconds(seconds), step.key, board);
            break;
        case BoardStep::kReset:
            ResetResults(1);
            break;
        case BoardStep::kPause:
            sleeper_(kTimerPauseMs);  // under the lock: the exchange holds its sends for that time
            break;
        // StartRun and StartTimer reset this flag before their walk, so a step in that walk can
        // set it anew.
        case BoardStep::kClearLater:
            clearPending_ = 1;
            break;
        }
    }
}

// operation picks which step list of each board's model row to run, e.g. &BoardModel::stopRun; the
// lock is held for the whole walk, pauses included, so the boards are handled one after another.
void TDynplakora::WalkBoards(BoardSteps BoardModel::*operation, int seconds)
{
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards())
        RunSteps(FindBoardModel(entry->Model).*operation, *entry, seconds);
}

// Formats the controller clock as zero-padded local HH:MM:SS, e.g. 9:05:07 becomes 09:05:07; if
// the local conversion fails the result is 00:00:00.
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
    WalkBoards(&BoardModel::startRun, 0);
}

void TDynplakora::StopRun()
{
    WalkBoards(&BoardModel::stopRun, 0);
}

void TDynplakora::SignalStart()
{
    WalkBoards(&BoardModel::signalStart, 0);
}

void TDynplakora::StartTimer(int seconds)
{
    clearPending_ = 0;
    WalkBoards(&BoardModel::startTimer, seconds);
}

// Queues the run clock for one board as its model's runClock row says; callers hold the exchange
// lock. kText caps seconds at the row's limit but passes smaller and negative values on to its
// format.
void TDynplakora::QueueRunTime(TScoreboardInstance& board, int seconds)
{
    const RunClock& clock = FindBoardModel(board.Model).runClock;
    switch (clock.kind) {
    case RunClock::kNone:
        break;
    case RunClock::kText:
        thread_->QueueCommand(TextOut(clock.x, clock.y, 16, clock.format(std::min(seconds, clock.limit))), kKeyClock,
                              board);
        break;
    case RunClock::kBestLapOrTime: {
        std::string text;
        // -1 selects the best-lap view; any other value is clamped to 0 ... 5999 so the minutes
        // stay two digits, e.g. 125 shows 02:05 and 7000 shows 99:59.
        if (seconds == -1) {
            // The leader's best lap beside the time of day.
            text = TextOut(0, 0, 9, "BEST: " + FormatLapTime(static_cast<unsigned>(tableB_[0].Value2), 2) + "  \t" +
                                        TimeOfDay());
        } else {
            const int s = std::clamp(seconds, 0, 5999);
            text = TextOut(0, 0, 9, platform::Ansi("ВРЕМЯ:") + platform::Format("  %02u:%02u   %s ", unsigned(s / 60),
                                                                                 unsigned(s % 60), TimeOfDay().c_str()));
        }
        thread_->QueueCommand(text, kKeyClock, board);
        break;
    }
    // Here the clock is part of the results page: the capped seconds go to runSeconds_, and the
    // board's page is drawn again as page -1 with force 0.
    case RunClock::kOnPage:
        runSeconds_ = std::min(seconds, clock.limit);
        RenderBoard(board.Model, board.SubModel, 0, -1);
        break;
    }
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
        switch (FindBoardModel(board.Model).runClockEx) {
        case RunClockEx::kNone:
            break;
        case RunClockEx::kRunClock:
            QueueRunTime(board, seconds);
            break;
        case RunClockEx::kNumberAndClock: {
            // The number at x 96, the clock at x 136 (0x88).
            const int s = std::min(seconds, 35999);
            // Seconds are capped at 35999 so the hours stay one digit: 3725 prints as 1:02:05 and
            // 40000 as 9:59:59.
            thread_->QueueCommand(TextOut(96, 0, 16,
                                          platform::Format("%3d  \x80\x88" "%d:%02d:%02d", number, s / 3600,
                                                           (s % 3600) / 60, s % 60)),
                                  kKeyClock, board);
            break;
        }
        // A number of 0 picks the elapsed caption and any other number the to-go caption; seconds
        // are capped at 60000, so 125 prints as "  2:05" and the largest shown value is 1000:00.
        case RunClockEx::kCaptioned: {
            const int s = std::min(seconds, 60000);
            thread_->QueueCommand(TextOutFont(0, 0, 18, 11, number == 0 ? "RUN  \r\nTIME  " : "TIME\r\nTO GO"),
                                  kKeyTimer, board);
            thread_->QueueCommand(TextOutFont(62, 0, 0, 9, platform::Format("%3d:%02d", s / 60, s % 60)), kKeyClock,
                                  board);
            break;
        }
        }
    }
}

void TDynplakora::ShowCounter(int number)
{
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        const BoardCounter& counter = FindBoardModel(entry->Model).counter;
        // A width of 0 marks a model without a counter; %*d right-aligns number in width
        // characters, e.g. width 3 and 7 give "  7", and a longer number prints whole.
        if (counter.width != 0)
            thread_->QueueCommand(TextOut2(counter.x, counter.y, 0, platform::Format("%*d", counter.width, number)),
                                  kKeyCounter, *entry);
    }
}

// The lap pair is stored before the lock is taken, and page 1 of model 99 reads it. done is capped
// at total, so 12 of 10 stores 10, while total -1 stores -1 for any done of 0 or more, and that
// branch prints done itself.
void TDynplakora::SetLaps(int done, int total)
{
    lapsTotal_ = total;
    lapsDone_ = done > total ? total : done;
    std::lock_guard guard(thread_->Lock());
    for (auto& entry : thread_->Boards()) {
        if (!FindBoardModel(entry->Model).lapsCaption)
            continue;
        if (total == -1) {
            // Laps to go: the number as given.
            thread_->QueueCommand(TextOutFont(0, 0, 18, 11, "LAPS  \r\nTO GO"), kKeyTimer, *entry);
            thread_->QueueCommand(TextOutFont(68, 0, 0, 9, platform::Format("%5d", done)), kKeyClock, *entry);
        } else {
            // The done/total text starts further left as total gains digits: a total of 8 gives x
            // 74, 12 gives 55 and 150 gives 36.
            const int x = total < 10 ? 74 : total < 100 ? 55 : 36;
            thread_->QueueCommand(TextOutFont(0, 0, 18, 11, "LAP"), kKeyTimer, *entry);
            thread_->QueueCommand(TextOutFont(x, 0, 0, 9, platform::Format("%3d/%d", lapsDone_, lapsTotal_)),
                                  kKeyClock, *entry);
        }
    }
}

} // namespace plakora
