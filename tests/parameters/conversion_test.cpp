// The value forms of a numeric parameter and its texts in every unit
// style, read back; note names; custom units; an owner's own conversion.
#include <cmath>
#include <cstring>
#include <limits>

#include "parameter_fixtures.h"

namespace paramtest {
namespace {

// Converts parameter values to display and edit texts and back, on records configured through the
// same text settings a user would give. Each test builds a fresh record with a type, range and
// unit style, then compares the results of the conversion calls with tables of expected texts and
// numbers. Further tests cover the curve and step arithmetic, note names, custom unit formats and
// a box class that supplies its own conversion methods.
class Conversion : public ParameterTest {
protected:
    // Each call makes a new owner and record, so settings from one table row cannot leak into the
    // next. The range is one text holding both ends.
    t_param_object *numeric(const char *type, const char *range, const char *style)
    {
        t_param_object *r = record(owner());
        set(r, "parameter_type", type);
        set(r, "parameter_range", range);
        set(r, "parameter_unitstyle", style);
        return r;
    }
    static std::string display(t_param_object *r, double v)
    {
        char text[256];
        param_object_parameter_valuetostring(r, v, text, sizeof text);
        return text;
    }
    static std::string edit(t_param_object *r, double v)
    {
        char text[256];
        param_object_parameter_valuetoeditstring(r, v, text, sizeof text);
        return text;
    }
    // The result starts at 0, so a conversion that writes nothing also reads as 0.
    static double read(t_param_object *r, const char *text)
    {
        double v = 0.0;
        param_object_parameter_stringtovalue(r, &v, text);
        return v;
    }
};

TEST_F(Conversion, CurveDistanceAndSteps)
{
    t_param_object *r = numeric("0", "0. 1.", "10");
    set(r, "parameter_exponent", "2.");
    // With exponent 2 on the range 0 to 1, position 0.5 becomes 0.5 squared, 0.25, and the inverse
    // takes the root. Below, the distance -3 is clipped to 0 first and so gives the low end.
    EXPECT_DOUBLE_EQ(param_object_linear2real(r, 0.5), 0.25);
    EXPECT_DOUBLE_EQ(param_object_real2linear(r, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(param_object_real2distance(r, 0.25), 0.5);
    EXPECT_DOUBLE_EQ(param_object_distance2real(r, -3.0), 0.0);

    t_param_object *stepped = numeric("0", "0. 100.", "10");
    set(stepped, "parameter_steps", "5");
    // Five steps over 0 to 100 include both ends, so they lie 100 / (5 - 1) = 25 apart. 30 is 1.2
    // steps and goes to 25, 40 is 1.6 steps and goes to 50, and -10 is clipped to 0.
    EXPECT_DOUBLE_EQ(param_object_clip_and_step(stepped, 30), 25);
    EXPECT_DOUBLE_EQ(param_object_clip_and_step(stepped, 40), 50);
    EXPECT_DOUBLE_EQ(param_object_clip_and_step(stepped, -10), 0);

    // A range of one value: no curve, no division by zero.
    t_param_object *flat = numeric("0", "5. 5.", "10");
    set(flat, "parameter_exponent", "3.");
    EXPECT_DOUBLE_EQ(param_object_real2distance(flat, 5.0), 0.0);
    EXPECT_DOUBLE_EQ(param_object_distance2real(flat, 0.7), 5.0);
    EXPECT_DOUBLE_EQ(param_object_linear2real(flat, 9.0), 5.0);
}

// One row: the three settings as texts, the value to convert, and the display and edit texts it
// must give.
struct TextCase {
    const char *type, *range, *style;
    double value;
    const char *shown;
    const char *edited; // null: not checked
};

TEST_F(Conversion, DisplayAndEditTextsPerUnitStyle)
{
    // The rows sit at the points where the text changes form: milliseconds turn into seconds and
    // hertz into kilohertz, decimals shrink as the number grows, -70 dB shows as -inf, and a pan
    // of 0.3 shows as the centre. 0.2 semitones keeps its plus sign though it shows as 0, and an
    // Int of 49.9 is cut to 49.
    const TextCase cases[] = {
        {"0", "0. 20000.", "2", 9.5, "9.50 ms", "9.50"},
        {"0", "0. 20000.", "2", 999, "999 ms", "999"},
        {"0", "0. 20000.", "2", 1500, "1.50 s", "1500"},
        {"0", "0. 20000.", "2", 15000, "15.0 s", nullptr},
        {"0", "0. 20000.", "3", 440, "440 Hz", nullptr},
        {"0", "0. 20000.", "3", 2500, "2.50 kHz", nullptr},
        {"0", "-100. 10.", "4", -70, "-inf dB", "-140"},
        {"0", "-100. 10.", "4", -6.02, "-6.0 dB", "-6.0"},
        {"0", "-50. 50.", "6", 0.3, "C", "0"},
        {"0", "-50. 50.", "6", -12, "12L", "-12"},
        {"0", "-50. 50.", "6", 12, "12R", "12"},
        {"0", "-48. 48.", "7", 0.2, "+0 st", nullptr},
        {"0", "-48. 48.", "7", 0, "0 st", nullptr},
        {"0", "-48. 48.", "7", -3, "-3 st", "-3"},
        {"0", "0. 127.", "8", 60, "C3", "60"},
        {"0", "0. 127.", "8", 0, "C-2", nullptr},
        {"0", "0. 127.", "8", 127, "G8", nullptr},
        {"1", "0 100", "5", 49.9, "49 %", "49"},
        {"0", "0. 200.", "5", 5.5, "5.50 %", nullptr},
        {"0", "0. 1.", "10", 0.5, "0.50", "0.50"},
        {"1", "0 10", "10", 3.4, "3", "3"},
    };
    for (const TextCase &c : cases) {
        t_param_object *r = numeric(c.type, c.range, c.style);
        EXPECT_EQ(display(r, c.value), c.shown) << c.shown;
        if (c.edited) {
            EXPECT_EQ(edit(r, c.value), c.edited) << c.shown;
        }
    }

    // Values beyond a 64-bit integer show its nearest end.
    t_param_object *huge = numeric("0", "0. 1.", "0");
    // The ends are written straight into the record's fields, past the text settings, so that a
    // value of 1e300 lies within the range.
    huge->parameter_mmin = -1e300;
    huge->parameter_mmax = 1e300;
    // Converting a double beyond the integer's range is undefined in C++, so the value has to be
    // limited to the ends of the 64-bit type before the conversion.
    EXPECT_EQ(display(huge, 1e300), "9223372036854775807");
    set(huge, "parameter_unitstyle", "7");
    EXPECT_EQ(display(huge, -1e300), "-9223372036854775808 st");
}

TEST_F(Conversion, DisplayTextsReadBack)
{
    // Suffixes scale or sign the number: "1.5 s" is 1.5 * 1000 = 1500 and "12L" is -12. In style 0
    // the fraction is dropped, so "7.9" reads as 7.
    struct {
        const char *style;
        const char *text;
        double value;
    } const cases[] = {
        {"2", "1.5 s", 1500}, {"2", "250ms", 250}, {"3", "2.5 kHz", 2500}, {"6", "12L", -12},
        {"6", "12.6R", 12.6}, {"6", "C", 0},       {"8", "C3", 60},        {"1", "", 0},
        {"0", "7.9", 7},
    };
    for (const auto &c : cases) {
        t_param_object *r = numeric("0", "-20000. 20000.", c.style);
        EXPECT_DOUBLE_EQ(read(r, c.text), c.value) << c.text;
    }
    t_param_object *db = numeric("0", "-100. 10.", "4");
    // The result is minus infinity and not the range's low end of -100, so reading a text does not
    // clip it to the range.
    EXPECT_EQ(read(db, "-inf dB"), -std::numeric_limits<double>::infinity());
}

TEST_F(Conversion, EnumerationItemsAsText)
{
    t_param_object *r = record(owner());
    set(r, "parameter_type", "2");
    set(r, "parameter_enum", "off on");
    // An item's text reads as its position counted from 0, and a text that matches no item reads
    // as -1.
    EXPECT_EQ(read(r, "on"), 1);
    EXPECT_EQ(read(r, "ON"), -1) << "items compare exactly";
    EXPECT_EQ(display(r, 1.4), "on");
    EXPECT_EQ(display(r, 7), "") << "an index outside the items names none";
    EXPECT_EQ(display(r, -1), "");
    EXPECT_EQ(edit(r, 1), "1");
}

TEST_F(Conversion, NoteNames)
{
    struct {
        // The octave is n / 12 - 2: 60 gives 5 - 2 = 3, and 127 is 10 * 12 + 7, the G of octave 8.
        // Numbers above 127 show "+", and those below 0 show "-".
        long n;
        const char *name;
    } const shown[] = {{60, "C3"}, {0, "C-2"}, {127, "G8"}, {130, "+"}, {-1, "-"}, {13, "C#-1"}};
    for (const auto &c : shown) {
        char text[16];
        param_object_parameter_cnote2str(c.n, text, sizeof text, 0);
        EXPECT_STREQ(text, c.name) << c.n;
    }
    struct {
        // The letter's case does not matter. A name without an octave is taken in octave 0, which
        // starts at 24, so "D#" is 24 + 3 = 27. Plain digits pass through, and a text that is no
        // note gives -1.
        const char *text;
        long n;
    } const read[] = {{"C3", 60}, {"c#-1", 13}, {"D#", 27}, {"60", 60}, {"xyz", -1}, {"", -1}};
    for (const auto &c : read)
        EXPECT_EQ(param_object_parameter_note2num(c.text), c.n) << c.text;
}

TEST_F(Conversion, CustomUnitsFormatOrFollowTheValue)
{
    // A format that can take the one value is applied to it; other units follow the value as they
    // stand. printf would write through "%n" and fetch a second argument for "%*d", so these stay
    // plain text. "%d" gets the rounded value, 2.6 as 3, and "%%" prints one percent sign.
    struct {
        const char *units;
        double value;
        const char *shown;
    } const cases[] = {
        {"%.1f Hz", 440, "440.0 Hz"}, {"apples", 0.5, "0.50 apples"}, {"%n", 1, "1.00 %n"},
        {"%*d", 1, "1.00 %*d"},       {"%999d", 2, "2.00 %999d"},      {"%d steps", 2.6, "3 steps"},
        {"%s!", 0.25, "0.25!"},        {"%q", 1, "1.00 %q"},            {"100%% of %.0f", 7, "100% of 7"},
    };
    for (const auto &c : cases) {
        t_param_object *r = numeric("0", "0. 1000.", "9");
        set(r, "parameter_units", std::string("\"") + c.units + "\"");
        EXPECT_EQ(display(r, c.value), c.shown) << c.units;
    }
}

// The two conversions give results the built-in code would not: angle brackets round the number,
// and 42 whatever the text is.
struct OwnText {
    static void to_text(t_object *, double v, char *text, long size) { std::snprintf(text, size_t(size), "<%g>", v); }
    static void from_text(t_object *, double *v, const char *) { *v = 42; }
};

TEST_F(Conversion, AnOwnersConversionReplacesTheBuiltInOne)
{
    // A static local registers the class once. It has to exist before the box text below names it.
    static t_class *own = [] {
        t_class *c = patchertest::box_class("ptest_owntext");
        class_addmethod(c, as_method(OwnText::to_text), "valuetostring", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(OwnText::from_text), "stringtovalue", ATOMTYPE_CANT, 0);
        return c;
    }();
    (void)own;
    t_param_object *r = record(make_text("@vylclass ptest_owntext @patching_rect 0 0 20 20"));
    EXPECT_STREQ(param_object_parameter_string_get(r, 1.5, nullptr), "<1.5>");
    EXPECT_EQ(param_object_parameter_value_get(r, "anything"), 42);
    // With a pointer to fill, the call hands over a text that belongs to the caller, who must free
    // it; the call with a null pointer above leaves nothing to free.
    char *mine = nullptr;
    param_object_parameter_string_get(r, 2, &mine);
    ASSERT_NE(mine, nullptr);
    EXPECT_STREQ(mine, "<2>");
    sysmem_freeptr(mine);
}

TEST_F(Conversion, BlobAndFileHaveNoUnitStyle)
{
    t_param_object *r = record(owner());
    set(r, "parameter_type", "3");
    EXPECT_EQ(display(r, 1), "");
    // The style is put straight into the field, and the conversion answers it with -1 where the
    // type alone gave an empty text.
    r->parameter_unitstyle = 12;
    char text[8];
    EXPECT_EQ(param_object_parameter_valuetostring(r, 1, text, sizeof text), -1);
}

} // namespace
} // namespace paramtest
