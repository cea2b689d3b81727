// The controller's cord edits: new cords selected in the view, connecting
// boxes already connected, lining up the connections of a chain in either
// order, removed cords and removed bends given back whole by undo (in
// their place in the sending order), and a
// new box put into a selected cord.
#include "editing_fixtures.h"

#include "vyl/jpatchline.h"

namespace {

using namespace editingtest;

// Makes and inspects cords for the tests below, which edit them through the controller and then
// compare bends, counts or the whole saved form after undo and redo. A cord is named by its two
// boxes, outlet and inlet, and its bends are handled as one flat list of numbers, x and y by
// turns. The tests work on the patcher directly to set a scene or clear it, and go through the
// controller for the edits under test, so undo steps are counted for those.
class ControllerCords : public EditingTest {
protected:
    t_object *cord(t_object *from, long outlet, t_object *to, long inlet)
    {
        // The cord is then looked up by its ends, so the caller gets null if no such cord stands.
        jpatcher_connectobj(patcher, from, outlet, to, inlet, 1, nullptr, 0);
        return jpatcher_getpatchline(patcher, from, outlet, to, inlet);
    }
    std::vector<double> midpoints(t_object *line)
    {
        long n = 0;
        // Starts as null with a count of 0; the block that the getter leaves here is freed below,
        // once its numbers are copied out.
        t_atom *v = nullptr;
        object_attr_getvalueof(line, gensym("midpoints"), &n, &v);
        std::vector<double> points;
        for (long k = 0; k < n; ++k)
            points.push_back(atom_getfloat(v + k));
        sysmem_freeptr(v);
        return points;
    }
    // Takes the same flat form that midpoints() returns, so {10.5, 50, 110.5, 50} is two bends.
    void set_midpoints(t_object *line, std::vector<double> points)
    {
        std::vector<t_atom> atoms(points.size());
        for (size_t k = 0; k < points.size(); ++k)
            atom_setfloat(&atoms[k], points[k]);
        object_attr_setvalueof(line, gensym("midpoints"), static_cast<long>(atoms.size()), atoms.data());
    }
    long undo_steps() const
    {
        // Reads the length of the manager's own undo list, so an edit that leaves the patcher
        // unchanged but still records a step is noticed.
        return static_cast<long>(linklist_getsize(manager()->u_undo));
    }
    size_t line_count() const
    {
        size_t n = 0;
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
            ++n;
        return n;
    }
};

TEST_F(ControllerCords, NewCordsAreSelectedAndASecondConnectionRecordsNothing)
{
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 0, 100);
    ArrayView *view = new_array_view();
    jpatchercontroller_setpatcherview(controller, &view->ob);
    // Describes one cord as a message would: a "patchline" dictionary whose source and destination
    // are each an id followed by an outlet or inlet number.
    t_dictionary *inner = dictionary_new();
    t_atom end[2];
    atom_setsym(end, gensym("obj-a"));
    atom_setlong(end + 1, 0);
    dictionary_appendatoms(inner, gensym("source"), 2, end);
    // Only the id is replaced; the second atom still holds the 0 set for the outlet and now serves
    // as the inlet.
    atom_setsym(end, gensym("obj-b"));
    dictionary_appendatoms(inner, gensym("destination"), 2, end);
    t_dictionary *d = dictionary_new();
    // The inner dictionary now belongs to d, so freeing d is enough for both.
    dictionary_appenddictionary(d, gensym("patchline"), &inner->d_ob);
    t_atom one = atom_of(&d->d_ob);
    // The answer is the address of the last cord made, carried as an integer, or 0 when there was
    // none to make.
    const t_atom_long answer =
        vyl::editing::msg_newlines(vyl::editing::as_controller(controller), gensym("newlines"), 1, &one);
    object_free(d);
    ASSERT_NE(jpatcher_getpatchline(patcher, a, 0, b, 0), nullptr);
    EXPECT_EQ(answer, reinterpret_cast<t_atom_long>(jpatcher_getpatchline(patcher, a, 0, b, 0)))
        << "the last cord made";
    EXPECT_EQ(vyl::editing::msg_newlines(vyl::editing::as_controller(controller), gensym("newlines"), 0, nullptr), 0)
        << "no cords asked for";
    ASSERT_EQ(view->linecount, 1);
    EXPECT_EQ(atom_getobj(view->lines), jpatcher_getpatchline(patcher, a, 0, b, 0));
    EXPECT_EQ(undo_steps(), 1);
    at(5000);
    // The answer is 0 here as well as for a new cord, so it does not tell whether a cord was made;
    // the count of undo steps does.
    EXPECT_EQ(jpatchercontroller_connectobjects(controller, a, 0, b, 0, nullptr), 0);
    EXPECT_EQ(undo_steps(), 1) << "already connected";
    EXPECT_EQ(jpatchercontroller_connectobjects(controller, a, 1, b, 1, nullptr), 0);
    EXPECT_EQ(undo_steps(), 2);
    jpatchercontroller_setpatcherview(controller, nullptr);
    // Only the last connection is taken back, from outlet 1 to inlet 1; the first cord stays.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(jpatcher_getpatchline(patcher, a, 1, b, 1), nullptr);
    EXPECT_NE(jpatcher_getpatchline(patcher, a, 0, b, 0), nullptr);
    object_free(&view->ob);
}

// A → B → E by outlet 0 into inlet 0: whichever cord comes first moves
// its destination under its source and fixes that source, so a later cord
// into the fixed box leaves it in place.
TEST_F(ControllerCords, LiningUpAChainDependsOnWhichCordComesFirst)
{
    for (bool chain_from_top : {true, false}) {
        SCOPED_TRACE(chain_from_top ? "A to B first" : "B to E first");
        t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 37, 100), *e = box("obj-e", 81, 200);
        t_object *side = box("obj-s", 150, 300);
        if (chain_from_top) {
            cord(a, 0, b, 0);
            cord(b, 0, e, 0);
        } else {
            cord(b, 0, e, 0);
            cord(a, 0, b, 0);
        }
        // A cord between other outlets and inlets, there to show that lining up passes it by.
        cord(e, 1, side, 1);
        t_object *first = nullptr;
        long count = 0;
        t_atom *lines = nullptr;
        t_object *all[] = {a, b, e, side};
        // The expected places depend on the order in which the patcher hands out its cords, so the
        // test asks for that order and does not assume that it follows the order of making.
        jpatcher_getfullyconnectedlines(patcher, 4, all, &count, &lines);
        ASSERT_EQ(count, 3);
        // Walking backwards, the last value kept is the one with the lowest index, so first ends
        // as the source of the earliest cord from outlet 0. The cord to side leaves by outlet 1
        // and is skipped.
        for (long k = count - 1; k >= 0; --k) {
            auto *l = static_cast<t_object *>(atom_getobj(lines + k));
            if (jpatchline_get_outletnum(l) == 0)
                first = jpatchline_get_box1(l);
        }
        sysmem_freeptr(lines);
        // With A to B first, B moves to 0 and E follows it to 0. With B to E first, E moves to 37
        // and B is fixed there, so the cord from A no longer moves it.
        const bool b_moves = first == a;
        t_atom atoms[4] = {atom_of(a), atom_of(b), atom_of(e), atom_of(side)};
        jpatchercontroller_alignconnections_imp(controller, nullptr, 4, atoms);
        EXPECT_EQ(rect_of(a).x, 0);
        EXPECT_EQ(rect_of(b).x, b_moves ? 0 : 37);
        EXPECT_EQ(rect_of(e).x, b_moves ? 0 : 37);
        EXPECT_EQ(rect_of(side).x, 150) << "outlet 1 to inlet 1 is left alone";
        // One undo gives back both boxes, so the whole lining up is a single step.
        jpatchercontroller_undo(controller);
        EXPECT_EQ(rect_of(b).x, 37);
        EXPECT_EQ(rect_of(e).x, 81);
        object_method_typed(patcher, gensym("remove"), 4, atoms, nullptr);
    }
}

TEST_F(ControllerCords, UndoGivesBackRemovedCordsAndBendsWhole)
{
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 100, 200);
    t_object *line = cord(a, 0, b, 0);
    // Three bends: (10.5, 50), (110.5, 50) and (110.5, 150).
    set_midpoints(line, {10.5, 50, 110.5, 50, 110.5, 150});
    t_jrgba red = {1, 0, 0, 1};
    // The colour and the bends make the saved form differ from that of a bare cord, so an undo
    // that brought back only the connection would be caught.
    jpatchline_set_color(line, &red);
    const std::string before = saved_form();
    const std::vector<double> bends = midpoints(line);
    ASSERT_EQ(bends.size(), 6u);
    jpatchercontroller_removesegment(controller, line, 1);
    EXPECT_NE(midpoints(line), bends);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(midpoints(line), bends);
    at(5000);
    t_atom one = atom_of(line);
    jpatchercontroller_removelines(controller, 1, &one);
    EXPECT_EQ(line_count(), 0u);
    // From here on the cord is judged by the saved form and no longer through line, which named
    // the removed one.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
    // Without a cord there is nothing to cut, and the answer is -1.
    EXPECT_EQ(jpatchercontroller_removesegment(controller, nullptr, 0), -1);
}

// Destinations at one place are served in the order their cords were
// made; a removed cord given back by undo keeps its place in that order
// rather than coming back first.
TEST_F(ControllerCords, AnUndoneRemovalKeepsTheSendingOrderAmongDestinationsAtOnePlace)
{
    // Three boxes share one place, so position cannot decide which is served first and only the
    // order of the cords is left.
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 100, 200), *c = box("obj-c", 100, 200),
             *d = box("obj-d", 100, 200);
    std::vector<t_object *> lines = {cord(a, 0, b, 0), cord(a, 0, c, 0), cord(a, 0, d, 0)};
    const std::string before = saved_form();
    double now = 5000;
    // Takes out the first, the middle and the last cord in turn. Each undo must restore the full
    // order before the next removal, and no pass uses again a cord that an earlier one removed.
    for (t_object *line : lines) {
        at(now += 1000);
        t_atom one = atom_of(line);
        jpatchercontroller_removelines(controller, 1, &one);
        ASSERT_EQ(line_count(), 2u);
        jpatchercontroller_undo(controller);
        EXPECT_EQ(saved_form(), before);
    }
}

// Undoing the removal of boxes gives their cords back in their old places
// among the patcher's cords, whichever places those were: the document
// writes the same text again, unsorted.
TEST_F(ControllerCords, AnUndoneBoxRemovalPutsItsCordsBackInTheirPlaces)
{
    const struct {
        const char *removed;
        std::vector<const char *> ids;
    } cases[] = {
        {"the cords' oldest box", {"obj-a"}},
        {"a box with cords in the middle", {"obj-c"}},
        {"the newest cord's box", {"obj-e"}},
        {"two boxes at once", {"obj-b", "obj-d"}},
    };
    double now = 5000;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.removed);
        t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 0, 100), *c = box("obj-c", 0, 200),
                 *d = box("obj-d", 0, 300), *e = box("obj-e", 0, 400);
        // The cords are made in mixed order so that a removal leaves gaps: obj-c takes the second,
        // third and sixth cord with it, while obj-b and obj-d together take five of the six and
        // leave only a to c.
        cord(a, 0, b, 0);
        cord(c, 0, d, 0);
        cord(a, 0, c, 0);
        cord(b, 0, d, 0);
        cord(d, 0, e, 0);
        cord(c, 1, b, 1);
        // Writes each cord as its ends, such as "obj-a>obj-b", in the patcher's own order. Ids are
        // compared and not addresses, because undo may bring a box back as another object.
        auto order = [&] {
            std::vector<std::string> ends;
            for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
                ends.push_back(std::string(jbox_get_id(jpatchline_get_box1(l))->s_name) + ">" +
                               jbox_get_id(jpatchline_get_box2(l))->s_name);
            return ends;
        };
        auto written = [&] {
            t_dictionary *doc = dictionary_new();
            jpatcher_appendtodictionary(patcher, doc);
            std::string text = json_of(doc);
            object_free(doc);
            return text;
        };
        const std::vector<std::string> before = order();
        const std::string text = written();
        std::vector<t_atom> going;
        for (const char *id : row.ids)
            going.push_back(atom_of(jpatcher_getboxfromid(patcher, gensym(id))));
        at(now += 1000);
        jpatchercontroller_removeobjects(controller, static_cast<long>(going.size()), going.data());
        // Makes sure that the removal took cords along; otherwise the comparison after the undo
        // would prove nothing.
        ASSERT_LT(line_count(), before.size());
        jpatchercontroller_undo(controller);
        EXPECT_EQ(order(), before);
        EXPECT_EQ(written(), text);
        // Looked up again by id, since the pointers a to e may name boxes that were removed and
        // brought back.
        t_atom all[] = {atom_of(jpatcher_getboxfromid(patcher, gensym("obj-a"))),
                        atom_of(jpatcher_getboxfromid(patcher, gensym("obj-b"))),
                        atom_of(jpatcher_getboxfromid(patcher, gensym("obj-c"))),
                        atom_of(jpatcher_getboxfromid(patcher, gensym("obj-d"))),
                        atom_of(jpatcher_getboxfromid(patcher, gensym("obj-e")))};
        object_method_typed(patcher, gensym("remove"), 5, all, nullptr);
    }
}

TEST_F(ControllerCords, MovingBendPointsUndoesToTheFirstPlaces)
{
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 100, 200);
    t_object *line = cord(a, 0, b, 0);
    set_midpoints(line, {10.5, 50, 110.5, 50});
    const std::vector<double> start = midpoints(line);
    t_atom one = atom_of(line);
    // The two moves stand for the steps of one drag: inside one transaction they make a single
    // undo step, which returns to the bends before the first move and not to those between the
    // two.
    jpatchercontroller_begintransaction(controller, "drag");
    jpatchercontroller_movelines(controller, 1, 1, &one, 5, 5);
    jpatchercontroller_movelines(controller, 1, 1, &one, 5, 5);
    jpatchercontroller_endtransaction(controller);
    const std::vector<double> moved = midpoints(line);
    ASSERT_EQ(moved.size(), 4u);
    // Index 1 is the y of the first bend: 50 + 5 + 5 gives 60.
    EXPECT_EQ(moved[1], start[1] + 10);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(midpoints(line), start);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(midpoints(line), moved);
}

// Laying a cord out is one edit whose undo gives back its bends; a
// dropped cord with arguments of the wrong types opens nothing.
TEST_F(ControllerCords, LayingOutACordUndoesToItsBends)
{
    t_object *a = box("obj-a", 0, 0), *b = box("obj-b", 200, 200);
    t_object *line = cord(a, 0, b, 0);
    set_midpoints(line, {10.5, 100, 150.5, 100, 150.5, 150});
    const std::vector<double> bends = midpoints(line);
    auto *x = vyl::editing::as_controller(controller);
    int serial = 0;
    // Both messages have the same form and must keep the same promise, so they share one body.
    for (auto message : {vyl::editing::msg_alignlines, vyl::editing::msg_route}) {
        SCOPED_TRACE(serial);
        at(1000.0 * ++serial);
        t_atom one = atom_of(line);
        EXPECT_EQ(message(x, gensym("layout"), 1, &one), 0);
        const std::vector<double> laid = midpoints(line);
        // Guards the checks that follow: if the layout had changed nothing, undo and redo would
        // pass without being tried.
        EXPECT_NE(laid, bends);
        jpatchercontroller_undo(controller);
        EXPECT_EQ(midpoints(line), bends);
        jpatchercontroller_redo(controller);
        EXPECT_EQ(midpoints(line), laid);
        // Leaves the original bends in place for the second message.
        jpatchercontroller_undo(controller);
    }
    t_atom wrong[3];
    // The first argument is a number where the others that follow are a box and a number; the
    // message must refuse it before it opens a transaction, so both the answer and the transaction
    // state are checked.
    atom_setlong(wrong, 1);
    atom_setobj(wrong + 1, b);
    atom_setlong(wrong + 2, 0);
    EXPECT_EQ(vyl::editing::msg_completeconnection(x, gensym("completeconnection"), 3, wrong), -1);
    EXPECT_FALSE(jpatchercontroller_insidetransaction(controller));
}

// With one cord selected and no box, a new box goes into the cord halfway
// between the cord's boxes; one undo takes the box away and gives the cord
// back.
TEST_F(ControllerCords, ANewBoxSplitsTheSelectedCord)
{
    t_object *a = box("obj-a", 0, 0), *z = box("obj-z", 0, 200);
    // The inlet is 1 and not 0, so that the second half of the split cord can be seen to keep the
    // old cord's inlet.
    t_object *line = cord(a, 0, z, 1);
    t_jrgba red = {1, 0, 0, 1};
    jpatchline_set_color(line, &red);
    const std::string before = saved_form();
    ArrayView *view = new_array_view();
    jpatchercontroller_setpatcherview(controller, &view->ob);
    t_atom selected = atom_of(line);
    object_attr_setvalueof(&view->ob, gensym("selectedlines"), 1, &selected);
    // The place given here, (300, 20), is not where the box ends up: splitting the cord overrides
    // it with (0, 100).
    t_dictionary *d = dictionary_fromtext("@vylclass ebox @id obj-n @patching_rect 300 20 40 20");
    t_dictionary *wrapper = dictionary_new();
    // The wrapper takes the box's dictionary over, so only the wrapper is freed after the call.
    dictionary_appenddictionary(wrapper, gensym("box"), &d->d_ob);
    t_object *dicts[1] = {&wrapper->d_ob};
    jpatchercontroller_newobjects(controller, 1024, 1, dicts);
    object_free(wrapper);
    t_object *n = jpatcher_getboxfromid(patcher, gensym("obj-n"));
    ASSERT_NE(n, nullptr);
    // Halfway, then spaced evenly: gap (220 - 60) / 2 after the top box.
    EXPECT_EQ(rect_of(n).y, 100);
    EXPECT_EQ(rect_of(n).x, 0) << "its inlet under the outlet";
    EXPECT_EQ(jpatcher_getpatchline(patcher, a, 0, z, 1), nullptr);
    t_object *in = jpatcher_getpatchline(patcher, a, 0, n, 0), *out = jpatcher_getpatchline(patcher, n, 0, z, 1);
    ASSERT_NE(in, nullptr);
    ASSERT_NE(out, nullptr);
    // Starts at zero, so the red found afterwards must have come from the new cord, which took it
    // from the old one.
    t_jrgba got{};
    jpatchline_get_color(out, &got);
    EXPECT_EQ(got.red, 1);
    EXPECT_EQ(got.green, 0);
    // Making the box, removing the old cord and adding the two new ones count as one step
    // together.
    EXPECT_EQ(undo_steps(), 1);
    jpatchercontroller_setpatcherview(controller, nullptr);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
    jpatchercontroller_redo(controller);
    // Looked up again, because the undo removed the box that n pointed to.
    n = jpatcher_getboxfromid(patcher, gensym("obj-n"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(rect_of(n).y, 100);
    EXPECT_NE(jpatcher_getpatchline(patcher, n, 0, z, 1), nullptr);
    EXPECT_EQ(jpatcher_getpatchline(patcher, a, 0, z, 1), nullptr);
    object_free(&view->ob);
}

} // namespace
