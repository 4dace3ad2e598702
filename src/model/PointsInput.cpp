#include "model/PointsInput.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/cformat.h"
#include "platform/sysutils.h"

TPointsRead ReadPoints(std::string_view text)
{
    std::string dotted(text);
    std::replace(dotted.begin(), dotted.end(), ',', '.');
    double value = 0;
    if (platform::Scan(dotted, "%lf", value) != 1) return {TNumberRead::NotANumber, 0};
    return HoldPoints(value);
}

TPointsRead HoldPoints(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > kMaxPointsValue) return {TNumberRead::OutOfRange, 0};
    // The files keep two decimals ("%.2f"): a value typed with more is held to what they give back,
    // so the open event never counts with points that its files lose.
    float kept = static_cast<float>(value);
    (void)platform::Scan(platform::Format("%.2f", static_cast<double>(kept)), "%f", kept);
    return {TNumberRead::Read, kept};
}

TPlacesRead ReadPlaces(std::string_view text)
{
    int32_t value = 0;
    if (!platform::TryStrToInt(text, value)) return {TNumberRead::NotANumber, 0};
    if (value > kMaxPlaces) return {TNumberRead::OutOfRange, 0};
    return {TNumberRead::Read, std::max(value, 0)};
}

TNumberRead SetPlacesText(std::vector<float>& points, std::string_view text)
{
    const TPlacesRead read = ReadPlaces(text);
    if (read.result == TNumberRead::Read) points.assign(static_cast<size_t>(read.count), 0.0f);
    return read.result;
}

TNumberRead SetPlacePointsText(std::vector<float>& points, int place, std::string_view text)
{
    const TPointsRead read = ReadPoints(text);
    if (read.result != TNumberRead::Read) return read.result;
    // A row that is gone (the list was shortened under the editor) takes nothing.
    if (place < 0 || static_cast<size_t>(place) >= points.size()) return TNumberRead::NotANumber;
    points[static_cast<size_t>(place)] = read.value;
    return TNumberRead::Read;
}

TSchemeNameCheck CheckSchemeName(const AnsiString& name)
{
    if (name.empty()) return TSchemeNameCheck::Empty;
    if (name.size() > kMaxSchemeNameBytes) return TSchemeNameCheck::TooLong;
    int32_t id = 0;
    if (name.compare(0, 7, "LASTID:") == 0 && platform::Scan(name, "LASTID:%d", id) == 1) return TSchemeNameCheck::Reserved;
    return TSchemeNameCheck::Ok;
}

