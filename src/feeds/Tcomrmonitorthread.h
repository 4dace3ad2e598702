#pragma once
// The serial writer of the RMonitor feed: takes every record the feed sends to all clients through a
// queue on its own thread, so the port never slows the feed thread, and takes the port settings.
#include <mutex>

#include "feeds/RMonitorRecords.h"
#include "platform/strings.h"
#include "platform/thread.h"

class TComRMonitorThread : public platform::TThread {
public:
    // Created with no port; its owner starts it.
    TComRMonitorThread() = default;
    ~TComRMonitorThread() override;

    // Called by the feed thread for every record it sends to all clients.
    virtual void AddLine(const AnsiString& line);
    // A non-empty port name makes the next cycle reopen the port with these settings; an empty one
    // only stores the baud rate.
    virtual void SetPort(const UnicodeString& portName, const UnicodeString& baudRate);

protected:
    void Execute() override;

private:
    std::mutex mutex_;
    RMonitorLineQueue inputLines_;
    RMonitorLineQueue outputLines_;   // the writer's thread alone
    UnicodeString pendingPortName_;
    UnicodeString baudRate_;
};
