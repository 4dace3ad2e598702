#pragma once
// The RMonitor feed: a TCP server for up to 32 clients that greets each new one and then sends the
// heartbeats and every committed change of the run, and hands every record it sends to all clients
// to the serial writer. The producers run on the GUI thread and only fill the feed state under the
// feed mutex; every send happens on the feed thread, so a slow client never holds up the GUI.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "feeds/TRMonitorFeedState.h"
#include "feeds/Tcomrmonitorthread.h"
#include "platform/net.h"
#include "platform/strings.h"
#include "platform/thread.h"

class TRMonitorThread final : public platform::TThread {
public:
    static constexpr uint16_t kDefaultPort = 50000;
    static constexpr int kMaxClients = 32;

    // Starts the feed thread and the serial writer (which opens no port until SetSerialPort). A
    // serial writer passed in replaces the default one; the feed owns it and frees it when it stops.
    explicit TRMonitorThread(uint16_t port = kDefaultPort, std::unique_ptr<TComRMonitorThread> serialWriter = nullptr);
    // Stops the thread (closing every client and the listening socket) if the owner has not.
    ~TRMonitorThread() override;

    // Producers, called on the GUI thread.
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
    void UpdateCompetitor(int32_t transponder, const UnicodeString& fullName);
    void SetSerialPort(const AnsiString& portName, const AnsiString& baudRate);

    // The port the feed listens on once it is bound (0 before, and with port 0 the one the system chose).
    uint16_t ListeningPort() const { return listeningPort_.load(); }
    int ClientCount() const { return clientCount_.load(); }

protected:
    void Execute() override;

private:
    void AcceptOne(platform::TcpListener& listener);
    void SendGreeting(platform::TcpSocket& connection);
    void SendToAll(const AnsiString& record);
    void DropClient(platform::TcpSocket& connection);
    void StopSequence(platform::TcpListener& listener);

    const uint16_t port_;
    std::mutex mutex_;                // guards state_
    TRMonitorFeedState state_;
    // The feed thread's alone.
    std::array<platform::TcpSocket, kMaxClients> clients_;
    TRMonitorBatch sending_;
    std::unique_ptr<TComRMonitorThread> serialWriter_;

    std::atomic<uint16_t> listeningPort_{0};
    std::atomic<int> clientCount_{0};
};
