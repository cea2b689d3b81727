// The patcher's operations on several boxes: moving and sizing them
// (cords between moved boxes keep their shape), the stacking order,
// scaling, the grid; snapping to the grid, to boxes and to cords; hit
// testing, the box filters, sorting and the arrow-key navigation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "recording_view.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/linklist.h"

namespace {

using namespace patchertest;

// Checks the patcher's box operations against a live patcher and a view that records the calls it
// gets. The fixture builds both before each test; the tests then place boxes by rectangle, run an
// operation by message through send() or by a direct jpatcher_ call, and read back rectangles,
// stacking order or output arguments. Steps inside a test build on each other: boxes stay where
// the step before left them, so the expected numbers add up down the test. Calls that depend on
// what is visible take the view, whose canvas rectangle and presentation flag some tests change
// midway.
class PatcherGeometry : public PatcherTest {
protected:
    void SetUp() override
    {
        // The base class goes first: the view on the next lines is made from the patcher.
        PatcherTest::SetUp();
        box_class("geombox", {0, 2, 2});
        view = editorsupport::recording_view_new(patcher);
        // Large enough to cover the boxes the tests place, since snapping passes over boxes
        // outside this rectangle.
        view->visiblecanvasrect = {0, 0, 2000, 2000};
        extra.push_back(&view->ob);
    }
    t_object *box_at(double x, double y, double w, double h)
    {
        // std::to_string writes six decimals, so a coordinate finer than that would be rounded on
        // its way through the text.
        std::string text = "@vylclass geombox @patching_rect " + std::to_string(x) + " " + std::to_string(y) + " " +
                           std::to_string(w) + " " + std::to_string(h);
        return make_text(text.c_str());
    }
    static t_rect rect_of(t_object *box)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(box, &r);
        return r;
    }
    static t_atom obj(t_object *o)
    {
        t_atom a;
        atom_setobj(&a, o);
        return a;
    }
    static std::vector<t_atom> objs(std::initializer_list<t_object *> boxes)
    {
        std::vector<t_atom> atoms;
        for (t_object *b : boxes)
            atoms.push_back(obj(b));
        return atoms;
    }
    // Sends a message by name, so the test also covers the selector's binding and its argument
    // unpacking. The arguments come by value because the call wants a mutable array.
    t_atom_long send(const char *selector, std::vector<t_atom> args)
    {
        t_atom rv;
        // Preset to 0, so a message that leaves the return atom alone reads as 0 here.
        atom_setlong(&rv, 0);
        object_method_typed(patcher, gensym(selector), static_cast<long>(args.size()), args.data(), &rv);
        return atom_getlong(&rv);
    }
    // Lists the boxes from back to front: index 0 is the rearmost, and a newly made box comes
    // last.
    std::vector<t_object *> order()
    {
        std::vector<t_object *> boxes;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            boxes.push_back(b);
        return boxes;
    }
    // Connects, then looks the cord up by its two ends. The result is null when no such cord
    // exists, which callers assert against before using it.
    t_object *line_between(t_object *a, long outlet, t_object *b, long inlet)
    {
        jpatcher_connectobj(patcher, a, outlet, b, inlet, 0, nullptr, 0);
        return jpatcher_getpatchline(patcher, a, outlet, b, inlet);
    }
    std::vector<t_pt> midpoints(t_object *line)
    {
        // Room for 64 points; the resize below cuts the vector to the number the call reports.
        std::vector<t_pt> points(64);
        long n = jpatchline_get_midpoints(line, points.data(), 64);
        points.resize(static_cast<size_t>(n));
        return points;
    }

    // Null until SetUp has run. Tests pass its ob member wherever a patcher call asks for a view.
    editorsupport::RecordingView *view = nullptr;
};

// Compares with gtest's few-ulp tolerance, and a mismatch doesn't end the test, so the wrong
// members are reported together.
void expect_rect(const t_rect &want, const t_rect &got)
{
    EXPECT_DOUBLE_EQ(want.x, got.x);
    EXPECT_DOUBLE_EQ(want.y, got.y);
    EXPECT_DOUBLE_EQ(want.width, got.width);
    EXPECT_DOUBLE_EQ(want.height, got.height);
}

t_atom sym(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

// Makes a float atom even for whole numbers, so num(10) reaches the patcher as 10.0.
t_atom num(double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    return a;
}

TEST_F(PatcherGeometry, MovingBoxesCarriesTheCordsBetweenThem)
{
    t_object *a = box_at(10, 10, 40, 20), *b = box_at(10, 200, 40, 20);
    t_object *line = line_between(a, 0, b, 0);
    ASSERT_NE(nullptr, line);
    // Four numbers make two mid-points, (100, 80) and (100, 120), as x and y pairs.
    t_atom points[4] = {num(100), num(80), num(100), num(120)};
    object_attr_setvalueof(line, gensym("midpoints"), 4, points);
    ASSERT_EQ(2u, midpoints(line).size());
    std::vector<t_pt> before = midpoints(line);

    // The message takes the rectangle attribute's name, the x and y offsets, then the boxes.
    std::vector<t_atom> args = {sym("patching_rect"), num(10), num(0), obj(a)};
    EXPECT_EQ(0, send("moveboxes", args));
    expect_rect({20, 10, 40, 20}, rect_of(a));
    EXPECT_DOUBLE_EQ(before[1].x, midpoints(line)[1].x); // a alone: the trail stays

    // The unknown id between the two boxes is passed over and doesn't stop the move. With both
    // ends of the cord in the list, its mid-points move too: x goes from 100 to 110 and y stays.
    args = {sym("patching_rect"), num(10), num(0), obj(a), sym("no-such-id"), obj(b)};
    EXPECT_EQ(0, send("moveboxes", args));
    expect_rect({30, 10, 40, 20}, rect_of(a));
    expect_rect({20, 200, 40, 20}, rect_of(b));
    EXPECT_DOUBLE_EQ(before[1].x + 10, midpoints(line)[1].x);
    EXPECT_DOUBLE_EQ(before[1].y, midpoints(line)[1].y);

    // Offsets without a box are refused with -1, and the rectangle stays as the second move left
    // it, x = 30.
    args = {sym("patching_rect"), num(10), num(0)};
    EXPECT_EQ(-1, jpatcher_moveboxes(patcher, nullptr, 3, args.data()));
    EXPECT_EQ(-1, jpatcher_sizeboxes(patcher, nullptr, 3, args.data()));
    expect_rect({30, 10, 40, 20}, rect_of(a));

    // Sizing adds to the width and height and leaves the corner alone: 40 + 5 = 45 and 20 + 7 =
    // 27.
    args = {sym("patching_rect"), num(5), num(7), obj(a)};
    EXPECT_EQ(0, send("sizeboxes", args));
    expect_rect({30, 10, 45, 27}, rect_of(a));
}

TEST_F(PatcherGeometry, StackingKeepsTheMovedBoxesInOrder)
{
    for (int k = 0; k < 5; ++k)
        box_at(10 * k, 0, 10, 10);
    std::vector<t_object *> boxes = order();
    // From 0 1 2 3 4, bringing 1 and 3 to the front gives 0 2 4 1 3; sending them to the back then
    // gives 1 3 0 2 4. The pair keeps its own order both ways.
    std::vector<t_atom> moved = objs({boxes[1], boxes[3]});
    EXPECT_EQ(0, jpatcher_bringtofront(patcher, nullptr, 2, moved.data()));
    std::vector<t_object *> now = order();
    EXPECT_EQ(boxes[1], now[3]);
    EXPECT_EQ(boxes[3], now[4]);
    send("sendtoback", objs({boxes[1], boxes[3]}));
    now = order();
    EXPECT_EQ(boxes[1], now[0]);
    EXPECT_EQ(boxes[3], now[1]);

    send("includebg", objs({boxes[4]}));
    EXPECT_EQ(1, jbox_get_background(boxes[4]));
    send("excludebg", objs({boxes[4]}));
    EXPECT_EQ(0, jbox_get_background(boxes[4]));
}

// A factor is measured against the unscaled size, not multiplied onto the last result: a second 2
// changes nothing, and 1 brings the first rectangle back. The results also show the limits: 20
// acts as 10 (x = 100) and 0.5 acts as 1 (x = 10).
TEST_F(PatcherGeometry, ScalingIsRelativeToTheCurrentScale)
{
    t_object *a = box_at(10, 20, 30, 40);
    struct Case {
        double factor;
        t_rect want;
    } cases[] = {
        {2, {20, 40, 60, 80}},      {2, {20, 40, 60, 80}},   {1, {10, 20, 30, 40}},
        {20, {100, 200, 300, 400}}, {0.5, {10, 20, 30, 40}},
    };
    for (const Case &c : cases) {
        jpatcher_scale(patcher, c.factor);
        expect_rect(c.want, rect_of(a));
    }
}

// The font scale works as the box scale does, on the boxes that have a
// font attribute; a box without one keeps the size it has.
TEST_F(PatcherGeometry, FontScalingIsRelativeToTheCurrentFontScale)
{
    box_class("geomfontbox", {BOXFLAG_FONTATTR, 1, 1});
    t_object *text = make_text("@vylclass geomfontbox @patching_rect 0 0 50 20 @fontsize 12");
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(12, jbox_get_fontsize(text));
    t_object *plain = box_at(10, 20, 30, 40);
    const double plain_size = jbox_get_fontsize(plain);
    const double factors[] = {2, 2, 1, 20, 0.5};
    // From size 12, with the same limits as box scaling: 20 gives 12 * 10 = 120, and 0.5 gives 12.
    const double want[] = {24, 24, 12, 120, 12};
    for (size_t k = 0; k < std::size(factors); ++k) {
        jpatcher_scalefonts(patcher, factors[k]);
        EXPECT_DOUBLE_EQ(want[k], jbox_get_fontsize(text)) << factors[k];
    }
    // The message form gives 12 * 3 = 36, since the last factor left the scale at 1.
    t_atom three = num(3);
    object_method_typed(patcher, gensym("scalefonts"), 1, &three, nullptr);
    EXPECT_DOUBLE_EQ(36, jbox_get_fontsize(text));
    EXPECT_EQ(plain_size, jbox_get_fontsize(plain));
    expect_rect({10, 20, 30, 40}, rect_of(plain));
}

TEST_F(PatcherGeometry, AGridFinerThanAPixelIsRefusedButStillSnaps)
{
    std::vector<std::string> &calls = *view->calls;
    // Drops the calls made during set-up, so the search below can only find one caused by setting
    // the grid.
    calls.clear();
    t_atom half = num(0.5);
    object_attr_setvalueof(patcher, gensym("gridsize"), 1, &half);
    double gx = 0, gy = 0;
    jpatcher_get_gridsize(patcher, &gx, &gy);
    // Both spacings keep the default of 15, yet the view is still told to snap to the grid.
    EXPECT_EQ(15, gx);
    EXPECT_EQ(15, gy);
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "patcher:snaptogrid"));
    // Each axis is judged by itself: 20 is taken for x, while 0.5 is refused and y stays at 15.
    t_atom two[2] = {num(20), num(0.5)};
    object_attr_setvalueof(patcher, gensym("gridsize"), 2, two);
    jpatcher_get_gridsize(patcher, &gx, &gy);
    EXPECT_EQ(20, gx);
    EXPECT_EQ(15, gy);
    t_atom off[2] = {num(0), num(-1)}; // no grid is a spacing too
    object_attr_setvalueof(patcher, gensym("gridsize"), 2, off);
    jpatcher_get_gridsize(patcher, &gx, &gy);
    EXPECT_EQ(0, gx);
    EXPECT_EQ(-1, gy);
    // With an x spacing of 0 the point is left as it is. Null may be passed for an axis that isn't
    // wanted.
    double x = 22;
    jpatcher_snappointtogrid(patcher, &x, nullptr);
    EXPECT_EQ(22, x);
}

TEST_F(PatcherGeometry, GridSnapsToTheNearestMultipleHalvesAwayFromZero)
{
    // With the default spacing of 15: 22 / 15 is about 1.47 and rounds to 1, giving 15; 23 / 15 is
    // about 1.53 and gives 30. The halves 7.5 and -7.5 go outwards to 15 and -15.
    const double cases[][2] = {{22, 15}, {23, 30}, {-22, -15}, {-23, -30}, {7.5, 15}, {-7.5, -15}, {0, 0}};
    for (const auto &c : cases) {
        double x = c[0];
        jpatcher_snappointtogrid(patcher, &x, nullptr);
        EXPECT_DOUBLE_EQ(c[1], x) << c[0];
    }
}

TEST_F(PatcherGeometry, PointsSnapToTheBoxTheyAreNear)
{
    t_object *at100 = box_at(100, 100, 50, 20);
    t_object *at109 = box_at(109, 300, 50, 20);
    (void)at109;
    // The last argument, 5, is the reach. The left edge at 100 is 3 away and qualifies; the one at
    // 109 is 6 away and doesn't. y = 500 lies far below both boxes, so only the horizontal
    // distance counts here.
    double x = 103, y = 500;
    EXPECT_EQ(at100, jpatcher_snappointtoobject(patcher, &view->ob, &x, &y, 0, nullptr, 0, nullptr, 1, 5));
    EXPECT_DOUBLE_EQ(100, x);

    // Of two qualifying boxes, the one containing the point wins.
    t_object *container = box_at(104, 600, 50, 20);
    // Now 100 is 3.5 away and 104 is 0.5 away, both within reach, and y = 610 falls in the new
    // box's span of 600 to 620.
    x = 103.5;
    y = 610;
    t_object *snapped = jpatcher_snappointtoobject(patcher, &view->ob, &x, &y, 0, nullptr, 0, nullptr, 1, 5);
    EXPECT_EQ(container, snapped);
    EXPECT_DOUBLE_EQ(104, x);

    // Excluded boxes and boxes outside the visible canvas never win; no
    // candidate leaves the point alone.
    std::vector<t_atom> exclude = objs({container});
    // The call before moved x to 104, so it is set again.
    x = 103.5;
    EXPECT_EQ(at100, jpatcher_snappointtoobject(patcher, &view->ob, &x, &y, 0, nullptr, 1, exclude.data(), 1, 5));
    view->visiblecanvasrect = {0, 0, 50, 50};
    x = 103;
    EXPECT_EQ(nullptr, jpatcher_snappointtoobject(patcher, &view->ob, &x, &y, 0, nullptr, 0, nullptr, 1, 5));
    EXPECT_DOUBLE_EQ(103, x);
    // Restored so that the null result below comes from the 7 in place of 1, and not from the
    // boxes being out of view; x is still 103, within reach of 100.
    view->visiblecanvasrect = {0, 0, 2000, 2000};
    EXPECT_EQ(nullptr, jpatcher_snappointtoobject(patcher, &view->ob, &x, &y, 0, nullptr, 0, nullptr, 7, 5));
}

// The candidate array is filtered in place: n goes in as the number of candidates and comes out as
// the number kept, with the kept ones moved to the front of the array.
TEST_F(PatcherGeometry, ExcludingBoxesKeepsTheRestInTheirOrder)
{
    t_object *b[5] = {box_at(0, 0, 10, 10), box_at(20, 0, 10, 10), box_at(40, 0, 10, 10), box_at(60, 0, 10, 10),
                      box_at(80, 0, 10, 10)};
    t_object *outside = box_at(100, 0, 10, 10);
    struct Case {
        std::vector<t_atom> candidates, exclude, kept;
    } cases[] = {
        {objs({b[0], b[1], b[2], b[3], b[4]}), objs({b[3], b[1]}), objs({b[0], b[2], b[4]})},
        // Far more excluded than candidates, some of them not candidates.
        {objs({b[4], b[2]}), objs({b[0], b[1], b[2], b[3], outside}), objs({b[4]})},
        // A box excluded twice, and an atom that is no box.
        {objs({b[0], b[1]}), {obj(b[1]), sym("x"), obj(b[1])}, objs({b[0]})},
        {objs({b[0], b[1]}), objs({outside}), objs({b[0], b[1]})},
        {objs({b[0]}), objs({b[0]}), {}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        Case &c = cases[k];
        long n = static_cast<long>(c.candidates.size());
        ASSERT_EQ(KERNEL_ERR_NONE, jpatcher_excludeboxes(patcher, static_cast<long>(c.exclude.size()),
                                                         c.exclude.data(), &n, c.candidates.data()));
        // An assertion that stops the test, because the loop below indexes kept by n.
        ASSERT_EQ(static_cast<long>(c.kept.size()), n) << k;
        for (long i = 0; i < n; ++i)
            EXPECT_EQ(atom_getobj(&c.kept[i]), atom_getobj(&c.candidates[i])) << k << " " << i;
    }
}

TEST_F(PatcherGeometry, ABoxSnapsSidewaysToStraightenACordIntoIt)
{
    t_object *source = box_at(100, 100, 60, 20);
    t_object *dragged = box_at(100, 200, 60, 20);
    t_object *line = line_between(source, 0, dragged, 1);
    ASSERT_NE(nullptr, line);
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_getstartpoint(line, &sx, &sy);
    jpatchline_getendpoint(line, &ex, &ey);
    t_rect r = rect_of(dragged);
    // The cord's end moves with the box, from ex to ex + (sx + 3 - ex) = sx + 3. That is within
    // the reach of 5 passed below.
    r.x += sx + 3 - ex; // the start 3 pixels left of the end
    jbox_set_patching_rect(dragged, &r);

    // Starting values that differ from both the expected match and the -1 for no match, so ionum
    // must have been written by the call.
    long ionum = -2, atinlet = -1;
    double x = 0, y = 0, ox = 0, oy = 0;
    jpatcher_snapobjecttoconnection(patcher, dragged, 0, nullptr, 0, 1, &ionum, &x, &y, &atinlet, &ox, &oy, 5);
    EXPECT_EQ(1, ionum);
    EXPECT_EQ(1, atinlet);
    // The suggested shift is 3 to the left, which would put the cord's end straight below its
    // start.
    EXPECT_NEAR(-3, ox - x, 1e-9);

    // Not with mid-points, nor running upwards.
    jpatchline_insertsegment(line, -1, sx, sy + 40);
    jpatcher_snapobjecttoconnection(patcher, dragged, 0, nullptr, 0, 1, &ionum, &x, &y, &atinlet, &ox, &oy, 5);
    EXPECT_EQ(-1, ionum);
    // The cord is straight again, so the next -1 comes from its direction alone: at y = 0 the
    // dragged box sits above the source at y = 100.
    jpatchline_removesegment(line, 0);
    r.y = 0;
    jbox_set_patching_rect(dragged, &r);
    jpatcher_snapobjecttoconnection(patcher, dragged, 0, nullptr, 0, 1, &ionum, &x, &y, &atinlet, &ox, &oy, 5);
    EXPECT_EQ(-1, ionum);
}

TEST_F(PatcherGeometry, TheFrontBoxIsHitUntilItIsSentBack)
{
    box_at(100, 100, 60, 40);
    box_at(120, 110, 60, 40);
    // The names hold for the initial stacking only; after sendtoback below, the box called front
    // is the rear one.
    t_object *back = order()[0], *front = order()[1];
    long part = 0, extra_value = 0;
    t_object *hit = nullptr;
    // The boxes cover x 100 to 160, y 100 to 140 and x 120 to 180, y 110 to 150, so (130, 125)
    // lies in both and stacking decides.
    EXPECT_EQ(KERNEL_ERR_NONE, jpatcher_hittest(patcher, &view->ob, &part, &hit, &extra_value, 130, 125));
    EXPECT_EQ(front, hit);
    EXPECT_NE(0, part);
    std::vector<t_atom> all = objs({back, front});
    t_object *nearest = nullptr;
    jpatcher_nearestbox(patcher, &view->ob, 2, all.data(), &nearest, 130, 125);
    EXPECT_EQ(front, nearest);

    send("sendtoback", objs({front}));
    jpatcher_hittest(patcher, &view->ob, &part, &hit, &extra_value, 130, 125);
    EXPECT_EQ(back, hit);
    jpatcher_nearestbox(patcher, &view->ob, 2, all.data(), &nearest, 130, 125);
    EXPECT_EQ(back, nearest);

    // Away from both, the nearer one.
    t_rect right = {400, 100, 60, 40};
    jbox_set_patching_rect(front, &right);
    // From x = 300 the moved box starts 100 away and the other ends 140 away. Distance decides
    // here, although the moved box is now the rear one.
    jpatcher_nearestbox(patcher, &view->ob, 2, all.data(), &nearest, 300, 125);
    EXPECT_EQ(front, nearest);
    // Without a view the hit test fails, and it clears the box that the earlier call had stored in
    // hit.
    EXPECT_EQ(KERNEL_ERR_GENERIC, jpatcher_hittest(patcher, nullptr, &part, &hit, &extra_value, 0, 0));
    EXPECT_EQ(nullptr, hit);
}

TEST_F(PatcherGeometry, BoxesThatAreNotShownOrIgnoreClicksAreNeverHit)
{
    t_object *a = box_at(100, 100, 60, 40);
    long part = 0, extra_value = 0;
    t_object *hit = nullptr;
    struct Case {
        const char *what;
        // The lambdas capture by reference, so they act on this test's box, patcher and view. Each
        // undo must fully reverse its apply, as the next case starts from a box that can be hit.
        std::function<void()> apply, undo;
    } cases[] = {
        {"hidden", [&] { jbox_set_hidden(a, 1); }, [&] { jbox_set_hidden(a, 0); }},
        {"ignoreclick", [&] { object_attr_setchar(a, gensym("ignoreclick"), 1); },
         [&] { object_attr_setchar(a, gensym("ignoreclick"), 0); }},
        {"background under bglocked",
         [&] {
             jbox_set_background(a, 1);
             object_attr_setchar(patcher, gensym("bglocked"), 1);
         },
         [&] {
             object_attr_setchar(patcher, gensym("bglocked"), 0);
             jbox_set_background(a, 0);
         }},
        {"outside the presentation", [&] { view->presentation = 1; }, [&] { view->presentation = 0; }},
    };
    for (const Case &c : cases) {
        // Run before each change too: it shows that the box can be hit and that the last undo
        // worked, and it fills hit and part so that the zeros below must come from the second
        // call.
        jpatcher_hittest(patcher, &view->ob, &part, &hit, &extra_value, 120, 120);
        EXPECT_EQ(a, hit) << c.what;
        c.apply();
        jpatcher_hittest(patcher, &view->ob, &part, &hit, &extra_value, 120, 120);
        EXPECT_EQ(nullptr, hit) << c.what;
        EXPECT_EQ(0, part) << c.what;
        c.undo();
    }
}

TEST_F(PatcherGeometry, SpanTakesInTheCordsBetweenTheBoxes)
{
    t_object *a = box_at(10, 10, 50, 20), *b = box_at(100, 40, 30, 20);
    ASSERT_NE(nullptr, line_between(a, 0, b, 0));
    t_rect r = {0, 0, 0, 0};
    // A count of 0 with no array means the patcher's own boxes. They reach from 10 to 100 + 30 =
    // 130 across and from 10 to 40 + 20 = 60 down, giving 120 by 50.
    jpatcher_boxspan(patcher, &view->ob, 0, nullptr, &r);
    expect_rect({10, 10, 120, 50}, r);
}

TEST_F(PatcherGeometry, ArrowKeysPreferTheSameRow)
{
    t_object *from = box_at(100, 100, 50, 20);
    t_object *row = box_at(200, 100, 50, 20);
    t_object *lower = box_at(180, 160, 50, 20);
    t_object *next = nullptr;
    // The lower box starts closer in x, 180 against 200, but the one level with the start wins.
    jpatcher_findnextbox(patcher, &view->ob, from, 4, 0, nullptr, &next);
    EXPECT_EQ(row, next);
    jpatcher_findnextbox(patcher, &view->ob, from, 2, 0, nullptr, &next);
    EXPECT_EQ(lower, next);
    // next still holds the lower box from the call before, so null shows that a search without a
    // result clears it.
    jpatcher_findnextbox(patcher, &view->ob, from, 3, 0, nullptr, &next);
    EXPECT_EQ(nullptr, next);
    jpatcher_findnextbox(patcher, &view->ob, from, 9, 0, nullptr, &next);
    EXPECT_EQ(nullptr, next);
}

// Sorting one way keeps equal positions in the order given; the other way yields the exact
// reverse, so the two boxes at x = 30 change places.
TEST_F(PatcherGeometry, SortingByPositionIsStableOneWayAndSwapsTheOther)
{
    t_object *first30 = box_at(30, 0, 10, 10), *at10 = box_at(10, 0, 10, 10), *second30 = box_at(30, 50, 10, 10);
    std::vector<t_object *> stacked = order();
    std::vector<t_atom> boxes = objs({first30, at10, second30});
    jpatcher_sortboxes_byxpos_sym(patcher, gensym("patching_rect"), 1, 3, boxes.data());
    EXPECT_EQ(at10, atom_getobj(&boxes[0]));
    EXPECT_EQ(first30, atom_getobj(&boxes[1]));
    EXPECT_EQ(second30, atom_getobj(&boxes[2]));
    boxes = objs({first30, at10, second30});
    jpatcher_sortboxes_byxpos_sym(patcher, gensym("patching_rect"), 0, 3, boxes.data());
    EXPECT_EQ(second30, atom_getobj(&boxes[0]));
    EXPECT_EQ(first30, atom_getobj(&boxes[1]));
    EXPECT_EQ(at10, atom_getobj(&boxes[2]));
    // Given as rear, front, middle, the boxes come back front first, so this flag value sorts from
    // front to back.
    boxes = objs({stacked[0], stacked[2], stacked[1]});
    jpatcher_sortboxes_byzorder(patcher, 1, 3, boxes.data());
    EXPECT_EQ(stacked[2], atom_getobj(&boxes[0]));
    EXPECT_EQ(stacked[1], atom_getobj(&boxes[1]));
    EXPECT_EQ(stacked[0], atom_getobj(&boxes[2]));
}

TEST_F(PatcherGeometry, AttributeQueriesKeepOrDropAndPostWhatTheyCannotCompare)
{
    t_object *shown = box_at(0, 0, 10, 10), *hidden = box_at(20, 0, 10, 10);
    jbox_set_hidden(hidden, 1);
    t_atom zero;
    atom_setlong(&zero, 0);
    std::vector<t_atom> boxes = objs({shown, hidden});
    long n = 2;
    // Operation 0 tests for equality with the value given. The argument after it turns the filter
    // round: 0 keeps the boxes that match, 1 drops them. n is both input and output, so it is set
    // again before each query.
    jpatcher_queryattr(patcher, gensym("hidden"), 0, 0, 1, &zero, &n, boxes.data());
    ASSERT_EQ(1, n);
    EXPECT_EQ(shown, atom_getobj(&boxes[0]));
    boxes = objs({shown, hidden});
    n = 2;
    jpatcher_queryattr(patcher, gensym("hidden"), 0, 1, 1, &zero, &n, boxes.data());
    ASSERT_EQ(1, n);
    EXPECT_EQ(hidden, atom_getobj(&boxes[0]));

    // Declared only now, so the messages searched for come from the queries below.
    LogCapture log;
    t_atom name = sym("x");
    boxes = objs({shown});
    n = 1;
    // Operation 1 has no meaning for a class name, which is a symbol, so the query posts a
    // message.
    jpatcher_queryattr(patcher, gensym("vylclass"), 1, 0, 1, &name, &n, boxes.data());
    EXPECT_TRUE(log.holds("jpatcher_queryattr: not meaningful on this data type"));
    n = 1;
    jpatcher_queryattr(patcher, gensym("hidden"), 5, 0, 1, &zero, &n, boxes.data());
    EXPECT_TRUE(log.holds("jpatcher_queryattr: unknown attr_op"));
    EXPECT_EQ(0, n);
    // A null count is answered with an error code.
    EXPECT_EQ(KERNEL_ERR_GENERIC, jpatcher_queryattr(patcher, gensym("hidden"), 0, 0, 1, &zero, nullptr, nullptr));
}

} // namespace
