#pragma once
// The serial writer of the RMonitor feed: takes every record the feed sends to all clients through a
// queue on its own thread, so the port never slows the feed thread, and takes the port settings.
#include <mutex>

#include "feeds/RMonitorRecords.h"
#include "platform/strings.h"
#include "platform/thread.h"

class TComRMonitorThread {
public:
    static constexpr int kPassPauseMs = 20;
    // The slot of the serial port module this writer uses.
    static constexpr int kComSlot = 0;

    // Created with no port; its owner starts it.
    TComRMonitorThread() = default;
    // Stops the thread if the owner has not, and closes the port.
    virtual ~TComRMonitorThread();
    TComRMonitorThread(const TComRMonitorThread&) = delete;
    TComRMonitorThread& operator=(const TComRMonitorThread&) = delete;

    // The writer's thread: Start runs Pass with a pause until Terminate; WaitFor joins it.
    void Start() { worker_.Start(); }
    void Terminate() { worker_.Terminate(); }
    bool Terminated() const { return worker_.Terminated(); }
    void WaitFor() { worker_.WaitFor(); }

    // Called by the feed thread for every record it sends to all clients.
    virtual void AddLine(const AnsiString& line);
    // A non-empty port name makes the next cycle reopen the port with these settings; an empty one
    // only stores the baud rate.
    virtual void SetPort(const UnicodeString& portName, const UnicodeString& baudRate);

    // One cycle of the writer: takes the queued lines, reopens the port when a port name is pending,
    // and writes the lines (lost while the port is closed). Only one thread may call it: the
    // writer's thread, or the caller when it was not started.
    void Pass();

private:
    void Execute();

    std::mutex mutex_;
    RMonitorLineQueue inputLines_;
    RMonitorLineQueue outputLines_;   // the writer's thread alone
    UnicodeString pendingPortName_;
    UnicodeString baudRate_;

    // Last: stopped and joined before any member its passes use is destroyed.
    platform::TThread worker_{[this] { Execute(); }};
};
