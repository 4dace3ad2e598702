/*
 * Formats a schedule row's start time as UTF-16 "hh:nn" text.
 */
#include "model/TScheduleItem.h"

UnicodeString TScheduleItem::GetTimeText() const
{
    // The CP1251 formatted text is converted to UTF-16.
    return platform::Cp1251ToUtf16(platform::FormatDateTime("hh:nn", start_));
}
