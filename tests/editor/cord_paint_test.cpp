// The look of patch cords, painted off screen through a view's context:
// plain message cords, audio cords with their dashes (moved by a probe),
// multichannel audio cords (wider, in their own colour), texture cords in
// their fixed colour, the selection band, the loose end, the colour a
// cord reports, the plain one-pixel stroke with outlining off, and the
// stroked outline kept with the path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/outlet.h"

namespace {

using namespace patchertest;

class CordLook : public PatcherTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the view lives entirely within
        // the lifetime of what the base provides.
        PatcherTest::SetUp();
        editor_init();
        box_class("paintbox", {0, 1, 1});
        view = &static_cast<View *>(object_alloc(view_class()))->ob;
    }
    void TearDown() override
    {
        object_free(view);
        PatcherTest::TearDown();
    }
    t_object *box_at(double x, double y)
    {
        t_object *box = make_text("@vylclass paintbox");
        t_rect r = {x, y, 40, 20};
        jbox_set_patching_rect(box, &r);
        return box;
    }
    // A vertical cord from a box whose outlet carries the type (given
    // after connecting, as the test boxes' inlets take no typed data).
    t_object *cord(const char *type)
    {
        // The boxes cover y 10 to 30 and 90 to 110, so the cord hangs between them and the rows 40
        // to 79 sampled by the tests stay clear of both ends.
        t_object *a = box_at(10, 10), *b = box_at(10, 90);
        jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0);
        t_object *line = jpatcher_getpatchline(patcher, a, 0, b, 0);
        auto *out = static_cast<t_outlet *>(jbox_getoutlet(reinterpret_cast<t_jbox *>(a), 0));
        if (out && line) {
            // The type is written straight into the outlet after the connection exists, so the
            // paint method has to be initialised again for the cord to follow the new type.
            out->o_sym = type ? gensym(type) : nullptr;
            jpatchline_initpaintmethod(line);
        }
        return line;
    }
    void paint(t_object *line, Canvas &canvas, long selected = 0)
    {
        // The view borrows the canvas context for this one call and is reset to null afterwards,
        // so it never keeps a pointer to a canvas that has gone out of scope.
        patcherview_set_jgraphics(view, canvas.g);
        object_method(line, gensym("paint"), view, reinterpret_cast<void *>(selected), nullptr);
        patcherview_set_jgraphics(view, nullptr);
    }
    // The pixel column under the cord.
    static int column_of(t_object *line)
    {
        double x = 0, y = 0;
        EXPECT_EQ(KERNEL_ERR_NONE, jpatchline_getstartpoint(line, &x, &y));
        // Truncating gives the pixel that contains the point: a start at 14.5 lies in column 14.
        return static_cast<int>(std::trunc(x));
    }
    static t_jrgba paintcolor(t_object *line)
    {
        double v[4] = {0, 0, 0, 0};
        EXPECT_EQ(4, object_attr_getdouble_array(line, gensym("paintcolor"), 4, v));
        return {v[0], v[1], v[2], v[3]};
    }
    static t_jrgba patcher_color(t_object *patcher, const char *name)
    {
        // The count read is not checked here, unlike in paintcolor; a name the patcher does not
        // answer would leave the zeros, that is, transparent black.
        double v[4] = {0, 0, 0, 0};
        object_attr_getdouble_array(patcher, gensym(name), 4, v);
        return {v[0], v[1], v[2], v[3]};
    }
    t_object *view = nullptr;
};

// Compares each channel on the 0 to 255 scale and ignores alpha. A component of 0.2 becomes 51, so
// with the default tolerance 43 to 59 pass.
bool near_colour(const juce::Colour &px, const t_jrgba &c, int tolerance = 8)
{
    return std::abs(px.getRed() - static_cast<int>(std::lround(c.red * 255))) <= tolerance &&
           std::abs(px.getGreen() - static_cast<int>(std::lround(c.green * 255))) <= tolerance &&
           std::abs(px.getBlue() - static_cast<int>(std::lround(c.blue * 255))) <= tolerance;
}

// Down the cord's middle column: 'm' where the main colour shows, 'c' the
// contrasting one, '.' anything else.
std::string run_down(const Canvas &canvas, int x, int y0, int y1, const t_jrgba &main, const t_jrgba &contrast)
{
    std::string run;
    // One character per row with y1 excluded, so index i stands for row y0 + i and a run from 40
    // to 80 has 40 characters.
    for (int y = y0; y < y1; ++y) {
        juce::Colour px = canvas.image().getPixelAt(x, y);
        // Alpha is tested first, so a faint edge pixel counts as '.' whatever its colour; a pixel
        // close to both colours counts as 'm'.
        run += px.getAlpha() < 200 ? '.' : near_colour(px, main) ? 'm' : near_colour(px, contrast) ? 'c' : '.';
    }
    return run;
}

TEST_F(CordLook, EachTypeHasItsMainColour)
{
    struct Case {
        const char *type;
        const char *patcher_color; // null: the fixed texture colour
    } cases[] = {
        {nullptr, "default_plcolor"},
        {"signal", "default_sigplcolor"},
        {"multichannelsignal", "default_multichannelplcolor"},
        {"qiv_matrix", "default_matrixplcolor"},
        {"list", "default_plcolor"}, // a type without a painter is plain
    };
    for (const Case &c : cases) {
        t_object *line = cord(c.type);
        ASSERT_NE(nullptr, line) << (c.type ? c.type : "untyped");
        t_jrgba want = patcher_color(patcher, c.patcher_color), got = paintcolor(line);
        EXPECT_EQ(want.red, got.red) << (c.type ? c.type : "untyped");
        EXPECT_EQ(want.green, got.green) << (c.type ? c.type : "untyped");
        EXPECT_EQ(want.blue, got.blue) << (c.type ? c.type : "untyped");
        // A painter is expected for the three typed cases with a look of their own, and null for
        // the untyped cord and for "list", which fall back to plain drawing.
        EXPECT_EQ(c.type && std::string(c.type) != "list", jpatchline_getpainter(line) != nullptr);
    }
    // An untyped cord paints as "defpaintmethod" says; its own colour wins.
    t_object *line = cord(nullptr);
    // The outlet still has no type here, so both the audio colour and the painter can only come
    // from this attribute.
    object_attr_setsym(line, gensym("defpaintmethod"), gensym("signal"));
    EXPECT_EQ(patcher_color(patcher, "default_sigplcolor").green, paintcolor(line).green);
    EXPECT_NE(nullptr, jpatchline_getpainter(line));
    double own[4] = {0.1, 0.2, 0.3, 1};
    object_attr_setdouble_array(line, gensym("patchlinecolor"), 4, own);
    EXPECT_DOUBLE_EQ(0.2, paintcolor(line).green);
}

TEST_F(CordLook, AnAudioCordIsSolidUnderContrastingDashesThatAProbeMoves)
{
    t_object *line = cord("signal");
    ASSERT_NE(nullptr, line);
    // The contrast is derived from the colour the cord reports, so the test follows the patcher's
    // defaults instead of fixing colour values.
    const t_jrgba main = paintcolor(line), contrast = jgraphics_jrgba_contrasting(&main, 0.75);
    const int x = column_of(line);
    Canvas still(80, 120);
    paint(line, still);
    const std::string dashes = run_down(still, x, 40, 80, main, contrast);
    // Three equal rows are asked for where a dash is four long, which leaves one row for a blended
    // edge when dashes do not start on a whole pixel.
    EXPECT_NE(std::string::npos, dashes.find("mmm")) << dashes;
    EXPECT_NE(std::string::npos, dashes.find("ccc")) << dashes;
    // 4 on, 4 off: the pattern repeats every 8 pixels.
    EXPECT_EQ(dashes.substr(0, 24), dashes.substr(8, 24)) << dashes;

    // Each painting is compared with the one just before it, not with the still cord, so the
    // second probe must move the dashes again.
    std::string last = dashes;
    for (int step = 0; step < 2; ++step) {
        long redraw = 0;
        // The same value is sent both times and still has to shift the pattern. The method reports
        // through redraw that the cord needs painting again.
        object_method(line, gensym("showprobe"), reinterpret_cast<void *>(1), &redraw);
        EXPECT_EQ(1, redraw);
        Canvas probed(80, 120);
        paint(line, probed);
        const std::string moved = run_down(probed, x, 40, 80, main, contrast);
        EXPECT_NE(last, moved) << "each value shifts the dashes";
        last = moved;
    }
}

// How many pixels' worth of cord cover row y, edges counted by their alpha.
double width_across(const Canvas &canvas, int x, int y)
{
    // Sums partial coverage over 17 columns: alphas of 255, 255 and 64 give about 2.25, so widths
    // that are not whole pixels can be compared.
    double covered = 0;
    for (int k = x - 8; k <= x + 8; ++k)
        covered += canvas.alpha(k, y) / 255.0;
    return covered;
}

TEST_F(CordLook, AMultichannelCordIsAWiderAudioCordInItsOwnColour)
{
    struct Case {
        const char *type;
        const char *patcher_color;
    } cases[] = {{"signal", "default_sigplcolor"}, {"multichannelsignal", "default_multichannelplcolor"}};
    double widths[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const Case &c = cases[k];
        t_object *line = cord(c.type);
        ASSERT_NE(nullptr, line) << c.type;
        // Taken from the patcher rather than from the cord, so the dashes are matched against the
        // expected default and not against whatever the cord reports.
        const t_jrgba main = patcher_color(patcher, c.patcher_color);
        const t_jrgba contrast = jgraphics_jrgba_contrasting(&main, 0.75);
        EXPECT_NEAR(main.blue, paintcolor(line).blue, 1e-9) << c.type;
        const int x = column_of(line);
        Canvas still(80, 120);
        paint(line, still);
        const std::string dashes = run_down(still, x, 40, 80, main, contrast);
        EXPECT_NE(std::string::npos, dashes.find("mmm")) << c.type << ": " << dashes;
        EXPECT_NE(std::string::npos, dashes.find("ccc")) << c.type << ": " << dashes;
        // Compares rows 40 to 63 with rows 48 to 71, three whole periods of 8, so the phase at
        // which the dashes begin does not matter.
        EXPECT_EQ(dashes.substr(0, 24), dashes.substr(8, 24)) << c.type << " 4 on, 4 off: " << dashes;
        // Picks the middle of the first three main-coloured rows, away from the dash's ends: a run
        // found at index 2 gives row 43.
        const int solid = 40 + static_cast<int>(dashes.find("mmm")) + 1; // a row in the main colour
        widths[k] = width_across(still, x, solid);
        if (k == 1) { // the grey outline shows beside the middle
            // Looks only at red, so it relies on the default multichannel colour having a red at
            // least 8 below that of the outline.
            EXPECT_GE(still.image().getPixelAt(x + 1, solid).getRed() - std::lround(main.red * 255), 8);
        }

        long redraw = 0;
        object_method(line, gensym("showprobe"), reinterpret_cast<void *>(1), &redraw);
        EXPECT_EQ(1, redraw) << c.type;
        Canvas probed(80, 120);
        paint(line, probed);
        EXPECT_NE(dashes, run_down(probed, x, 40, 80, main, contrast)) << c.type << ": a probe moves the dashes";
        EXPECT_EQ(c.type == std::string("multichannelsignal"), editor_cord_paints_multichannel(line) != 0);
    }
    // W' is 2 for the patcher's cord width of 3 (the outline's half pixel
    // adds to the covered width); the multichannel cord is 1.5 wider.
    EXPECT_NEAR(2.25, widths[0], 0.5);
    // Subtracting cancels the edge coverage that both cords have in common; a difference from 1 to
    // 2 pixels passes.
    EXPECT_NEAR(1.5, widths[1] - widths[0], 0.5) << widths[0] << " " << widths[1];
}

TEST_F(CordLook, ATextureCordIsLightBlueWhateverThePatcherColours)
{
    // Both defaults turn red before the cord is made. Had the cord taken either one, its green
    // would be 0 instead of 198/255, about 0.78.
    double red[4] = {1, 0, 0, 1};
    object_attr_setdouble_array(patcher, gensym("default_matrixplcolor"), 4, red);
    object_attr_setdouble_array(patcher, gensym("default_plcolor"), 4, red);
    t_object *line = cord("qiv_gl_texture");
    ASSERT_NE(nullptr, line);
    const t_jrgba blue = {142 / 255.0, 198 / 255.0, 243 / 255.0, 1};
    EXPECT_NEAR(blue.green, paintcolor(line).green, 1e-9);
    Canvas canvas(80, 120);
    paint(line, canvas);
    const std::string run = run_down(canvas, column_of(line), 40, 80, blue, jgraphics_jrgba_contrasting(&blue, 0.75));
    EXPECT_NE(std::string::npos, run.find("mmm")) << run;
    // A single 'c' is enough because the gaps are only 2 rows long, too short for the run of three
    // asked of audio cords. The period is 6, so the next check compares four whole periods.
    EXPECT_NE(std::string::npos, run.find('c')) << "solid contrast under the dashes: " << run;
    EXPECT_EQ(run.substr(0, 24), run.substr(6, 24)) << "4 on, 2 off: " << run;
}

TEST_F(CordLook, ThePlainCordFillsItsOutlineAndASelectionAddsABand)
{
    t_object *line = cord(nullptr);
    ASSERT_NE(nullptr, line);
    const int x = column_of(line);
    Canvas plain(80, 120);
    paint(line, plain);
    EXPECT_TRUE(near_colour(plain.image().getPixelAt(x, 60), paintcolor(line), 30));
    // A band 5 wide reaches about 2.5 pixels to each side of the cord's middle, so x + 2 lies
    // inside it while x + 4 and x + 5 lie outside.
    EXPECT_LT(plain.alpha(x + 4, 60), 10) << "no band when not selected";

    Canvas selected(80, 120);
    paint(line, selected, 1);
    EXPECT_GT(selected.alpha(x + 2, 60), 40) << "the 5-wide selection band";
    EXPECT_LT(selected.alpha(x + 5, 60), 10);

    object_attr_setlong(line, gensym("editactive"), 1);
    Canvas editing(80, 120);
    paint(line, editing, 1);
    // The cord is still painted as selected, so only editactive can have removed the band. It also
    // shows that the cord itself does not reach x + 2, so the alpha found there before was the
    // band's.
    EXPECT_LT(editing.alpha(x + 2, 60), 10) << "a cord being edited shows no selection";
}

// With outlining off a plain cord is a stroke of one pixel in its colour;
// turned on again, its filled outline comes back, about three pixels wide.
TEST_F(CordLook, WithOutliningOffThePlainCordIsAOnePixelStroke)
{
    t_object *line = cord(nullptr);
    ASSERT_NE(nullptr, line);
    const int x = column_of(line);
    // Counts whole pixels with alpha above 100, so a faint edge adds nothing; width_across would
    // add its fraction.
    auto width_at = [&](const Canvas &canvas, int y) {
        int covered = 0;
        for (int dx = -6; dx <= 6; ++dx)
            covered += canvas.alpha(x + dx, y) > 100;
        return covered;
    };
    // Off comes before on with the same cord, so the second pass shows that the outline returns
    // without the cord being made again.
    for (char outlined : {0, 1}) {
        SCOPED_TRACE(outlined ? "outlined" : "plain");
        object_attr_setchar(patcher, gensym("outlinedcords"), outlined);
        Canvas canvas(80, 120);
        paint(line, canvas);
        EXPECT_TRUE(near_colour(canvas.image().getPixelAt(x, 60), paintcolor(line), 30));
        if (outlined) {
            // The bound is 2 although the outline is about three pixels wide, since an edge pixel
            // may fall below the alpha limit.
            EXPECT_GE(width_at(canvas, 60), 2);
        } else {
            EXPECT_EQ(width_at(canvas, 60), 1);
        }
    }
}

TEST_F(CordLook, NothingIsPaintedWithoutAContextAndTheOutlineIsKept)
{
    t_object *line = cord(nullptr);
    ASSERT_NE(nullptr, line);
    // This view has never been given a context, so the paint method must cope with having none;
    // there is no canvas to inspect, and returning normally is the check.
    object_method(line, gensym("paint"), view, nullptr, nullptr); // the view paints nothing now
    t_jpath *outline = jpatchline_getstrokedpath(line);
    ASSERT_NE(nullptr, outline);
    // Equal pointers mean the path was kept, not rebuilt. The test does not free it, as the cord
    // goes on using it.
    EXPECT_EQ(outline, jpatchline_getstrokedpath(line)) << "made once per path";
    Canvas canvas(80, 120);
    paint(line, canvas);
    EXPECT_EQ(outline, jpatchline_getstrokedpath(line)) << "a paint reuses it";
    EXPECT_EQ(nullptr, jpatchline_getstrokedpath(nullptr));
}

TEST_F(CordLook, ACordWithALooseEndShowsAGreyDotThere)
{
    t_atom args[3];
    atom_setobj(args, patcher);
    // Only one box is passed, so the cord has no second box to end at and its far end stays loose.
    atom_setobj(args + 1, box_at(10, 10));
    atom_setlong(args + 2, 0);
    auto *line = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatchline"), 3, args));
    ASSERT_NE(nullptr, line);
    // This point, 60 by 100, is where the dot is expected.
    jpatchline_insertsegment(line, -1, 60, 100);
    Canvas canvas(120, 140);
    paint(line, canvas);
    const t_jrgba grey = {0.7, 0.7, 0.7, 1};
    // Samples lie on opposite sides of the point, up-left here and down-right next, so a dot off
    // centre would fail one of them. With 6 across it spans 57 to 63, which leaves column 65
    // empty.
    EXPECT_TRUE(near_colour(canvas.image().getPixelAt(59, 99), grey, 6));
    EXPECT_TRUE(near_colour(canvas.image().getPixelAt(61, 101), grey, 6));
    EXPECT_LT(canvas.alpha(65, 100), 10) << "6 across";
    // Made directly rather than through the patcher's connect call, the cord is freed by the test
    // itself while its patcher and box still exist.
    object_free(line);
}

} // namespace
