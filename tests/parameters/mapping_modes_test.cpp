// The value pipeline of mappings: the continuous curve, the trigger modes
// of notes and keys, pickup, relative encoders, and ranges of no width.
#include <cmath>
#include <string>
#include <vector>

#include "mapping_fixtures.h"

namespace paramtest {
namespace {

using vyl::params::MapInfo;

// Checks how an incoming control value or key press becomes a parameter value. The curve test
// calls map_default_mapping directly; the others create a mapping with map(), put the parameter at
// a known value with set_value, send events through key or cc and read the result with value. That
// starting value matters, because toggling, cycling, pickup and relative steps all work from where
// the parameter stands.
class MappingModes : public MappingTest {};

TEST_F(MappingModes, TheCurveQuantisesBendsAndInverts)
{
    struct Case {
        double min, max, scale;
        t_atom_long steps;
        double v, expected;
    };
    // With 4 steps the value is rounded to the nearest quarter: 0.3 * 4 = 1.2 gives 0.25, and the
    // tie 0.125 * 4 = 0.5 goes up to 0.25. A single step does not round: 0.01 already gives the
    // maximum. Scale acts as an exponent, so (64/127)^2 over 0..100 is about 25.395, within the
    // tolerance. With min above max the result runs downwards.
    const Case cases[] = {
        {0, 1, 1, 4, 0.3, 0.25},   {0, 1, 1, 4, 0.9, 1.0},         {0, 1, 1, 1, 0.01, 1.0},
        {0, 1, 1, 1, 0.0, 0.0},    {0, 100, 2, 0, 64 / 127.0, 25.396},
        {100, 0, 1, 0, 0.25, 75},  {10, 20, 1, 0, 1e-17, 10},      {0, 1, 1, 4, 0.125, 0.25},
    };
    for (const Case &c : cases) {
        MapInfo m = mapping("midi", "7.ctrl.0.chan.midi", "p", c.min, c.max);
        m.scale = c.scale;
        m.steps = c.steps;
        EXPECT_NEAR(vyl::params::map_default_mapping(m, c.v), c.expected, 1e-3)
            << c.min << ".." << c.max << " scale " << c.scale << " steps " << c.steps << " at " << c.v;
    }
}

// Presses (1) and releases (0) of one key in each trigger mode; the
// parameter's value after each.
TEST_F(MappingModes, TriggerModesTurnPressesAndReleasesIntoValues)
{
    // after[k] is compared once events[k] has been sent, so both vectors need the same length.
    struct Case {
        const char *what;
        int32_t trigger;
        double min, max, start;
        int32_t type;
        std::vector<int> events;
        std::vector<double> after;
    };
    // A toggle goes to max only from min, hence 0.5 falls to 0. A cycle moves one item per press,
    // downwards when min is above max: 0 wraps to 3, then goes to 2. Releases change the value
    // only in momentary mode.
    const Case cases[] = {
        {"toggle", 0, 0, 1, 0, TYPE_FLOAT, {1, 0, 1}, {1, 1, 0}},
        {"toggle from halfway goes to min", 0, 0, 1, 0.5, TYPE_FLOAT, {1}, {0}},
        {"momentary", 1, 0.2, 0.8, 0.5, TYPE_FLOAT, {1, 0}, {0.8, 0.2}},
        {"cycle up wraps", 2, 0, 3, 3, TYPE_ENUM, {1, 0, 1}, {0, 0, 1}},
        {"cycle down wraps", 2, 3, 0, 0, TYPE_ENUM, {1, 1}, {3, 2}},
        {"cycle of no width", 2, 2, 2, 1, TYPE_INT, {1}, {1}},
        {"cycle of a float toggles", 2, 0, 1, 0, TYPE_FLOAT, {1}, {1}},
        {"retrigger keeps the value", 3, 0, 1, 0.4, TYPE_FLOAT, {1, 0}, {0.4, 0.4}},
        {"an unknown mode does nothing", 9, 0, 1, 0.4, TYPE_FLOAT, {1}, {0.4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        t_param_object *r = number("p", 0, 3, c.type);
        if (c.type == TYPE_ENUM)
            set(r, "parameter_enum", "a b c d");
        vyl::params::map_clear(table());
        MapInfo m = mapping("key", "0.modifiers.-2.code.key", "p", c.min, c.max);
        m.trigger = c.trigger;
        ASSERT_EQ(map(m), 0);
        set_value("p", c.start);
        for (size_t k = 0; k < c.events.size(); ++k) {
            key("0.modifiers.-2.code.key", c.events[k] != 0);
            EXPECT_NEAR(value("p"), c.after[k], 1e-9) << "after event " << k;
        }
        // The pointer also has to leave records, which would otherwise still list a record whose
        // owner box is gone when the next case makes its own "p".
        object_free(r->owner);
        records.erase(std::find(records.begin(), records.end(), &r->ob));
    }
}

TEST_F(MappingModes, PickupWaitsForTheControlAndScaleMovesTowardsIt)
{
    number("p", 0, 1);
    MapInfo m = mapping("midi", "1.ctrl.0.chan.midi", "p");
    m.pickup = 1;
    ASSERT_EQ(map(m), 0);
    set_value("p", 0.5);
    // Rounds to the 7-bit value a controller can carry, so 0.55 arrives as 70/127 and 0.6 as
    // 76/127; the expected values use these fractions.
    auto send = [](double v) { cc(1, (unsigned char)std::lround(v * 127)); };
    send(0.2);
    send(0.3);
    EXPECT_NEAR(value("p"), 0.5, 1e-9) << "below the parameter: nothing";
    send(0.55);
    EXPECT_NEAR(value("p"), 70 / 127.0, 1e-9) << "crossing it picks it up";
    send(0.6);
    EXPECT_NEAR(value("p"), 76 / 127.0, 1e-9) << "and it follows from then on";

    vyl::params::map_clear(table());
    m.pickup = 2;
    // Gives the first event a direction: 38/127 after 25/127 is a move up. The expected 0.802 is
    // 0.8 plus a hundredth of the distance left to the maximum.
    m.last = 25 / 127.0; // the control was at 0.2
    ASSERT_EQ(map(m), 0);
    set_value("p", 0.8);
    send(0.3);
    EXPECT_NEAR(value("p"), 0.802, 1e-9) << "moving up towards a parameter above";
    send(0.2);
    EXPECT_LT(value("p"), 0.802);
    EXPECT_GT(value("p"), 0.2) << "moving away: part of the way towards the control";
}

TEST_F(MappingModes, RelativeCodesStepTheParameterInItsOwnUnits)
{
    struct Case {
        double min, max, start;
        int32_t mode;
        unsigned char code;
        double expected;
    };
    // Mode 1 counts up from 0 and down from 127, mode 2 around 64 and mode 3 around 16. The step
    // is a hundredth of the width for 0..10, 20..30 and 0..1, but a whole unit for 0..127. Code 3
    // moves by 8, so larger codes accelerate. At 127 the value stays at the end, and a range of no
    // width leaves 7 alone.
    const Case cases[] = {
        {0, 127, 10, 1, 1, 11},     {0, 127, 10, 1, 127, 9},   {0, 127, 10, 1, 3, 18},  {0, 127, 10, 1, 0, 10},
        {0, 127, 10, 1, 64, 10},    {0, 10, 5, 1, 1, 5.1},     {0, 1, 0.5, 1, 1, 0.51}, {20, 30, 25, 1, 1, 25.1},
        {0, 127, 10, 2, 65, 11},    {0, 127, 10, 2, 63, 9},    {0, 127, 10, 3, 17, 11}, {0, 127, 10, 3, 15, 9},
        {0, 127, 127, 1, 6, 127},   {5, 5, 7, 1, 1, 7},
    };
    for (const Case &c : cases) {
        number("p", 0, 127);
        vyl::params::map_clear(table());
        MapInfo m = mapping("midi", "2.ctrl.0.chan.midi", "p", c.min, c.max);
        m.relative = c.mode;
        ASSERT_EQ(map(m), 0);
        set_value("p", c.start);
        cc(2, c.code);
        EXPECT_NEAR(value("p"), c.expected, 1e-9)
            << "mode " << c.mode << " code " << int(c.code) << " over " << c.min << ".." << c.max;
    }
}

TEST_F(MappingModes, AStopEndsTheVisitWhileAKeyMappingIgnoresRelativeMode)
{
    number("a", 0, 127);
    number("b", 0, 127);
    // The relative mapping must be made before the plain one, so that it is visited first. On its
    // own, "b" would take 64 from the same message; staying at 10 shows that it was not reached.
    MapInfo m = mapping("midi", "3.ctrl.0.chan.midi", "a", 0, 127);
    m.relative = 1;
    ASSERT_EQ(map(m), 0);
    MapInfo plain = mapping("midi", "3.ctrl.0.chan.midi", "b", 0, 127);
    ASSERT_EQ(map(plain), 0);
    set_value("a", 10);
    set_value("b", 10);
    cc(3, 64);
    EXPECT_EQ(value("a"), 10);
    EXPECT_EQ(value("b"), 10) << "a centre code ends the visit for the other mapping too";

    number("k", 0, 1);
    MapInfo k = mapping("key", "0.modifiers.-3.code.key", "k");
    k.relative = 1;
    k.trigger = 1;
    ASSERT_EQ(map(k), 0);
    key("0.modifiers.-3.code.key", true);
    EXPECT_EQ(value("k"), 1.0) << "flags 1: relative mode has no effect";
}

} // namespace
} // namespace paramtest
