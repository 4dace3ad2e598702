// "Сформировать" on the protocols page with a column header of one long word (no blank): the
// protocol drawn onto a preview that measures with the printer's fonts, as the page does. The header
// goes over as many lines as its column needs; laying it out should cost about its length.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include "model/TComplexProtocol.h"
#include "platform/gui/TPrintPreview.h"
#include "platform/gui/TQtCanvas.h"
#include "platform/strings.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTemplate.h"

namespace {

// A folder of its own for the templates, gone when the program ends.
struct TTemplatesFolder {
    TTemplatesFolder()
    {
        char pattern[] = "/tmp/report_header_bench.XXXXXX";
        if (const char* made = mkdtemp(pattern)) path = made;
        reports::SetReportTemplatesFolder(path);
    }
    ~TTemplatesFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

TTemplatesFolder& Folder()
{
    static TTemplatesFolder folder;
    return folder;
}

// A template whose second column is headed by one word of the given length (Cyrillic, code page
// 1251 as template files are), in a column of 25 mm.
std::string WriteTemplate(size_t length)
{
    const std::string word = platform::Utf8ToCp1251("Квалификация");
    std::string header;
    while (header.size() < length) header += word;
    header.resize(length);
    const std::string name = "header" + std::to_string(length) + ".xml";
    std::ofstream(Folder().path + "/" + name, std::ios::binary | std::ios::trunc)
        << "<report><header font=\"10\"><text value=\"Protocol\"/></header><data font=\"8\">"
           "<column header=\"Pos\" ref=\"pos\" width=\"1200\"/><column header=\""
        << header << "\" ref=\"pilot_name\" width=\"2500\"/></data></report>";
    return name;
}

// A protocol of three lines, drawn with the template.
std::unique_ptr<TComplexProtocol> MakeProtocol(const std::string& templateName)
{
    auto protocol = std::make_unique<TComplexProtocol>(nullptr);
    protocol->SetTemplate(templateName);
    for (int i = 0; i < 3; ++i) {
        protocol->lines.push_back(std::make_unique<TPC>());
        protocol->lines.back()->id = i;
        protocol->lines.back()->name = "Pilot " + std::to_string(i + 1);
    }
    return protocol;
}

void LongHeaderWithoutABlank(benchmark::State& state)
{
    const auto protocol = MakeProtocol(WriteTemplate(static_cast<size_t>(state.range(0))));
    size_t headerLines = 0;
    for (auto _ : state) {
        TPrintPreview preview(TQtTextMetrics::Instance());
        reports::PrintReport(*protocol, &preview);
        for (const TCanvasOp& op : preview.PageOps(1))
            if (op.Kind == TCanvasOpKind::TextRect && op.Text.size() > 100) headerLines = 1 + std::count(op.Text.begin(), op.Text.end(), u'\n');
        benchmark::DoNotOptimize(preview.PageCount());
    }
    state.counters["header_lines"] = static_cast<double>(headerLines);
}

BENCHMARK(LongHeaderWithoutABlank)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
