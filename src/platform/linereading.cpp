#include "platform/linereading.h"

#include "platform/cformat.h"

namespace platform {

bool ReadFittingLine(TextReader& reader, std::string& line, size_t bufferSize)
{
    bool complete = true;
    while (reader.ReadLine(line, bufferSize, &complete)) {
        if (complete) return true;
        // A line that fills the buffer exactly has only its LF left over; it still fits.
        std::string rest;
        bool restComplete = true;
        if (!reader.ReadLine(rest, bufferSize, &restComplete) || rest == "\n") return true;
        while (!restComplete && reader.ReadLine(rest, bufferSize, &restComplete)) {
        }
    }
    return false;
}

bool ReadLineStart(TextReader& reader, std::string& line, size_t bufferSize, bool* cut)
{
    bool complete = true;
    if (!reader.ReadLine(line, bufferSize, &complete)) return false;
    bool dropped = false;
    if (!complete) {
        // A line that fills the buffer exactly has only its LF left over; it still fits.
        std::string rest;
        bool restComplete = true;
        if (reader.ReadLine(rest, bufferSize, &restComplete) && rest != "\n") {
            dropped = true;
            if (!restComplete) reader.DropRestOfLongLine();
        }
    }
    if (cut) *cut = dropped;
    return true;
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
