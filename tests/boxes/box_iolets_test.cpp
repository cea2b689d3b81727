// Inlet and outlet markers, the sending order of one outlet and the
// connection rules, on test boxes in a patcher.
#include "patcher_fixtures.h"
#include "vyl/internal/types.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"

namespace {

using namespace patchertest;

// Builds small test boxes in a patcher and checks where their inlet and outlet markers lie, in
// which order one outlet reaches its destinations, and when a connection is allowed or counted as
// present. SetUp registers three box classes by their numbers of inlets and outlets, and at()
// makes boxes of them at chosen places. marker() reads one marker back, while served() sends a
// number through a source and reads the arrivals list that the receiving boxes fill. Cords are
// made through the patcher, so a test can change positions or free a cord and ask again.
class BoxIolets : public PatcherTest {
protected:
    void SetUp() override
    {
        // The base goes first because the next line already needs its patcher. The count of one
        // visible view makes new boxes take their layout when they are made instead of waiting for
        // a first showing.
        PatcherTest::SetUp();
        jpatcher_set_visibleviewcount(patcher, 1);
        // The three numbers are flags, inlets and outlets, so "two_out" has one inlet and two
        // outlets, and "three_in" has three inlets and one outlet.
        box_class("one", {0, 1, 1});
        box_class("two_out", {0, 1, 2});
        box_class("three_in", {0, 3, 1});
    }
    t_object *at(const char *cls, double x, double y, double w = 40, double h = 20)
    {
        // at("one", 10.9, 100) gives "@vylclass one @patching_rect 10.9 100 40 20". %g keeps six
        // significant digits, so a position that needs more would be rounded before the box sees
        // it.
        char text[256];
        std::snprintf(text, sizeof text, "@vylclass %s @patching_rect %g %g %g %g", cls, x, y, w, h);
        return make_text(text);
    }
    static t_rect marker(t_object *box, long index, long outlet)
    {
        // The -1 values make a rectangle that was never filled in easy to tell from a real marker.
        // The check inside this helper records a failure but still returns, so the caller goes on
        // with those values.
        t_rect r = {-1, -1, -1, -1};
        EXPECT_EQ(jbox_ioplacement(rec(box), nullptr, index, &r, nullptr, outlet), KERNEL_ERR_NONE);
        return r;
    }
    std::vector<t_object *> served(t_object *source)
    {
        std::vector<t_object *> order;
        // The list is shared by the test boxes, so arrivals of an earlier send have to go before
        // the new one starts; otherwise a second served() would return both rounds.
        arrivals().clear();
        outlet_int(static_cast<t_outlet *>(jbox_getoutlet(rec(source), 0)), 1);
        for (TestBox *x : arrivals())
            order.push_back(&x->box.b_ob);
        return order;
    }
};

TEST_F(BoxIolets, MarkersFollowTheBoxWidthAndCount)
{
    // xs holds the expected left edges and may name fewer markers than the box has. With 100 units
    // and two outlets, the markers are 7 wide and 6 in from either side: 6, and 100 - 6 - 7 = 87.
    // In the last row the middle of three inlets is centred on 15, half of 30, with a computed
    // width of about 4.35, which puts its left edge near 12.83.
    struct Case {
        const char *cls;
        double width;
        long outlet;
        std::vector<double> xs;
        double w;
    } cases[] = {
        {"two_out", 100, 1, {6, 87}, 7},
        {"three_in", 20, 0, {4, 8, 12}, 4},
        {"one", 12, 1, {3}, 6},
        {"one", 100, 0, {6}, 7},
        {"three_in", 30, 0, {6, 15 - 11 * 0.85 / 2.15 / 2}, 0},
    };
    for (const Case &c : cases) {
        t_object *box = at(c.cls, 0, 0, c.width);
        // A whole side placed at once, as the frame asks at every paint,
        // places each marker exactly where it is placed alone.
        t_rect side[8];
        ASSERT_EQ(jbox_ioplacements(rec(box), nullptr, c.outlet, side, 8),
                  c.outlet ? jbox_numoutlets(rec(box)) : jbox_numinlets(rec(box)));
        // This call writes to side[0] again, so the loop below compares index 0 as placed by the
        // capped call and the later indexes as placed by the full one.
        EXPECT_EQ(jbox_ioplacements(rec(box), nullptr, c.outlet, side, 1), 1) << "at most as many as asked";
        for (size_t k = 0; k < c.xs.size(); ++k) {
            t_rect r = marker(box, static_cast<long>(k), c.outlet);
            // Compared without tolerance, because both ways of asking must give the same doubles;
            // the table values below are computed separately and get 1e-9.
            EXPECT_EQ(std::vector<double>({side[k].x, side[k].y, side[k].width, side[k].height}),
                      std::vector<double>({r.x, r.y, r.width, r.height}))
                << c.cls << " " << c.width << " #" << k;
            // A width of 0 in the table: index 0 takes the target width, the
            // others their computed width.
            double w = c.w ? c.w : (k == 0 ? 7 : 11 * 0.85 / 2.15);
            EXPECT_NEAR(r.x, c.xs[k], 1e-9) << c.cls << " " << c.width << " #" << k;
            EXPECT_NEAR(r.width, w, 1e-9) << c.cls << " " << c.width << " #" << k;
        }
    }
    t_rect inlet = marker(at("one", 0, 0, 100), 0, 0);
    // From -4 with a height of 8 the marker reaches to 4, so it straddles the top edge of the box,
    // half above and half inside.
    EXPECT_EQ(inlet.y, -4);
    EXPECT_EQ(inlet.height, 8);
    // "one" has a single inlet, so index 1 is out of range: the call must report an error and
    // leave the caller's rectangle as it was.
    t_rect untouched = {1, 2, 3, 4};
    EXPECT_EQ(jbox_ioplacement(rec(at("one", 0, 0)), nullptr, 1, &untouched, nullptr, 0), KERNEL_ERR_GENERIC);
    EXPECT_EQ(untouched.x, 1);
}

TEST_F(BoxIolets, OneOutletServesTheRightmostFirstThenTheLowerThenTheNewest)
{
    t_object *source = at("one", 0, 0);
    // Connected in the order a, b, c but lying at x 300, 100 and 200, so the expected a, c, b can
    // come neither from the order of connecting nor from its reverse.
    t_object *a = at("one", 300, 100), *b = at("one", 100, 100), *c = at("one", 200, 100);
    for (t_object *d : {a, b, c})
        ASSERT_EQ(jpatcher_connectobj(patcher, source, 0, d, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(served(source), (std::vector<t_object *>{a, c, b}));

    t_object *s2 = at("one", 0, 0);
    t_object *x1 = at("one", 10.9, 100), *x2 = at("one", 11.1, 100);
    jpatcher_connectobj(patcher, s2, 0, x1, 0, 0, nullptr, 0);
    jpatcher_connectobj(patcher, s2, 0, x2, 0, 0, nullptr, 0);
    EXPECT_EQ(served(s2), (std::vector<t_object *>{x2, x1})) << "equal after truncation: newest first";

    t_object *s3 = at("one", 0, 0);
    // The lower box is connected first here, so a rule that looked only at age would serve high
    // first. Height decides before age does.
    t_object *high = at("one", 50, 100), *low = at("one", 50, 200);
    jpatcher_connectobj(patcher, s3, 0, low, 0, 0, nullptr, 0);
    jpatcher_connectobj(patcher, s3, 0, high, 0, 0, nullptr, 0);
    EXPECT_EQ(served(s3), (std::vector<t_object *>{low, high})) << "at the same x the lower one first";

    t_object *s4 = at("one", 0, 0);
    // Both boxes share one position, which leaves only their age to decide.
    t_object *older = at("one", 70, 70), *newer = at("one", 70, 70);
    jpatcher_connectobj(patcher, s4, 0, older, 0, 0, nullptr, 0);
    jpatcher_connectobj(patcher, s4, 0, newer, 0, 0, nullptr, 0);
    EXPECT_EQ(served(s4), (std::vector<t_object *>{newer, older}));

    // Only x is given: b goes from 100 to 400 and so passes a at 300 and c at 200. No cord is made
    // again, so the order has to follow the move by itself.
    t_atom x;
    atom_setfloat(&x, 400);
    object_attr_setvalueof(b, gensym("patching_position"), 1, &x);
    EXPECT_EQ(served(source), (std::vector<t_object *>{b, a, c})) << "moving a destination re-sorts";
}

long takes_over(t_object *, t_jbox *)
{
    // An arbitrary answer that the test can recognise when jbox_setinlet hands it back.
    return 7;
}

TEST_F(BoxIolets, AnObjectThatImbedsItselfGetsNoFirstInletFromTheBox)
{
    box_class("holderbox", {0, 1, 0});
    t_object *box = at("holderbox", 0, 0);
    // A static local runs this once per process, so the class is not registered a second time if
    // the test is repeated.
    static t_class *c = [] {
        t_class *made = class_new("testimbedder", nullptr, nullptr, sizeof(t_object) * 2, nullptr, 0);
        class_addmethod(made, as_method(takes_over), "imbed", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *object = static_cast<t_object *>(object_alloc(c));
    extra.push_back(object);
    EXPECT_EQ(jbox_setinlet(rec(box), object), 7) << "the object's imbed answers";
    // The object took over the imbedding, so the box must not draw a first inlet for it.
    EXPECT_EQ(rec(box)->b_drawfirstin, 0);
    jbox_setinlet(rec(box), nullptr);
}

long refuse(t_object *, t_object *, long, long, void *, void *)
{
    // Zero refuses whatever pair of boxes and indexes is passed.
    return 0;
}

TEST_F(BoxIolets, ConnectionRulesNeedTwoBoxesAnIndexAndTheSourcesConsent)
{
    t_object *s = at("one", 0, 0), *d = at("three_in", 0, 100);
    // The destination comes first and the source second, followed by the outlet and the inlet.
    // Index 2 is the last of the three inlets.
    EXPECT_EQ(jbox_outletcanconnecttoinlet(rec(d), rec(s), 0, 2), 1);
    EXPECT_EQ(jbox_outletcanconnecttoinlet(rec(d), rec(s), 0, 3), 0) << "no fourth inlet";
    EXPECT_EQ(jbox_outletcanconnecttoinlet(rec(d), rec(s), -1, -1), 0);
    // A box may not be connected to itself, although outlet 0 and inlet 0 both exist.
    EXPECT_EQ(jbox_outletcanconnecttoinlet(rec(s), rec(s), 0, 0), 0);
    EXPECT_EQ(jbox_outletcanconnect(rec(d), rec(s), 0), 1);
    // The box that owns the index comes second in both one-sided questions: here d, whose inlet 1
    // exists, and above s with its outlet 0.
    EXPECT_EQ(jbox_inletcanconnect(rec(s), rec(d), 1), 1);

    t_class *picky = box_class("picky", {0, 1, 1});
    // Added to the class before the box is made. The source is the one asked, so p stands in the
    // second place below.
    class_addmethod(picky, as_method(refuse), "connectionaccept", ATOMTYPE_CANT, 0);
    t_object *p = at("picky", 0, 0);
    EXPECT_EQ(jbox_outletcanconnecttoinlet(rec(d), rec(p), 0, 0), 0);
    EXPECT_EQ(jbox_outletcanconnect(rec(d), rec(p), 0), 1) << "asked only when both indexes are given";
}

// The markers of a box tell its connected inlets and outlets; a cord freed
// leaves its ends unconnected, while another box's cords never count.
TEST_F(BoxIolets, AnInletOrOutletIsConnectedWhileACordUsesIt)
{
    t_object *a = at("two_out", 0, 0), *b = at("three_in", 0, 100), *c = at("one", 100, 0);
    jpatcher_connectobj(patcher, a, 1, b, 2, 1, nullptr, 0);
    jpatcher_connectobj(patcher, c, 0, b, 0, 1, nullptr, 0);
    t_object *other = jpatcher_get_firstline(patcher); // the newest
    struct Case {
        t_object *box;
        long index, isoutlet, connected;
    };
    // The rows pair equal numbers on opposite sides: outlet 1 of a has a cord while inlet 1 does
    // not, and inlet 0 of b has one while its outlet 0 does not.
    const Case cases[] = {{a, 1, 1, 1}, {a, 0, 1, 0}, {a, 1, 0, 0}, {b, 2, 0, 1}, {b, 1, 0, 0},
                          {b, 0, 0, 1}, {b, 0, 1, 0}, {c, 0, 1, 1}};
    for (const Case &k : cases)
        EXPECT_EQ(jbox_io_isconnected(rec(k.box), k.index, k.isoutlet), k.connected)
            << k.index << (k.isoutlet ? " out" : " in");
    // Frees the cord from c to inlet 0 of b. Both its ends must now answer 0, while the cord from
    // a into inlet 2 of b stays.
    object_free(other);
    EXPECT_EQ(jbox_io_isconnected(rec(c), 0, 1), 0);
    EXPECT_EQ(jbox_io_isconnected(rec(b), 0, 0), 0);
    EXPECT_EQ(jbox_io_isconnected(rec(b), 2, 0), 1);
    EXPECT_EQ(jbox_io_isconnected(nullptr, 0, 0), 0);

    // A box with more cords than it keeps beside its entry: each still counts.
    t_object *d = at("three_in", 200, 100);
    // Outlet 0 of a goes to inlet 0, outlet 0 of c to inlet 1, and outlet 1 of a to inlet 2, so
    // the cords of d come from two different boxes.
    for (long inlet = 0; inlet < 3; ++inlet)
        jpatcher_connectobj(patcher, inlet == 1 ? c : a, inlet == 2, d, inlet, 1, nullptr, 0);
    for (long inlet = 0; inlet < 3; ++inlet)
        EXPECT_EQ(jbox_io_isconnected(rec(d), inlet, 0), 1) << "inlet " << inlet;
    EXPECT_EQ(jbox_io_isconnected(rec(d), 0, 1), 0) << "its outlet";
    object_free(jpatcher_get_firstline(patcher)); // the newest, into its third inlet
    EXPECT_EQ(jbox_io_isconnected(rec(d), 2, 0), 0);
    EXPECT_EQ(jbox_io_isconnected(rec(d), 1, 0), 1);
}

} // namespace
