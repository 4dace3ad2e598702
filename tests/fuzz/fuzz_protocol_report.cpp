// Fuzzes the protocol report and the starting grid with any template bytes: drawing a computed-looking
// protocol (lines with laps and sectors, class groups, source runs) and a run's grid ends with the
// document closed and either pages drawn, nothing drawn, or a conversion error.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/TRun.h"
#include "model/TComplexProtocol.h"
#include "platform/datetime.h"
#include "platform/gui/TPrintPreview.h"
#include "reports/ProtocolReport.h"
#include "reports/ReportTemplate.h"
#include "templates_folder.h"
#include "reports/StartingGridReport.h"

namespace {

const std::string& Folder() { return fuzzsupport::TemplatesFolder(); }

// Three source runs and eight lines in two classes; some lines without laps, laps with up to five
// sectors, one long line that runs over columns.
std::unique_ptr<TComplexProtocol> MakeProtocol()
{
    auto protocol = std::make_unique<TComplexProtocol>(nullptr);
    protocol->SetTemplate("t.xml");
    protocol->SetHeader("Header\r\nline");
    for (int r = 0; r < 3; ++r) {
        protocol->sources.push_back(std::make_unique<TComplexProtocolItem>(r + 1));
        protocol->sources.back()->runName = "Run " + std::to_string(r + 1);
    }
    for (int i = 0; i < 8; ++i) {
        auto line = std::make_unique<TPC>();
        line->id = i;
        line->registryId = i;
        line->classId = i % 2;
        line->name = "Pilot " + std::to_string(i);
        line->numberText = std::to_string(10 + i);
        const int laps = i == 3 ? 0 : i == 5 ? 150 : 4 + i;
        for (int l = 0; l < laps; ++l) {
            TLapItem lap{60000 + (l * 37 + i * 11) % 900, 0, l + 1, l == 2, {}};
            for (int s = 0; s < i % 6; ++s) lap.sectors.push_back(15000 + s * 100 + l);
            line->allLaps.push_back(lap);
        }
        line->countedLaps = line->allLaps;
        line->bestLap = laps ? 60000 : 0;
        line->bestSectors.assign(static_cast<size_t>(i % 6), 15000);
        line->points = static_cast<float>(8 - i);
        line->gap = i * 1000 - 2000;
        auto copy = std::make_unique<TPC>(*line);
        protocol->sources[static_cast<size_t>(i % 3)]->lines.push_back(std::move(copy));
        protocol->lines.push_back(std::move(line));
    }
    for (int c = 0; c < 2; ++c) {
        protocol->classGroups.push_back(std::make_unique<TProtocolClassResults>());
        protocol->classGroups.back()->classId = c;
        for (const auto& line : protocol->lines)
            if (line->classId == c) protocol->classGroups.back()->lines.push_back(line.get());
    }
    protocol->maxSectorCount = 5;
    return protocol;
}

// A run whose grid has nine places, one of them empty.
struct TGridRun {
    TGridRun() : run(std::make_unique<TRun>(1, "Grid", Folder(), nullptr, nullptr))
    {
        run->SetReportTemplate("t.xml");
        for (int i = 0; i < 9; ++i) {
            if (i == 4) {
                run->StartingGrid().push_back(nullptr);
                continue;
            }
            competitors.push_back(std::make_unique<TRunCompetitor>(i));
            competitors.back()->SetNumber(i + 1);
            competitors.back()->SetName("Pilot " + std::to_string(i));
            run->StartingGrid().push_back(competitors.back().get());
        }
    }
    std::vector<std::unique_ptr<TRunCompetitor>> competitors;   // outlive the run's grid
    std::unique_ptr<TRun> run;
};

template <typename Draw>
void DrawOnce(Draw draw)
{
    TPrintPreview preview;
    try {
        draw(preview);
    } catch (const EConvertError&) {
    }
    if (preview.Printing())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream file(Folder() + "/t.xml", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    static const std::unique_ptr<TComplexProtocol> protocol = MakeProtocol();
    protocol->SetSplitClasses(size & 1);
    protocol->SetPrintAllLaps((size >> 1) & 1);
    protocol->SetSortMode(static_cast<TSortMode>((size >> 2) % 5));
    DrawOnce([](TPrintPreview& preview) { reports::PrintReport(*protocol, &preview); });

    static TGridRun grid;
    grid.run->gridVariant = (size >> 3) & 1;
    grid.run->poleOnLeft = (size >> 4) & 1;
    DrawOnce([](TPrintPreview& preview) { reports::PrintStartingGrid(*grid.run, &preview); });
    return 0;
}
