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

// A points value as the sorts can use it: NaN or infinity would leave every points order undefined.
float FinitePoints(float value) { return std::isfinite(value) ? value : 0.0f; }

// Reads one scheme line (without its LF): the name up to its NUL, "," and the id (0 when missing),
// then each comma followed by a number gives a value, and any other comma adds nothing. False when
// the line is no scheme at all (no NUL, or an empty name).
bool ParseSchemeLine(std::string_view line, TPointsScheme& out)
{
    const size_t nul = line.find('\0');
    if (nul == std::string_view::npos || nul == 0) return false;
    const std::string_view rest = line.substr(nul + 1);

    int32_t id = 0;
    if (platform::Scan(rest, ",%d", id) != 1) id = 0;

    std::vector<float> points;
    // The first comma may be the one before the id: search from the second byte on.
    for (size_t comma = rest.find(',', 1); comma != std::string_view::npos; comma = rest.find(',', comma + 1)) {
        float value = 0;
        if (platform::Scan(rest.substr(comma), ",%f", value) == 1) points.push_back(FinitePoints(value));
    }
    out.id = id;
    out.name.assign(line.substr(0, nul));
    out.points = std::move(points);
    return true;
}

// "LASTID:" and a number with nothing after it. Anything more is no line this program wrote (a file
// whose lines end in CR alone arrives as one line that begins so) and is kept as it stands.
bool ParseLastIdLine(std::string_view line, int32_t& value)
{
    constexpr std::string_view kKeyword = "LASTID:";
    if (line.substr(0, kKeyword.size()) != kKeyword) return false;
    const std::string_view number = line.substr(kKeyword.size());
    const size_t digitsAt = number.substr(0, 1) == "-" || number.substr(0, 1) == "+" ? 1 : 0;
    if (number.size() <= digitsAt || number.find_first_not_of("0123456789", digitsAt) != std::string_view::npos) return false;
    return platform::Scan(line, "LASTID:%d", value) == 1;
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
    keptLines_.clear();
    const std::string path = FilePath();
    if (path.empty()) return;

    platform::TextReader reader;
    if (!reader.Open(path)) return;

    int32_t lastId = 0;
    std::vector<std::string> negativeIdLines;   // the lines of schemes that need a fresh id, in order
    std::string line;
    bool complete = true;
    while (reader.ReadLine(line, kLineBuffer, &complete)) {
        // A line longer than the buffer would arrive cut in the middle of a number: it is not read,
        // and it is written back as it stands.
        std::string piece;
        while (!complete && reader.ReadLine(piece, kLineBuffer, &complete)) line += piece;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (line.empty()) continue;

        int32_t value = 0;
        TPointsScheme scheme;
        if (line.size() >= kLineBuffer || line.find('\r') != std::string::npos) {
            keptLines_.push_back(line);   // too long, or lines that end in CR alone
        } else if (ParseLastIdLine(line, value)) {
            lastId = std::max(value, 0);
        } else if (!ParseSchemeLine(line, scheme)) {
            keptLines_.push_back(line);
        } else if (scheme.id < 0) {
            // -1 is also a class's "no scheme": such a scheme would apply to every class without one.
            negativeIdLines.push_back(line);
            schemes_.push_back(std::move(scheme));
        } else {
            lastId = std::max(lastId, scheme.id);
            schemes_.push_back(std::move(scheme));
        }
    }
    // The counter never falls below an id the file holds, wherever its LASTID line stands.
    for (const TPointsScheme& s : schemes_) lastId = std::max(lastId, s.id);
    lastId_ = lastId;

    // A negative id gets a fresh one above every id read, written with the file's next save; with
    // no id left the line stays as it stands.
    size_t negative = 0;
    for (auto it = schemes_.begin(); it != schemes_.end();) {
        if (it->id >= 0) {
            ++it;
            continue;
        }
        const std::string& raw = negativeIdLines[negative++];
        if (lastId_ == std::numeric_limits<int32_t>::max()) {
            keptLines_.push_back(raw);
            it = schemes_.erase(it);
            continue;
        }
        it->id = ++lastId_;
        ++it;
    }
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
    // Lines that were not read are not lost: another installation may still make sense of them.
    for (const std::string& kept : keptLines_) {
        bytes += kept;
        bytes.push_back('\n');
    }
    platform::WriteFileAtomic(path, bytes); // a failure to write stays silent
}

bool TPointsSchemas::AddScheme(const AnsiString& name, const std::vector<float>& points)
{
    if (lastId_ == std::numeric_limits<int32_t>::max()) return false;
    ++lastId_;
    schemes_.push_back(TPointsScheme{lastId_, name, points});
    Save();
    return true;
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
