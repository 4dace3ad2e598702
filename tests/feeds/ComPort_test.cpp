/*
 * Tests the serial output helpers: ComDevicePath turning a COM name into a device path,
 * OpenComPort accepting only settings and paths it understands, and WriteComPort passing bytes
 * through unchanged and failing instead of blocking when the device stops reading. Ports live in
 * numbered slots shared by every test, so the fixture closes all of them in TearDown. Open and
 * write tests run against a PseudoTerminal whose other end the test reads.
 */
#include "feeds/ComPort.h"

#include <gtest/gtest.h>

#include "support/pseudo_terminal.h"
#include "support/temp_folder.h"

namespace {

using testsupport::PseudoTerminal;

struct PathCase {
    const char* name;
    const char* portName;
    const char* device;
};

std::ostream& operator<<(std::ostream& os, const PathCase& c) { return os << c.name; }

class ComDevice : public testing::TestWithParam<PathCase> {};

TEST_P(ComDevice, IsNamedByPortName)
{
    // COM1 becomes /dev/ttyS0 and COM256 /dev/ttyS255; zero, a leading zero, four digits, no
    // number, a sign, trailing letters or a relative path give an empty string, while an absolute
    // path is used as it stands.
    EXPECT_EQ(ComDevicePath(GetParam().portName), GetParam().device);
}

const PathCase kPaths[] = {
    {"First", "COM1", "/dev/ttyS0"},
    {"Tenth_any_case", "com10", "/dev/ttyS9"},
    {"Three_digits", "COM256", "/dev/ttyS255"},
    {"Zero", "COM0", ""},
    {"Leading_zero", "COM01", ""},
    {"Four_digits", "COM1000", ""},
    {"No_number", "COM", ""},
    {"Letters_after", "COM1x", ""},
    {"Sign", "COM+1", ""},
    {"Absolute_path_as_it_stands", "/dev/ttyUSB0", "/dev/ttyUSB0"},
    {"Relative_path", "ttyUSB0", ""},
    {"Empty", "", ""},
};
INSTANTIATE_TEST_SUITE_P(Names, ComDevice, testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

class ComPortTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(line_.IsOpen()); }
    void TearDown() override
    {
        // Slots are global, so a port left open would carry into the next test.
        for (int slot = 0; slot < kComPortSlots; ++slot) CloseComPort(slot);
    }
    PseudoTerminal line_;
};

// Records are raw bytes: CR LF and 8-bit letters arrive as they were written.
TEST_F(ComPortTest, WritesRawBytesToTheTerminal)
{
    ASSERT_TRUE(OpenComPort(line_.Path(), "9600", "N", "1", 0));
    EXPECT_TRUE(ComPortIsOpen(0));
    const std::string record = "$B,5,\"" + platform::Ansi("Заезд") + "\"\r\n$F,1\r\n\x7f\xff";
    // A full write returns the byte count, and the other end must receive exactly the same bytes,
    // CR LF and high-bit bytes included.
    EXPECT_EQ(WriteComPort(record.data(), static_cast<int>(record.size()), 0), static_cast<int>(record.size()));
    EXPECT_EQ(line_.Read(record.size()), record);

    CloseComPort(0);
    EXPECT_FALSE(ComPortIsOpen(0));
    // After closing, the slot reads as closed and a write reports -1.
    EXPECT_EQ(WriteComPort("x", 1, 0), -1);
}

struct SettingsCase {
    const char* name;
    const char* baudRate;
    const char* parity;
    const char* stopBits;
    bool opens;
};

std::ostream& operator<<(std::ostream& os, const SettingsCase& c) { return os << c.name; }

class ComPortSettings : public ComPortTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(ComPortSettings, OpenOnlyWhatIsUnderstood)
{
    // Open either succeeds and fills slot 3 or fails and leaves it closed; a baud rate with
    // blanks, a tail, an overflow or the value 14400 is refused, as are parity X and three stop
    // bits.
    EXPECT_EQ(OpenComPort(line_.Path(), GetParam().baudRate, GetParam().parity, GetParam().stopBits, 3),
              GetParam().opens);
    EXPECT_EQ(ComPortIsOpen(3), GetParam().opens);
}

const SettingsCase kSettings[] = {
    {"Default", "9600", "N", "1", true},
    {"Fast_even_two_stop_bits", "115200", "E", "2", true},
    {"Odd", "57600", "O", "1", true},
    {"Baud_not_a_number", "fast", "N", "1", false},
    {"Baud_with_blank", " 9600", "N", "1", false},
    {"Baud_with_tail", "9600x", "N", "1", false},
    {"Baud_the_system_lacks", "14400", "N", "1", false},
    {"Baud_empty", "", "N", "1", false},
    {"Baud_huge", "99999999999", "N", "1", false},
    {"Parity_unknown", "9600", "X", "1", false},
    {"Stop_bits_unknown", "9600", "N", "3", false},
};
INSTANTIATE_TEST_SUITE_P(Settings, ComPortSettings, testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.name); });

// A typed path that is no terminal is never written into.
TEST(ComPortPaths, OnlyATerminalIsTaken)
{
    testsupport::TempFolder folder;
    const std::string file = folder.File("records.txt");
    testsupport::WriteFileBytes(file, "kept");
    EXPECT_FALSE(OpenComPort(file, "9600", "N", "1", 0));
    EXPECT_FALSE(OpenComPort(folder.Path(), "9600", "N", "1", 0));
    EXPECT_FALSE(OpenComPort(folder.File("missing"), "9600", "N", "1", 0));
    EXPECT_FALSE(OpenComPort("/dev/null", "9600", "N", "1", 0));
    EXPECT_FALSE(ComPortIsOpen(0));
    // Refusing the regular file must not write into it.
    EXPECT_EQ(testsupport::ReadFileBytes(file), "kept");
    // Slot kComPortSlots is one past the last slot, so it is refused.
    EXPECT_FALSE(OpenComPort("/dev/null", "9600", "N", "1", kComPortSlots));
}

// A device that takes nothing more loses the line instead of holding up the writer.
TEST_F(ComPortTest, AStalledDeviceLosesLinesInsteadOfBlocking)
{
    // Nothing reads the other end, so the loop below fills the terminal's buffer.
    ASSERT_TRUE(OpenComPort(line_.Path(), "4000000", "N", "1", 0));
    const std::string line(98, 'x');
    int written = 0;
    int result = 0;
    // Writes 100-byte lines until a write returns anything but 100, bounded at 100000 lines so the
    // test cannot spin forever.
    for (int k = 0; k < 100000 && (result = WriteComPort((line + "\r\n").data(), 100, 0, 0)) == 100; ++k) written += 100;
    EXPECT_EQ(result, -1);
    EXPECT_GT(written, 0);
    // The line is still up: once the other end reads, lines go out again.
    EXPECT_GE(line_.ReadWaiting().size(), static_cast<size_t>(written));
    EXPECT_EQ(WriteComPort("$F\r\n", 4, 0, 0), 4);
}

} // namespace
