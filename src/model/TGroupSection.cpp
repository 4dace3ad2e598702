// The group section of the event file: "GROUPID:", "GROUPNAME:", the run sections, "ENDGROUP".
#include <string>

#include "engine/TRun.h"
#include "engine/TextLimits.h"
#include "model/TGroup.h"
#include "model/TSportEvent.h"
#include "platform/cformat.h"
#include "platform/linereading.h"
#include "platform/textfile.h"

namespace Dravik {

namespace {

// The event file's line buffer: at most 1023 bytes a line.
constexpr size_t kLineBuffer = 1024;

} // namespace

void TGroup::Save(platform::TextWriter& file) const
{
    file.Printf("GROUPID:%d\n", id_);
    platform::WriteTextLine(file, "GROUPNAME:", name_, kMaxNameLength);
    for (const auto& run : runs_) run->WriteSection(&file);
    platform::WriteEndLine(file, "ENDGROUP");
}

void TGroup::Load(platform::TextReader& file)
{
    std::string line;
    while (platform::ReadLineStart(file, line, kLineBuffer)) {
        int32_t id = 0;
        if (platform::StartsWithKeyword(line, "ENDGROUP")) {
            return;
        } else if (platform::StartsWithKeyword(line, "GROUPNAME:")) {
            name_ = AnsiString(platform::NulEndedAt(line, sizeof("GROUPNAME:") - 1));
        } else if (platform::StartsWithKeyword(line, "RUNID:") && platform::Scan(line, "RUNID:%d", id) == 1) {
            // Appended before its section is read, so a run whose section throws is freed with the group.
            TRun* run = AddRun(id, "run");
            run->ReadSection(file);
            if (Has(run->GetRunState(), TRunState::Open)) activeRun_ = run;
        }
    }
}

} // namespace Dravik
