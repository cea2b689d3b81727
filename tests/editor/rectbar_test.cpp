// The rectangle bar box "rectbar": its rectangle list (moved in place, a
// kept state, a full bar, removal), the hit test with "expand", the
// painting by state (0 only when hovered, states outside 0 to 7 never,
// a supplier's answers), and a click's toggle and notices in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_paint_fixtures.h"
#include "notice_listener.h"
#include "patcher_fixtures.h"
#include "vyl/atom_format.h"
#include "vyl/internal/rectbar.h"

namespace {

using namespace patchertest;

/* A supplier of colour states that answers from a table by index. */
struct Supplier {
    t_object ob;
    // Only a pointer to the test's table. The supplier reads it at each call, so it must have an
    // entry for each rectangle asked about.
    std::vector<long> *states;
};

// The class is built by the static initialiser on the first call and reused after that. Its
// "getstate" ignores the first number and uses the second as the index, with no range check.
t_object *new_supplier(std::vector<long> *states)
{
    static t_class *c = [] {
        t_class *made = class_new("trectbarsupplier", nullptr, nullptr, sizeof(Supplier), nullptr, 0);
        class_addmethod(made, as_method(+[](Supplier *x, t_atom_long, t_atom_long i) -> void * {
                            return reinterpret_cast<void *>((*x->states)[size_t(i)]);
                        }),
                        "getstate", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *s = static_cast<Supplier *>(object_alloc(c));
    s->states = states;
    return &s->ob;
}

class RectBar : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        rectbar_initclass();
        // State 1 paints in "color" (red) and state 2 in "color2" (green). The box is 100 by 20 at
        // the origin, so mouse points and pixels share the same coordinates.
        t_dictionary *d = dictionary_fromjson(
            R"({"box":{"vylclass":"rectbar","patching_rect":[0,0,100,20],"color2":[0,1,0,1],"color3":[0,0,1,1],)"
            R"("color":[1,0,0,1],"bgcolor":[0.5,0.5,0.5,1]}})");
        box = make(d);
        object_free(d);
        ASSERT_NE(box, nullptr);
        watch();
        listener = &editorsupport::notice_listener_new(box, &notices)->ob;
        extra.push_back(listener);
    }
    // Parses the text as a typed message: the first atom is the message name and the rest are its
    // arguments, so the text must not be empty. The atom array is allocated by the parse and freed
    // here.
    void send(const std::string &text)
    {
        long ac = 0;
        t_atom *av = nullptr;
        atom_setparse(&ac, &av, text.c_str());
        object_method_typed(box, atom_getsym(av), ac - 1, av + 1, nullptr);
        sysmem_freeptr(av);
    }
    long value(const char *name)
    {
        long state = -99;
        // The start value -99 is one no test expects, so a call that fails to write the state
        // shows up. An unknown name reads as 0.
        object_method(box, gensym("getvalue"), gensym(name), &state);
        return state;
    }
    long attr(const char *name)
    {
        return static_cast<long>(object_attr_getlong(box, gensym(name)));
    }
    void mouse(const char *what, double x, double y)
    {
        t_pt p = {x, y};
        object_method(box, gensym(what), &view->ob, p, 0L);
    }
    // Each call paints the whole box onto a new canvas, so nothing is left from an earlier state
    // and an alpha of 0 means that nothing was painted there.
    juce::Colour pixel(int x, int y)
    {
        Canvas canvas(100, 20);
        boxpainttest::paint(box, canvas);
        return canvas.image().getPixelAt(x, y);
    }
    t_object *box = nullptr;
    t_object *listener = nullptr;
    std::vector<editorsupport::Notice> notices;
};

TEST_F(RectBar, RectanglesAreAddedByNameMovedInPlaceAndRemoved)
{
    send("addrect a 10 20 3");
    send("addrect b 30 40");
    // A known name keeps its place in the list, so "a" is still index 0 after the move, and its
    // old span 10 to 20 finds nothing.
    send("addrect a 50 60 -1");
    EXPECT_EQ(value("a"), 3) << "-1 keeps the state";
    EXPECT_EQ(value("b"), 0);
    EXPECT_EQ(value("none"), 0);
    mouse("mousemove", 55, 2);
    EXPECT_EQ(attr("mouseover"), 0) << "a moved to 50..60";
    mouse("mousemove", 15, 2);
    EXPECT_EQ(attr("mouseover"), -1);

    send("removerect nosuch");
    EXPECT_EQ(value("b"), 0);
    send("set b 2");
    send("removerect a");
    EXPECT_EQ(value("b"), 2);
    mouse("mousemove", 35, 2);
    // "mouseover" holds an index, not a name: with "a" gone from place 0, "b" goes from 1 to 0.
    EXPECT_EQ(attr("mouseover"), 0) << "b moved down one place";

    send("clear");
    // Fills the bar with r0 to r48, each one wide with a gap of one. The last spans 96 to 97 and
    // still fits the width of 100.
    for (int i = 0; i < 49; i++)
        send("addrect r" + std::to_string(i) + " " + std::to_string(i * 2) + " " + std::to_string(i * 2 + 1) + " 1");
    // Sent with state 5 because an unknown name reads as 0: a rectangle that had been added would
    // answer 5.
    send("addrect extra 0 1 5");
    EXPECT_EQ(value("extra"), 0) << "a 50th rectangle is not added";
    send("addrect r48 96 97 4");
    EXPECT_EQ(value("r48"), 4) << "a known name still moves in a full bar";
}

TEST_F(RectBar, WithExpandTheLowerPartFindsOnlyTheHoveredRectangle)
{
    send("addrect a 10 20 1");
    send("addrect b 30 40 1");
    // The order of the moves matters, since a point in the lower part is judged by what is hovered
    // at that moment. The same height finds nothing here but keeps "b" once it is hovered.
    mouse("mousemove", 35, 12);
    EXPECT_EQ(attr("mouseover"), -1) << "below the normal height, nothing hovered yet";
    mouse("mousemove", 35, 3);
    EXPECT_EQ(attr("mouseover"), 1);
    mouse("mousemove", 36, 15);
    EXPECT_EQ(attr("mouseover"), 1) << "the hovered one spans the box";
    mouse("mousemove", 15, 15);
    EXPECT_EQ(attr("mouseover"), -1) << "moving off it";
    object_attr_setlong(box, gensym("expand"), 0);
    mouse("mousemove", 15, 15);
    EXPECT_EQ(attr("mouseover"), 0) << "without expand every height counts";
    mouse("mouseleave", 0, 0);
    EXPECT_EQ(attr("mouseover"), -1);
    const std::vector<std::string> tracked = editorsupport::notice_names(notices);
    // Compares with a list of the same length that holds only "rectbar_track", so any other notice
    // fails the check.
    EXPECT_EQ(tracked, std::vector<std::string>(tracked.size(), "rectbar_track"));
    // The changes are -1 to 1, 1 to -1, -1 to 0 and 0 to -1. The first move and the move within
    // "b" change nothing and send nothing.
    EXPECT_EQ(tracked.size(), 4u) << "one notice per change of the hovered rectangle";
}

TEST_F(RectBar, PaintingShowsStatesByColourAndStateZeroOnlyWhenHovered)
{
    // Taken before any rectangle exists, so it is the painted background itself and the later
    // comparisons need not know how 0.5 is rounded.
    const juce::Colour grey = pixel(5, 2), red(255, 0, 0), green(0, 255, 0);
    EXPECT_EQ(grey.getRed(), grey.getBlue()) << "the background strip: bgcolor";
    send("addrect zero 10 20 0");
    send("addrect one 30 40 1");
    send("addrect two 50 60 2");
    send("addrect outside 70 80 9");
    struct Case {
        int x, y;
        juce::Colour colour;
        const char *what;
    } plain[] = {
        {15, 2, grey, "state 0 not hovered: the background"},
        {35, 2, red, "state 1: color"},
        {55, 2, green, "state 2: color2"},
        {75, 2, grey, "state 9 has no colour"},
        {35, 10, juce::Colours::transparentBlack, "below the normal height"},
    };
    for (const Case &c : plain)
        EXPECT_EQ(pixel(c.x, c.y), c.colour) << c.what;
    mouse("mousemove", 15, 2);
    EXPECT_NE(pixel(15, 2), grey) << "state 0 hovered shows";
    EXPECT_NE(pixel(15, 15).getAlpha(), 0) << "at the full height";
    mouse("mousemove", 75, 2);
    EXPECT_EQ(pixel(75, 15).getAlpha(), 0) << "a state outside 0 to 7 paints nothing, hovered or not";

    // A supplier's answers stand for the states, checked the same way.
    std::vector<long> supplied = {2, -1, 1, 200};
    t_object *supplier = new_supplier(&supplied);
    extra.push_back(supplier);
    object_attr_setobj(box, gensym("statesupplier"), supplier);
    // Ends the hover on "outside", so the four pixels below are checked in the plain, unhovered
    // state.
    mouse("mouseleave", 0, 0);
    EXPECT_EQ(pixel(15, 2), green);
    EXPECT_EQ(pixel(35, 2), grey) << "-1 from the supplier";
    EXPECT_EQ(pixel(55, 2), red);
    EXPECT_EQ(pixel(75, 2), grey) << "200 from the supplier";
}

TEST_F(RectBar, AClickTogglesTheStateAndTellsClickBeforeModified)
{
    send("addrect a 10 20 0");
    send("addrect b 30 40 3");
    struct Case {
        double x;
        const char *name;
        long after;
    } cases[] = {{15, "a", 1}, {35, "b", 0}, {35, "b", 1}};
    // Any state but 0 goes to 0, and 0 goes to 1. "b" runs 3, 0, 1, so its first state of 3 does
    // not come back.
    for (const Case &c : cases) {
        notices.clear();
        mouse("mousedown", c.x, 2);
        mouse("mouseup", c.x, 2);
        EXPECT_EQ(value(c.name), c.after) << c.name;
        std::vector<std::string> told;
        // Hover notices are left out, since the mouse reaching another rectangle may add them
        // between the two that matter.
        for (const std::string &n : editorsupport::notice_names(notices))
            if (n != "rectbar_track")
                told.push_back(n);
        EXPECT_EQ(told, (std::vector<std::string>{"rectbar_click", "rectbar_modified"}));
        // Stops the test here when the list is empty, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(notices.empty());
        EXPECT_EQ(notices.back().data, gensym(c.name)) << "modified names the rectangle";
    }
    // Without "toggle" the click is told and nothing changes.
    object_attr_setlong(box, gensym("toggle"), 0);
    notices.clear();
    mouse("mousedown", 15, 2);
    mouse("mouseup", 15, 2);
    // "a" was left at 1 by the first case above, so a toggle would show as 0.
    EXPECT_EQ(value("a"), 1);
    EXPECT_EQ(editorsupport::notice_names(notices).back(), "rectbar_click");
    // A release over no rectangle tells nothing.
    notices.clear();
    mouse("mousedown", 90, 2);
    mouse("mouseup", 90, 2);
    // Passes with no notices at all as well: hover notices are allowed here, not required.
    for (const std::string &n : editorsupport::notice_names(notices))
        EXPECT_EQ(n, "rectbar_track");
}

} // namespace
