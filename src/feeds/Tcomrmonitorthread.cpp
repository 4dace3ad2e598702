#include "feeds/Tcomrmonitorthread.h"

#include "feeds/ComPort.h"

TComRMonitorThread::~TComRMonitorThread()
{
    worker_.Terminate();
    worker_.WaitFor();
    // The thread closed the port when it ended; without a thread it is done here.
    CloseComPort(kComSlot);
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
    CloseComPort(kComSlot);
}

void TComRMonitorThread::Pass()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!inputLines_.empty()) {
            outputLines_.swap(inputLines_);
            inputLines_.clear();
        }
        if (!pendingPortName_.empty()) {
            // Every new setting reopens the port, the same one included; a port that does not open
            // stays closed until the next setting.
            CloseComPort(kComSlot);
            (void)OpenComPort(platform::Utf16ToCp1251(pendingPortName_), platform::Utf16ToCp1251(baudRate_), "N", "1",
                              kComSlot);
        }
        pendingPortName_.clear();
    }
    // Records are CP1251 bytes and go out as they are; with the port closed they are lost.
    for (const AnsiString& line : outputLines_) {
        if (worker_.Terminated()) break;
        (void)WriteComPort(line.data(), static_cast<int>(line.size()), kComSlot);
    }
    outputLines_.clear();
}
