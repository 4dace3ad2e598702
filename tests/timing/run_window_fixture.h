#pragma once
// The run window as its list, correction and penalty tests build it: a session with no device
// libraries and quiet feeds, the window over it, docked into a shown window of 1400 x 600, the clock
// five minutes after the start, and run 26 of a fake event whose competitors the test registers.
#include <gtest/gtest.h>

#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/qt/widget_harness.h"
#include "support/quiet_session.h"
#include "support/temp_folder.h"
#include "timing/Frunform.h"
#include "timing/RunWindowPages.h"

// The other pages as the run window's commands reach them: each command counted.
class RecordingRunWindowPages final : public TRunWindowPages {
public:
    QString RunScheduleTitle(TRun*) override { return QString(); }
    void PrintRunResults(TRun*) override { ++printed; }
    void CompetitorsDropped() override { ++competitorsDropped; }
    void AssignPoints() override { ++pointsAsked; }
    void ShowComments() override { ++commentsShown; }
    void StartingGrid(TRun*) override { ++gridsShown; }

    int printed = 0;
    int competitorsDropped = 0;
    int pointsAsked = 0;
    int commentsShown = 0;
    int gridsShown = 0;
};

class RunWindowFixture : public testing::Test {
protected:
    RunWindowFixture() : run(26, &event) {}
    ~RunWindowFixture() override
    {
        if (listening_) form.StopListening(notices);
    }
    // The window and its session hear of the competitors that go, as the program's event tells them.
    void Listen()
    {
        event.notices = &notices;
        form.ListenTo(notices);
        listening_ = true;
    }
    // The window docked into the shown window and shown.
    void Dock()
    {
        form.FormCreate(window.Widget());
        form.resize(1400, 600);
        form.show();
    }

    testsupport::ScopedClock clock{testsupport::kStartTime + 300000};
    testsupport::TempDataRoot dataRoot;
    testsupport::TempFolder noLibraries;
    testsupport::FakeRunEvent event;
    TEventNotices notices;
    testsupport::RunInFolder run;
    testsupport::ShownWindow window{QSize(1400, 600)};
    // Before the window, which holds them. The window has no pages until a test gives it these.
    RecordingRunWindowPages pages;
    TRunSession session{testsupport::QuietSession(noLibraries.Path(), testsupport::ResultsFeed::kOnFreePorts)};
    TrunForm form{session};

private:
    bool listening_ = false;
};
