#include "platform/linereading.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/temp_folder.h"

namespace {

std::vector<std::string> ReadAll(const std::string& bytes, size_t buffer)
{
    testsupport::TempFolder folder;
    testsupport::WriteFileBytes(folder.File("f.txt"), bytes);
    platform::TextReader reader;
    EXPECT_TRUE(reader.Open(folder.File("f.txt")));
    std::vector<std::string> lines;
    std::string line;
    while (platform::ReadFittingLine(reader, line, buffer)) lines.push_back(line);
    return lines;
}

TEST(ReadFittingLine, DropsALongLineWholeAndGoesOn)
{
    // The tail of the long line begins with a keyword: it must not come through as a line.
    const std::string longLine = "NAME:" + std::string(10, 'x') + "ENDGROUP" + std::string(30, 'y');
    EXPECT_EQ(ReadAll("A\r\n" + longLine + "\r\nB\r\n", 16), (std::vector<std::string>{"A\n", "B\n"}));
}

TEST(ReadFittingLine, KeepsALineThatFillsTheBufferExactly)
{
    const std::string full(15, 'z');
    EXPECT_EQ(ReadAll(full + "\r\nC", 16), (std::vector<std::string>{full, "C"}));
}

TEST(ReadFittingLine, KeepsNulBytesAndALastLineWithoutLineEnd)
{
    const std::string withNul = std::string("K:a") + '\0' + "\r\n";
    EXPECT_EQ(ReadAll(withNul + "END", 16), (std::vector<std::string>{std::string("K:a") + '\0' + "\n", "END"}));
}

TEST(ReadFittingLine, ALongLastLineWithoutLineEndIsDropped)
{
    EXPECT_EQ(ReadAll("A\n" + std::string(40, 'q'), 16), (std::vector<std::string>{"A\n"}));
}

TEST(StartsWithKeyword, ComparesOverTheKeywordOnly)
{
    EXPECT_TRUE(platform::StartsWithKeyword("ENDRUN\n", "ENDRUN"));
    EXPECT_FALSE(platform::StartsWithKeyword("ENDRU", "ENDRUN"));
    EXPECT_FALSE(platform::StartsWithKeyword("endrun", "ENDRUN"));
}

} // namespace
