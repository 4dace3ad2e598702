#pragma once
// Answers the program's dialogs in tests: answers are queued before the action that asks, and every
// request is kept for the test to read. A dialog nobody expected fails the test and is cancelled.
#include <deque>
#include <functional>
#include <vector>

#include "platform/gui/dialogs.h"

namespace testsupport {

class ScriptedResponder : public gui::IDialogResponder {
public:
    using Script = std::function<gui::TDialogAnswer(const gui::TDialogRequest&)>;
    ScriptedResponder();
    ~ScriptedResponder();

    void Queue(int result, const QString& value = QString());
    // For a modal window: the script may fill the window in before it answers.
    void Queue(Script script);
    const std::vector<gui::TDialogRequest>& Asked() const { return asked_; }
    bool AllAnswered() const { return answers_.empty(); }

    gui::TDialogAnswer Answer(const gui::TDialogRequest& request) override;

private:
    std::deque<Script> answers_;
    std::vector<gui::TDialogRequest> asked_;
};

} // namespace testsupport
