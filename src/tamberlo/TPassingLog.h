#pragma once
// The daily passing log: one file a day in the logs folder, named by the local date on which it was
// opened ("20_06_2023.log"), appended to, one CR LF line a passing. Written by the link thread alone.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

#include "tamberlo/TRetranslatorFrame.h"

namespace tamberlo {

class TPassingLog {
public:
    TPassingLog() = default;
    ~TPassingLog();
    TPassingLog(const TPassingLog&) = delete;
    TPassingLog& operator=(const TPassingLog&) = delete;

    static std::string FileName(const std::tm& localDate);

    // Opens folder/FileName(localDate) for appending; false when it cannot be opened.
    bool Open(const std::string& folder, const std::tm& localDate);
    bool IsOpen() const { return file_ != nullptr; }
    void Close();

    // A hit frame that went into the ring.
    void WriteFrameLine(uint32_t id, uint64_t time, uint16_t x, uint16_t y);
    // Every hit record, stored or not.
    void WriteRecordLine(const TRetranslatorRecord& record);

private:
    // False when the line could not be written whole; the file is then as it was.
    bool WriteLine(const std::string& line);
    FILE* file_ = nullptr;
    bool failing_ = false;   // the last line failed (said once in the debug output)
};

} // namespace tamberlo
