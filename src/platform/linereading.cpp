#include "platform/linereading.h"

#include "platform/cformat.h"

namespace platform {

namespace {

// A line handed on, of which kept bytes of the file were kept: taken when it has the form of ours.
void NoteTaken(TextReader& reader, std::string_view line, uint64_t kept)
{
    if (HasFormOfOurLines(line)) reader.AddTaken(kept);
}

} // namespace

bool ReadFittingLine(TextReader& reader, std::string& line, size_t bufferSize)
{
    bool complete = true;
    for (uint64_t start = reader.Offset(); reader.ReadLine(line, bufferSize, &complete); start = reader.Offset()) {
        if (!complete) {
            // A line that fills the buffer exactly has only its LF left over; it still fits.
            std::string rest;
            bool restComplete = true;
            if (reader.ReadLine(rest, bufferSize, &restComplete) && rest != "\n") {
                if (!restComplete) reader.DropRestOfLongLine();
                continue;
            }
        }
        NoteTaken(reader, line, reader.Offset() - start);
        return true;
    }
    return false;
}

bool ReadLineStart(TextReader& reader, std::string& line, size_t bufferSize, bool* cut)
{
    const uint64_t start = reader.Offset();
    bool complete = true;
    if (!reader.ReadLine(line, bufferSize, &complete)) return false;
    uint64_t kept = reader.Offset() - start;
    bool dropped = false;
    if (!complete) {
        // A line that fills the buffer exactly has only its LF left over; it still fits.
        std::string rest;
        bool restComplete = true;
        if (reader.ReadLine(rest, bufferSize, &restComplete) && rest != "\n") {
            dropped = true;
            if (!restComplete) reader.DropRestOfLongLine();
        } else {
            kept = reader.Offset() - start;
        }
    }
    NoteTaken(reader, line, kept);
    if (cut) *cut = dropped;
    return true;
}

bool TookFarLess(const TextReader& reader)
{
    return reader.Taken() < reader.Offset() - reader.Taken();
}

void WriteTextLine(TextWriter& file, std::string_view keyword, std::string_view value)
{
    file.Write(keyword);
    file.Write(value);
    file.PutByte('\0');
    file.Write("\n");
}

std::string ValueAfter(std::string_view line, std::string_view keyword)
{
    return std::string(NulEndedAt(line, keyword.size()));
}

} // namespace platform
