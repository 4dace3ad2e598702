#pragma once
// Multi-line texts of the event file: split into one line per file line, joined back with CR LF.
#include <string>
#include <vector>

#include "platform/strings.h"

// Splits at CR LF, at a lone CR and at a lone LF; a break at the very end adds no empty line, an
// empty text gives no line.
std::vector<AnsiString> SplitTextLines(const AnsiString& text);

// Appends one read line: CR LF first when the text is not empty.
void AppendTextLine(AnsiString& text, const AnsiString& line);

// The text's lines joined with blanks, for a place that holds one line (a file line, a title bar).
AnsiString OneLine(const AnsiString& text);
