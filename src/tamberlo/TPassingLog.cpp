#include "tamberlo/TPassingLog.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/cformat.h"
#include "platform/debug_output.h"
#include "platform/paths.h"
#include "platform/regularfile.h"
#include "platform/textfile.h"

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

bool TPassingLog::WriteLine(const std::string& line)
{
    if (!file_) return false;
    // One write of the whole line, straight to the file: on the disk at once (the log is the last
    // record of a passing the program never took), and a line that does not go on whole (a full
    // disk) is taken off again, so the lines after it never join a half one.
    const int fd = ::fileno(file_);
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0;
    if (sized && platform::WriteAll(fd, line + "\r\n")) {
        failing_ = false;
        return true;
    }
    if (sized) {
        [[maybe_unused]] const int cut = ::ftruncate(fd, st.st_size);   // nothing more to do if even this fails
    }
    if (!failing_) platform::OutputDebugText("TPassingLog: a line could not be written to the passing log");
    failing_ = true;
    return false;
}

} // namespace tamberlo
