#pragma once
// The JSON results feed: clients find it by a UDP datagram "RESULTSPICKER", connect over TCP, say
// which columns they want as a JSON array, and receive the run header (REFRESH) and their result
// rows (UPDATE) as frames whenever the live timing window hands the feed new values. The window
// fills the feed on the GUI thread under the feed mutex; every socket is the feed thread's, and it
// sends only after releasing the mutex, so a slow client never holds up the GUI.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "feeds/ResultsJson.h"
#include "platform/net.h"
#include "platform/strings.h"
#include "platform/thread.h"
#include "platform/window_handle.h"

// Posted to the notify window with wParam 0 and lParam 1 when a client has connected and whenever
// a client's column request has been read; the window answers with SetResults.
#define WM_RESULTS_CLIENT_EVENT (WM_USER + 9000)

class ResultsSender final {
public:
    static constexpr uint16_t kDefaultPort = 10309;
    static constexpr int kMaxClients = 64;
    static constexpr size_t kDiscoveryBytes = 16384;
    static constexpr size_t kRequestBytes = 65536;

    static constexpr int kPassPauseMs = 10;
    static constexpr int kBindRetryPauseMs = 300;

    // Builds the rows of one client for its column names, in the run's results order. Called on the
    // GUI thread under the feed mutex, once per connected client: it must not call the feed.
    using TRowsBuilder = std::function<TResultsRows(const std::vector<UnicodeString>& columnNames)>;

    // Discovery datagrams arrive on discoveryPort, clients connect to port (both 10309 in the
    // program; tests pass 0 and read the ports the system chose). Without startThread no thread runs
    // and the caller drives the feed with Pass().
    explicit ResultsSender(HWND notifyWindow, uint16_t discoveryPort = kDefaultPort, uint16_t port = kDefaultPort,
                           bool startThread = true);
    // Stops the thread (closing every client and both sockets) if the owner has not.
    ~ResultsSender();
    ResultsSender(const ResultsSender&) = delete;
    ResultsSender& operator=(const ResultsSender&) = delete;

    // The feed thread. Once WaitFor returns every client and both sockets are closed.
    void Terminate() { worker_.Terminate(); }
    bool Terminated() const { return worker_.Terminated(); }
    void WaitFor() { worker_.WaitFor(); }

    // GUI thread: store the header and the best lap and ask for a REFRESH frame to every client.
    void SetRunInfo(const TRunInfo& info, const TBestLap& bestLap);
    // GUI thread: store the best lap, rebuild every connected client's rows with buildRows and ask
    // for an UPDATE frame to every client (also without clients).
    void SetResults(const TBestLap& bestLap, const TRowsBuilder& buildRows);

    // One pass of the feed thread: until both ports are ours, one attempt to bind what is not (false
    // while one is missing); then answers one discovery datagram, accepts one client, reads every
    // client's request, and sends the frames asked for since the last pass. Only one thread may
    // call it: the feed thread, or the caller when the thread was not started.
    bool Pass();
    // Waits up to timeoutMs until a datagram, a connection or something from a client waits for the
    // next pass. Same thread rule as Pass().
    bool WaitActivity(int timeoutMs);

    // The ports once bound (0 before; with port 0 the ones the system chose).
    uint16_t DiscoveryPort() const { return discoveryPort_.load(); }
    uint16_t ListeningPort() const { return listeningPort_.load(); }
    int ClientCount() const { return clientCount_.load(); }

private:
    // One client slot: free while the socket is closed.
    struct TClientItem {
        std::vector<UnicodeString> columnNames;
        platform::TcpSocket socket;
        std::shared_ptr<const TResultsRows> rows;
    };

    void Execute();
    bool Bind();
    void AnswerDiscovery();
    void AcceptOne();
    void ReadClients();
    void SendRefresh();
    void SendUpdate();
    // Sends a frame whole, or drops the client: it never sees half a frame.
    void SendFrame(TClientItem& client, const TResultsFrame& frame);
    void FreeSlot(TClientItem& client);
    void StopSequence();

    HWND const notifyWindow_;
    const uint16_t requestedDiscoveryPort_;
    const uint16_t requestedPort_;

    std::mutex mutex_;   // guards the fields below and the slots' names and rows; the feed thread
                         // changes a slot's socket only under it
    TRunInfo runInfo_;
    TBestLap bestLap_;
    bool refreshPending_ = false;
    bool updatePending_ = false;
    std::array<TClientItem, kMaxClients> clients_;

    // The feed thread's alone.
    platform::UdpSocket discovery_;
    platform::TcpListener listener_;
    std::vector<char> datagram_ = std::vector<char>(kDiscoveryBytes);
    std::vector<char> request_ = std::vector<char>(kRequestBytes);

    std::atomic<uint16_t> discoveryPort_{0};
    std::atomic<uint16_t> listeningPort_{0};
    std::atomic<int> clientCount_{0};

    // Last: stopped and joined before any member its passes use is destroyed.
    platform::TThread worker_{[this] { Execute(); }};
};
