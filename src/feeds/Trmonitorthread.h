#pragma once
// The RMonitor feed: a TCP server for up to 32 clients that greets each new one (the clock, and the
// run with its tables as the other clients have them) and then sends the heartbeats and every
// committed change of the run, and hands every record it sends to all clients
// to the serial writer. The producers run on the GUI thread and only fill the feed state under the
// feed mutex; every send happens on the feed thread, so a slow client never holds up the GUI.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "feeds/TRMonitorChanges.h"
#include "feeds/TRMonitorFeedState.h"
#include "feeds/Tcomrmonitorthread.h"
#include "platform/net.h"
#include "platform/strings.h"
#include "platform/thread.h"

class TRMonitorThread final {
public:
    static constexpr uint16_t kDefaultPort = 50000;
    static constexpr int kMaxClients = 32;

    static constexpr int kCyclePauseMs = 20;
    static constexpr int kPortRetryPauseMs = 100;

    // Starts the feed thread and the serial writer (which opens no port until SetSerialPort). A
    // serial writer passed in replaces the default one; the feed owns it and frees it when it stops.
    // Without startThreads neither thread runs and the caller drives the feed with Pass().
    explicit TRMonitorThread(uint16_t port = kDefaultPort, std::unique_ptr<TComRMonitorThread> serialWriter = nullptr,
                             bool startThreads = true);
    // Stops the thread (closing every client and the listening socket) if the owner has not.
    ~TRMonitorThread();
    TRMonitorThread(const TRMonitorThread&) = delete;
    TRMonitorThread& operator=(const TRMonitorThread&) = delete;

    // The feed thread. Terminate asks it to stop; once WaitFor returns every client and the
    // listening socket are closed and the serial writer has stopped.
    void Terminate() { worker_.Terminate(); }
    bool Terminated() const { return worker_.Terminated(); }
    void WaitFor() { worker_.WaitFor(); }

    // One cycle of the feed thread: until the port is ours, one attempt to listen (false when it
    // failed); then accepts one client, sends the heartbeat and the committed batch if any, and
    // hands on the serial settings. Only one thread may call it: the feed thread, or the caller
    // when the threads were not started.
    bool Pass();
    // Waits up to timeoutMs until a client waits to be accepted.
    bool WaitConnection(int timeoutMs) { return listener_.WaitReadable(timeoutMs); }

    // The feed state with the feed mutex held for as long as the handle lives: a producer on the GUI
    // thread makes a single change through the handle (feed.State()->SetHeartbeat(...)), and the feed
    // thread takes from it the same way. Nothing is sent while the mutex is held.
    class TLockedState {
    public:
        TLockedState(std::mutex& mutex, TRMonitorFeedState& state) : lock_(mutex), state_(state) {}
        TRMonitorFeedState* operator->() const { return &state_; }

    private:
        std::lock_guard<std::mutex> lock_;
        TRMonitorFeedState& state_;
    };
    [[nodiscard]] TLockedState State() { return {mutex_, state_}; }
    // A producer's batch (a run start with its positions, a drain) played on the state in one hold
    // of the feed mutex: the feed thread's next pass takes all of it, never a part.
    void Apply(const TRMonitorChanges& changes);

    // The port the feed listens on once it is bound (0 before, and with port 0 the one the system chose).
    uint16_t ListeningPort() const { return listeningPort_.load(); }
    int ClientCount() const { return clientCount_.load(); }

private:
    void Execute();
    void AcceptOne();
    // The state's greeting to this connection alone, sent after the mutex is released.
    void SendGreeting(platform::TcpSocket& connection);
    void SendToAll(const AnsiString& record);
    void DropClient(platform::TcpSocket& connection);
    void StopSequence();

    const uint16_t port_;
    std::mutex mutex_;                // guards state_
    TRMonitorFeedState state_;
    // The feed thread's alone.
    platform::TcpListener listener_;
    std::array<platform::TcpSocket, kMaxClients> clients_;
    TRMonitorBatch sending_;
    std::unique_ptr<TComRMonitorThread> serialWriter_;

    std::atomic<uint16_t> listeningPort_{0};
    std::atomic<int> clientCount_{0};

    // Last: stopped and joined before any member its passes use is destroyed.
    platform::TThread worker_{[this] { Execute(); }};
};
