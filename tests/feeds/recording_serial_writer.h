#pragma once
// A serial writer that records what the feed hands it and can hold the feed thread on a record,
// so a test can act between the steps of one feed cycle.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "feeds/Tcomrmonitorthread.h"

struct SerialLog {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<AnsiString> lines;
    std::vector<std::pair<UnicodeString, UnicodeString>> ports;
    std::string holdPrefix;   // the next record that starts with it holds the feed thread
    bool held = false;
    bool release = false;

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
    bool WaitLines(size_t count, int timeoutMs = 3000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return lines.size() >= count; });
    }
    bool WaitPorts(size_t count, int timeoutMs = 3000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return ports.size() >= count; });
    }
    void HoldAt(std::string prefix)
    {
        std::lock_guard<std::mutex> lock(mutex);
        holdPrefix = std::move(prefix);
        release = false;
    }
    bool WaitHeld(int timeoutMs = 3000)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return held; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        holdPrefix.clear();
        release = true;
        changed.notify_all();
    }
};

class RecordingSerialWriter : public TComRMonitorThread {
public:
    explicit RecordingSerialWriter(std::shared_ptr<SerialLog> log) : log_(std::move(log)) {}

    void AddLine(const AnsiString& line) override
    {
        TComRMonitorThread::AddLine(line);
        std::unique_lock<std::mutex> lock(log_->mutex);
        log_->lines.push_back(line);
        log_->changed.notify_all();
        if (!log_->holdPrefix.empty() && line.starts_with(log_->holdPrefix)) {
            log_->holdPrefix.clear();
            log_->held = true;
            log_->changed.notify_all();
            log_->changed.wait(lock, [&] { return log_->release; });
            log_->held = false;
            log_->release = false;
        }
    }

    void SetPort(const UnicodeString& portName, const UnicodeString& baudRate) override
    {
        TComRMonitorThread::SetPort(portName, baudRate);
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->ports.emplace_back(portName, baudRate);
        log_->changed.notify_all();
    }

private:
    std::shared_ptr<SerialLog> log_;
};
