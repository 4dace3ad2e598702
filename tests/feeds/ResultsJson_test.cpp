/*
 * Tests the JSON text of the results feed: UpdateText renders the best lap and the rows,
 * RefreshText renders run info, MakeFrame wraps a body in a frame, and ReadColumnRequest reads the
 * column names a client asks for. Each column becomes an object of its values as strings keyed by
 * their index, and columns sort by UTF-16 code units. Any text, however odd, must come out as
 * valid JSON. A column request is accepted as any JSON value, but only an array yields names.
 */
#include "feeds/ResultsJson.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using resultsjson::MakeFrame;
using resultsjson::ReadColumnRequest;
using resultsjson::RefreshText;
using resultsjson::UpdateText;
using Names = std::vector<UnicodeString>;

TEST(ResultsJson, ValuesAreStringsUnderTheirIndexesAndAnEmptyColumnIsAnEmptyObject)
{
    const TResultsRows rows = {{
        {u"best_lap_time", {uint32_t{4000000000u}, AnsiString("totalBest")}},
        {u"pos_change", {int32_t{-2}}},
        {u"combined_best_lap_time", {}},
    }};
    // The uint32 value prints unsigned and the int32 value signed, and a column with no values is
    // {}; the empty first argument gives a best lap time of "0" and an empty name.
    EXPECT_EQ(UpdateText({}, rows),
              uR"({"bestLapTime":"0","bestLapName":"","results":[{"best_lap_time":{"0":"4000000000","1":"totalBest"},)"
              uR"("combined_best_lap_time":{},"pos_change":{"0":"-2"}}]})");
    // No rows give an empty results array.
    EXPECT_EQ(UpdateText({}, {}), uR"({"bestLapTime":"0","bestLapName":"","results":[]})");
}

TEST(ResultsJson, ColumnsFollowUtf16CodeUnitOrderNotTheRequest)
{
    const TResultsRows rows = {{{u"pos", {}}, {u"gap", {}}, {u"name", {}}, {u"Name", {}}, {u"last_lap_time_2", {}},
                                {u"last_lap_time_10", {}}}};
    // Uppercase sorts before lowercase, and last_lap_time_10 before last_lap_time_2 because '1' is
    // below '2'; the order in the rows plays no part.
    EXPECT_EQ(UpdateText({}, rows), uR"({"bestLapTime":"0","bestLapName":"","results":[{"Name":{},"gap":{},)"
                                    uR"("last_lap_time_10":{},"last_lap_time_2":{},"name":{},"pos":{}}]})");
}

// Whatever a name holds (control characters, quotes, a lone surrogate a client sent as an escape),
// every body is valid JSON that gives the text back.
TEST(ResultsJson, EveryBodyIsValidJsonWhateverTheTextsHold)
{
    // The text holds control characters, JSON specials, an embedded NUL and an unpaired high
    // surrogate.
    const UnicodeString odd = std::u16string(u"a\x01\x1f\"\\/\t\r\n") + u'\0' + u"\xD800z";
    const TResultsRows rows = {{{odd, {odd}}}};
    const TResultsFrame frame = MakeFrame(TResultsFrameKind::Update, UpdateText({1, odd}, rows));
    const auto body = nlohmann::json::parse(frame.body);
    const std::string expected = platform::Utf16ToUtf8(odd);   // the lone surrogate as U+FFFD
    EXPECT_EQ(body["bestLapName"].get<std::string>(), expected);
    // The same text used as a column key must come back too.
    EXPECT_EQ(body["results"][0][expected]["0"].get<std::string>(), expected);

    TRunInfo info;
    info.eventName = odd;
    info.runName = odd;
    EXPECT_EQ(nlohmann::json::parse(MakeFrame(TResultsFrameKind::Refresh, RefreshText(info)).body)["runName"], expected);
}

// A body longer than any fixed buffer is sent whole.
TEST(ResultsJson, BodyGrowsAsLongAsTheRowsNeed)
{
    TResultsItem row;
    // 3000 columns in each of 3 rows push the body past 200000 bytes.
    for (int column = 0; column < 3000; ++column) row[u"column_" + platform::Utf8ToUtf16(std::to_string(column))] = {int32_t{column}};
    const TResultsFrame frame = MakeFrame(TResultsFrameKind::Update, UpdateText({}, TResultsRows(3, row)));
    ASSERT_GT(frame.body.size(), 200000u);
    const auto body = nlohmann::json::parse(frame.body);
    ASSERT_EQ(body["results"].size(), 3u);
    EXPECT_EQ(body["results"][2]["column_2999"]["0"], "2999");
}

struct RequestCase {
    const char* name;
    std::string bytes;
    bool read;     // false: not JSON, the client keeps its columns
    Names names;
};

std::ostream& operator<<(std::ostream& os, const RequestCase& c) { return os << c.name; }

class ColumnRequest : public testing::TestWithParam<RequestCase> {};

TEST_P(ColumnRequest, GivesTheElementsTextsWithoutQuotes)
{
    Names names = {u"kept"};
    EXPECT_EQ(ReadColumnRequest(GetParam().bytes, names), GetParam().read);
    // On failure the names keep their old content; on success they are replaced, even by nothing.
    EXPECT_EQ(names, GetParam().read ? GetParam().names : Names{u"kept"});
}

const RequestCase kRequests[] = {
    {"Array_of_names", R"(["pos","num","name","best_lap_time"])", true, {u"pos", u"num", u"name", u"best_lap_time"}},
    {"Blanks_and_escapes", " [ \"p\\u006fs\" ,\n\"la\\\"st\" ] ", true, {u"pos", u"la\\st"}},
    {"Other_element_kinds", R"([1,true,null,["a"],{"k":"v"}])", true, {u"1", u"true", u"null", u"[a]", u"{k:v}"}},
    {"Slash_as_written_back", R"(["a/b"])", true, {u"a\\/b"}},
    {"Cyrillic", "[\"Имя\"]", true, {u"Имя"}},
    {"Ends_at_a_NUL", std::string("[\"pos\"]\0garbage", 15), true, {u"pos"}},
    {"Empty_array", "[]", true, {}},
    {"Object_gives_no_names", R"({"columns":["pos"]})", true, {}},
    {"String_gives_no_names", R"("pos")", true, {}},
    {"Cut_request", R"(["pos","na)", false, {}},
    {"Not_json", "pos,name", false, {}},
    {"Nothing_before_a_NUL", std::string("\0[\"pos\"]", 8), false, {}},
    {"Two_arrays", R"(["pos"]["name"])", false, {}},
};
INSTANTIATE_TEST_SUITE_P(Requests, ColumnRequest, testing::ValuesIn(kRequests),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
