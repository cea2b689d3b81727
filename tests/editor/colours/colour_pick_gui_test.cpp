// A colour picked on the shared panel without a client colours the
// selection of the front patcher window as one undoable edit: every box
// and cord through its own colour attribute, a box without one left out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "colour_selector.h"
#include "panel_window.h"
#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/colorpanel.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/jpatcher.h"

namespace {

using namespace viewtest;


/* A box's "color", a cord's "patchlinecolor" (its "colorattrname"). */
std::vector<double> colour_of(t_object *o)
{
    long n = 0;
    t_atom *av = nullptr;
    std::vector<double> out;
    // The attribute is picked by probing: an object that has "color" is read through it, anything
    // else through "patchlinecolor". If the read fails, the result is an empty vector, which
    // equals no four-number colour.
    t_symbol *name = object_attr_get(o, gensym("color")) ? gensym("color") : gensym("patchlinecolor");
    if (object_attr_getvalueof(o, name, &n, &av) == KERNEL_ERR_NONE)
        for (long k = 0; k < n; k++)
            out.push_back(atom_getfloat(av + k));
    // The atoms handed back belong to the caller, so they are released once copied into the
    // result.
    sysmem_freeptr(av);
    return out;
}

class ColourPick : public ViewTest {
protected:
    static void SetUpTestSuite()
    {
        // This static function hides the one in ViewTest, and GoogleTest calls only the one found
        // through the derived fixture, so the base setup has to be called by hand.
        ViewTest::SetUpTestSuite();
        colorpanel_initclass();
    }
};

TEST_F(ColourPick, OnePickColoursTheSelectionAsOneEditAndUndoRestoresIt)
{
    t_object *a = box("tcolor", 10, 10);
    t_object *b = box("tcolor", 10, 60);
    t_object *c = box("tcolor", 10, 110);
    t_object *plain = box("tin", 80, 10); // no colour attribute: left out
    ASSERT_EQ(jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0), 0);
    t_object *cord = jpatcher_getpatchline(patcher, a, 0, b, 0);
    ASSERT_NE(cord, nullptr);
    t_object *view = view_of(patcher);
    ASSERT_NE(view, nullptr);
    object_method(view, gensym("activate"), reinterpret_cast<void *>(1));
    t_object *window = rec(view)->wind;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(object_classname(window), gensym("jwind"));
    // The window must already lead to the view through "commandtarget". The next step names that
    // window as the active one, which gives a pick without a client a path from window to view to
    // selection.
    ASSERT_EQ(object_attr_getobj(window, gensym("commandtarget")), view);
    object_attr_setobj(gensym("vyl")->s_thing, gensym("activenonfloatingwindow"), window);

    t_atom boxes[4];
    for (int i = 0; i < 4; i++)
        atom_setobj(boxes + i, (t_object *[]){a, b, c, plain}[i]);
    object_attr_setvalueof(view, gensym("selectedboxes"), 4, boxes);
    t_atom line;
    atom_setobj(&line, cord);
    object_attr_setvalueof(view, gensym("selectedlines"), 1, &line);
    long selected = 0;
    t_atom *got = nullptr;
    object_attr_getvalueof(view, gensym("selectedboxes"), &selected, &got);
    sysmem_freeptr(got);
    // The selection is read back to prove that all four boxes are in it, so the box without a
    // colour is skipped for lack of an attribute and not because it was never selected.
    ASSERT_EQ(selected, 4);
    // The order a, b, c, cord has to match the list compared after the undo.
    const std::vector<std::vector<double>> before = {colour_of(a), colour_of(b), colour_of(c), colour_of(cord)};

    // The panel opened without a client; a colour the user picks.
    const t_jrgba grey = {0.5, 0.5, 0.5, 1};
    // The panel starts on grey so that the red set below is a new colour; setting the colour a
    // selector already has sends no change message.
    colorpanel_enable(nullptr, &grey, 1);
    JColourSelector *selector = panel_selector();
    ASSERT_NE(selector, nullptr);
    t_object *controller = jpatcher_get_controller(patcher);
    // Read after the panel is enabled, so an edit caused by merely opening it would show up in the
    // check below.
    const long undoable_before = jpatchercontroller_canundo(controller);
    // No message loop runs between this call and the checks, so the whole path from the selector
    // to the attributes has to finish before the call returns.
    selector->setCurrentColour(juce::Colours::red);

    // Comparing doubles exactly works here because red consists only of zeros and ones, which
    // survive conversion from float unchanged.
    const std::vector<double> red = {1, 0, 0, 1};
    for (t_object *o : {a, b, c, cord})
        EXPECT_EQ(colour_of(o), red);
    ASSERT_TRUE(jpatchercontroller_canundo(controller));
    EXPECT_NE(undoable_before, 1L) << "nothing to undo before the pick";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller),
                 jpatchercontroller_transactiontext(gensym("colorchange")));
    for (t_object *o : {a, b, c, plain})
        EXPECT_EQ(object_attr_getlong(o, gensym("editactive")), 0);

    // A single undo has to bring back all four colours. Had the pick been recorded as one edit per
    // object, three edits would remain and the last check would fail.
    jpatchercontroller_undo(controller);
    EXPECT_EQ((std::vector<std::vector<double>>{colour_of(a), colour_of(b), colour_of(c), colour_of(cord)}), before);
    EXPECT_FALSE(jpatchercontroller_canundo(controller)) << "one pick, one edit";

    colorpanel_window_close();
    object_free(view);
}

} // namespace
