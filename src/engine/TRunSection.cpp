// The run section of the event file: the run's settings, competitors, penalties and comments
// between "RUNID:" and "ENDRUN". Laps and times are not stored here; they come from the hits file.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "platform/cformat.h"
#include "platform/linereading.h"
#include "platform/textfile.h"

namespace {

using platform::StartsWithKeyword;
using platform::ValueAfter;
using platform::WriteTextLine;

// The event file has always been read with this line buffer: at most 1023 bytes a line.
constexpr size_t kSectionLineBuffer = 1024;

// The comment text starts after "COMMENT:", the eleven digits of the key and the comma.
constexpr size_t kCommentTextAt = 20;
// A comment at its limit, with its NUL, is a line the reader takes back whole.
static_assert(kCommentTextAt + kMaxCommentLength + 1 <= kSectionLineBuffer - 1);

// Reads "KEYWORD:%d" into setting; a line whose number cannot be read leaves it alone.
void ReadNumber(std::string_view line, const char* format, int32_t& setting)
{
    int32_t value = 0;
    if (platform::Scan(line, format, value) == 1)
        setting = value;
}

// The same for a mode or state: every number is taken as it stands, known or not.
template <typename Enum>
    requires std::is_enum_v<Enum>
void ReadNumber(std::string_view line, const char* format, Enum& setting)
{
    auto value = static_cast<int32_t>(setting);
    ReadNumber(line, format, value);
    setting = static_cast<Enum>(value);
}

// The file's dates go to the conversion as 16-bit unsigned numbers, as they always have.
uint16_t Word(int32_t value) { return static_cast<uint16_t>(value); }

} // namespace

void TRun::WriteSection(platform::TextWriter* file) const
{
    if (!file)
        return;
    platform::TextWriter& f = *file;
    f.Printf("RUNID:%d\n", id_);
    WriteTextLine(f, "RUNNAME:", name_, kMaxNameLength);
    platform::WriteTextLines(f, "PRINTHEADER:", printHeader_, kMaxHeaderLineLength);
    platform::WriteUnclosedTextLine(f, "PRINTTEMPLATE:", reportTemplate_, kMaxFileNameLength);
    WriteTextLine(f, "STARTDATE:",
                  platform::FormatDateTime("dd.mm.yyyy", startDate_) + " " + platform::FormatDateTime("hh:nn", startTime_),
                  platform::kMadeText);
    f.Printf("RUNMODE:%d\n", static_cast<int32_t>(runMode_));
    f.Printf("RUNSTATE:%d\n", static_cast<int32_t>(runState_));
    f.Printf("RUNSTARTMODE:%d\n", startMode_);
    f.Printf("RUNZEROLAP:%d\n", zeroLap_);
    f.Printf("MINLAPTIME:%d\n", minLapTime_);
    f.Printf("RUNFINISHMODE:%d\n", finishMode_);
    f.Printf("EXTRALAPS:%d\n", extraLaps_);
    f.Printf("TOTALLAPS:%d\n", totalLaps_);
    f.Printf("TOTALTIME:%d\n", totalTime_);
    f.Printf("QUALREQ:%d\n", qualReq_);
    f.Printf("QUALNUM:%d\n", qualNum_);
    f.Printf("QUALTIME:%d\n", qualTime_);
    f.Printf("SORTMODE:%d\n", static_cast<int32_t>(sortMode_));
    f.Printf("QUALLAPSMODE:%d\n", qualLapsMode_);
    f.Printf("QUALLAPSCOUNT:%d\n", qualLapsCount_);
    f.Printf("PRINTDETAILEDLAPS:%d\n", printDetailedLaps_);
    f.Printf("INVERTDIRECTION:%d,%d\n", invertDirection_, GetMaxSectorCount());
    f.Printf("CLOSEIMMEDIATELLY:%d\n", closeImmediately_);
    WriteTextLine(f, "POINTSSCHEMANAME:", pointsSchemaName_, kMaxSchemaNameLength);
    for (int32_t lap : listedLaps_)
        f.Printf("QUALLAPSLISTITEM:%d\n", lap);
    for (const TRunCompetitor* c : Competitors()) {
        f.Printf("COMPETITOR:%d,%d,%d,%u,%.2f,", c->GetState(), c->GetRegistryId(), c->GetNumber(),
                 static_cast<uint32_t>(c->GetTransponder()), static_cast<double>(c->GetPoints()));
        f.PutByte('\0');
        platform::WriteTextField(f, c->GetName(), kMaxNameLength);
        f.Printf(",%d,%d,%d\n", c->GetStartPosition(), c->GetReserved(), c->freeCompetitorId);
        f.Printf("COMPETITORPENALTY:%d,%d,%d,%d,%d\n", c->GetLapsPenalty(), c->GetTimePenalty(),
                 c->GetPositionPenalty(), c->GetPositionPenaltyTarget(), c->GetBestLapPenalty());
    }
    for (const TCommentItem& comment : comments_) {
        f.Printf("COMMENT:%011u,", comment.key);
        // Typed in a multi-line box but stored on one line: its lines are joined with blanks, so
        // none is lost or read as a line of the section.
        platform::WriteTextField(f, platform::OneLine(comment.text), kMaxCommentLength);
        f.Write("\n");
    }
    platform::WriteEndLine(f, "ENDRUN");
}

void TRun::ReadSection(platform::TextReader& file)
{
    printHeader_.clear();
    listedLaps_.clear();
    TRunCompetitor* current = nullptr;

    std::string line;
    while (platform::ReadLineStart(file, line, kSectionLineBuffer)) {
        using platform::StartsWithKeyword;
        int32_t a = 0, b = 0, c = 0, d = 0, e = 0;
        uint32_t u = 0;
        float points = 0.0f;
        if (StartsWithKeyword(line, "PRINTHEADER:")) {
            if (!printHeader_.empty())
                printHeader_ += "\r\n";
            printHeader_ += ValueAfter(line, "PRINTHEADER:");
        } else if (StartsWithKeyword(line, "PRINTTEMPLATE:")) {
            // Written without a NUL, but a carried-over run has one: the value ends there as well.
            AnsiString value = ValueAfter(line, "PRINTTEMPLATE:");
            value.erase(std::remove(value.begin(), value.end(), '\n'), value.end());
            reportTemplate_ = value;
        } else if (StartsWithKeyword(line, "RUNNAME:")) {
            name_ = ValueAfter(line, "RUNNAME:");
        } else if (StartsWithKeyword(line, "STARTDATE:")) {
            if (platform::Scan(line, "STARTDATE:%d.%d.%d %d:%d", a, b, c, d, e) == 5) {
                // Both conversions run before either setting changes: a bad line changes nothing.
                const TDateTime date = platform::EncodeDate(Word(c), Word(b), Word(a));
                const TDateTime time = platform::EncodeTime(Word(d), Word(e), 0, 0);
                startDate_ = date;
                startTime_ = time;
            }
        } else if (StartsWithKeyword(line, "RUNMODE:")) {
            ReadNumber(line, "RUNMODE:%d", runMode_);
        } else if (StartsWithKeyword(line, "RUNSTATE:")) {
            ReadNumber(line, "RUNSTATE:%d", runState_);
        } else if (StartsWithKeyword(line, "RUNSTARTMODE:")) {
            ReadNumber(line, "RUNSTARTMODE:%d", startMode_);
        } else if (platform::Scan(line, "RUNZEROLAP:%d", a) == 1) {
            zeroLap_ = a;
        } else if (StartsWithKeyword(line, "MINLAPTIME:")) {
            ReadNumber(line, "MINLAPTIME:%d", minLapTime_);
        } else if (StartsWithKeyword(line, "RUNFINISHMODE:")) {
            ReadNumber(line, "RUNFINISHMODE:%d", finishMode_);
        } else if (StartsWithKeyword(line, "TOTALLAPS:")) {
            ReadNumber(line, "TOTALLAPS:%d", totalLaps_);
        } else if (StartsWithKeyword(line, "TOTALTIME:")) {
            ReadNumber(line, "TOTALTIME:%d", totalTime_);
        } else if (StartsWithKeyword(line, "QUALREQ:")) {
            ReadNumber(line, "QUALREQ:%d", qualReq_);
        } else if (StartsWithKeyword(line, "QUALNUM:")) {
            ReadNumber(line, "QUALNUM:%d", qualNum_);
        } else if (StartsWithKeyword(line, "QUALTIME:")) {
            ReadNumber(line, "QUALTIME:%d", qualTime_);
        } else if (StartsWithKeyword(line, "SORTMODE:")) {
            ReadNumber(line, "SORTMODE:%d", sortMode_);
        } else if (platform::Scan(line, "EXTRALAPS:%d", a) == 1) {
            extraLaps_ = a;
        } else if (platform::Scan(line, "QUALLAPSMODE:%d", a) == 1) {
            qualLapsMode_ = a;
        } else if (platform::Scan(line, "QUALLAPSCOUNT:%d", a) == 1) {
            qualLapsCount_ = a;
        } else if (platform::Scan(line, "QUALLAPSLISTITEM:%d", a) == 1) {
            AddQualLapsListItem(a);
        } else if (StartsWithKeyword(line, "POINTSSCHEMANAME:")) {
            pointsSchemaName_ = ValueAfter(line, "POINTSSCHEMANAME:");
        } else if (platform::Scan(line, "PRINTDETAILEDLAPS:%d", a) == 1) {
            printDetailedLaps_ = a;
        } else if (platform::Scan(line, "CLOSEIMMEDIATELLY:%d", a) == 1) {
            closeImmediately_ = a;
        } else if (platform::Scan(line, "INVERTDIRECTION:%d,%d", a, b) == 2) {
            invertDirection_ = a;
            // The count sizes the competitors' sector slots: a damaged file must not reach past them.
            sectorCount_ = std::clamp(b, 0, kSectorSlots);
        } else if (platform::Scan(line, "COMPETITOR:%d,%d,%d,%lu,%f", a, b, c, u, points) == 5) {
            AnsiString name;
            int32_t startPosition = 0, reserved = 0, freeCompetitorId = -1;
            const size_t nameAt = platform::AfterNul(line, 0);
            if (nameAt != std::string_view::npos) {
                name.assign(platform::NulEndedAt(line, nameAt));
                const size_t restAt = platform::AfterNul(line, nameAt);
                if (restAt != std::string_view::npos) {
                    int32_t f1 = 0, f2 = 0, f3 = 0;
                    const int got = platform::Scan(std::string_view(line).substr(restAt), ",%d,%d,%d", f1, f2, f3);
                    if (got >= 1)
                        startPosition = f1;
                    if (got >= 2)
                        reserved = f2;
                    if (got >= 3)
                        freeCompetitorId = f3;
                }
            }
            current = FindCompetitorByRegistryId(b);
            if (!current) {
                auto seated = std::make_unique<TRunCompetitor>(b);
                TRunCompetitor* competitor = seated.get();
                competitor->SetState(a);
                competitor->SetNumber(c);
                competitor->SetName(name);
                competitor->SetTransponder(static_cast<int32_t>(u));
                competitor->SetStartPosition(startPosition);
                competitor->SetReserved(reserved);
                // A NaN would leave every points order undefined; the points windows refuse it too.
                competitor->SetPoints(std::isfinite(points) ? points : 0.0f);
                competitor->freeCompetitorId = freeCompetitorId;
                competitor->directionInverted = invertDirection_;
                competitor->SetQualLaps(qualLapsMode_, qualLapsCount_, listedLaps_);
                competitor->sectorCount = std::max(competitor->sectorCount, sectorCount_);
                SeatCompetitor(std::move(seated));
                current = competitor;
                TRunRegistryEntry entry;
                if (event_ && event_->FindRegisteredById(b, entry))
                    competitor->SetModel(entry.model);
            }
        } else if (platform::Scan(line, "COMPETITORPENALTY:%d,%d,%d,%d,%d", a, b, c, d, e) == 5) {
            if (current) {
                current->SetLapsPenalty(a);
                current->SetTimePenalty(b);
                current->SetPositionPenalty(c);
                current->SetPositionPenaltyTarget(d);
                current->SetBestLapPenalty(e);
            }
        } else if (StartsWithKeyword(line, "COMMENT:")) {
            if (platform::Scan(line, "COMMENT:%u", u) == 1) {
                TCommentItem comment;
                comment.key = u;
                // A line too short to reach the text has none.
                if (line.size() > kCommentTextAt)
                    comment.text.assign(platform::NulEndedAt(line, kCommentTextAt));
                comments_.push_back(comment);
            }
        } else if (StartsWithKeyword(line, "ENDRUN")) {
            break;
        }
    }
    CalculateResults();
}
