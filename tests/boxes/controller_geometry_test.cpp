// The controller's edits of box places and stacking: lining up, aligning
// and distributing boxes as one undo step each, the end of a drag that
// scaled a box's font, the stacking messages and the stacking order that
// undo gives back.
#include "editing_fixtures.h"

#include "vyl/internal/textfield.h"

namespace {

using namespace editingtest;

// Runs the controller's geometry and stacking messages on real boxes and checks the result, the
// undo and the redo of each. A test makes boxes with `sized`, sends a message through `send` or
// `call`, then compares `places` or `order` with what was expected. `send` builds the atom list
// and hands it to `call`, which looks the method up on the controller. `undo_steps` reads the
// manager's undo list, so a test can tell an edit that records from one that does not.
class ControllerGeometry : public EditingTest {
protected:
    t_object *sized(const char *id, double x, double y, double width)
    {
        return make_text((std::string("@vylclass ebox @id ") + id + " @patching_rect " + std::to_string(x) + " " +
                          std::to_string(y) + " " + std::to_string(width) + " 20")
                             .c_str());
    }
    // The message with a rectangle name, an optional mode and the boxes.
    t_atom_long send(const char *message, std::vector<t_object *> boxes, const char *mode = nullptr)
    {
        // The rectangle name is always the first atom, so even a message without boxes carries one
        // atom. The mode, if there is one, sits between it and the boxes.
        std::vector<t_atom> atoms(1);
        atom_setsym(&atoms[0], _sym_(patching_rect));
        if (mode) {
            atoms.emplace_back();
            atom_setsym(&atoms.back(), gensym(mode));
        }
        for (t_object *b : boxes)
            atoms.push_back(atom_of(b));
        return call(message, atoms);
    }
    // The controller's atom message as registered, with its answer.
    t_atom_long call(const char *message, std::vector<t_atom> &atoms)
    {
        auto fn = reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, long, t_atom *)>(
            reinterpret_cast<void (*)()>(zgetfn(controller, gensym(message))));
        // -7 differs from the 0 and -1 the tests expect, so a message that isn't registered fails
        // an answer check instead of passing as a refusal.
        return fn ? fn(controller, gensym(message), static_cast<long>(atoms.size()), atoms.data()) : -7;
    }
    std::vector<std::pair<double, double>> places(const std::vector<t_object *> &boxes)
    {
        std::vector<std::pair<double, double>> all;
        for (t_object *b : boxes)
            all.emplace_back(rect_of(b).x, rect_of(b).y);
        return all;
    }
    std::vector<std::string> order() const
    {
        // The newest box comes first in this walk: boxes made as c, b, a read as a, b, c.
        std::vector<std::string> ids;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            ids.push_back(jbox_get_id(b)->s_name);
        return ids;
    }
    long undo_steps() const
    {
        return static_cast<long>(linklist_getsize(manager()->u_undo));
    }
};

TEST_F(ControllerGeometry, AlignmentsMoveEveryBoxAndUndoInOneStep)
{
    using Places = std::vector<std::pair<double, double>>;
    struct Case {
        const char *message, *mode;
        std::vector<std::tuple<double, double, double>> boxes; // x, y, width
        // In the order of `boxes`, not sorted by place, because `places` walks the same vector
        // that was sent.
        Places expected;
    };
    // Every box is 20 high. For align_center the boxes span 0 to 300, so the centre is 150 and a
    // width of 60 starts at 120. For align_right the edge is 160, so a width of 40 starts at 120.
    // Vertically, the span of 120 less three heights of 20 leaves two gaps of 30, which puts the
    // middle box at 0 + 20 + 30 = 50.
    const Case cases[] = {
        // The x spread wins: a row on the leftmost box's y.
        {"alignboxes", nullptr, {{0, 0, 40}, {100, 10, 40}, {200, 30, 40}}, {{0, 0}, {100, 0}, {200, 0}}},
        // Equal spreads make a column on the topmost box's x.
        {"alignboxes", nullptr, {{50, 40, 40}, {70, 20, 40}, {30, 60, 40}}, {{70, 40}, {70, 20}, {70, 60}}},
        {"alignboxes_specific",
         "align_center",
         {{0, 0, 40}, {100, 50, 60}, {260, 90, 40}},
         {{130, 0}, {120, 50}, {130, 90}}},
        {"alignboxes_specific", "align_right", {{0, 0, 40}, {100, 50, 60}}, {{120, 0}, {100, 50}}},
        {"alignboxes_specific", "align_bottom", {{0, 0, 40}, {100, 50, 60}}, {{0, 50}, {100, 50}}},
        // Gap (300 - 150) / 2 = 75; the last box ends on the right edge.
        {"distribute",
         "distribute_horizontally",
         {{0, 0, 50}, {20, 5, 50}, {250, 9, 50}},
         {{0, 0}, {125, 5}, {250, 9}}},
        // Sorted by x first, whatever the argument order.
        {"distribute",
         "distribute_horizontally",
         {{250, 0, 50}, {0, 5, 50}, {20, 9, 50}},
         {{250, 0}, {0, 5}, {125, 9}}},
        // Overlapping more than they span: laid edge to edge.
        {"distribute", "distribute_horizontally", {{0, 0, 50}, {10, 0, 50}, {20, 0, 50}}, {{0, 0}, {50, 0}, {100, 0}}},
        {"distribute", "distribute_vertically", {{0, 0, 40}, {5, 10, 40}, {9, 100, 40}}, {{0, 0}, {5, 50}, {9, 100}}},
    };
    // Not reset between cases, so box ids stay distinct and the time given to `at` keeps rising:
    // 3000 after the first three boxes, 6000 after the next three.
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + (c.mode ? c.mode : ""));
        std::vector<t_object *> boxes;
        for (auto [x, y, w] : c.boxes)
            boxes.push_back(sized(("obj-g" + std::to_string(++serial)).c_str(), x, y, w));
        const Places before = places(boxes);
        // Read again for every case, since the redo at the end of the previous one leaves its step
        // on the list. Only the difference of one counts.
        const long steps = undo_steps();
        at(1000.0 * serial);
        send(c.message, boxes, c.mode);
        EXPECT_EQ(places(boxes), c.expected);
        EXPECT_EQ(undo_steps(), steps + 1);
        jpatchercontroller_undo(controller);
        EXPECT_EQ(places(boxes), before);
        jpatchercontroller_redo(controller);
        EXPECT_EQ(places(boxes), c.expected);
        // The boxes go before the next case so that they can't take part in it. `before` and
        // `expected` cover only the boxes of the current case.
        std::vector<t_atom> atoms;
        for (t_object *b : boxes)
            atoms.push_back(atom_of(b));
        object_method_typed(patcher, gensym("remove"), static_cast<long>(atoms.size()), atoms.data(), nullptr);
    }
}

TEST_F(ControllerGeometry, TooFewAtomsChangeNothing)
{
    t_object *a = sized("obj-a", 0, 0, 40), *b = sized("obj-b", 100, 30, 40);
    EXPECT_EQ(send("alignboxes", {a}), 0);
    EXPECT_EQ(send("alignboxes_specific", {a}, "align_left"), 0);
    // Two boxes are enough to align but not to distribute: with no box between the outer two there
    // is no gap to even out. These three messages answer 0 when they do nothing, while the two
    // below answer -1.
    EXPECT_EQ(send("distribute", {a, b}, "distribute_horizontally"), 0);
    EXPECT_EQ(send("moveboxes", {}, nullptr), -1);
    EXPECT_EQ(send("sizeboxes", {a}), -1);
    EXPECT_EQ(places({a, b}), (std::vector<std::pair<double, double>>{{0, 0}, {100, 30}}));
    EXPECT_EQ(undo_steps(), 0);
}

// A drag that scaled the font records the rectangle and "fontsize"; one
// undo gives both back.
TEST_F(ControllerGeometry, AResizeThatChangedTheFontSizeUndoesBoth)
{
    // The text field class and the box class both have to exist before `make_text` names fontbox.
    textfield_initclass();
    box_class("fontbox", {BOXFLAG_TEXTFIELD});
    t_object *b = make_text("@vylclass fontbox @id obj-f @patching_rect 10 10 40 20 @fontsize 12");
    ASSERT_EQ(jbox_get_fontsize(b), 12);
    // Taken before the resize, because the box itself is changed directly and no longer knows its
    // former rectangle when the drag is finished. The caller passes the old rectangle and the old
    // font size, 12, for undo to restore.
    const t_rect old = rect_of(b);
    jpatchercontroller_begintransaction(controller, "drag");
    // Both sides double, 40 by 20 to 80 by 40, so the font size goes from 12 to 24.
    t_rect doubled = {10, 10, 80, 40};
    jbox_setrect_scalefontsize(b, _sym_(patching_rect), &doubled);
    ASSERT_EQ(jbox_get_fontsize(b), 24);
    EXPECT_EQ(jpatchercontroller_finishmoveorsizebox(controller, b, _sym_(patching_rect), &old, 12), 0);
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ(jpatchercontroller_finishmoveorsizebox(controller, b, _sym_(patching_rect), &old, 12), -1)
        << "outside a transaction";
    jpatchercontroller_undo(controller);
    EXPECT_EQ(rect_of(b).width, 40);
    EXPECT_EQ(jbox_get_fontsize(b), 12);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(rect_of(b).width, 80);
    EXPECT_EQ(jbox_get_fontsize(b), 24);
}

TEST_F(ControllerGeometry, StackingUndoesToTheFormerOrderAndBackground)
{
    // Made in the order c, b, a, so obj-b starts in the middle with a neighbour on either side and
    // can move both ways.
    sized("obj-c", 0, 0, 40);
    t_object *b = sized("obj-b", 0, 0, 40);
    sized("obj-a", 0, 0, 40);
    auto background = [&] { return object_attr_getlong(b, gensym("background")) != 0; };
    struct Case {
        const char *message;
        bool background_after;
    };
    // The cases build on one another: each ends with a redo, so the next starts from its result.
    // That is why excludebg follows includebg: it starts with the background flag set, and its
    // undo has to set it again.
    const Case cases[] = {{"sendtoback", false}, {"bringtofront", false}, {"includebg", true},
                          {"excludebg", false},  {"bringforward", false}, {"sendbackward", false}};
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        at(1000.0 * ++serial);
        const std::vector<std::string> start = order();
        const bool was_background = background();
        std::vector<t_atom> one = {atom_of(b)};
        EXPECT_EQ(call(c.message, one), 0);
        // Recorded rather than spelled out: the test asks that undo gives back `start` and redo
        // gives back exactly this order.
        const std::vector<std::string> after = order();
        EXPECT_EQ(background(), c.background_after);
        jpatchercontroller_undo(controller);
        EXPECT_EQ(order(), start);
        EXPECT_EQ(background(), was_background);
        jpatchercontroller_redo(controller);
        EXPECT_EQ(order(), after);
        EXPECT_EQ(background(), c.background_after);
    }
}

TEST_F(ControllerGeometry, SetzorderOrdersBoxesAndStopsOnContradictions)
{
    sized("obj-c", 0, 0, 40);
    sized("obj-b", 0, 0, 40);
    sized("obj-a", 0, 0, 40);
    // This message takes bare ids as symbols, without a rectangle name in front, so it goes
    // through `call` and not `send`.
    auto setzorder = [&](std::vector<const char *> ids) {
        std::vector<t_atom> atoms(ids.size());
        for (size_t k = 0; k < ids.size(); ++k)
            atom_setsym(&atoms[k], gensym(ids[k]));
        return call("setzorder", atoms);
    };
    // Ids are read in pairs, so three of them are refused and the order stays as it was.
    EXPECT_EQ(setzorder({"obj-a", "obj-c", "obj-b"}), -1);
    EXPECT_EQ(order(), (std::vector<std::string>{"obj-a", "obj-b", "obj-c"}));
    // The pair c, a puts obj-a right behind obj-c, turning a, b, c into b, c, a. The second pair,
    // with its empty id, changes nothing and doesn't make the call fail.
    EXPECT_EQ(setzorder({"obj-c", "obj-a", "obj-a", ""}), 0);
    EXPECT_EQ(order(), (std::vector<std::string>{"obj-b", "obj-c", "obj-a"}));
    // Each pair undoes the other: the passes end all the same.
    EXPECT_EQ(setzorder({"obj-a", "obj-b", "obj-b", "obj-a"}), 0);
    EXPECT_EQ(undo_steps(), 0) << "records nothing";
}

} // namespace
