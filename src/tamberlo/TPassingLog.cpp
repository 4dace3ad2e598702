#include "tamberlo/TPassingLog.h"

#include "platform/cformat.h"
#include "platform/paths.h"
#include "platform/regularfile.h"

namespace tamberlo {

TPassingLog::~TPassingLog() { Close(); }

std::string TPassingLog::FileName(const std::tm& localDate)
{
    return platform::Format("%02d_%02d_%04d.log", localDate.tm_mday, localDate.tm_mon + 1, localDate.tm_year + 1900);
}

bool TPassingLog::Open(const std::string& folder, const std::tm& localDate)
{
    Close();
    file_ = platform::OpenRegularForAppending(platform::JoinPath(folder, FileName(localDate)));
    return file_ != nullptr;
}

void TPassingLog::Close()
{
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void TPassingLog::WriteFrameLine(uint32_t id, uint64_t time, uint16_t x, uint16_t y)
{
    WriteLine(platform::Format("%d\t%llu\t%d\t%04x", static_cast<int32_t>(id), static_cast<unsigned long long>(time),
                               static_cast<int>(x), static_cast<unsigned>(y)));
}

void TPassingLog::WriteRecordLine(const TRetranslatorRecord& r)
{
    WriteLine(platform::Format("%d\t%llu\t%d\t%04x\t%04d\t%04x", static_cast<int32_t>(r.id),
                               static_cast<unsigned long long>(r.time), static_cast<int>(r.x),
                               static_cast<unsigned>(r.y), static_cast<int>(r.z), static_cast<unsigned>(r.extra)));
}

void TPassingLog::WriteLine(const std::string& line)
{
    if (!file_) return;
    std::fputs(line.c_str(), file_);
    std::fputs("\r\n", file_);
    // The log is the last record of a passing the program never took: keep it on disk line by line.
    std::fflush(file_);
}

} // namespace tamberlo
