#include "platform/linereading.h"

#include <algorithm>

#include "platform/cformat.h"
#include "platform/strings.h"

namespace platform {

namespace {

// A line handed on, of which kept bytes of the file were kept: taken when it has the form of ours.
void NoteTaken(TextReader& reader, std::string_view line, uint64_t kept)
{
    if (HasFormOfOurLines(line)) reader.AddTaken(kept);
}

// Reads on after a line that filled the buffer: a line that fills it exactly has only its LF left
// over and still fits (false); of a longer one the rest is passed over up to its line end (true).
// heldNul tells whether the rest passed over held a NUL.
bool PassRestOfLongLine(TextReader& reader, size_t bufferSize, bool& heldNul)
{
    std::string rest;
    bool restComplete = true;
    heldNul = false;
    if (!reader.ReadLine(rest, bufferSize, &restComplete) || rest == "\n") return false;
    heldNul = rest.find('\0') != std::string::npos;
    if (!restComplete && reader.DropRestOfLongLine()) heldNul = true;
    return true;
}

// Whether a line longer than the buffer, of which start was read, is a line of ours: a keyword with
// its value (an upper-case keyword and ':') holding a NUL. Every long line our files hold has one,
// closing its text or its fields; a huge value without one (another program's text, a file in
// another encoding, binary content) is no line of ours.
bool IsLongLineOfOurs(std::string_view start, bool restHeldNul)
{
    size_t at = 0;
    while (at < start.size() && start[at] >= 'A' && start[at] <= 'Z') ++at;
    return at > 0 && at < start.size() && start[at] == ':' && (restHeldNul || start.find('\0', at) != std::string_view::npos);
}

// A line cut short, read from start: a line of ours counts as taken whole, its dropped tail too
// (cutting it is the reader's rule); any other as far as it was kept.
void NoteCutLineTaken(TextReader& reader, std::string_view line, uint64_t start, uint64_t kept, bool restHeldNul)
{
    if (IsLongLineOfOurs(line, restHeldNul)) reader.AddTaken(reader.Offset() - start);
    else NoteTaken(reader, line, kept);
}

} // namespace

bool ReadFittingLine(TextReader& reader, std::string& line, size_t bufferSize)
{
    bool complete = true;
    for (uint64_t start = reader.Offset(); reader.ReadLine(line, bufferSize, &complete); start = reader.Offset()) {
        bool restHeldNul = false;
        if (!complete && PassRestOfLongLine(reader, bufferSize, restHeldNul)) {
            NoteCutLineTaken(reader, line, start, 0, restHeldNul);
            continue;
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
    const uint64_t kept = reader.Offset() - start;
    bool restHeldNul = false;
    const bool dropped = !complete && PassRestOfLongLine(reader, bufferSize, restHeldNul);
    if (dropped) NoteCutLineTaken(reader, line, start, kept, restHeldNul);
    else NoteTaken(reader, line, reader.Offset() - start);
    if (cut) *cut = dropped;
    return true;
}

bool TookFarLess(const TextReader& reader)
{
    return reader.Taken() < reader.Offset() - reader.Taken();
}

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

void AppendTextLine(std::string& text, std::string_view line)
{
    if (!text.empty()) text += "\r\n";
    text += line;
}

std::string OneLine(std::string_view text)
{
    std::string joined;
    for (const std::string& line : SplitTextLines(text)) {
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    return joined;
}

std::vector<std::string> TextLinesToWrite(std::string_view text)
{
    std::vector<std::string> lines = SplitTextLines(text);
    // An empty line counts only between lines with text.
    const auto firstWithText = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return !l.empty(); });
    lines.erase(lines.begin(), firstWithText);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

void WriteTextLine(TextWriter& file, std::string_view keyword, std::string_view value, size_t limit)
{
    file.Write(keyword);
    WriteTextField(file, value, limit);
    file.Write("\n");
}

void WriteTextLines(TextWriter& file, std::string_view keyword, std::string_view text, size_t lineLimit)
{
    for (const std::string& line : TextLinesToWrite(text)) WriteTextLine(file, keyword, line, lineLimit);
}

void WriteUnclosedTextLine(TextWriter& file, std::string_view keyword, std::string_view value, size_t limit)
{
    file.Write(keyword);
    file.Write(SingleLineText(value, limit));
    file.Write("\n");
}

void WriteTextField(TextWriter& file, std::string_view value, size_t limit)
{
    file.Write(SingleLineText(value, limit));
    file.PutByte('\0');
}

void WriteEndLine(TextWriter& file, std::string_view word)
{
    file.Write(word);
    file.PutByte('\0');
    file.Write("\n");
}

std::string ValueAfter(std::string_view line, std::string_view keyword)
{
    return std::string(NulEndedAt(line, keyword.size()));
}

} // namespace platform
