/*
 * Tests TDateTime as a day count from 1899-12-30, whose fraction is the time of day. It covers
 * encoding and decoding dates and times, EConvertError for impossible values, FormatDateTime
 * patterns, and Unix conversion. Now is read through a ScopedClock with a local offset.
 */
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/datetime.h"
#include "support/clock.h"

using namespace platform;

TEST(TDateTime, EncodeAndDecodeKnownDays)
{
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30).Val, 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(1970, 1, 1).Val, 25569.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2024, 2, 29).Val, 45351.0);
    // Days before the epoch are negative, and the day before it is -1.
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 29).Val, -1.0);
    int y, m, d;
    // DecodeDate ignores the fraction, so 45351.75 is still 2024-02-29.
    DecodeDate(TDateTime(45351.75), y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    DecodeDate(TDateTime(1.0), y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 18991231);
}

TEST(TDateTime, ImpossibleDatesAndTimesRaise)
{
    // 2023 is not a leap year, and year 0 is also rejected.
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 2, 31), EConvertError);
    EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(9, 60, 0, 0), EConvertError);
    EXPECT_NO_THROW(EncodeTime(23, 59, 59, 999));
}

TEST(TDateTime, TimeOfDayRoundsToTheMillisecond)
{
    const TDateTime t = EncodeTime(14, 30, 5, 250);
    int h, n, s, ms;
    DecodeTime(t, h, n, s, ms);
    EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 143005250);
    // 23:59:59.999 added to a date still decodes as 999 ms, without being rounded up into the next
    // second.
    DecodeTime(TDateTime(EncodeDate(2024, 5, 15).Val + EncodeTime(23, 59, 59, 999).Val), h, n, s, ms);
    EXPECT_EQ(ms, 999);
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", TDateTime(EncodeDate(2024, 7, 5).Val + t.Val)),
              "05.07.2024 14:30:05.250");
    // Single letters print without leading zeros, yy gives two digits, and text in quotes is
    // copied as it stands.
    EXPECT_EQ(FormatDateTime("d.m.yy 'at' h", TDateTime(EncodeDate(2024, 7, 5).Val + t.Val)), "5.7.24 at 14");
}

TEST(TDateTime, UnixConversionAndNowFromTheClock)
{
    EXPECT_DOUBLE_EQ(UnixToDateTime(0).Val, 25569.0);
    EXPECT_EQ(DateTimeToUnix(EncodeDate(2024, 1, 1)), 1704067200);
    testsupport::ScopedClock scoped(1704067200000LL + 3723004);   // 2024-01-01 01:02:03.004 UTC
    scoped.clock.local_offset_seconds = 3 * 3600;
    // Now adds the local offset of 3 hours to the clock's UTC time: 01:02:03.004 becomes
    // 04:02:03.004.
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", Now()), "01.01.2024 04:02:03.004");
    // A Monday gives 2, so the count starts with Sunday as 1.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);   // a Monday
}
