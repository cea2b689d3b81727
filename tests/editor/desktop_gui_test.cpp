// Desktop drawing surfaces, cursors, the pointer and the displays, on a
// virtual X server with a window manager.  The fades run on a counter the
// tests set, and their timer is ticked by hand.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/desktopui.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jgraphics_tester.h"
#include "vyl/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jmouse.h"
#include "vyl/modifierkeys.h"

namespace {

// Fake time in milliseconds, read through test_clock. Nothing resets it between tests, so a test
// that depends on it sets it before every step it measures.
uint32_t s_now = 0;
uint32_t test_clock()
{
    return s_now;
}

// Test-only owners: one that paints red and records the mouse, one that
// also answers the hit test (inside on the left half only).
struct Owner {
    // The object header has to stay first: object_alloc's result is cast straight to Owner, and
    // the tests pass &owner->ob where the library calls back with an Owner pointer.
    t_object ob;
    // class_obexoffset_set in owner_class records where this slot lies, so the field may move but
    // not go.
    void *obex;
    long modifiers;
    double x, y;
    long paints;
    // The context handed out during the last paint, null until one has happened.
    t_jgraphics *painted_with;
};

// Fills only the top left 10 by 10, so a snapshot can tell painted pixels, such as (5, 5), from
// untouched ones, such as (20, 20).
void owner_paint(Owner *x, t_jdesktopui *ui)
{
    x->paints++;
    t_jgraphics *g = jdesktopui_get_jgraphics(ui);
    x->painted_with = g;
    jgraphics_set_source_rgba(g, 1, 0, 0, 1);
    jgraphics_rectangle(g, 0, 0, 10, 10);
    jgraphics_fill(g);
}

void owner_mousedown(Owner *x, t_jdesktopui *, long modifiers, double px, double py)
{
    x->modifiers = modifiers;
    x->x = px;
    x->y = py;
}

// Judges by the surface's current width and ignores the height. On a surface 40 wide the limit is
// 20: an x of 5 is inside, 30 is not.
long owner_hittest(Owner *, t_jdesktopui *ui, long px, long)
{
    t_rect r;
    jdesktopui_getrect(ui, &r);
    return px < r.width / 2;
}

// Satisfies class_new only. new_owner allocates the object itself and never comes through here.
void *owner_new()
{
    return nullptr;
}

// ATOMTYPE_CANT marks the methods as taking raw C arguments, so their signatures must match what
// the surface passes. The "hittest" method is added only on request, because its absence is a case
// of its own.
t_class *owner_class(const char *name, bool hittest)
{
    t_class *c = class_new(name, as_method(owner_new), nullptr, sizeof(Owner), nullptr, 0);
    class_obexoffset_set(c, offsetof(Owner, obex));
    class_addmethod(c, as_method(owner_paint), "paint", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(owner_mousedown), "mousedown", ATOMTYPE_CANT, 0);
    if (hittest)
        class_addmethod(c, as_method(owner_hittest), "hittest", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    return c;
}

Owner *new_owner(bool hittest = false)
{
    // The statics register each class once per program, on the first call, whichever kind was
    // asked for. Later calls only allocate.
    static t_class *plain = owner_class("desktop_test_owner", false);
    static t_class *hitting = owner_class("desktop_test_owner_hit", true);
    auto *x = static_cast<Owner *>(object_alloc(hittest ? hitting : plain));
    // modifiers, x and y are not set here; owner_mousedown writes them before a test reads them.
    x->paints = 0;
    x->painted_with = nullptr;
    return x;
}

// Works because the opaque handle is the address of the component itself. If the handle ever
// became a wrapper, every test that looks at the component would break here.
DesktopUIComponent *component(t_jdesktopui *ui)
{
    return reinterpret_cast<DesktopUIComponent *>(ui);
}

class Desktop : public ::testing::Test {
protected:
    // The clock is a static hook shared by all surfaces, so it is put in before a test makes one
    // and taken out in TearDown, lest the counter leak into other tests.
    void SetUp() override { DesktopUIComponent::setClock(test_clock); }
    void TearDown() override { DesktopUIComponent::setClock(nullptr); }
    // As a member it is built before SetUp and destroyed after TearDown, so the toolkit is up for
    // as long as a test body has components.
    juce::ScopedJuceInitialiser_GUI toolkit;
};

TEST_F(Desktop, ZeroFadeTimesShowAndHideAtOnce)
{
    Owner *owner = new_owner();
    // The fractions show rounding to the nearest whole: 100.4 becomes 100 and 50.6 becomes 51,
    // where cutting off would give 50.
    t_rect r = {100.4, 50.6, 80, 40};
    t_jdesktopui *ui = jdesktopui_new(&owner->ob, 0, &r);
    t_rect got;
    jdesktopui_getrect(ui, &got);
    EXPECT_EQ(got.x, 100);
    EXPECT_EQ(got.y, 51);
    EXPECT_EQ(got.width, 80);
    // A new surface already has its desktop window but stays hidden until setvisible.
    EXPECT_FALSE(component(ui)->isVisible());
    EXPECT_TRUE(component(ui)->isOnDesktop());
    jdesktopui_setfadetimes(ui, 0, 0);
    jdesktopui_setvisible(ui, 1);
    EXPECT_TRUE(component(ui)->isVisible());
    // With a time of zero no fade is begun, so the change has happened when the call returns and
    // no timer is left to tick.
    EXPECT_FALSE(component(ui)->isTimerRunning());
    jdesktopui_setvisible(ui, 0);
    EXPECT_FALSE(component(ui)->isVisible());
    EXPECT_FALSE(component(ui)->isTimerRunning());
    jdesktopui_setposition(ui, 10, 20);
    jdesktopui_getrect(ui, &got);
    EXPECT_EQ(got.x, 10);
    jdesktopui_destroy(ui);
    object_free(owner);

    // got still holds the last position, so the zeros prove that a null handle clears the
    // rectangle and does not just leave it alone. The other calls must simply ignore null.
    jdesktopui_getrect(nullptr, &got);
    EXPECT_EQ(got.x + got.y + got.width + got.height, 0);
    EXPECT_EQ(jdesktopui_get_jgraphics(nullptr), nullptr);
    jdesktopui_setvisible(nullptr, 1);
    jdesktopui_destroy(nullptr);
}

TEST_F(Desktop, FadesResumeFromTheOpacityReachedAndFadeOutTakesItsWholeTime)
{
    Owner *owner = new_owner();
    t_rect r = {0, 0, 50, 50};
    t_jdesktopui *ui = jdesktopui_new(&owner->ob, 0, &r);
    DesktopUIComponent *c = component(ui);
    jdesktopui_setvisible(ui, 1); // no fade yet: shown at once
    jdesktopui_setfadetimes(ui, 300, 1000);
    s_now = 1000;
    jdesktopui_setvisible(ui, 0);
    // 600 of the 1000 ms have gone, so 1 - 600/1000 = 0.4 of the opacity is left.
    s_now = 1600;
    c->timerCallback();
    EXPECT_FLOAT_EQ(c->getPaintOpacity(), 0.4f);

    // Fading in again takes the 60 % left of 300 ms: 180 ms.
    jdesktopui_setvisible(ui, 1);
    // One millisecond before the end: 0.4 + 179/300 is about 0.997, hence the bounds of 0.99 and
    // 1. At 1780 it is 0.4 + 180/300 = 1.
    s_now = 1779;
    c->timerCallback();
    EXPECT_LT(c->getPaintOpacity(), 1.0f);
    EXPECT_GT(c->getPaintOpacity(), 0.99f);
    s_now = 1780;
    c->timerCallback();
    EXPECT_FLOAT_EQ(c->getPaintOpacity(), 1.0f);
    EXPECT_TRUE(c->isTimerRunning()) << "a finished fade-in keeps repainting";

    // A 200 ms fade-out always takes 200 ms: the first tick is at 167/200.
    jdesktopui_setfadetimes(ui, 300, 200);
    s_now = 5000;
    jdesktopui_setvisible(ui, 0);
    // 33 ms into the fade leaves 167 of 200, which is 0.835.
    s_now = 5033;
    c->timerCallback();
    EXPECT_NEAR(c->getPaintOpacity(), 0.835, 1e-6);
    // Well past the end at 5200. A late tick has to finish the fade, hide the component and stop
    // the timer.
    s_now = 5300;
    c->timerCallback();
    EXPECT_FALSE(c->isVisible());
    EXPECT_FALSE(c->isTimerRunning());
    jdesktopui_destroy(ui);
    object_free(owner);
}

TEST_F(Desktop, PaintHitTestAndMouseGoToTheOwner)
{
    Owner *owner = new_owner();
    t_rect r = {20, 20, 40, 30};
    t_jdesktopui *ui = jdesktopui_new(&owner->ob, 0, &r);
    DesktopUIComponent *c = component(ui);
    // The context exists only inside a paint, so before the first one there is none to get.
    EXPECT_EQ(jdesktopui_get_jgraphics(ui), nullptr);
    // The snapshot paints synchronously into an image, so the owner's counter can be checked on
    // the next line without running the message loop.
    const juce::Image shot = c->createComponentSnapshot(c->getLocalBounds());
    EXPECT_EQ(owner->paints, 1);
    EXPECT_NE(owner->painted_with, nullptr);
    EXPECT_EQ(jdesktopui_get_jgraphics(ui), nullptr) << "only during the paint";
    EXPECT_EQ(shot.getPixelAt(5, 5), juce::Colour(0xffff0000));
    EXPECT_EQ(shot.getPixelAt(20, 20).getAlpha(), 0) << "the rest stays transparent";

    // Without "hittest" the whole rectangle is inside.
    EXPECT_TRUE(c->hitTest(1, 1));
    EXPECT_TRUE(c->hitTest(35, 25));

    juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::ModifierKeys mods(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
    const juce::Time now = juce::Time::getCurrentTime();
    // The event is built by hand and given straight to mouseDown, so the result does not depend on
    // the window manager or on where the pointer is. The fractional x shows that positions reach
    // the owner unrounded.
    const juce::MouseEvent down(source, {7.5f, 3.0f}, mods, 1.0f, 0, 0, 0, 0, c, c, now, {7.5f, 3.0f}, now, 1, false);
    c->mouseDown(down);
    // The toolkit's modifier bits must arrive translated into the API's own flags.
    EXPECT_EQ(owner->modifiers, MODIFIER_SHIFT | MODIFIER_LEFTBUTTON);
    EXPECT_DOUBLE_EQ(owner->x, 7.5);
    EXPECT_DOUBLE_EQ(owner->y, 3.0);
    // The surface goes before its owner, as it calls the owner's methods.
    jdesktopui_destroy(ui);
    object_free(owner);

    Owner *hitting = new_owner(true);
    t_jdesktopui *half = jdesktopui_new(&hitting->ob, 0, &r);
    EXPECT_TRUE(component(half)->hitTest(5, 5));
    EXPECT_FALSE(component(half)->hitTest(30, 5));
    jdesktopui_destroy(half);
    object_free(hitting);
}

TEST_F(Desktop, TheSurfaceEndsWithItsOwner)
{
    Owner *owner = new_owner();
    t_rect r = {0, 0, 10, 10};
    // SafePointer turns null when its component is deleted, so it can be asked after the surface
    // is gone, where the plain handle would dangle.
    juce::Component::SafePointer<juce::Component> watched(component(jdesktopui_new(&owner->ob, 0, &r)));
    ASSERT_NE(watched.getComponent(), nullptr);
    // Freeing the owner deletes the surface too, so no jdesktopui_destroy follows: the handle is
    // already dead by then.
    object_free(owner);
    EXPECT_EQ(watched.getComponent(), nullptr);
}

// A test-only patcher view: it answers its content component, and one
// component for every box.
struct View {
    t_object ob;
    // Both components are borrowed. They are locals of the test, which frees the view before they
    // go out of scope.
    juce::Component *content;
    juce::Component *box;
};

void view_content(View *x, juce::Component **out)
{
    *out = x->content;
}

// Ignores which box is asked about, so a test may pass any object as the box.
void view_box(View *x, t_object *, juce::Component **out)
{
    *out = x->box;
}

void *view_new()
{
    return nullptr;
}

View *new_view(juce::Component *content, juce::Component *box)
{
    // The lambda runs once, on the first call, so the class is registered a single time however
    // many views are made.
    static t_class *c = [] {
        t_class *made = class_new("desktop_test_view", as_method(view_new), nullptr, sizeof(View), nullptr, 0);
        class_addmethod(made, as_method(view_content), "patchercontentcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(view_box), "boxcomponent", ATOMTYPE_CANT, 0);
        class_register(_sym_(nobox), made);
        return made;
    }();
    auto *x = static_cast<View *>(object_alloc(c));
    x->content = content;
    x->box = box;
    return x;
}

TEST_F(Desktop, CursorsOfViewsAndBoxes)
{
    juce::Component content, box;
    View *view = new_view(&content, &box);
    struct Case {
        long type;
        juce::MouseCursor expected;
    } cases[] = {{19, juce::MouseCursor::NormalCursor},      {-1, juce::MouseCursor::NormalCursor},
                 {0, juce::MouseCursor::NoCursor},           {3, juce::MouseCursor::IBeamCursor},
                 {18, juce::MouseCursor::BottomRightCornerResizeCursor}};
    // The types 19 and -1 lie just outside the range and fall back to the normal cursor, while 18
    // and 0 at its ends still have cursors of their own.
    for (const Case &c : cases) {
        // With a null box the cursor goes to the view's content component; with a box, as further
        // down, to that box's component.
        jmouse_setcursor(&view->ob, nullptr, static_cast<t_jmouse_cursortype>(c.type));
        EXPECT_TRUE(content.getMouseCursor() == c.expected) << c.type;
    }
    t_object *some_box = &view->ob; // any object stands for the box the view is asked about
    jmouse_setcursor(&view->ob, some_box, JMOUSE_CURSOR_CROSSHAIR);
    EXPECT_TRUE(box.getMouseCursor() == juce::MouseCursor::CrosshairCursor);
    jmouse_setcursor(nullptr, nullptr, JMOUSE_CURSOR_WAIT); // nothing to set
    object_free(view);
}

// The drawing test box sets a standard cursor, or its own red circle, over
// itself when the pointer comes in; other negative types set nothing.
TEST_F(Desktop, TheDrawingTesterSetsItsCursorOnEntering)
{
    jpatcher_api_init(); // the box layer's classes and symbols
    jgraphics_tester_initclass();
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_dictionary *d = dictionary_fromjson(R"({"vylclass": "jgraphics_tester"})");
    t_object *tester = newobject_fromdictionary(patcher, d);
    object_free(d);
    ASSERT_NE(tester, nullptr);
    juce::Component content, box;
    View *view = new_view(&content, &box);
    using Enter = void (*)(t_object *, t_object *, t_pt, long);
    // The method takes a t_pt by value, so it is looked up and called through a pointer of its
    // exact signature. Enter must be kept in step with the tester's method.
    auto enter = reinterpret_cast<Enter>(reinterpret_cast<void *>(object_getmethod(tester, gensym("mouseenter"))));
    ASSERT_NE(enter, nullptr);
    struct Case {
        long type;
        bool custom;
        juce::MouseCursor::StandardCursorType standard;
    } cases[] = {{3, false, juce::MouseCursor::IBeamCursor},
                 {-5, false, juce::MouseCursor::IBeamCursor}, // kept
                 {-2, true, juce::MouseCursor::NormalCursor}};
    // The order of the cases matters: -5 sets nothing, so it is expected to show the I-beam that
    // the case before it left on the box component.
    for (const Case &c : cases) {
        t_atom a;
        atom_setlong(&a, c.type);
        object_method_typed(tester, gensym("setmouse"), 1, &a, nullptr);
        enter(tester, &view->ob, t_pt{5, 5}, 0);
        const juce::MouseCursor shown = box.getMouseCursor();
        // A custom cursor has no standard type to compare with. Differing from both the normal
        // cursor and the earlier I-beam shows that a new one was set.
        if (c.custom) {
            EXPECT_FALSE(shown == juce::MouseCursor::NormalCursor) << c.type;
            EXPECT_FALSE(shown == juce::MouseCursor::IBeamCursor) << c.type;
        } else {
            EXPECT_TRUE(shown == c.standard) << c.type;
        }
    }
    object_free(patcher);
    object_free(view);
}

TEST_F(Desktop, PointerAndDisplays)
{
    jmouse_setposition_global(37, 41);
    int x = 0, y = 0;
    jmouse_getposition_global(&x, &y);
    EXPECT_EQ(x, 37);
    EXPECT_EQ(y, 41);
    // Either output may be null when the caller wants just one coordinate.
    jmouse_getposition_global(nullptr, &y);
    jmouse_getposition_global(&x, nullptr);
    jmouse_setposition_view(nullptr, 1, 1);

    ASSERT_GE(jmonitor_getnumdisplays(), 1);
    // Starts as ones, so the zeros after asking for display 5 must have been written by the call.
    t_rect r = {1, 1, 1, 1};
    jmonitor_getdisplayrect(0, 5, &r);
    EXPECT_EQ(r.x + r.y + r.width + r.height, 0);
    jmonitor_getdisplayrect(0, 0, &r);
    EXPECT_GT(r.width, 0);
    t_rect all = {};
    jmonitor_getdisplayrect_foralldisplays(0, &all);
    // The rectangle round all displays can't be narrower than the first one; with a single display
    // they are equal.
    EXPECT_GE(all.width, r.width);
    // Indexes on either side of the valid range, -1 and the count itself, give a neutral factor of
    // 1.
    EXPECT_EQ(jmonitor_getdisplayscalefactor(-1), 1.0);
    EXPECT_EQ(jmonitor_getdisplayscalefactor(jmonitor_getnumdisplays()), 1.0);
    const double scale = jmonitor_getdisplayscalefactor(0);
    // One unit inside the first display's corner, so the lookup by point must find that display
    // and its factor.
    EXPECT_EQ(jmonitor_getdisplayscalefactor_forpoint(r.x + 1, r.y + 1), scale);
    // Scaling and unscaling have to be exact inverses whatever the factor is, so the test needs no
    // particular display setting.
    const t_pt logical = jmonitor_scale_pt(100, 60);
    const t_pt physical = jmonitor_unscale_pt(logical.x, logical.y);
    EXPECT_EQ(physical.x, 100);
    EXPECT_EQ(physical.y, 60);
}

} // namespace
