// main() of the test programs that drive real widgets: the program's application object on the
// offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/gui/application.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    gui::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
