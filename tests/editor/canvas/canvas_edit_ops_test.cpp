// The canvas's Edit menu on a window-less view: copy reaches the clipboard
// unless mapping is on; cut leaves lone cords, clear removes them and a
// mixed selection goes in one step; Shift+Clear pulls a box out of its
// chain; Duplicate repeats the distance of the last copy unless that
// leaves the visible area; the selection facts and colour; splicing a box
// into a cord and pulling one out of a chain.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "cord_splicing.h"
#include "test_wiretap.h"
#include "view_fixtures.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/compression.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/systemclip.h"
#include "vyl/preferences.h"

namespace {

using namespace viewtest;
using vyl::editor::PatcherComponent;

struct FakeClipboard {
    std::string text;
    long changes = 1;
};

FakeClipboard &clip()
{
    static FakeClipboard c;
    return c;
}

class CanvasEditOps : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        clip() = FakeClipboard{};
        t_systemclip_hooks hooks{};
        hooks.put_text = [](const char *text, long length) {
            clip().text.assign(text, static_cast<size_t>(length));
            ++clip().changes;
        };
        hooks.get_text = [](long *length) {
            *length = static_cast<long>(clip().text.size());
            char *copy = sysmem_newptr(static_cast<t_ptr_int>(clip().text.size() + 1));
            std::memcpy(copy, clip().text.c_str(), clip().text.size() + 1);
            return copy;
        };
        hooks.change_number = [] { return clip().changes; };
        systemclip_sethooks(&hooks);
        view = bare_view();
        object_attr_setlong(patcher, gensym("locked"), 0);
        canvas = rec(view)->patchercomponent;
        canvas->setSize(600, 400);
        controller = jpatcher_get_controller(patcher);
    }
    void TearDown() override
    {
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        object_free(view);
        systemclip_sethooks(nullptr);
        preferences_setlong("constrainduplicates", 0);
        ViewTest::TearDown();
    }
    void select(std::vector<t_object *> boxes, std::vector<t_object *> lines = {})
    {
        std::vector<t_atom> b, l;
        for (t_object *o : boxes)
            b.push_back(obj_atom(o));
        for (t_object *o : lines)
            l.push_back(obj_atom(o));
        canvas->setSelectedBoxes(static_cast<long>(b.size()), b.data());
        canvas->setSelectedLines(static_cast<long>(l.size()), l.data());
    }
    t_object *cord(t_object *from, long outlet, t_object *to, long inlet)
    {
        t_atom args[4] = {obj_atom(from), {}, obj_atom(to), {}};
        atom_setlong(args + 1, outlet);
        atom_setlong(args + 3, inlet);
        t_atom rv;
        object_method_typed(patcher, gensym("connect"), 4, args, &rv);
        return jpatcher_getpatchline(patcher, from, outlet, to, inlet);
    }
    std::set<t_object *> boxes() const
    {
        std::set<t_object *> out;
        for (t_object *o = jpatcher_get_firstobject(patcher); o; o = jbox_get_nextobject(o))
            out.insert(o);
        return out;
    }
    long lines() const
    {
        long n = 0;
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
            ++n;
        return n;
    }
    static t_rect rect(t_object *box)
    {
        t_rect r{};
        jbox_get_patching_rect(box, &r);
        return r;
    }
    static void place(t_object *box, double x, double y)
    {
        t_rect r = rect(box);
        r.x = x;
        r.y = y;
        jbox_set_patching_rect(box, &r);
    }
    static void colour(t_object *line, double r, double g, double b)
    {
        t_jrgba c = {r, g, b, 1};
        object_attr_setjrgba(line, gensym("patchlinecolor"), &c);
    }
    static void midpoints(t_object *line, std::vector<double> values)
    {
        std::vector<t_atom> atoms(values.size());
        for (size_t k = 0; k < values.size(); ++k)
            atom_setfloat(&atoms[k], values[k]);
        object_attr_setvalueof(line, gensym("midpoints"), static_cast<long>(atoms.size()), atoms.data());
    }
    static std::vector<double> midpoints_of(t_object *line)
    {
        std::vector<t_pt> points(16);
        const long n = jpatchline_get_midpoints(line, points.data(), 16);
        std::vector<double> out;
        for (long k = 0; k < n; ++k) {
            out.push_back(points[static_cast<size_t>(k)].x);
            out.push_back(points[static_cast<size_t>(k)].y);
        }
        return out;
    }
    static double red_of(t_object *line)
    {
        t_jrgba c{};
        object_attr_getjrgba(line, gensym("patchlinecolor"), &c);
        return c.red;
    }
    void remove(const std::set<t_object *> &gone)
    {
        std::vector<t_atom> atoms;
        for (t_object *b : gone)
            atoms.push_back(obj_atom(b));
        select({});
        jpatchercontroller_removeobjects(controller, static_cast<long>(atoms.size()), atoms.data());
    }
    // The top-left corners of the boxes other than those named.
    std::set<std::pair<double, double>> others(const std::set<t_object *> &known) const
    {
        std::set<std::pair<double, double>> out;
        for (t_object *b : boxes())
            if (!known.count(b))
                out.insert({rect(b).x, rect(b).y});
        return out;
    }

    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    t_object *controller = nullptr;
};

TEST_F(CanvasEditOps, CopyActsOnTheSelectionUnlessMappingIsOn)
{
    t_object *a = box("tui", 10, 10);
    select({a});
    canvas->menu_copy(false);
    EXPECT_NE(clip().text.find("\"boxes\""), std::string::npos);
    const long changes = clip().changes;
    canvas->menu_copy(true);
    EXPECT_TRUE(compression_istextcompressedjson(clip().text.c_str(), static_cast<long>(clip().text.size())))
        << "copy compressed";
    object_attr_setchar(view, gensym("ismappingenabled"), 1);
    const long before = clip().changes;
    canvas->menu_copy(false);
    canvas->menu_cut();
    EXPECT_EQ(clip().changes, before);
    EXPECT_EQ(boxes().size(), 1u);
    object_attr_setchar(view, gensym("ismappingenabled"), 0);
    EXPECT_GT(before, changes);
}

TEST_F(CanvasEditOps, CutClearAndPasteBack)
{
    t_object *a = box("tui", 10, 10), *b = box("tui", 10, 80);
    t_object *line = cord(a, 0, b, 0);
    select({}, {line});
    canvas->menu_cut();
    EXPECT_EQ(lines(), 1) << "cords are not cut on their own";
    canvas->menu_clear();
    EXPECT_EQ(lines(), 0);
    jpatchercontroller_undo(controller);
    ASSERT_EQ(lines(), 1);
    // Boxes and cords go in one step.
    t_object *c = box("tui", 100, 10);
    select({c}, {jpatcher_get_firstline(patcher)});
    canvas->menu_clear();
    EXPECT_EQ(boxes(), (std::set<t_object *>{a, b}));
    EXPECT_EQ(lines(), 0);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(boxes().size(), 3u);
    EXPECT_EQ(lines(), 1);
    // Cut, then paste where the press was.
    select({a});
    canvas->menu_cut();
    EXPECT_EQ(boxes().size(), 2u);
    int wx = 0, wy = 0;
    canvas->canvasToComponentPosition(canvas->getLayerContainer(), 200, 150, wx, wy);
    canvas->mouseDownPoint = {wx, wy};
    canvas->menu_paste(true);
    // The undo made c again as a new box: places, not pointers.
    EXPECT_EQ(others({}), (std::set<std::pair<double, double>>{{10, 80}, {100, 10}, {200, 150}}));
}

// Boxes removed together leave the canvas's layers in one walk: the
// components of the boxes and cords that went are out of their layers and
// gone, the others keep their stacking order, and undoing puts them all
// back in the patcher's order.
TEST_F(CanvasEditOps, BoxesRemovedTogetherLeaveTheLayersAndTheRestKeepTheirOrder)
{
    std::vector<t_object *> made;
    for (int k = 0; k < 6; ++k)
        made.push_back(box("tui", 10 + 60 * k, 10));
    for (int k = 0; k + 1 < 6; ++k)
        cord(made[k], 0, made[k + 1], 0);
    t_object *kept_a = cord(made[0], 0, made[2], 0), *kept_b = cord(made[2], 0, made[4], 0);
    auto in_patcher = [&] {
        std::vector<t_object *> out;
        for (t_object *o = jpatcher_get_firstobject(patcher); o; o = jbox_get_nextobject(o))
            out.push_back(o);
        return out;
    };
    auto stacked = [&] {
        std::vector<t_object *> out;
        juce::Component *layer = canvas->getBoxLayer();
        for (int k = 0; k < layer->getNumChildComponents(); ++k)
            if (auto *c = dynamic_cast<vyl::editor::BoxComponent *>(layer->getChildComponent(k)))
                out.push_back(c->box);
        return out;
    };
    auto cords_shown = [&] {
        std::set<t_object *> out;
        juce::Component *layer = canvas->getPatchlineLayer();
        for (int k = 0; k < layer->getNumChildComponents(); ++k)
            if (auto *c = dynamic_cast<vyl::editor::PatchlineComponent *>(layer->getChildComponent(k)))
                out.insert(c->line);
        return out;
    };
    const std::vector<t_object *> before = stacked();
    ASSERT_EQ(before.size(), 6u);
    remove({made[1], made[3], made[5]});
    std::vector<t_object *> survivors;
    for (t_object *b : before)
        if (b == made[0] || b == made[2] || b == made[4])
            survivors.push_back(b);
    EXPECT_EQ(stacked(), survivors) << "the rest keep their stacking order";
    EXPECT_EQ(in_patcher().size(), 3u);
    EXPECT_EQ(cords_shown(), (std::set<t_object *>{kept_a, kept_b}));
    for (int k : {1, 3, 5})
        EXPECT_EQ(canvas->boxComponentFromBox(made[k]), nullptr);
    jpatchercontroller_undo(controller);
    const std::vector<t_object *> back = stacked();
    EXPECT_EQ(back.size(), 6u);
    EXPECT_EQ(std::set<t_object *>(back.begin(), back.end()).size(), 6u);
    EXPECT_EQ(cords_shown().size(), 7u);
    EXPECT_EQ(lines(), 7);
}

// The Edit menu's "contextualpaste" reaches the view as a message of its
// own: it is enabled as Paste is and puts the pasted boxes' top-left corner
// on the canvas point of the last press, zoom and scroll applied; "paste"
// keeps to where the clipboard says.
TEST_F(CanvasEditOps, PasteAtThePointerLandsOnTheLastPress)
{
    t_object *a = box("tui", 10, 10), *b = box("tui", 40, 30);
    EXPECT_EQ(patcherview_updatecommand(view, gensym("contextualpaste")), 0) << "nothing to paste yet";
    select({a, b});
    canvas->menu_copy(false);
    EXPECT_EQ(patcherview_updatecommand(view, gensym("contextualpaste")), 1);
    canvas->ZoomTo(2, false, {0, 0});
    t_pt scroll = {50, 0};
    canvas->scrollViewportTo(&scroll, false);
    // A press on the empty canvas at (110, 20) on screen: canvas (105, 10).
    const juce::Point<float> at{110, 20};
    const juce::MouseEvent press(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(), 1.0f,
                                 0, 0, 0, 0, canvas, canvas, juce::Time::getCurrentTime(), at,
                                 juce::Time::getCurrentTime(), 1, false);
    canvas->mouseDown(press);
    canvas->mouseUp(press);
    struct Case {
        const char *message;
        std::set<std::pair<double, double>> placed;
    };
    const Case cases[] = {{"contextualpaste", {{105, 10}, {135, 30}}}, {"paste", {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        t_atom rv;
        object_method_typed(view, gensym(c.message), 0, nullptr, &rv);
        const std::set<std::pair<double, double>> made = others({a, b});
        ASSERT_EQ(made.size(), 2u);
        if (!c.placed.empty())
            EXPECT_EQ(made, c.placed);
        else
            EXPECT_EQ(made.count({105, 10}), 0u) << "a plain paste ignores the press";
        std::set<t_object *> pasted = boxes();
        pasted.erase(a);
        pasted.erase(b);
        remove(pasted);
    }
}

TEST_F(CanvasEditOps, ShiftClearJoinsTheNeighboursInOneStep)
{
    t_object *a = box("tui", 10, 10), *b = box("tui", 10, 60), *c = box("tui", 10, 110);
    t_object *in = cord(a, 0, b, 0);
    cord(b, 0, c, 0);
    colour(in, 1, 0, 0);
    select({b});
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    canvas->menu_clear();
    EXPECT_EQ(boxes(), (std::set<t_object *>{a, c}));
    ASSERT_EQ(lines(), 1);
    t_object *joined = jpatcher_getpatchline(patcher, a, 0, c, 0);
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(red_of(joined), 1) << "the incoming cord's colour";
    jpatchercontroller_undo(controller);
    EXPECT_EQ(boxes().size(), 3u);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(jpatcher_getpatchline(patcher, a, 0, c, 0), nullptr);
}

TEST_F(CanvasEditOps, DuplicateRepeatsTheDistanceOfTheLastCopy)
{
    const struct {
        bool constrain;
        std::pair<double, double> moveTo, second;
    } cases[] = {
        {false, {145, 125}, {190, 150}}, // (30, 10) further than a plain duplicate
        {true, {145, 125}, {190, 150}},  // still visible
        {false, {515, 365}, {930, 630}}, // off the visible area, yet repeated
        {true, {515, 365}, {530, 380}},  // off the visible area: the controller's 15
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.constrain);
        preferences_setlong("constrainduplicates", c.constrain ? 1 : 0);
        canvas->lastDuplicateRect = {0, 0, 0, 0};
        canvas->getViewport()->setViewPosition(0, 0, 0); // a copy shown off the area scrolled there
        t_object *a = box("tui", 100, 100);
        select({a});
        canvas->menu_dup();
        std::set<t_object *> known = {a};
        ASSERT_EQ(boxes().size(), 2u);
        t_object *first = nullptr;
        for (t_object *b : boxes())
            if (b != a)
                first = b;
        EXPECT_EQ(rect(first).x, 115);
        place(first, c.moveTo.first, c.moveTo.second);
        select({first});
        canvas->menu_dup();
        known.insert(first);
        EXPECT_EQ(others(known), (std::set<std::pair<double, double>>{c.second}));
        remove(boxes());
    }
}

TEST_F(CanvasEditOps, SelectionFactsAndColour)
{
    t_object *a = box("tui", 10, 10), *b = box("tui", 10, 80);
    jbox_set_hidden(b, 1);
    t_object *line = cord(a, 0, b, 0);
    midpoints(line, {30, 40, 50, 60});
    t_object *tap = editorsupport::test_wiretap_new(1, 2);
    editorsupport::test_wiretap_attach(line, tap);
    select({a, b}, {line});
    t_pvselinfo info{};
    info.unused = 77;
    canvas->menu_selectioninfo(&info);
    const int64_t expected[23] = {2, 1, 1, 0, 2, 0, 0, 0, 77, 0, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0, 0};
    const int64_t *got = &info.boxcount;
    for (int k = 0; k < 23; ++k)
        EXPECT_EQ(got[k], expected[k]) << "field " << k + 1;
    colour(line, 0.25, 0.5, 0.75);
    t_jrgba c{};
    EXPECT_EQ(canvas->getColorOfSelection(&c), 1);
    EXPECT_DOUBLE_EQ(c.red, 0.25) << "the first cord's colour";
    t_object *coloured = box("tcolor", 100, 10);
    t_jrgba boxColour = {0.1, 0.2, 0.3, 1};
    jbox_set_color(coloured, &boxColour);
    select({coloured, a});
    canvas->menu_selectioninfo(&info);
    EXPECT_EQ(info.colorboxcount, 1);
    EXPECT_EQ(info.sameclass, 0);
    select({coloured});
    EXPECT_EQ(canvas->getColorOfSelection(&c), 1);
    EXPECT_DOUBLE_EQ(c.green, 0.2) << "the box's colour";
    select({});
    EXPECT_EQ(canvas->getColorOfSelection(&c), 0);
    editorsupport::test_wiretap_attach(line, nullptr);
    object_free(tap);
}

TEST_F(CanvasEditOps, WhichBoxesCanBePulledOut)
{
    const struct {
        const char *name;
        const char *klass;
        long inlet;
        long outlet;
        bool can;
    } cases[] = {
        {"fed on inlet 0, feeding from outlet 0", "tin", 0, 0, true},
        {"fed on inlet 1", "tin", 1, 0, false},
        {"feeding from outlet 1", "tout", 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *src = box("tout", 10, 10), *mid = box(c.klass, 10, 60), *dst = box("tin", 10, 110);
        cord(src, 0, mid, c.inlet);
        cord(mid, c.outlet, dst, 0);
        EXPECT_EQ(vyl::editor::canBoxBeExtracted(patcher, mid), c.can);
        remove({src, mid, dst});
    }
    t_object *lone = box("tui", 10, 10);
    EXPECT_FALSE(vyl::editor::canBoxBeExtracted(patcher, lone)) << "no cords at all";
}

TEST_F(CanvasEditOps, PullingOutTwoByThreeMakesSixDirectCords)
{
    t_object *mid = box("tui", 200, 200);
    std::vector<t_object *> sources = {box("tout", 10, 10), box("tout", 100, 10)};
    std::vector<t_object *> sinks = {box("tin", 10, 400), box("tin", 100, 400), box("tin", 200, 400)};
    // Bends far from every end, so that none snaps to one.
    for (size_t k = 0; k < sources.size(); ++k) {
        t_object *in = cord(sources[k], 0, mid, 0);
        colour(in, k == 0 ? 1 : 0.5, 0, 0);
        midpoints(in, {300 + 7.0 * k, 150});
    }
    for (size_t k = 0; k < sinks.size(); ++k)
        midpoints(cord(mid, 0, sinks[k], 0), {350, 250 + 7.0 * k});
    ASSERT_TRUE(vyl::editor::canBoxBeExtracted(patcher, mid));
    jpatchercontroller_begintransaction(controller, "extract box");
    EXPECT_TRUE(vyl::editor::extractBox(patcher, mid));
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ(lines(), 6);
    for (size_t s = 0; s < sources.size(); ++s)
        for (size_t d = 0; d < sinks.size(); ++d) {
            t_object *l = jpatcher_getpatchline(patcher, sources[s], 0, sinks[d], 0);
            ASSERT_NE(l, nullptr);
            EXPECT_EQ(red_of(l), s == 0 ? 1 : 0.5);
            EXPECT_EQ(midpoints_of(l), (std::vector<double>{300 + 7.0 * s, 150, 350, 250 + 7.0 * d})) << "A then B";
        }
    jpatchercontroller_undo(controller);
    EXPECT_EQ(lines(), 5) << "one step";
}

TEST_F(CanvasEditOps, SplicingABoxIntoACord)
{
    t_object *a = box("tui", 10, 10), *b = box("tui", 10, 300);
    t_object *line = cord(a, 0, b, 0);
    colour(line, 1, 0, 0);
    midpoints(line, {100, 100, 100, 200});
    t_object *mover = box("tui", 300, 300);
    select({mover});
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    // Its inlet 0 on the cord's second segment, (100, 100) to (100, 200).
    place(mover, 91, 150);
    canvas->getGestures().splice.dragStep();
    ASSERT_NE(canvas->getGestures().splice.getOfferedCord(), nullptr);
    EXPECT_EQ(canvas->getGestures().splice.getSegment(), 1);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    canvas->getGestures().splice.dragStep();
    EXPECT_EQ(canvas->getGestures().splice.getOfferedCord(), nullptr) << "releasing Shift withdraws it";
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    canvas->getGestures().splice.dragStep();
    ASSERT_NE(canvas->getGestures().splice.getOfferedCord(), nullptr);
    canvas->getGestures().splice.release();
    EXPECT_EQ(lines(), 2);
    t_object *up = jpatcher_getpatchline(patcher, a, 0, mover, 0);
    t_object *down = jpatcher_getpatchline(patcher, mover, 0, b, 0);
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(red_of(up), 1);
    EXPECT_EQ(red_of(down), 1);
    // The bends snap to the box's inlet and outlet by half a pixel.
    const std::vector<double> upper = midpoints_of(up), lower = midpoints_of(down);
    ASSERT_EQ(upper.size(), 2u) << "the bend before the hit segment stays upstream";
    ASSERT_EQ(lower.size(), 2u);
    EXPECT_NEAR(upper[0], 100, 1);
    EXPECT_EQ(upper[1], 100);
    EXPECT_NEAR(lower[0], 100, 1);
    EXPECT_EQ(lower[1], 200);
    // A connected box is never offered.
    place(mover, 500, 500);
    t_object *other = box("tui", 600, 10), *other2 = box("tui", 600, 300);
    cord(other, 0, other2, 0);
    place(mover, 594, 150);
    canvas->getGestures().splice.dragStep();
    EXPECT_EQ(canvas->getGestures().splice.getOfferedCord(), nullptr);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
}

TEST_F(CanvasEditOps, ACordThatGoesWhileOfferedTakesNoBoxAtTheRelease)
{
    t_object *a = box("tui", 10, 10), *b = box("tui", 10, 300);
    t_object *line = cord(a, 0, b, 0);
    t_object *mover = box("tui", 300, 300);
    select({mover});
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys(juce::ModifierKeys::shiftModifier);
    place(mover, 10, 150); // its inlet on the cord, straight down from a's outlet
    canvas->getGestures().splice.dragStep();
    ASSERT_NE(canvas->getGestures().splice.getOfferedCord(), nullptr);
    object_free(line); // a script removes it mid-drag
    canvas->getGestures().splice.release();
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(canvas->getGestures().splice.getOfferedCord(), nullptr);
}

} // namespace
