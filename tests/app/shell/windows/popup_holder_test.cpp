// Popup holders without a display: where a popup goes beside its toolbar
// button and on the display, the strip it grows from, how it follows its
// window, and the holder object's attributes and messages with no popup
// behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vyl/internal/jpopupholder.h"
#include "vyl/internal/jwind.h"
#include "vyl/vyl.h"

namespace {

using vyl::windows::Box;
using vyl::windows::PopupSettings;

// Across the bar the popup touches the button's edge. Along the bar it is centred on the owner and
// then shifted to stay near the button: with a 60 wide popup and the owner's centre at 500 it
// would span 470 to 530, but must reach 524 + 15 = 539, so it starts at 479.
TEST(PopupGeometry, PlacesBesideTheButtonOnEachBar)
{
    // Its centre is (512, 52) and its far edges are 524 and 64; the expected positions and anchors
    // below are built from these numbers.
    const Box button = {500, 40, 24, 24};
    const struct {
        const char *what;
        Box popup;
        // As the cases label them, 0 is the top bar, 1 the bottom, 2 the left and 3 the right.
        int bar;
        bool inside, arrow;
        int offset;
        Box placed;
        // The direction is the side of the button on which the popup lies: 0 below, 1 right, 2
        // above, 3 left. The anchor is the middle of the button's edge on that side.
        int direction, anchor_x, anchor_y;
        // The owner's centre is at x = 500, which puts a 200 wide popup at 400. One case moves the
        // owner to 400, where centring would give 770 and the limit 500 - 15 = 485 applies.
        Box owner_box = {100, 100, 800, 600};
    } cases[] = {
        {"top bar: below, centred on the owner", {0, 0, 200, 100}, 0, false, false, 0, {400, 64, 200, 100}, 0, 512, 64},
        {"inside the top bar: above", {0, 0, 200, 100}, 0, true, false, 0, {400, -60, 200, 100}, 2, 512, 40},
        {"bottom bar: above, with the offset", {0, 0, 200, 100}, 1, false, false, 4, {400, -64, 200, 100}, 2, 512, 40},
        {"narrower than two buttons: centred on it", {0, 0, 40, 30}, 0, false, false, 0, {492, 64, 40, 30}, 0, 512, 64},
        {"the arrow's room centres, then goes", {0, 0, 200, 116}, 0, false, true, 0, {400, 64, 200, 116}, 0, 512, 64},
        {"reaching 15 past the button", {0, 0, 60, 30}, 0, false, false, 0, {479, 64, 60, 30}, 0, 512, 64},
        {"no further right than the button less 15", {0, 0, 60, 30}, 0, false, false, 0, {485, 64, 60, 30}, 0, 512,
         64, {400, 100, 800, 600}},
        {"right bar: right of it", {0, 0, 100, 200}, 3, false, false, 0, {524, 25, 100, 200}, 1, 524, 52},
        {"left bar: left of it", {0, 0, 100, 200}, 2, false, false, 0, {400, 25, 100, 200}, 3, 500, 52},
        {"inside the left bar: right of it", {0, 0, 100, 200}, 2, true, false, 0, {524, 25, 100, 200}, 1, 524, 52},
    };
    for (const auto &c : cases) {
        // Fresh settings for each case, so that no flag or offset carries over.
        PopupSettings s;
        s.positioninsidetoolbar = c.inside;
        s.drawarrow = c.arrow;
        s.toolbaroffset = c.offset;
        const auto p = vyl::windows::place_near_button(s, c.popup, button, c.bar, c.owner_box);
        EXPECT_EQ(p.bounds, c.placed) << c.what << ": " << p.bounds.x << "," << p.bounds.y;
        EXPECT_EQ(p.direction, c.direction) << c.what;
        EXPECT_EQ(p.anchor_x, c.anchor_x) << c.what;
        EXPECT_EQ(p.anchor_y, c.anchor_y) << c.what;
    }
}

// A popup with enough of itself on the display is left alone: at x = 990 it shows 34 pixels and
// stays, at 1010 it shows 14 and moves to 1024 - 200 = 824. If that covers the button, it goes 5
// pixels beside it: 900 - 5 - 200 = 695 on the left, or 34 + 5 = 39 on the right where the left
// has no room.
TEST(PopupGeometry, KeepsOnTheDisplayClearOfTheButton)
{
    const Box area = {0, 0, 1024, 768};
    const struct {
        const char *what;
        // An empty button box means that there is none to avoid, even for a popup moved to the
        // corner at (0, 0).
        Box popup, button, kept;
    } cases[] = {
        {"more than 20 px inside on the right: stays", {990, 100, 200, 100}, {}, {990, 100, 200, 100}},
        {"above the top with 40 px inside: stays", {400, -60, 200, 100}, {}, {400, -60, 200, 100}},
        {"off the right: moved in", {1010, 100, 200, 100}, {}, {824, 100, 200, 100}},
        {"off the top-left: moved in", {-300, -200, 200, 100}, {}, {0, 0, 200, 100}},
        {"moved onto the button: beside it", {1010, 100, 200, 100}, {900, 120, 24, 24}, {695, 100, 200, 100}},
        {"moved onto the button, room on its right", {-300, 100, 200, 100}, {10, 120, 24, 24}, {39, 100, 200, 100}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vyl::windows::keep_on_screen(c.popup, area, c.button), c.kept) << c.what;
}

// Positions 0 to 3 give a strip one pixel thick at the left, top, right and bottom edge. The right
// one starts at 10 + 200 - 1 = 209 and the bottom one at 20 + 100 - 1 = 119. Other values, such as
// 4 and -1, give the whole popup.
TEST(PopupGeometry, GrowsFromAStripOfEachEdge)
{
    const Box popup = {10, 20, 200, 100};
    const Box strips[] = {{10, 20, 1, 100}, {10, 20, 200, 1}, {209, 20, 1, 100}, {10, 119, 200, 1}, popup, popup};
    const int growpos[] = {0, 1, 2, 3, 4, -1};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(vyl::windows::growth_strip(popup, growpos[k]), strips[k]) << growpos[k];
}

TEST(PopupGeometry, FollowsTheChosenEdgesAndStaysWithNone)
{
    const Box popup = {400, 64, 200, 100}, before = {100, 100, 800, 600};
    const struct {
        // A sum of bits: 1 left, 2 right, 4 top, 8 bottom. So 5 follows left and top, 6 right and
        // top, 10 right and bottom.
        int edges;
        Box after;
        int x, y;
    } cases[] = {
        {5, {130, 110, 800, 600}, 430, 74},  // left and top: moved along
        {6, {100, 100, 850, 600}, 450, 64},  // right and top: widened
        {10, {100, 100, 800, 650}, 400, 114}, // right, bottom: taller
        {0, {130, 110, 800, 600}, 400, 64},  // none: stays put
        {1, {130, 110, 800, 600}, 430, 64},  // left only: y stays
    };
    for (const auto &c : cases) {
        // The distance to the chosen edges is measured while the window is still in its old place,
        // then applied to the new box. For edges 6, the right edge goes from 900 to 950, so x goes
        // from 400 to 450.
        const auto offset = vyl::windows::follow_offset(popup, before, c.edges);
        const Box moved = vyl::windows::follow(popup, c.after, offset, c.edges);
        EXPECT_EQ(moved.x, c.x) << c.edges;
        EXPECT_EQ(moved.y, c.y) << c.edges;
    }
}

TEST(PopupGeometry, BorderGrowsOnTheArrowsSideAndEnclosesFractions)
{
    PopupSettings s;
    // A fractional thickness gives a whole border: 2.6 becomes 3.
    s.borderthickness = 2.6f;
    auto b = vyl::windows::popup_border(s, 0);
    EXPECT_EQ(b.top, 3);
    EXPECT_EQ(b.left, 3);
    s.drawarrow = 1;
    // Each row is top, left, bottom, right for one direction. The arrow adds 16 to the side facing
    // the button, so 3 becomes 19: the top for a popup below the button, the left for one to its
    // right.
    const int sides[][4] = {{19, 3, 3, 3}, {3, 19, 3, 3}, {3, 3, 19, 3}, {3, 3, 3, 19}};
    for (int d = 0; d < 4; ++d) {
        b = vyl::windows::popup_border(s, d);
        EXPECT_EQ((std::vector<int>{b.top, b.left, b.bottom, b.right}),
                  (std::vector<int>(sides[d], sides[d] + 4)))
            << d;
    }
    // The near edges round down and the far edges up, and the size follows from them. Here the
    // right edge 10.5 + 30.1 = 40.6 becomes 41, so the width is 41 - 10 = 31, and the bottom edge
    // 60.2 becomes 61, so the height is 41.
    EXPECT_EQ(vyl::windows::enclosing_box({10.5, 20.2, 30.1, 40.0}), (Box{10, 20, 31, 41}));
}

// A view for the holder: an object with a "rect".
t_object *plain_view()
{
    static t_class *c = [] {
        t_class *made = class_new("popuptestview", nullptr, nullptr, sizeof(t_object) + 4 * sizeof(double), nullptr, 0);
        // The four doubles of "rect" lie directly behind the object header, which is why the class
        // size above adds room for them and the offset here is the size of t_object.
        class_addattr(made, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                                  static_cast<long>(sizeof(t_object))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

// Makes a holder the way the application would, through its registered class. The dictionary is
// passed as a second argument only if there is one.
t_object *holder_for(t_object *view, t_dictionary *attributes = nullptr)
{
    jpopupholder_initclass();
    t_atom args[2];
    atom_setobj(args, view);
    atom_setobj(args + 1, attributes);
    return static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("jpopupholder"), attributes ? 2 : 1, args));
}

TEST(PopupHolder, AttributesStartAsDocumentedAndSettersNeedAValue)
{
    // With no desktop no popup can come up, so the holder is tested by itself.
    vyl::windows::set_desktop(nullptr);
    t_object *view = plain_view();
    t_object *x = holder_for(view);
    ASSERT_NE(x, nullptr);
    // 5 is left and top, so by default a popup moves along with its window.
    EXPECT_EQ(object_attr_getlong(x, gensym("followedges")), 5);
    EXPECT_FLOAT_EQ(object_attr_getfloat(x, gensym("borderthickness")), 3.0f);
    EXPECT_FLOAT_EQ(object_attr_getfloat(x, gensym("bordercornersize")), 10.0f);
    for (const char *flag : {"autodismiss", "followownerview", "ignorekeypresses", "positioninsidetoolbar",
                             "drawarrow", "candragbackground", "clickscreenshouldblockmouse", "animationgrowpos"})
        EXPECT_EQ(object_attr_getlong(x, gensym(flag)), 0) << flag;
    // Setting an attribute with no atoms at all must be refused with -1 instead of reading a value
    // that is not there.
    for (const char *name : {"ownerview", "toolbarcmd", "autodismiss", "drawarrow", "borderthickness", "bordercolor",
                             "toolbaroffset", "animationtime", "animationgrowpos", "followedges"})
        EXPECT_EQ(object_attr_setvalueof(x, gensym(name), 0, nullptr), -1) << name;

    // The fraction is cut off and not rounded: 7.9 becomes 7 and 250.6 becomes 250.
    object_attr_setfloat(x, gensym("toolbaroffset"), 7.9);
    object_attr_setfloat(x, gensym("animationtime"), 250.6);
    EXPECT_EQ(object_attr_getfloat(x, gensym("toolbaroffset")), 7.0) << "stored as a whole number";
    EXPECT_EQ(object_attr_getfloat(x, gensym("animationtime")), 250.0);
    // Converting NaN to an integer is undefined in C++, so the setter has to catch it; it stores
    // 0.
    object_attr_setfloat(x, gensym("animationtime"), std::nan(""));
    EXPECT_EQ(object_attr_getfloat(x, gensym("animationtime")), 0.0);
    // A flag keeps only whether the value was non-zero, so 9 reads back as 1.
    object_attr_setlong(x, gensym("drawarrow"), 9);
    EXPECT_EQ(object_attr_getlong(x, gensym("drawarrow")), 1);
    t_atom colour[4];
    const double rgba[] = {0.1, 0.2, 0.3, 0.4};
    atom_setdouble_array(4, colour, 4, rgba);
    object_attr_setvalueof(x, gensym("bordercolor"), 4, colour);
    // A zero count and a null pointer ask the attribute to allocate the atoms, which the test then
    // has to free.
    long n = 0;
    t_atom *got = nullptr;
    object_attr_getvalueof(x, gensym("bordercolor"), &n, &got);
    ASSERT_EQ(n, 4);
    EXPECT_FLOAT_EQ(float(atom_getfloat(got + 3)), 0.4f);
    sysmem_freeptr(got);

    // Without a popup there is no rectangle, and "vis" does nothing.
    t_rect r = {};
    // The method's number comes back in a pointer and is read as an integer; -1 reports that there
    // is no rectangle.
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(x, gensym("getrect"), &r)), -1);
    object_method(x, gensym("vis"));
    object_method(x, gensym("invis"));
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(x, gensym("paintsbackground"))), 1);
    // Starts at 9 so that the 0 checked below must have been written by the method.
    t_atom_long helpok = 9;
    object_method(x, gensym("helpok"), &helpok);
    EXPECT_EQ(helpok, 0);
    // Starts as a non-null pointer for the same reason: the method itself must clear it.
    void *focus = x;
    object_method(x, gensym("getdefaultfocuscomponent"), &focus);
    EXPECT_EQ(focus, nullptr);
    // The holder goes first, as it refers to the view.
    object_free(x);
    object_free(view);
}

TEST(PopupHolder, TakesItsAttributesFromADictionaryAndNeedsAView)
{
    t_object *view = plain_view();
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("toolbarcmd"), gensym("colors"));
    dictionary_appendlong(d, gensym("followedges"), 6);
    dictionary_appendlong(d, gensym("autodismiss"), 1);
    t_object *x = holder_for(view, d);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_attr_getsym(x, gensym("toolbarcmd")), gensym("colors"));
    EXPECT_EQ(object_attr_getlong(x, gensym("followedges")), 6);
    EXPECT_EQ(object_attr_getlong(x, gensym("autodismiss")), 1);
    object_free(x);
    // The dictionary is still the caller's after the holder was made from it, so it is freed here.
    object_free(d);
    object_free(view);

    // A number in place of the view, or no argument at all, must make the creation fail with null.
    t_atom not_an_object;
    atom_setlong(&not_an_object, 3);
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("jpopupholder"), 1, &not_an_object), nullptr);
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("jpopupholder"), 0, nullptr), nullptr);
}

} // namespace
