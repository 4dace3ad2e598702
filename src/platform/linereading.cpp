#include "platform/linereading.h"

#include <algorithm>
#include <array>

#include "platform/cformat.h"
#include "platform/strings.h"

namespace platform {

namespace {

// A line handed on, of which kept bytes of the file were kept: taken when it has the form of ours.
void NoteTaken(TextReader& reader, std::string_view line, uint64_t kept)
{
    if (HasFormOfOurLines(line)) reader.AddTaken(kept);
}

// Follows the bytes of a line too long for the buffer, past its keyword, and tells whether they can
// be the one record the line starts: its value and the NUL that closes it, or its fields, each
// closed by a NUL. Every line of our files starts with an upper-case keyword and ':', or is a closing
// word and its NUL, so a field that begins so (past the NULs or blanks that stand for lost line ends)
// starts another record: the lines of a file whose line ends were removed, or turned into NULs or
// blanks, run together. The one field of ours that carries a keyword is a class's points scheme.
class TOneRecordCheck {
public:
    void Feed(std::string_view bytes)
    {
        for (const char c : bytes) {
            if (anotherRecord_) return;
            Take(c);
        }
    }
    bool HeldNul() const { return heldNul_; }
    bool HeldAnotherRecord() const { return anotherRecord_; }

private:
    enum class TAt { Field, FieldStart, Word };
    static constexpr size_t kLongestKeyword = 64;

    void Take(char c)
    {
        if (c == '\0') {
            if (at_ == TAt::Word && IsClosingWord(word_)) anotherRecord_ = true;
            heldNul_ = true;
            at_ = TAt::FieldStart;
            word_.clear();
            return;
        }
        switch (at_) {
        case TAt::Field:
            return;
        case TAt::FieldStart:
            if (c == ' ' || c == '\r') return;
            at_ = IsKeywordLetter(c) ? TAt::Word : TAt::Field;
            if (at_ == TAt::Word) word_ = c;
            return;
        case TAt::Word:
            if (IsKeywordLetter(c) && word_.size() < kLongestKeyword) {
                word_ += c;
                return;
            }
            if (c == ':' && word_ != "POINTSSCHEMA") anotherRecord_ = true;
            at_ = TAt::Field;   // the rest of the field is a text, as are more letters than a keyword has
            return;
        }
    }
    static bool IsKeywordLetter(char c) { return c >= 'A' && c <= 'Z'; }
    static bool IsClosingWord(std::string_view word)
    {
        static constexpr std::array<std::string_view, 4> kClosingWords = {"ENDRUN", "ENDGROUP", "ENDPROTOCOL", "ENDEVENT"};
        return std::find(kClosingWords.begin(), kClosingWords.end(), word) != kClosingWords.end();
    }

    TAt at_ = TAt::Field;   // the line's own keyword starts it
    std::string word_;
    bool heldNul_ = false;
    bool anotherRecord_ = false;
};

// Reads on after a line that filled the buffer, of which start was read: a line that fills it
// exactly has only its LF left over and still fits (false); of a longer one the rest is passed over
// up to its line end (true), and check is shown the whole line.
bool PassRestOfLongLine(TextReader& reader, std::string_view start, size_t bufferSize, TOneRecordCheck& check)
{
    std::string rest;
    bool complete = true;
    if (!reader.ReadLine(rest, bufferSize, &complete) || rest == "\n") return false;
    check.Feed(start);
    check.Feed(rest);
    while (!complete && reader.ReadLine(rest, bufferSize, &complete)) check.Feed(rest);
    return true;
}

// Whether a line longer than the buffer, of which start was read, is one record of ours: a keyword
// with its value (an upper-case keyword and ':') holding a NUL, and no other record run into it.
// Every long line our files hold has a NUL, closing its text or its fields; a huge value without one
// (another program's text, a file in another encoding, binary content) is no line of ours.
bool IsLongLineOfOurs(std::string_view start, const TOneRecordCheck& check)
{
    size_t at = 0;
    while (at < start.size() && start[at] >= 'A' && start[at] <= 'Z') ++at;
    return at > 0 && at < start.size() && start[at] == ':' && check.HeldNul() && !check.HeldAnotherRecord();
}

// A line cut short, read from start: a line of ours counts as taken whole, its dropped tail too
// (cutting it is the reader's rule). Records run together by lost line ends count for nothing, so a
// file that is one such line is read far short; any other line counts as far as it was kept.
void NoteCutLineTaken(TextReader& reader, std::string_view line, uint64_t start, uint64_t kept, const TOneRecordCheck& check)
{
    if (IsLongLineOfOurs(line, check)) reader.AddTaken(reader.Offset() - start);
    else if (!check.HeldAnotherRecord()) NoteTaken(reader, line, kept);
}

// A line read whole: taken when it has the form of ours, unless it is the file's last line with no
// line end after it and another record starts in it. Every line of ours ends in one, so that is records
// run together by lost line ends, in a file short enough for the buffer to take it whole.
void NoteWholeLineTaken(TextReader& reader, std::string_view line, uint64_t kept, bool readToItsEnd)
{
    if (readToItsEnd && !line.empty() && line.back() != '\n') {
        TOneRecordCheck check;
        check.Feed(line);
        if (check.HeldAnotherRecord()) return;
    }
    NoteTaken(reader, line, kept);
}

} // namespace

bool ReadFittingLine(TextReader& reader, std::string& line, size_t bufferSize)
{
    bool complete = true;
    for (uint64_t start = reader.Offset(); reader.ReadLine(line, bufferSize, &complete); start = reader.Offset()) {
        TOneRecordCheck check;
        if (!complete && PassRestOfLongLine(reader, line, bufferSize, check)) {
            NoteCutLineTaken(reader, line, start, 0, check);
            continue;
        }
        NoteWholeLineTaken(reader, line, reader.Offset() - start, complete);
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
    TOneRecordCheck check;
    const bool dropped = !complete && PassRestOfLongLine(reader, line, bufferSize, check);
    if (dropped) NoteCutLineTaken(reader, line, start, kept, check);
    else NoteWholeLineTaken(reader, line, reader.Offset() - start, complete);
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
