// The run's hits file: one "HIT:" line per hit, rewritten whole, read once when the run is first shown.
#include <algorithm>
#include <charconv>
#include <limits>

#include "engine/TRun.h"
#include "platform/cformat.h"
#include "platform/paths.h"
#include "platform/savefailures.h"
#include "platform/textfile.h"

namespace {

// Only the first 1023 bytes of a line count, as the file has always been read.
constexpr size_t kHitsLineBuffer = 1024;

struct THitsLine {
    uint32_t flags = 0;
    uint64_t time = 0;
    uint32_t transponder = 0;
    int32_t voltage = 0;
    int32_t loop = 0;
    bool olderForm = false;
    AnsiString text;
};

// Both forms of the line: the current one (eight numbers, NUL, text, NUL, ",voltage,loop") and the
// older one (nine numbers with the loop word last, NUL, text, NUL, ",voltage").
bool ParseHitsLine(std::string_view line, THitsLine& out)
{
    int32_t flags = 0, reserved = 0, number = 0, registryId = 0, lapNumber = 0, loop = 0;
    uint32_t transponder = 0, lapTime = 0;
    uint64_t time = 0;
    const int read = platform::Scan(line, "HIT:%d,%llu,%d,%d,%d,%lu,%lu,%d,%d", flags, time, reserved, number,
                                    registryId, transponder, lapTime, lapNumber, loop);
    if (read != 9 && read != 8)
        return false;
    out.flags = static_cast<uint32_t>(flags);
    out.time = time;
    out.transponder = transponder;
    out.voltage = 0;
    out.loop = read == 9 ? loop : 0;
    out.olderForm = read == 9;
    out.text.clear();

    const size_t textAt = platform::AfterNul(line, 0);
    if (textAt == std::string_view::npos)
        return true;   // no NUL after the numbers: no text, and the values after it take their defaults
    const std::string_view text = platform::NulEndedAt(line, textAt);
    out.text.assign(text);
    const size_t restAt = platform::AfterNul(line, textAt);
    if (restAt == std::string_view::npos)
        return true;
    const std::string_view rest = line.substr(restAt);
    if (read == 9) {
        int32_t voltage = 0;
        if (platform::Scan(rest, ",%d", voltage) == 1)
            out.voltage = voltage;
    } else {
        int32_t voltage = 0, loopWord = 0;
        const int got = platform::Scan(rest, ",%d,%d", voltage, loopWord);
        if (got >= 1)
            out.voltage = voltage;
        if (got >= 2)
            out.loop = loopWord;
    }
    return true;
}

} // namespace

AnsiString TRun::GetHitsFileName() const
{
    return HitsFileName(eventFolder_, id_);
}

AnsiString TRun::HitsFileName(const AnsiString& folder, int32_t id)
{
    const AnsiString name = platform::Format("%08x.run", static_cast<uint32_t>(id));
    // A folder from another system may name the file in upper case: that file is the run's own,
    // read and written over, never a second one beside it.
    if (folder.empty()) return "/" + name;
    return platform::FindNoCase(folder, name);
}

std::optional<int32_t> TRun::RunIdOfHitsFileName(std::string_view name)
{
    constexpr size_t kDigits = 8;
    if (name.size() != kDigits + 4 || !platform::WildcardMatchNoCase("*.run", std::string(name))) return std::nullopt;
    uint32_t id = 0;
    for (size_t i = 0; i < kDigits; ++i) {
        const char c = name[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) return std::nullopt;
        id = id << 4 | static_cast<uint32_t>(digit);
    }
    // Names above 7fffffff belong to negative ids, which no new run is given.
    if (id > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
    return static_cast<int32_t>(id);
}

std::set<int32_t> TRun::HitsFileIds(const AnsiString& folder)
{
    std::set<int32_t> ids;
    for (const std::string& name : platform::ListEntries(folder, "*.run"))
        if (const std::optional<int32_t> id = RunIdOfHitsFileName(name)) ids.insert(*id);
    return ids;
}

namespace {

template <typename T>
void AppendNumber(std::string& out, T value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// "HIT:%d,%llu,%d,%d,%d,%lu,%lu,%d" NUL text NUL ",%d,%d\n", built without printf, as the text-mode
// file holds it (each LF as CR LF).
void AppendHitLine(const TRunHit& hit, std::string& line, platform::TextWriter& textMode)
{
    line.assign("HIT:");
    AppendNumber(line, static_cast<int32_t>(hit.flags));
    line += ',';
    AppendNumber(line, hit.time);
    line += ',';
    AppendNumber(line, hit.GetReserved());
    line += ',';
    AppendNumber(line, hit.GetNumber());
    line += ',';
    AppendNumber(line, hit.GetRegistryId());
    line += ',';
    AppendNumber(line, static_cast<uint32_t>(hit.transponder));
    line += ',';
    AppendNumber(line, static_cast<uint32_t>(hit.lapTime));
    line += ',';
    AppendNumber(line, hit.lapNumber);
    line += '\0';
    line += hit.GetText();
    line += '\0';
    line += ',';
    AppendNumber(line, hit.voltage);
    line += ',';
    AppendNumber(line, hit.loop);
    line += '\n';
    textMode.Clear();
    textMode.Write(line);
}

constexpr size_t kNothingTouched = static_cast<size_t>(-1);

} // namespace

bool TRun::UpdateHitsText()
{
    const size_t count = hits_.size();
    size_t i = std::min({touchedFrom_, hitsLineEnds_.size(), count});
    touchedFrom_ = kNothingTouched;
    platform::TextWriter textMode;
    std::string line;
    // Lines written again with the same bytes change nothing: find the first that differs.
    for (; i < hitsLineEnds_.size() && i < count; ++i) {
        AppendHitLine(*hits_[i], line, textMode);
        const size_t begin = i == 0 ? 0 : hitsLineEnds_[i - 1];
        if (hitsLineEnds_[i] - begin != textMode.Bytes().size() || !hitsText_.Matches(begin, textMode.Bytes()))
            break;
    }
    bool changed = false;
    if (i < hitsLineEnds_.size()) {
        hitsText_.Truncate(i == 0 ? 0 : hitsLineEnds_[i - 1]);
        hitsLineEnds_.resize(i);
        changed = true;
    }
    for (; i < count; ++i) {
        AppendHitLine(*hits_[i], line, textMode);
        hitsText_.Append(textMode.Bytes());
        hitsLineEnds_.push_back(hitsText_.Size());
        changed = true;
    }
    return changed;
}

void TRun::WriteHitsText()
{
    // A file that cannot be written is left as it was; nothing is reported.
    platform::TFileSnapshot bytes = hitsText_.Snapshot();
    if (platform::TBackgroundFileWriter* writer = HitsFileWriter()) {
        lastWrite_ = writer->Submit(GetHitsFileName(), std::move(bytes));
    } else {
        lastWrite_ = std::make_shared<platform::TWriteTicket>();
        const bool ok = platform::WriteFileAtomic(GetHitsFileName(), bytes);
        platform::SaveFailures().Report(GetHitsFileName(), ok);
        lastWrite_->state.store(ok ? platform::TWriteState::Written : platform::TWriteState::Failed);
    }
    diskHasText_ = true;
}

bool TRun::HitsFileWriteFailed() const
{
    return lastWrite_ && lastWrite_->state.load() == platform::TWriteState::Failed;
}

bool TRun::SettleHitsFile()
{
    if (!lastWrite_)
        return true;   // nothing written since the file was read (or ever): it holds what it held
    if (platform::TBackgroundFileWriter* writer = HitsFileWriter())
        writer->Settle(GetHitsFileName());
    return !HitsFileWriteFailed();
}

void TRun::SaveHitsFile()
{
    const bool changed = UpdateHitsText();
    // A write that failed is tried again, whether or not anything changed since.
    if (changed || !diskHasText_ || HitsFileWriteFailed())
        WriteHitsText();
}

void TRun::LoadHits()
{
    hitsLoaded_ = 1;

    // A write of this file still under way is finished first.
    if (platform::TBackgroundFileWriter* writer = HitsFileWriter())
        writer->Settle(GetHitsFileName());
    platform::TextReader reader;
    if (!reader.Open(GetHitsFileName())) {
        // An unreadable file leaves the run with what it had, and the file as it stands (a FIFO, a
        // link to a drive not there, a folder): a save never writes an empty file for what it could
        // not read, and the writer leaves such an entry in place even for the run's own passings
        // (the save is reported failed).
        diskHasText_ = platform::EntryExists(GetHitsFileName());
        return;
    }

    if (!hits_.empty()) {
        // Competitors must not keep rows that refer to the hits about to be deleted.
        for (TRunCompetitor* competitor : Competitors())
            competitor->ForgetHits();
    }
    DeleteAllHits();

    std::string line;
    THitsLine parsed;
    while (reader.ReadLine(line, kHitsLineBuffer)) {
        if (!ParseHitsLine(line, parsed))
            continue;
        // The older form's voltage is stored after intake, so intake never judges it.
        TRunHit* hit = AddHit(static_cast<int64_t>(parsed.time), static_cast<int32_t>(parsed.transponder),
                              parsed.flags, parsed.text, 0, parsed.olderForm ? 0 : parsed.voltage,
                              static_cast<uint16_t>(parsed.loop & 0xFFFF), 1);
        if (hit && parsed.olderForm)
            hit->voltage = parsed.voltage;
    }
    reader.Close();

    SortHitsByTime(0, hits_.size());
    UpdateLeaderLaps(0, 0);
    for (size_t i = 0; i < hits_.size(); ++i)
        hits_[i]->index = static_cast<int32_t>(i);
    UpdateLog(nullptr);
    RebuildFilteredLog();

    // The text the hits give; when the file holds just that, a save with nothing new writes nothing.
    hitsText_.Clear();
    hitsLineEnds_.clear();
    TouchHitLine(0);
    UpdateHitsText();
    diskHasText_ = hitsText_.FileHolds(GetHitsFileName());
    lastWrite_.reset();
}
