// Connecting and editing cords on the canvas: the mouse-near state and
// its notifications, the proximity rules for a loose end, pending cords
// made, completed and abandoned by the mouse, clicks, segment drags and
// the menu on cords, reconnecting cords by their end handles, and where the handles
// sit and what they hit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cord_menu_fixture.h"
#include "mouse_fixtures.h"
#include "patchline_handle_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jpatcheranimator.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"
#include "vyl/preferences.h"

namespace canvastest {
namespace {

using vyl::editor::PatcherComponentListener;
using vyl::editor::PatchlineHandleComponent;

// Writes "<tag> <what>" for each notification it hears.
class LoggingListener : public PatcherComponentListener {
public:
    // The log is kept by reference, so the vector must outlive the listener; several listeners can
    // share one vector, and the order of its entries then shows who was told first.
    LoggingListener(std::string t, std::vector<std::string> &to) : tag(std::move(t)), log(to) {}
    void mouseEnterOutletArea(PatcherComponent *) override
    {
        say("enterOutlet");
    }
    void mouseExitOutletArea(PatcherComponent *) override
    {
        say("exitOutlet");
    }
    void mouseEnterInletArea(PatcherComponent *) override
    {
        say("enterInlet");
    }
    void mouseExitInletArea(PatcherComponent *) override
    {
        say("exitInlet");
    }
    void mouseEnterBox(PatcherComponent *) override
    {
        say("enterBox");
    }
    void mouseExitBox(PatcherComponent *) override
    {
        say("exitBox");
    }
    void mouseConnectBegin(PatcherComponent *) override
    {
        say("connectBegin");
    }
    void mouseConnectEnd(PatcherComponent *) override
    {
        say("connectEnd");
    }
    void mouseDownOverLine(PatcherComponent *) override
    {
        say("downOverLine");
    }

private:
    // Tag and word are joined by one space, so tests compare whole strings such as "second
    // exitBox"; a changed word here must be changed in the expected lists as well.
    void say(const char *what)
    {
        log.push_back(tag + " " + what);
    }
    std::string tag;
    std::vector<std::string> &log;
};

// The fixture adds to MouseTest what cord tests share: a log for listeners, helpers that start a
// pending cord without a mouse press, and readers that turn the canvas's near state and the
// patcher's list of lines into values a test can compare.
class CordConnecting : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        // JUCE keeps currentModifiers in a static, so a key set by an earlier test would still
        // count as held here; every test starts with none.
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    }
    void TearDown() override
    {
        // A test may end with a cord still pending. It is dropped while the canvas still exists,
        // before the base class takes its turn.
        canvas->getGestures().cordMaking.abandon(true);
        MouseTest::TearDown();
    }
    // Bends at (100, 150), (200, 200) and (100, 250): four segments.
    static void three_bends(t_object *line)
    {
        // The midpoints attribute is a flat list of x and y in turn, so three bends need six
        // atoms; an odd count would leave a point without its y.
        t_atom bends[6];
        double at[] = {100, 150, 200, 200, 100, 250};
        for (int k = 0; k < 6; ++k)
            atom_setfloat(bends + k, at[k]);
        object_attr_setvalueof(line, gensym("midpoints"), 6, bends);
    }
    t_object *controller()
    {
        return jpatcher_get_controller(patcher);
    }
    std::vector<std::string> log; // the listeners' notifications, which outlive no test
    // A pending cord from the outlet, its loose end at the point, after the
    // mouse came along the way given (oldest first).
    t_object *pending_from(t_object *source, long outlet, std::vector<t_pt> way = {})
    {
        // The cord starts directly through cordMaking, with no press and no hit test, so tests
        // that use this check the rules for the loose end apart from the mouse handling.
        t_object *cord = canvas->getGestures().cordMaking.start(source, outlet, true);
        EXPECT_NE(nullptr, cord);
        // Starting may not be the only thing that fills the history, so it is emptied first; the
        // direction of motion then comes from the given way alone.
        canvas->mouseHistory.clear();
        // The canvas keeps the newest point at index 0, hence the insert at the front: the way
        // (110, 140), (110, 180) is stored as (110, 180), (110, 140).
        for (t_pt p : way)
            canvas->mouseHistory.insert(canvas->mouseHistory.begin(), p);
        return cord;
    }
    // What the near state names: the box and number, or null.
    std::pair<t_object *, long> near() const
    {
        // The near component can also be a cord, and the cast then gives null just as it does for
        // no component at all. A null box therefore does not prove that nothing is near, which is
        // why tests check mouseNearIndex or mouseNearHit beside it.
        auto *c = dynamic_cast<BoxComponent *>(canvas->mouseNearComponent.getComponent());
        return {c ? c->box : nullptr, static_cast<long>(canvas->mouseNearIndex)};
    }
    long cord_count() const
    {
        // Lines lacking a box at either end are skipped, so a pending cord or one springing back
        // does not count; loose_cords counts exactly those. The bool adds 0 or 1.
        long n = 0;
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
            n += jpatchline_get_box1(l) && jpatchline_get_box2(l);
        return n;
    }
    static std::pair<double, double> loose_end(t_object *line)
    {
        // Count and pointer start at zero and null so that the attribute call supplies the array
        // itself; this function then owns it and has to free it.
        long n = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(line, gensym("allpoints"), &n, &atoms);
        // The points come as x, y pairs from the source onward, so the last two atoms are the
        // loose end. With fewer than two atoms the result is (-1, -1), which no test here expects,
        // so a comparison fails instead of reading before the array.
        std::pair<double, double> out = n >= 2
                                            ? std::make_pair(atom_getfloat(atoms + n - 2), atom_getfloat(atoms + n - 1))
                                            : std::make_pair(-1.0, -1.0);
        // The values were copied into the pair above, so the array can go before the return.
        sysmem_freeptr(atoms);
        return out;
    }
    static juce::Path path_of(t_object *line)
    {
        jpatchline_getpath(line);
        return vyl::editor::patchline_toolkit_path(line);
    }
};

TEST_F(CordConnecting, TheNearStateTellsEveryListenerLastFirstOnlyWhenItChanges)
{
    // The order of adding matters to the expected lists: "second" is added last and is told first.
    canvas->addListener(std::make_unique<LoggingListener>("first", log));
    canvas->addListener(std::make_unique<LoggingListener>("second", log));
    t_object *b = box("tout", 100, 100);
    // Puts the state on the box's content so that the next change has something to leave; what
    // this step itself reports is cleared away.
    canvas->updateMouseNearParameters(HITTEST_CONTENT, component(b), 0);
    log.clear();
    // Content to outlet is both an exit and an entry. The exit goes to both listeners before
    // either hears of the entry, so the log is grouped by event and not by listener.
    canvas->updateMouseNearParameters(HITTEST_OUTLET, component(b), 1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"second exitBox", "first exitBox", "second enterOutlet", "first enterOutlet"}));
    log.clear();
    canvas->updateMouseNearParameters(HITTEST_OUTLET, component(b), 1); // staying on it
    EXPECT_TRUE(log.empty());
    // Leaving an outlet for the frame of the same box reports the exit and nothing more: no
    // enterBox follows, because the frame has no notification of its own.
    canvas->updateMouseNearParameters(HITTEST_FRAME, component(b), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"second exitOutlet", "first exitOutlet"}));
    log.clear();
    canvas->updateMouseNearParameters(HITTEST_NONE, nullptr, 0); // a frame leaves silently
    EXPECT_TRUE(log.empty());
}

TEST_F(CordConnecting, TheMouseHistoryGivesTheDirectionOfMotion)
{
    juce::Line<float> line;
    // With no points in the history there is no direction, and the call says so by returning
    // false.
    EXPECT_FALSE(canvas->getMouseDragLine(line));
    // The points are about 2.2 units apart (2 across, 1 down), too little to count as a motion.
    canvas->mouseHistory = {{102, 101}, {100, 100}};
    EXPECT_FALSE(canvas->getMouseDragLine(line)); // under 4 units
    // Ten units straight down. The line starts at the newest point, (100, 110), and runs on 200
    // units the way the mouse was going, which gives the end at (100, 310).
    canvas->mouseHistory = {{100, 110}, {100, 100}};
    ASSERT_TRUE(canvas->getMouseDragLine(line));
    EXPECT_EQ(line.getStart(), juce::Point<float>(100, 110));
    EXPECT_EQ(line.getEnd(), juce::Point<float>(100, 310));
}

TEST_F(CordConnecting, TheInletALooseEndWouldTake)
{
    // Each row is one pending cord from outlet 0 of a source at (100, 100) whose bottom is at 120.
    // The target's rectangle and the mouse point decide together: a target above that bottom is
    // refused with the mouse at y 130, yet taken with the mouse at y 60, or when the pointer is on
    // the target itself.
    struct Row {
        const char *what;
        // The distance rule shows in two rows: a target starting 60 units right of the mouse is
        // within reach, while one whose right edge is at -80, 190 units left of the mouse, is not.
        t_rect target;
        t_pt mouse;
        // A move from x 150 to 250 gives a direction, and the target spanning 160 to 200 lies
        // behind it, so it is refused. From 248 to 250 is under the 4 units a direction needs, so
        // the same target is taken, at inlet 1, the one nearer the mouse.
        std::vector<t_pt> way;
        // While a cord is laid click by click, nearness is not enough: at y 190 the target at y
        // 200 is refused, at y 200.5 it is taken. The background flag on the box matters only
        // together with the patcher's bglocked.
        bool laid, bglocked, background;
        long inlet; // -1: none
    } rows[] = {
        {"below, dragging down", {100, 200, 40, 20}, {110, 180}, {{110, 140}, {110, 180}}, false, false, false, 0},
        {"above the source's bottom", {100, 40, 40, 20}, {110, 130}, {}, false, false, false, -1},
        {"above, the mouse above too", {100, 10, 40, 20}, {110, 60}, {}, false, false, false, 0},
        {"above but under the mouse", {200, 90, 40, 20}, {210, 100}, {}, false, false, false, 0},
        {"to the left, out of the square", {-120, 200, 40, 20}, {110, 180}, {}, false, false, false, -1},
        {"to the right, in the square", {170, 180, 40, 20}, {110, 180}, {}, false, false, false, 0},
        {"laid, 10 units off the box", {100, 200, 40, 20}, {110, 190}, {}, true, false, false, -1},
        {"laid, on the box", {100, 200, 40, 20}, {110, 200.5}, {}, true, false, false, 0},
        {"behind a fast move right", {160, 200, 40, 20}, {250, 210}, {{150, 210}, {250, 210}}, false, false, false, -1},
        {"the same, held still", {160, 200, 40, 20}, {250, 210}, {{248, 210}, {250, 210}}, false, false, false, 1},
        {"a locked background", {100, 200, 40, 20}, {110, 180}, {}, false, true, true, -1},
        {"a background, not locked", {100, 200, 40, 20}, {110, 180}, {}, false, false, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Both boxes are made anew for every row and freed at its end, so no box of an earlier row
        // can be picked as the near one.
        t_object *source = box("tout", 100, 100);
        t_object *target = box("tin", row.target.x, row.target.y, row.target.width, row.target.height);
        object_attr_setchar(target, gensym("background"), row.background);
        object_attr_setchar(patcher, gensym("bglocked"), row.bglocked);
        // Set before the highlight is asked for, since it changes which targets count; it is
        // switched off again at the end of the row because the canvas is shared by all rows.
        canvas->getGestures().cordMaking.setLaid(row.laid);
        pending_from(source, 0, row.way);
        canvas->getGestures().cordMaking.highlightAt(row.mouse.x, row.mouse.y);
        if (row.inlet >= 0) {
            // The hit kind is checked as well as the box, because content or frame of the same box
            // would give the same component.
            EXPECT_EQ(HITTEST_INLET, canvas->mouseNearHit);
            EXPECT_EQ(near(), std::make_pair(target, row.inlet));
        } else {
            EXPECT_EQ(near().first, nullptr);
            // The index tells an empty near state from one that names something other than a box,
            // for which near() also gives null.
            EXPECT_EQ(-1, canvas->mouseNearIndex);
        }
        // The pending cord starts at the source, so it is dropped before the source is freed
        // below.
        canvas->getGestures().cordMaking.abandon(true);
        canvas->getGestures().cordMaking.setLaid(false);
        object_attr_setchar(patcher, gensym("bglocked"), 0);
        object_free(target);
        object_free(source);
    }
}

TEST_F(CordConnecting, NothingIsHighlightedOverTheSourceOrWhereAReconnectedCordCannotGo)
{
    t_object *source = box("tout", 100, 100), *target = box("tin", 100, 200);
    pending_from(source, 0);
    // The point (110, 110) is inside the source itself. The near state then names its content, not
    // an inlet, so a release there has nothing to connect to.
    canvas->getGestures().cordMaking.highlightAt(110, 110);
    EXPECT_EQ(HITTEST_CONTENT, canvas->mouseNearHit);
    EXPECT_EQ(near().first, source);
    // Two cords moved at once, the second one inlet to the left of the
    // dragged one: over inlet 0 it would need inlet -1.
    t_object *second = canvas->getGestures().cordMaking.start(source, 1, true);
    // From here the two pending cords count as cords being moved, and their loose ends carry inlet
    // numbers that fix the distance between them.
    canvas->getGestures().cordMaking.beginReconnect(nullptr, 1, false);
    // The cord from pending_from was started first and so is element 0. It gets inlet 1 and the
    // second one inlet 0, an offset of -1 from the dragged cord.
    canvas->getGestures().cordMaking.setLooseEndIndex(canvas->getGestures().cordMaking.getCords()[0], 1);
    canvas->getGestures().cordMaking.setLooseEndIndex(second, 0);
    canvas->getGestures().cordMaking.highlightAt(102, 200.5);
    EXPECT_EQ(near().first, nullptr);
    EXPECT_EQ(-1, canvas->mouseNearIndex);
    // At x 138 the dragged cord would take inlet 1 and the other 1 - 1 = 0, both of which exist.
    // One cord that does not fit is enough to refuse the target for all, as at x 102.
    canvas->getGestures().cordMaking.highlightAt(138, 200.5); // over inlet 1: both fit
    EXPECT_EQ(near(), std::make_pair(target, 1L));
}

TEST_F(CordConnecting, TheBoxUnderThePointerIsTheOnlyOneMeant)
{
    // The box under the pointer covers x 100 to 140 and its neighbour starts at x 150, close
    // enough to be tempting. The rows show that the neighbour is not a fallback when the box under
    // the pointer refuses.
    struct Row {
        const char *what;
        // An inlet refuses a second cord from the same outlet. With inlet 0 taken, a pointer at
        // (104, 210) on the body gets inlet 1 although inlet 0 is nearer; with inlet 1 taken, a
        // pointer right on it gets nothing, not inlet 0.
        std::vector<long> taken; // the under box's inlets that already have the source's cord
        t_pt mouse;
        // In the second row the mouse came 105 units from the right and has passed the inlet.
        // Elsewhere that would rule the target out, but being under the pointer outweighs the
        // direction.
        std::vector<t_pt> way;
        // A pointer to the variable, because the table is built before any box exists and the box
        // differs for each row; it is followed only after the row has made its boxes.
        t_object **wanted; // null: nothing
        long inlet;
    };
    // The rows hold the address of the first variable, so the loop has to assign to these two and
    // not declare new ones of its own.
    t_object *under = nullptr, *beside = nullptr;
    const Row rows[] = {
        {"its inlet under the pointer", {}, {132, 200.5}, {}, &under, 1},
        {"that inlet, behind a fast move", {}, {132, 200.5}, {{237, 200}, {132, 200.5}}, &under, 1},
        {"its body: its nearest inlet that takes the cord", {0}, {104, 210}, {}, &under, 1},
        {"its inlet refuses: nothing", {1}, {132, 200.5}, {}, nullptr, -1},
        {"its body refuses: not the box beside it", {0, 1}, {120, 210}, {}, nullptr, -1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        t_object *source = box("tout", 100, 100);
        under = box("tin", 100, 200);
        beside = box("tin", 150, 200);
        // These cords leave from outlet 0, the same outlet the pending cord uses below; that is
        // what makes their inlets refuse it.
        for (long inlet : row.taken)
            connect(source, 0, under, inlet);
        pending_from(source, 0, row.way);
        canvas->getGestures().cordMaking.highlightAt(row.mouse.x, row.mouse.y);
        if (row.wanted) {
            EXPECT_EQ(HITTEST_INLET, canvas->mouseNearHit);
            EXPECT_EQ(near(), std::make_pair(*row.wanted, row.inlet));
        } else {
            EXPECT_EQ(near().first, nullptr);
            EXPECT_EQ(-1, canvas->mouseNearIndex);
        }
        // The cord goes first, then the boxes, so nothing pending is left pointing at a freed box.
        canvas->getGestures().cordMaking.abandon(true);
        for (t_object *b : {beside, under, source})
            object_free(b);
    }
}

TEST_F(CordConnecting, ADropOnAnInletThatRefusesMakesNothingAndLeavesAMovedCordInPlace)
{
    t_object *source = box("tout", 100, 100), *target = box("tin", 100, 200), *other = box("tin", 100, 300);
    // This cord makes inlet 1 refuse any further cord from outlet 0, for both halves of the test.
    t_object *existing = connect(source, 0, target, 1);
    // The point is one unit above the source's bottom edge at 120, where the outlet is.
    juce::MouseEvent press = press_event(component(source), {105, 119}, LEFT, 1);
    canvas->mouseDown(press, component(source), HITTEST_OUTLET, 0, true, false);
    // The drag ends on inlet 1, the very connection that exists already.
    canvas->mouseDrag(event(component(source), {132, 200.5}, LEFT, 1, true), component(source));
    canvas->mouseUp(event(component(source), {132, 200.5}, LEFT, 1, true), component(source));
    // The one cord is the existing one: the refused drop added no duplicate, and the transaction
    // opened by the press is closed again.
    EXPECT_EQ(1, cord_count());
    EXPECT_FALSE(transaction_open());
    // A cord to the other box, its inlet end dragged onto the refusing inlet.
    t_object *line = connect(source, 0, other, 0);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    // A cord's handles are used here only once it is selected; index 0 is the outlet end and index
    // 1 the inlet end.
    canvas->getSelectedPatchlineSet().addToSelection(cord);
    canvas->getGestures().cordEnd.setHandle(cord->getHandles()[1].get());
    // Puts the canvas in the state a mouse over the cord would give, since the handle is driven
    // directly and no mouse move came before.
    canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
    // The first drag turns the finished cord into a pending one whose loose end is the inlet end.
    canvas->getGestures().cordEnd.firstDrag(press_event(content(), {102, 301}, LEFT, 1));
    ASSERT_EQ(1u, canvas->getGestures().cordMaking.getCords().size());
    EXPECT_EQ(nullptr, jpatcher_getpatchline(patcher, source, 0, other, 0)) << "taken up while its end is dragged";
    canvas->getGestures().cordMaking.follow({132, 200.5});
    // The moved cord leaves the same outlet as the existing one, so the inlet refuses it just as
    // it refused the new cord above.
    EXPECT_EQ(near().first, nullptr);
    canvas->getGestures().cordMaking.finish(event(content(), {132, 200.5}, LEFT, 1, true));
    EXPECT_NE(nullptr, jpatcher_getpatchline(patcher, source, 0, other, 0)) << "the moved cord is back";
    // Compared by pointer, so the existing cord must be the same object and not one removed and
    // made again.
    EXPECT_EQ(existing, jpatcher_getpatchline(patcher, source, 0, target, 1));
    EXPECT_EQ(2, cord_count());
    EXPECT_FALSE(transaction_open());
    canvas->getSelectedPatchlineSet().deselectAll();
}

TEST_F(CordConnecting, APressOnAnOutletDraggedToAnInletMakesOneCordInOneUndoStep)
{
    canvas->addListener(std::make_unique<LoggingListener>("l", log));
    t_object *source = box("tout", 100, 100), *target = box("tin", 100, 200);
    juce::MouseEvent press = press_event(component(source), {105, 119}, LEFT, 1);
    canvas->mouseDown(press, component(source), HITTEST_OUTLET, 0, true, false);
    ASSERT_EQ(1u, canvas->getGestures().cordMaking.getCords().size());
    // Exactly one notice for the press, however many lines or drags follow it.
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "l connectBegin"));
    t_object *cord = canvas->getGestures().cordMaking.getCords().front();
    canvas->mouseDrag(event(component(source), {110, 160}, LEFT, 1, true), component(source));
    EXPECT_NEAR(loose_end(cord).first, 110, 0.5); // under the mouse (drawn on the pixel's centre)
    EXPECT_NEAR(loose_end(cord).second, 160, 0.5);
    // At y 201 the pointer is just inside the target, whose top is at 200, and x 110 is nearer to
    // inlet 0.
    canvas->mouseDrag(event(component(source), {110, 201}, LEFT, 1, true), component(source));
    EXPECT_EQ(near(), std::make_pair(target, 0L));
    canvas->mouseUp(event(component(source), {110, 201}, LEFT, 1, true), component(source));
    EXPECT_TRUE(canvas->getGestures().cordMaking.getCords().empty());
    EXPECT_NE(nullptr, jpatcher_getpatchline(patcher, source, 0, target, 0));
    EXPECT_EQ(1, cord_count());
    EXPECT_FALSE(transaction_open());
    // One undo has to take the cord away and leave nothing further to undo, which shows that
    // press, drags and release were recorded as a single step.
    jpatchercontroller_undo(controller());
    EXPECT_EQ(0, cord_count());
    EXPECT_FALSE(jpatchercontroller_canundo(controller()));
}

TEST_F(CordConnecting, AReleaseOnNothingAbandonsTheCord)
{
    t_object *source = box("tout", 100, 100);
    juce::MouseEvent press = press_event(component(source), {105, 119}, LEFT, 1);
    canvas->mouseDown(press, component(source), HITTEST_OUTLET, 0, true, false);
    // No box lies near (300, 300), so the release finds no inlet in the near state.
    canvas->mouseDrag(event(component(source), {300, 300}, LEFT, 1, true), component(source));
    canvas->mouseUp(event(component(source), {300, 300}, LEFT, 1, true), component(source));
    EXPECT_TRUE(canvas->getGestures().cordMaking.getCords().empty());
    // A cord on its way back has a loose end and is not counted here, so this holds while it is
    // still springing back; the empty undo list below shows that the attempt was not recorded.
    EXPECT_EQ(0, cord_count());
    EXPECT_FALSE(jpatchercontroller_canundo(controller()));
}

TEST_F(CordConnecting, ClicksOnACord)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 300), *other = box("tin", 300, 100);
    t_object *line = connect(a, 0, b, 0);
    three_bends(line);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    ASSERT_NE(nullptr, cord);
    canvas->getSelectedBoxSet().addToSelection(component(other));
    // Every click uses the same point and hands over the segment number itself, so the number
    // decides and not the position. A drag left from the click before is ended first, so getCord()
    // tells about this click alone.
    auto click_on = [&](t_atom_long segment, int flags) {
        canvas->getGestures().segmentDrag.end();
        canvas->getGestures().segmentDrag.pressOn(press_event(content(), {100, 150}, flags | LEFT, 1), cord, segment);
    };
    // Shift adds the cord and keeps the boxes.
    click_on(2, SHIFT);
    // With Shift the cord joins the selection, the box stays selected and no drag begins;
    // lineAddedByClick records that this press did the adding.
    EXPECT_TRUE(cord->isSelected());
    EXPECT_TRUE(canvas->lineAddedByClick);
    EXPECT_EQ(selected(), std::vector<t_object *>{other});
    EXPECT_EQ(nullptr, canvas->getGestures().segmentDrag.getCord());
    // The first and the last segment select without a drag; an inner one drags.
    for (t_atom_long segment : {0, 3}) {
        click_on(segment, 0);
        EXPECT_EQ(nullptr, canvas->getGestures().segmentDrag.getCord()) << segment;
    }
    // Segment 1 runs from the bend at (100, 150) to the one at (200, 200). Both its ends are bends
    // that can move, unlike segments 0 and 3, which end at a box.
    click_on(1, 0);
    EXPECT_EQ(cord, canvas->getGestures().segmentDrag.getCord());
    EXPECT_TRUE(transaction_open());
    // The step is called directly, so the previous mouse point is set by hand before each one:
    // first 100 to 130, then 130 to 140, which makes 40 in all.
    canvas->lastMousePoint = canvas->worldPointOf(event(content(), {100, 150}, LEFT, 1, true));
    canvas->getGestures().segmentDrag.dragStep(event(content(), {130, 150}, LEFT, 1, true));
    canvas->lastMousePoint = canvas->worldPointOf(event(content(), {130, 150}, LEFT, 1, true));
    canvas->getGestures().segmentDrag.dragStep(event(content(), {140, 150}, LEFT, 1, true));
    // No release is sent, so the test closes the controller's transaction and the canvas's own
    // flag itself; leaving either open would spoil the undo checks below.
    jpatchercontroller_endtransaction(controller());
    canvas->transactionOpen = false;
    canvas->getGestures().segmentDrag.end();
    t_pt got[3];
    ASSERT_EQ(3, jpatchline_get_midpoints(line, got, 3));
    // Both ends of the segment move by the same 40 units: the first bend from x 100 to 140, the
    // second from x 200 to 240.
    EXPECT_DOUBLE_EQ(got[0].x, 140);
    EXPECT_DOUBLE_EQ(got[1].x, 240);
    EXPECT_STREQ("movesegment", jpatchercontroller_topundoname(controller()));
    // The two drag steps share one transaction, so a single undo returns the bend to x 100 and not
    // to 130.
    jpatchercontroller_undo(controller());
    ASSERT_EQ(3, jpatchline_get_midpoints(line, got, 3));
    EXPECT_DOUBLE_EQ(got[0].x, 100);
    // Command on a bend removes it.
    click_on(2, COMMAND);
    EXPECT_EQ(2, jpatchline_get_nummidpoints(line));
}

TEST_F(CordConnecting, ACordThatGoesMidSegmentDragEndsTheDrag)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 300);
    t_object *line = connect(a, 0, b, 0);
    three_bends(line);
    // The midpoint of that segment, which is an inner one, so the press can begin a drag.
    down({150, 175}); // on the segment from (100, 150) to (200, 200)
    drag({160, 175});
    ASSERT_NE(nullptr, canvas->getGestures().segmentDrag.getCord());
    // Freed outside the gesture, which must let go of the cord at once: the next line already
    // expects null, before any further mouse event.
    object_free(line); // a script removes it mid-drag
    EXPECT_EQ(nullptr, canvas->getGestures().segmentDrag.getCord());
    // The mouse goes on as if nothing had happened. A drag and a release without a cord must be
    // harmless, and the release still has to close the transaction that the press opened.
    drag({170, 175});
    up({170, 175}, 0, 1, true);
    EXPECT_FALSE(transaction_open());
    EXPECT_FALSE(canvas->getGestures().segmentDrag.isActive());
}

TEST_F(CordConnecting, WhichCordIsUnderTheMouse)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 300), *c = box("tin", 100, 400);
    // Both cords leave the same outlet and go straight down to boxes at the same x, so the shorter
    // one lies on top of part of the longer and its middle belongs to both.
    t_object *front = connect(a, 0, c, 0), *back = connect(a, 0, b, 0);
    PatchlineComponent *frontC = canvas->patchlineComponentFromLine(front),
                       *backC = canvas->patchlineComponentFromLine(back);
    ASSERT_TRUE(frontC && backC);
    juce::Path p = path_of(back);
    juce::Point<float> on = p.getPointAlongPath(p.getLength() / 2);
    juce::MouseEvent e = press_event(content(), {on.x, on.y}, LEFT, 1);
    t_atom_long segment = -1;
    // Which of the two wins with nothing selected is left open; the test only needs one of them,
    // so that it can select the other.
    PatchlineComponent *plain = canvas->getPatchLineForMouseEvent(e, &segment);
    ASSERT_NE(nullptr, plain);
    PatchlineComponent *other = plain == frontC ? backC : frontC;
    canvas->getSelectedPatchlineSet().addToSelection(other);
    // Selecting the cord that lost the first time must turn the answer round, which would not show
    // if the test selected the winner.
    EXPECT_EQ(other, canvas->getPatchLineForMouseEvent(e, &segment)); // the selected one wins
    // A hidden cord layer hides its cords from the mouse too, even a selected one; it is shown
    // again for the rest of the test.
    canvas->getPatchlineLayer()->setVisible(false);
    EXPECT_EQ(nullptr, canvas->getPatchLineForMouseEvent(e, &segment));
    canvas->getPatchlineLayer()->setVisible(true);
    canvas->getSelectedPatchlineSet().deselectAll();
}

TEST_F(CordConnecting, HandlesSitInsideTheCordAndHitOnlyInTheirCircle)
{
    struct Row {
        const char *what;
        // With the source's bottom at 120 the rows give cords of roughly 120 and 4 units, one on
        // each side of the length tested below.
        double targetY; // the source's bottom is at 120
    } rows[] = {{"long", 240}, {"short", 124}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        t_object *a = box("tout", 100, 100), *b = box("tin", 100, row.targetY);
        t_object *line = connect(a, 0, b, 0);
        PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
        ASSERT_NE(nullptr, cord);
        canvas->getSelectedPatchlineSet().addToSelection(cord);
        ASSERT_EQ(2u, cord->getHandles().size());
        juce::Path path = path_of(line);
        float length = path.getLength();
        juce::Point<float> start = path.getPointAlongPath(0), end = path.getPointAlongPath(length);
        PatchlineHandleComponent *out = cord->getHandles()[0].get(), *in = cord->getHandles()[1].get();
        // The handles are placed again from the path as it is now before their centres are
        // measured.
        out->update();
        in->update();
        EXPECT_EQ(out->getBox(), a);
        EXPECT_EQ(in->getBox(), b);
        EXPECT_EQ(0, in->getIndex());
        // A long enough cord carries each handle 6.6 units in from its end, measured to the
        // handle's centre; the row at y 240 comes this way.
        if (length >= 17.4) {
            EXPECT_NEAR(out->getCentre().getDistanceFrom(start), 6.6, 0.05);
            EXPECT_NEAR(in->getCentre().getDistanceFrom(end), 6.6, 0.05);
        } else {
            // Too short to hold them: each stands upright on its end.
            EXPECT_NEAR(out->getCentre().getDistanceFrom(start), 0, 0.05);
            EXPECT_NEAR(in->getCentre().getDistanceFrom(end), 0, 0.05);
        }
        // Offsets are given in canvas units from the handle's centre, while hitTest wants whole
        // pixels local to the handle, so each point is converted first.
        auto hits = [&](PatchlineHandleComponent *h, float dx, float dy) {
            int x = 0, y = 0;
            canvas->canvasToComponentPosition(h, h->getCentre().x + dx, h->getCentre().y + dy, x, y);
            return h->hitTest(x, y);
        };
        EXPECT_TRUE(hits(out, 0, 0));
        // Five across and five down is about 7.07 units from the centre, more than the radius of
        // 6, though each offset alone is less.
        EXPECT_FALSE(hits(out, 5, 5)); // in the 12-unit square, outside the 6-unit circle
        canvas->getSelectedPatchlineSet().deselectAll();
        object_free(b);
        object_free(a);
    }
}

TEST_F(CordConnecting, ThreeCordsSharingAnInletAreReconnectedTogether)
{
    struct Row {
        // Option copies the cords to the new inlet and keeps the old ones; without it the cords
        // themselves move.
        bool option;
    } rows[] = {{false}, {true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.option ? "Option" : "plain");
        t_object *src = box("tout", 100, 100), *src2 = box("tout", 200, 100), *src3 = box("tout", 300, 100);
        t_object *dst = box("tin", 200, 300), *to = box("tin", 400, 400);
        t_object *l1 = connect(src, 0, dst, 0), *l2 = connect(src2, 1, dst, 0), *l3 = connect(src3, 0, dst, 0);
        // Each cord gets something to recognise it by: the first a bend, the second the disabled
        // flag, so the checks after the drop can tell what a moved or copied cord keeps.
        object_attr_setchar(l1, gensym("hidden"), 0);
        t_atom bend[2];
        atom_setfloat(bend, 150), atom_setfloat(bend + 1, 200);
        object_attr_setvalueof(l1, gensym("midpoints"), 2, bend);
        object_attr_setchar(l2, gensym("disabled"), 1);
        // All three are selected although only one handle is dragged; the other two come along
        // because they end at the same inlet.
        for (t_object *l : {l1, l2, l3})
            canvas->getSelectedPatchlineSet().addToSelection(canvas->patchlineComponentFromLine(l));
        PatchlineComponent *c1 = canvas->patchlineComponentFromLine(l1);
        PatchlineHandleComponent *handle = c1->getHandles()[1].get(); // at the shared inlet
        canvas->getGestures().cordEnd.setHandle(handle);
        canvas->updateMouseNearParameters(HITTEST_LINE, c1, 0);
        long before = cord_count();
        // The event lies on the new box already, one unit below its top at 400, so this first drag
        // both takes the cords up and finds the target.
        juce::MouseEvent e = press_event(content(), {410, 401}, LEFT | (row.option ? OPTION : 0), 1);
        canvas->getGestures().cordEnd.firstDrag(e);
        ASSERT_EQ(3u, canvas->getGestures().cordMaking.getCords().size());
        EXPECT_TRUE(canvas->getGestures().cordMaking.isReconnecting());
        // Pending cords have a loose end and are not counted: moving takes the three out of the
        // count, while copying leaves the originals in it.
        EXPECT_EQ(row.option ? before : before - 3, cord_count());
        // Spread by the inlet spacing of the box under the mouse, each by
        // its inlet's offset from the dragged one: here all share inlet 0.
        EXPECT_EQ(near(), std::make_pair(to, 0L));
        // All the cords ended at inlet 0, so their offset from the dragged one is 0 and they land
        // on the same inlet.
        for (t_object *p : canvas->getGestures().cordMaking.getCords())
            EXPECT_EQ(0, canvas->getGestures().cordMaking.looseEndIndexOf(p));
        canvas->getGestures().cordMaking.finish(event(content(), {410, 401}, LEFT, 1, true));
        // The three old cords plus three copies with Option, or the same number as before when
        // they were moved.
        EXPECT_EQ(row.option ? before + 3 : before, cord_count());
        t_object *moved = jpatcher_getpatchline(patcher, src, 0, to, 0);
        ASSERT_NE(nullptr, moved);
        // The bend survives a move but is not copied: a cord moved from its old place keeps it, a
        // copy starts straight.
        EXPECT_EQ(row.option ? 0 : 1, jpatchline_get_nummidpoints(moved) > 0 ? 1 : 0);
        t_object *copied2 = jpatcher_getpatchline(patcher, src2, 1, to, 0);
        ASSERT_NE(nullptr, copied2);
        // The disabled flag carries over in both rows, unlike the bend.
        EXPECT_EQ(1, object_attr_getchar(copied2, gensym("disabled")));
        EXPECT_EQ(row.option, jpatcher_getpatchline(patcher, src, 0, dst, 0) != nullptr);
        EXPECT_FALSE(transaction_open());
        canvas->getSelectedPatchlineSet().deselectAll();
        for (t_object *b : {src, src2, src3, dst, to})
            object_free(b);
    }
}

TEST_F(CordConnecting, ACordFreedWhileItsHandleIsPressedEndsThePressOneTurnLater)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 240);
    t_object *line = connect(a, 0, b, 0);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    ASSERT_NE(nullptr, cord);
    canvas->getSelectedPatchlineSet().addToSelection(cord);
    // A SafePointer turns null when its component is deleted, so the test can ask whether the
    // handle is gone without touching freed memory.
    juce::Component::SafePointer<PatchlineHandleComponent> handle(cord->getHandles()[1].get());
    handle->update();
    juce::Point<float> c = handle->getCentre();
    juce::MouseEvent e = press_event(handle.getComponent(), {c.x, c.y}, LEFT, 1);
    // Entering comes first, since that is what makes this handle the one cordEnd works with.
    handle->mouseEnter(e);
    EXPECT_EQ(handle.getComponent(), canvas->getGestures().cordEnd.getHandle());
    handle->mouseDown(e);
    ASSERT_TRUE(canvas->insideMouseDown);
    canvas->getSelectedPatchlineSet().deselectAll();
    // Deletes the cord and its handle in the middle of a press, so no release will ever reach the
    // handle to end it.
    object_free(line); // as a script would
    EXPECT_EQ(nullptr, handle.getComponent());
    EXPECT_TRUE(canvas->insideMouseDown) << "nothing is called on the canvas from the destructor";
    // Runs the message loop for 20 milliseconds so that a call put off until after the destructor
    // can arrive; only then is the press over and the handle forgotten.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(canvas->insideMouseDown);
    EXPECT_EQ(nullptr, canvas->getGestures().cordEnd.getHandle());
}

TEST_F(CordConnecting, ACordDroppedBackOnItsInletLeavesNoUndoStep)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 240);
    t_object *line = connect(a, 0, b, 0);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    canvas->getSelectedPatchlineSet().addToSelection(cord);
    PatchlineHandleComponent *handle = cord->getHandles()[1].get();
    canvas->getGestures().cordEnd.setHandle(handle);
    canvas->updateMouseNearParameters(HITTEST_LINE, cord, 0);
    // Takes the cord up with the pointer already on its own box, just below the top at 240.
    canvas->getGestures().cordEnd.firstDrag(press_event(content(), {102, 241}, LEFT, 1));
    ASSERT_EQ(1u, canvas->getGestures().cordMaking.getCords().size());
    canvas->getGestures().cordMaking.follow({102, 240.5});
    ASSERT_EQ(near(), std::make_pair(b, 0L));
    canvas->getGestures().cordMaking.finish(event(content(), {102, 240.5}, LEFT, 1, true));
    // Looked up by its two ends and not by pointer, so the test holds whether the old line is kept
    // or a new one is made.
    EXPECT_NE(nullptr, jpatcher_getpatchline(patcher, a, 0, b, 0));
    EXPECT_EQ(1, cord_count());
    // Taking the cord up and putting it back cancel out, so the user finds no empty step in the
    // undo list.
    EXPECT_FALSE(jpatchercontroller_canundo(controller()));
}

TEST_F(CordConnecting, AShiftReleaseGoesOnFromTheSameOutletWithTheSameColour)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 240), *c = box("tin", 200, 240);
    // Outlet 1, not 0, so that a next cord started from a default outlet would be noticed below.
    t_object *first = pending_from(a, 1);
    t_jrgba red = {1, 0, 0, 1};
    // The colour is set on the pending cord itself, the one place from which the next cord can
    // take it.
    jpatchline_set_color(first, &red);
    canvas->getGestures().cordMaking.follow({102, 240.5});
    ASSERT_EQ(near(), std::make_pair(b, 0L));
    // The Shift in the release event makes finish connect this cord and at once start another one.
    canvas->getGestures().cordMaking.finish(event(content(), {102, 240.5}, LEFT | SHIFT, 1, true));
    ASSERT_EQ(1u, canvas->getGestures().cordMaking.getCords().size());
    t_object *next = canvas->getGestures().cordMaking.getCords().front();
    EXPECT_EQ(a, jpatchline_get_box1(next));
    EXPECT_EQ(1, jpatchline_get_outletnum(next));
    t_jrgba got;
    jpatchline_get_color(next, &got);
    EXPECT_DOUBLE_EQ(got.red, 1);
    EXPECT_DOUBLE_EQ(got.green, 0);
    // The second release has no Shift, so it connects and ends the chain; no cord is pending
    // afterwards.
    canvas->getGestures().cordMaking.follow({202, 240.5});
    canvas->getGestures().cordMaking.finish(event(content(), {202, 240.5}, LEFT, 1, true));
    EXPECT_NE(nullptr, jpatcher_getpatchline(patcher, a, 1, b, 0));
    EXPECT_NE(nullptr, jpatcher_getpatchline(patcher, a, 1, c, 0));
    EXPECT_TRUE(canvas->getGestures().cordMaking.getCords().empty());
}

// The cords with a loose end, which only a pending or abandoned cord has.
long loose_cords(t_object *patcher)
{
    // A line counts when either box is missing, the opposite of the fixture's cord_count, so
    // together the two cover every line in the patcher once.
    long n = 0;
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
        n += !jpatchline_get_box1(l) || !jpatchline_get_box2(l);
    return n;
}

TEST_F(CordConnecting, AnAbandonedCordSpringsBackForAnEighthOfASecondOrTwoSecondsWithShift)
{
    t_object *source = box("tout", 100, 100);
    t_object *animator = jpatcheranimator_get(patcher);
    for (bool shift : {false, true}) {
        pending_from(source, 0);
        // Pulls the loose end well away from the source so that there is a way to spring back.
        canvas->getGestures().cordMaking.follow({300, 300});
        // The abandon call is given no mouse event, so the Shift key has to be set in JUCE's
        // current modifiers for as long as it runs, and is released straight after.
        juce::ModifierKeys::currentModifiers = shift ? juce::ModifierKeys(SHIFT) : juce::ModifierKeys();
        canvas->getGestures().cordMaking.abandon(false);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        // The gesture has let go of the cord although the line still exists in the patcher; from
        // here the animation alone decides when it goes.
        EXPECT_TRUE(canvas->getGestures().cordMaking.getCords().empty());
        EXPECT_EQ(1, loose_cords(patcher)) << "it springs back first";
        // Well past the short time and well short of the long one.
        juce::int64 until = juce::Time::currentTimeMillis() + 500;
        // The animator is ticked by hand, so the test does not depend on a running timer. After
        // 500 milliseconds a life of 125 is over and one of 2000 is not.
        while (juce::Time::currentTimeMillis() < until) {
            jpatcheranimator_tick(animator);
            juce::Thread::sleep(10);
        }
        EXPECT_EQ(shift ? 1 : 0, loose_cords(patcher)) << shift;
        // In the Shift round the cord is still on its way back at this point, so its animation is
        // cancelled and does not run on into the end of the test.
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
            jpatchline_cancelanimations(l);
    }
}

TEST_F(CordConnecting, TheViewGoingInactiveAbandonsThePendingCordAtOnce)
{
    t_object *source = box("tout", 100, 100);
    juce::MouseEvent press = press_event(component(source), {105, 119}, LEFT, 1);
    canvas->mouseDown(press, component(source), HITTEST_OUTLET, 0, true, false);
    ASSERT_EQ(1u, canvas->getGestures().cordMaking.getCords().size());
    // Only going inactive drops the cord; becoming active in the middle of a gesture leaves it
    // pending.
    canvas->patcherviewnotify_activate(true);
    EXPECT_EQ(1u, canvas->getGestures().cordMaking.getCords().size()) << "activation keeps it";
    canvas->patcherviewnotify_activate(false);
    EXPECT_TRUE(canvas->getGestures().cordMaking.getCords().empty());
    // Neither pending nor springing back: the line itself has gone from the patcher without the
    // animator being ticked.
    EXPECT_EQ(0, loose_cords(patcher)) << "gone with no animation";
    EXPECT_FALSE(transaction_open());
}

TEST_F(CordConnecting, AnOptionClickOnACordLaidClickByClickTakesBackACornerOnlyWithTwoOrMore)
{
    // The loose end is the pending cord's last mid-point.
    t_object *source = box("tout", 100, 100);
    t_object *cord = pending_from(source, 0);
    // Laid click by click, the cord outlives each release, so the clicks below add or take back
    // corners and do not end it.
    canvas->getGestures().cordMaking.setLaid(true);
    canvas->getGestures().cordMaking.follow({200, 200});
    ASSERT_EQ(1, jpatchline_get_nummidpoints(cord));
    // The one mid-point is the loose end itself. Taking it away would leave the cord without an
    // end to follow the mouse.
    click({200, 200}, OPTION);
    EXPECT_EQ(1, jpatchline_get_nummidpoints(cord)) << "under two: nothing";
    ASSERT_EQ(1u, canvas->getGestures().cordMaking.getCords().size());
    // A plain click off any inlet fixes a corner at (200, 200); the loose end comes after it,
    // which makes two mid-points.
    click({200, 200}); // a corner
    ASSERT_EQ(2, jpatchline_get_nummidpoints(cord));
    // With two mid-points the click takes one back, from 2 to 1, and adds no corner of its own at
    // (300, 220).
    click({300, 220}, OPTION);
    EXPECT_EQ(1, jpatchline_get_nummidpoints(cord));
    EXPECT_EQ(1u, canvas->getGestures().cordMaking.getCords().size()) << "still being laid";
    // Clears the laid mode before the fixture drops the cord that is still pending.
    canvas->getGestures().cordMaking.setLaid(false);
}

TEST_F(CordConnecting, AHandleShowsTheCopyingCursorWhileOptionIsHeld)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 240);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(connect(a, 0, b, 0));
    ASSERT_NE(nullptr, cord);
    canvas->getSelectedPatchlineSet().addToSelection(cord);
    PatchlineHandleComponent *handle = cord->getHandles()[1].get();
    // Option first and then without, on the same handle, so the second turn also shows that the
    // cursor changes back when the key is let go.
    for (bool option : {true, false}) {
        // The cursor is chosen from JUCE's current modifiers and no event is passed in, so setting
        // them is all it takes to hold the key.
        juce::ModifierKeys::currentModifiers = option ? juce::ModifierKeys(OPTION) : juce::ModifierKeys();
        handle->updateMouseCursor();
        EXPECT_TRUE(handle->getMouseCursor() == (option ? juce::MouseCursor(juce::MouseCursor::CopyingCursor)
                                                        : juce::MouseCursor(juce::MouseCursor::NormalCursor)))
            << option;
    }
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    canvas->getSelectedPatchlineSet().deselectAll();
}

TEST_F(CordConnecting, ContextClicksOnACordSelectItAloneAndToggleTheMenuClickByClick)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 300), *other = box("tui", 300, 300);
    t_object *line = connect(a, 0, b, 0);
    PatchlineComponent *cord = canvas->patchlineComponentFromLine(line);
    ASSERT_NE(nullptr, cord);
    // A box is selected beforehand so that the test can see the click on the cord clear it.
    canvas->getSelectedBoxSet().addToSelection(component(other));
    juce::Path p = path_of(line);
    juce::Point<float> on = p.getPointAlongPath(p.getLength() / 2);
    struct Row {
        int flags;
        bool toggle; // contextClickToggle after the click
    } rows[] = {{RIGHT, true}, {RIGHT, false}, {CONTROL, true}, {RIGHT | SHIFT, false}, {LEFT, false}};
    // The toggle is carried from row to row, so their order matters: three context clicks in a row
    // give true, false, true, and the one with Shift turns it to false again.
    for (const Row &r : rows) {
        canvas->getGestures().segmentDrag.pressOn(press_event(content(), {on.x, on.y}, r.flags, 1), cord, 1);
        EXPECT_EQ(r.toggle, canvas->contextClickToggle) << r.flags;
        EXPECT_EQ(nullptr, canvas->getGestures().segmentDrag.getCord()) << "a context click drags nothing";
        EXPECT_TRUE(cord->isSelected());
        // This holds for the Shift row too: unlike a plain Shift click, a context click with Shift
        // does not add to the selection.
        EXPECT_EQ(0, canvas->getSelectedBoxSet().getNumSelected()) << "the cord alone";
        EXPECT_FALSE(transaction_open());
    }
    canvas->getSelectedPatchlineSet().deselectAll();
}

// A context click on a cord opens the cord menu at the pointer once the
// press is over, so the next press is the canvas's again; a plain click
// opens nothing, a click off the cord neither, and without the menu in
// the interface nothing is shown.
TEST_F(CordConnecting, AContextClickOnACordOpensTheCordMenuAtThePointerAfterThePress)
{
    t_jmenu *menu = canvastest::make_cord_menu();
    t_object *line = connect(box("tout", 100, 100), 0, box("tin", 100, 300), 0);
    juce::Path p = path_of(line);
    const juce::Point<float> mid = p.getPointAlongPath(p.getLength() / 2);
    // The second point is far right of the cord, which runs down near x 100, so a click there
    // meets no cord.
    const t_pt on = {mid.x, mid.y}, off = {400, 200};
    struct CordMenuRow {
        t_pt at;
        int flags;
        bool shown;
    } rows[] = {{on, RIGHT, true}, {on, CONTROL | LEFT, true}, {on, LEFT, false}, {off, RIGHT, false}};
    for (const CordMenuRow &r : rows) {
        SCOPED_TRACE(r.flags);
        // Both records of the view are cleared for each row, so a menu opened by the row before
        // cannot pass for this one's.
        view->calls->clear();
        view->popupmenu = nullptr;
        const juce::MouseEvent press = press_event(content(), r.at, r.flags, 1);
        // This form takes the event alone, so the canvas has to find the cord under the pointer by
        // itself.
        canvas->mouseDown(press);
        EXPECT_TRUE(view->calls->empty()) << "nothing shows while the button is down";
        canvas->mouseUp(event(content(), r.at, r.flags, 1, false));
        // The menu is placed in screen pixels, so the press point is converted from the content
        // component and rounded to whole numbers before it is compared.
        const juce::Point<int> screen = content()->localPointToGlobal(press.position).roundToInt();
        const std::string asked = "popupmenu " + std::to_string(screen.x) + " " + std::to_string(screen.y);
        // Counts exact matches, so a menu shown twice or at another place fails as well as one not
        // shown.
        EXPECT_EQ(r.shown ? 1 : 0, std::count(view->calls->begin(), view->calls->end(), asked));
        EXPECT_EQ(r.shown ? menu : nullptr, view->popupmenu);
        EXPECT_FALSE(canvas->insideMouseDown) << "the press is over";
    }
    // Freeing the menu takes it out of the interface. The same click on the same cord that opened
    // it in the first row must now leave the view without any call.
    object_free(menu);
    view->calls->clear();
    canvas->mouseDown(press_event(content(), on, RIGHT, 1));
    canvas->mouseUp(event(content(), on, RIGHT, 1, false));
    EXPECT_TRUE(view->calls->empty()) << "no cord menu in the interface";
    canvas->getSelectedPatchlineSet().deselectAll();
}

TEST_F(CordConnecting, ACordIsFoundWhereItLiesNowAfterItsBoxMovesAndNotOnceFreed)
{
    t_object *a = box("tout", 100, 100), *b = box("tin", 100, 300);
    t_object *line = connect(a, 0, b, 0);
    // The path is read afresh at each call, so this looks at the middle of the cord as it is at
    // that moment and not where it was first drawn.
    auto found_at_middle = [&](t_object *l) {
        juce::Path p = path_of(l);
        juce::Point<float> on = p.getPointAlongPath(p.getLength() / 2);
        t_atom_long segment = -1;
        return canvas->getPatchLineForMouseEvent(press_event(content(), {on.x, on.y}, LEFT, 1), &segment);
    };
    juce::Path before = path_of(line);
    // The old middle is kept from before the move, since it cannot be worked out once the box has
    // gone elsewhere.
    juce::Point<float> old = before.getPointAlongPath(before.getLength() / 2);
    ASSERT_EQ(canvas->patchlineComponentFromLine(line), found_at_middle(line));
    t_rect r = {400, 300, 40, 20};
    // The box goes 300 units to the right. The cord's outlet end stays, so its path now runs at a
    // slant and leaves the old middle far to one side.
    jbox_set_rect_for_sym(b, gensym("patching_rect"), &r);
    // Brings the canvas's components in line with the moved box before the cord is searched for.
    canvas->doUpdateBounds();
    EXPECT_EQ(canvas->patchlineComponentFromLine(line), found_at_middle(line)) << "where it lies now";
    t_atom_long segment = -1;
    EXPECT_EQ(nullptr, canvas->getPatchLineForMouseEvent(press_event(content(), {old.x, old.y}, LEFT, 1), &segment))
        << "not where it lay";
    // Path and middle are taken while the line still exists; after object_free there is nothing
    // left to ask.
    juce::Path now = path_of(line);
    juce::Point<float> mid = now.getPointAlongPath(now.getLength() / 2);
    object_free(line);
    EXPECT_EQ(nullptr, canvas->getPatchLineForMouseEvent(press_event(content(), {mid.x, mid.y}, LEFT, 1), &segment));
}

} // namespace
} // namespace canvastest
