#include "model/TPointsSchemas.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string_view>

#include "engine/TextLimits.h"
#include "model/RecordIds.h"
#include "platform/cformat.h"
#include "platform/paths.h"
#include "platform/savefailures.h"
#include "platform/textfile.h"

namespace {

// The points file is read through a 4096-byte buffer, so at most 4095 bytes of a line come in one read.
constexpr size_t kLineBuffer = 4096;

// A line we write reaches every reader of the file whole, its LF included, in one read.
bool LineFits(std::string_view line) { return line.size() + 1 <= kLineBuffer - 1; }

// A points value as the sorts can use it: NaN or infinity would leave every points order undefined.
float FinitePoints(float value) { return std::isfinite(value) ? value : 0.0f; }

// "," and the id right after the name's NUL; false when the line has no NUL or no id there.
bool ReadSchemeId(std::string_view line, int32_t& id)
{
    const size_t nul = line.find('\0');
    return nul != std::string_view::npos && platform::Scan(line.substr(nul + 1), ",%d", id) == 1;
}

// Reads one scheme line (without its LF): the name up to its NUL, "," and the id (0 when missing),
// then each comma followed by a number gives a value, and any other comma adds nothing. valuesText
// is the line from the comma where the values start (empty when none). False when the line is no
// scheme at all (no NUL, or an empty name).
bool ParseSchemeLine(std::string_view line, TPointsScheme& out, std::string& valuesText)
{
    const size_t nul = line.find('\0');
    if (nul == std::string_view::npos || nul == 0) return false;
    const std::string_view rest = line.substr(nul + 1);

    int32_t id = 0;
    if (!ReadSchemeId(line, id)) id = 0;

    std::vector<float> points;
    // The first comma may be the one before the id: search from the second byte on.
    const size_t first = rest.find(',', 1);
    for (size_t comma = first; comma != std::string_view::npos; comma = rest.find(',', comma + 1)) {
        float value = 0;
        if (platform::Scan(rest.substr(comma), ",%f", value) == 1) points.push_back(FinitePoints(value));
    }
    out.id = id;
    out.name.assign(line.substr(0, nul));
    out.points = std::move(points);
    valuesText.assign(first == std::string_view::npos ? std::string_view() : rest.substr(first));
    return true;
}

// "LASTID:" and a number with nothing after it. Anything more is no line this program wrote and is
// kept as it stands.
bool ParseLastIdLine(std::string_view line, int32_t& value)
{
    constexpr std::string_view kKeyword = "LASTID:";
    if (line.substr(0, kKeyword.size()) != kKeyword) return false;
    const std::string_view number = line.substr(kKeyword.size());
    const size_t digitsAt = number.substr(0, 1) == "-" || number.substr(0, 1) == "+" ? 1 : 0;
    if (number.size() <= digitsAt || number.find_first_not_of("0123456789", digitsAt) != std::string_view::npos) return false;
    return platform::Scan(line, "LASTID:%d", value) == 1;
}

// What a line that was not read holds, pieces between lone CRs taken as lines: the ids of its scheme
// lines (an empty name's included: classes may still name it) join schemeIds, and largest rises to
// them and to its LASTID.
void ReadIdsHeld(std::string_view line, std::set<int32_t>& schemeIds, int32_t& largest)
{
    for (size_t start = 0; start <= line.size();) {
        const size_t cr = std::min(line.find('\r', start), line.size());
        const std::string_view piece = line.substr(start, cr - start);
        int32_t id = 0;
        if (ParseLastIdLine(piece, id)) {
            largest = std::max(largest, id);
        } else if (ReadSchemeId(piece, id)) {
            schemeIds.insert(id);
            largest = std::max(largest, id);
        }
        start = cr + 1;
    }
}

std::string FormattedValues(const std::vector<float>& points)
{
    std::string text;
    for (float p : points) text += platform::Format(",%.2f", static_cast<double>(p));
    return text;
}

} // namespace

std::string TPointsSchemas::LineOf(const TStoredScheme& stored)
{
    const TPointsScheme& s = stored.scheme;
    // Held as every text our files store, whatever its source: a line end or NUL inside the name
    // would start another line or shift the id.
    std::string line = platform::SingleLineText(s.name, kMaxSchemaNameLength);
    line.push_back('\0');
    line += platform::Format(",%d", s.id);
    const std::string values = FormattedValues(s.points);
    // Values written with two decimals can take far more room than they were read from ("1" as
    // "1.00", 1e30 as 34 bytes): such a scheme keeps the text it was read from.
    if (!LineFits(line + values) && stored.pointsTextAsRead && s.points == stored.pointsAsRead)
        return line + *stored.pointsTextAsRead;
    return line + values;
}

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
        TStoredScheme stored;
        std::string valuesText;
        if (line.size() >= kLineBuffer || line.find('\r') != std::string::npos) {
            keptLines_.push_back(line);   // too long, or lines that end in CR alone among lines that end in LF
        } else if (ParseLastIdLine(line, value)) {
            lastId = std::max(value, 0);
        } else if (!ParseSchemeLine(line, stored.scheme, valuesText)) {
            keptLines_.push_back(line);
        } else {
            stored.pointsAsRead = stored.scheme.points;
            stored.pointsTextAsRead = std::move(valuesText);
            // -1 is also a class's "no scheme": such a scheme would apply to every class without one.
            if (stored.scheme.id < 0) negativeIdLines.push_back(line);
            else lastId = std::max(lastId, stored.scheme.id);
            schemes_.push_back(std::move(stored));
        }
    }
    // The counter never falls below an id the file holds, wherever its LASTID line stands, and
    // lines not read count as well: they stay in the file, and another reader may take them.
    for (const TStoredScheme& s : schemes_) lastId = std::max(lastId, s.scheme.id);
    std::set<int32_t> heldByKeptLines;
    for (const std::string& kept : keptLines_) ReadIdsHeld(kept, heldByKeptLines, lastId);
    lastId_ = lastId;

    // A negative id gets a fresh one as a new scheme does, written with the file's next save; with
    // no id left, or no room left in the line for it, the line stays as it stands.
    size_t negative = 0;
    for (auto it = schemes_.begin(); it != schemes_.end();) {
        if (it->scheme.id >= 0) {
            ++it;
            continue;
        }
        const std::string& raw = negativeIdLines[negative++];
        const std::optional<int32_t> fresh = NewId();
        bool fits = false;
        if (fresh) {
            TStoredScheme renumbered = *it;
            renumbered.scheme.id = *fresh;
            fits = LineFits(LineOf(renumbered));
        }
        if (!fits) {
            keptLines_.push_back(raw);
            it = schemes_.erase(it);
            continue;
        }
        it->scheme.id = *fresh;
        lastId_ = std::max(lastId_, *fresh);
        ++it;
    }
}

void TPointsSchemas::Save()
{
    const std::string path = FilePath();
    if (path.empty()) return;

    // Raw bytes with LF line ends.
    std::string bytes = platform::Format("LASTID:%d\n", lastId_);
    for (const TStoredScheme& s : schemes_) {
        bytes += LineOf(s);
        bytes.push_back('\n');
    }
    // Lines that were not read are not lost: another installation may still make sense of them.
    for (const std::string& kept : keptLines_) {
        bytes += kept;
        bytes.push_back('\n');
    }
    // A write that fails leaves the old file and is listed with the other saves that failed.
    platform::SaveFailures().Report(path, platform::WriteFileAtomic(path, bytes));
}

std::optional<int32_t> TPointsSchemas::NewId() const
{
    // Every id the file holds is taken, those of the lines kept as they stand too.
    std::set<int32_t> taken;
    int32_t largest = 0;
    for (const TStoredScheme& s : schemes_) taken.insert(s.scheme.id);
    for (const std::string& kept : keptLines_) ReadIdsHeld(kept, taken, largest);
    return NewRecordId(TNextId{lastId_} + 1, int32_t{1}, taken);
}

TSchemeChange TPointsSchemas::AddScheme(const AnsiString& name, const std::vector<float>& points)
{
    const std::optional<int32_t> id = NewId();
    if (!id) return TSchemeChange::NoIdLeft;
    TStoredScheme added{TPointsScheme{*id, name, points}, {}, std::nullopt};
    // A line the reader cannot take whole would lose the scheme at the next read.
    if (!LineFits(LineOf(added))) return TSchemeChange::LineTooLong;
    lastId_ = std::max(lastId_, *id);
    schemes_.push_back(std::move(added));
    Save();
    return TSchemeChange::Done;
}

TSchemeChange TPointsSchemas::UpdateScheme(int32_t id, const AnsiString& name, const std::vector<float>& points)
{
    auto it = std::find_if(schemes_.begin(), schemes_.end(), [id](const TStoredScheme& s) { return s.scheme.id == id; });
    if (it == schemes_.end()) return TSchemeChange::NotFound;
    TStoredScheme changed = *it;
    changed.scheme.name = name;
    changed.scheme.points = points;
    if (!LineFits(LineOf(changed))) return TSchemeChange::LineTooLong;
    *it = std::move(changed);
    Save();
    return TSchemeChange::Done;
}

void TPointsSchemas::DeleteScheme(int32_t id)
{
    auto it = std::find_if(schemes_.begin(), schemes_.end(), [id](const TStoredScheme& s) { return s.scheme.id == id; });
    if (it == schemes_.end()) return;
    schemes_.erase(it);
    Save();
}

AnsiString TPointsSchemas::GetSchemeName(int index) const
{
    if (static_cast<unsigned>(index) >= schemes_.size()) return AnsiString();
    return schemes_[index].scheme.name;
}

AnsiString TPointsSchemas::GetPointsText(int index) const
{
    if (static_cast<unsigned>(index) >= schemes_.size()) return AnsiString();
    AnsiString text;
    for (float p : schemes_[index].scheme.points) {
        if (!text.empty()) text += ',';
        text += PointsToStr(p);
    }
    return text;
}

TPointsScheme* TPointsSchemas::GetScheme(int index)
{
    if (static_cast<unsigned>(index) >= schemes_.size()) return nullptr;
    return &schemes_[index].scheme;
}

const TPointsScheme* TPointsSchemas::Find(int32_t id) const
{
    for (const TStoredScheme& s : schemes_)
        if (s.scheme.id == id) return &s.scheme;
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
