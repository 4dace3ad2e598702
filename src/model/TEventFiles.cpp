// The event file "default.evt" (header, group sections with their runs, protocol definitions) and
// the registry file "default.reg" (classes, competitors, free competitors) of an event folder.
#include "model/TEventFiles.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TClassInfo.h"
#include "model/TCompetitorInfo.h"
#include "model/TComplexProtocol.h"
#include "model/TGroup.h"
#include "model/TPointsSchemas.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/linereading.h"
#include "platform/paths.h"
#include "platform/savefailures.h"
#include "platform/textfile.h"

namespace {

using platform::AppendTextLine;
using platform::OneLine;
using platform::StartsWithKeyword;
using platform::ValueAfter;
using platform::WriteTextLine;
using platform::WriteTextLines;

// Line buffers the files have always been read with.
constexpr size_t kEventLineBuffer = 1024;
constexpr size_t kRegistryLineBuffer = 512;

constexpr char kRegistryFileName[] = "default.reg";

// The folder of a file path: everything before its last separator.
AnsiString FolderOf(const AnsiString& path)
{
    const size_t at = path.find_last_of("/\\");
    return at == AnsiString::npos ? AnsiString(".") : path.substr(0, at);
}

AnsiString RegistryPathOf(const AnsiString& eventFilePath)
{
    // A folder from another system may spell the name in another case: keep to the one it has.
    return platform::FindNoCase(FolderOf(eventFilePath), kRegistryFileName);
}

AnsiString DateText(TDateTime date)
{
    return platform::FormatDateTime("dd.mm.yyyy", date);
}

// A record of the registry: its fields each closed by a NUL. Every text of it is a name, held to the
// names' limit: none can shift the fields after it or end the record.
class TRecordWriter {
public:
    explicit TRecordWriter(platform::TextWriter& file, const char* keyword) : file_(file) { file_.Write(keyword); }
    TRecordWriter& Number(int32_t value)
    {
        file_.Printf("%d", value);
        file_.PutByte('\0');
        return *this;
    }
    TRecordWriter& Name(const UnicodeString& value) { return Name(platform::Utf16ToCp1251(value)); }
    TRecordWriter& Name(const AnsiString& value)
    {
        platform::WriteTextField(file_, value, kMaxNameLength);
        return *this;
    }
    TRecordWriter& Scheme(int32_t id)
    {
        file_.Printf("POINTSSCHEMA:%d", id);
        file_.PutByte('\0');
        return *this;
    }
    ~TRecordWriter() { file_.Write("\n"); }

private:
    platform::TextWriter& file_;
};

// The NUL-closed fields of a record after its keyword; a missing field reads as the empty text.
// Of a record cut short by the line buffer, the field it was cut in keeps what was read of it.
class TRecordFields {
public:
    TRecordFields(std::string_view line, size_t keywordLength, bool cut = false)
    {
        size_t at = keywordLength;
        while (at <= line.size()) {
            const size_t next = platform::AfterNul(line, at);
            if (next == std::string_view::npos) {
                if (cut && at < line.size()) fields_.push_back(line.substr(at));
                break;
            }
            fields_.push_back(line.substr(at, next - 1 - at));
            at = next;
        }
    }
    std::string_view Text(size_t i) const { return i < fields_.size() ? fields_[i] : std::string_view(); }
    UnicodeString Unicode(size_t i) const { return platform::Cp1251ToUtf16(Text(i)); }
    // Signed decimal from the start of the field; 0 when it holds no digits.
    int32_t Number(size_t i) const
    {
        int32_t value = 0;
        platform::Scan(Text(i), "%d", value);
        return value;
    }

private:
    std::vector<std::string_view> fields_;
};

// "KEYWORD:%d.%d.%d" as a date at midnight; the numbers go to the conversion as 16-bit unsigned
// values, and an impossible date raises EConvertError.
bool ReadDate(std::string_view line, const char* format, TDateTime& date)
{
    int32_t day = 0, month = 0, year = 0;
    if (platform::Scan(line, format, day, month, year) != 3) return false;
    date = platform::EncodeDate(static_cast<uint16_t>(year), static_cast<uint16_t>(month), static_cast<uint16_t>(day));
    return true;
}

// Writes the file whole and reports the outcome, so the run window can show a file left behind. A
// file that was there but could not be read is left behind as it is.
bool SaveReported(const platform::TextWriter& file, const std::string& path, const std::vector<std::string>& notRead)
{
    const bool ok = std::find(notRead.begin(), notRead.end(), path) == notRead.end() && file.Save(path);
    platform::SaveFailures().Report(path, ok);
    return ok;
}

// A file that is there but could not be opened (a dangling or looping symlink among them), held
// lines of which none was ours, or of which the reading took far less than it holds. True when noted.
bool NoteNotRead(std::vector<std::string>& notRead, const std::string& path, const platform::TextReader* read, bool anyLine,
                 bool anyOurs)
{
    const bool notReadWhole = read ? (anyLine && !anyOurs) || platform::TookFarLess(*read) : platform::EntryExists(path);
    if (notReadWhole) notRead.push_back(path);
    return notReadWhole;
}

} // namespace

bool TEventFiles::Save(TSportEvent& event, bool headerOnly)
{
    platform::TextWriter file;
    WriteTextLines(file, "EVENT:", event.name_, kMaxEventLineLength);
    WriteTextLine(file, "EVENTPLACE:", event.place_, kMaxEventLineLength);
    WriteTextLine(file, "STARTDATE:", DateText(event.startDate_), platform::kMadeText);
    WriteTextLine(file, "ENDDATE:", DateText(event.endDate_), platform::kMadeText);
    WriteTextLines(file, "RACECHIEF:", event.raceChief_, kMaxEventLineLength);
    WriteTextLines(file, "RACEMAINARBITER:", event.mainArbiter_, kMaxEventLineLength);
    WriteTextLines(file, "RACEMAINSECR:", event.mainSecretary_, kMaxEventLineLength);
    WriteTextLines(file, "ORGANIZATOR:", event.organizer_, kMaxEventLineLength);
    // A marshal is one line of the file: the lines of a marshal typed over several lines are joined
    // with blanks, so none of them is lost or read as a line of its own.
    for (const AnsiString& marshal : event.marshals_) WriteTextLine(file, "RACEMARSHALL:", OneLine(marshal), kMaxEventLineLength);

    if (headerOnly) {
        if (SaveReported(file, event.eventFilePath_, event.filesNotRead_)) return true;
    } else {
        for (const auto& group : event.groups_) group->Save(file);
        for (const auto& protocol : event.protocols_) protocol->Save(file);
        platform::WriteEndLine(file, "ENDEVENT");
    }
    // Written whole through a temporary file: a crash leaves the old file or the new one. After a
    // failed header-only write the registry is written as after a full save.
    const bool eventWritten = !headerOnly && SaveReported(file, event.eventFilePath_, event.filesNotRead_);

    platform::TextWriter registry;
    for (const auto& cls : event.classes_) {
        TRecordWriter(registry, "CLASS:")
            .Number(cls->GetId())
            .Name(cls->GetName())
            .Name(cls->GetShortName())
            .Number(cls->GetShortNameManual())
            .Scheme(cls->GetPointsSchemeId());
        cls->ResetCount();
    }
    for (const auto& competitor : event.competitors_) {
        TRecordWriter(registry, "COMPETITOR:")
            .Number(competitor->GetId())
            .Number(competitor->GetNumber())
            .Name(competitor->GetName())
            .Name(competitor->GetModel())
            .Number(competitor->GetClassId())
            .Number(competitor->GetTransponder());
        if (TClassInfo* cls = event.FindClassById(competitor->GetClassId())) cls->IncCount();
    }
    for (const TFreeCompetitor& pilot : event.freeCompetitors_)
        TRecordWriter(registry, "FREECOMPETITOR:").Number(pilot.id).Name(pilot.name);
    const bool registryWritten = SaveReported(registry, RegistryPathOf(event.eventFilePath_), event.filesNotRead_);
    return eventWritten && registryWritten;
}

void TEventFiles::Load(TSportEvent& event)
{
    event.nextGroupId_ = 0;
    event.lastRunId_ = 0;
    event.nextClassId_ = 0;
    event.nextCompetitorId_ = 0;
    event.filesNotRead_.clear();

    const AnsiString folder = FolderOf(event.eventFilePath_);
    // The hits files are counted before the old runs go: a run that goes writes its hits file.
    ReadHitsFileNames(event, folder);
    event.ReleaseContent();
    ReadRegistry(event);
    event.folder_ = folder;

    ReadEventFile(event);
    // The owner saves the event once it is read: the fresh ids are written then.
    event.GiveRepeatedIdsFreshOnes();
    // A new competitor never takes the registry id of a run's entry, or the entry would be taken for
    // him; it matters when the registry could not be read and the runs hold ids it does not.
    for (const auto& group : event.groups_)
        for (int r = 0; r < group->GetRunsCount(); ++r) {
            const TRun* run = group->GetRun(r);
            for (int i = 0; i < run->GetCompetitorCount(); ++i)
                if (const int32_t id = run->GetCompetitor(i)->GetRegistryId(); id >= 0) RaiseNextId(event.nextCompetitorId_, id);
        }

    if (!event.FindClassById(-1)) event.classes_.push_back(std::make_unique<TClassInfo>(platform::Utf8ToUtf16("Без класса"), -1));
}

void TEventFiles::ReadHitsFileNames(TSportEvent& event, const AnsiString& folder)
{
    // Hits files are named by their run's id: a run deleted since still holds its id. Only a name a
    // run writes counts; the counter only ever rises.
    const std::set<int32_t> ids = TRun::HitsFileIds(folder);
    if (!ids.empty()) event.lastRunId_ = std::max<TNextId>(event.lastRunId_, *ids.rbegin());
}

bool TEventFiles::RegistryReadsWhole(const AnsiString& eventFilePath)
{
    TSportEvent check{TSportEvent::TReadCheck{}};
    check.eventFilePath_ = eventFilePath;
    ReadRegistry(check);
    return check.filesNotRead_.empty();
}

void TEventFiles::ReadRegistry(TSportEvent& event)
{
    platform::TextReader file;
    const std::string path = RegistryPathOf(event.eventFilePath_);
    if (!file.Open(path)) {
        NoteNotRead(event.filesNotRead_, path, nullptr, false, false);
        return;
    }
    event.freeCompetitors_.clear();

    std::string line;
    bool cut = false;
    bool anyLine = false, anyOurs = false;
    while (platform::ReadLineStart(file, line, kRegistryLineBuffer, &cut)) {
        anyLine = true;
        if (platform::StartsWithKeyword(line, "CLASS:")) {
            anyOurs = true;
            try {
                const TRecordFields f(line, 6, cut);
                const int32_t id = f.Number(0);
                int32_t scheme = -1;
                if (platform::Scan(f.Text(4), "POINTSSCHEMA:%d", scheme) != 1) scheme = -1;
                auto cls = std::make_unique<TClassInfo>(f.Unicode(1), id);
                cls->SetPointsSchemeId(scheme);
                RaiseNextId(event.nextClassId_, id);
                cls->SetShortName(f.Unicode(2), f.Number(3));
                event.classes_.push_back(std::move(cls));
            } catch (...) {
                // One bad class record must not cost the rest of the registry.
            }
        } else if (platform::StartsWithKeyword(line, "COMPETITOR:")) {
            anyOurs = true;
            const TRecordFields f(line, 11, cut);
            const int32_t id = f.Number(0);
            auto competitor = std::make_unique<TCompetitorInfo>(id);
            competitor->SetNumber(f.Number(1));
            competitor->SetName(f.Unicode(2));
            competitor->SetModel(f.Unicode(3));
            competitor->SetClassId(f.Number(4));
            competitor->SetTransponder(f.Number(5));
            event.competitors_.push_back(std::move(competitor));
            if (TClassInfo* cls = event.FindClassById(event.competitors_.back()->GetClassId())) cls->IncCount();
            RaiseNextId(event.nextCompetitorId_, id);
        } else if (platform::StartsWithKeyword(line, "FREECOMPETITOR:")) {
            anyOurs = true;
            int32_t id = 0;
            if (platform::Scan(line, "FREECOMPETITOR:%d", id) != 1) continue;
            const TRecordFields f(line, 15, cut);
            RaiseNextId(event.nextFreeCompetitorId_, id);
            event.freeCompetitors_.push_back(TFreeCompetitor{id, AnsiString(f.Text(1)), {}});
        }
    }
    NoteNotRead(event.filesNotRead_, path, &file, anyLine, anyOurs);
}

void TEventFiles::ReadEventFile(TSportEvent& event)
{
    platform::TextReader file;
    const bool opened = file.Open(event.eventFilePath_);
    event.name_.clear();
    event.raceChief_.clear();
    event.mainArbiter_.clear();
    event.mainSecretary_.clear();
    event.organizer_.clear();
    event.place_.clear();
    event.marshals_.clear();
    // An event file that is there but gives nothing this program can hold is left as it is, and the
    // event cannot be read: never an empty event in its place.
    const auto refuseNotRead = [&event] {
        throw EEventFileNotRead("The event file '" + event.eventFilePath_ + "' holds nothing this program reads");
    };
    if (!opened) {
        if (NoteNotRead(event.filesNotRead_, event.eventFilePath_, nullptr, false, false)) refuseNotRead();
        return;
    }

    std::string line;
    bool anyLine = false, anyOurs = false;
    while (platform::ReadLineStart(file, line, kEventLineBuffer)) {
        using platform::StartsWithKeyword;
        int32_t id = 0;
        anyLine = true;
        if (StartsWithKeyword(line, "EVENT:")) {
            AppendTextLine(event.name_, ValueAfter(line, "EVENT:"));
        } else if (StartsWithKeyword(line, "EVENTPLACE:")) {
            event.place_ = ValueAfter(line, "EVENTPLACE:");
        } else if (StartsWithKeyword(line, "STARTDATE:")) {
            ReadDate(line, "STARTDATE:%d.%d.%d", event.startDate_);
        } else if (StartsWithKeyword(line, "ENDDATE:")) {
            ReadDate(line, "ENDDATE:%d.%d.%d", event.endDate_);
        } else if (StartsWithKeyword(line, "RACECHIEF:")) {
            AppendTextLine(event.raceChief_, ValueAfter(line, "RACECHIEF:"));
        } else if (StartsWithKeyword(line, "RACEMAINARBITER:")) {
            AppendTextLine(event.mainArbiter_, ValueAfter(line, "RACEMAINARBITER:"));
        } else if (StartsWithKeyword(line, "RACEMAINSECR:")) {
            AppendTextLine(event.mainSecretary_, ValueAfter(line, "RACEMAINSECR:"));
        } else if (StartsWithKeyword(line, "ORGANIZATOR:")) {
            AppendTextLine(event.organizer_, ValueAfter(line, "ORGANIZATOR:"));
        } else if (StartsWithKeyword(line, "RACEMARSHALL:")) {
            event.marshals_.push_back(ValueAfter(line, "RACEMARSHALL:"));
        } else if (StartsWithKeyword(line, "GROUPI")) {
            if (platform::Scan(line, "GROUPID:%d", id) != 1) continue;
            // Owned here until appended: a section that throws frees the group and its runs.
            auto group = std::make_unique<Dravik::TGroup>(id, AnsiString(), event.folder_, &event);
            group->Load(file);
            if (group->GetActiveRun()) event.activeRun_ = group->GetActiveRun();
            const int32_t maxRunId = group->GetMaxRunId();
            event.groups_.push_back(std::move(group));
            RaiseNextId(event.nextGroupId_, id);
            if (maxRunId >= event.lastRunId_) event.lastRunId_ = static_cast<TNextId>(maxRunId) + 1;
        } else if (StartsWithKeyword(line, "PROTOCOL:")) {
            event.AddProtocol(ValueAfter(line, "PROTOCOL:"))->Load(file);
        } else if (StartsWithKeyword(line, "ENDEVENT")) {
            anyOurs = true;
            break;
        } else {
            continue;
        }
        anyOurs = true;
    }
    if (NoteNotRead(event.filesNotRead_, event.eventFilePath_, &file, anyLine, anyOurs)) refuseNotRead();
}
