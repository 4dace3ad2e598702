/*
 * Holds the RMonitor feed's state between the producers and the feed thread. Producer calls keep
 * the race and practice tables, which both receive each new competitor and are searched by
 * transponder, and queue finished records. Flags ask for a heartbeat, a commit or new serial
 * settings. The Take methods hand each request to the feed thread and clear it; TakeCommit also
 * copies the run and tables into committed_, from which Greeting builds a joining client's
 * records. AppendPositionRecords turns tables into $G and $H lines for both.
 */
#include "feeds/TRMonitorFeedState.h"

#include <utility>

// These defaults are not handed to the feed thread until SetSerialPort raises the request.
TRMonitorFeedState::TRMonitorFeedState() : serialPortName_(u"COM1"), baudRate_(u"9600") {}

void TRMonitorFeedState::SetHeartbeat(int32_t lapsToGo, int32_t timeToGo, int32_t raceTime, int32_t flagState)
{
    // Overwrites any heartbeat not yet taken, so only the latest one reaches the feed thread.
    heartbeat_ = {lapsToGo, timeToGo, raceTime, flagState};
    heartbeatRequest_ = true;
}

void TRMonitorFeedState::StartRun(int32_t runId, const AnsiString& runName)
{
    runId_ = runId;
    runName_ = rmonitor::CutText(runName, kRMonitorRunNameBytes);
    QueueLine(rmonitor::RecordI(rmonitor::LocalTimeNow()));
    QueueLine(rmonitor::RecordB(runId_, runName_));
    raceTable_.clear();
    practiceTable_.clear();
}

TCompetitor* TRMonitorFeedState::FindRace(int32_t transponder)
{
    // Searches only the race table and returns the first row with this transponder.
    for (TCompetitor& row : raceTable_) {
        if (row.transponder == transponder) return &row;
    }
    return nullptr;
}

void TRMonitorFeedState::AddRow(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t totalTime,
                                int32_t lastLapTime)
{
    TCompetitor row;
    // Marked as changed so the next commit sends its $G and $H. Laps and best lap start at zero,
    // and the row takes the last position in each table.
    row.changed = 1;
    row.number = number;
    row.transponder = transponder;
    rmonitor::SplitFullName(fullName, row.firstName, row.lastName);
    row.totalTime = totalTime;
    row.lastLapTime = lastLapTime;
    raceTable_.push_back(row);
    practiceTable_.push_back(row);
    QueueLine(rmonitor::RecordA(row.number, row.transponder, row.firstName, row.lastName));
}

bool TRMonitorFeedState::ChangeRows(int32_t transponder, const std::function<void(TCompetitor&)>& change)
{
    // The race table alone decides whether the competitor is known. Then every row with this
    // transponder, in either table, is changed.
    if (!FindRace(transponder)) return false;
    for (std::vector<TCompetitor>* table : {&raceTable_, &practiceTable_}) {
        for (TCompetitor& row : *table) {
            if (row.transponder == transponder) change(row);
        }
    }
    return true;
}

bool TRMonitorFeedState::SetLastLap(int32_t transponder, int32_t lastLapTime)
{
    return ChangeRows(transponder, [lastLapTime](TCompetitor& row) { row.lastLapTime = lastLapTime; });
}

void TRMonitorFeedState::AddCompetitor(int32_t number, const AnsiString& fullName, int32_t transponder,
                                       int32_t lastLapTime, int32_t totalTime)
{
    // A known competitor only gets its last lap updated and queues nothing. A new one gets its
    // row, its $A and then a $J.
    if (SetLastLap(transponder, lastLapTime)) return;
    AddRow(number, fullName, transponder, totalTime, lastLapTime);
    QueueLine(rmonitor::RecordJ(number, lastLapTime, totalTime));
}

void TRMonitorFeedState::AddPassing(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t lapTime,
                                    int32_t totalTime)
{
    // Unlike AddCompetitor, this queues a $J whether or not the competitor is known, with a new
    // competitor's $A in front of it. A known row keeps its old totalTime.
    if (!SetLastLap(transponder, lapTime)) AddRow(number, fullName, transponder, totalTime, lapTime);
    QueueLine(rmonitor::RecordJ(number, lapTime, totalTime));
}

void TRMonitorFeedState::AddPassingEx(int32_t number, const AnsiString& fullName, int32_t transponder,
                                      int32_t eventTime, int32_t timeSinceStart, const AnsiString& label)
{
    // A known competitor's rows are left as they are. A new row starts with timeSinceStart as its
    // total time and a last lap of zero.
    if (!FindRace(transponder)) AddRow(number, fullName, transponder, timeSinceStart, 0);
    QueueLine(rmonitor::RecordJX(number, eventTime, timeSinceStart, label));
}

void TRMonitorFeedState::Place(std::vector<TCompetitor>& table, int32_t row, int32_t transponder,
                               int32_t TCompetitor::*first, int32_t firstValue, int32_t TCompetitor::*second,
                               int32_t secondValue)
{
    // An out-of-range row or a transponder missing from the table changes nothing.
    if (row < 0 || static_cast<size_t>(row) >= table.size()) return;
    const size_t r = static_cast<size_t>(row);
    const int32_t oldTransponder = table[r].transponder;
    // Saves the current holder's values of this row, to decide below whether the row changed.
    const int32_t oldFirst = table[r].*first;
    const int32_t oldSecond = table[r].*second;

    size_t found = table.size();
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].transponder == transponder) {
            found = i;
            break;
        }
    }
    if (found == table.size()) return;
    if (found != r) {
        // The competitor moves to this row and the previous holder takes the old index. With [A,
        // B, C] and C placed at row 0, the table becomes [C, B, A]: A is marked here for its new
        // position, and C is marked below because its transponder differs.
        std::swap(table[found], table[r]);
        table[found].changed = 1;
    }
    TCompetitor& placed = table[r];
    placed.*first = firstValue;
    placed.*second = secondValue;
    // Compares with what the row held before, not with the placed competitor's own earlier values.
    // A row that ends up exactly as it was stays unmarked.
    if (placed.transponder != oldTransponder || firstValue != oldFirst || secondValue != oldSecond) {
        placed.changed = 1;
    }
}

void TRMonitorFeedState::SetRacePosition(int32_t row, int32_t transponder, int32_t laps, int32_t totalTime)
{
    Place(raceTable_, row, transponder, &TCompetitor::laps, laps, &TCompetitor::totalTime, totalTime);
}

void TRMonitorFeedState::SetPracticePosition(int32_t row, int32_t transponder, int32_t bestLapNumber,
                                             int32_t bestLapTime)
{
    Place(practiceTable_, row, transponder, &TCompetitor::bestLapNumber, bestLapNumber, &TCompetitor::bestLapTime,
          bestLapTime);
}

void TRMonitorFeedState::Commit() { commitRequest_ = true; }

void TRMonitorFeedState::UpdateCompetitor(int32_t transponder, const AnsiString& fullName)
{
    // An unknown transponder queues nothing. The $A keeps the number from the race row.
    const TCompetitor* row = FindRace(transponder);
    if (!row) return;
    AnsiString firstName, lastName;
    rmonitor::SplitFullName(fullName, firstName, lastName);
    QueueLine(rmonitor::RecordA(row->number, row->transponder, firstName, lastName));
    // The rows take the new name too, so that a client joining later is greeted with it.
    ChangeRows(transponder, [&](TCompetitor& changed) {
        changed.firstName = firstName;
        changed.lastName = lastName;
    });
}

void TRMonitorFeedState::SetSerialPort(const AnsiString& portName, const AnsiString& baudRate)
{
    // Any new setting raises the request, even the same port and rate again.
    serialPortName_ = platform::Cp1251ToUtf16(portName);
    baudRate_ = platform::Cp1251ToUtf16(baudRate);
    serialSettingsRequest_ = true;
}

void TRMonitorFeedState::QueueLine(AnsiString line) { queuedLines_.push_back(std::move(line)); }

bool TRMonitorFeedState::TakeHeartbeat(TRMonitorHeartbeat& out)
{
    if (!heartbeatRequest_) return false;
    out = heartbeat_;
    heartbeatRequest_ = false;
    return true;
}

bool TRMonitorFeedState::TakeCommit(TRMonitorBatch& out)
{
    if (!commitRequest_) return false;
    // The batch copies the tables before the flags are cleared, so it still shows which rows
    // changed.
    out.raceTable = raceTable_;
    out.practiceTable = practiceTable_;
    for (TCompetitor& row : raceTable_) row.changed = 0;
    for (TCompetitor& row : practiceTable_) row.changed = 0;
    // The swap leaves the queue empty and hands its lines over without copying them.
    out.lines.clear();
    out.lines.swap(queuedLines_);
    commitRequest_ = false;
    // Taken after the flags are cleared, so every row in it reads as unchanged; Greeting sends
    // them whole anyway.
    committed_ = {runId_, runName_, raceTable_, practiceTable_};
    return true;
}

RMonitorLineQueue TRMonitorFeedState::Greeting(const std::tm& now) const
{
    RMonitorLineQueue out = {rmonitor::RecordI(now), rmonitor::RecordB(committed_.runId, committed_.runName)};
    for (const TCompetitor& row : committed_.raceTable) {
        out.push_back(rmonitor::RecordA(row.number, row.transponder, row.firstName, row.lastName));
    }
    AppendPositionRecords(out, committed_.raceTable, committed_.practiceTable, false);
    return out;
}

void AppendPositionRecords(RMonitorLineQueue& out, const std::vector<TCompetitor>& raceTable,
                           const std::vector<TCompetitor>& practiceTable, bool changedOnly)
{
    // The position is the row index plus one, so the row at index 0 goes out as position 1.
    for (size_t i = 0; i < raceTable.size(); ++i) {
        const TCompetitor& row = raceTable[i];
        if (changedOnly && row.changed != 1) continue;
        out.push_back(rmonitor::RecordG(static_cast<int32_t>(i + 1), row.number, row.laps, row.totalTime));
    }
    for (size_t i = 0; i < practiceTable.size(); ++i) {
        const TCompetitor& row = practiceTable[i];
        if (changedOnly && row.changed != 1) continue;
        out.push_back(rmonitor::RecordH(static_cast<int32_t>(i + 1), row.number, row.bestLapNumber, row.bestLapTime));
    }
}

bool TRMonitorFeedState::TakeSerialSettings(UnicodeString& portName, UnicodeString& baudRate)
{
    if (!serialSettingsRequest_) return false;
    portName = serialPortName_;
    baudRate = baudRate_;
    serialSettingsRequest_ = false;
    return true;
}
