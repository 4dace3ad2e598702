// Every text input of the program's dialogs holds what it takes to the limit of the record that
// stores it, and keeps no line end: a paste longer than the limit is held to it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <memory>

#include "app/Frmonitorsettings.h"
#include "app/Frunsettingsform.h"
#include "app/TnewEventForm.h"
#include "app/TnewSchemaDialog.h"
#include "engine/TextLimits.h"
#include "platform/gui/clipboard.h"
#include "support/qt/widget_harness.h"
#include "support/temp_folder.h"

namespace {

// One of each dialog whose inputs are checked. root is declared first, so its folder exists before
// runSettings is built from its path, since members are set up in declaration order.
struct Dialogs {
    testsupport::TempFolder root;
    TrunSettingsForm runSettings{root.Path()};
    TnewEventForm event;
    TnewSchemaDialog schema;
    TrMonitorSettingsForm feed;
};

// A one-line input, reached through its dialog in a Dialogs, with the length limit of the record
// that stores it.
struct LineInputCase {
    const char* name;
    std::function<QLineEdit*(Dialogs&)> edit;
    int limit;
};

const LineInputCase kLineInputs[] = {
    {"RunName", [](Dialogs& d) { return d.runSettings.eRunName; }, kMaxNameLength},
    {"RunLaps", [](Dialogs& d) { return d.runSettings.eRunTotalLaps; }, kMaxNumberLength},
    {"ExtraLaps", [](Dialogs& d) { return d.runSettings.eExtraLaps; }, kMaxNumberLength},
    {"QualifyingLaps", [](Dialogs& d) { return d.runSettings.eQualLapsN; }, kMaxEventLineLength},
    {"QualificationNumber", [](Dialogs& d) { return d.runSettings.eQualNumber; }, kMaxNumberLength},
    {"EventPlace", [](Dialogs& d) { return d.event.eEventPlace; }, kMaxEventLineLength},
    {"SchemaName", [](Dialogs& d) { return d.schema.eName; }, kMaxSchemaNameLength},
    {"FeedPort", [](Dialogs& d) { return d.feed.cbPortName->lineEdit(); }, kMaxSettingLength},
    {"FeedSpeed", [](Dialogs& d) { return d.feed.cbBaudrate->lineEdit(); }, kMaxSettingLength},
};

TEST(TextInputs, EveryLineInputHoldsAPasteToItsLimitAndKeepsNoLineEnd)
{
    // All cases share one set of dialogs; each case reaches its own input, so one case's text does
    // not reach another's.
    Dialogs d;
    for (const LineInputCase& c : kLineInputs) {
        SCOPED_TRACE(c.name);
        QLineEdit* edit = c.edit(d);
        // Five characters, two of them line ends. The expected text shows each line end held as a
        // space, and the whole cut to the limit when the limit is below five: a limit of 3 gives
        // "1 2".
        gui::SetClipboardText(QStringLiteral("1\r2\n3"));
        // Selecting all first makes each paste replace the text before it rather than add to it.
        edit->selectAll();
        edit->paste();
        EXPECT_EQ(edit->text(), c.limit >= 5 ? QStringLiteral("1 2 3") : QStringLiteral("1 2 3").left(c.limit));
        // 500 characters past the limit, so only a cut to exactly the limit passes.
        gui::SetClipboardText(QString(c.limit + 500, QLatin1Char('7')));
        edit->selectAll();
        edit->paste();
        EXPECT_EQ(edit->text(), QString(c.limit, QLatin1Char('7')));
    }
}

// A multi-line input; lineLimit holds for each line unless joined is set, and then it holds for
// the whole text.
struct LinesInputCase {
    const char* name;
    std::function<QPlainTextEdit*(Dialogs&)> memo;
    int lineLimit;
    bool joined;   // stored on one line: the whole holds the limit
};

const LinesInputCase kLinesInputs[] = {
    {"PrintHeader", [](Dialogs& d) { return d.runSettings.ePrintHeader; }, kMaxHeaderLineLength, false},
    {"EventName", [](Dialogs& d) { return d.event.eEventName; }, kMaxEventLineLength, false},
    {"Organizers", [](Dialogs& d) { return d.event.eOrganizators; }, kMaxEventLineLength, false},
    {"RaceChief", [](Dialogs& d) { return d.event.eRaceChief; }, kMaxEventLineLength, false},
    {"MainArbiter", [](Dialogs& d) { return d.event.eRaceMainArbiter; }, kMaxEventLineLength, false},
    {"MainSecretary", [](Dialogs& d) { return d.event.eRaceMainSecr; }, kMaxEventLineLength, false},
    {"Marshal1", [](Dialogs& d) { return d.event.eRaceMarshall1; }, kMaxEventLineLength, true},
    {"Marshal2", [](Dialogs& d) { return d.event.eRaceMarshall2; }, kMaxEventLineLength, true},
    {"Marshal3", [](Dialogs& d) { return d.event.eRaceMarshall3; }, kMaxEventLineLength, true},
};

TEST(TextInputs, EveryMultiLineInputHoldsEachPastedLineAndKeepsOnlyItsLineBreaks)
{
    Dialogs d;
    for (const LinesInputCase& c : kLinesInputs) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit* memo = c.memo(d);
        // Clearing first means the pasted text alone makes the memo's contents.
        memo->clear();
        // The first line runs 500 characters over the limit, then comes a CRLF and a line with a
        // tab.
        gui::SetClipboardText(QString(c.lineLimit + 500, QLatin1Char('a')) + QStringLiteral("\r\nb\tc"));
        memo->paste();
        const QString first(c.lineLimit, QLatin1Char('a'));
        // Expected: the first line cut to lineLimit, the CRLF kept as one "\n", and the tab held
        // as a space. A joined input has no room left after its full first line, so nothing else
        // is kept.
        EXPECT_EQ(memo->toPlainText(), c.joined ? first : first + QStringLiteral("\nb c"));
    }
}

} // namespace
