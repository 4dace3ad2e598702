/*
 * Bridges Qt's text widgets to platform::SingleLineText and MultiLineText. The two free functions
 * convert a QString to the platform's UTF-16 string and back, and a negative limit means no limit.
 * A line edit gets a validator that mends its text first and then hands the mended text to any
 * validator it already had. A plain text edit is mended on each textChanged signal, and its cursor
 * is kept inside the new text.
 */
#include "platform/gui/inputs.h"

#include <algorithm>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QValidator>

#include "platform/gui/qtext.h"

namespace gui {
namespace {

// A negative limit becomes npos, which the platform calls treat as no limit; 0 and up pass
// unchanged, so -1 gives npos and 40 gives 40.
size_t Limit(int limit) { return limit < 0 ? std::u16string::npos : static_cast<size_t>(limit); }

// Mends the text before any other validator of the edit sees it. QLineEdit takes a text that a
// validator changed as the edit's text, for a paste as for a key or setText.
class TLineInputValidator : public QValidator {
public:
    // Parented to the edit, so the validator is deleted together with it.
    TLineInputValidator(QLineEdit* edit, int limit) : QValidator(edit), limit_(limit) {}

    // The wrapped validator judges only the mended text, and with none every mended text is
    // Acceptable. The cursor is clamped to the shorter text, so pos 12 on a text held to 10
    // becomes 10.
    State validate(QString& input, int& pos) const override
    {
        const QString held = SingleLineInput(input, limit_);
        if (held != input) {
            pos = std::min(pos, static_cast<int>(held.size()));
            input = held;
        }
        return inner_ ? inner_->validate(input, pos) : Acceptable;
    }
    // The inner fixup runs first, so whatever it produces is mended afterwards and cannot bring
    // back a line end or exceed the limit.
    void fixup(QString& input) const override
    {
        if (inner_) inner_->fixup(input);
        input = SingleLineInput(input, limit_);
    }
    void Wrap(const QValidator* inner) { inner_ = inner; }

private:
    int limit_;
    // QPointer turns null if the wrapped validator is destroyed, and validate then falls back to
    // Acceptable.
    QPointer<const QValidator> inner_;
};

} // namespace

QString SingleLineInput(const QString& text, int limit)
{
    return FromUnicode(platform::SingleLineText(ToUnicode(text), Limit(limit)));
}

QString MultiLineInput(const QString& text, int lineLimit, int totalLimit)
{
    return FromUnicode(platform::MultiLineText(ToUnicode(text), Limit(lineLimit), Limit(totalLimit)));
}

void HoldLineInput(QLineEdit* edit, int limit)
{
    if (!edit) return;
    edit->setMaxLength(limit);
    auto* held = new TLineInputValidator(edit, limit);
    // A validator set before this call keeps deciding, but only after the text has been mended.
    if (const QValidator* own = edit->validator(); own && own != held) held->Wrap(own);
    edit->setValidator(held);
    const QString text = edit->text();
    // The validator acts only on later changes, so text already in the edit is mended here once.
    if (SingleLineInput(text, limit) != text) edit->setText(SingleLineInput(text, limit));
}

void HoldLinesInput(QPlainTextEdit* memo, int lineLimit, int totalLimit)
{
    if (!memo) return;
    const auto mend = [memo, lineLimit, totalLimit] {
        const QString text = memo->toPlainText();
        const QString held = MultiLineInput(text, lineLimit, totalLimit);
        if (held == text) return;
        // The position is read before setPlainText, which replaces the document and with it the
        // cursor.
        const int position = memo->textCursor().position();
        memo->setPlainText(held);   // changes the text again, now with nothing left to mend
        QTextCursor cursor = memo->textCursor();
        cursor.setPosition(std::min(position, static_cast<int>(held.size())));
        memo->setTextCursor(cursor);
    };
    // With memo as the context object, the connection ends when memo is destroyed; the direct call
    // below mends the text memo already holds.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, mend);
    mend();
}

} // namespace gui
