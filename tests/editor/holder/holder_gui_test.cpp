// Patcher holders on a display managed by openbox: a real patcher view whose
// window class is "jpatcherholder", shown with a test handler that answers
// what the click screen asks.  The X server's pointer and keys (xdotool)
// drive tracking, clicks, the prototype button and dismissal; the screen
// is read back with a tolerance.  The timing of a move right after a key
// goes to the click screen directly, so that a loaded machine cannot
// stretch it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "application.h"
#include "box_component.h"
#include "patcher_click_screen.h"
#include "patcher_component.h"
#include "patcher_holder_component.h"
#include "prototype_button_component.h"
#include "temp_home.h"
#include "windowed_view_fixtures.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jpatcherholder.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"

// The tests script a handler's replies, open a holder over a patcher and check its behaviour from
// three sides: the messages the handler heard, the state of the click screen, and pixels read back
// from the display. One shared script object links them, because the handler's and context's
// methods read their answers from it and record what reaches them there. A test fills in the
// script, calls make_holder() and then show(), and only then moves the pointer or presses keys.
// Input sent through xdotool arrives asynchronously, so the helpers poll for a condition instead
// of checking once. The view is freed before the handler and context it was given.
unsigned long web_screen_pixel(int x, int y);

namespace {

using vyl::editor::JPatcherHolderComponent;
using vyl::editor::PatcherClickScreen;
using vyl::editor::PrototypeButtonComponent;

// ---- The handler and the context ----

struct Handler {
    // The header alone is enough: the replies live in script(), so a test can change them without
    // touching the object.
    t_object ob;
};

struct Context {
    t_object ob;
};

// What the handler heard ("message box-class" or "message"), what it
// answers per message, its options and limits; reset per test.
struct HandlerScript {
    std::vector<std::string> heard;
    std::map<std::string, t_atom> answers;
    std::map<std::string, t_object *> box_answers; // "keyaction": the box it names
    // These are bits. The default of 1 gives a corner resizer and no constrainer; adding 4 brings
    // the constrainer.
    long options = 1;
    t_rect limits = {-1, 0, 0, 0};
    // Counts "showtarget" on the context. That message does not go through handler_answer, so it
    // does not show up in heard.
    long showtargets = 0;
};

// A function-local static gives captureless lambdas and plain method functions the same script. It
// is returned by reference, so SetUp can reset it by assignment.
HandlerScript &script()
{
    static HandlerScript s;
    return s;
}

// Serves every scripted message and tells them apart by the selector. The message is recorded
// before the answer is looked up, so unanswered ones count as heard too. A box answer wins over an
// atom answer under the same name; with neither, rv keeps whatever the caller put there.
t_kernel_err handler_answer(Handler *, t_symbol *s, long argc, t_atom *argv, t_atom *rv)
{
    std::string line = s->s_name;
    // The box is the third argument. A shorter list, another atom type or a null object leaves the
    // bare message name, while a "tui" box gives "trackaction tui".
    if (argc >= 3 && atom_gettype(argv + 2) == ATOMTYPE_OBJ && atom_getobj(argv + 2))
        line += std::string(" ") + object_classname(static_cast<t_object *>(atom_getobj(argv + 2)))->s_name;
    script().heard.push_back(line);
    auto box = script().box_answers.find(s->s_name);
    if (box != script().box_answers.end())
        atom_setobj(rv, box->second);
    else if (auto found = script().answers.find(s->s_name); found != script().answers.end())
        *rv = found->second;
    return KERNEL_ERR_NONE;
}

// The flag keeps the two classes from being registered twice in one process, since the suite's
// set-up may run again when tests are repeated.
void init_handler_classes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    t_class *h = class_new("tholderhandler", nullptr, nullptr, sizeof(Handler), nullptr, 0);
    // One function can stand behind all these names because a gimmeback method is passed the
    // selector it was called with.
    for (const char *m : {"trackaction", "clickaction", "doubleclickaction", "keyaction", "caption", "specialcount",
                          "specialclick", "resizeaction", "invisaction"})
        class_addmethod(h, as_method(handler_answer), m, ATOMTYPE_GIMMEBACK, 0);
    // The unary plus turns the lambda into a plain function pointer for as_method. That works only
    // without captures, hence the call to script() inside.
    class_addmethod(h, as_method(+[](Handler *, long *options) { *options = script().options; }), "holderoptions",
                    ATOMTYPE_CANT, 0);
    class_addmethod(h, as_method(+[](Handler *, t_rect *r) { *r = script().limits; }), "resizelimits",
                    ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), h);
    t_class *c = class_new("tholdercontext", nullptr, nullptr, sizeof(Context), nullptr, 0);
    class_addmethod(c, as_method(+[](Context *) { ++script().showtargets; }), "showtarget", 0);
    class_register(gensym("nobox"), c);
}

t_atom long_atom(long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

t_atom symbol_atom(const char *s)
{
    t_atom a;
    atom_setsym(&a, gensym(s));
    return a;
}

// Matches at position 0 only, so asking for "clickaction" does not also count "doubleclickaction".
// The lines come back in the order they were heard.
std::vector<std::string> heard_starting(const char *message)
{
    std::vector<std::string> found;
    for (const std::string &line : script().heard)
        if (line.rfind(message, 0) == 0)
            found.push_back(line);
    return found;
}

// Takes the pixel as 0xRRGGBB and compares channel by channel, limits included. Against white at
// the default tolerance of 40, each channel must be at least 215.
bool near_colour(unsigned long pixel, juce::Colour c, int tolerance = 40)
{
    const int r = int((pixel >> 16) & 0xFF), g = int((pixel >> 8) & 0xFF), b = int(pixel & 0xFF);
    return std::abs(r - c.getRed()) <= tolerance && std::abs(g - c.getGreen()) <= tolerance &&
           std::abs(b - c.getBlue()) <= tolerance;
}

// ---- The fixture ----

class Holder : public viewtest::WindowedViewTest {
protected:
    // The classes must exist before SetUp, which looks the handler and context up by name to
    // allocate them.
    static void SetUpTestSuite()
    {
        WindowedViewTest::SetUpTestSuite();
        jpatcherholder_initclass();
        init_handler_classes();
    }
    void SetUp() override
    {
        ViewTest::SetUp();
        // Dropping the previous test's answers and heard lines here lets each test count messages
        // from zero.
        script() = HandlerScript();
        handler = static_cast<t_object *>(object_alloc(class_findbyname(gensym("nobox"), gensym("tholderhandler"))));
        context = static_cast<t_object *>(object_alloc(class_findbyname(gensym("nobox"), gensym("tholdercontext"))));
        // Parks the pointer near the screen's corner, clear of the default holder rectangle at
        // 200, 150, so that no box is under it when the holder appears.
        std::system("xdotool mousemove 5 5 2>/dev/null");
    }
    void TearDown() override
    {
        // The view is null when a test never made one or has already freed it. It goes first, with
        // 50 ms for pending work to run, because it was created with the handler and context freed
        // below.
        if (view)
            object_free(view);
        view = nullptr;
        run_for(50);
        object_free(handler);
        object_free(context);
        ViewTest::TearDown();
    }

    // The holder's view over the patcher, its canvas at the rectangle.
    void make_holder(t_rect at = {200, 150, 400, 300})
    {
        view = view_of(patcher, {sym_atom("jpatcherholder"), obj_atom(context), obj_atom(handler)});
        ASSERT_NE(view, nullptr);
        // The holder is tested over a locked view, where a press goes to a box as use and not as
        // editing.
        object_attr_setlong(view, gensym("locked"), 1);
        ASSERT_EQ(object_method(window(), gensym("setrect"), &at), nullptr);
        // The window hands its component out as a void pointer. It is cast to juce::Component
        // first, and the dynamic_cast then proves that the window class really built a holder.
        void *found = nullptr;
        object_method(window(), gensym("getdefaultfocuscomponent"), &found);
        holder = dynamic_cast<JPatcherHolderComponent *>(static_cast<juce::Component *>(found));
        ASSERT_NE(holder, nullptr);
    }
    t_object *window()
    {
        return rec(view)->wind;
    }
    // Waits for the peer and then for keyboard focus, because keys sent through the X server go to
    // whichever window has the focus. Call it after make_holder().
    void show()
    {
        patcherview_set_visible(view, 1);
        ASSERT_TRUE(run_until([this] { return holder->isShowing() && holder->getPeer(); }));
        ASSERT_TRUE(run_until([this] { return holder->hasKeyboardFocus(true); })) << "the holder took no focus";
        run_for(100);
    }
    PatcherClickScreen *screen()
    {
        return holder->getClickScreen();
    }
    // The screen point of a canvas point.
    juce::Point<int> on_screen(t_object *box, double dx, double dy)
    {
        // The offset is in canvas units from the box's top left corner, so negative values or
        // values past its size land outside it. The click screen's zoom controller maps the canvas
        // point to the component, which then maps it to the display.
        t_rect r = {};
        jbox_get_patching_rect(box, &r);
        int x = 0, y = 0;
        screen()->getZoomController()->canvasToComponentPosition(screen(), r.x + dx, r.y + dy, x, y);
        return screen()->localPointToGlobal(juce::Point<int>(x, y));
    }
    // Moves the pointer onto the point (and a pixel on, for a busy
    // server that dropped the first move) until done() holds.
    bool hover_until(juce::Point<int> at, const std::function<bool()> &done)
    {
        // The x alternates between at.x and at.x + 1, so each retry is a real motion even if the
        // pointer already stands on the point. Nothing is moved when done() holds beforehand.
        for (int attempt = 0; attempt < 20 && !done(); ++attempt) {
            xdotool("mousemove " + std::to_string(at.x + attempt % 2) + " " + std::to_string(at.y));
            run_until(done, 300);
        }
        return done();
    }
    // Moves and clicks in one xdotool command. Each retry presses again, so done() should test
    // something the press itself brings about; otherwise repeated presses would upset tests that
    // expect exactly one message.
    bool press_until(juce::Point<int> at, const std::string &action, const std::function<bool()> &done)
    {
        for (int attempt = 0; attempt < 5 && !done(); ++attempt) {
            xdotool("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + action);
            run_until(done, 1000);
        }
        return done();
    }
    // Polls the display because painting reaches it some time after the component's state has
    // changed.
    static bool screen_until(juce::Point<int> at, juce::Colour c, int tolerance = 40)
    {
        return run_until([&] { return near_colour(web_screen_pixel(at.x, at.y), c, tolerance); }, 3000);
    }
    // A synthetic move over a point of the screen, straight to the click
    // screen (never through the window's peer).
    juce::MouseEvent move_event(juce::Point<int> at)
    {
        // A null source component means the point is in screen coordinates. The event carries no
        // clicks and no drag, as a plain move does.
        const juce::Point<float> local = screen()->getLocalPoint(nullptr, at).toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local, {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                0.0f, screen(), screen(), now, local, now, 0, false);
    }

    // The fixture frees handler, context and view. The holder pointer is only borrowed from the
    // view's window and is replaced by the next make_holder().
    t_object *handler = nullptr, *context = nullptr, *view = nullptr;
    JPatcherHolderComponent *holder = nullptr;
};

TEST_F(Holder, ABoxTheHandlerNamesIsOutlinedInWhiteWithItsCaptionUnderIt)
{
    t_object *b = box("tui", 100, 80, 60, 30);
    // A symbol answer to "trackaction" makes the box the tracked one, with the symbol as its
    // caption.
    script().answers["trackaction"] = symbol_atom("print");
    make_holder();
    show();
    const bool tracked = hover_until(on_screen(b, 30, 15), [&] { return screen()->getTrackedBox() == b; });
    ASSERT_TRUE(tracked) << "the box under the pointer was never tracked";
    EXPECT_EQ(screen()->getCaption(), gensym("print"));
    EXPECT_EQ(heard_starting("trackaction").front(), "trackaction tui");
    // The outline: 4 outside the box, 2 wide; the caption's dark label 2
    // below it, with white text at its middle somewhere.
    EXPECT_TRUE(screen_until(on_screen(b, -4, 15), juce::Colours::white)) << "no outline left of the box";
    EXPECT_TRUE(screen_until(on_screen(b, 30, -4), juce::Colours::white)) << "no outline above the box";
    // From the box's top: its height of 30, then 4 to the outline's outer edge, the gap of 2, and
    // 2 more to land inside the label, which makes 38.
    const juce::Point<int> label = on_screen(b, 30, 30 + 4 + 2 + 2);
    const juce::Colour bg = holder->getBackgroundColor();
    // The label colour is the background taken three quarters of the way to black, so a channel of
    // 200 becomes 50. The wider tolerance of 60 allows for that blend on screen.
    EXPECT_TRUE(screen_until(label + juce::Point<int>(-10, 0), bg.interpolatedWith(juce::Colours::black, 0.75f), 60));
    // Off the box nothing is tracked any more.
    EXPECT_TRUE(hover_until(on_screen(b, 200, 200), [&] { return screen()->getTrackedBox() == nullptr; }));
    EXPECT_EQ(screen()->getCaption(), nullptr);
}

TEST_F(Holder, ABoxTrackedByItselfGetsTheMouseAsInALockedPatcher)
{
    t_object *b = box("tui", 100, 80, 60, 30);
    // This answer asks for no outline: the handler is still consulted, but the tracked box stays
    // null.
    script().answers["trackaction"] = symbol_atom("__track__");
    script().answers["clickaction"] = long_atom(-1);
    make_holder();
    show();
    // Looks for the press among the messages the box itself received, not those of the handler.
    const auto heard_down = [&] {
        for (const std::string &m : editorsupport::heard_by(b))
            if (m == "mousedown")
                return true;
        return false;
    };
    ASSERT_TRUE(press_until(on_screen(b, 30, 15), "click 1", heard_down)) << "the box never heard the press";
    EXPECT_EQ(screen()->getTrackedBox(), nullptr) << "a box that tracks itself is not outlined";
    EXPECT_FALSE(heard_starting("trackaction").empty());
    EXPECT_TRUE(holder->isShowing());
}

// Each answer to a click on a box: -1 hands the press to the box, 1
// dismisses, anything else (of the wrong type too) does nothing.
TEST_F(Holder, TheClickActionsAnswerDecidesWhatAPressDoes)
{
    struct Case {
        const char *name;
        t_atom answer;
        bool boxHears, dismissed;
    };
    // The float 1 and the symbol "1" show that the type counts as well as the value: only an
    // integer 1 dismisses.
    const Case cases[] = {
        {"-1", long_atom(-1), true, false},
        {"1", long_atom(1), false, true},
        {"0", long_atom(0), false, false},
        {"float 1", [] { t_atom a; atom_setfloat(&a, 1.0); return a; }(), false, false},
        {"symbol", symbol_atom("1"), false, false},
    };
    t_object *b = box("tui", 100, 80, 60, 30);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Without a fresh script, the "clickaction" heard in the previous case would satisfy
        // press_until before any press was made.
        script() = HandlerScript();
        script().answers["clickaction"] = k.answer;
        make_holder();
        show();
        // Cleared after showing, so that the count below covers this case's press alone.
        editorsupport::heard_messages().clear();
        ASSERT_TRUE(press_until(on_screen(b, 30, 15), "click 1",
                                [&] { return !heard_starting("clickaction").empty(); }));
        // Gives a wrong "mousedown" or dismissal time to turn up; the cases that expect nothing
        // would otherwise pass too early.
        run_for(150);
        const std::vector<std::string> heard = editorsupport::heard_by(b);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "mousedown"), k.boxHears ? 1 : 0);
        EXPECT_EQ(!holder->isVisible(), k.dismissed);
        EXPECT_EQ(patcherview_get_visible(view) == 0, k.dismissed);
        EXPECT_EQ(heard_starting("invisaction").size(), k.dismissed ? 1u : 0u);
        // Each case needs its own holder. The null keeps TearDown from freeing the view a second
        // time if a later step stops the test.
        object_free(view);
        view = nullptr;
    }
}

TEST_F(Holder, ADoubleClickThatDismissesShowsTheContextsTarget)
{
    t_object *b = box("tui", 100, 80, 60, 30);
    // Only the double click is given a dismissing answer; the single click that the first press
    // also makes has none scripted.
    script().answers["doubleclickaction"] = long_atom(1);
    make_holder();
    show();
    ASSERT_TRUE(press_until(on_screen(b, 30, 15), "click --repeat 2 --delay 40 1",
                            [&] { return script().showtargets > 0; }));
    EXPECT_FALSE(holder->isVisible());
    EXPECT_EQ(heard_starting("invisaction").size(), 1u);
    EXPECT_EQ(script().showtargets, 1);
}

TEST_F(Holder, AClickOutsideDismissesItAndShowsTheContextsTarget)
{
    box("tui", 100, 80, 60, 30);
    make_holder();
    show();
    // The point 50, 50 lies outside the holder, whose default rectangle starts at 200, 150.
    ASSERT_TRUE(press_until({50, 50}, "click 1", [&] { return !holder->isVisible(); }));
    EXPECT_EQ(patcherview_get_visible(view), 0);
    EXPECT_EQ(heard_starting("invisaction").size(), 1u);
    EXPECT_EQ(script().showtargets, 1);
    // Shown again it starts afresh, and a click on its background moves
    // nothing away.
    show();
    EXPECT_EQ(screen()->getTrackedBox(), nullptr);
}

TEST_F(Holder, AMoveRightAfterAKeyKeepsTheBoxTheKeyChose)
{
    t_object *a = box("tui", 40, 40, 60, 30), *b = box("tin", 200, 40, 60, 30);
    script().answers["trackaction"] = symbol_atom("hover");
    // The key picks the box, and its caption is then asked for separately through "caption". A
    // pointer move takes its caption from the "trackaction" answer, so "chosen" and "hover" tell
    // which path set it.
    script().box_answers["keyaction"] = b;
    script().answers["caption"] = symbol_atom("chosen");
    make_holder();
    show();
    EXPECT_TRUE(screen()->keyPressed(juce::KeyPress('n')));
    EXPECT_EQ(screen()->getTrackedBox(), b);
    EXPECT_EQ(screen()->getCaption(), gensym("chosen"));
    screen()->mouseMove(move_event(on_screen(a, 30, 15)));
    EXPECT_EQ(screen()->getTrackedBox(), b) << "a move within 100 ms moved the highlight";
    // The early move is dropped before the handler is asked, not merely overruled afterwards.
    EXPECT_TRUE(heard_starting("trackaction").empty());
    // The same key again names the tracked box: nothing to do, not used.
    EXPECT_FALSE(screen()->keyPressed(juce::KeyPress('n')));
    // The extra 20 ms puts the next move safely past the quiet time that the key press began.
    run_for(int(PatcherClickScreen::k_key_quiet_ms) + 20);
    screen()->mouseMove(move_event(on_screen(a, 31, 15)));
    EXPECT_EQ(screen()->getTrackedBox(), a);
    EXPECT_EQ(screen()->getCaption(), gensym("hover"));
}

TEST_F(Holder, ASpecialBoxCarriesACountedOvalThatAsksOnAClickAndTabRemoves)
{
    t_object *b = box("tui", 100, 80, 60, 30);
    script().answers["trackaction"] = symbol_atom("special");
    script().answers["specialcount"] = long_atom(3);
    script().answers["specialclick"] = long_atom(1);
    make_holder();
    show();
    ASSERT_TRUE(hover_until(on_screen(b, 30, 15), [&] { return screen()->getPrototypeButton() != nullptr; }));
    PrototypeButtonComponent *button = screen()->getPrototypeButton();
    EXPECT_EQ(button->getCount(), 3);
    // Centred on the box's top edge.
    const juce::Rectangle<int> oval = button->getScreenBounds();
    EXPECT_NEAR(oval.getCentreX(), on_screen(b, 30, 0).x, 1);
    EXPECT_NEAR(oval.getCentreY(), on_screen(b, 30, 0).y, 1);
    // Samples 4 pixels in from the oval's left edge at mid-height: for a width of 30 that is 11
    // left of the centre, away from the count.
    EXPECT_TRUE(screen_until(oval.getCentre() + juce::Point<int>(-oval.getWidth() / 2 + 4, 0),
                             juce::Colour::fromRGB(102, 124, 46)))
        << "the oval is not drawn in its green";
    // Tab removes it; the handler's answer of nothing clears the outline.
    xdotool("key Tab");
    // The key travels through the X server, so this relies on the focus that show() waited for.
    ASSERT_TRUE(run_until([&] { return screen()->getPrototypeButton() == nullptr; }));
    EXPECT_TRUE(run_until([&] { return screen()->getTrackedBox() == nullptr; }));
    // Back on the box the oval comes again; a click on it asks the handler.
    xdotool("mousemove 5 5");
    ASSERT_TRUE(hover_until(on_screen(b, 30, 15), [&] { return screen()->getPrototypeButton() != nullptr; }));
    // Read before the press because the click removes the button, after which the pointer would be
    // null.
    const juce::Point<int> centre = screen()->getPrototypeButton()->getScreenBounds().getCentre();
    ASSERT_TRUE(press_until(centre, "click 1", [&] { return !heard_starting("specialclick").empty(); }));
    EXPECT_EQ(heard_starting("specialclick").front(), "specialclick tui");
    EXPECT_EQ(screen()->getPrototypeButton(), nullptr);
    EXPECT_EQ(screen()->getTrackedBox(), nullptr);
}

// "holderoptions": no corner resizer at 0, one 24 in from the corner at 1;
// bit 4 gives the holder a constrainer, whose ratio "setrect" fixes (a zero
// height keeps the ratio it had) and on which the limits go.
TEST_F(Holder, TheHandlersOptionsGiveTheCornerResizerAndTheConstrainer)
{
    script().options = 0;
    make_holder();
    EXPECT_EQ(holder->cornerResizer(), nullptr);
    EXPECT_EQ(holder->getHolderConstrainer(), nullptr);
    object_free(view);

    script().options = 1;
    make_holder();
    ASSERT_NE(holder->cornerResizer(), nullptr);
    // The resizer is 18 square and starts 24 in, leaving 6 to the right and bottom edges; in a
    // holder 400 wide its x is 376.
    EXPECT_EQ(holder->cornerResizer()->getBounds(),
              juce::Rectangle<int>(holder->getWidth() - 24, holder->getHeight() - 24, 18, 18));
    object_free(view);

    script().options = 1 | 4;
    // The rectangle serves as four limits: x is the least width and height the greatest height.
    // They are rounded to whole pixels, so 100.4 gives 100 and 500.6 gives 501.
    script().limits = {100.4, 80, 700, 500.6};
    make_holder({200, 150, 400, 200});
    juce::ComponentBoundsConstrainer *constrainer = holder->getHolderConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 100);
    EXPECT_EQ(constrainer->getMaximumHeight(), 501);
    // The ratio comes from the rectangle given to make_holder: 400 by 200 is 2.
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 2.0);
    // A height of zero has no usable ratio, so the old one must survive, while the new width of
    // 300 is still taken over.
    t_rect flat = {200, 150, 300, 0};
    object_method(window(), gensym("setrect"), &flat);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 2.0) << "a zero height gave the constrainer a ratio";
    t_rect got = {};
    object_method(window(), gensym("getrect"), &got);
    EXPECT_EQ(got.width, 300);
}

TEST_F(Holder, ItsRectangleIsTheCanvasAreaAndItsColourThePatchers)
{
    make_holder({210.4, 160.6, 300, 250});
    t_rect r = {};
    ASSERT_EQ(object_method(window(), gensym("getrect"), &r), nullptr);
    // Positions are rounded to the nearest pixel, not cut off: 210.4 becomes 210 and 160.6 becomes
    // 161.
    EXPECT_EQ(r.x, 210);
    EXPECT_EQ(r.y, 161);
    EXPECT_EQ(r.width, 300);
    EXPECT_EQ(r.height, 250);
    // The method returns an integer in a pointer-sized result, so yes comes back as the pointer
    // value 1.
    EXPECT_EQ(object_method(window(), gensym("paintsbackground")), reinterpret_cast<void *>(1));
    t_jrgba bg = {0.2, 0.4, 0.6, 1};
    // Set on the patcher after the holder exists, which shows that the holder follows the
    // patcher's colour and does not keep the one it started with.
    jpatcher_set_bgcolor(patcher, &bg);
    EXPECT_EQ(holder->getBackgroundColor(), juce::Colour::fromFloatRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    show();
    // Asked only after show(), since a component has a peer only while it is on the desktop.
    void *peer = nullptr;
    object_method(window(), gensym("getcomponentpeer"), &peer);
    EXPECT_EQ(peer, holder->getPeer());
    // No taskbar entry and no shadow of the window's own.
    EXPECT_EQ(holder->getDesktopWindowStyleFlags() & (juce::ComponentPeer::windowAppearsOnTaskbar |
                                                      juce::ComponentPeer::windowHasDropShadow),
              0);
    EXPECT_TRUE(holder->isAlwaysOnTop());
}

TEST_F(Holder, ItNeedsAViewAContextAndAHandler)
{
    // The first call puts a symbol where the handler object belongs; the second passes the same
    // array with a count of 2, so the list ends before the handler. Both must give null and not a
    // half-made holder.
    t_atom three[3];
    atom_setobj(three, patcher);
    atom_setobj(three + 1, context);
    atom_setsym(three + 2, gensym("handler"));
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("jpatcherholder"), 3, three), nullptr);
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("jpatcherholder"), 2, three), nullptr);
}

} // namespace
