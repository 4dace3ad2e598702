/*
 * Test double for the serial writer: it forwards every AddLine and SetPort call to the real
 * TComRMonitorThread and also records the call in a SerialLog.
 */
#pragma once
// A serial writer that records what the feed hands it.
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "feeds/Tcomrmonitorthread.h"

// The test and the writer share this log through shared_ptr; the feed may append to it from its
// own thread.
struct SerialLog {
    std::mutex mutex;
    std::vector<AnsiString> lines;
    std::vector<std::pair<UnicodeString, UnicodeString>> ports;

    // Returns a copy made under the lock, so the test can compare it while appends continue.
    std::vector<AnsiString> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    std::vector<std::pair<UnicodeString, UnicodeString>> Ports()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return ports;
    }
};

class RecordingSerialWriter : public TComRMonitorThread {
public:
    explicit RecordingSerialWriter(std::shared_ptr<SerialLog> log) : log_(std::move(log)) {}

    void AddLine(const AnsiString& line) override
    {
        // The line is logged whatever the base does with it, so lines the real writer drops still
        // appear.
        TComRMonitorThread::AddLine(line);
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->lines.push_back(line);
    }

    void SetPort(const UnicodeString& portName, const UnicodeString& baudRate) override
    {
        TComRMonitorThread::SetPort(portName, baudRate);
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->ports.emplace_back(portName, baudRate);
    }

private:
    std::shared_ptr<SerialLog> log_;
};
