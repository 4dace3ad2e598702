/*
 * Tests a complex protocol definition by writing it with Save into the event file's text form and
 * reading it back with Load, after a "PROTOCOL:" line has made the definition through the event.
 * Each test creates protocols with AddProtocol on the fixture's event, which holds them and frees
 * them through DeleteProtocol. Settings, header lines, source runs and the event's protocol list
 * are checked this way, and most round trips also require that writing again gives the same bytes.
 */
#include "model/TComplexProtocol.h"

#include <gtest/gtest.h>

#include "engine/TRun.h"
#include "model/TGroup.h"
#include "platform/cformat.h"
#include "platform/textfile.h"
#include "support/event_fixture.h"
#include "support/texts.h"

using testsupport::EventTest;
using testsupport::Nul;

namespace {

// Built on EventTest with "G"; the tests use its event, group, temp folder and files members.
class ProtocolTest : public EventTest {
protected:
    ProtocolTest() : EventTest("G") {}

    // Writes the section as the event file writer does.
    std::string Written(const TComplexProtocol& p)
    {
        platform::TextWriter w;
        p.Save(w);
        return w.Bytes();
    }

    // Reads a section back as the event file reader does: the "PROTOCOL:" line makes the definition.
    TComplexProtocol* ReadBack(const std::string& bytes)
    {
        // The bytes go through a real file so Load reads them with the same TextReader and line
        // limit as the event reader.
        const std::string path = temp.File("section.evt");
        testsupport::WriteFileBytes(path, bytes);
        platform::TextReader r;
        EXPECT_TRUE(r.Open(path));
        std::string line;
        // A limit of 1024 keeps at most 1023 bytes of a line; the overlong-line test below relies
        // on that count.
        EXPECT_TRUE(r.ReadLine(line, 1024));
        EXPECT_EQ(line.compare(0, 9, "PROTOCOL:"), 0);
        // The text after the 9 bytes of "PROTOCOL:" becomes the name, and Load then reads the
        // lines that follow it.
        TComplexProtocol* p = event->AddProtocol(AnsiString(platform::NulEndedAt(line, 9)));
        p->Load(r);
        return p;
    }

};

} // namespace

TEST_F(ProtocolTest, NewDefinitionWritesOnlyItsFixedLines)
{
    TComplexProtocol* p = event->AddProtocol("Final");
    EXPECT_EQ(p->GetSortMode(), TSortMode::BestLap);
    EXPECT_EQ(p->GetSplitClasses(), 0);
    EXPECT_EQ(p->GetPrintAllLaps(), 0);
    EXPECT_EQ(p->GetEvent(), event.get());
    // Text values end in a NUL before CR LF, but the split-classes and print-all-laps lines carry
    // none.
    EXPECT_EQ(Written(*p), "PROTOCOL:Final" + Nul() + "\r\nPROTTEMPLATE:" + Nul() + "\r\nPROTSORTMODE:0" + Nul() +
                               "\r\nPROTSPLITCLASSES:0\r\nPROTPRINTALLLAPS:0\r\nENDPROTOCOL" + Nul() + "\r\n");
    TComplexProtocol* back = ReadBack(Written(*p));
    EXPECT_EQ(back->GetName(), "Final");
    EXPECT_EQ(back->GetTemplate(), "");
    EXPECT_EQ(back->GetHeader(), "");
    EXPECT_TRUE(back->sources.empty());
}

TEST_F(ProtocolTest, EverySettingRoundTrips)
{
    TRun* r1 = event->AddRun(group, "Heat 1");
    TRun* r2 = event->AddRun(group, "Heat 2");
    TComplexProtocol* p = event->AddProtocol(platform::Ansi("Итоговый протокол"));
    p->SetTemplate("cup.xml");
    p->SetHeader(platform::Ansi("Кубок\r\nЭтап 2"));
    p->AddSourceRun(r2);
    p->AddSourceRun(r1);
    p->SetSortMode(TSortMode::PointsDescending);
    p->SetSplitClasses(1);
    p->SetPrintAllLaps(1);
    const std::string bytes = Written(*p);
    // Sources are written in the order they were added, run 2 before run 1, not sorted by id.
    EXPECT_NE(bytes.find("SOURCERUNID:2" + Nul() + "\r\nSOURCERUNID:1" + Nul() + "\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("PROTSPLITCLASSES:1\r\nPROTPRINTALLLAPS:1\r\n"), std::string::npos);

    TComplexProtocol* back = ReadBack(bytes);
    EXPECT_EQ(back->GetName(), platform::Ansi("Итоговый протокол"));
    EXPECT_EQ(back->GetTemplate(), "cup.xml");
    EXPECT_EQ(back->GetHeader(), platform::Ansi("Кубок\r\nЭтап 2"));
    ASSERT_EQ(back->sources.size(), 2u);
    EXPECT_EQ(back->sources[0]->runId, 2);
    EXPECT_EQ(back->sources[1]->runId, 1);
    EXPECT_EQ(back->GetSortMode(), TSortMode::PointsDescending);
    EXPECT_EQ(back->GetSplitClasses(), 1);
    EXPECT_EQ(back->GetPrintAllLaps(), 1);
    // Writing the definition that was read back must reproduce the first bytes exactly.
    EXPECT_EQ(Written(*back), bytes);
}

struct HeaderCase {
    const char* name;
    const char* header;
    // Empty when the header writes no PROTHEADER line at all.
    std::vector<std::string> lines; // PROTHEADER values written
    const char* readBack;
};
// Names the case in test listings.
void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class ProtocolHeaderTest : public ProtocolTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ProtocolHeaderTest, IsWrittenOneLineEachAndReadBack)
{
    TComplexProtocol* p = event->AddProtocol("P");
    p->SetHeader(GetParam().header);
    std::string expected;
    for (const std::string& l : GetParam().lines) expected += "PROTHEADER:" + l + Nul() + "\r\n";
    const std::string bytes = Written(*p);
    // The slice runs from the first PROTHEADER line up to PROTSORTMODE; with no header line, find
    // gives npos and the empty string is compared with the empty expectation.
    const size_t from = bytes.find("PROTHEADER:");
    const size_t to = bytes.find("PROTSORTMODE:");
    EXPECT_EQ(from == std::string::npos ? std::string() : bytes.substr(from, to - from), expected);
    EXPECT_EQ(ReadBack(bytes)->GetHeader(), GetParam().readBack);
    // What was written reads back as it is written again.
    EXPECT_EQ(Written(*ReadBack(bytes)), bytes);
}

// In LoneCrAndLf, a CR alone and an LF alone each end a header line, and reading joins the lines
// back with CR LF.
INSTANTIATE_TEST_SUITE_P(Headers, ProtocolHeaderTest,
                         ::testing::Values(HeaderCase{"Empty", "", {}, ""},
                                           HeaderCase{"EmptyLineInside", "A\r\n\r\nC", {"A", "", "C"}, "A\r\n\r\nC"},
                                           // Empty lines before the first line with text and after the last are
                                           // lost on reading: they are not written.
                                           HeaderCase{"LeadingEmptyLineLost", "\r\nB", {"B"}, "B"},
                                           HeaderCase{"TwoTrailingBreaks", "A\r\n\r\n", {"A"}, "A"},
                                           HeaderCase{"LoneCrAndLf", "A\rB\nC", {"A", "B", "C"}, "A\r\nB\r\nC"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Adding the same run twice, or a null run, leaves one item, which starts with an empty runName
// and no lines.
TEST_F(ProtocolTest, SourcesAreUniqueByRunId)
{
    TRun* r1 = event->AddRun(group, "a");
    TRun* r2 = event->AddRun(group, "b");
    TComplexProtocol* p = event->AddProtocol("P");
    p->AddSourceRun(r1);
    p->AddSourceRun(r1);
    p->AddSourceRun(nullptr);
    ASSERT_EQ(p->sources.size(), 1u);
    EXPECT_EQ(p->sources[0]->runName, "");
    EXPECT_TRUE(p->sources[0]->lines.empty());
    EXPECT_EQ(p->IsSourceRun(r1), 1);
    EXPECT_EQ(p->IsSourceRun(r2), 0);
    p->ClearSources();
    EXPECT_TRUE(p->sources.empty());
    EXPECT_EQ(p->IsSourceRun(r1), 0);
}

TEST_F(ProtocolTest, SourceRunsThatNoLongerExistAreDropped)
{
    // The nine runs take ids 1 to 9; once run 5 is deleted, reading drops SOURCERUNID:5 and keeps
    // 9.
    for (int i = 0; i < 9; ++i) event->AddRun(group, "run");
    group->DeleteRun(event->FindRunById(5));
    TComplexProtocol* p = ReadBack("PROTOCOL:P" + Nul() + "\r\nSOURCERUNID:5" + Nul() + "\r\nSOURCERUNID:9" + Nul() +
                                   "\r\nENDPROTOCOL" + Nul() + "\r\n");
    ASSERT_EQ(p->sources.size(), 1u);
    EXPECT_EQ(p->sources[0]->runId, 9);
}

TEST_F(ProtocolTest, DeletingASourceRunKeepsItsItem)
{
    TRun* run = event->AddRun(group, "a");
    TComplexProtocol* p = event->AddProtocol("P");
    p->AddSourceRun(run);
    // In memory the item outlives its run; only the read after writing drops it, because its id no
    // longer finds a run.
    group->DeleteRun(run);
    ASSERT_EQ(p->sources.size(), 1u);
    EXPECT_EQ(ReadBack(Written(*p))->sources.size(), 0u);
}

TEST_F(ProtocolTest, SectionWithoutEndReadsToTheEndOfTheFile)
{
    // ENDEVENT does not close a protocol section, so PROTPRINTALLLAPS after it still applies; sort
    // mode 2 reads as SumOfLapTimes.
    TComplexProtocol* p = ReadBack("PROTOCOL:P" + Nul() + "\r\nPROTSORTMODE:2" + Nul() + "\r\nENDEVENT" + Nul() +
                                   "\r\nPROTPRINTALLLAPS:1\r\n");
    EXPECT_EQ(p->GetSortMode(), TSortMode::SumOfLapTimes);
    EXPECT_EQ(p->GetPrintAllLaps(), 1);
}

TEST_F(ProtocolTest, ReadingStopsAtEndProtocol)
{
    // ENDPROTOCOL stops the reading, so the sort line after it is never seen and the default
    // BestLap stays.
    TComplexProtocol* p = ReadBack("PROTOCOL:P" + Nul() + "\r\nENDPROTOCOL" + Nul() + "\r\nPROTSORTMODE:2" + Nul() + "\r\n");
    EXPECT_EQ(p->GetSortMode(), TSortMode::BestLap);
}

TEST_F(ProtocolTest, TailOfAnOverlongLineNeverPassesForAKeyword)
{
    // "PROTHEADER:" is 11 bytes, so with 1012 x's the reader's 1023 bytes are full and
    // "ENDPROTOCOL" falls into the dropped tail, which must not end the section.
    const std::string longLine = "PROTHEADER:" + std::string(1012, 'x') + "ENDPROTOCOL" + Nul() + "\r\n";
    TComplexProtocol* p = ReadBack("PROTOCOL:P" + Nul() + "\r\n" + longLine + "PROTSORTMODE:4" + Nul() + "\r\nENDPROTOCOL" +
                                   Nul() + "\r\n");
    EXPECT_EQ(p->GetSortMode(), TSortMode::PointsAscending);
    EXPECT_EQ(p->GetHeader(), std::string(1012, 'x')) << "the first part, like every overlong line of the event file";
}

TEST_F(ProtocolTest, MalformedNumbersAreIgnored)
{
    // The text sort and the empty source id are skipped; the -1 for split classes is kept as it
    // stands.
    TComplexProtocol* p = ReadBack("PROTOCOL:P" + Nul() + "\r\nPROTSORTMODE:x" + Nul() + "\r\nSOURCERUNID:" + Nul() +
                                   "\r\nPROTSPLITCLASSES:-1\r\nENDPROTOCOL" + Nul() + "\r\n");
    EXPECT_EQ(p->GetSortMode(), TSortMode::BestLap);
    EXPECT_TRUE(p->sources.empty());
    EXPECT_EQ(p->GetSplitClasses(), -1);
}

// A sort this program does not know is kept and written back as its number.
TEST_F(ProtocolTest, AnUnknownSortIsWrittenBackAsRead)
{
    TComplexProtocol* p = ReadBack("PROTOCOL:P" + Nul() + "\r\nPROTSORTMODE:7" + Nul() + "\r\nENDPROTOCOL" + Nul() + "\r\n");
    EXPECT_NE(Written(*p).find("PROTSORTMODE:7" + Nul() + "\r\n"), std::string::npos);
}

TEST_F(ProtocolTest, EmptyNameRoundTrips)
{
    TComplexProtocol* p = event->AddProtocol("");
    // The first 11 bytes are the 9 of "PROTOCOL:", the NUL that ends the empty name, and the CR.
    EXPECT_EQ(Written(*p).substr(0, 11), "PROTOCOL:" + Nul() + "\r");
    EXPECT_EQ(ReadBack(Written(*p))->GetName(), "");
}

TEST_F(ProtocolTest, ComputedLinesAreReleasedWithTheDefinition)
{
    TRun* run = event->AddRun(group, "a");
    TComplexProtocol* p = event->AddProtocol("P");
    p->AddSourceRun(run);
    // What the protocol computation leaves behind: item lines, merged lines and class groups.
    TPC* itemLine = p->sources[0]->lines.emplace_back(std::make_unique<TPC>()).get();
    itemLine->allLaps.push_back(TLapItem{61000, 0, 1, 0, {20000, 41000}});
    TPC* merged = p->lines.emplace_back(std::make_unique<TPC>()).get();
    merged->countedLaps = itemLine->allLaps;
    merged->bestSectors = {20000, 41000};
    p->classGroups.push_back(std::make_unique<TProtocolClassResults>(TProtocolClassResults{-1, {merged}}));
    p->ClearSources(); // deletes the item and its line
    p->AddSourceRun(run);
    p->sources[0]->lines.push_back(std::make_unique<TPC>());
    // Clear empties the item's lines but keeps the run it names.
    p->sources[0]->Clear();
    EXPECT_TRUE(p->sources[0]->lines.empty());
    EXPECT_EQ(p->sources[0]->runId, run->GetId());
    event->DeleteProtocol(0); // the sanitizer checks that everything left is freed exactly once
    EXPECT_EQ(event->GetProtocolCount(), 0);
}

TEST_F(ProtocolTest, EventListOperations)
{
    event->AddProtocol("A");
    event->AddProtocol("B");
    event->AddProtocol("C");
    EXPECT_EQ(event->GetProtocolCount(), 3);
    EXPECT_EQ(event->GetProtocolName(1), "B");
    // An index out of range gives an empty name or a null protocol, and setting a name there
    // changes nothing.
    EXPECT_EQ(event->GetProtocolName(-1), "");
    EXPECT_EQ(event->GetProtocolName(3), "");
    EXPECT_EQ(event->GetProtocol(3), nullptr);
    event->SetProtocolName(1, "B2");
    event->SetProtocolName(3, "X");
    event->SetProtocolName(-1, "X");
    EXPECT_EQ(event->GetProtocolName(1), "B2");

    // Only a delete that removes something saves the event: the out-of-range deletes leave the
    // save count as it was.
    const int saves = files.saves;
    event->DeleteProtocol(3);
    event->DeleteProtocol(-1);
    EXPECT_EQ(files.saves, saves);
    event->DeleteProtocol(0);
    EXPECT_EQ(files.saves, saves + 1);
    // Deleting index 0 moves the later protocols down by one place.
    EXPECT_EQ(event->GetProtocolName(0), "B2");
    EXPECT_EQ(event->GetProtocolName(1), "C");
}

TEST_F(ProtocolTest, FindRunByIdTakesTheEarlierGroup)
{
    // Runs in two groups share id 7: FindRunById gives the earlier group's run, the other once
    // that one is deleted, and null for an id no run holds.
    Dravik::TGroup* second = event->AddGroup("H");
    TRun* a = group->AddRun(7, "a");
    TRun* b = second->AddRun(7, "b");
    EXPECT_EQ(event->FindRunById(7), a);
    group->DeleteRun(a);
    EXPECT_EQ(event->FindRunById(7), b);
    EXPECT_EQ(event->FindRunById(8), nullptr);
}
