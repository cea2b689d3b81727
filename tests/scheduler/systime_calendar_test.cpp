// Calendar and millisecond time under explicit time zones: old time values
// (seconds since 1904, local time), date records, the toolkit's
// milliseconds since 1970, and the monotonic counter.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "vyl/vyl.h"

namespace {

// Sets TZ for one test and puts back what was there.
class TimeZone : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = std::getenv("TZ");
        had_tz = tz != nullptr;
        // setenv() may overwrite the text getenv() points to, so the value is copied and not just
        // its pointer. had_tz keeps an unset TZ apart from an empty one.
        if (had_tz)
            saved = tz;
    }
    void TearDown() override
    {
        if (had_tz)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
        // Makes the C library read TZ again; otherwise the test's zone could stay in force after
        // the variable is back.
        tzset();
    }
    static void use(const char *zone)
    {
        setenv("TZ", zone, 1);
        tzset();
    }
    bool had_tz = false;
    std::string saved;
};

t_datetime date(uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi, uint32_t s, uint32_t ms = 0)
{
    return t_datetime{y, mo, d, h, mi, s, ms};
}

void expect_same(const t_datetime &a, const t_datetime &b)
{
    EXPECT_EQ(a.year, b.year);
    EXPECT_EQ(a.month, b.month);
    EXPECT_EQ(a.day, b.day);
    EXPECT_EQ(a.hour, b.hour);
    EXPECT_EQ(a.minute, b.minute);
    EXPECT_EQ(a.second, b.second);
    EXPECT_EQ(a.millisecond, b.millisecond);
}

TEST_F(TimeZone, SecondsBehindUtcIgnoresSummerTime)
{
    // In a TZ string a positive offset lies west of Greenwich, the same sign as seconds behind
    // UTC: EST5 gives 5 * 3600 = 18000, and IST-5:30 gives -(5 * 3600 + 30 * 60) = -19800. The
    // zones with summer time expect their winter offset whatever the date of the run.
    struct Case {
        const char *zone;
        long expected;
    } cases[] = {
        {"UTC0", 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", -3600},
        {"EST5EDT,M3.2.0,M11.1.0", 18000},
        {"NZST-12NZDT,M9.5.0,M4.1.0/3", -43200},
        {"IST-5:30", -19800},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        use(c.zone);
        EXPECT_EQ(systime_seconds_behind_utc(), c.expected);
    }
}

TEST_F(TimeZone, OldTimeValuesCountFrom1904InWinterLocalTime)
{
    use("CET-1CEST,M3.5.0,M10.5.0/3");
    // 1 January 1904 00:00 local is the zero of old time.
    t_datetime epoch = date(1904, 1, 1, 0, 0, 0);
    EXPECT_EQ(systime_datetoseconds(&epoch), 0u);
    t_datetime d{};
    systime_secondstodate(0, &d);
    expect_same(d, epoch);

    struct Case {
        t_datetime when;
    } cases[] = {
        {date(2012, 1, 15, 10, 30, 5)},
        {date(2024, 7, 1, 12, 0, 0)}, // summer: the local fields still come back
        {date(2000, 2, 29, 23, 59, 59)},
        {date(1970, 1, 1, 1, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.when.year);
        uint32_t seconds = systime_datetoseconds(&c.when);
        systime_secondstodate(seconds, &d);
        expect_same(d, c.when);
    }
    // 1970-01-01 01:00 CET is the Unix epoch: old time is exactly the offset.
    t_datetime unix_epoch = date(1970, 1, 1, 1, 0, 0);
    // Old time counts local seconds, so 01:00 local lies 3600 above the constant, which stands for
    // local midnight of that day.
    EXPECT_EQ(systime_datetoseconds(&unix_epoch), static_cast<uint32_t>(SYSTIME_EPOCH_OFFSET) + 3600u);
}

TEST_F(TimeZone, NowAgreesAcrossTheForms)
{
    struct Case {
        const char *zone;
    } cases[] = {{"UTC0"}, {"CET-1CEST,M3.5.0,M10.5.0/3"}, {"EST5EDT,M3.2.0,M11.1.0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        use(c.zone);
        // A second boundary may pass between the reads: take the pair again then.
        for (int attempt = 0; attempt < 3; ++attempt) {
            t_datetime now{}, back{};
            systime_datetime(&now);
            systime_secondstodate(systime_seconds(), &back);
            // The two forms were read one after the other; differing seconds mean the clock moved
            // on between them, not that they disagree.
            if (now.second != back.second)
                continue;
            // Old time holds whole seconds, so the milliseconds of the date record have no
            // counterpart to compare with.
            now.millisecond = back.millisecond = 0;
            expect_same(back, now);
            break;
        }
        uint64_t ms = systime_datetime_milliseconds();
        // A floor that falls in September 2020: a result in seconds, or one counted from another
        // epoch by mistake, would be far from it.
        EXPECT_GT(ms, 1600000000000ull);
        t_datetime fields{};
        systime_jucetime_to_datetime(static_cast<int64_t>(ms), &fields);
        // Going through local fields and back must lose nothing, down to the millisecond.
        EXPECT_EQ(systime_datetime_to_jucetime(&fields), static_cast<int64_t>(ms));
    }
}

TEST_F(TimeZone, ToolkitTimeShiftsMonthsAndKeepsMilliseconds)
{
    use("UTC0");
    t_datetime d{};
    // 2021-03-04 05:06:07.089 UTC
    systime_jucetime_to_datetime(1614834367089, &d);
    expect_same(d, date(2021, 3, 4, 5, 6, 7, 89));
    EXPECT_EQ(systime_datetime_to_jucetime(&d), 1614834367089);
    // Before 1970 the milliseconds still count forwards within the second.
    systime_jucetime_to_datetime(-1, &d);
    // -1 ms belongs to the second before the epoch with 999 ms on top. Rounding towards zero would
    // give second 0 and a negative remainder, which the unsigned field cannot hold.
    expect_same(d, date(1969, 12, 31, 23, 59, 59, 999));
    use("CET-1CEST,M3.5.0,M10.5.0/3");
    systime_jucetime_to_datetime(1614834367089, &d);
    // The same instant is 05:06 UTC, and early March is still winter time in this zone, one hour
    // ahead.
    EXPECT_EQ(d.hour, 6u);
}

TEST(SystemTicks, TheCounterNeverGoesBackAndTicksFollowIt)
{
    uint32_t previous = systime_ms();
    for (int i = 0; i < 1000; ++i) {
        uint32_t ms = systime_ms();
        // The unsigned difference checks both directions: a step back of 1 becomes 4294967295, far
        // above 1000, while a counter that wraps past its 32 bits still gives a small step.
        EXPECT_LE(static_cast<uint32_t>(ms - previous), 1000u) << "went back or jumped";
        previous = ms;
    }
    uint32_t ms = systime_ms();
    // Read between two millisecond readings, so the tick count must lie between their conversions.
    // At 0.06 ticks a millisecond, 1000 ms make 60 ticks.
    uint32_t ticks = systime_ticks();
    uint32_t ms_after = systime_ms();
    EXPECT_GE(ticks, static_cast<uint32_t>(ms * 0.06));
    EXPECT_LE(ticks, static_cast<uint32_t>(ms_after * 0.06));
}

} // namespace
