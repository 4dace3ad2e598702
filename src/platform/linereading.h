#pragma once
// Keyword lines of our text files, read with the fixed line buffer the files have always had.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/textfile.h"

namespace platform {

// Reads the next line that fits bufferSize - 1 bytes (its LF may lie just beyond). A longer line is
// skipped whole: read in pieces, its tail could pass for a keyword line of its own. False at the end.
bool ReadFittingLine(TextReader& reader, std::string& line, size_t bufferSize);

// Reads the next line, at most bufferSize - 1 bytes of it (its LF may lie just beyond). Of a longer
// line the first part is kept and the rest dropped: the record survives cut short, and its tail can
// never pass for a keyword line of its own. cut tells whether anything was dropped. False at the end.
bool ReadLineStart(TextReader& reader, std::string& line, size_t bufferSize, bool* cut = nullptr);

// Whether the lines read so far with the two readers above took far less than the file held up to
// where reading stopped: the bytes of the lines in the form of ours (an upper-case keyword, then ':',
// NUL or the line end) are fewer than the bytes passed over besides. A line of ours longer than the
// buffer (a keyword with ':' and a value holding a NUL, as an older program or an editor may have
// written it) counts whole, the tail the reader drops included: cutting it is the reader's rule.
// Only one record counts so: a line in which, after a NUL (and any NULs or blanks), another record
// starts (an upper-case keyword and ':', or a closing word and its NUL; a class's "POINTSSCHEMA:"
// field aside) is records run together by lost line ends, and none of it counts. So does the file's
// last line when no line end follows it and another record starts in it: a file short enough to fit
// the buffer whole, whose line ends were lost (every line of ours ends in one).
// So a file of ours never answers true, whatever the length of its lines; a file read as lines not
// ours (another encoding, line ends the reader does not take, binary content), as values far too
// long for the buffer without the NUL that closes ours, or a file of ours whose line ends were
// removed or turned into NULs or blanks, does.
bool TookFarLess(const TextReader& reader);

// The lines of a multi-line text: split at CR LF, at a lone CR and at a lone LF; a break at the very
// end adds no empty line, an empty text gives no line.
std::vector<std::string> SplitTextLines(std::string_view text);

// Appends one line read of a multi-line text: CR LF first when the text is not empty.
void AppendTextLine(std::string& text, std::string_view line);

// The text's lines joined with blanks, for a place that holds one line (a file line, a title bar).
std::string OneLine(std::string_view text);

// The lines a multi-line text is written as, one keyword line each: split at CR LF, a lone CR or a
// lone LF, without the empty lines before its first line with text and after its last. Its reader
// joins the lines read so that those are lost, so they are not written: what is written reads back
// and is written again byte for byte.
std::vector<std::string> TextLinesToWrite(std::string_view text);

// Every text value our files store is written through the functions below, whatever its source (an
// input, a folder listing, an imported or older file): held by the inputs' single-line rule
// (SingleLineText: CR, LF, NUL and every other control character become blanks) to its limit, so no
// value ends its record or starts another, and no record is longer than its reader takes. limit is
// the text's own (engine/TextLimits.h); kMadeText is for a text the program makes of numbers (a
// number, a date), which has no limit of its own to keep.
inline constexpr size_t kMadeText = std::string::npos;

// "KEYWORD:" + value + NUL + "\n": a text value of our keyword files, closed by its NUL.
void WriteTextLine(TextWriter& file, std::string_view keyword, std::string_view value, size_t limit);

// One such line per line of a multi-line text (TextLinesToWrite), each line held alike.
void WriteTextLines(TextWriter& file, std::string_view keyword, std::string_view text, size_t lineLimit);

// "KEYWORD:" + value + "\n" without the NUL, as a run's report template has always been written.
void WriteUnclosedTextLine(TextWriter& file, std::string_view keyword, std::string_view value, size_t limit);

// value + NUL: one NUL-closed text field of a record (the registry's records, a run's seat line).
void WriteTextField(TextWriter& file, std::string_view value, size_t limit);

// The word that closes a section ("ENDRUN", "ENDGROUP", "ENDPROTOCOL", "ENDEVENT") + NUL + "\n".
void WriteEndLine(TextWriter& file, std::string_view word);

// The NUL-ended text value that follows keyword at the start of line.
std::string ValueAfter(std::string_view line, std::string_view keyword);

// True when line begins with keyword, compared byte for byte over the keyword's length.
inline bool StartsWithKeyword(std::string_view line, std::string_view keyword)
{
    return line.size() >= keyword.size() && line.compare(0, keyword.size(), keyword) == 0;
}

} // namespace platform
