#include "reports/ResultsWorkbook.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/TRun.h"
#include "engine/TRunCompetitor.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/regularfile.h"

namespace reports {

namespace {

// The first failure of a chain of library calls is the one the operator is told about.
class TCallChain {
public:
    void operator()(lxw_error result)
    {
        if (first_ == LXW_NO_ERROR) first_ = result;
    }
    lxw_error First() const { return first_; }

private:
    lxw_error first_ = LXW_NO_ERROR;
};

std::string FailureText(const std::string& path, const std::string& reason)
{
    return "Не удалось записать файл\n" + path + "\n(" + reason + ")";
}

// Fills an open workbook; the library's results are gathered, the first failure kept.
void FillWorkbook(lxw_workbook* book, const TRun& run, TCallChain& calls)
{
    lxw_worksheet* results = workbook_add_worksheet(book, "Результаты");
    lxw_worksheet* laps = workbook_add_worksheet(book, "Покруговка");
    lxw_format* lapTime = workbook_add_format(book);
    if (!results || !laps || !lapTime) {
        calls(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    format_set_num_format(lapTime, "mm:ss.000");

    static const char* const header[] = {"Поз.", "Номер", "Имя", "Лучший круг", "Кол-во кругов"};
    for (lxw_col_t col = 0; col < 5; ++col) calls(worksheet_write_string(results, 0, col, header[col], nullptr));

    for (int i = 0; i < run.GetCompetitorCount(); ++i) {
        const TRunCompetitor* c = run.GetCompetitor(i);
        if (!c) continue;
        const lxw_row_t row = static_cast<lxw_row_t>(i + 1);
        // Names are converted whole, whatever their length.
        const std::string name = platform::Cp1251ToUtf8(c->GetName());
        calls(worksheet_write_number(results, row, 0, i + 1, nullptr));
        calls(worksheet_write_number(results, row, 1, c->GetNumber(), nullptr));
        calls(worksheet_write_string(results, row, 2, name.c_str(), nullptr));
        calls(worksheet_write_number(results, row, 3, LapTimeAsDays(c->GetBestLapTime()), lapTime));
        calls(worksheet_write_number(results, row, 4, c->GetLaps(), nullptr));
    }
    calls(worksheet_set_column(results, 2, 2, 23.0, nullptr));
    calls(worksheet_set_column(results, 3, 4, 16.0, nullptr));
}

} // namespace

// The temporary file a workbook is written to before it is renamed over the target.
constexpr const char* kTemporaryPrefix = ".workbook-";

double LapTimeAsDays(int milliseconds) { return milliseconds / 24.0 / 3600.0 / 1000.0; }

std::string ProposedWorkbookName(const TRun& run)
{
    std::string name = platform::Cp1251ToUtf8(run.GetName());
    for (char& c : name)
        if (c == '/') c = '_';
    return name + ".xlsx";
}

bool WriteResultsWorkbook(const TRun& run, const std::string& path, std::string& error)
{
    error.clear();
    // The temporary name is short and fixed, so a target name near the length limit still works. It is
    // held while the workbook is written, so that the next export to the folder removes what a killed
    // one left and nothing else.
    // A name that is a link to a regular file is written through: the file it leads to is replaced in
    // its own folder, and the link stays. A name that is no regular file, directly or through a link
    // (a FIFO, a folder, a link to nothing), is left as it is.
    const std::string target = platform::WriteTargetOf(path);
    if (target.empty()) {
        error = FailureText(path, std::strerror(errno));
        return false;
    }
    const std::string folder = platform::FolderOfPath(target);
    platform::RemoveUnheldLeftovers(folder, [](const std::string& name) { return platform::NamedByTemplate(name, kTemporaryPrefix); });
    std::string temp = folder + "/" + kTemporaryPrefix + "XXXXXX";
    const int fd = platform::CreateHeldFromTemplate(temp);
    if (fd < 0) {
        error = FailureText(path, std::strerror(errno));
        return false;
    }
    fchmod(fd, 0644);
    // The lock goes with the descriptor, closed once the file is in place or gone.
    struct TClose {
        int fd;
        ~TClose() { ::close(fd); }
    } held{fd};

    lxw_workbook* book = workbook_new(temp.c_str());
    if (!book) {
        ::unlink(temp.c_str());
        error = FailureText(path, lxw_strerror(LXW_ERROR_MEMORY_MALLOC_FAILED));
        return false;
    }
    TCallChain calls;
    FillWorkbook(book, run, calls);
    // Closing writes the file and frees the workbook, so it runs whatever happened before.
    calls(workbook_close(book));
    if (calls.First() != LXW_NO_ERROR) {
        ::unlink(temp.c_str());
        error = FailureText(path, lxw_strerror(calls.First()));
        return false;
    }
    // On the disk before it takes the target's place, as every whole file the program writes (the
    // library wrote the file that fd still holds).
    if (::fsync(fd) != 0 || std::rename(temp.c_str(), target.c_str()) != 0) {
        const int code = errno;
        ::unlink(temp.c_str());
        error = FailureText(path, std::strerror(code));
        return false;
    }
    return true;
}

} // namespace reports
