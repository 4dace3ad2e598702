/*
 * Formats a points value with as few decimals as its exact float value needs: none, one or two.
 */
#include "engine/PointsToStr.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/cformat.h"

AnsiString PointsToStr(float x)
{
    const double v = x; // widened first: the tests below work on the float's exact value
    const double t = std::trunc(v);
    if (v - t == 0) {
        if (t >= std::numeric_limits<int32_t>::min() && t <= std::numeric_limits<int32_t>::max())
            return platform::Format("%d", static_cast<int32_t>(t));
        return platform::Format("%.0f", t);
    }
    // Tested on the widened float: 2.5f gives "2.5", while 0.1f, not exactly a tenth, gives
    // "0.10".
    const double ten = 10.0 * v;
    if (ten - std::trunc(ten) == 0) return platform::Format("%.1f", v);
    return platform::Format("%.2f", v);
}
