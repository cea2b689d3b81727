// The canvas listeners on a canvas without a display: snapping moved and
// sized boxes with its guides and read-outs, the window-size read-out, the
// assistance and the highlighted inlets and outlets, the hovered cord, and
// the signal and event probes over stand-in sources.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "alignment_guide_component.h"
#include "listeners/assistance_patcher_component_listener.h"
#include "listeners/box_io_component_listener.h"
#include "listeners/event_probe_patcher_component_listener.h"
#include "listeners/patchline_patcher_component_listener.h"
#include "listeners/signal_bubble_component.h"
#include "listeners/signal_probe_patcher_component_listener.h"
#include "listeners/sizing_patcher_component_listener.h"
#include "listener_fixtures.h"
#include "mouse_fixtures.h"
#include "moving_boxes.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/bubble_component.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/linklist.h"
#include "vyl/preferences.h"
#include "vyl/systime.h"

namespace canvastest {
namespace {

using vyl::editor::AlignmentGuideComponent;
using vyl::editor::AssistancePatcherComponentListener;
using vyl::editor::EventProbePatcherComponentListener;
using vyl::editor::PatchlinePatcherComponentListener;
using vyl::editor::SignalBubbleComponent;
using vyl::editor::SignalProbePatcherComponentListener;
using vyl::editor::SizingPatcherComponentListener;

// ---- Stand-in sources: "tprobesig" has a signal outlet whose source
// answers the signal probe with 24 channels, "tprobemsg" an "int" outlet
// whose source answers the probe of a message cord, and "tsend" a plain
// outlet; each keeps its outlet so that a test can send through it. ----

struct ProbeBox {
    // This must stay the first member: the box functions take the address of the base object, and
    // send() casts a t_object pointer straight back to a ProbeBox.
    t_jbox box;
    t_outlet *out;
};

// Handed out by reference from one static, so startprobe and probevalue work from the same number
// and a test could change it for both at once.
long &probe_channels()
{
    static long n = 24;
    return n;
}

std::vector<std::string> &probe_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// One constructor serves the three classes. The symbol s is the name the box is made under; it
// finds the class and also picks the type of the outlet, with a null type, a plain outlet, for
// "tsend".
void *probebox_new(t_symbol *s, long argc, t_atom *argv)
{
    auto *x = static_cast<ProbeBox *>(object_alloc(class_findbyname(gensym("box"), s)));
    if (!x)
        return nullptr;
    t_symbol *type = s == gensym("tprobesig") ? gensym("signal") : s == gensym("tprobemsg") ? gensym("int") : nullptr;
    x->out = outlet_append(&x->box.b_ob, nullptr, type);
    if (jbox_new(&x->box, 0, argc, argv) != KERNEL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->box);
    return x;
}

void probebox_free(ProbeBox *x)
{
    jbox_free(&x->box);
}

// The return value is the channel count. It is the same number that probevalue uses as its upper
// limit, so the two answers agree.
long probebox_startprobe(ProbeBox *, long)
{
    probe_calls().push_back("startprobe");
    return probe_channels();
}

long probebox_endprobe(ProbeBox *, long)
{
    probe_calls().push_back("endprobe");
    return 0;
}

// The count goes both ways: on entry it is the room in atoms, on return the number written.
// Channel k reads 0.5 * k, so channel 3 gives 1.5, and a caller with room for 16 gets 16 of the 24
// values.
void probebox_probevalue(ProbeBox *, t_atom_long, long, long *status, long *count, t_atom *atoms)
{
    // Taking the smaller number keeps the loop from writing past the caller's array.
    const long n = std::min(*count, probe_channels());
    for (long k = 0; k < n; ++k)
        atom_setfloat(atoms + k, 0.5 * static_cast<double>(k));
    *count = n;
    *status = 0;
}

// SetUp calls this before each test, while the classes stay registered for the whole process, so
// the static flag lets only the first call through.
void probe_boxes_init()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    for (const char *name : {"tprobesig", "tprobemsg", "tsend"}) {
        t_class *c = class_new(name, as_method(probebox_new), as_method(probebox_free), sizeof(ProbeBox), nullptr,
                               ATOMTYPE_GIMME, 0);
        // The probe methods are found by name, built as type plus suffix: "signal_startprobe" for
        // "tprobesig", "int_startprobe" for the other two. "tsend" therefore has the int methods
        // as well, although its outlet has no type.
        const char *type = std::string(name) == "tprobesig" ? "signal" : "int";
        class_addmethod(c, as_method(probebox_startprobe), (std::string(type) + "_startprobe").c_str(), ATOMTYPE_CANT,
                        0);
        class_addmethod(c, as_method(probebox_endprobe), (std::string(type) + "_endprobe").c_str(), ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(probebox_probevalue), (std::string(type) + "_probevalue").c_str(),
                        ATOMTYPE_CANT, 0);
        jbox_initclass(c, 0);
        class_register(gensym("box"), c);
    }
}

// ---- The visualizers the audio extension lends, as test functions. ----

std::vector<std::string> &visualizer_calls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Writes its arguments down as one line of text. "activate 0 0 16" means visualizer 0, starting at
// channel 0 (counted from zero), for 16 channels.
void test_activate(void *, long index, long first, long count)
{
    visualizer_calls().push_back("activate " + std::to_string(index) + " " + std::to_string(first) + " " +
                                 std::to_string(count));
}

// The name comes from the index alone, whatever symbols the visualizer list holds: index 1 is
// "view1". The size given by the caller bounds the write.
void test_getname(void *, long index, char *name, long size)
{
    std::snprintf(name, static_cast<size_t>(size), "view%ld", index);
}

// The clock of the assistance tests, in milliseconds. It moves only when a test adds to it and is
// not set back between tests, so a test may rely on differences but not on the value itself.
uint32_t s_now = 100000;
uint32_t fake_now()
{
    return s_now;
}

// Gathers what the tests share: access to the listeners of the canvas, drags left open so that
// guides and read-outs can be looked at, and the clue text. Preferences, modifier keys, the clock
// hook and symbol bindings are global to the process, so SetUp and TearDown bring them to a known
// state around each test.
class CanvasListeners : public MouseTest {
protected:
    void SetUp() override
    {
        // The base goes first because it provides the view and the patcher that the lines below
        // and the tests work on.
        MouseTest::SetUp();
        editorsupport::moving_boxes_init();
        probe_boxes_init();
        define_frame_colors();
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        // With no display to derive it from, the visible area is set by hand. The boxes of these
        // tests are placed inside these 600 by 400 units.
        view->visiblecanvasrect = {0, 0, 600, 400};
        // Read-outs go to the clue window unless a test turns the layout bubbles on. A test may
        // leave that preference changed, since it is set again here.
        preferences_setlong("layoutbubbles", 0);
        preferences_setlong("assistance", 1);
        // A static function pointer shared by all assistance listeners, so TearDown has to put
        // systime_ms back.
        AssistancePatcherComponentListener::now = fake_now;
        jclue_clear();
        probe_calls().clear();
        visualizer_calls().clear();
    }
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        AssistancePatcherComponentListener::now = systime_ms;
        // Symbols are interned and outlive the test. A binding left in s_thing would lead later
        // tests to a function or a list that belonged to this one, so it is cleared here even when
        // a test stopped early at a failed assertion.
        for (const char *name : {"__visualizers_list__", "visualizers_activate", "visualizers_getname",
                                 "visualizers_paintchannels"})
            gensym(name)->s_thing = nullptr;
        preferences_setlong("probeenable", 0);
        preferences_setlong("eventprobing", 0);
        MouseTest::TearDown();
    }
    // Fetches the listener from the present canvas at each call, so the result is right even after
    // a test has replaced the canvas.
    template <typename L>
    L *listener()
    {
        return listener_of<L>(*canvas);
    }
    SizingPatcherComponentListener *sizing() { return listener<SizingPatcherComponentListener>(); }
    // The name picks which of the two rectangles of a box is read: "patching_rect" by default, or
    // "presentation_rect" for its place in the presentation.
    static t_rect rect_of(t_object *b, const char *which = "patching_rect")
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_rect_for_sym(b, gensym(which), &r);
        return r;
    }
    void snaps(bool grid, bool objects)
    {
        view->gridsnap = grid;
        view->snaptoobjects = objects;
    }
    // A drag of the box by the offset, the pointer on it, the move left open.
    void dragBy(t_object *b, double dx, double dy, bool withMouse = true)
    {
        // Emptying the selection first makes this the only box that moves, so a box dragged
        // earlier in the test stays behind as a possible snapping target.
        canvas->getSelectedBoxSet().deselectAll();
        canvas->getSelectedBoxSet().addToSelection(component(b));
        canvas->updateMouseNearParameters(HITTEST_CONTENT, component(b), 0);
        // Passing false stands for a move by the keys, which the table below expects to show
        // guides without being pulled onto them.
        canvas->getGestures().boxMove.beginMoveSelectedBoxes(withMouse);
        canvas->getGestures().boxMove.moveBoxes(dx, dy);
    }
    // Closes what dragBy() opened. Guides and read-outs of a mouse drag are gone after this, so
    // they have to be checked before it.
    void endMove() { canvas->getGestures().boxMove.endMoveBoxes(); }
    static std::string clue_headline() { return clue_part(true); }
    static std::string clue_text() { return clue_part(false); }
    // Turns a guide into one string, so that a missing guide and wrong coordinates are both caught
    // by a single comparison. %g prints 100.0 as "100".
    static std::string guide(const AlignmentGuideComponent *g)
    {
        if (!g)
            return "none";
        char text[128];
        std::snprintf(text, sizeof text, "%g %g - %g %g", g->start.x, g->start.y, g->end.x, g->end.y);
        return text;
    }
};

// ---- Snapping a move: a table over three boxes. ----

TEST_F(CanvasListeners, AMoveSnapsByTheTableOfEdgesMarginsAndGrid)
{
    // On a grid of 15 the drag to 107, 161 lands on 105, 165, which are 7 and 11 steps.
    double grid[2] = {15, 15};
    object_attr_setdouble_array(patcher, gensym("gridsize"), 2, grid);
    t_object *a = box("tui", 100, 100, 40, 20);
    box("tui", 300, 200, 60, 20);
    t_object *c = box("tui", 400, 300, 30, 20);
    // A guide spans both boxes it relates. With a at 100, 100 and c dropped at y 160, the vertical
    // guide runs from the top of a, 100, to the bottom of c, 180. In the margin row c lands at
    // 142, 2 units off the right edge of a, while the guide is drawn on that edge at 140.
    struct Row {
        const char *what;
        bool grid, objects, mouse;
        double toX, toY;     // where the drag alone puts c
        double wantX, wantY; // where c lands
        const char *vertical, *horizontal;
    } rows[] = {
        {"left edge near a left edge", false, true, true, 102, 160, 100, 160, "100 100 - 100 180", "none"},
        {"left edge near a neighbour's right edge", false, true, true, 141, 105, 142, 105, "140 100 - 140 125",
         "none"},
        {"both snaps off", false, false, true, 102, 160, 102, 160, "none", "none"},
        {"the grid alone", true, false, true, 107, 161, 105, 165, "none", "none"},
        {"keys keep their step", false, true, false, 102, 160, 102, 160, "none", "none"},
        {"keys show exact alignment", false, true, false, 100, 160, 100, 160, "100 100 - 100 180", "none"},
        {"top edge onto a top edge", false, true, true, 180, 102, 180, 100, "none", "100 100 - 210 100"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        snaps(row.grid, row.objects);
        // The offset is counted from 400, 300, where c stands at the start of each row. For a
        // target of 102, 160 that is -298, -140.
        dragBy(c, row.toX - 400, row.toY - 300, row.mouse);
        EXPECT_DOUBLE_EQ(row.wantX, rect_of(c).x);
        EXPECT_DOUBLE_EQ(row.wantY, rect_of(c).y);
        // Read before endMove(), which takes the guides of a mouse drag away.
        EXPECT_EQ(row.vertical, guide(sizing()->getVerticalGuide()));
        EXPECT_EQ(row.horizontal, guide(sizing()->getHorizontalGuide()));
        endMove();
        // The box goes back to its start, otherwise the offset of the next row would count from
        // wherever this one landed.
        t_rect back = {400, 300, 30, 20};
        jbox_set_rect_for_sym(c, gensym("patching_rect"), &back);
    }
    (void)a;
}

TEST_F(CanvasListeners, GuidesOfADragGoAtItsEndAndOfKeys950msLater)
{
    box("tui", 100, 100, 40, 20);
    t_object *c = box("tui", 400, 300, 30, 20);
    snaps(false, true);
    // This puts the box at 100, 160, exactly under the left edge of the other one, so a vertical
    // guide appears with no snapping needed.
    dragBy(c, -300, -140);
    ASSERT_NE(nullptr, sizing()->getVerticalGuide());
    endMove();
    EXPECT_EQ(nullptr, sizing()->getVerticalGuide());
    EXPECT_FALSE(sizing()->isTimerRunning());

    t_rect back = {400, 300, 30, 20};
    jbox_set_rect_for_sym(c, gensym("patching_rect"), &back);
    // The same move made as if by keys. Now the guide outlasts the end of the move, and the timer
    // is what removes it.
    dragBy(c, -300, -140, false);
    ASSERT_NE(nullptr, sizing()->getVerticalGuide());
    endMove();
    ASSERT_NE(nullptr, sizing()->getVerticalGuide());
    EXPECT_TRUE(sizing()->isTimerRunning());
    EXPECT_EQ(SizingPatcherComponentListener::guideFadeDelay, sizing()->getTimerInterval());
    // Calling the callback directly stands for the delay running out, so the test does not have to
    // wait.
    sizing()->timerCallback();
    EXPECT_EQ(nullptr, sizing()->getVerticalGuide());
    // The next move stops the timer.
    dragBy(c, 10, 10);
    EXPECT_FALSE(sizing()->isTimerRunning());
    endMove();
}

TEST_F(CanvasListeners, AGuideOfZeroLengthIsOneUnitSquare)
{
    // Start and end are the same point, so the plain distance between them would give empty
    // bounds. The expected width and height of 1 keep something to draw.
    AlignmentGuideComponent guide(canvas.get(), t_pt{50, 60}, t_pt{50, 60});
    double x = 0, y = 0, w = 0, h = 0;
    guide.getBoundsCanvasRelative(x, y, w, h);
    EXPECT_EQ(std::vector<double>({50, 60, 1, 1}), std::vector<double>({x, y, w, h}));
}

// ---- Cords: a move lines a cord up, a presentation never does, and a
// resize on a lined-up cord stays finite. ----

TEST_F(CanvasListeners, AMoveLinesUpACordButNotInAPresentation)
{
    t_object *from = box("tui", 100, 50, 40, 20);
    t_object *to = box("tin", 300, 250, 60, 20);
    t_object *line = connect(from, 0, to, 1); // to the right end of the box, far from the edges of the other
    ASSERT_NE(nullptr, line);
    // The ends of the cord are asked for rather than worked out from the boxes, so the test does
    // not depend on where inlets and outlets sit along an edge.
    double sx = 0, sy = 0, ex = 0, ey = 0;
    jpatchline_getstartpoint(line, &sx, &sy);
    jpatchline_getendpoint(line, &ex, &ey);
    snaps(false, true);
    const double dx = sx - ex + 2; // the inlet 2 units right of the outlet
    // The drag alone would leave the cord 2 units off. Snapping has to take these 2 units back,
    // and the end is then read again because the box has moved.
    dragBy(to, dx, 0);
    jpatchline_getendpoint(line, &ex, &ey);
    EXPECT_DOUBLE_EQ(sx, ex) << "the cord runs straight";
    ASSERT_NE(nullptr, sizing()->getVerticalGuide());
    // The guide is not drawn on the cord itself but 4 units to the right of it.
    EXPECT_DOUBLE_EQ(sx + 4, sizing()->getVerticalGuide()->start.x);
    endMove();

    // Back to x 300 before the rectangle is copied for the presentation, so the same dx again aims
    // 2 units beside the outlet.
    t_rect r = rect_of(to);
    r.x = 300;
    jbox_set_rect_for_sym(to, gensym("patching_rect"), &r);
    // Both boxes join the presentation at their patching positions. The geometry is the same as
    // before, and only the mode can explain a different result.
    for (t_object *b : {from, to}) {
        object_attr_setchar(b, gensym("presentation"), 1);
        t_rect p = rect_of(b);
        jbox_set_rect_for_sym(b, gensym("presentation_rect"), &p);
    }
    set_mode(false, true);
    // The box has to stop at exactly 300 + dx, with the 2 units still there.
    dragBy(to, dx, 0);
    EXPECT_DOUBLE_EQ(300 + dx, rect_of(to, "presentation_rect").x) << "no cord snapping in a presentation";
    endMove();
}

// One gesture per row, each with its own box, so no row depends on the result of another. The
// shared check is that the size stays finite; what follows depends on the box.
TEST_F(CanvasListeners, ResizesSnapOnlyTheEdgesTheyDrag)
{
    box("tui", 100, 100, 40, 30); // bottom at 130
    t_object *c = box("tuigrowboth", 300, 80, 60, 20);
    t_object *fixed = box("tnogrow", 300, 200, 60, 20);
    t_object *inlets = box("tin", 200, 300, 40, 20);
    t_object *source = box("tui", 100, 200, 40, 20);
    t_object *keeping = box("tuigrowy", 480, 60, 40, 20); // keeps its aspect
    snaps(false, true);
    auto &gesture = canvas->getGestures().boxMove;
    // The offset is that of the handle. For c the bottom goes from 100 by 28 to 128 and is pulled
    // to 130, making the height 50. For the box that keeps its aspect it goes from 80 by 48 to 128
    // and also to 130, so the height is 70 and the width has to become 140.
    struct Row {
        const char *what;
        t_object *b;
        SizingMode mode;
        double dx, dy;
    } rows[] = {
        {"bottom handle near a bottom edge", c, SIZING_BOTTOM, 0, 28},
        {"a box that cannot grow", fixed, SIZING_BOTTOMRIGHT, 20, 20},
        {"left handle on a box with a cord to its last inlet", inlets, SIZING_LEFT, -3, 0},
        {"a box that keeps its aspect", keeping, SIZING_BOTTOM, 0, 48},
    };
    // The last inlet is at the right end of its box, which stays put while the left handle is
    // dragged. The resize therefore cannot bring this cord into line, and the finite check below
    // matters most for this row.
    connect(source, 0, inlets, 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        const t_rect before = rect_of(row.b);
        canvas->updateMouseNearParameters(HITTEST_CONTENT, component(row.b), 0);
        gesture.beginSizeBoxes(component(row.b), true, row.mode);
        gesture.sizeBoxes(row.dx, row.dy);
        // Rectangle and guide are taken while the gesture is open. The guide is kept as a yes or
        // no, because the component itself need not outlive the end of the gesture.
        const t_rect after = rect_of(row.b);
        const bool guided = sizing()->getHorizontalGuide() != nullptr;
        gesture.endSizeBoxes();
        EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.width));
        if (row.b == c) {
            EXPECT_EQ(std::vector<double>({300, 80, 60, 50}),
                      std::vector<double>({after.x, after.y, after.width, after.height}))
                << "only the height changes, onto the other bottom";
            EXPECT_TRUE(guided);
        } else if (row.b == keeping) {
            EXPECT_DOUBLE_EQ(130, after.y + after.height) << "onto the other bottom";
            EXPECT_NEAR(2.0, after.width / after.height, 1e-9);
        } else if (row.b == fixed) {
            EXPECT_EQ(std::vector<double>({before.x, before.y, before.width, before.height}),
                      std::vector<double>({after.x, after.y, after.width, after.height}));
        } else {
            // Loose on purpose of the row: the left edge starts at 200 and is dragged to 197, and
            // anything from 194 to 200 passes, snapped or not.
            EXPECT_NEAR(before.x - 3, after.x, 3.0);
        }
    }
}

// A corner handle gives two flags and a side handle one. The opposite edges are left out, so
// snapping cannot shift an edge that the user is not dragging.
TEST_F(CanvasListeners, SnapFlagsFollowTheHandle)
{
    using L = SizingPatcherComponentListener;
    EXPECT_EQ(L::SNAP_LEFT | L::SNAP_TOP, L::flagsForSizingMode(SIZING_TOPLEFT));
    EXPECT_EQ(L::SNAP_BOTTOM, L::flagsForSizingMode(SIZING_BOTTOM));
    EXPECT_EQ(L::SNAP_RIGHT | L::SNAP_BOTTOM, L::flagsForSizingMode(SIZING_BOTTOMRIGHT));
    EXPECT_EQ(L::SNAP_LEFT | L::SNAP_BOTTOM, L::flagsForSizingMode(SIZING_BOTTOMLEFT));
}

// ---- The read-outs: the layout bubble, else the clue window. ----

TEST_F(CanvasListeners, AMoveReadsOutInTheBubbleOrTheClueWindow)
{
    t_object *c = box("tui", 400, 300, 30, 20);
    // With both snaps off the box moves by exactly the drag, so the numbers in the read-out can be
    // written down in advance.
    snaps(false, false);
    preferences_setlong("layoutbubbles", 1);
    dragBy(c, 12, -5);
    ASSERT_NE(nullptr, sizing()->getBubble());
    // The bubble's text is one paragraph: the description and the change.
    EXPECT_EQ(juce::String::fromUTF8("tui \xce\x94x: 12 \xce\x94y: -5, x: 412 y: 295"), sizing()->getBubble()->text);
    endMove();
    EXPECT_EQ(nullptr, sizing()->getBubble());

    preferences_setlong("layoutbubbles", 0);
    // The change is counted from the start of this move, the position is absolute: the first move
    // ended at 412, 295, so 3 and 4 more read as 415, 299. In the clue window the description and
    // the change are on separate lines.
    dragBy(c, 3, 4);
    EXPECT_EQ(nullptr, sizing()->getBubble());
    EXPECT_EQ("Move Object", clue_headline());
    EXPECT_EQ("tui\n\xce\x94x: 3 \xce\x94y: 4, x: 415 y: 299", clue_text());
    endMove();
    // Ending the move also clears the clue window, so no old read-out stays behind.
    EXPECT_EQ("", clue_text());
}

TEST_F(CanvasListeners, TheWindowSizeDragReadsOutWhatChanges)
{
    double open[4] = {0, 0, 400, 300};
    object_attr_setdouble_array(patcher, gensym("openrect"), 4, open);
    object_attr_setfloat(patcher, gensym("devicewidth"), 400);
    auto &gesture = canvas->getGestures().openRectSizing;
    // The point pressed decides which edges move: the corner at 400, 300 moves both, 400, 150 the
    // right edge, 200, 300 the bottom one. The change names only what moves, while the sizes after
    // it give both width and height, as in "w: 380 h: 300".
    struct Row {
        t_pt press;
        double dx, dy;
        const char *want;
    } rows[] = {
        {{400, 300}, 30, 10, "\xce\x94w: 30 \xce\x94h: 10, w: 430 h: 310"},
        {{400, 150}, -20, 0, "\xce\x94w: -20, w: 380 h: 300"},
        {{200, 300}, 0, 15, "\xce\x94h: 15, w: 400 h: 315"},
    };
    // A failed ASSERT only leaves the function it stands in. Inside this lambda it ends one row
    // and the remaining ones still run.
    auto check = [&](const Row &row) {
        SCOPED_TRACE(row.want);
        // Each drag changes the window rectangle, so it is set back to 400 by 300 before the next
        // press, which has to hit an edge.
        object_attr_setdouble_array(patcher, gensym("openrect"), 4, open);
        ASSERT_TRUE(gesture.begin(row.press));
        gesture.drag({row.dx, row.dy});
        EXPECT_EQ("Initial Window Size", clue_headline());
        EXPECT_EQ(row.want, clue_text());
        gesture.end();
        EXPECT_EQ("", clue_text());
    };
    for (const Row &row : rows)
        check(row);
    // An owner that forbids the bottom edge: the right one sets the device
    // width (which follows the window's width).
    t_object *owner = editorsupport::openrect_owner_new(false, true);
    view->owner = owner;
    // Only the width is reported here, in the change and in the sizes: 400 and 25 give 425, with
    // no height after it.
    check({{400, 150}, 25, 0, "\xce\x94w: 25, w: 425"});
    // The view lets go of the owner before it is freed, so it is not left with a dangling pointer.
    view->owner = nullptr;
    object_free(owner);
    // With layout bubbles the bubble reads it and goes at the end.
    preferences_setlong("layoutbubbles", 1);
    ASSERT_TRUE(gesture.begin({400, 300}));
    gesture.drag({30, 10});
    ASSERT_NE(nullptr, sizing()->getBubble());
    // The text holds characters outside ASCII, so it has to pass through fromUTF8; the plain
    // juce::String constructor expects ASCII.
    EXPECT_EQ(juce::String::fromUTF8(rows[0].want), sizing()->getBubble()->text);
    gesture.end();
    EXPECT_EQ(nullptr, sizing()->getBubble());
}

// ---- Assistance and the highlighted inlets and outlets. ----

TEST_F(CanvasListeners, AssistanceWaitsLessAlongTheInletsOfOneBox)
{
    t_object *b = box("tcold", 100, 100, 60, 20);
    auto *assistance = listener<AssistancePatcherComponentListener>();
    // The gap alone does not set the wait. After 1500 ms, going from inlet 0 to inlet 1 waits 200,
    // but entering outlet 0 a second time waits the full 750. A change from inlet to outlet after
    // 100 ms gets the short wait too.
    struct Step {
        t_hittestresult hit;
        long index;
        uint32_t after; // ms since the step before
        int wait;
        const char *clue;
    } steps[] = {
        {HITTEST_INLET, 0, 5000, 750, "Drag to connect from this inlet"},
        {HITTEST_INLET, 1, 1500, 200, "Drag to connect from this inlet"},
        {HITTEST_OUTLET, 0, 100, 200, "Click and drag to connect from the outlet"},
        {HITTEST_OUTLET, 0, 1500, 750, "Click and drag to connect from the outlet"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.index);
        // The pointer leaves before the clock moves on, so the gap lies between the exit and the
        // next entry. Without leaving, the fourth step would be the same hit as the third and not
        // a new entry.
        canvas->updateMouseNearParameters(HITTEST_NONE);
        s_now += s.after;
        canvas->updateMouseNearParameters(s.hit, component(b), s.index);
        EXPECT_TRUE(assistance->isTimerRunning());
        EXPECT_EQ(s.wait, assistance->getTimerInterval());
        EXPECT_EQ("connect", clue_headline());
        EXPECT_EQ(s.clue, clue_text());
        // Inlets and outlets have separate highlight fields, and the step says which of them has
        // to hold the index. Neither field can be read as "none" at 0, since -1 stands for that.
        EXPECT_EQ(s.index, s.hit == HITTEST_INLET ? component(b)->highlightedInlet : component(b)->highlightedOutlet);
    }
    // Connecting changes the words.
    assistance->mouseConnectBegin(canvas.get());
    canvas->updateMouseNearParameters(HITTEST_NONE);
    canvas->updateMouseNearParameters(HITTEST_INLET, component(b), 0);
    EXPECT_EQ("Click to connect to highlighted inlet", clue_text());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(LEFT);
    canvas->updateMouseNearParameters(HITTEST_NONE);
    canvas->updateMouseNearParameters(HITTEST_OUTLET, component(b), 0);
    EXPECT_EQ("Release mouse button to connect to highlighted outlet", clue_text());
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // Ends the connection begun above, so the exit below is checked in the ordinary state again.
    assistance->mouseConnectEnd(canvas.get());
    canvas->updateMouseNearParameters(HITTEST_NONE);
    EXPECT_EQ(-1, component(b)->highlightedInlet);
    EXPECT_EQ("", clue_text());
}

TEST_F(CanvasListeners, TheBubbleShowsTheTextInTheColourOfTheInlet)
{
    t_object *b = box("tcold", 100, 100, 60, 20);
    auto *assistance = listener<AssistancePatcherComponentListener>();
    // The colour depends on which inlet it is, not just on it being one: inlet 0 of this box is
    // hot and inlet 1 cool, while the outlet has a colour of its own.
    struct Row {
        t_hittestresult hit;
        long index;
        const char *colour;
    } rows[] = {{HITTEST_INLET, 0, "patcher_hot_inlet"},
                {HITTEST_INLET, 1, "patcher_cool_inlet"},
                {HITTEST_OUTLET, 0, "patcher_outlet"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.colour);
        canvas->updateMouseNearParameters(HITTEST_NONE);
        canvas->updateMouseNearParameters(row.hit, component(b), row.index);
        // Stands for the wait running out; until then there is only the clue text and the
        // highlight.
        assistance->timerCallback();
        ASSERT_NE(nullptr, assistance->getAssistanceComponent());
        auto *bubble = assistance->getAssistanceComponent()->getBubble();
        ASSERT_NE(nullptr, bubble);
        EXPECT_TRUE(bubble->text.endsWith("inlet or outlet " + juce::String(row.index))) << bubble->text;
        juce::Colour want;
        jcolor_getjucecolor(gensym(row.colour), want);
        ASSERT_NE(nullptr, bubble->getIndicator());
        EXPECT_EQ(want, bubble->getIndicator()->idleColour);
        EXPECT_TRUE(bubble->useCircle);
        EXPECT_TRUE(bubble->showBubble);
    }
}

TEST_F(CanvasListeners, CommandPresentationAndNoBubblesShowNoBubble)
{
    t_object *b = box("tcold", 100, 100, 60, 20);
    auto *assistance = listener<AssistancePatcherComponentListener>();
    // Command held when the inlet is entered switches off all three effects: the timer, the clue
    // text and the highlight.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(COMMAND);
    canvas->updateMouseNearParameters(HITTEST_INLET, component(b), 0);
    EXPECT_FALSE(assistance->isTimerRunning());
    EXPECT_EQ("", clue_text());
    EXPECT_EQ(-1, component(b)->highlightedInlet);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    canvas->updateMouseNearParameters(HITTEST_NONE);

    // In a presentation even a timer that fires must not create the component.
    set_mode(false, true);
    canvas->updateMouseNearParameters(HITTEST_INLET, component(b), 0);
    assistance->timerCallback();
    EXPECT_EQ(nullptr, assistance->getAssistanceComponent());
    canvas->updateMouseNearParameters(HITTEST_NONE);
    set_mode(false, false);

    // With the preference off the component is still made, but its bubble is not shown, and the
    // text of the inlet appears in the clue window under the name of the box's class.
    preferences_setlong("assistance", 0);
    canvas->updateMouseNearParameters(HITTEST_INLET, component(b), 1);
    assistance->timerCallback();
    ASSERT_NE(nullptr, assistance->getAssistanceComponent());
    EXPECT_FALSE(assistance->getAssistanceComponent()->getBubble()->showBubble);
    EXPECT_EQ("tcold", clue_headline());
    EXPECT_NE(std::string::npos, clue_text().find("inlet or outlet 1"));
    canvas->updateMouseNearParameters(HITTEST_NONE);
    EXPECT_EQ(nullptr, assistance->getAssistanceComponent());
    EXPECT_EQ("", clue_text());
}

TEST_F(CanvasListeners, ABoxEnteredWearsItsHoverMarkUntilLeft)
{
    t_object *b = box("tui", 100, 100, 40, 20);
    canvas->updateMouseNearParameters(HITTEST_CONTENT, component(b), 0);
    EXPECT_TRUE(component(b)->frameHover);
    canvas->updateMouseNearParameters(HITTEST_NONE);
    EXPECT_FALSE(component(b)->frameHover);
    // With command held, entering the box must leave it unmarked. The mark from before is already
    // gone, so a true value could only come from this entry.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(COMMAND);
    canvas->updateMouseNearParameters(HITTEST_CONTENT, component(b), 0);
    EXPECT_FALSE(component(b)->frameHover);
    canvas->updateMouseNearParameters(HITTEST_NONE);
    // A box freed while marked is forgotten.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    canvas->updateMouseNearParameters(HITTEST_CONTENT, component(b), 0);
    // After this the component of the box must not be used either. The exit below would reach it
    // if the listener still held on to it.
    object_free(b);
    canvas->updateMouseNearParameters(HITTEST_NONE);
}

// ---- The hovered cord. ----

TEST_F(CanvasListeners, AHoveredCordHighlightsAndItsInnerSegmentsShowTheirDrag)
{
    t_object *from = box("tui", 100, 50, 40, 20);
    t_object *to = box("tin", 300, 250, 40, 20);
    t_object *line = connect(from, 0, to, 0);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    ASSERT_NE(nullptr, cord);
    // Midpoints are x, y pairs in one flat array. With two of them the cord has three segments,
    // and segment 1 runs between the two: from 110, 150 to 310, 150 it is horizontal and can move
    // up and down only. Segments 0 and 2 end at the boxes, so they show the normal cursor.
    struct Row {
        std::vector<double> midpoints;
        long segment;
        juce::MouseCursor::StandardCursorType cursor;
    } rows[] = {
        {{110, 150, 310, 150}, 1, juce::MouseCursor::UpDownResizeCursor},
        {{110, 100, 110, 200}, 1, juce::MouseCursor::LeftRightResizeCursor},
        {{110, 100, 200, 200}, 1, juce::MouseCursor::UpDownLeftRightResizeCursor},
        {{110, 100, 110, 200}, 0, juce::MouseCursor::NormalCursor},
        {{110, 100, 110, 200}, 2, juce::MouseCursor::NormalCursor},
    };
    auto *content = canvas->getContentComponent();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.segment);
        // The length passed is the count of numbers, 4 for two points. The setter takes a
        // non-const pointer, hence the cast.
        object_attr_setdouble_array(line, gensym("midpoints"), static_cast<long>(row.midpoints.size()),
                                    const_cast<double *>(row.midpoints.data()));
        // For a cord the last argument is the segment under the pointer, where for a box it is the
        // inlet or outlet.
        canvas->updateMouseNearParameters(HITTEST_LINE, cord, row.segment);
        EXPECT_TRUE(cord->getMouseIsOver());
        EXPECT_TRUE(content->getMouseCursor() == juce::MouseCursor(row.cursor));
        // Straight onto an inlet: the cord lets go first.
        canvas->updateMouseNearParameters(HITTEST_INLET, component(to), 0);
        EXPECT_FALSE(cord->getMouseIsOver());
        EXPECT_TRUE(content->getMouseCursor() == juce::MouseCursor(juce::MouseCursor::NormalCursor));
        // The new target is taken up in the same update that let the cord go.
        EXPECT_EQ(0, component(to)->highlightedInlet);
        canvas->updateMouseNearParameters(HITTEST_NONE);
    }
}

TEST_F(CanvasListeners, ACordFreedWhileHoveredOrProbedIsLetGo)
{
    // Both probes are on, so the hover and the two probe listeners follow the same cord when it is
    // freed.
    preferences_setlong("eventprobing", 1);
    preferences_setlong("probeenable", 1);
    t_object *from = box("tprobesig", 100, 50, 40, 20);
    t_object *to = box("tin", 300, 250, 40, 20);
    t_object *line = connect(from, 0, to, 0);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    ASSERT_NE(nullptr, cord);
    canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
    auto *probe = listener<SignalProbePatcherComponentListener>();
    ASSERT_NE(nullptr, probe->getSignalBubble());
    // The cord's component must not be used from here on. Each listener has to drop it at this
    // moment, not at the next exit.
    object_free(line);
    EXPECT_EQ(nullptr, listener<PatchlinePatcherComponentListener>()->getHoveredLine());
    EXPECT_EQ(nullptr, probe->getProbedLine());
    EXPECT_EQ(nullptr, probe->getSignalBubble());
    // The exit arrives with the cord already gone and has to find nothing left to undo.
    canvas->updateMouseNearParameters(HITTEST_NONE);
}

// ---- The signal probe. ----

TEST_F(CanvasListeners, ASignalBubblePagesThroughItsChannels)
{
    preferences_setlong("probeenable", 1);
    t_object *from = box("tprobesig", 100, 50, 40, 20);
    t_object *to = box("tin", 300, 250, 40, 20);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(connect(from, 0, to, 0));
    ASSERT_NE(nullptr, cord);
    // These names are bound to bare functions rather than objects. They are bound before the cord
    // is entered because the bubble calls the activation as soon as it appears.
    gensym("visualizers_activate")->s_thing = reinterpret_cast<t_object *>(reinterpret_cast<void *>(test_activate));
    gensym("visualizers_getname")->s_thing = reinterpret_cast<t_object *>(reinterpret_cast<void *>(test_getname));
    canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
    auto *probe = listener<SignalProbePatcherComponentListener>();
    SignalBubbleComponent *bubble = probe->getSignalBubble();
    ASSERT_NE(nullptr, bubble);
    EXPECT_EQ(16, bubble->shownChannels);
    EXPECT_EQ(24, bubble->totalChannels);
    EXPECT_EQ(juce::String("1 - 16 of 24"), bubble->pageText());
    EXPECT_EQ("activate 0 0 16", visualizer_calls().back());
    // The keys build on each other, so their order matters. Space goes page by page and the last
    // page may be short: 17 to 24 is only 8 channels, and the next press wraps around. Left from
    // the first page goes to the last full group of 16, which starts at 24 - 16 + 1 = 9, and right
    // wraps back to 1.
    struct Key {
        int code;
        const char *page;
    } keys[] = {{juce::KeyPress::spaceKey, "17 - 24 of 24"},
                {juce::KeyPress::spaceKey, "1 - 16 of 24"},
                {juce::KeyPress::leftKey, "9 - 24 of 24"},
                {juce::KeyPress::rightKey, "1 - 16 of 24"}};
    for (const Key &k : keys) {
        EXPECT_TRUE(bubble->keyPressed(juce::KeyPress(k.code)));
        EXPECT_EQ(juce::String(k.page), bubble->pageText());
    }
    EXPECT_EQ("activate 0 0 16", visualizer_calls().back());
    // A key the bubble has no use for is reported as not handled, so JUCE can offer it to other
    // components.
    EXPECT_FALSE(bubble->keyPressed(juce::KeyPress('a')));
    EXPECT_TRUE(probe->isTimerRunning());
    // Leaving the cord deletes the bubble, so the pointer taken above is not used after this line.
    canvas->updateMouseNearParameters(HITTEST_NONE);
    EXPECT_EQ(nullptr, probe->getSignalBubble());
    EXPECT_FALSE(probe->isTimerRunning());
    EXPECT_EQ("endprobe", probe_calls().back());
}

TEST_F(CanvasListeners, DownFromTheLastVisualizerReturnsToTheFirstAndIsKept)
{
    t_linklist *list = linklist_new();
    // The list only supplies the count here. Its three entries are the same symbol, and the names
    // come from test_getname by index.
    for (int k = 0; k < 3; ++k)
        linklist_append(list, gensym("view"));
    gensym("__visualizers_list__")->s_thing = reinterpret_cast<t_object *>(list);
    gensym("visualizers_getname")->s_thing = reinterpret_cast<t_object *>(reinterpret_cast<void *>(test_getname));
    // A static member, so the choice outlasts any one bubble. It has to be set before the bubble
    // is made, since the constructor reads it.
    SignalBubbleComponent::m_visualizer = 1;
    SignalBubbleComponent bubble;
    EXPECT_EQ(3, bubble.visualizerCount);
    // The text gives the current view and, after the arrow, the one that the down key would bring
    // next.
    EXPECT_EQ(juce::String::fromUTF8("view1 (\xe2\x86\x93 view2)"), bubble.visualizerText());
    // From 1 the two presses go to 2 and then around to 0; the up key below goes around the other
    // way, from 0 to 2.
    bubble.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    bubble.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    EXPECT_EQ(0, SignalBubbleComponent::m_visualizer);
    bubble.keyPressed(juce::KeyPress(juce::KeyPress::upKey));
    EXPECT_EQ(2, SignalBubbleComponent::m_visualizer);
    // A new bubble reads the stored choice; one out of range starts over.
    SignalBubbleComponent::m_visualizer = -1;
    // Being static, the member read here is the stored value after the constructor has corrected
    // it. A stored -1 becomes 2, the last of three, and 7 becomes 0.
    EXPECT_EQ(2, SignalBubbleComponent().m_visualizer);
    SignalBubbleComponent::m_visualizer = 7;
    EXPECT_EQ(0, SignalBubbleComponent().m_visualizer);
    // Unbound before the list goes, so the next bubble does not look up a list that no longer
    // exists.
    gensym("__visualizers_list__")->s_thing = nullptr;
    linklist_chuck(list);
    // One visualizer: no arrow.
    SignalBubbleComponent alone;
    EXPECT_EQ(juce::String("view0"), alone.visualizerText());
}

TEST_F(CanvasListeners, ProbingOffShowsNoBubbleAndStartAndEndStayPaired)
{
    t_object *sig = box("tprobesig", 100, 50, 40, 20);
    t_object *msg = box("tprobemsg", 200, 50, 40, 20);
    t_object *to = box("tin", 300, 250, 40, 20);
    PatchlineComponent *signalCord = canvas->patchlineComponentFromLine(connect(sig, 0, to, 0));
    PatchlineComponent *messageCord = canvas->patchlineComponentFromLine(connect(msg, 0, to, 1));
    auto *probe = listener<SignalProbePatcherComponentListener>();
    // The probing preference is still off here. It governs signal cords only: the message cord
    // entered next is asked to start all the same.
    canvas->updateMouseNearParameters(HITTEST_LINE, signalCord, 0);
    EXPECT_EQ(nullptr, probe->getSignalBubble());
    EXPECT_TRUE(probe_calls().empty()) << "a signal cord with probing off is not asked";
    // The pointer goes from one cord straight to the other. Leaving the signal cord must not add
    // an "endprobe", so "startprobe" is the only entry in the log.
    canvas->updateMouseNearParameters(HITTEST_LINE, messageCord, 0);
    EXPECT_EQ(std::vector<std::string>({"startprobe"}), probe_calls());
    EXPECT_EQ(messageCord, probe->getProbedLine());
    canvas->updateMouseNearParameters(HITTEST_NONE);
    EXPECT_EQ(std::vector<std::string>({"startprobe", "endprobe"}), probe_calls());
    // Leaving a cord never told to start ends nothing.
    canvas->updateMouseNearParameters(HITTEST_LINE, signalCord, 0);
    canvas->updateMouseNearParameters(HITTEST_NONE);
    EXPECT_EQ(std::vector<std::string>({"startprobe", "endprobe"}), probe_calls());
}

// ---- The event probe. ----

class EventProbe : public CanvasListeners {
protected:
    // Builds one cord from "tsend" to an inlet with event probing on. The base TearDown turns the
    // preference off again.
    void SetUp() override
    {
        CanvasListeners::SetUp();
        preferences_setlong("eventprobing", 1);
        from = box("tsend", 100, 50, 40, 20);
        to = box("tin", 300, 250, 40, 20);
        line = connect(from, 0, to, 0);
        cord = canvas->patchlineComponentFromLine(line);
        probe = listener<EventProbePatcherComponentListener>();
    }
    // Turns a line of text into one message. A first word that does not begin with a digit becomes
    // the selector and the rest are whole numbers: "bang" goes out as a selector without
    // arguments, "1 2 3" as a list. There is room for 16 numbers, and a second word that is not a
    // number makes std::stol throw.
    void send(const std::string &text)
    {
        t_atom atoms[16];
        long n = 0;
        std::string word;
        std::istringstream in(text);
        t_symbol *selector = nullptr;
        while (in >> word) {
            if (!selector && !std::isdigit(static_cast<unsigned char>(word[0]))) {
                selector = gensym(word.c_str());
                continue;
            }
            atom_setlong(atoms + n++, std::stol(word));
        }
        auto *x = reinterpret_cast<ProbeBox *>(from);
        if (selector && n == 0)
            outlet_anything(x->out, selector, 0, nullptr);
        else if (selector)
            outlet_anything(x->out, selector, static_cast<short>(n), atoms);
        else
            outlet_list(x->out, nullptr, static_cast<short>(n), atoms);
    }
    // The patcher objects stay the same when a test builds a new canvas.
    t_object *from = nullptr, *to = nullptr, *line = nullptr;
    // The cord component and the probe listener belong to one canvas. After the canvas is replaced
    // both have to be looked up again.
    PatchlineComponent *cord = nullptr;
    EventProbePatcherComponentListener *probe = nullptr;
};

TEST_F(EventProbe, TheBubbleShowsTheLastMessageAfter100ms)
{
    // The order of the rows matters: "no data" can only be seen before the first message goes out.
    // The last row sends 12 numbers, of which the first 10 are shown, followed by dots.
    struct Row {
        const char *sent;
        const char *shown;
    } rows[] = {
        {"", "no data"},
        {"1 2 3", "1 2 3"},
        {"bang", "bang"},
        {"1 2 3 4 5 6 7 8 9 10 11 12", "1 2 3 4 5 6 7 8 9 10 ..."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.sent);
        // The empty row sends nothing at all, which differs from sending an empty list.
        if (*row.sent)
            send(row.sent);
        canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
        // Entering the cord only starts the timer; the bubble comes with its callback, called
        // directly below instead of waiting.
        EXPECT_EQ(nullptr, probe->getEventBubble());
        EXPECT_EQ(EventProbePatcherComponentListener::showDelay, probe->getTimerInterval());
        probe->timerCallback();
        ASSERT_NE(nullptr, probe->getEventBubble());
        EXPECT_EQ(juce::String(row.shown), probe->getEventBubble()->text);
        canvas->updateMouseNearParameters(HITTEST_NONE);
        EXPECT_EQ(nullptr, probe->getEventBubble());
    }
}

TEST_F(EventProbe, ReenteringShowsAtOnceAndNewMessagesUpdateTheBubble)
{
    // Sent before the pointer reaches the cord, so the bubble has to show a message that was kept
    // from earlier.
    send("1 2 3");
    canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
    probe->mouseEnterLine(canvas.get()); // entered again, no exit between
    ASSERT_NE(nullptr, probe->getEventBubble());
    // Showing at once also cancels the delay, which would otherwise fire for a bubble that is
    // already there.
    EXPECT_FALSE(probe->isTimerRunning());
    send("4 5");
    canvas->linenotify_watchpoint_gotmessage(line); // the cord told of the new message
    EXPECT_EQ(juce::String("4 5"), probe->getEventBubble()->text);
    // Alt held: the text goes to the console in the source's name.
    LogCapture log;
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(OPTION);
    send("7 8");
    // The listener is called directly with the cord. What counts this time is the line in the
    // console, which the log capture looks for.
    probe->lineWatchpointGotMessage(canvas.get(), cord);
    EXPECT_TRUE(log.holds("7 8")) << "posted";
    canvas->updateMouseNearParameters(HITTEST_NONE);
}

TEST_F(EventProbe, NoneOutsideOrdinaryPatchersOrWithProbingOff)
{
    // The namespace is changed before a new canvas is built, so the new canvas and its listeners
    // start out with it. The cord and the listener are then fetched anew, because the old ones go
    // with the old canvas.
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("dsp.gen"));
    // make_unique finishes the new canvas before the assignment destroys the old one, so for a
    // moment both exist on the same patcher and view.
    canvas = std::make_unique<PatcherComponent>(patcher, &view->ob);
    canvas->setSize(600, 400);
    canvas->initBoundsAndVisibility();
    cord = canvas->patchlineComponentFromLine(line);
    canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
    EXPECT_FALSE(listener<EventProbePatcherComponentListener>()->isTimerRunning());
    canvas->updateMouseNearParameters(HITTEST_NONE);
    // Back to the ordinary namespace, so that in the second half only the preference can be the
    // reason that no timer starts.
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("box"));
    canvas = std::make_unique<PatcherComponent>(patcher, &view->ob);
    canvas->setSize(600, 400);
    canvas->initBoundsAndVisibility();
    cord = canvas->patchlineComponentFromLine(line);
    // Turned off after the canvas is built, so the preference has to count at the moment the cord
    // is entered and not just when the listener is made.
    preferences_setlong("eventprobing", 0);
    canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
    EXPECT_FALSE(listener<EventProbePatcherComponentListener>()->isTimerRunning());
    canvas->updateMouseNearParameters(HITTEST_NONE);
}

} // namespace
} // namespace canvastest
