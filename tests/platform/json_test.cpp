/*
 * Tests the platform JSON reader and writer. Whether a text is accepted is compared against
 * nlohmann::json::accept over a table of valid and malformed texts, so both parsers must agree on
 * each one. Further tests check that object member order, number text as written and decoded
 * escapes are kept, and that nesting is limited to kJsonMaxDepth. They also check that
 * AppendJsonString writes escapes that nlohmann parses back to the original text. Table texts are
 * UTF-8 and are converted to UTF-16 before ParseJson.
 */
#include "platform/json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/strings.h"

namespace {

using platform::JsonValue;
using platform::ParseJson;
using platform::WriteJson;

struct ParseCase {
    const char* name;
    const char* utf8;
};

std::ostream& operator<<(std::ostream& os, const ParseCase& c) { return os << c.name; }

// Whatever we accept, an independent parser accepts too, and the other way round.
class JsonParseAgrees : public testing::TestWithParam<ParseCase> {};

TEST_P(JsonParseAgrees, WithAnIndependentParser)
{
    const std::string text = GetParam().utf8;
    // ParseJson returns an optional; a value means the text was accepted.
    const bool ours = ParseJson(platform::Utf8ToUtf16(text)).has_value();
    const bool theirs = nlohmann::json::accept(text);
    EXPECT_EQ(ours, theirs) << text;
}

// The table mixes texts both parsers accept with texts both reject; the test asserts only that the
// two agree.
const ParseCase kParseCases[] = {
    {"Array_of_names", R"(["pos","num","name","best_lap_time"])"},
    {"Blanks_around", " \t\r\n[ \"a\" , 1 ]\n "},
    {"Empty_array", "[]"},
    {"Nested", R"({"a":[1,{"b":null}],"c":true,"d":false})"},
    {"Numbers", "[0,-0,1.5,-2e10,3E+2,4e-1]"},
    {"Escapes", R"(["\"\\\/\b\f\n\r\t\u0041\u00e9\ud83d\ude00"])"},
    {"Cyrillic", "[\"Гонщик\"]"},
    {"Scalar", "5"},
    {"Empty", ""},
    {"Only_blanks", "   "},
    {"Trailing_comma", "[1,]"},
    {"Missing_comma", "[1 2]"},
    {"Unclosed", "[\"pos\""},
    {"Two_values", "[] []"},
    {"Leading_zero", "[01]"},
    {"Bare_minus", "[-]"},
    {"Dot_without_digits", "[1.]"},
    {"Exponent_without_digits", "[1e]"},
    {"Raw_control_in_string", "[\"a\tb\"]"},
    {"Bad_escape", R"(["\x"])"},
    {"Short_unicode_escape", R"(["\u12"])"},
    {"Single_quotes", "['a']"},
    {"Unquoted_name", "{a:1}"},
    {"Misspelt_literal", "[tru]"},
    {"Object_without_value", R"({"a":})"},
};
INSTANTIATE_TEST_SUITE_P(Texts, JsonParseAgrees, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Json, KeepsOrderNumbersAsWrittenAndDecodesEscapes)
{
    const auto value = ParseJson(uR"({"b":[1.50,"x\u0041\/"],"a":null})");
    ASSERT_TRUE(value);
    ASSERT_EQ(value->kind, JsonValue::Kind::Object);
    // Names stay in the order written, b before a, not sorted.
    EXPECT_EQ(value->names, (std::vector<std::u16string>{u"b", u"a"}));
    const JsonValue& list = value->items[0];
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.items[0].text, u"1.50");
    EXPECT_EQ(list.items[1].text, u"xA/");
    // The writer puts the number text back unchanged and escapes / again as \/, but writes A as a
    // plain letter, so input escapes other than \/ are not reproduced.
    EXPECT_EQ(WriteJson(*value), uR"({"b":[1.50,"xA\/"],"a":null})");
}

TEST(Json, RefusesNestingBeyondTheLimitWithoutExhaustingTheStack)
{
    const auto nested = [](int depth) {
        // depth brackets open, then depth close, giving nested empty arrays; for example, depth 2
        // is "[[]]".
        return std::u16string(static_cast<size_t>(depth), u'[') + std::u16string(static_cast<size_t>(depth), u']');
    };
    // Exactly kJsonMaxDepth levels parse and one more is refused. A depth of 100000 must also come
    // back empty rather than crash the test.
    EXPECT_TRUE(ParseJson(nested(platform::kJsonMaxDepth)));
    EXPECT_FALSE(ParseJson(nested(platform::kJsonMaxDepth + 1)));
    EXPECT_FALSE(ParseJson(nested(100000)));
}

struct EscapeCase {
    const char* name;
    std::u16string text;
    std::u16string json;
};

std::ostream& operator<<(std::ostream& os, const EscapeCase& c) { return os << c.name; }

class JsonString : public testing::TestWithParam<EscapeCase> {};

TEST_P(JsonString, IsEscapedAsClientsExpectAndStaysValid)
{
    std::u16string out;
    platform::AppendJsonString(out, GetParam().text);
    EXPECT_EQ(out, GetParam().json);
    // The written string must parse in nlohmann and give the UTF-8 form of the original text.
    const auto parsed = nlohmann::json::parse(platform::Utf16ToUtf8(out));
    EXPECT_EQ(parsed.get<std::string>(), platform::Utf16ToUtf8(GetParam().text));
}

const EscapeCase kEscapeCases[] = {
    {"Plain", u"pos", uR"("pos")"},
    {"Named_escapes", u"\"\\/\b\f\n\r\t", uR"("\"\\\/\b\f\n\r\t")"},
    {"Other_controls", std::u16string(u"a\x01" u"b\x1f" u"c") + u'\0', uR"("a\u0001b\u001fc\u0000")"},
    {"Cyrillic_unchanged", u"Гонщик", u"\"Гонщик\""},
    {"Delete_unchanged", u"a\x7f", u"\"a\x7f\""},
};
INSTANTIATE_TEST_SUITE_P(Texts, JsonString, testing::ValuesIn(kEscapeCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
