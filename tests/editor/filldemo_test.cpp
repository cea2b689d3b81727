// The gradient editor box "filldemo": a new box shows the global style's
// default gradient; "angle" moves the points without repainting, "points"
// wants four numbers; in edit mode a handle dragged past the edge shows on
// the edge in light grey, handles close together put the dot midway, and
// a drag tells attached clients its start, each change and its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "box_paint_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/internal/filldemo.h"
#include "vyl/internal/jstyle.h"
#include "vyl/jfill.h"

namespace {

using namespace patchertest;

// The object header comes first, so a pointer from object_alloc serves both as a Listener and as a
// t_object. The vector is held by pointer because object_alloc runs no C++ constructor; the test
// owns it and must set the pointer before attaching.
struct Listener {
    t_object ob;
    std::vector<std::string> *heard;
};

t_class *listener_class()
{
    // The static initialiser runs once per process, so a later call returns the class already
    // registered and does not add it a second time.
    static t_class *c = [] {
        t_class *made = class_new("filldemolistener", nullptr, nullptr, sizeof(Listener), nullptr, 0);
        // The unary plus turns the lambda into a plain function pointer, which works only while it
        // captures nothing. Messages other than the three drag ones are dropped, so a test can
        // compare the whole list exactly.
        class_addmethod(made, as_method(+[](Listener *x, t_symbol *, t_symbol *msg, void *, void *) {
                            const std::string m = msg->s_name;
                            if (m == "drag_start" || m == "fill_dictionary_changed" || m == "drag_end")
                                x->heard->push_back(m);
                        }),
                        "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class FillDemo : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        filldemo_initclass();
        t_dictionary *d = dictionary_fromjson(R"({"box":{"vylclass":"filldemo","patching_rect":[0,0,100,100]}})");
        box = make(d);
        // Freed before the assertion, because a failing ASSERT returns at once and would leave the
        // dictionary behind.
        object_free(d);
        ASSERT_NE(box, nullptr);
        watch();
    }
    // Starting from a zero count and a null pointer leaves the allocation to the getter, and the
    // atoms are freed here. A failed read gives an empty vector, so check the size before indexing
    // where failure is possible.
    std::vector<double> floats(const char *attr)
    {
        long n = 0;
        t_atom *av = nullptr;
        std::vector<double> out;
        if (object_attr_getvalueof(box, gensym(attr), &n, &av) == KERNEL_ERR_NONE)
            for (long k = 0; k < n; k++)
                out.push_back(atom_getfloat(av + k));
        sysmem_freeptr(av);
        return out;
    }
    // Positions are in pixels. The box is 100 by 100 at the origin, so pixel 80 stands for 0.8 in
    // "points".
    void mouse(const char *what, double x, double y)
    {
        t_pt p = {x, y};
        object_method(box, gensym(what), &view->ob, p, 0L);
    }
    // Each call paints the whole box afresh on a new canvas, so the colour reflects the box's
    // present state, whether or not a repaint was asked for.
    juce::Colour pixel(int x, int y)
    {
        Canvas canvas(100, 100);
        boxpainttest::paint(box, canvas);
        return canvas.image().getPixelAt(x, y);
    }
    t_object *box = nullptr;
};

TEST_F(FillDemo, ANewBoxShowsTheStylesDefaultGradient)
{
    t_fillspec spec = {};
    ASSERT_EQ(object_attr_getfillspec(box, gensym("bgcolor"), &spec), KERNEL_ERR_NONE);
    EXPECT_EQ(spec.type, 1) << "the style's default fill is a gradient";
    EXPECT_NE(pixel(50, 2), pixel(50, 97)) << "top and bottom differ";
}

TEST_F(FillDemo, AngleMovesThePointsOnlyAndPointsWantFourNumbers)
{
    const juce::Colour before = pixel(50, 2);
    // Takes away any mark left by set-up, so that the check below sees only what "angle" causes.
    jbox_takeredrawmark(rec(box));
    object_attr_setfloat(box, gensym("angle"), 90);
    const std::vector<double> points = floats("points");
    ASSERT_EQ(points.size(), 4u);
    // At 90 degrees the line is vertical through the centre, and each end lies 0.45 from it: 0.5 +
    // 0.45 = 0.95 and 0.5 - 0.45 = 0.05.
    EXPECT_NEAR(points[0], 0.5, 1e-9);
    EXPECT_NEAR(points[1], 0.95, 1e-9);
    EXPECT_NEAR(points[2], 0.5, 1e-9);
    EXPECT_NEAR(points[3], 0.05, 1e-9);
    EXPECT_NEAR(floats("angle")[0], 90, 1e-9);
    EXPECT_EQ(jbox_takeredrawmark(rec(box)), 0) << "no repaint asked for";
    EXPECT_EQ(pixel(50, 2), before) << "the shown fill waits for the next edit";

    t_atom three[3];
    for (auto &a : three)
        atom_setfloat(&a, 0.2);
    object_attr_setvalueof(box, gensym("points"), 3, three);
    EXPECT_NEAR(floats("points")[1], 0.95, 1e-9) << "three atoms change nothing";
    EXPECT_EQ(jbox_takeredrawmark(rec(box)), 0);
    t_atom four[4];
    for (auto &a : four)
        atom_setfloat(&a, 0.2);
    // All four numbers are equal, so both points coincide; only the count matters to this check.
    object_attr_setvalueof(box, gensym("points"), 4, four);
    EXPECT_NE(jbox_takeredrawmark(rec(box)), 0) << "four points repaint";
}

TEST_F(FillDemo, AHandlePastTheEdgeShowsOnTheEdgeInLightGrey)
{
    object_attr_setchar(box, gensym("editmode"), 1);
    t_atom four[4];
    const double values[] = {0.5, 0.2, 0.5, 0.8};
    for (int i = 0; i < 4; i++)
        atom_setfloat(four + i, values[i]);
    object_attr_setvalueof(box, gensym("points"), 4, four);
    // The second point is at 0.5, 0.8, so pressing at 50, 80 takes hold of its handle.
    mouse("mousedown", 50, 80);
    mouse("mousedrag", 50, 140);
    // The release is further out than the drag, 160 against 140, so the 1.6 below shows that
    // letting go moves the point too.
    mouse("mouseup", 50, 160);
    EXPECT_NEAR(floats("points")[3], 1.6, 1e-9) << "the point stays where the mouse let go";
    // The handle shows on the bottom edge: its ring is the light grey.
    const juce::Colour ring = pixel(50, 95);
    EXPECT_TRUE(boxpainttest::near(ring, {0.85, 0.85, 0.85, 1})) << ring.toDisplayString(true);
    // The first handle is centred at 50, 20. Four pixels to its left lies its ring, in the dark
    // grey of a handle whose point is inside the box.
    const juce::Colour inside_ring = pixel(46, 20);
    EXPECT_TRUE(boxpainttest::near(inside_ring, {0.25, 0.25, 0.25, 1})) << inside_ring.toDisplayString(true);
}

TEST_F(FillDemo, HandlesCloseTogetherPutTheDotMidwayAndADragIsTold)
{
    object_attr_setchar(box, gensym("editmode"), 1);
    t_atom four[4];
    // The handles lie at pixels 45 and 55 on the same row, which puts the dot at 50, 50.
    const double values[] = {0.45, 0.5, 0.55, 0.5};
    for (int i = 0; i < 4; i++)
        atom_setfloat(four + i, values[i]);
    object_attr_setvalueof(box, gensym("points"), 4, four);
    // Called for the painting alone; the colour is not used.
    pixel(0, 0);

    std::vector<std::string> heard;
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    listener->heard = &heard;
    object_attach_byptr_register(listener, box, gensym("box"));

    // The dot at the middle is hit: a drag along the line moves the
    // proportion, and neither point.
    mouse("mousedown", 50, 50);
    mouse("mousedrag", 54, 50);
    mouse("mouseup", 54, 50);
    EXPECT_EQ(heard, (std::vector<std::string>{"drag_start", "fill_dictionary_changed", "fill_dictionary_changed",
                                               "drag_end"}));
    // The dot is let go at pixel 54 on a line from 45 to 55: (54 - 45) / 10 = 0.9.
    EXPECT_NEAR(floats("proportion")[0], 0.9, 1e-9);
    EXPECT_NEAR(floats("points")[0], 0.45, 1e-9);

    object_attr_setchar(box, gensym("editmode"), 0);
    heard.clear();
    mouse("mousedown", 50, 50);
    EXPECT_TRUE(heard.empty()) << "outside edit mode the mouse does nothing";
    // Detached before it is freed, since the box outlives this test body and could otherwise still
    // notify a listener whose memory and vector are gone.
    object_detach_byptr(listener, box);
    object_free(&listener->ob);
}

} // namespace
