// The text syntax of time values at 120 bpm, 4/4, 44.1 kHz and 480 ticks
// to the quarter note: one table of values that parse and format back,
// the modes and their mended cases, bar conversions and comparisons.
#include <cmath>
#include <string>
#include <vector>

#include "itm_fixtures.h"
#include "vyl/internal/itm.h"

namespace {

using itmtest::Timeline;

// Sends lists of atoms through the parser and the results back through the formatter. parse()
// gathers what one itm_parse() call puts out in a Parsed, and format() passes its unit, ticks and
// milliseconds to itm_format() and joins the atoms it gets with spaces. Without mode flags a
// musical unit fills ticks and leaves ms at 0, a fixed unit does the reverse, and unit tells which
// one counts. At the fixture's tempo a quarter note is 480 ticks or 500 ms, so a millisecond is
// 0.96 ticks.
struct Parsed {
    long result = 0;
    double ticks = 0.0;
    double ms = 0.0;
    t_symbol *unit = nullptr;
    t_atom_long bbu[3] = {0, 0, 0};
    char written = 0;
};

// Takes the atoms by value because itm_parse() wants a pointer it could write through. Outputs it
// does not write keep their zeros from Parsed.
Parsed parse(std::vector<t_atom> atoms, long flags = 0)
{
    Parsed p;
    p.result = itm_parse(itm_getglobal(), static_cast<long>(atoms.size()), atoms.data(), flags, &p.ticks, &p.ms,
                         &p.unit, p.bbu, &p.written);
    return p;
}

std::string text_of(long argc, t_atom *argv)
{
    std::string out;
    for (long i = 0; i < argc; ++i) {
        if (i)
            out += " ";
        const t_atom &a = argv[i];
        if (a.a_type == ATOMTYPE_SYM)
            out += a.a_w.w_sym->s_name;
        else if (a.a_type == ATOMTYPE_LONG)
            out += std::to_string(a.a_w.w_long);
        else {
            char buf[64];
            // %g drops a fraction of zero, so 500.0 prints as "500" and the expected texts need
            // not tell longs from floats. It keeps six significant digits.
            snprintf(buf, sizeof buf, "%g", a.a_w.w_float);
            out += buf;
        }
    }
    return out;
}

std::string format(const Parsed &p, long flags = 0)
{
    long argc = 0;
    t_atom *argv = nullptr;
    itm_format(itm_getglobal(), flags, p.unit, &argc, &argv, p.ms, p.ticks);
    std::string out = text_of(argc, argv);
    // The array from itm_format() belongs to the caller; its text has been copied into out by now.
    sysmem_freeptr(argv);
    return out;
}

struct Case {
    const char *what;
    std::vector<t_atom> atoms;
    const char *unit;
    double ticks;
    double ms;
    const char *formatted;
};

TEST_F(Timeline, ValuesParseToTheirUnitAndFormatBack)
{
    // A dotted note is 480 * 1.5 = 720 ticks and an eighth triplet 240 * 2 / 3 = 160. As a
    // duration, bars and beats count from 0: 1.2.240 is 1920 + 2 * 480 + 240 = 3120. A frequency
    // is kept as its period, 1000 / 100 = 10 ms, and samples are divided by 44.1 a millisecond. A
    // note missing from the table still parses, as 0 ticks, and then formats as the shortest note.
    const std::vector<Case> cases = {
        {"quarter note", {sym_atom("4n")}, "notevalues", 480.0, 0.0, "4n notevalues"},
        {"dotted quarter", {sym_atom("4nd")}, "notevalues", 720.0, 0.0, "4nd notevalues"},
        {"eighth triplet", {sym_atom("8nt")}, "notevalues", 160.0, 0.0, "8nt notevalues"},
        {"note not in the table", {sym_atom("3n")}, "notevalues", 0.0, 0.0, "128n notevalues"},
        {"plain number", {long_atom(500)}, "ms", 0.0, 500.0, "500 ms"},
        {"bars as a duration", {sym_atom("1.2.240")}, "bbu", 3120.0, 0.0, "1 2 240 bbu"},
        {"clock time", {sym_atom("0:1:30.500")}, "hh:mm:ss", 0.0, 90500.0, "0 1 30 500 hh:mm:ss"},
        {"frequency", {long_atom(100), sym_atom("hz")}, "hz", 0.0, 10.0, "100 hz"},
        {"samples", {long_atom(2), sym_atom("samples")}, "samples", 0.0, 2.0 / 44.1, "2 samples"},
        {"negative ticks", {long_atom(-100), sym_atom("ticks")}, "ticks", -100.0, 0.0, "-100 ticks"},
        {"milliseconds", {long_atom(500), sym_atom("ms")}, "ms", 0.0, 500.0, "500 ms"},
        {"minutes and seconds", {long_atom(1), long_atom(30), sym_atom("hh:mm:ss")}, "hh:mm:ss", 0.0, 90000.0,
         "0 1 30 0 hh:mm:ss"},
        {"list of bars", {long_atom(2), long_atom(1), long_atom(0)}, "bars.beats.units", 4320.0, 0.0,
         "2 1 0 bars.beats.units"},
    };
    for (const Case &c : cases) {
        Parsed p = parse(c.atoms);
        ASSERT_EQ(p.result, 0) << c.what;
        EXPECT_EQ(p.unit, gensym(c.unit)) << c.what;
        EXPECT_NEAR(p.ticks, c.ticks, 1e-9) << c.what;
        EXPECT_NEAR(p.ms, c.ms, 1e-9) << c.what;
        EXPECT_EQ(format(p), c.formatted) << c.what;
    }
}

TEST_F(Timeline, ModesConvertFixedAndMusicalUnits)
{
    // A bare number takes the mode's unit: 500 ticks here, where without flags it is 500 ms.
    Parsed p = parse({long_atom(500)}, TIME_FLAGS_TICKSONLY);
    EXPECT_EQ(p.unit, gensym("ticks"));
    EXPECT_DOUBLE_EQ(p.ticks, 500.0);
    p = parse({long_atom(10), sym_atom("ms")}, TIME_FLAGS_TICKSONLY);
    EXPECT_EQ(p.unit, gensym("ticks"));
    // 10 ms * 0.96 ticks.
    EXPECT_NEAR(p.ticks, 9.6, 1e-9);
    p = parse({sym_atom("1.0.0")}, TIME_FLAGS_TICKSONLY);
    EXPECT_DOUBLE_EQ(p.ticks, 1920.0);
    // Says that bbu was filled in. The three numbers come back as typed, next to the ticks worked
    // out from them.
    EXPECT_EQ(p.written, 1);
    EXPECT_EQ(p.bbu[0], 1);
    EXPECT_EQ(p.bbu[1], 0);
    EXPECT_EQ(p.bbu[2], 0);
    p = parse({sym_atom("4n")}, TIME_FLAGS_FIXEDONLY);
    EXPECT_EQ(p.unit, gensym("ms"));
    EXPECT_DOUBLE_EQ(p.ms, 500.0);
    p = parse({long_atom(0), sym_atom("hz")}, TIME_FLAGS_FIXEDONLY);
    // The period of 0 Hz would be a division by zero; the result is 0 ms instead.
    EXPECT_DOUBLE_EQ(p.ms, 0.0);
    // A negative value is raised to 0 in this mode, not refused.
    p = parse({long_atom(-5)}, TIME_FLAGS_POSITIVE);
    EXPECT_DOUBLE_EQ(p.ms, 0.0);
    p = parse({sym_atom("2.1.0")}, TIME_FLAGS_POSITION);
    // A position counts bars and beats from 1, so 2.1.0 is (2 - 1) * 1920 + (1 - 1) * 480 = 1920.
    // Read as a duration it would be 2 * 1920 + 480 = 4320.
    EXPECT_DOUBLE_EQ(p.ticks, 1920.0) << "bar 2 beat 1 of the timeline";
}

TEST_F(Timeline, AClockTimeBeforeAFixedUnitStaysInMilliseconds)
{
    // The clock text decides the amount and the unit after it is just the label: 1.0 is one
    // second, not 1 Hz or one sample. That makes 1000 ms, or 960 ticks.
    for (const char *unit : {"ms", "hz", "samples"}) {
        Parsed plain = parse({sym_atom("0:0:1.0"), sym_atom(unit)});
        EXPECT_DOUBLE_EQ(plain.ms, 1000.0) << unit;
        EXPECT_EQ(plain.unit, gensym(unit));
        Parsed fixed = parse({sym_atom("0:0:1.0"), sym_atom(unit)}, TIME_FLAGS_FIXEDONLY);
        EXPECT_DOUBLE_EQ(fixed.ms, 1000.0) << unit;
        Parsed ticks = parse({sym_atom("0:0:1.0"), sym_atom(unit)}, TIME_FLAGS_TICKSONLY);
        EXPECT_DOUBLE_EQ(ticks.ticks, 960.0) << unit;
        EXPECT_EQ(ticks.unit, gensym("ticks"));
    }
    // The way back has the same guard: a period of 0 prints as 0 hz, not as infinity.
    Parsed zero{0, 0.0, 0.0, gensym("hz")};
    EXPECT_EQ(format(zero), "0 hz");
}

TEST_F(Timeline, TextThatIsNoTimeValueFails)
{
    EXPECT_EQ(parse({}).result, -1);
    // Digits held in a symbol are not a number atom.
    EXPECT_EQ(parse({sym_atom("100")}).result, -1);
    EXPECT_EQ(parse({sym_atom("fast")}).result, -1);
    EXPECT_EQ(parse({long_atom(1), sym_atom("x"), long_atom(2)}).result, -1);
    // Both "ticks only" and "fixed only" contradict each other: refused.
    for (std::vector<t_atom> atoms : {std::vector<t_atom>{long_atom(5)}, {long_atom(5), sym_atom("ms")},
                                      {sym_atom("4n")}, {long_atom(1), long_atom(2), long_atom(3)}})
        EXPECT_EQ(parse(atoms, TIME_FLAGS_TICKSONLY | TIME_FLAGS_FIXEDONLY).result, -1);
    Parsed p = parse({sym_atom("fast"), sym_atom("ms")});
    EXPECT_EQ(p.result, 0) << "a malformed symbol before a unit gives 0";
    EXPECT_DOUBLE_EQ(p.ms, 0.0);
    // Numbers far out of range, infinite sums and NaN must not make the parse fail. The values
    // that come out are left unchecked.
    EXPECT_EQ(parse({sym_atom("99999999999999999999999:9:9")}).result, 0);
    EXPECT_EQ(parse({float_atom(1e300), float_atom(-1e300), float_atom(NAN)}).result, 0);
}

TEST_F(Timeline, BarFormsConvertBothWays)
{
    long bars = 0, beats = 0;
    double units = 0.0, ticks = 0.0;
    // With 1 as the sixth argument bars and beats count from 1, and the bar before bar 1 is -1:
    // there is no bar 0. Bar -1 starts at -1920, and -1920 + 3 * 480 + 380 = -100.
    itm_tickstobarbeatunits_timesig(4, 4, &bars, &beats, &units, 1, -100.0);
    EXPECT_EQ(bars, -1);
    EXPECT_EQ(beats, 4);
    EXPECT_DOUBLE_EQ(units, 380.0);
    itm_barbeatunitstoticks_timesig(4, 4, bars, beats, &ticks, 1, units);
    EXPECT_DOUBLE_EQ(ticks, -100.0);
    // With 0 there, bar -1 beat 0 comes out at -3840 and not at the -1920 where bar -1 starts in
    // the other form.
    itm_barbeatunitstoticks_timesig(4, 4, -1, 0, &ticks, 0, 0.0);
    EXPECT_DOUBLE_EQ(ticks, -3840.0);
    itm_barbeatunitstoticks_timesig(4, 4, 1, 1, &ticks, 1, 0.0);
    EXPECT_DOUBLE_EQ(ticks, 0.0);
    itm_tickstobarbeatunits_timesig(0, 4, &bars, &beats, &units, 1, 500.0);
    // bars still held -1 from above, so the 0 was written by this call. A signature of 0/4 makes
    // bars of no length, which cannot be divided by.
    EXPECT_EQ(bars, 0) << "an empty bar converts nothing";
}

TEST_F(Timeline, ComparisonsMixFixedAndMusicalValues)
{
    // t_itm_time has milliseconds before ticks, the other way round from Parsed.
    t_itm_time quarter{0.0, 480.0, gensym("ticks")};
    t_itm_time half_second{500.0, 0.0, gensym("ms")};
    t_itm_time second{1000.0, 0.0, gensym("ms")};
    // 480 ticks last 500 ms at this tempo, so the two count as equal although their units differ.
    EXPECT_EQ(itm_compare_times(global(), &quarter, &half_second), 0);
    EXPECT_EQ(itm_compare_times(global(), &second, &quarter), 1);
    EXPECT_EQ(itm_compare_times(global(), &quarter, &second), -1);
    EXPECT_EQ(itm_compare_times(global(), &half_second, &second), -1);
}

TEST_F(Timeline, NoteValuesFormatByTheNextRowUp)
{
    // A length between two rows takes the longer one: 100 lies above 16nt (80) and below 16n
    // (120), and 22 goes up to 128nd (22.5). 5000 is beyond the longest row and gives 0.
    const std::vector<std::pair<double, std::string>> cases = {
        {480.0, "4n notevalues"}, {100.0, "16n notevalues"}, {5000.0, "0 notevalues"}, {22.0, "128nd notevalues"}};
    for (const auto &c : cases) {
        Parsed p{0, c.first, 0.0, gensym("notevalues")};
        EXPECT_EQ(format(p), c.second);
    }
    Parsed p{0, 90500.0, 90500.0, gensym("hh:mm:ss")};
    // Without the unit just the four numbers remain: 90500 ms is 0 h, 1 min, 30 s and 500 ms.
    EXPECT_EQ(format(p, TIME_FLAGS_NOUNITS), "0 1 30 500");
}

} // namespace
