#include "model/TComplexProtocol.h"

#include "platform/linereading.h"

#include <algorithm>
#include <string_view>

#include "engine/TRun.h"
#include "model/TSportEvent.h"
#include "model/TextLines.h"
#include "platform/cformat.h"
#include "platform/textfile.h"

namespace {

// The event file's line buffer: at most 1023 bytes a line.
constexpr size_t kLineBuffer = 1024;

bool StartsWith(std::string_view line, std::string_view keyword)
{
    return line.compare(0, keyword.size(), keyword) == 0;
}

AnsiString ValueAfter(std::string_view line, std::string_view keyword)
{
    return AnsiString(platform::NulEndedAt(line, keyword.size()));
}

void WriteText(platform::TextWriter& file, const char* keyword, const AnsiString& value)
{
    file.Write(keyword);
    file.Write(value);
    file.PutByte('\0');
    file.Write("\n");
}

} // namespace

void TComplexProtocolItem::Clear()
{
    for (TPC* line : lines) delete line;
    lines.clear();
}

TComplexProtocol::~TComplexProtocol()
{
    ClearSources();
    // Class groups point into the lines: they go first.
    for (TProtocolClassResults* group : classGroups) delete group;
    classGroups.clear();
    for (TPC* line : lines) delete line;
    lines.clear();
}

void TComplexProtocol::AddSourceRun(const TRun* run)
{
    if (!run || IsSourceRun(run)) return;
    sources.push_back(new TComplexProtocolItem(run->GetId()));
}

int TComplexProtocol::IsSourceRun(const TRun* run) const
{
    if (!run) return 0;
    const int32_t id = run->GetId();
    return std::any_of(sources.begin(), sources.end(), [id](const TComplexProtocolItem* s) { return s->runId == id; }) ? 1 : 0;
}

void TComplexProtocol::ClearSources()
{
    for (TComplexProtocolItem* item : sources) delete item;
    sources.clear();
}

void TComplexProtocol::Save(platform::TextWriter& file) const
{
    WriteText(file, "PROTOCOL:", name_);
    WriteText(file, "PROTTEMPLATE:", template_);
    for (const AnsiString& line : SplitTextLines(header_)) WriteText(file, "PROTHEADER:", line);
    for (const TComplexProtocolItem* item : sources) WriteText(file, "SOURCERUNID:", platform::Format("%d", item->runId));
    WriteText(file, "PROTSORTMODE:", platform::Format("%d", sortMode_));
    file.Printf("PROTSPLITCLASSES:%d\n", splitClasses_);
    file.Printf("PROTPRINTALLLAPS:%d\n", printAllLaps_);
    WriteText(file, "ENDPROTOCOL", AnsiString());
}

void TComplexProtocol::Load(platform::TextReader& file)
{
    std::string line;
    // An overlong line is dropped whole, as in the rest of the event file.
    while (platform::ReadFittingLine(file, line, kLineBuffer)) {
        int32_t value = 0;
        if (StartsWith(line, "ENDPROTOCOL")) {
            return;
        } else if (StartsWith(line, "PROTTEMPLATE:")) {
            template_ = ValueAfter(line, "PROTTEMPLATE:");
        } else if (StartsWith(line, "PROTHEADER:")) {
            AppendTextLine(header_, ValueAfter(line, "PROTHEADER:"));
        } else if (platform::Scan(line, "SOURCERUNID:%d", value) == 1) {
            // A run that no longer exists is dropped from the sources.
            if (event_) AddSourceRun(event_->FindRunById(value));
        } else if (platform::Scan(line, "PROTSORTMODE:%d", value) == 1) {
            sortMode_ = value;
        } else if (platform::Scan(line, "PROTSPLITCLASSES:%d", value) == 1) {
            splitClasses_ = value;
        } else if (platform::Scan(line, "PROTPRINTALLLAPS:%d", value) == 1) {
            printAllLaps_ = value;
        }
    }
}
