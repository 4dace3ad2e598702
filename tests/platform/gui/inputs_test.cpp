// What every text input keeps of what it is given: typed, pasted, set by code, dropped in an input
// box or a tree node's editor. No line end or control character stays, and nothing passes the limit.
#include "platform/gui/inputs.h"

#include <gtest/gtest.h>

#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

#include "platform/gui/clipboard.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/tree.h"
#include "support/qt/scripted_responder.h"
#include "support/qt/widget_harness.h"

namespace {

using testsupport::ShownWindow;

// given is the text offered and limit the most characters kept; kept is what both the edit and
// SingleLineInput must end with.
struct LineCase {
    const char* name;
    QString given;
    int limit;
    QString kept;
};

const LineCase kLineCases[] = {
    {"CarriageReturnBecomesABlank", QStringLiteral("Heat\rGROUPID:5"), 200, QStringLiteral("Heat GROUPID:5")},
    {"EveryLineEndAndControl", QStringLiteral("a\r\nb\nc\td") + QChar(0) + QStringLiteral("e\u0001f\u007Fg\u2028h"), 200,
     QStringLiteral("a  b c d e f g h")},
    {"LongerThanTheLimitIsHeld", QString(5000, QLatin1Char('x')), 1000, QString(1000, QLatin1Char('x'))},
    {"AtTheLimitWhole", QString(200, QChar(u'ж')), 200, QString(200, QChar(u'ж'))},
};

// Each way a text reaches a line edit.
const std::pair<const char*, std::function<void(QLineEdit*, const QString&)>> kWays[] = {
    {"paste", [](QLineEdit* e, const QString& t) {
         // Replaces the whole text, so the result does not depend on what the edit held before.
         gui::SetClipboardText(t);
         e->selectAll();
         e->paste();
     }},
    {"typed", [](QLineEdit* e, const QString& t) {
         e->clear();
         e->insert(t);
     }},
    {"set by code", [](QLineEdit* e, const QString& t) { e->setText(t); }},
};

TEST(LineInput, KeepsNoControlAndNothingPastTheLimitHoweverTheTextComes)
{
    ShownWindow window;
    auto* edit = new QLineEdit(window.Widget());
    edit->show();
    for (const LineCase& c : kLineCases) {
        // Called again for each case; each call's limit replaces the one before.
        gui::HoldLineInput(edit, c.limit);
        for (const auto& [way, give] : kWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + way);
            give(edit, c.given);
            EXPECT_EQ(edit->text(), c.kept);
            // The edit and the plain function must agree, so the same rule serves both.
            EXPECT_EQ(gui::SingleLineInput(c.given, c.limit), c.kept);
        }
    }
}

TEST(LineInput, AValidatorOfTheEditStillDecidesOnTheMendedText)
{
    ShownWindow window;
    auto* edit = new QLineEdit(window.Widget());
    edit->setValidator(new QIntValidator(0, 999, edit));
    gui::HoldLineInput(edit, 20);
    edit->show();
    gui::SetClipboardText(QStringLiteral("12"));
    edit->paste();
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    // The validator rejects the letter, so even the mended text is still checked by it.
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(edit->text(), QStringLiteral("12"));
    // Held again with another limit: one rule, the new limit.
    gui::HoldLineInput(edit, 1);
    // The text is mended to "7 " and then held to one character, giving "7".
    edit->setText(QStringLiteral("7\r"));
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
}

TEST(LinesInput, KeepsEachLineToItsLimitAndNoControlButTheLineBreaks)
{
    ShownWindow window;
    auto* memo = new QPlainTextEdit(window.Widget());
    memo->show();
    gui::HoldLinesInput(memo, 1000);
    gui::SetClipboardText(QString(5000, QLatin1Char('a')) + QStringLiteral("\r\nb\tc\rd"));
    memo->paste();
    // The 5000 letters are cut to 1000, "\r\n" and the lone "\r" each become one line break, and
    // the tab becomes a blank.
    EXPECT_EQ(memo->toPlainText(), QString(1000, QLatin1Char('a')) + QStringLiteral("\nb c\nd"));
    // Typing past the end of a full line takes nothing more.
    memo->moveCursor(QTextCursor::Start);
    memo->moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClicks(memo, QStringLiteral("zz"));
    EXPECT_EQ(memo->toPlainText(), QString(1000, QLatin1Char('a')) + QStringLiteral("\nb c\nd"));
    EXPECT_EQ(memo->textCursor().blockNumber(), 0) << "the cursor stays on its line";

    // A text whose lines are joined on one line of the file holds its limit over the whole.
    auto* comment = new QPlainTextEdit(window.Widget());
    // The third argument holds the whole text to 10 characters, line breaks included: "abcde", the
    // break and "fghi" make 10.
    gui::HoldLinesInput(comment, 10, 10);
    comment->setPlainText(QStringLiteral("abcde\nfghij\nk"));
    EXPECT_EQ(comment->toPlainText(), QStringLiteral("abcde\nfghi"));
}

TEST(InputBox, HoldsWhatItGivesToOneLineAndItsLimit)
{
    testsupport::ScriptedResponder responder;
    responder.Queue(IDOK, QStringLiteral("Иванов\r\nCOMPETITOR:5"));
    QString value;
    EXPECT_TRUE(gui::InputQuery(nullptr, QStringLiteral("Имя пилота"), QStringLiteral("Имя"), value, 12));
    // The line end becomes two blanks and the 12-character limit cuts the rest: six letters, two
    // blanks and "COMP".
    EXPECT_EQ(value, QStringLiteral("Иванов  COMP"));
}

TEST(Tree, ANodeEditorHoldsItsTextAsEveryInput)
{
    ShownWindow window;
    auto* tree = new gui::TTreeView(window.Widget());
    tree->setGeometry(0, 0, 300, 200);
    // The node's editor is held to 8 characters like any other input.
    tree->EditLimit = 8;
    tree->show();
    gui::TTreeNode* g = tree->AddChild(nullptr, QStringLiteral("Группа"));
    QString edited;
    tree->OnEdited = [&](gui::TTreeNode*, QString& text) { edited = text; };
    tree->SetSelected(g);
    tree->EditNode(g);
    auto* editor = tree->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    gui::SetClipboardText(QStringLiteral("Heat\rGROUPID:5"));
    editor->selectAll();
    editor->paste();
    QTest::keyClick(editor, Qt::Key_Return);
    ShownWindow::Settle();
    // "Heat\rGROUPID:5" becomes "Heat GROUPID:5" and is cut to its first 8 characters. That text
    // is what OnEdited receives and what the node keeps.
    EXPECT_EQ(edited, QStringLiteral("Heat GRO"));
    EXPECT_EQ(g->text(0), QStringLiteral("Heat GRO"));
}

} // namespace
