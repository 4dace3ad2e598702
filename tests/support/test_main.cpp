#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// CTest, its reruns and its timing history follow a parametrised case by its name: an instantiation
// without a name generator would name its cases by their index, which says nothing and moves when a
// case is added. The names of such cases; empty when every case is named.
std::string CasesNamedByIndex()
{
    std::string out;
    const testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const testing::TestInfo& test = *suite.GetTestInfo(j);
            if (!test.value_param()) continue;
            const std::string name = test.name();
            const std::string last = name.substr(name.rfind('/') + 1);
            if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos)
                out += std::string("  ") + suite.name() + "." + name + "\n";
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Widgets under test run without a display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    if (const std::string unnamed = CasesNamedByIndex(); !unnamed.empty()) {
        std::fprintf(stderr, "Parametrised cases without a name (give the instantiation a name generator):\n%s",
                     unnamed.c_str());
        return 1;
    }
    return RUN_ALL_TESTS();
}
