// The main window's place between runs: what is written is what is put back, restart after restart,
// under a window manager that frames the window only after it was placed.
#include "app/WindowPlacement.h"

#include <gtest/gtest.h>

using app::ClientBounds;
using app::FramedBounds;
using app::TBounds;
using app::TFrameMargins;
using app::TWindowPlacement;

namespace {

// A window manager on a 1366 x 768 screen: a title bar of 20 and borders of 1 around a normal window;
// a maximised one keeps its title bar only and fills the screen.
constexpr TFrameMargins kNormalFrame{1, 20, 1, 1};
constexpr TFrameMargins kMaximisedFrame{0, 20, 0, 0};
constexpr TBounds kMaximisedClient{0, 20, 1366, 748};

TEST(WindowPlacement, FramedAndClientBoundsAreEachOthersInverse)
{
    const TBounds file{180, 25, 1008, 677};
    EXPECT_EQ(ClientBounds(file, kNormalFrame), (TBounds{181, 45, 1008, 677}));
    EXPECT_EQ(FramedBounds(ClientBounds(file, kNormalFrame), kNormalFrame), file);
    EXPECT_EQ(FramedBounds(TBounds{181, 45, 1008, 677}, TFrameMargins()), (TBounds{181, 45, 1008, 677}));
}

enum class Run {
    Normal,              // the window stays as it was put back
    StrayReportAtStart,  // as Qt reports it under X11: once at the client's corner in its frame first
    MaximisedAtStart,    // the file says maximised: it is framed maximised at once
    MaximisedByOperator, // shown normal, then maximised by the operator before closing
    RestoredByOperator,  // shown maximised, put back to normal by the operator before closing
};

struct RestartCase {
    const char* name;
    Run run;
};

class WindowRestarts : public ::testing::TestWithParam<RestartCase> {};

// One run of the program: the bounds of the file put back, the window manager's reports, the bounds
// written at the end.
TBounds OneRun(const TBounds& file, Run run)
{
    TWindowPlacement placement;
    placement.Restored(file);
    // The frame's corner goes where the file says; the client area lies inside the frame.
    const TBounds normalClient = ClientBounds(file, kNormalFrame);
    switch (run) {
    case Run::Normal:
        placement.Placed(normalClient, kNormalFrame, true);
        break;
    case Run::StrayReportAtStart:
        placement.Placed({0, 0, file.width, file.height}, kNormalFrame, true);
        placement.Placed(normalClient, kNormalFrame, true);
        placement.Placed(normalClient, kNormalFrame, false);   // then maximised
        placement.Placed(kMaximisedClient, kMaximisedFrame, false);
        break;
    case Run::MaximisedAtStart:
        placement.Placed(kMaximisedClient, kMaximisedFrame, false);
        break;
    case Run::MaximisedByOperator:
        placement.Placed(normalClient, kNormalFrame, true);
        placement.Placed(normalClient, kNormalFrame, false);
        placement.Placed(kMaximisedClient, kMaximisedFrame, false);
        break;
    case Run::RestoredByOperator:
        placement.Placed(kMaximisedClient, kMaximisedFrame, false);
        placement.Placed(normalClient, kNormalFrame, true);
        break;
    }
    return placement.Normal();
}

TEST_P(WindowRestarts, FiveRestartsLeaveTheWindowWhereItWas)
{
    const TBounds start{180, 25, 1008, 677};
    TBounds file = start;
    for (int restart = 1; restart <= 5; ++restart) {
        file = OneRun(file, GetParam().run);
        EXPECT_EQ(file, start) << "restart " << restart << ": left " << file.left << ", top " << file.top;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowRestarts,
    ::testing::Values(RestartCase{"Normal", Run::Normal}, RestartCase{"StrayReportAtStart", Run::StrayReportAtStart},
        RestartCase{"MaximisedAtStart", Run::MaximisedAtStart},
        RestartCase{"MaximisedByOperator", Run::MaximisedByOperator},
        RestartCase{"RestoredByOperator", Run::RestoredByOperator}),
    [](const ::testing::TestParamInfo<RestartCase>& info) { return std::string(info.param.name); });

// Where the operator moved the window is what is written, also when it is maximised at the end.
TEST(WindowPlacement, AMoveOfTheNormalWindowIsWrittenThroughAMaximise)
{
    TWindowPlacement placement;
    placement.Restored({180, 25, 1008, 677});
    placement.Placed(ClientBounds({180, 25, 1008, 677}, kNormalFrame), kNormalFrame, true);
    placement.Placed(ClientBounds({300, 40, 900, 600}, kNormalFrame), kNormalFrame, true);
    EXPECT_EQ(placement.Normal(), (TBounds{300, 40, 900, 600}));
    placement.Placed(kMaximisedClient, kMaximisedFrame, false);
    EXPECT_EQ(placement.Normal(), (TBounds{300, 40, 900, 600}));
}

} // namespace
