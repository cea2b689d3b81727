// A cord's shape: its end points, mid-point editing with the snap and the
// straight ends, the drawing path (straight, curved, the loose end's dot)
// and its bounds, the automatic layouts "lineup" and "route", the
// curved-cord transition, the hit test against a rectangle, and cords
// whose coordinates came from a document out of every range.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "patcher_fixtures.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/outlet.h"

namespace vyl::patcher {
// Declared by hand rather than through a header, so a change to the function's signature has to be
// repeated here.
double patchline_transition_duration();
}

namespace {

using namespace patchertest;

// Tests place boxes with box_at, join them with cord and give the cord a trail of mid-points.
// Expected values are worked out from start_of and end_of, so they hold wherever a box puts its
// outlets and inlets.
class PatcherCords : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("cordbox", {0, 2, 2});
    }
    t_object *box_at(double x, double y, double w = 40, double h = 20)
    {
        t_object *box = make_text("@vylclass cordbox");
        t_rect r = {x, y, w, h};
        jbox_set_patching_rect(box, &r);
        return box;
    }
    // Connecting returns no cord to use, so it is looked up by its two ends afterwards. The result
    // is null when no connection was made.
    t_object *cord(t_object *a, t_object *b, long outlet = 0, long inlet = 0)
    {
        jpatcher_connectobj(patcher, a, outlet, b, inlet, 0, nullptr, 0);
        return jpatcher_getpatchline(patcher, a, outlet, b, inlet);
    }
    static std::vector<t_pt> trail(t_object *line)
    {
        std::vector<t_pt> points(600);
        long n = jpatchline_get_midpoints(line, points.data(), 600);
        // The size is held to 600, so a larger answer cannot make the vector longer than the
        // points that were filled in.
        points.resize(static_cast<size_t>(std::min<long>(n, 600)));
        return points;
    }
    // Takes x and y in turn, so four values make two points. They go through the attribute, so the
    // cord may still adjust them, as it does when the first point is near the outlet.
    static void set_trail(t_object *line, const std::vector<double> &values)
    {
        std::vector<t_atom> atoms(values.size());
        for (size_t k = 0; k < values.size(); ++k)
            atom_setfloat(&atoms[k], values[k]);
        object_attr_setvalueof(line, gensym("midpoints"), static_cast<long>(atoms.size()), atoms.data());
    }
    // A failure is reported but does not stop the test, which then goes on with the point 0, 0.
    static t_pt start_of(t_object *line)
    {
        t_pt p = {0, 0};
        EXPECT_EQ(KERNEL_ERR_NONE, jpatchline_getstartpoint(line, &p.x, &p.y));
        return p;
    }
    static t_pt end_of(t_object *line)
    {
        t_pt p = {0, 0};
        EXPECT_EQ(KERNEL_ERR_NONE, jpatchline_getendpoint(line, &p.x, &p.y));
        return p;
    }
};

TEST_F(PatcherCords, AVerticalCordIsStraightEvenWithCurvesOn)
{
    // The curve setting is shared by all cords and not reset by the fixture, so the test first
    // makes sure it is on.
    ASSERT_EQ(1, jpatchline_get_curved());
    t_object *line = cord(box_at(100, 100), box_at(100, 200));
    ASSERT_NE(nullptr, line);
    const t_cordpath *path = jpatchline_getpath(line);
    ASSERT_NE(nullptr, path);
    ASSERT_EQ(2, path->count);
    EXPECT_EQ(CORDPATH_LINE, path->segments[1].op);

    // Beside each other, the cord curves; its bounds hold the curve and 2
    // more on every side.
    t_object *slanted = cord(box_at(300, 100), box_at(400, 300));
    path = jpatchline_getpath(slanted);
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(CORDPATH_CURVE, path->segments[1].op);
    t_rect bounds = {0, 0, 0, 0};
    jpatchline_getbounds(slanted, &bounds);
    t_pt s = start_of(slanted), e = end_of(slanted);
    // The path is drawn on half pixels: the coordinate is cut to a whole number and 0.5 added.
    // With the margin of 2, the left side is at most 0.5 - 2 = -1.5 from the cut x and the right
    // side at least 2.5. A start y of 120 would give a top of 118.5.
    EXPECT_LE(bounds.x, std::trunc(s.x) - 1.5);
    EXPECT_GE(bounds.x + bounds.width, std::trunc(e.x) + 2.5);
    EXPECT_NEAR(std::trunc(s.y) + 0.5 - 2, bounds.y, 1e-9);
}

TEST_F(PatcherCords, AFirstMidPointNearTheOutletMakesTheStartStraight)
{
    t_object *line = cord(box_at(100, 100), box_at(300, 300));
    t_pt s = start_of(line);
    // A first point 5 to the side is pulled to the outlet's x and the start counts as straight.
    // One 7 to the side, set below, stays where it was put, so the limit lies between the two.
    set_trail(line, {s.x + 5, s.y + 40, s.x + 100, s.y + 80});
    EXPECT_EQ(1, jpatchline_get_straightstart(line));
    EXPECT_DOUBLE_EQ(s.x, trail(line)[0].x);

    set_trail(line, {s.x + 7, s.y + 40, s.x + 100, s.y + 80});
    EXPECT_EQ(0, jpatchline_get_straightstart(line));
    EXPECT_DOUBLE_EQ(s.x + 7, trail(line)[0].x);
}

TEST_F(PatcherCords, MidPointsSnapLevelOrPlumbWithTheirNeighbour)
{
    t_object *line = cord(box_at(100, 100), box_at(300, 300));
    t_pt s = start_of(line);
    EXPECT_EQ(-1, jpatchline_setmidpoint(line, 0, 1, 1)); // no trail yet
    // Indexes out of range are accepted: -1 puts the first point into an empty trail, and 99 adds
    // the next one at the end, as point 1.
    ASSERT_EQ(0, jpatchline_insertsegment(line, -1, s.x + 50, s.y + 50));
    ASSERT_EQ(0, jpatchline_insertsegment(line, 99, s.x + 150, s.y + 50));
    // Within the threshold of the previous point's y: levelled.
    jpatchline_setmidpoint(line, 1, s.x + 150, s.y + 54);
    // The point was set 4 below its neighbour's y, which is near enough to be pulled level: s.y +
    // 54 becomes s.y + 50.
    EXPECT_DOUBLE_EQ(s.y + 50, trail(line)[1].y);
    // The first point of a sourced cord keeps its height.
    jpatchline_setmidpoint(line, 0, s.x + 50, s.y + 3);
    EXPECT_DOUBLE_EQ(s.y + 3, trail(line)[0].y);

    // This point has the same x as point 1, so segment 2 between them is plumb. Moving it by 10,
    // 10 takes only the sideways part: x goes from 150 to 160 and y stays at 150.
    jpatchline_insertsegment(line, 2, s.x + 150, s.y + 150);
    EXPECT_EQ(0, jpatchline_movesegment(line, 2, 10, 10, 0)); // plumb: only sideways
    EXPECT_DOUBLE_EQ(s.x + 160, trail(line)[2].x);
    EXPECT_DOUBLE_EQ(s.y + 150, trail(line)[2].y);
    // Segment 0 hangs on the outlet and cannot be moved.
    EXPECT_EQ(-1, jpatchline_movesegment(line, 0, 10, 10, 0));
    EXPECT_EQ(0, jpatchline_removesegment(line, 42)); // the last
    EXPECT_EQ(2u, trail(line).size());
}

TEST_F(PatcherCords, LineupOfAnUpwardCord)
{
    t_object *line = cord(box_at(300, 300), box_at(100, 100));
    t_pt s = start_of(line), e = end_of(line);
    // The end lies above the start, so the cord takes four points: 10 down from the outlet, across
    // to halfway, up to 10 above the inlet, and across to the inlet's x.
    ASSERT_EQ(0, jpatchline_lineup(line));
    std::vector<t_pt> points = trail(line);
    ASSERT_EQ(4u, points.size());
    double q = (s.x + e.x) / 2;
    EXPECT_DOUBLE_EQ(s.y + 10, points[0].y);
    EXPECT_DOUBLE_EQ(s.y + 10, points[1].y);
    EXPECT_DOUBLE_EQ(q, points[1].x);
    EXPECT_DOUBLE_EQ(q, points[2].x);
    EXPECT_DOUBLE_EQ(e.y - 10, points[2].y);
    EXPECT_DOUBLE_EQ(e.y - 10, points[3].y);
    EXPECT_DOUBLE_EQ(s.x, points[0].x);
    EXPECT_DOUBLE_EQ(e.x, points[3].x);
}

TEST_F(PatcherCords, RoutingGoesAroundABoxInTheWay)
{
    t_object *a = box_at(100, 30), *b = box_at(160, 300);
    // The wall covers x from 60 to 260 and y from 150 to 190, right across the way down from one
    // box to the other.
    t_object *wall = box_at(60, 150, 200, 40);
    t_object *line = cord(a, b);
    t_pt s = start_of(line), e = end_of(line);
    ASSERT_EQ(0, jpatchline_route(line));
    std::vector<t_pt> points = trail(line);
    ASSERT_GE(points.size(), 3u);
    // The first and last points share their x with the outlet and the inlet, so the cord leaves
    // and arrives plumb.
    EXPECT_DOUBLE_EQ(s.x, points.front().x);
    EXPECT_DOUBLE_EQ(e.x, points.back().x);
    t_rect w = {0, 0, 0, 0};
    jbox_get_patching_rect(wall, &w);
    for (size_t k = 0; k < points.size(); ++k) {
        EXPECT_GE(points[k].x, 0);
        EXPECT_GE(points[k].y, 0);
        // The comparisons are strict, so a point on the wall's edge still counts as outside.
        bool inside =
            points[k].x > w.x && points[k].x < w.x + w.width && points[k].y > w.y && points[k].y < w.y + w.height;
        EXPECT_FALSE(inside) << k;
        if (k > 0) { // right angles only
            // The comparison is exact, so the route has to reuse the same coordinate along a
            // stretch rather than work it out again with rounding.
            EXPECT_TRUE(points[k].x == points[k - 1].x || points[k].y == points[k - 1].y) << k;
        }
        if (k > 1) { // a corner at every interior point
            // Three points in one line would make the middle one needless, so this is checked from
            // the third point on.
            bool straight = (points[k].x == points[k - 1].x && points[k - 1].x == points[k - 2].x) ||
                            (points[k].y == points[k - 1].y && points[k - 1].y == points[k - 2].y);
            EXPECT_FALSE(straight) << k;
        }
    }
}

TEST_F(PatcherCords, CoordinatesOutOfRangeGiveNoPathAndNoRoute)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // Covers values that are no number or infinite, and finite ones beyond 2147483648, the bound
    // used further down.
    const double cases[][2] = {{nan, 10}, {10, inf}, {-inf, 10}, {3e9, 10}, {10, -3e9}};
    t_object *a = box_at(100, 100), *b = box_at(100, 300);
    t_object *line = cord(a, b);
    for (const auto &c : cases) {
        set_trail(line, {c[0], c[1], 120, 200});
        EXPECT_EQ(nullptr, jpatchline_getpath(line)) << c[0] << " " << c[1];
        // Filled with ones, so the zeros checked below can only have been written by the call.
        t_rect bounds = {1, 1, 1, 1};
        jpatchline_getbounds(line, &bounds);
        EXPECT_EQ(0, bounds.width);
        EXPECT_EQ(0, bounds.x);
    }
    // A good trail is set first, so that a refusal below comes from the box's place alone.
    set_trail(line, {150, 200, 150, 250});
    std::vector<t_pt> before = trail(line);
    for (const auto &c : cases) {
        t_rect far = {c[0], c[1], 40, 20};
        jbox_set_patching_rect(b, &far);
        t_rect now = {0, 0, 0, 0};
        jbox_get_patching_rect(b, &now);
        // A box may not take the rectangle as given. If it ended up at a usable place there is
        // nothing to refuse, and the case is skipped. 3e9 is finite but fails the second
        // comparison.
        if (std::isfinite(now.x) && std::fabs(now.x) < 2147483648.0 && std::isfinite(now.y) &&
            std::fabs(now.y) < 2147483648.0)
            continue; // the box refused the rectangle
        // Both layouts have to refuse before they touch the trail, which is compared with its
        // earlier state below.
        EXPECT_EQ(-1, jpatchline_route(line));
        EXPECT_EQ(-1, jpatchline_lineup(line));
        std::vector<t_pt> after = trail(line);
        ASSERT_EQ(before.size(), after.size());
        EXPECT_EQ(before[0].x, after[0].x);
    }
}

TEST_F(PatcherCords, ALooseEndShowsADotAtItsLastMidPoint)
{
    t_object *a = box_at(100, 100);
    // The cord is made directly from the patcher, the source box and outlet 0, with no
    // destination. The test therefore holds it and frees it at the end.
    t_atom args[3];
    atom_setobj(args, patcher);
    atom_setobj(args + 1, a);
    atom_setlong(args + 2, 0);
    auto *line = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatchline"), 3, args));
    ASSERT_NE(nullptr, line);
    jpatchline_insertsegment(line, -1, 200, 250);
    const t_cordpath *path = jpatchline_getpath(line);
    ASSERT_NE(nullptr, path);
    // The dot is the last segment of the path. Its first point is the centre, and the x of its
    // second is the radius, 2.
    const t_cordsegment &dot = path->segments[path->count - 1];
    EXPECT_EQ(CORDPATH_CIRCLE, dot.op);
    EXPECT_DOUBLE_EQ(200, dot.points[0].x);
    EXPECT_DOUBLE_EQ(2, dot.points[1].x);
    t_rect bounds = {0, 0, 0, 0};
    jpatchline_getbounds(line, &bounds);
    EXPECT_DOUBLE_EQ(250 + 2 + 3, bounds.y + bounds.height); // 3 around a cord with a loose end
    object_free(line);
}

TEST_F(PatcherCords, TheRectangleHitsTheSegmentItCrosses)
{
    t_object *line = cord(box_at(100, 100), box_at(100, 400));
    // Three mid-points make four segments, numbered from 0, so the one from 300, 250 to the inlet
    // is 3. The rectangle below is centred on the middle of it.
    set_trail(line, {110, 150, 200, 200, 300, 250});
    ASSERT_NE(nullptr, jpatchline_getpath(line));
    t_pt e = end_of(line);
    t_rect around_last = {(300 + e.x) / 2 - 3, (250 + e.y) / 2 - 3, 6, 6};
    EXPECT_EQ(3, jpatchline_hittest(line, &around_last));
    t_rect far = {900, 900, 5, 5};
    EXPECT_EQ(-1, jpatchline_hittest(line, &far));

    t_object *shorty = cord(box_at(500, 100), box_at(500, 130));
    ASSERT_NE(nullptr, jpatchline_getpath(shorty));
    // A hit needs an edge of the rectangle to be crossed, so a cord lying wholly inside gives -1,
    // just like one far away.
    t_rect everything = {400, 0, 300, 300};
    EXPECT_EQ(-1, jpatchline_hittest(shorty, &everything)); // wholly inside
    t_pt s = start_of(shorty);
    // The rectangle is 10 wide and centred on the cord, starting 5 below the outlet, so the cord
    // crosses its top and bottom edges.
    t_rect across = {s.x - 5, s.y + 5, 10, 3};
    EXPECT_EQ(0, jpatchline_hittest(shorty, &across));

    t_object *found = nullptr;
    long segment = -1;
    jpatcher_hittest_line(patcher, nullptr, &found, &segment, (300 + e.x) / 2, (250 + e.y) / 2);
    EXPECT_EQ(line, found);
    EXPECT_EQ(3, segment);
}

TEST_F(PatcherCords, SegmentsCrossTheRectangleEdgesOnly)
{
    // Spans 10 to 20 both ways. The third line never gets beyond x = 5 and misses, while the
    // fourth stops at 15 inside and hits, since it crosses the left edge once.
    t_rect r = {10, 10, 10, 10};
    struct Case {
        t_pt a, b;
        long hit;
    } cases[] = {
        {{0, 15}, {30, 15}, 1},  // straight through
        {{12, 12}, {18, 18}, 0}, // wholly inside
        {{0, 0}, {5, 30}, 0},    // wholly left
        {{0, 15}, {15, 15}, 1},  // ends inside
        {{10, 0}, {10, 30}, 1},  // along an edge, crossing the others
        {{0, 5}, {30, 5}, 0},    // above
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.hit, jpatchline_lineintersectsrect(c.a, c.b, &r)) << c.a.x << "," << c.a.y;
}

TEST_F(PatcherCords, AnEventProbeShowsOnlyMessagesSentAfterTheConnection)
{
    outlet_cache_setenabled(1);
    t_object *a = box_at(100, 100), *b = box_at(100, 200);
    auto *outlet = static_cast<t_outlet *>(jbox_getoutlet(reinterpret_cast<t_jbox *>(a), 0));
    ASSERT_NE(nullptr, outlet);
    // Sent while the outlet keeps its last message but before the cord exists, so the probe must
    // not show this 3.
    outlet_int(outlet, 3); // before the cord: not its message
    t_object *line = cord(a, b);
    ASSERT_NE(nullptr, line);
    object_method(line, gensym("eventprobe_start"));
    // The name and the count start with values the probe would not give, so the null and the 0
    // checked below show that both were written.
    t_symbol *s = gensym("unset");
    long count = -1;
    t_atom *atoms = nullptr;
    jpatchline_eventprobe_getdata(line, &s, &count, &atoms);
    EXPECT_EQ(nullptr, s);
    EXPECT_EQ(0, count);
    outlet_int(outlet, 7);
    jpatchline_eventprobe_getdata(line, &s, &count, &atoms);
    EXPECT_EQ(gensym("int"), s);
    ASSERT_EQ(1, count);
    EXPECT_EQ(7, atom_getlong(atoms));
    // The atoms of a message are the caller's to free. The first call gave none, so there was
    // nothing to release.
    sysmem_freeptr(atoms);
    object_method(line, gensym("eventprobe_stop"));
    EXPECT_EQ(nullptr, outlet->o_probe);
    // A message cord's source has no probe methods: one channel.
    EXPECT_EQ(1, object_attr_getlong(line, gensym("channels")));
    // A cord freed while it watches leaves the outlet watching nothing.
    object_method(line, gensym("eventprobe_start"));
    EXPECT_EQ(line, outlet->o_probe);
    // The outlet holds a plain pointer to the cord, so freeing the cord has to clear it. Otherwise
    // the message sent below would go to freed memory.
    object_free(line);
    EXPECT_EQ(nullptr, outlet->o_probe);
    outlet_int(outlet, 8);
    outlet_cache_setenabled(0);
}

// The hook takes no arguments, so the test sets the modifiers it reports through this variable.
long g_modifiers = 0;
long test_modifiers()
{
    return g_modifiers;
}

TEST_F(PatcherCords, TurningCurvesOnAndOffAnimates)
{
    jpatchline_set_modifiers_hook(test_modifiers);
    // Turning curves off gives a duration of 500. The new setting is reported at once, without
    // waiting for the transition.
    jpatchline_set_curved(0);
    EXPECT_EQ(0, jpatchline_get_curved());
    EXPECT_EQ(500, vyl::patcher::patchline_transition_duration());
    // Preferences read at start-up take effect without a transition.
    eventcontext_begin(EVENTCONTEXT_CLASS_STARTUP, 0, 0, nullptr);
    // Inside the start-up context the setting changes but the duration stays at 500; a transition
    // to curved cords would have made it 1000.
    jpatchline_set_curved(1);
    eventcontext_end();
    EXPECT_EQ(1, jpatchline_get_curved());
    EXPECT_EQ(500, vyl::patcher::patchline_transition_duration());
    // The setting is already 1, yet outside start-up the call still sets the duration for turning
    // curves on, 1000.
    jpatchline_set_curved(1);
    EXPECT_EQ(1000, vyl::patcher::patchline_transition_duration());
    // With this modifier value, turning curves off takes five times as long, 2500 instead of 500.
    g_modifiers = 2;
    jpatchline_set_curved(0);
    EXPECT_EQ(2500, vyl::patcher::patchline_transition_duration());
    // The modifiers, the curves and the hook are put back, since they are shared by the whole
    // program and other cord tests expect curves to be on.
    g_modifiers = 0;
    jpatchline_set_curved(1);
    jpatchline_set_modifiers_hook(nullptr);
}

} // namespace
