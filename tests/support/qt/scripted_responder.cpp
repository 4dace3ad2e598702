/*
 * Becomes the program's dialog responder for its lifetime and answers each request with the oldest
 * queued script, keeping every request first. Answers must be queued in the order the dialogs are
 * asked.
 */
#include "support/qt/scripted_responder.h"

#include <gtest/gtest.h>

namespace testsupport {

ScriptedResponder::ScriptedResponder() { gui::SetDialogResponder(this); }
ScriptedResponder::~ScriptedResponder() { gui::SetDialogResponder(nullptr); }

void ScriptedResponder::Queue(int result, const QString& value)
{
    answers_.push_back([result, value](const gui::TDialogRequest&) { return gui::TDialogAnswer{result, value}; });
}

void ScriptedResponder::Queue(Script script) { answers_.push_back(std::move(script)); }

gui::TDialogAnswer ScriptedResponder::Answer(const gui::TDialogRequest& request)
{
    asked_.push_back(request);
    if (answers_.empty()) {
        // With nothing queued, the test fails and the dialog gets IDCANCEL with an empty value, so
        // the code under test goes on as if cancelled.
        ADD_FAILURE() << "unexpected dialog: \"" << request.Caption.toStdString() << "\" "
                      << request.Text.toStdString();
        return {IDCANCEL, QString()};
    }
    Script next = std::move(answers_.front());
    answers_.pop_front();
    return next(request);
}

} // namespace testsupport
