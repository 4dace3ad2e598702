#pragma once
// The one place where the program's text inputs keep what platform::SingleLineText and
// MultiLineText keep of a typed, pasted or dropped text, so that no text a file stores ever holds a
// line end or a control byte, or is longer than its reader takes. Every single-line input of the
// windows (line edits, the in-place editors of lists and trees, the input box) and every multi-line
// text box whose text a file stores goes through here.
#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace gui {

// The text a single-line input keeps of text: controls blanked, held to limit characters.
QString SingleLineInput(const QString& text, int limit);
// The text a multi-line input keeps: each line held to lineLimit, the whole (each break one
// character) to totalLimit, no control but the LF line breaks.
QString MultiLineInput(const QString& text, int lineLimit, int totalLimit = -1);

// From now on edit keeps its text as SingleLineInput does, whatever puts it there (typing, pasting,
// dropping, setText). A validator the edit has is kept and decides after the text is mended: set it
// before this call.
void HoldLineInput(QLineEdit* edit, int limit);
// From now on memo keeps its text as MultiLineInput does; a change it has to mend is mended at once,
// the cursor kept where it was as far as the text allows.
void HoldLinesInput(QPlainTextEdit* memo, int lineLimit, int totalLimit = -1);

} // namespace gui
