/*
 * Keeps a protocol definition's source runs and carries the definition to and from its section of
 * the event file. Sources are held by run id only, and AddSourceRun ignores a null run or an id
 * already present, so Load can pass a run look-up's result straight in. Save writes one keyword
 * line per value and closes with ENDPROTOCOL, and Load reads those lines back until that line. The
 * protocol name is not read here: the caller takes it from the PROTOCOL: line before calling Load.
 */
#include "model/TComplexProtocol.h"

#include "platform/linereading.h"

#include <algorithm>
#include <string_view>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/textfile.h"

namespace {

using platform::AppendTextLine;
using platform::StartsWithKeyword;
using platform::ValueAfter;
using platform::WriteTextLine;

// The event file's line buffer: at most 1023 bytes a line.
constexpr size_t kLineBuffer = 1024;

} // namespace

void TComplexProtocol::AddSourceRun(const TRun* run)
{
    // A null run covers a run id that no longer exists, and a repeated SOURCERUNID line adds
    // nothing.
    if (!run || IsSourceRun(run)) return;
    sources.push_back(std::make_unique<TComplexProtocolItem>(run->GetId()));
}

int TComplexProtocol::IsSourceRun(const TRun* run) const
{
    // Returns 1 or 0, not a bool; a null run is never a source.
    if (!run) return 0;
    const int32_t id = run->GetId();
    return std::any_of(sources.begin(), sources.end(), [id](const auto& s) { return s->runId == id; }) ? 1 : 0;
}

void TComplexProtocol::ClearSources()
{
    sources.clear();
}

void TComplexProtocol::Save(platform::TextWriter& file) const
{
    WriteTextLine(file, "PROTOCOL:", name_, kMaxProtocolNameLength);
    WriteTextLine(file, "PROTTEMPLATE:", template_, kMaxFileNameLength);
    platform::WriteTextLines(file, "PROTHEADER:", header_, kMaxHeaderLineLength);
    for (const auto& item : sources) WriteTextLine(file, "SOURCERUNID:", platform::Format("%d", item->runId), platform::kMadeText);
    WriteTextLine(file, "PROTSORTMODE:", platform::Format("%d", static_cast<int32_t>(sortMode_)), platform::kMadeText);
    // The flags go out as plain decimals, so any nonzero value read back keeps its flag set.
    file.Printf("PROTSPLITCLASSES:%d\n", splitClasses_);
    file.Printf("PROTPRINTALLLAPS:%d\n", printAllLaps_);
    platform::WriteEndLine(file, "ENDPROTOCOL");
}

void TComplexProtocol::Load(platform::TextReader& file)
{
    std::string line;
    // Of an overlong line the first part is read, as in the rest of the event file.
    while (platform::ReadLineStart(file, line, kLineBuffer)) {
        // Reset for each line, so a failed Scan never leaves an earlier line's number behind.
        int32_t value = 0;
        // Checked first: the section ends here, and the event file's reader carries on from the
        // next line.
        if (StartsWithKeyword(line, "ENDPROTOCOL")) {
            return;
        } else if (StartsWithKeyword(line, "PROTTEMPLATE:")) {
            // A later PROTTEMPLATE: line replaces an earlier one.
            template_ = ValueAfter(line, "PROTTEMPLATE:");
        } else if (StartsWithKeyword(line, "PROTHEADER:")) {
            // Each PROTHEADER: line is appended to the header, so several of them rebuild a header
            // of several lines.
            AppendTextLine(header_, ValueAfter(line, "PROTHEADER:"));
        } else if (platform::Scan(line, "SOURCERUNID:%d", value) == 1) {
            // A run that no longer exists is dropped from the sources.
            if (event_) AddSourceRun(event_->FindRunById(value));
        } else if (platform::Scan(line, "PROTSORTMODE:%d", value) == 1) {
            sortMode_ = static_cast<TSortMode>(value);
        } else if (platform::Scan(line, "PROTSPLITCLASSES:%d", value) == 1) {
            splitClasses_ = value;
        } else if (platform::Scan(line, "PROTPRINTALLLAPS:%d", value) == 1) {
            printAllLaps_ = value;
        }
    }
}
