// Fuzzes a results feed client's request: whatever bytes a client sends, reading them ends without
// a fault, a value read and written reads back the same, and the names it yields come back in an
// UPDATE body that an independent parser takes as JSON.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "feeds/ResultsJson.h"
#include "platform/json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    if (const auto value = platform::ParseJson(platform::Utf8ToUtf16(bytes))) {
        const std::u16string text = platform::WriteJson(*value);
        const auto again = platform::ParseJson(text);
        if (!again || platform::WriteJson(*again) != text) __builtin_trap();
    }

    std::vector<UnicodeString> names;
    if (resultsjson::ReadColumnRequest(bytes, names)) {
        TResultsItem row;
        for (const UnicodeString& name : names) row[name] = {name, AnsiString(bytes.substr(0, 8))};
        const TResultsFrame frame =
            resultsjson::MakeFrame(TResultsFrameKind::Update, resultsjson::UpdateText({1, names.empty() ? u"" : names[0]}, {row}));
        if (!nlohmann::json::accept(frame.body)) __builtin_trap();
    }
    return 0;
}
