#include "feeds/tresultssender.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "platform/net.h"
#include "support/debug_capture.h"
#include "support/recording_window.h"
#include "support/results_client.h"
#include "support/wait.h"

namespace {

using testsupport::kSafetyTimeoutMs;
using testsupport::ResultsFeedClient;
using testsupport::ResultsFrame;
using Json = nlohmann::ordered_json;

constexpr uint32_t kLoopback = 0x7F000001;

// What the window hands the feed: every competitor's values by column, in results order. The
// builder gives a client the columns it asked for, as the window's rows do (a column the run does
// not know has no values).
struct FakeRun {
    std::vector<TResultsItem> competitors;
    int builds = 0;

    ResultsSender::TRowsBuilder Builder()
    {
        return [this](const std::vector<UnicodeString>& names) {
            ++builds;
            TResultsRows rows;
            for (const TResultsItem& competitor : competitors) {
                TResultsItem row;
                for (const UnicodeString& name : names) {
                    const auto it = competitor.find(name);
                    row[name] = it == competitor.end() ? Tresults{} : it->second;
                }
                rows.push_back(std::move(row));
            }
            return rows;
        };
    }
};

FakeRun TwoCompetitors()
{
    return FakeRun{{
        {{u"pos", {int32_t{1}}}, {u"gap", {int32_t{0}}}, {u"name", {UnicodeString(u"Иванов Пётр")}}, {u"num", {int32_t{7}}}},
        {{u"pos", {int32_t{2}}}, {u"gap", {int32_t{1500}}}, {u"name", {AnsiString("Petrov/Sidorov")}}, {u"num", {int32_t{12}}}},
    }};
}

// A run named Race 1 in the group Heat A, counting laps.
TRunInfo HeatARace1()
{
    TRunInfo info;
    info.runName = u"Heat A       Race 1";
    info.flagState = 1;
    info.sortType = 1;
    info.elapsedTime = 65000;
    info.timeToGo = -1;
    info.lapsToGo = 5;
    info.totalLaps = 10;
    info.currentLap = 5;
    info.finishType = 1;
    return info;
}

Json Body(const ResultsFrame& frame) { return Json::parse(frame.body); }

std::vector<std::string> Keys(const Json& object)
{
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// A feed on free ports whose passes the test runs with Pass(): no thread, so what a pass sends is
// on its way when Pass() returns and what the test does between two calls lands in the next pass.
class ResultsSenderTest : public testing::Test {
protected:
    ResultsSenderTest() : feed_(window_.Handle(), 0, 0, false) {}

    void SetUp() override
    {
        ASSERT_TRUE(feed_.Pass());
        ASSERT_NE(feed_.ListeningPort(), 0);
        ASSERT_NE(feed_.DiscoveryPort(), 0);
    }

    void Cycle() { ASSERT_TRUE(feed_.Pass()); }
    // The next pass, once a datagram, a connection or a client's bytes wait for it.
    void Settle()
    {
        ASSERT_TRUE(feed_.WaitActivity(kSafetyTimeoutMs));
        ASSERT_TRUE(feed_.Pass());
    }
    // A client the next pass accepts (and greets, or refuses).
    std::unique_ptr<ResultsFeedClient> Connect(int receiveBuffer = 0)
    {
        auto client = std::make_unique<ResultsFeedClient>(feed_.ListeningPort(), receiveBuffer);
        EXPECT_TRUE(client->Connected());
        Settle();
        return client;
    }
    std::unique_ptr<ResultsFeedClient> ConnectGreeted(int receiveBuffer = 0)
    {
        auto client = Connect(receiveBuffer);
        const auto frames = client->ReadFrames(1);
        EXPECT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames.empty() ? "" : frames[0].kind, "REFRESH");
        return client;
    }
    // A client's column request, read by the next pass.
    void Request(ResultsFeedClient& client, const std::string& request)
    {
        ASSERT_TRUE(client.Send(request));
        Settle();
    }
    // The window's answer to the posted message.
    void Answer(FakeRun& run, const TBestLap& bestLap = {}) { feed_.SetResults(bestLap, run.Builder()); }
    size_t ClientEvents() const { return window_.Count(WM_RESULTS_CLIENT_EVENT, 0); }

    // Sends a datagram to the discovery port and returns what came back after the next pass.
    std::vector<std::string> Discover(const std::string& datagram)
    {
        platform::UdpSocket asker;
        EXPECT_TRUE(asker.Open() && asker.Bind(0, kLoopback));
        EXPECT_TRUE(asker.SendTo({kLoopback, feed_.DiscoveryPort()}, datagram.data(), datagram.size()));
        EXPECT_TRUE(feed_.WaitActivity(kSafetyTimeoutMs));
        EXPECT_TRUE(feed_.Pass());
        std::vector<std::string> replies;
        char reply[256];
        platform::NetAddress from;
        for (int length; (length = asker.ReceiveFrom(reply, sizeof reply, from)) > 0;) replies.emplace_back(reply, length);
        return replies;
    }
    std::string PortReply() const { return "RESULTSPORT:" + std::to_string(feed_.ListeningPort()) + std::string(1, '\0'); }

    testsupport::RecordingWindow window_;
    ResultsSender feed_;
};

struct DiscoveryCase {
    const char* name;
    std::string datagram;
    bool answered;
};

std::ostream& operator<<(std::ostream& os, const DiscoveryCase& c) { return os << c.name; }

class ResultsDiscovery : public ResultsSenderTest, public testing::WithParamInterface<DiscoveryCase> {};

TEST_P(ResultsDiscovery, AnswersTheFirstThirteenBytesWithTheTcpPort)
{
    const auto replies = Discover(GetParam().datagram);
    EXPECT_EQ(replies, GetParam().answered ? std::vector<std::string>{PortReply()} : std::vector<std::string>{});
}

const DiscoveryCase kDiscoveryCases[] = {
    {"Exact_request", "RESULTSPICKER", true},
    {"Trailing_bytes", std::string("RESULTSPICKER and more\0\xff", 25), true},
    {"Twelve_byte_prefix", "RESULTSPICKE", false},
    {"Other_last_letter", "RESULTSPICKEX", false},
    {"Lower_case", "resultspicker", false},
    {"Empty", "", false},
};
INSTANTIATE_TEST_SUITE_P(Datagrams, ResultsDiscovery, testing::ValuesIn(kDiscoveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A short datagram after a long one is judged by its own bytes, not by what the buffer still holds.
TEST_F(ResultsSenderTest, DiscoveryReadsOnlyTheBytesOfThisDatagram)
{
    EXPECT_EQ(Discover("RESULTSPICKER, long enough to leave bytes behind").size(), 1u);
    EXPECT_TRUE(Discover("RESULTS").empty());
}

TEST_F(ResultsSenderTest, ANewClientGetsTheStoredHeaderAtOnceAndTheWindowIsTold)
{
    TRunInfo info = HeatARace1();
    info.runName = u"Заезд A       Финал";
    feed_.SetRunInfo(info, {});
    Cycle();   // to nobody

    auto client = Connect();
    const auto frames = client->ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, "REFRESH");
    // The header counts UTF-16 code units; the Cyrillic letters take two bytes each.
    EXPECT_LT(frames[0].length, frames[0].body.size());
    const Json body = Body(frames[0]);
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"eventName", "runName", "flagState", "sortType", "elapsedTime",
                                                    "timeToGo", "lapsToGo", "totalLaps", "currentLap", "finishType"}));
    EXPECT_EQ(body["runName"], "Заезд A       Финал");
    EXPECT_EQ(body["timeToGo"], -1);

    const auto messages = window_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].msg, 10024u);
    EXPECT_EQ(messages[0].wParam, 0u);
    EXPECT_EQ(messages[0].lParam, 1);
    Cycle();
    EXPECT_EQ(client->ReadWaiting(), "");
}

TEST_F(ResultsSenderTest, WithoutARunANewClientGetsOnlyTheEmptyHeader)
{
    auto client = Connect();
    const auto frames = client->ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].header + frames[0].body,
              "\r\nSTARTJSON:142:REFRESH\r\n"
              R"({"eventName":"","runName":"","flagState":0,"sortType":0,"elapsedTime":0,"timeToGo":0,)"
              R"("lapsToGo":0,"totalLaps":0,"currentLap":0,"finishType":0})");
    // Without an active run the window does not answer the message: nothing follows.
    Cycle();
    EXPECT_EQ(client->ReadWaiting(), "");
}

TEST_F(ResultsSenderTest, TheAnswerToAConnectionBringsOneEmptyRowPerCompetitor)
{
    auto client = ConnectGreeted();
    FakeRun run = TwoCompetitors();
    Answer(run);
    Cycle();
    const auto frames = client->ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].kind, "UPDATE");
    EXPECT_EQ(Body(frames[0])["results"], Json::parse("[{},{}]"));
}

TEST_F(ResultsSenderTest, ARequestBringsItsColumnsInNameOrder)
{
    auto client = ConnectGreeted();
    {
        testsupport::DebugCapture debug;
        Request(*client, R"(["pos","name"])");
        EXPECT_EQ(debug.Lines(), std::vector<std::string>{R"(["pos","name"])"});
    }
    EXPECT_EQ(ClientEvents(), 2u);

    FakeRun run = TwoCompetitors();
    Answer(run, {61234, u"7 - Иванов Пётр"});
    Cycle();
    const auto frames = client->ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    const Json body = Body(frames[0]);
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"bestLapTime", "bestLapName", "results"}));
    EXPECT_EQ(body["bestLapTime"], "61234");
    ASSERT_EQ(body["results"].size(), 2u);
    for (const Json& row : body["results"]) EXPECT_EQ(Keys(row), (std::vector<std::string>{"name", "pos"}));
    EXPECT_EQ(body["results"][1]["name"]["0"], "Petrov/Sidorov");
    EXPECT_EQ(body["results"][1]["pos"]["0"], "2");
}

TEST_F(ResultsSenderTest, GoldenFramesOfARunAndItsRows)
{
    auto client = ConnectGreeted();
    Request(*client, R"(["pos","gap","name"])");
    FakeRun run = TwoCompetitors();
    feed_.SetRunInfo(HeatARace1(), {61234, u"7 - Иванов Пётр"});
    Answer(run, {61234, u"7 - Иванов Пётр"});
    Cycle();
    const auto frames = client->ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].header + frames[0].body,
              "\r\nSTARTJSON:167:REFRESH\r\n"
              R"({"eventName":"","runName":"Heat A       Race 1","flagState":1,"sortType":1,"elapsedTime":65000,)"
              R"("timeToGo":-1,"lapsToGo":5,"totalLaps":10,"currentLap":5,"finishType":1})");
    // 196 code units, 216 bytes.
    EXPECT_EQ(frames[1].header + frames[1].body,
              "\r\nSTARTJSON:196:UPDATE\r\n"
              R"({"bestLapTime":"61234","bestLapName":"7 - Иванов Пётр","results":[)"
              R"({"gap":{"0":"0"},"name":{"0":"Иванов Пётр"},"pos":{"0":"1"}},)"
              R"({"gap":{"0":"1500"},"name":{"0":"Petrov\/Sidorov"},"pos":{"0":"2"}}]})");
    EXPECT_EQ(frames[1].body.size(), 216u);
}

TEST_F(ResultsSenderTest, TwoSetResultsBeforeAPassSendOneUpdate)
{
    auto client = ConnectGreeted();
    Request(*client, R"(["num"])");
    FakeRun run = TwoCompetitors();
    Answer(run);
    run.competitors[0][u"num"] = {int32_t{99}};
    Answer(run);
    Cycle();
    const auto frames = client->ReadFrames(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Body(frames[0])["results"][0]["num"]["0"], "99");
    Cycle();
    EXPECT_EQ(client->ReadWaiting(), "");
    EXPECT_EQ(run.builds, 2);
}

TEST_F(ResultsSenderTest, ARequestThatIsNotJsonKeepsTheColumnsAndTellsNobody)
{
    auto client = ConnectGreeted();
    Request(*client, R"(["num"])");
    Request(*client, R"(["pos","na)");
    EXPECT_EQ(ClientEvents(), 2u);
    // Valid JSON that is no array asks for no columns.
    FakeRun run = TwoCompetitors();
    Answer(run);
    Cycle();
    EXPECT_EQ(Body(client->ReadFrames(1).at(0))["results"][0], Json::parse(R"({"num":{"0":"7"}})"));

    Request(*client, R"({"columns":["pos"]})");
    EXPECT_EQ(ClientEvents(), 3u);
    Answer(run);
    Cycle();
    EXPECT_EQ(Body(client->ReadFrames(1).at(0))["results"], Json::parse("[{},{}]"));
}

TEST_F(ResultsSenderTest, The65thClientIsClosedWithoutAFrameUntilASlotIsFree)
{
    std::vector<std::unique_ptr<ResultsFeedClient>> clients;
    for (int k = 0; k < ResultsSender::kMaxClients; ++k) clients.push_back(ConnectGreeted());
    ASSERT_EQ(feed_.ClientCount(), 64);

    auto refused = Connect();
    std::string received;
    EXPECT_TRUE(refused->WaitClosed(&received));
    EXPECT_EQ(received, "");
    EXPECT_EQ(feed_.ClientCount(), 64);
    EXPECT_EQ(ClientEvents(), 64u);

    clients[10].reset();
    Settle();
    EXPECT_EQ(feed_.ClientCount(), 63);
    auto late = ConnectGreeted();
    EXPECT_EQ(feed_.ClientCount(), 64);
}

// A client that asks for many columns gets frames longer than any fixed buffer, whole.
TEST_F(ResultsSenderTest, ManyColumnsGiveWholeFrames)
{
    FakeRun run;
    std::string request = "[";
    TResultsItem competitor;
    for (int column = 0; column < 1000; ++column) {
        const std::string name = "column_" + std::to_string(column);
        request += (column ? ",\"" : "\"") + name + "\"";
        competitor[platform::Utf8ToUtf16(name)] = {int32_t{column}, AnsiString("personalBest")};
    }
    request += "]";
    run.competitors.assign(3, competitor);

    auto client = ConnectGreeted();
    Request(*client, request);
    Answer(run);
    feed_.SetRunInfo(HeatARace1(), {});
    Cycle();
    const auto frames = client->ReadFrames(2);
    ASSERT_EQ(frames.size(), 2u) << client->StreamError();
    EXPECT_EQ(frames[0].kind, "REFRESH");
    EXPECT_EQ(frames[1].kind, "UPDATE");
    EXPECT_GT(frames[1].body.size(), 65535u);
    const Json body = Body(frames[1]);
    ASSERT_EQ(body["results"].size(), 3u);
    EXPECT_EQ(body["results"][2].size(), 1000u);
    EXPECT_EQ(body["results"][2]["column_999"], Json::parse(R"({"0":"999","1":"personalBest"})"));
}

// A client that stops reading is dropped as soon as a frame does not go out whole: it finds its
// connection closed after whole frames and at most the start of one more, never a frame glued to a
// cut one. The others go on.
TEST_F(ResultsSenderTest, AClientThatStopsReadingIsDroppedBetweenFrames)
{
    FakeRun run{{{{u"name", {UnicodeString(200000, u'N')}}}}};
    const std::string request = R"(["name"])";

    auto reader = ConnectGreeted();
    auto stalled = ConnectGreeted(4096);
    Request(*reader, request);
    Request(*stalled, request);
    std::string update;   // every UPDATE is the same for both clients
    for (int round = 0; round < 500 && feed_.ClientCount() == 2; ++round) {
        Answer(run);
        Cycle();
        const auto frames = reader->ReadFrames(1);
        ASSERT_EQ(frames.size(), 1u);
        update = frames[0].header + frames[0].body;
    }
    ASSERT_EQ(feed_.ClientCount(), 1);

    bool closed = false;
    std::string rest;
    const auto frames = stalled->ReadUntilClosed(closed, rest);
    EXPECT_TRUE(closed);
    EXPECT_EQ(stalled->StreamError(), "");
    ASSERT_FALSE(frames.empty());
    for (size_t k = 1; k < frames.size(); ++k) EXPECT_EQ(frames[k].header + frames[k].body, update);
    EXPECT_LT(rest.size(), update.size());
    EXPECT_EQ(rest, update.substr(0, rest.size()));

    feed_.SetRunInfo(HeatARace1(), {});
    Cycle();
    ASSERT_EQ(reader->ReadFrames(1).size(), 1u);
}

// Once the thread is stopped every client finds its connection closed.
TEST(ResultsSenderThread, StopClosesEveryClient)
{
    testsupport::RecordingWindow window;
    ResultsSender feed(window.Handle(), 0, 0);
    ASSERT_TRUE(testsupport::WaitUntil([&] { return feed.ListeningPort() != 0; }));
    ResultsFeedClient client(feed.ListeningPort());
    ASSERT_EQ(client.ReadFrames(1).size(), 1u);
    ASSERT_TRUE(window.WaitFor(WM_RESULTS_CLIENT_EVENT, 0));
    feed.Terminate();
    feed.WaitFor();
    EXPECT_TRUE(client.WaitClosed());
    EXPECT_EQ(feed.ClientCount(), 0);
}

} // namespace
