#pragma once
// What the producers of the RMonitor feed fill on the GUI thread and the feed thread takes: the race
// and practice tables, the run, the heartbeat values, the queued lines and the serial settings.
// It does no locking: TRMonitorThread hands it out only with its mutex held (TRMonitorThread::State).
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "feeds/RMonitorRecords.h"
#include "platform/strings.h"

struct TRMonitorHeartbeat {
    int32_t lapsToGo = 0;    // -1: the run does not end after a number of laps
    int32_t timeToGo = 0;    // seconds; -1: the run does not end after a time
    int32_t raceTime = 0;    // seconds
    int32_t flagState = 0;   // 0 green, 1 yellow, 2 red, 3 finished, 4 warm-up
};

// One commit as the feed thread sends it: the queued lines, then the changed rows of both tables.
struct TRMonitorBatch {
    RMonitorLineQueue lines;
    std::vector<TCompetitor> raceTable;
    std::vector<TCompetitor> practiceTable;
};

// Appends the position records of the two tables: $G for the race rows, then $H for the practice
// rows, each in position order (row index + 1); with changedOnly only the rows whose changed flag is 1.
void AppendPositionRecords(RMonitorLineQueue& out, const std::vector<TCompetitor>& raceTable,
                           const std::vector<TCompetitor>& practiceTable, bool changedOnly);

class TRMonitorFeedState {
public:
    TRMonitorFeedState();

    // Producers.
    void SetHeartbeat(int32_t lapsToGo, int32_t timeToGo, int32_t raceTime, int32_t flagState);
    void StartRun(int32_t runId, const AnsiString& runName);
    void AddCompetitor(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t lastLapTime,
                       int32_t totalTime);
    void AddPassing(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t lapTime,
                    int32_t totalTime);
    void AddPassingEx(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t eventTime,
                      int32_t timeSinceStart, const AnsiString& label);
    void SetRacePosition(int32_t row, int32_t transponder, int32_t laps, int32_t totalTime);
    void SetPracticePosition(int32_t row, int32_t transponder, int32_t bestLapNumber, int32_t bestLapTime);
    void Commit();
    void UpdateCompetitor(int32_t transponder, const AnsiString& fullName);
    void SetSerialPort(const AnsiString& portName, const AnsiString& baudRate);
    void QueueLine(AnsiString line);

    // The feed thread's side: each takes its request (copying what it needs) and clears it.
    bool TakeHeartbeat(TRMonitorHeartbeat& out);
    // Copies both tables whole, clears every row's changed flag and takes the queued lines.
    bool TakeCommit(TRMonitorBatch& out);
    bool TakeSerialSettings(UnicodeString& portName, UnicodeString& baudRate);
    // What a newly accepted client alone is sent: $I (now) and $B, then the run's tables as the
    // connected clients were last sent them (at the last commit taken): $A for every competitor,
    // $G for every race row and $H for every practice row in position order (each competitor's best
    // lap with it). No $J: a passing is never repeated, or a client that counts them would see every
    // competitor cross the line at the moment it joined. Taken before the cycle's own commit, whose
    // records then reach the new client as well, so it misses nothing.
    RMonitorLineQueue Greeting(const std::tm& now) const;

    int32_t RunId() const { return runId_; }
    const AnsiString& RunName() const { return runName_; }
    const TRMonitorHeartbeat& Heartbeat() const { return heartbeat_; }
    const std::vector<TCompetitor>& RaceTable() const { return raceTable_; }
    const std::vector<TCompetitor>& PracticeTable() const { return practiceTable_; }
    const RMonitorLineQueue& QueuedLines() const { return queuedLines_; }

private:
    TCompetitor* FindRace(int32_t transponder);
    // Changes a known competitor's row in both tables; false when no race row holds it.
    bool ChangeRows(int32_t transponder, const std::function<void(TCompetitor&)>& change);
    // Sets the last lap of a known competitor in both tables; false when no race row holds it.
    bool SetLastLap(int32_t transponder, int32_t lastLapTime);
    // Appends a new row to both tables and queues its $A.
    void AddRow(int32_t number, const AnsiString& fullName, int32_t transponder, int32_t totalTime,
                int32_t lastLapTime);
    static void Place(std::vector<TCompetitor>& table, int32_t row, int32_t transponder, int32_t TCompetitor::*first,
                      int32_t firstValue, int32_t TCompetitor::*second, int32_t secondValue);

    bool heartbeatRequest_ = false;
    bool commitRequest_ = false;
    bool serialSettingsRequest_ = false;
    RMonitorLineQueue queuedLines_;
    UnicodeString serialPortName_;
    UnicodeString baudRate_;
    TRMonitorHeartbeat heartbeat_;
    int32_t runId_ = 0;
    AnsiString runName_;
    std::vector<TCompetitor> raceTable_;
    std::vector<TCompetitor> practiceTable_;
    // The run and the tables as of the last commit taken: what every connected client has been sent.
    struct TCommitted {
        int32_t runId = 0;
        AnsiString runName;
        std::vector<TCompetitor> raceTable;
        std::vector<TCompetitor> practiceTable;
    } committed_;
};
