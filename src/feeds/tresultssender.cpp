/*
 * Runs the results feed's passes. Each pass binds the UDP discovery socket and the TCP listener
 * until both are held, answers at most one discovery datagram, accepts at most one client and
 * greets it with a REFRESH frame, reads every client's request, then sends the frames the GUI
 * asked for. The GUI-thread setters only store values and raise pending flags under the mutex; the
 * pass clears the flags and copies what it sends under the mutex, then sends after releasing it.
 * Only FreeSlot lowers the client count, once for each slot it closes.
 */
#include "feeds/tresultssender.h"

#include <cstring>
#include <string_view>
#include <utility>

#include "platform/cformat.h"
#include "platform/debug_output.h"

namespace {
// Matched as a prefix: a datagram that begins with these bytes is answered, whatever follows them.
constexpr std::string_view kDiscoveryRequest = "RESULTSPICKER";
}

ResultsSender::ResultsSender(HWND notifyWindow, uint16_t discoveryPort, uint16_t port, bool startThread)
    : notifyWindow_(notifyWindow), requestedDiscoveryPort_(discoveryPort), requestedPort_(port)
{
    if (startThread) worker_.Start();
}

ResultsSender::~ResultsSender()
{
    // Once joined, no thread touches the sockets; a second stop sequence frees nothing twice,
    // since it only frees open slots.
    worker_.Terminate();
    worker_.WaitFor();
    // The thread ran the stop sequence when it ended; without a thread it is done here.
    StopSequence();
}

void ResultsSender::SetRunInfo(const TRunInfo& info, const TBestLap& bestLap)
{
    std::lock_guard<std::mutex> lock(mutex_);
    runInfo_ = info;
    bestLap_ = bestLap;
    // A flag, not a count: two calls before one pass give a single REFRESH with the latest header.
    refreshPending_ = true;
}

void ResultsSender::SetResults(const TBestLap& bestLap, const TRowsBuilder& buildRows)
{
    std::lock_guard<std::mutex> lock(mutex_);
    bestLap_ = bestLap;
    for (TClientItem& client : clients_) {
        // Rows are shared and const, so SendUpdate can copy the pointer under the mutex and format
        // after releasing it while a later call swaps in new rows.
        if (client.socket.IsOpen()) client.rows = std::make_shared<const TResultsRows>(buildRows(client.columnNames));
    }
    updatePending_ = true;
}

void ResultsSender::Execute()
{
    while (!worker_.Terminated()) {
        // Another program may hold a port; keep trying quietly until it lets go.
        const bool bound = Pass();
        if (worker_.Terminated()) break;
        // 10 ms after a bound pass, 300 ms while a port is still held elsewhere.
        worker_.Pause(bound ? kPassPauseMs : kBindRetryPauseMs);
    }
    StopSequence();
}

bool ResultsSender::Pass()
{
    if (!Bind()) return false;
    AnswerDiscovery();
    AcceptOne();
    ReadClients();
    // Once stopping, the pending frames are not sent; the stop sequence closes every client next.
    if (worker_.Terminated()) return true;

    bool refresh, update;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Read and cleared in one hold: a setter call after the unlock raises the flag again for
        // the next pass instead of being lost.
        refresh = std::exchange(refreshPending_, false);
        update = std::exchange(updatePending_, false);
    }
    if (refresh) SendRefresh();
    if (update) SendUpdate();
    return true;
}

bool ResultsSender::WaitActivity(int timeoutMs)
{
    std::vector<int> fds{discovery_.Fd(), listener_.Fd()};
    for (const TClientItem& client : clients_) fds.push_back(client.socket.Fd());
    return platform::WaitAnyReadable(fds, timeoutMs);
}

bool ResultsSender::Bind()
{
    // Each socket is kept once bound, so when only the listener fails the next pass retries the
    // listener alone.
    if (!discovery_.IsOpen()) {
        if (!discovery_.Open() || !discovery_.Bind(requestedDiscoveryPort_)) {
            discovery_.Close();
            return false;
        }
        discoveryPort_.store(discovery_.LocalPort());
    }
    if (!listener_.IsOpen()) {
        if (!listener_.Listen(requestedPort_, 0, kMaxClients)) {
            listener_.Close();
            return false;
        }
        listeningPort_.store(listener_.LocalPort());
    }
    return true;
}

void ResultsSender::AnswerDiscovery()
{
    platform::NetAddress from;
    const int length = discovery_.ReceiveFrom(datagram_.data(), datagram_.size(), from);
    // Only the bytes of this datagram count: a shorter one never matches on what an earlier left.
    if (length < static_cast<int>(kDiscoveryRequest.size())) return;
    if (std::memcmp(datagram_.data(), kDiscoveryRequest.data(), kDiscoveryRequest.size()) != 0) return;
    // The listening port, e.g. "RESULTSPORT:10309", sent with a terminating NUL byte.
    std::string reply = platform::Format("RESULTSPORT:%d", static_cast<int>(ListeningPort()));
    reply.push_back('\0');
    discovery_.SendTo(from, reply.data(), reply.size());
}

void ResultsSender::AcceptOne()
{
    platform::TcpSocket connection = listener_.Accept();
    if (!connection.IsOpen()) return;
    TClientItem* slot = nullptr;
    TRunInfo header;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Filled under the mutex because SetResults on the GUI thread picks clients by their open
        // socket; the header copied in the same hold is the one the greeting carries.
        for (TClientItem& client : clients_) {
            if (client.socket.IsOpen()) continue;
            slot = &client;
            slot->socket = std::move(connection);
            slot->columnNames.clear();
            slot->rows.reset();
            header = runInfo_;
            break;
        }
    }
    if (!slot) {
        // Every slot is taken: refused without a frame. Closing the only descriptor ends both directions.
        connection.Close();
        return;
    }
    // Counted before the greeting: a failed greeting frees the slot, which takes the count back
    // down.
    clientCount_.fetch_add(1);
    SendFrame(*slot, resultsjson::MakeFrame(TResultsFrameKind::Refresh, resultsjson::RefreshText(header)));
    // The window hears of the client only if its greeting went out whole.
    if (slot->socket.IsOpen()) platform::PostMessageTo(notifyWindow_, WM_RESULTS_CLIENT_EVENT, 0, 1);
}

void ResultsSender::ReadClients()
{
    for (TClientItem& client : clients_) {
        if (!client.socket.IsOpen()) continue;
        const long length = client.socket.Receive(request_.data(), request_.size());
        if (length == -1) continue;   // nothing waiting
        if (length <= 0) {            // closed by the client, or an error
            FreeSlot(client);
            continue;
        }
        const std::string_view bytes(request_.data(), static_cast<size_t>(length));
        // The debug text stops at the first NUL byte of what was read.
        platform::OutputDebugText(bytes.substr(0, bytes.find('\0')));
        std::vector<UnicodeString> names;
        // A read that is not a column request leaves the client's columns as they were.
        if (!resultsjson::ReadColumnRequest(bytes, names)) continue;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            client.columnNames = std::move(names);
        }
        platform::PostMessageTo(notifyWindow_, WM_RESULTS_CLIENT_EVENT, 0, 1);
    }
}

void ResultsSender::SendRefresh()
{
    TRunInfo header;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        header = runInfo_;
    }
    const TResultsFrame frame = resultsjson::MakeFrame(TResultsFrameKind::Refresh, resultsjson::RefreshText(header));
    for (TClientItem& client : clients_) {
        if (client.socket.IsOpen()) SendFrame(client, frame);
    }
}

void ResultsSender::SendUpdate()
{
    TBestLap bestLap;
    std::array<std::shared_ptr<const TResultsRows>, kMaxClients> rows;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        bestLap = bestLap_;
        for (size_t k = 0; k < clients_.size(); ++k) rows[k] = clients_[k].rows;
    }
    // A client without built rows, e.g. one that connected after the last SetResults, gets an
    // UPDATE with no rows.
    static const TResultsRows kNoRows;
    for (size_t k = 0; k < clients_.size(); ++k) {
        if (!clients_[k].socket.IsOpen()) continue;
        const UnicodeString text = resultsjson::UpdateText(bestLap, rows[k] ? *rows[k] : kNoRows);
        SendFrame(clients_[k], resultsjson::MakeFrame(TResultsFrameKind::Update, text));
    }
}

void ResultsSender::SendFrame(TClientItem& client, const TResultsFrame& frame)
{
    // A short send is a failure too: the rest would never follow, and the next frame would be glued
    // to the cut one.
    for (const std::string* part : {&frame.header, &frame.body}) {
        // The header goes first; a failed header send frees the slot and the body is never sent.
        if (client.socket.Send(part->data(), part->size()) != static_cast<long>(part->size())) {
            FreeSlot(client);
            return;
        }
    }
}

void ResultsSender::FreeSlot(TClientItem& client)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Closed under the mutex because the GUI thread checks each slot's socket in SetResults.
        client.socket.Close();
        client.columnNames.clear();
        client.rows.reset();
    }
    clientCount_.fetch_sub(1);
}

void ResultsSender::StopSequence()
{
    for (TClientItem& client : clients_) {
        if (client.socket.IsOpen()) FreeSlot(client);
    }
    discovery_.Close();
    listener_.Close();
    // Zero again, so the port getters report the feed as unbound.
    discoveryPort_.store(0);
    listeningPort_.store(0);
}
