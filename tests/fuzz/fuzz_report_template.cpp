// Fuzzes report templates: whatever bytes a template file holds, drawing a run's results from it
// ends with the document closed and either pages drawn, nothing drawn, or a conversion error.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/TRun.h"
#include "platform/datetime.h"
#include "platform/gui/TPrintPreview.h"
#include "reports/ReportTemplate.h"
#include "templates_folder.h"
#include "reports/RunResultsReport.h"

namespace {

const std::string& Folder() { return fuzzsupport::TemplatesFolder(); }

// A run with six competitors over a few laps with two sector loops, and some comments.
std::unique_ptr<TRun> MakeRun()
{
    auto run = std::make_unique<TRun>(1, "Fuzz", Folder(), nullptr, nullptr);
    run->GetLogCount();
    const int64_t t0 = 1700000000000LL;
    run->AddHit(t0, 0, 0x20 | 0x10, "", 0, 0, 0, 0);
    for (int lap = 0; lap < 6; ++lap)
        for (int n = 1; n <= 6; ++n) {
            const int64_t t = t0 + 10000 + lap * 60000 + n * 900;
            run->AddHit(t, 100 + n, 0x1000, "", 0, 0, 0, 0);
            run->AddHit(t + 20000, 100 + n, 0x1000, "", 0, 0, 0x10, 0);
            run->AddHit(t + 41000, 100 + n, 0x1000, "", 0, 0, 0x20, 0);
        }
    for (uint32_t i = 0; i < 5; ++i) run->Comments().push_back({1700000000u + 60 * i, "comment"});
    run->SetReportTemplate("t.xml");
    return run;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(Folder() + "/t.xml", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static const std::unique_ptr<TRun> run = MakeRun();
    run->SetPrintDetailedLaps(size & 1);
    run->SetSplitClasses((size >> 1) & 1);
    run->lapsOnly = (size >> 2) & 1;
    run->SetLogFilter((size >> 3) & 1 ? 103 : -1);
    TPrintPreview preview;
    try {
        reports::PrintResults(*run, &preview);
    } catch (const EConvertError&) {
    }
    if (preview.Printing())
        __builtin_trap();
    return 0;
}
