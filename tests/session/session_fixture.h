#pragma once
// A live run's session with quiet feeds over a small event and run 26 in a temporary folder; the
// retranslator is a controller the test holds, the clock stands at the tests' start time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/fake_controller.h"
#include "session/TRunSession.h"
#include "support/clock.h"
#include "support/engine_run.h"
#include "support/fake_run_event.h"
#include "support/quiet_session.h"

class SessionFixture : public testing::Test {
protected:
    SessionFixture() : run(26, &event), logic(testsupport::QuietSession()) {}

    testsupport::ScopedClock clock{testsupport::kStartTime};
    testsupport::FakeRunEvent event;
    testsupport::RunInFolder run;
    FakeController retranslator;
    TRunSession logic;
};

// The 8 bytes of a command's value, low byte first, as the retranslator sends them.
inline std::string Bytes(uint64_t value)
{
    std::string text(8, '\0');
    for (int i = 0; i < 8; ++i) text[static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return text;
}
