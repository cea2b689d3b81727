// The parameter-mapping overlay over real patcher views: it fades in over
// 200 ms and out at once; parameter boxes are tinted, candidates dashed,
// the learn box framed, mapped boxes marked and the rest veiled; a click
// on a parameter box makes it the learn target and one on the empty
// canvas clears it; Command on a candidate makes it a parameter as one
// undo step and the learn target; a click finds a box inside a shown
// subpatcher; inside the plug-in wrapper it paints nothing but still
// takes clicks; Enable for Mapping and Delete Mapping act on the box the
// context menu was opened on.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "patcher_component.h"
#include "view_fixtures.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbpatcher.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/typedcall.h"
#include "vyl/jbox.h"

namespace mappingoverlaytest {

using vyl::editor::BoxComponent;
using vyl::editor::ParameterMappingOverlay;
using vyl::editor::PatcherComponent;

// What the parameters answer: the boxes that are parameters (with a long
// name), those that could be, and the mapped ones.
std::set<t_object *> s_parameters, s_candidates, s_mapped;

// Answers the overlay's question whether a box can be mapped. A parameter always can; a candidate
// counts only when potential ones are asked for as well.
long is_mappable(t_object *, t_object *box, char potential)
{
    if (s_parameters.count(box))
        return 1;
    if (!potential || !s_candidates.count(box))
        return 0;
    t_object *object = jbox_get_object(box);
    // A candidate that has been switched on is no longer a potential parameter, so the answer
    // drops to 0 just when name_of starts to give it a name.
    return object_attr_getlong(object, gensym("parameter_enable")) ? 0 : 1;
}

// The sets hold boxes but the caller passes the object inside one, so each box's object is
// compared. Null means the object is no parameter; a candidate gets its name only once its
// "parameter_enable" is on.
t_symbol *name_of(t_object *object)
{
    for (t_object *box : s_parameters)
        if (jbox_get_object(box) == object)
            return gensym("param");
    for (t_object *box : s_candidates)
        if (jbox_get_object(box) == object && object_attr_getlong(object, gensym("parameter_enable")))
            return gensym("made");
    return nullptr;
}

class MappingOverlay : public viewtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        // The sets outlive a test and hold bare pointers to boxes. A new box could be given the
        // address of an old one and be taken for a parameter, so they are emptied before any box
        // is made.
        s_parameters.clear();
        s_candidates.clear();
        s_mapped.clear();
        // The hooks are static and shared by all canvases, so they are installed before the view
        // is made and reset in TearDown.
        auto &calls = PatcherComponent::s_outsideCalls;
        calls.objectIsMappable = is_mappable;
        calls.parameterName = name_of;
        calls.isMapped = [](t_object *, t_object *object, t_symbol *) -> long {
            for (t_object *box : s_mapped)
                if (jbox_get_object(box) == object)
                    return 1;
            return 0;
        };
        view = bare_view();
        canvas = rec(view)->patchercomponent;
        // This size gives the tests' bare coordinates their meaning: (500, 350) is inside the
        // canvas and clear of every box they make.
        canvas->setBounds(0, 0, 600, 400);
        overlay = canvas->getViewport()->getMappingOverlay();
    }
    void TearDown() override
    {
        // Resets every hook, including those a single test adds for itself, so the tests need not
        // take theirs out again.
        PatcherComponent::s_outsideCalls = {};
        object_free(view);
        ViewTest::TearDown();
    }
    // Notifies the canvas directly, with three colour components; the overlay's colour comes out
    // with full alpha.
    void mapping(bool on)
    {
        const double green[3] = {0.1, 0.7, 0.2};
        canvas->patcherviewnotify_mappingenabled(on, gensym("midi"), green);
    }
    // A candidate: its object has a "parameter_enable" of its own, off.
    t_object *candidate(double x, double y)
    {
        t_object *b = box("tui", x, y, 60, 30);
        // The attribute is added to this one object and not to its class, so other "tui" boxes
        // stay without it and can serve as plain boxes.
        object_addattr(jbox_get_object(b), attribute_new_parse("parameter_enable", gensym("char"), 0, "0"));
        s_candidates.insert(b);
        return b;
    }
    // Gets no "parameter_enable" attribute, only a place in the set: this is the fixed kind of
    // parameter that cannot be switched off.
    t_object *parameter(double x, double y)
    {
        t_object *b = box("tui", x, y, 60, 30);
        s_parameters.insert(b);
        return b;
    }
    juce::Image painted(ParameterMappingOverlay &o)
    {
        // The image starts out transparent, so the alpha read back is exactly what the overlay
        // painted. Calling paint directly also leaves out the component's own alpha, so a fade
        // still running does not change the pixels.
        juce::Image image(juce::Image::ARGB, o.getWidth(), o.getHeight(), true);
        juce::Graphics g(image);
        o.paint(g);
        return image;
    }
    // Turns an offset from the box's top-left corner, in canvas units, into a position in the
    // overlay. Offsets may be negative, to reach just outside the box.
    juce::Point<int> at(t_object *b, double dx, double dy)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(b, &r);
        int x = 0, y = 0;
        canvas->canvasToComponentPosition(overlay, r.x + dx, r.y + dy, x, y);
        return {x, y};
    }
    // Hands the event straight to the overlay without any hit testing, so the position must
    // already be in the overlay's coordinates. The left button is added to whatever modifiers are
    // passed.
    void press(ParameterMappingOverlay *o, juce::Point<int> p, juce::ModifierKeys mods = {})
    {
        const juce::Time now = juce::Time::getCurrentTime();
        juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), p.toFloat(),
                           mods.withFlags(juce::ModifierKeys::leftButtonModifier), 1.0f, 0, 0, 0, 0, o, o, now,
                           p.toFloat(), now, 1, false);
        o->mouseDown(e);
    }
    t_object *learning() const
    {
        BoxComponent *b = canvas->getLearningFocusBox();
        return b ? b->box : nullptr;
    }

    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    ParameterMappingOverlay *overlay = nullptr;
};

TEST_F(MappingOverlay, FadesInOverTwoHundredMillisecondsAndOutAtOnce)
{
    EXPECT_FALSE(overlay->isVisible()) << "hidden until mapping starts";
    EXPECT_EQ(200, PatcherComponent::s_boxfadetime);
    mapping(true);
    EXPECT_TRUE(overlay->isVisible());
    // Nothing has run the message loop since mapping began, so the fade is still under way here.
    EXPECT_TRUE(juce::Desktop::getInstance().getAnimator().isAnimating(overlay)) << "fading in";
    EXPECT_EQ(gensym("midi"), overlay->getMode());
    EXPECT_EQ(juce::Colour::fromFloatRGBA(0.1f, 0.7f, 0.2f, 1.0f), overlay->getColour());
    mapping(false);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_FALSE(juce::Desktop::getInstance().getAnimator().isAnimating(overlay)) << "gone at once";
    // The alpha is whole again although the fade in was cut short; otherwise the overlay would
    // keep a partly faded value while hidden.
    EXPECT_EQ(1.0f, overlay->getAlpha());
    // Switching off passes "midi" as well, yet the mode is emptied.
    EXPECT_EQ(gensym(""), overlay->getMode());
}

TEST_F(MappingOverlay, TintsParametersDashesCandidatesFramesTheLearnBoxAndVeilsTheRest)
{
    t_object *p = parameter(40, 40), *learn = parameter(200, 40), *c = candidate(40, 200);
    t_object *plain = box("tui", 300, 200, 60, 30);
    // Only this parameter is mapped, so the mark looked for in its corner cannot be confused with
    // the learn box's frame.
    s_mapped.insert(p);
    mapping(true);
    canvas->setLearningFocusBox(canvas->boxComponentFromBox(learn), false);
    const juce::Image shot = painted(*overlay);
    auto pixel = [&](t_object *b, double dx, double dy) {
        const juce::Point<int> q = at(b, dx, dy);
        return shot.getPixelAt(q.x, q.y);
    };
    const juce::Colour tint = pixel(p, 30, 15), veil = pixel(plain, 30, 15), empty = shot.getPixelAt(500, 350);
    // A tint of 0.2 is alpha 51 and passes from 39 to 63, while the veil of 0.5 passes from 116 to
    // 139. The ranges do not meet, so a veiled parameter would fail here.
    EXPECT_NEAR(tint.getAlpha(), 0.2 * 255, 12) << "a parameter: tinted, not veiled";
    EXPECT_GT(tint.getGreen(), tint.getRed());
    EXPECT_NEAR(veil.getAlpha(), 0.5 * 255, 12) << "a plain box is veiled";
    EXPECT_NEAR(empty.getAlpha(), 0.5 * 255, 12);
    // The limit of 150 lies above the highest alpha the veil may have, so only the outline can
    // pass. The point on the left edge, halfway down, has to fall on a dash and not in a gap.
    EXPECT_GT(pixel(c, 0, 15).getAlpha(), 150) << "the candidate's dashed outline";
    EXPECT_GT(pixel(learn, -3, 15).getAlpha(), 200) << "the learn frame just outside the box";
    // The point 4 units in from the right edge and 3 down from the top of the 60 by 30 box.
    const juce::Colour mark = pixel(p, 60 - 4, 3);
    EXPECT_GT(mark.getAlpha(), 180) << "the mapped mark in the top-right corner";
    EXPECT_LT(mark.getGreen(), juce::Colour::fromFloatRGBA(0.1f, 0.7f, 0.2f, 1.0f).getGreen()) << "darker";
    EXPECT_GT(shot.getPixelAt(2, 200).getAlpha(), 200) << "the top view's frame";
}

TEST_F(MappingOverlay, ClicksChooseTheLearnTargetClearItAndMakeParameters)
{
    t_object *p = parameter(40, 40), *c = candidate(200, 40);
    mapping(true);
    press(overlay, at(p, 30, 15));
    EXPECT_EQ(p, learning()) << "a parameter box becomes the learn target";
    press(overlay, {500, 350});
    EXPECT_EQ(nullptr, learning()) << "the empty canvas clears it";
    // The learn target was cleared by the press before, so null here shows that this press chose
    // nothing.
    press(overlay, at(c, 30, 15));
    EXPECT_EQ(nullptr, learning()) << "a candidate without Command stays one";
    EXPECT_EQ(0, object_attr_getlong(jbox_get_object(c), gensym("parameter_enable")));
    // JUCE's Command modifier is Ctrl on Windows and Linux.
    press(overlay, at(c, 30, 15), juce::ModifierKeys::ctrlModifier);
    EXPECT_EQ(1, object_attr_getlong(jbox_get_object(c), gensym("parameter_enable")));
    EXPECT_EQ(c, learning()) << "made a parameter and the learn target at once";
    // A single undo has to take back everything the press changed in the patcher.
    jpatchercontroller_undo(jpatcher_get_controller(patcher));
    EXPECT_EQ(0, object_attr_getlong(jbox_get_object(c), gensym("parameter_enable"))) << "one undo step";
}

TEST_F(MappingOverlay, InsideThePluginWrapperItPaintsNothingButTakesClicks)
{
    // Static, so the class is made and registered once in the program even if the test is
    // repeated.
    static t_class *device = [] {
        t_class *made = class_new("vyltilde_plugdevice", nullptr, nullptr, sizeof(t_object), nullptr, 0, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *wrapper = static_cast<t_object *>(object_alloc(device));
    // Stored as a reference only; the test keeps ownership and frees the wrapper at the end.
    object_obex_storeflags(patcher, gensym("##plugdevice##"), wrapper, OBJ_FLAG_REF);
    t_object *p = parameter(40, 40);
    // The overlay must be constructed while the patcher has its "##plugdevice##" entry. The entry
    // is removed straight afterwards and the overlay still does not paint, so the answer is
    // settled at construction.
    ParameterMappingOverlay wrapped(canvas);
    object_obex_storeflags(patcher, gensym("##plugdevice##"), nullptr, OBJ_FLAG_REF);
    EXPECT_FALSE(wrapped.getPaintsOverlay());
    EXPECT_TRUE(overlay->getPaintsOverlay());
    wrapped.setBounds(overlay->getBounds());
    mapping(true);
    const juce::Image shot = painted(wrapped);
    long inked = 0;
    // Samples every third pixel in both directions; a single one with any alpha makes the count
    // non-zero.
    for (int y = 0; y < shot.getHeight(); y += 3)
        for (int x = 0; x < shot.getWidth(); x += 3)
            inked += shot.getPixelAt(x, y).getAlpha() > 0;
    EXPECT_EQ(0, inked);
    press(overlay, at(p, 30, 15));
    EXPECT_EQ(p, learning());
    object_free(wrapper);
}

TEST_F(MappingOverlay, AClickFindsABoxInsideAShownSubpatcher)
{
    jbpatcher_initclass();
    t_dictionary *d = dictionary_fromtext("@vylclass bpatcher @patching_rect 10 10 200 100 @embed 1");
    t_object *bp = newobject_fromdictionary(patcher, d);
    object_free(d);
    ASSERT_NE(bp, nullptr);
    t_object *inner = editorsupport::make_test_box(jbox_get_object(bp), "tui", 20, 30, 40, 20);
    s_parameters.insert(inner);
    // The subpatcher's content is shown by a view of its own inside this one, with its own canvas,
    // and the inner box is a child of that canvas.
    t_object *contained = jboxview_find_containedview(bp, view);
    ASSERT_NE(contained, nullptr);
    PatcherComponent *innerCanvas = rec(contained)->patchercomponent;
    mapping(true);
    // The inner canvas is told separately, and without a colour.
    innerCanvas->patcherviewnotify_mappingenabled(true, gensym("midi"), nullptr);
    // The centre of the inner box: its corner at (20, 30) plus half of its 40 by 20 size, counted
    // from the bpatcher's corner. The press goes to the outer overlay, but the learn target is set
    // on the inner canvas.
    press(overlay, at(bp, 20 + 20, 30 + 10));
    ASSERT_NE(innerCanvas->getLearningFocusBox(), nullptr);
    EXPECT_EQ(inner, innerCanvas->getLearningFocusBox()->box) << "the inner box is the learn target";
    object_free(bp);
}

// Delete Mapping acts on the box the context menu was opened on, which
// a right click does not make the learn target: the learn target's
// mapping stays.
TEST_F(MappingOverlay, DeleteMappingActsOnTheContextMenusBox)
{
    // The hook's lambda captures nothing and can reach the list only because it is static. A
    // static keeps its contents if the test is repeated, hence the clear.
    static std::vector<t_object *> deleted;
    deleted.clear();
    PatcherComponent::s_outsideCalls.deleteMapping = [](t_object *, t_object *box, t_symbol *kind) -> long {
        EXPECT_EQ(gensym("midi"), kind);
        deleted.push_back(box);
        return 0;
    };
    t_object *learnt = parameter(40, 40), *clicked = parameter(200, 40);
    s_mapped = {learnt, clicked};
    const double green[4] = {0.1, 0.7, 0.2, 1.0};
    // The mode given here is the kind that the deleteMapping hook is later called with.
    object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(1), gensym("midi"), green);
    // The learn target and the menu's box are made different, and both are mapped, so deleting the
    // wrong mapping would show.
    press(overlay, at(learnt, 30, 15));
    ASSERT_EQ(learnt, learning());
    static t_symbol *const ctx = gensym("mapping_ctx_box"), *const command = gensym("deletemapping");
    t_atom rv;
    // Does what opening the context menu on the box would do: the view finds the command's box
    // through this attribute.
    object_attr_setobj(view, ctx, clicked);
    EXPECT_EQ(1, patcherview_updatecommand(view, command));
    object_method_typed(view, command, 0, nullptr, &rv);
    EXPECT_EQ(std::vector<t_object *>{clicked}, deleted);
    // Without a menu's box, or with one that has no mapping, there is
    // nothing to delete.
    s_mapped = {learnt};
    // The learn target is still mapped, but the command does not fall back on it.
    EXPECT_EQ(0, patcherview_updatecommand(view, command));
    object_attr_setobj(view, ctx, nullptr);
    EXPECT_EQ(0, patcherview_updatecommand(view, command));
    // Sent although it is not offered: the handler has to check for itself, and the list must
    // still hold just the first deletion.
    object_method_typed(view, command, 0, nullptr, &rv);
    EXPECT_EQ(std::vector<t_object *>{clicked}, deleted);
}

// Enable for Mapping acts on the context menu's box: a box that could be
// a parameter becomes one as one undo step, mapping mode is switched on
// for the type and the box is learnt; the item then says Disable, which
// switches the parameter off and learns nothing.  A fixed parameter and a
// box that cannot be mapped are not offered, and sending the command for
// a box that cannot be mapped changes nothing.
TEST_F(MappingOverlay, EnableForMappingSwitchesTheMenusBoxAndSaysWhichWay)
{
    static std::vector<std::pair<t_symbol *, long>> modes;
    modes.clear();
    auto &calls = PatcherComponent::s_outsideCalls;
    calls.mappingEnabled = [](t_object *, t_symbol *kind, long on) { modes.emplace_back(kind, on); };
    // The states are 0 for a box that cannot be mapped, 1 for a fixed parameter, 2 for one that
    // could be switched on and 3 for one that is switched on.
    calls.parameterEnableState = [](t_object *, t_object *box) -> long {
        // Candidates are looked up first because the box made below ends up in both sets; it must
        // then answer 3, which can be switched off, and not 1.
        if (s_candidates.count(box))
            return object_attr_getlong(jbox_get_object(box), gensym("parameter_enable")) ? 3 : 2;
        return s_parameters.count(box) ? 1 : 0;
    };
    static t_symbol *const ctx = gensym("mapping_ctx_box"), *const command = gensym("enableformapping");
    jmenu_init();
    jcommand_new(command, command, gensym("owner"), nullptr, nullptr, nullptr, nullptr, gensym(""), 0, 0, nullptr,
                 nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    t_atom name;
    atom_setsym(&name, command);
    // The command needs an item in a menu, since the wording is checked on that item's text.
    t_jmenu *menu = jmenu_new(gensym("enableformappingtest"), gensym("Mapping"), nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, 0, 0, 1, &name);
    auto offered = [&](std::string &text) {
        // Must come before the text is read, because updating the command is what sets the item to
        // Enable or Disable.
        const long answer = patcherview_updatecommand(view, command);
        auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, 0));
        // One char more than the longest text, for the closing null.
        char shown[SYSMENU_TEXT_MAX + 1] = "";
        sysmenu_gettext(item->parent->native, item->index, shown);
        text = shown;
        return answer;
    };
    // Sends the command without asking whether it is offered, which lets the test send it for a
    // box that cannot be mapped.
    auto choose = [&] {
        t_atom rv;
        object_method_typed(view, command, 0, nullptr, &rv);
    };
    auto enabled_of = [](t_object *b) { return object_attr_getlong(jbox_get_object(b), gensym("parameter_enable")); };
    t_object *made = candidate(40, 40), *fixed = parameter(200, 40), *plain = box("tui", 40, 200, 60, 30);
    const double green[4] = {0.1, 0.7, 0.2, 1.0};
    object_method(view, gensym("mappingenabled"), reinterpret_cast<void *>(1), gensym("midi"), green);
    std::string text;

    object_attr_setobj(view, ctx, made);
    EXPECT_EQ(1, offered(text));
    EXPECT_EQ("Enable for Mapping", text);
    choose();
    EXPECT_EQ(1, enabled_of(made));
    EXPECT_EQ(made, learning());
    // Exactly one entry: mapping mode was switched on once, for the type in use.
    EXPECT_EQ((std::vector<std::pair<t_symbol *, long>>{{gensym("midi"), 1}}), modes);
    jpatchercontroller_undo(jpatcher_get_controller(patcher));
    EXPECT_EQ(0, enabled_of(made)) << "one undo takes the switch back";
    // The undo left the box a candidate that is off, so the command switches it on again and the
    // Disable case can follow.
    choose();
    s_parameters.insert(made); // the parameters now count it as one
    EXPECT_EQ(1, offered(text));
    EXPECT_EQ("Disable for Mapping", text);
    choose();
    EXPECT_EQ(0, enabled_of(made));
    EXPECT_EQ(nullptr, learning()) << "nothing is learnt for a switched-off box";

    object_attr_setobj(view, ctx, fixed);
    EXPECT_EQ(0, offered(text)) << "a fixed parameter cannot be switched";
    object_attr_setobj(view, ctx, plain);
    EXPECT_EQ(0, offered(text));
    // The earlier choices left entries behind, so the list is emptied to show that this one adds
    // none.
    modes.clear();
    choose();
    EXPECT_TRUE(modes.empty()) << "a box that cannot be mapped is left alone";
    EXPECT_EQ(0, enabled_of(plain));
    EXPECT_EQ(nullptr, learning());
    object_attr_setobj(view, ctx, nullptr);
    EXPECT_EQ(0, offered(text)) << "no menu's box";
    object_free(menu);
}

} // namespace mappingoverlaytest
