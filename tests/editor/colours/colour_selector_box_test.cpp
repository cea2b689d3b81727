// The box "colorselector" shown by a test view: "list" needs four numbers
// and shows them quietly, a change made in the selector sets "color" and
// tells the panel object, and a box freed while its selector is shown
// leaves the selector to its view.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "colour_selector.h"
#include "patcher_fixtures.h"
#include "vyl/internal/colorpanel.h"

namespace {

// Holds the component most recently handed to a test view. The fixture reads it right after
// showing the box, then deletes it and sets it back to null in TearDown, so nothing carries over
// to the next test.
juce::Component *s_contained = nullptr;

void testview_setcontainedcomponent(t_object *, t_object *, juce::Component *component)
{
    s_contained = component;
}

t_object *new_testview()
{
    // The static initialiser registers the class on the first call only; later calls just allocate
    // another object of it.
    static t_class *c = [] {
        t_class *made = class_new("tcolourview", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(testview_setcontainedcomponent), "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return static_cast<t_object *>(object_alloc(c));
}

/* A panel object that keeps the colours it is told. */
struct Panel {
    // The object header has to stay the first member: the allocation is cast to Panel, and the
    // address of this member is what callers pass around as the object.
    t_object ob;
    // Not owned: it points at the vector in the fixture, which has to outlive the panel object.
    std::vector<std::vector<double>> *told;
};

t_object *new_panel(std::vector<std::vector<double>> *told)
{
    static t_class *c = [] {
        t_class *made = class_new("tcolourpanel", nullptr, nullptr, sizeof(Panel), nullptr, 0);
        // The unary plus turns the lambda into a plain function pointer, which is possible because
        // it captures nothing. The four numbers are copied out during the call, so the record
        // doesn't depend on how long the sender keeps its array.
        class_addmethod(made, as_method(+[](Panel *x, const double *c) {
                            x->told->push_back({c[0], c[1], c[2], c[3]});
                        }),
                        "colorchanged", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *p = static_cast<Panel *>(object_alloc(c));
    p->told = told;
    return &p->ob;
}

class ColourSelectorBox : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // JUCE components need a message manager, so it is created before the box can build its
        // selector.
        juce::MessageManager::getInstance();
        colorpanel_initclass();
        t_dictionary *d = dictionary_fromjson(R"({"box":{"vylclass":"colorselector","patching_rect":[0,0,300,420]}})");
        box = make(d);
        object_free(d);
        ASSERT_NE(box, nullptr);
        view = new_testview();
        panel = new_panel(&told);
        object_method(box, gensym("setpanel"), panel);
        // Showing the box makes it call the view's "setcontainedcomponent", which fills
        // s_contained before this returns; the next line depends on that.
        object_method(box, gensym("newpatcherview"), view);
        selector = dynamic_cast<ColourSelectorWithSwatches *>(s_contained);
        ASSERT_NE(selector, nullptr);
    }
    void TearDown() override
    {
        // The box is null when a test has already freed it. Otherwise it is told that the view
        // goes and is then freed, both while the selector still exists; the selector is deleted
        // only afterwards.
        if (box) {
            object_method(box, gensym("freepatcherview"), view);
            object_free(box);
        }
        delete s_contained; // as the view does
        s_contained = nullptr;
        object_free(view);
        object_free(panel);
        PatcherTest::TearDown();
    }
    std::vector<double> colour()
    {
        long n = 0;
        t_atom *av = nullptr;
        std::vector<double> out;
        if (object_attr_getvalueof(box, gensym("color"), &n, &av) == KERNEL_ERR_NONE)
            for (long k = 0; k < n; k++)
                out.push_back(atom_getfloat(av + k));
        sysmem_freeptr(av);
        return out;
    }
    // Sends the values as float atoms in a "list" message, whatever their number, so that a list
    // of the wrong length can be tried as well.
    void list(std::vector<double> values)
    {
        std::vector<t_atom> atoms(values.size());
        for (size_t i = 0; i < values.size(); i++)
            atom_setfloat(&atoms[i], values[i]);
        object_method_typed(box, gensym("list"), static_cast<long>(atoms.size()), atoms.data(), nullptr);
    }
    t_object *box = nullptr;
    t_object *view = nullptr;
    t_object *panel = nullptr;
    ColourSelectorWithSwatches *selector = nullptr;
    std::vector<std::vector<double>> told;
};

TEST_F(ColourSelectorBox, AListNeedsFourNumbersAndIsShownQuietly)
{
    // Three numbers are dropped as a whole, not padded with an alpha: the colour stays at the four
    // zeros the box started with.
    list({1, 0, 0});
    EXPECT_EQ(colour(), (std::vector<double>{0, 0, 0, 0}));
    list({1, 0, 0, 1});
    EXPECT_EQ(colour(), (std::vector<double>{1, 0, 0, 1}));
    EXPECT_EQ(selector->getCurrentColour(), juce::Colours::red);
    EXPECT_TRUE(told.empty()) << "shown, not told";
}

TEST_F(ColourSelectorBox, AChangeInTheSelectorSetsTheColourAndTellsThePanel)
{
    // The selector needs a size first, because the drag position below is computed from the width
    // its field gets in the layout.
    selector->setBounds(0, 0, 300, 420);
    JColourSpaceView &field = *selector->getColourSpace();
    // The point lies 7 pixels in from the right and top edges of the field, where saturation and
    // brightness are both expected to be full.
    const juce::MouseEvent drag(juce::Desktop::getInstance().getMainMouseSource(), {field.getWidth() - 7.0f, 7.0f},
                                {}, {}, {}, {}, {}, {}, &field, &field, juce::Time(), {}, juce::Time(), 1, false);
    // Red has full saturation and brightness, so turning its hue gives a visibly different colour.
    // From the initial black every hue would look the same and there would be no change to tell.
    list({1, 0, 0, 1});
    selector->setHue(2.0f / 3.0f); // blue
    // Checked before the drag, so it is the hue change alone that must have reached the panel.
    ASSERT_FALSE(told.empty());
    field.mouseDrag(drag);
    const std::vector<double> c = colour();
    ASSERT_EQ(c.size(), 4u);
    EXPECT_NEAR(c[2], 1.0, 1e-6) << "full saturation and brightness of blue";
    EXPECT_NEAR(c[0], 0.0, 1e-2);
    // An exact comparison: the panel has to be told the very numbers that the attribute now holds.
    EXPECT_EQ(told.back(), c);
}

TEST_F(ColourSelectorBox, ABoxFreedWhileShownLeavesItsSelectorToTheView)
{
    // The box goes without "freepatcherview" being sent first, so it has to stop listening to the
    // selector on its own; a listener left behind would be called through freed memory. The
    // pointer is cleared so that TearDown doesn't free the box again.
    object_free(box);
    box = nullptr;
    selector->setCurrentColour(juce::Colours::green); // no box hears this any more
    EXPECT_TRUE(told.empty());
}

} // namespace
