/*
 * Parses JSON held as UTF-16 with a recursive-descent parser that moves one index through the text
 * and builds a JsonValue tree. It also writes such a tree back as compact text. Value dispatches
 * on the first character, and arrays and objects recurse with a depth counter capped by
 * kJsonMaxDepth. Any syntax error fails the whole parse. Numbers keep the text as written, and
 * strings are unescaped into UTF-16 code units. Writing walks the tree the same way and escapes
 * strings through AppendJsonString.
 */
#include "platform/json.h"

namespace platform {

namespace {

class Parser {
public:
    explicit Parser(std::u16string_view text) : s_(text) {}

    std::optional<JsonValue> Document()
    {
        JsonValue value;
        SkipBlanks();
        // Blanks are allowed around the one value, and anything left after it fails: " 1 " parses,
        // "1 2" does not.
        if (!Value(value, 0)) return std::nullopt;
        SkipBlanks();
        if (i_ != s_.size()) return std::nullopt;
        return value;
    }

private:
    bool AtEnd() const { return i_ >= s_.size(); }
    // Peek does not check bounds, so every caller tests AtEnd first.
    char16_t Peek() const { return s_[i_]; }

    void SkipBlanks()
    {
        while (!AtEnd() && (Peek() == u' ' || Peek() == u'\t' || Peek() == u'\n' || Peek() == u'\r')) ++i_;
    }

    bool Literal(std::u16string_view word)
    {
        // substr stops at the end of the text, so a cut-off word such as "tru" compares unequal
        // and fails.
        if (s_.substr(i_, word.size()) != word) return false;
        i_ += word.size();
        return true;
    }

    bool Value(JsonValue& out, int depth)
    {
        if (AtEnd()) return false;
        switch (Peek()) {
        // Depth counts open brackets: the top value is 0 and its array is 1, so the 257th nested
        // array or object is refused.
        case u'{': return Object(out, depth + 1);
        case u'[': return Array(out, depth + 1);
        case u'"': out.kind = JsonValue::Kind::String; return String(out.text);
        case u't': out.kind = JsonValue::Kind::True; return Literal(u"true");
        case u'f': out.kind = JsonValue::Kind::False; return Literal(u"false");
        case u'n': out.kind = JsonValue::Kind::Null; return Literal(u"null");
        // Any other first character is tried as a number, so a stray character fails inside
        // Number.
        default: out.kind = JsonValue::Kind::Number; return Number(out.text);
        }
    }

    bool Array(JsonValue& out, int depth)
    {
        if (depth > kJsonMaxDepth) return false;
        out.kind = JsonValue::Kind::Array;
        ++i_;
        SkipBlanks();
        // An empty array is accepted. A trailing comma, as in [1,], fails because Value then meets
        // ']' and Number rejects it.
        if (!AtEnd() && Peek() == u']') { ++i_; return true; }
        for (;;) {
            SkipBlanks();
            // The element is appended first and filled in place. On failure the partial tree is
            // dropped with the whole parse.
            out.items.emplace_back();
            if (!Value(out.items.back(), depth)) return false;
            SkipBlanks();
            if (AtEnd()) return false;
            if (Peek() == u']') { ++i_; return true; }
            if (Peek() != u',') return false;
            ++i_;
        }
    }

    bool Object(JsonValue& out, int depth)
    {
        if (depth > kJsonMaxDepth) return false;
        out.kind = JsonValue::Kind::Object;
        ++i_;
        SkipBlanks();
        if (!AtEnd() && Peek() == u'}') { ++i_; return true; }
        for (;;) {
            SkipBlanks();
            // Member names must be strings. Duplicate names are kept in order, each with its own
            // value.
            if (AtEnd() || Peek() != u'"') return false;
            out.names.emplace_back();
            if (!String(out.names.back())) return false;
            SkipBlanks();
            if (AtEnd() || Peek() != u':') return false;
            ++i_;
            SkipBlanks();
            // names and items grow in step, one name per value.
            out.items.emplace_back();
            if (!Value(out.items.back(), depth)) return false;
            SkipBlanks();
            if (AtEnd()) return false;
            if (Peek() == u'}') { ++i_; return true; }
            if (Peek() != u',') return false;
            ++i_;
        }
    }

    static int HexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9') return c - u'0';
        if (c >= u'a' && c <= u'f') return c - u'a' + 10;
        if (c >= u'A' && c <= u'F') return c - u'A' + 10;
        return -1;
    }

    // A \uXXXX escape stands for one UTF-16 code unit, so a surrogate pair is two escapes.
    bool String(std::u16string& out)
    {
        // Skips the opening quote, which Value has already seen.
        ++i_;
        for (;;) {
            if (AtEnd()) return false;
            const char16_t c = s_[i_++];
            if (c == u'"') return true;
            // Raw control characters below 0x20 fail the parse; inside a string they must be
            // escaped.
            if (c < 0x20) return false;
            if (c != u'\\') { out += c; continue; }
            if (AtEnd()) return false;
            switch (s_[i_++]) {
            case u'"': out += u'"'; break;
            case u'\\': out += u'\\'; break;
            case u'/': out += u'/'; break;
            case u'b': out += u'\b'; break;
            case u'f': out += u'\f'; break;
            case u'n': out += u'\n'; break;
            case u'r': out += u'\r'; break;
            case u't': out += u'\t'; break;
            case u'u': {
                if (s_.size() - i_ < 4) return false;
                unsigned unit = 0;
                for (int k = 0; k < 4; ++k) {
                    const int d = HexDigit(s_[i_++]);
                    if (d < 0) return false;
                    unit = unit * 16 + static_cast<unsigned>(d);
                }
                out += static_cast<char16_t>(unit);
                break;
            }
            default: return false;
            }
        }
    }

    bool Digits()
    {
        const size_t start = i_;
        while (!AtEnd() && Peek() >= u'0' && Peek() <= u'9') ++i_;
        // True only when at least one digit was taken.
        return i_ > start;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?, kept as written.
    bool Number(std::u16string& out)
    {
        const size_t start = i_;
        if (!AtEnd() && Peek() == u'-') ++i_;
        if (AtEnd()) return false;
        // A leading zero stands alone. In 012 the number is 0, and the 1 then fails as trailing
        // text or as a missing separator.
        if (Peek() == u'0') {
            ++i_;
        } else if (!Digits()) {
            return false;
        }
        if (!AtEnd() && Peek() == u'.') {
            ++i_;
            // A dot or an exponent must be followed by digits, so 1. and 1e fail.
            if (!Digits()) return false;
        }
        if (!AtEnd() && (Peek() == u'e' || Peek() == u'E')) {
            ++i_;
            if (!AtEnd() && (Peek() == u'+' || Peek() == u'-')) ++i_;
            if (!Digits()) return false;
        }
        // The number is kept as written, e.g. -0.50E+1 stays that text, with no conversion and no
        // range check.
        out.assign(s_.substr(start, i_ - start));
        return true;
    }

    std::u16string_view s_;
    size_t i_ = 0;
};

void Write(std::u16string& out, const JsonValue& value)
{
    switch (value.kind) {
    case JsonValue::Kind::Null: out += u"null"; break;
    case JsonValue::Kind::False: out += u"false"; break;
    case JsonValue::Kind::True: out += u"true"; break;
    // Numbers are written back as their stored text, so a parsed number keeps its digits.
    case JsonValue::Kind::Number: out += value.text; break;
    case JsonValue::Kind::String: AppendJsonString(out, value.text); break;
    case JsonValue::Kind::Array:
        out += u'[';
        for (size_t k = 0; k < value.items.size(); ++k) {
            if (k > 0) out += u',';
            Write(out, value.items[k]);
        }
        out += u']';
        break;
    case JsonValue::Kind::Object:
        out += u'{';
        for (size_t k = 0; k < value.items.size(); ++k) {
            if (k > 0) out += u',';
            // Items beyond the last name get an empty name, so the output stays valid JSON.
            AppendJsonString(out, k < value.names.size() ? value.names[k] : std::u16string());
            out += u':';
            Write(out, value.items[k]);
        }
        out += u'}';
        break;
    }
}

} // namespace

std::optional<JsonValue> ParseJson(std::u16string_view text)
{
    return Parser(text).Document();
}

std::u16string WriteJson(const JsonValue& value)
{
    std::u16string out;
    Write(out, value);
    return out;
}

void AppendJsonString(std::u16string& out, std::u16string_view text)
{
    static constexpr char16_t kHex[] = u"0123456789abcdef";
    // Plain units are copied as they are: everything at or above 0x20 except the three escaped
    // ones, non-ASCII and surrogates included.
    const auto plain = [](char16_t c) { return c >= 0x20 && c != u'"' && c != u'\\' && c != u'/'; };
    out += u'"';
    size_t i = 0;
    while (i < text.size()) {
        // Long texts are mostly plain: append each run of them at once.
        size_t end = i;
        while (end < text.size() && plain(text[end])) ++end;
        out.append(text.substr(i, end - i));
        if (end == text.size()) break;
        const char16_t c = text[end];
        // Scanning resumes after the special character handled below.
        i = end + 1;
        switch (c) {
        case u'"': out += u"\\\""; break;
        case u'\\': out += u"\\\\"; break;
        case u'/': out += u"\\/"; break;
        case u'\b': out += u"\\b"; break;
        case u'\t': out += u"\\t"; break;
        case u'\n': out += u"\\n"; break;
        case u'\f': out += u"\\f"; break;
        case u'\r': out += u"\\r"; break;
        default:
            out += u"\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    out += u'"';
}

} // namespace platform
