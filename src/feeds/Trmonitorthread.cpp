#include "feeds/Trmonitorthread.h"

#include <utility>

TRMonitorThread::TRMonitorThread(uint16_t port, std::unique_ptr<TComRMonitorThread> serialWriter, bool startThreads)
    : port_(port), serialWriter_(serialWriter ? std::move(serialWriter) : std::make_unique<TComRMonitorThread>())
{
    if (!startThreads) return;
    serialWriter_->Start();
    worker_.Start();
}

TRMonitorThread::~TRMonitorThread()
{
    worker_.Terminate();
    worker_.WaitFor();
    // The thread ran the stop sequence when it ended; without a thread it is done here.
    StopSequence();
}

void TRMonitorThread::Execute()
{
    while (!worker_.Terminated()) {
        // Another program may hold the port; keep trying quietly until it lets go.
        const bool listening = Pass();
        if (worker_.Terminated()) break;
        worker_.Pause(listening ? kCyclePauseMs : kPortRetryPauseMs);
    }
    StopSequence();
}

bool TRMonitorThread::Pass()
{
    if (!listener_.IsOpen()) {
        if (!listener_.Listen(port_, 0, kMaxClients)) {
            listener_.Close();
            return false;
        }
        listeningPort_.store(listener_.LocalPort());
    }

    AcceptOne();

    TRMonitorHeartbeat heartbeat;
    if (State()->TakeHeartbeat(heartbeat)) {
        SendToAll(rmonitor::RecordF(heartbeat.lapsToGo, heartbeat.timeToGo, rmonitor::LocalTimeNow(),
                                    heartbeat.raceTime, heartbeat.flagState));
    }

    if (State()->TakeCommit(sending_)) {
        AppendPositionRecords(sending_.lines, sending_.raceTable, sending_.practiceTable, true);
        for (const AnsiString& line : sending_.lines) SendToAll(line);
        sending_.lines.clear();
    }

    UnicodeString portName, baudRate;
    if (State()->TakeSerialSettings(portName, baudRate)) serialWriter_->SetPort(portName, baudRate);
    return true;
}

void TRMonitorThread::Apply(const TRMonitorChanges& changes)
{
    if (changes.Empty()) return;
    const std::lock_guard<std::mutex> lock(mutex_);
    changes.ApplyTo(state_);
}

void TRMonitorThread::AcceptOne()
{
    platform::TcpSocket connection = listener_.Accept();
    if (!connection.IsOpen()) return;
    for (platform::TcpSocket& slot : clients_) {
        if (!slot.IsOpen()) {
            slot = std::move(connection);
            clientCount_.fetch_add(1);
            SendGreeting(slot);
            return;
        }
    }
    // Every slot is taken: refused without a word. Closing a socket nobody else holds ends both
    // directions, as a shutdown would.
    connection.Close();
}

void TRMonitorThread::SendGreeting(platform::TcpSocket& connection)
{
    const std::tm now = rmonitor::LocalTimeNow();
    const RMonitorLineQueue greeting = State()->Greeting(now);
    for (const AnsiString& record : greeting) {
        if (connection.Send(record.data(), record.size()) != static_cast<long>(record.size())) {
            DropClient(connection);
            return;
        }
    }
}

void TRMonitorThread::SendToAll(const AnsiString& record)
{
    for (platform::TcpSocket& slot : clients_) {
        if (!slot.IsOpen()) continue;
        // A short send is a failure too: the rest of the record would never follow, and the next
        // record would be glued to the cut one.
        if (slot.Send(record.data(), record.size()) != static_cast<long>(record.size())) DropClient(slot);
    }
    serialWriter_->AddLine(record);
}

void TRMonitorThread::DropClient(platform::TcpSocket& connection)
{
    connection.Close();
    clientCount_.fetch_sub(1);
}

void TRMonitorThread::StopSequence()
{
    for (platform::TcpSocket& slot : clients_) {
        if (slot.IsOpen()) DropClient(slot);
    }
    listener_.Close();
    listeningPort_.store(0);
    if (!serialWriter_) return;
    serialWriter_->Terminate();
    serialWriter_->WaitFor();
    serialWriter_.reset();
}
