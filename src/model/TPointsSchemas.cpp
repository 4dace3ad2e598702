#include "model/TPointsSchemas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/cformat.h"
#include "platform/paths.h"
#include "platform/textfile.h"

namespace {

// The points file is read through a 4096-byte buffer, so at most 4095 bytes of a line come in one read.
constexpr size_t kLineBuffer = 4096;

// Reads one scheme line (without its LF). False when the line is not a whole, well-formed scheme.
bool ParseSchemeLine(std::string_view line, TPointsScheme& out)
{
    const size_t nul = line.find('\0');
    if (nul == std::string_view::npos || nul == 0) return false; // no separator, or an empty name
    const std::string_view rest = line.substr(nul + 1);

    int32_t id = 0;
    if (platform::Scan(rest, ",%d", id) != 1) return false;

    std::vector<float> points;
    // The first comma may be the one before the id: search from the second byte on.
    for (size_t comma = rest.find(',', 1); comma != std::string_view::npos; comma = rest.find(',', comma + 1)) {
        float value = 0;
        if (platform::Scan(rest.substr(comma), ",%f", value) != 1) return false;
        points.push_back(value);
    }
    out.id = id;
    out.name.assign(line.substr(0, nul));
    out.points = std::move(points);
    return true;
}

} // namespace

TPointsSchemas::TPointsSchemas(const AnsiString& dataFolder) : dataFolder_(dataFolder)
{
    Load();
}

std::string TPointsSchemas::FilePath() const
{
    // Without a data folder the file would land in the root of the file system: keep none.
    if (dataFolder_.empty()) return std::string();
    return platform::JoinPath(dataFolder_, "points.qp");
}

void TPointsSchemas::Load()
{
    lastId_ = 0;
    schemes_.clear();
    const std::string path = FilePath();
    if (path.empty()) return;

    platform::TextReader reader;
    if (!reader.Open(path)) return;

    int32_t lastId = 0;
    std::string line;
    bool complete = true;
    while (reader.ReadLine(line, kLineBuffer, &complete)) {
        if (!complete) {
            // A line longer than the buffer would arrive cut in the middle of a number.
            reader.DropRestOfLongLine();
            continue;
        }
        if (!line.empty() && line.back() == '\n') line.pop_back();

        int32_t value = 0;
        if (line.compare(0, 7, "LASTID:") == 0 && platform::Scan(line, "LASTID:%d", value) == 1) {
            lastId = value;
            continue;
        }
        TPointsScheme scheme;
        if (!ParseSchemeLine(line, scheme)) continue;
        lastId = std::max(lastId, scheme.id);
        schemes_.push_back(std::move(scheme));
    }
    // The counter never falls below an id the file holds, wherever its LASTID line stands.
    for (const TPointsScheme& s : schemes_) lastId = std::max(lastId, s.id);
    lastId_ = lastId;
}

void TPointsSchemas::Save()
{
    const std::string path = FilePath();
    if (path.empty()) return;

    // Raw bytes with LF line ends.
    std::string bytes = platform::Format("LASTID:%d\n", lastId_);
    for (const TPointsScheme& s : schemes_) {
        bytes += s.name;
        bytes.push_back('\0');
        bytes += platform::Format(",%d", s.id);
        for (float p : s.points) bytes += platform::Format(",%.2f", static_cast<double>(p));
        bytes.push_back('\n');
    }
    platform::WriteFileAtomic(path, bytes); // a failure to write stays silent
}

void TPointsSchemas::AddScheme(const AnsiString& name, const std::vector<float>& points)
{
    ++lastId_;
    schemes_.push_back(TPointsScheme{lastId_, name, points});
    Save();
}

void TPointsSchemas::UpdateScheme(int32_t id, const AnsiString& name, const std::vector<float>& points)
{
    TPointsScheme* s = FindScheme(id);
    if (!s) return;
    s->name = name;
    s->points = points;
    Save();
}

void TPointsSchemas::DeleteScheme(int32_t id)
{
    auto it = std::find_if(schemes_.begin(), schemes_.end(), [id](const TPointsScheme& s) { return s.id == id; });
    if (it == schemes_.end()) return;
    schemes_.erase(it);
    Save();
}

AnsiString TPointsSchemas::GetSchemeName(int index) const
{
    if (static_cast<unsigned>(index) >= schemes_.size()) return AnsiString();
    return schemes_[index].name;
}

AnsiString TPointsSchemas::GetPointsText(int index) const
{
    if (static_cast<unsigned>(index) >= schemes_.size()) return AnsiString();
    AnsiString text;
    for (float p : schemes_[index].points) {
        if (!text.empty()) text += ',';
        text += PointsToStr(p);
    }
    return text;
}

TPointsScheme* TPointsSchemas::GetScheme(int index)
{
    if (static_cast<unsigned>(index) >= schemes_.size()) return nullptr;
    return &schemes_[index];
}

const TPointsScheme* TPointsSchemas::Find(int32_t id) const
{
    for (const TPointsScheme& s : schemes_)
        if (s.id == id) return &s;
    return nullptr;
}

TPointsScheme* TPointsSchemas::FindScheme(int32_t id)
{
    return const_cast<TPointsScheme*>(Find(id));
}

float TPointsSchemas::GetPoints(int32_t schemeId, int placeIndex) const
{
    const TPointsScheme* s = Find(schemeId);
    if (!s || static_cast<unsigned>(placeIndex) >= s->points.size()) return 0.0f;
    return s->points[placeIndex];
}
