#include "platform/gui/CanvasTextLayout.h"

#include <algorithm>

namespace {

std::vector<UnicodeString> SplitAtBreaks(const UnicodeString& text)
{
    std::vector<UnicodeString> lines;
    UnicodeString line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.push_back(line);
            line.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            line += c;
        }
    }
    // A break at the very end opens no further line.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// Greedy word wrap: a line ends before the word that would pass maxWidth.
void WrapLine(const ITextMetrics& m, const TFont& font, const UnicodeString& line, long long maxWidth,
              std::vector<UnicodeString>& out)
{
    size_t start = 0;
    while (start < line.size()) {
        size_t end = start;      // end of the text that fits
        size_t scan = start;
        bool first = true;
        while (scan < line.size()) {
            size_t wordEnd = scan;
            while (wordEnd < line.size() && line[wordEnd] == u' ') ++wordEnd;
            while (wordEnd < line.size() && line[wordEnd] != u' ') ++wordEnd;
            const std::u16string_view candidate(line.data() + start, wordEnd - start);
            if (!first && m.TextWidth(font, candidate) > maxWidth) break;
            end = wordEnd;
            scan = wordEnd;
            first = false;
        }
        out.push_back(line.substr(start, end - start));
        start = end;
        while (start < line.size() && line[start] == u' ') ++start;   // blanks at a break vanish
    }
}

UnicodeString WithEllipsis(const ITextMetrics& m, const TFont& font, const UnicodeString& line, long long maxWidth)
{
    return EndEllipsis(line, maxWidth, [&](const UnicodeString& text) { return m.TextWidth(font, text); });
}

} // namespace

UnicodeString EndEllipsis(const UnicodeString& line, int maxWidth, const std::function<int(const UnicodeString&)>& widthOf)
{
    if (widthOf(line) <= maxWidth) return line;
    // The head's width grows with its length: the longest head that fits is found by a few dozen
    // measurements, not one per letter; the whole line does not fit.
    const long long size = static_cast<long long>(line.size());
    size_t low = static_cast<size_t>(LastFitting(1, size - 1, [&](long long length) {
        return widthOf(line.substr(0, static_cast<size_t>(length)) + u"...") <= maxWidth;
    }));
    if (low > 0 && line[low - 1] >= 0xD800 && line[low - 1] <= 0xDBFF) --low;   // not half a letter
    return line.substr(0, low) + u"...";
}

TTextLayout LayoutText(const ITextMetrics& m, const TFont& font, const TRect& rect, const UnicodeString& text,
                       TTextFormat formats)
{
    TTextLayout layout;
    const int lh = m.LineHeight(font);
    const bool single = (formats & tfSingleLine) != 0;
    // Positions are worked out wide and held within the longest length, whatever the rectangle and
    // however many lines the text has.
    const long long width = static_cast<long long>(rect.Right) - rect.Left;
    const long long height = static_cast<long long>(rect.Bottom) - rect.Top;

    std::vector<UnicodeString> lines;
    if (!text.empty()) {
        if (single) {
            UnicodeString joined;
            for (char16_t c : text)
                if (c != u'\r' && c != u'\n') joined += c;
            lines.push_back(joined);
        } else {
            for (const UnicodeString& line : SplitAtBreaks(text)) {
                if (formats & tfWordBreak) WrapLine(m, font, line, width, lines);
                else lines.push_back(line);
            }
        }
    }

    long long top = rect.Top;
    if (single && !lines.empty()) {
        if (formats & tfBottom) top = static_cast<long long>(rect.Bottom) - lh;
        else if (formats & tfVerticalCenter) top = rect.Top + (height - lh) / 2;
    }

    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        TTextLine line;
        line.Text = (formats & tfEndEllipsis) ? WithEllipsis(m, font, lines[i], width) : lines[i];
        line.Width = m.TextWidth(font, line.Text);
        if (formats & tfRight) line.X = HeldSum(rect.Right, -static_cast<long long>(line.Width));
        else if (formats & tfCenter) line.X = HeldSum(rect.Left, (width - line.Width) / 2);
        else line.X = rect.Left;
        line.Y = HeldSum(top, static_cast<long long>(i) * lh);
        widest = std::max(widest, line.Width);
        layout.Lines.push_back(std::move(line));
    }

    layout.Bounds = rect;
    layout.Bounds.Right = HeldSum(rect.Left, widest);
    // An empty text measures one line high on a single line, nothing otherwise.
    const long long lineCount = lines.empty() ? (single ? 1 : 0) : static_cast<long long>(lines.size());
    layout.Bounds.Bottom = HeldSum(rect.Top, lineCount * lh);
    return layout;
}
