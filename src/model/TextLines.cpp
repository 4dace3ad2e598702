/*
 * These functions convert multi-line texts of the event file. SplitTextLines takes CR LF, a lone
 * CR or a lone LF as one break each. AppendTextLine rebuilds a text with CR LF. OneLine joins the
 * lines with blanks.
 */
#include "model/TextLines.h"

std::vector<AnsiString> SplitTextLines(const AnsiString& text)
{
    std::vector<AnsiString> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.push_back(text.substr(start, i - start));
        // CR LF is one break: skipping its LF keeps it from closing an extra empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void AppendTextLine(AnsiString& text, const AnsiString& line)
{
    if (!text.empty()) text += "\r\n";
    text += line;
}

AnsiString OneLine(const AnsiString& text)
{
    AnsiString joined;
    for (const AnsiString& line : SplitTextLines(text)) {
        if (!joined.empty()) joined += ' ';
        joined += line;
    }
    return joined;
}
