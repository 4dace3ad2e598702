// Edits the points schemas from its input as the schema dialog does, through the model's own setters:
// schemas added, changed and deleted, each name as the name box keeps it (of any bytes, up to its
// limit, refused as the dialog refuses it), its places and their points typed as the dialog reads
// them. Each change saves the points file; read back and saved again, it must give the same bytes,
// and the schemas read back must be the ones saved.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "model/PointsInput.h"
#include "model/TPointsSchemas.h"
#include "roundtrip.h"
#include "session_folder.h"

namespace {

using namespace fuzzsupport;

const std::string& Root()
{
    static const TSessionFolder folder("roundtrip-points");
    return folder.path;
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Typed text: mostly a number in one of the forms an operator types, else any text the box keeps.
AnsiString Typed(FuzzedDataProvider& in)
{
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return std::to_string(in.ConsumeIntegralInRange(-1000, 1000));
    case 1: {
        std::string text = std::to_string(in.ConsumeIntegralInRange(-100000, 100000)) + (in.ConsumeBool() ? "," : ".");
        return text + std::to_string(in.ConsumeIntegralInRange(0, 999));
    }
    case 2:
        return std::to_string(in.ConsumeFloatingPoint<double>());
    default:
        return LineInput(in, kMaxNumberLength);
    }
}

// What the dialog hands to the schemas: a name it takes and the points of every place.
bool Schema(FuzzedDataProvider& in, AnsiString& name, std::vector<float>& points)
{
    name = LineInput(in, kMaxSchemaNameLength);
    if (CheckSchemeName(name) != TSchemeNameCheck::Ok) return false;
    points.clear();
    (void)SetPlacesText(points, in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange(0, kMaxPlaces)) : Typed(in));
    for (int place = 0; place < static_cast<int>(points.size()) && in.remaining_bytes() > 0; ++place)
        (void)SetPlacePointsText(points, place, Typed(in));
    return true;
}

// Everything the points file keeps: the id counter and each schema's id, name and points.
std::string Describe(TPointsSchemas& schemas)
{
    std::string d = "last " + Field(schemas.GetLastId()) + "\n";
    for (int i = 0; const TPointsScheme* s = schemas.GetScheme(i); ++i) {
        d += "schema " + Field(s->id) + Field(s->name);
        for (const float p : s->points) d += Field(static_cast<double>(p));
        d += "\n";
    }
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    std::filesystem::remove_all(Root() + "/points.qp");
    TPointsSchemas schemas(Root());
    for (int step = 0; step < 12 && in.remaining_bytes() > 0; ++step) {
        AnsiString name;
        std::vector<float> points;
        const int count = schemas.GetCount();
        switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            if (Schema(in, name, points)) (void)schemas.AddScheme(name, points);
            break;
        case 1:
            if (count > 0) {
                const int32_t id = schemas.GetScheme(in.ConsumeIntegralInRange(0, count - 1))->id;
                if (Schema(in, name, points)) (void)schemas.UpdateScheme(id, name, points);
            }
            break;
        default:
            if (count > 0) schemas.DeleteScheme(schemas.GetScheme(in.ConsumeIntegralInRange(0, count - 1))->id);
            break;
        }
    }
    schemas.Save();
    const std::string path = schemas.FilePath();
    const std::string file = Read(path);
    const std::string saved = Describe(schemas);

    TPointsSchemas back(Root());
    Expect(Describe(back) == saved, "the schemas read back", saved, Describe(back));
    back.Save();
    Expect(Read(path) == file, "the points file saved again", file, Read(path));
    return 0;
}
