#pragma once
// Numbers the operator types into the points windows, read the same way everywhere: a comma is a
// decimal point, the C reading of one number decides, and only finite values in a range the points
// file holds are taken (a NaN would leave any points sort undefined). No Qt.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/TextLimits.h"
#include "platform/strings.h"

// Points of a place, and points typed by hand, lie within this (the file keeps two decimals).
inline constexpr double kMaxPointsValue = 100000.0;
// Places of a schema: the file's reader takes at most 4095 bytes of a line, which must hold the
// name, the id and every value (",-100000.00" at most), so a schema keeps this many places.
inline constexpr int kMaxPlaces = 300;
inline constexpr size_t kMaxSchemeNameBytes = kMaxSchemaNameLength;

enum class TNumberRead {
    Read,        // the value is taken
    NotANumber,  // the text holds no number: the old value stays, nothing is shown
    OutOfRange,  // a number, but infinite, NaN or beyond the limits: refused with a message
};

struct TPointsRead {
    TNumberRead result = TNumberRead::NotANumber;
    float value = 0;
};
// "7,5" and "7.5" read alike; text after the number is ignored as the C reading does.
[[nodiscard]] TPointsRead ReadPoints(std::string_view text);
// A number read as points, by whichever reading its window uses: taken only finite and within what
// the files hold, and held to the two decimals they keep.
[[nodiscard]] TPointsRead HoldPoints(double value);

struct TPlacesRead {
    TNumberRead result = TNumberRead::NotANumber;
    int count = 0;   // 0 for a number of 0 or less
};
// A whole number only.
[[nodiscard]] TPlacesRead ReadPlaces(std::string_view text);

// The points list of the schema dialog: "Места" and a place's points. The list changes only when
// the text is read.
[[nodiscard]] TNumberRead SetPlacesText(std::vector<float>& points, std::string_view text);
[[nodiscard]] TNumberRead SetPlacePointsText(std::vector<float>& points, int place, std::string_view text);

enum class TSchemeNameCheck {
    Ok,
    Empty,     // written, but skipped when the file is read back
    TooLong,
    Reserved,  // "LASTID:" and a number: read back as the file's id counter
};
[[nodiscard]] TSchemeNameCheck CheckSchemeName(const AnsiString& name);

