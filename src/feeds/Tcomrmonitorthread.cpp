#include "feeds/Tcomrmonitorthread.h"

TComRMonitorThread::~TComRMonitorThread()
{
    worker_.Terminate();
    worker_.WaitFor();
}

void TComRMonitorThread::AddLine(const AnsiString& line)
{
    std::lock_guard<std::mutex> lock(mutex_);
    inputLines_.push_back(line);
}

void TComRMonitorThread::SetPort(const UnicodeString& portName, const UnicodeString& baudRate)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pendingPortName_ = portName;
    baudRate_ = baudRate;
}

void TComRMonitorThread::Execute()
{
    while (!worker_.Terminated()) {
        Pass();
        if (worker_.Terminated()) break;
        worker_.Pause(kPassPauseMs);
    }
}

void TComRMonitorThread::Pass()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inputLines_.empty()) {
            outputLines_.swap(inputLines_);
            inputLines_.clear();
        }
        // No port is opened here: the settings are taken and the port stays closed.
        pendingPortName_.clear();
    }
    // With the port closed every line is lost, as on a port that failed to open.
    outputLines_.clear();
}
