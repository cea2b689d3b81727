// Boxes and lines entering and leaving a patcher: "newobject" (real
// boxes, placeholders, failures), the paste offset, box ids, "connect",
// "fasten", "disconnect", "remove" and "replace".
#include "atom_fixtures.h"
#include "patcher_fixtures.h"

#include <algorithm>
#include <utility>
#include <vector>
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"

namespace {

using namespace patchertest;

class PatcherBoxes : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The tests connect outlets 0 and 1 to inlets 0 and 1 of these boxes, and use outlet 5 as
        // one that does not exist.
        box_class("pbox", {0, 2, 2});
    }
    // A box of 40 by 20 at the given place. As a new box takes index 0, tests that use indices
    // make the second box before the first.
    t_object *pbox(double x, double y)
    {
        char text[128];
        std::snprintf(text, sizeof text, "@vylclass pbox @patching_rect %g %g 40 20", x, y);
        return make_text(text);
    }
    // Calls a list method of the patcher as code does, for its result.
    t_atom_long send(const char *selector, std::vector<t_atom> args)
    {
        using Fn = t_atom_long (*)(t_object *, t_symbol *, long, t_atom *);
        // The looked-up method is called with the exact signature of a list method, so the
        // selector must name one that takes symbol, count and atoms. A missing method gives -99,
        // which cannot be confused with the 0 and -1 that the methods answer.
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(zgetfn(patcher, gensym(selector))));
        return fn ? fn(patcher, gensym(selector), static_cast<long>(args.size()), args.data()) : -99;
    }
    static t_atom L(t_atom_long v) { return long_atom(v); }
    static t_atom O(void *o) { return obj_atom(o); }
    static t_atom S(const char *s) { return sym_atom(s); }
    long line_count() { return jpatcher_get_firstline(patcher) ? count_lines() : 0; }
    // Follows the next links from the first line to null, so it counts what is really linked and
    // not a stored number.
    long count_lines()
    {
        long n = 0;
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
            ++n;
        return n;
    }
};

// Both kinds of constructor: one given the patcher and the dictionary, one
// given the dictionary alone.
TEST_F(PatcherBoxes, TheClassIsFoundWhateverTheCaseOfItsName)
{
    // The fourth value selects the constructor that is given the dictionary alone.
    box_class("pdictbox", {0, 1, 1, true});
    struct Case {
        const char *written;
        const char *made;
    };
    // Each pair holds the name as written and the name expected from the object: "PDictBox" must
    // give a box whose class reads "pdictbox", the registered spelling.
    for (const Case &c : {Case{"pbox", "pbox"}, Case{"PBOX", "pbox"}, Case{"pBoX", "pbox"},
                          Case{"pdictbox", "pdictbox"}, Case{"PDictBox", "pdictbox"}}) {
        char text[64];
        std::snprintf(text, sizeof text, "@vylclass %s", c.written);
        t_object *box = make_text(text);
        ASSERT_NE(box, nullptr) << c.written;
        EXPECT_EQ(object_classname(box), gensym(c.made)) << c.written;
    }
}

TEST_F(PatcherBoxes, AnUnknownClassMakesAPlaceholderThatKeepsThePlace)
{
    LogCapture log;
    // A position without a size: the placeholder keeps 10, 20 and takes 100 by 20 as its own size,
    // as the rectangle compared below shows.
    t_dictionary *d = dictionary_fromtext("@vylclass nosuchthing @patching_position 10 20");
    t_atom arg = O(d), rv;
    t_atom_long result = jpatcher_newobject(patcher, gensym("newobject"), 1, &arg, &rv);
    // Freed before the box is looked at, so everything checked afterwards has to be held by the
    // box itself.
    object_free(d);
    EXPECT_EQ(result, 0);
    auto *box = static_cast<t_object *>(atom_getobj(&rv));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_classname(box), gensym("juibogus"));
    const t_rect &r = rec(box)->b_patching_rect;
    EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}), (std::vector<double>{10, 20, 100, 20}));
    EXPECT_TRUE(log.holds("nosuchthing: no such object"));
    // Saving is checked apart from the live class: the object calls itself "juibogus", but its
    // dictionary names "nosuchthing", so a saved document keeps the class it asked for.
    t_dictionary *saved = dictionary_new();
    jbox_appendtodictionary(rec(box), saved);
    t_symbol *cls = nullptr;
    dictionary_getsym(saved, gensym("vylclass"), &cls);
    EXPECT_EQ(cls, gensym("nosuchthing")) << "it saves under the class it stands for";
    object_free(saved);
}

// A plain object of the box namespace, not a box, named as a box's class:
// the document gets a placeholder and the object made on the way is freed.
TEST_F(PatcherBoxes, AClassWhoseObjectsAreNotBoxesMakesAPlaceholder)
{
    // Static, because the two lambdas below become plain function pointers and can capture
    // nothing. The constructor adds one and the free method takes one away.
    static int alive = 0;
    if (!class_findbyname(gensym("box"), gensym("pplain"))) {
        // The constructor finds its class again by name, as it cannot capture `c`. By the time it
        // runs the class has been registered below.
        t_class *c = class_new("pplain", as_method(+[](t_symbol *, long, t_atom *) {
                                   ++alive;
                                   return object_alloc(class_findbyname(gensym("box"), gensym("pplain")));
                               }),
                               as_method(+[](t_object *) { --alive; }), sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("box"), c);
    }
    LogCapture log;
    // A full rectangle this time, so the placeholder must come out at 70 by 20 and not at the
    // default size.
    t_dictionary *d = dictionary_fromtext("@vylclass pplain @patching_rect 5 6 70 20 @extra 1");
    t_atom arg = O(d), rv;
    EXPECT_EQ(jpatcher_newobject(patcher, gensym("newobject"), 1, &arg, &rv), 0);
    object_free(d);
    auto *box = static_cast<t_object *>(atom_getobj(&rv));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_classname(box), gensym("juibogus"));
    // The placeholder is the first object and the only one, so the plain object left no trace in
    // the patcher's list.
    EXPECT_EQ(jpatcher_get_firstobject(patcher), box);
    EXPECT_EQ(jpatcher_get_count(patcher), 1);
    EXPECT_EQ(alive, 0) << "the plain object was freed";
    const t_rect &r = rec(box)->b_patching_rect;
    EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}), (std::vector<double>{5, 6, 70, 20}));
    EXPECT_TRUE(log.holds("pplain: no such object"));
}

TEST_F(PatcherBoxes, NewobjectAnswersMinusOneWhenNothingCouldBeMade)
{
    t_dictionary *d = dictionary_fromtext("@patching_rect 0 0 10 10");
    t_atom arg = O(d), rv;
    EXPECT_EQ(jpatcher_newobject(patcher, gensym("newobject"), 1, &arg, &rv), -1) << "no class named";
    object_free(d);
    // A lone number is neither a dictionary nor the name of a message that makes a box. The symbol
    // tried next has the right type but names no such message.
    t_atom number = L(3);
    EXPECT_EQ(jpatcher_newobject(patcher, gensym("newobject"), 1, &number, &rv), -1);
    t_atom unknown = S("nosuchmessage");
    EXPECT_EQ(jpatcher_newobject(patcher, gensym("newobject"), 1, &unknown, &rv), -1);
    EXPECT_EQ(jpatcher_get_count(patcher), 0);
}

TEST_F(PatcherBoxes, ThePasteOffsetMovesNewBoxes)
{
    // The offset is added to the patching rectangle, 100 + 5 = 105 both ways, but not to a
    // presentation rectangle without size, which would otherwise seem to have been given a place.
    jpatcher_setoffset(patcher, 5, 5);
    t_object *box = make_text("@vylclass pbox @patching_rect 100 100 40 20 @presentation_rect 0 0 0 0");
    EXPECT_EQ(rec(box)->b_patching_rect.x, 105);
    EXPECT_EQ(rec(box)->b_patching_rect.y, 105);
    EXPECT_EQ(rec(box)->b_presentation_rect.x, 0) << "an empty presentation rectangle stays";
    jpatcher_setoffset(patcher, 0, 0);
}

TEST_F(PatcherBoxes, BoxIdsCountUpSkippingTakenOnesAndTakeThePrefix)
{
    // The ids come out as 1, 3, 2 and 4: the second box brings its own obj-3, the third gets the
    // next free number, 2, and the fourth finds 3 taken and goes on to 4.
    t_object *a = make_text("@vylclass pbox");
    t_object *taken = make_text("@vylclass pbox @id obj-3");
    t_object *b = make_text("@vylclass pbox");
    t_object *c = make_text("@vylclass pbox");
    EXPECT_EQ(jbox_get_id(a), gensym("obj-1"));
    EXPECT_EQ(jbox_get_id(taken), gensym("obj-3"));
    EXPECT_EQ(jbox_get_id(b), gensym("obj-2"));
    EXPECT_EQ(jbox_get_id(c), gensym("obj-4"));
    EXPECT_EQ(jpatcher_getboxfromid(patcher, gensym("obj-4")), c);
    // The prefix changes how an id is written but does not restart the count: after obj-4 comes
    // obj-P-5.
    object_attr_setsym(patcher, gensym("boxidprefix"), gensym("P"));
    EXPECT_EQ(jbox_get_id(make_text("@vylclass pbox")), gensym("obj-P-5"));
}

// The id table keeps every linked box findable while boxes leave from
// anywhere in it, through its growth; a removed box's id finds nothing.
TEST_F(PatcherBoxes, EveryLinkedBoxIsFoundByItsIdWhileOthersAreRemoved)
{
    std::vector<t_object *> boxes;
    std::vector<t_symbol *> ids;
    // Each id is kept beside its box, because it cannot be read from the box once that has been
    // deleted.
    for (int k = 0; k < 400; ++k) {
        boxes.push_back(make_text("@vylclass pbox"));
        ids.push_back(jbox_get_id(boxes.back()));
    }
    // The first box made, the last and one from the middle. The entry is set to null with each
    // deletion, so the lookup loop below expects null for exactly the ids that are gone.
    for (size_t k : {size_t(0), size_t(399), size_t(200)})
        object_method(patcher, gensym("deleteobj"), boxes[k]), boxes[k] = nullptr;
    // Takes places 1, 4, 7 and so on up to 397, another 133 boxes, which leaves gaps all through
    // the table for the remaining lookups to cross.
    for (size_t k = 1; k < boxes.size(); k += 3)
        if (boxes[k])
            object_method(patcher, gensym("deleteobj"), boxes[k]), boxes[k] = nullptr;
    for (size_t k = 0; k < boxes.size(); ++k)
        EXPECT_EQ(jpatcher_getboxfromid(patcher, ids[k]), boxes[k]) << ids[k]->s_name;
    EXPECT_EQ(jbox_get_id(make_text("@vylclass pbox @id obj-1")), gensym("obj-1")) << "a freed id is free";
}

TEST_F(PatcherBoxes, ConnectMakesOneLineAndReadsHiddenAndColour)
{
    // Made first on purpose: the box made after it takes index 0 and moves this one to index 1,
    // which is what the numbers in the connects below rely on.
    t_object *second = pbox(0, 100);
    t_object *first = pbox(0, 0);
    ASSERT_EQ(jpatcher_getnthobject(patcher, 0), first) << "a new box goes to index 0";
    EXPECT_EQ(send("connect", {L(0), L(0), L(1), L(0)}), 0);
    EXPECT_EQ(line_count(), 1);
    t_object *line = jpatcher_get_firstline(patcher);
    EXPECT_EQ(jpatchline_get_box1(line), first);
    EXPECT_EQ(jpatchline_get_box2(line), second);
    EXPECT_EQ(send("connect", {L(0), L(0), L(1), L(0)}), -1);
    EXPECT_EQ(line_count(), 1) << "twice leaves one line";

    // Boxes may be given as objects as well as by index. The optional fifth value is -1 for a
    // hidden line; a positive one, such as the 3 in the next connect, picks a colour, here the
    // palette's entry 1.
    send("connect", {O(first), L(1), O(second), L(1), L(-1)});
    EXPECT_EQ(jpatchline_get_hidden(jpatcher_getpatchline(patcher, first, 1, second, 1)), 1);
    send("connect", {O(first), L(0), O(second), L(1), L(3)});
    t_jrgba colour, second_palette;
    jpatchline_get_color(jpatcher_getpatchline(patcher, first, 0, second, 1), &colour);
    jbox_palette_color(1, &second_palette);
    EXPECT_EQ(colour.red, second_palette.red);
    EXPECT_EQ(colour.green, second_palette.green);

    // Three malformed calls follow: a symbol in place of the first box, an argument too few, and a
    // symbol where the fifth value should be a number. Each answers -1 and logs the complaint
    // once, hence the 3.
    LogCapture log;
    EXPECT_EQ(send("connect", {S("a"), L(0), L(1), L(0)}), -1);
    EXPECT_EQ(send("connect", {L(0), L(0), L(1)}), -1);
    EXPECT_EQ(send("connect", {L(0), L(0), L(1), L(0), S("x")}), -1);
    long said = 0;
    for (const std::string &l : log.lines())
        said += l.find("patcher: connect: invalid arguments") != std::string::npos;
    EXPECT_EQ(said, 3);
    EXPECT_EQ(send("connect", {L(0), L(5), L(1), L(0)}), -1) << "no such outlet: the line frees itself";
    // The three lines are outlet 0 to inlet 0, 1 to 1 and 0 to 1; neither the repeated connect nor
    // the failed ones left anything behind.
    EXPECT_EQ(line_count(), 3);
}

TEST_F(PatcherBoxes, FastenSetsMidpointsInPairsAndDisconnectFreesTheLine)
{
    t_object *second = pbox(0, 100);
    t_object *first = pbox(0, 0);
    // The numbers after the four that name the ends are taken in pairs: 10 and 20 make one
    // midpoint, and the 30 without a partner is dropped.
    EXPECT_EQ(send("fasten", {O(first), L(0), O(second), L(0), L(10), L(20), L(30)}), 0);
    t_object *line = jpatcher_getpatchline(patcher, first, 0, second, 0);
    t_pt points[4];
    ASSERT_EQ(jpatchline_get_midpoints(line, points, 4), 1);
    EXPECT_EQ(points[0].x, 10);
    EXPECT_EQ(points[0].y, 20);
    EXPECT_EQ(send("disconnect", {O(first), L(0), O(second), L(0)}), 0);
    EXPECT_EQ(line_count(), 0);
    // The same call again finds no line between these ends and answers -1.
    EXPECT_EQ(send("disconnect", {O(first), L(0), O(second), L(0)}), -1);
}

TEST_F(PatcherBoxes, RemoveFreesTheCordsBeforeTheBox)
{
    watch();
    t_object *second = pbox(0, 100);
    t_object *first = pbox(0, 0);
    send("connect", {O(first), L(0), O(second), L(0)});
    // Without arguments there is nothing to remove, and the answer is -1 where a removal gives 0.
    EXPECT_EQ(send("remove", {}), -1);
    EXPECT_EQ(send("remove", {S(jbox_get_id(second)->s_name)}), 0);
    EXPECT_EQ(line_count(), 0);
    EXPECT_EQ(jpatcher_get_count(patcher), 1);
    // Emptied just before the send, so that anything recorded afterwards came through the outlet.
    // An outlet that still held its cord would send the 7 to a freed box.
    arrivals().clear();
    outlet_int(static_cast<t_outlet *>(jbox_getoutlet(rec(first), 0)), 7);
    EXPECT_TRUE(arrivals().empty()) << "the cord is gone from the outlet too";
    EXPECT_EQ(count_heard("free", second), 1) << "the views hear a removed box leave once";
}

// The patcher's boxes, back to front, as the list hands them out and as
// walking it box by box (both ways) finds them.
std::vector<t_object *> stacking(t_object *patcher)
{
    // The list is allocated by the call and freed here once the pointers have been copied.
    long count = 0;
    t_atom *atoms = nullptr;
    jpatcher_getboxes(patcher, &count, &atoms);
    std::vector<t_object *> boxes;
    for (long k = 0; k < count; ++k)
        boxes.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    sysmem_freeptr(atoms);
    // The backward walk inserts at the front, so both walks end up in the order of the list and
    // can be compared with it. A box unlinked in only one direction shows up as a difference.
    std::vector<t_object *> forward, backward;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        forward.push_back(b);
    for (t_object *b = jpatcher_get_lastobject(patcher); b; b = jbox_get_prevobject(b))
        backward.insert(backward.begin(), b);
    EXPECT_EQ(forward, boxes);
    EXPECT_EQ(backward, boxes);
    return boxes;
}

TEST_F(PatcherBoxes, RemovingSeveralBoxesKeepsTheOthersInTheirStackingOrder)
{
    // Boxes by their place in a stack of eight; -1 names no box.  Named as
    // ids or as the boxes themselves, twice over in the first case.
    struct Case {
        std::vector<int> named;
        bool as_ids;
    };
    // The rows take boxes from the middle with a repeat and an unknown name, from the end, from
    // the start, from both ends in reverse order, and all of them.
    const Case cases[] = {
        {{2, 5, 2, -1, 6}, true}, {{5, 6, 7}, false}, {{0, 1, 2}, true}, {{7, 0}, false},
        {{0, 1, 2, 3, 4, 5, 6, 7}, true},
    };
    watch();
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.named));
        heard().clear();
        // Each new box goes to index 0, so place 0 belongs to the box made last, at x 350. The
        // places in the table refer to the stack, not to the order of making.
        for (int k = 0; k < 8; ++k)
            pbox(k * 50, 0);
        std::vector<t_object *> before = stacking(patcher);
        ASSERT_EQ(before.size(), 8u);
        // The two cords join places 1 and 2 and places 3 and 4, so each case removes neither, one
        // or both of them.
        send("connect", {O(before[1]), L(0), O(before[2]), L(0)});
        send("connect", {O(before[3]), L(0), O(before[4]), L(0)});
        std::vector<t_atom> atoms;
        std::vector<t_symbol *> gone_ids;
        // Starts as the whole stack and loses each named box, keeping the order of the rest. A box
        // named twice is simply not found the second time.
        std::vector<t_object *> kept = before;
        for (int n : c.named) {
            if (n < 0) {
                atoms.push_back(S("nosuchbox"));
                continue;
            }
            t_object *box = before[static_cast<size_t>(n)];
            atoms.push_back(c.as_ids ? S(jbox_get_id(box)->s_name) : O(box));
            gone_ids.push_back(jbox_get_id(box));
            kept.erase(std::remove(kept.begin(), kept.end(), box), kept.end());
        }
        // Taken from the sizes and not from the number of names: the first case has five entries
        // but removes three boxes, 2, 5 and 6.
        const long removed = static_cast<long>(before.size() - kept.size());
        auto stays = [&](int k) { return std::count(kept.begin(), kept.end(), before[size_t(k)]) > 0; };
        // A cord stays only if both of its ends do. In the first case box 2 goes, so the cord from
        // 1 to 2 goes with it and the one from 3 to 4 stays, which makes 1.
        const long cords = (stays(1) && stays(2) ? 1 : 0) + (stays(3) && stays(4) ? 1 : 0);
        // The answer is 0 even when one of the names fits no box; the others are still removed.
        EXPECT_EQ(send("remove", atoms), 0);
        EXPECT_EQ(stacking(patcher), kept);
        EXPECT_EQ(line_count(), cords) << "the cords of the removed boxes go with them, the others stay";
        if (stays(1) && stays(2)) {
            EXPECT_NE(jpatcher_getpatchline(patcher, before[1], 0, before[2], 0), nullptr);
        }
        EXPECT_EQ(jpatcher_get_count(patcher), static_cast<long>(kept.size()));
        for (t_symbol *id : gone_ids)
            EXPECT_EQ(jpatcher_getboxfromid(patcher, id), nullptr) << id->s_name;
        for (t_object *box : kept)
            EXPECT_EQ(jpatcher_getboxfromid(patcher, jbox_get_id(box)), box);
        long frees = 0;
        for (auto &e : heard())
            frees += e.first == "free" ? 1 : 0;
        EXPECT_EQ(frees, removed) << "each removed box is heard leaving once";
        // The patcher takes single removals and new boxes as before.
        t_object *late = pbox(0, 300);
        EXPECT_EQ(stacking(patcher).size(), kept.size() + 1);
        // The last case removes all eight, which leaves no older box to take out here.
        if (!kept.empty()) {
            EXPECT_EQ(send("remove", {O(kept.front())}), 0);
            kept.erase(kept.begin());
        }
        // The box made after the removal belongs at the front, ahead of those kept.
        kept.insert(kept.begin(), late);
        EXPECT_EQ(stacking(patcher), kept);
        // Empties the patcher, so that the next case starts with a stack of exactly eight.
        std::vector<t_atom> rest;
        for (t_object *box : kept)
            rest.push_back(O(box));
        send("remove", rest);
        EXPECT_EQ(jpatcher_get_count(patcher), 0);
        EXPECT_EQ(line_count(), 0);
    }
}

// A "ptaker" box takes the box of s_partner's id with it when freed.
t_symbol *s_partner = nullptr;

void taker_free(TestBox *x)
{
    // The id is taken and cleared in one step, before the "remove" is sent, so the request is
    // carried out once and a later free of such a box finds nothing to do.
    if (t_symbol *id = std::exchange(s_partner, nullptr)) {
        using Fn = t_atom_long (*)(t_object *, t_symbol *, long, t_atom *);
        // Read while the box still belongs to its patcher. The nested removal therefore starts
        // from inside the outer one, which has not finished its own boxes yet.
        t_object *p = jbox_get_patcher(&x->box.b_ob);
        auto fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(zgetfn(p, gensym("remove"))));
        t_atom a = sym_atom(id->s_name);
        fn(p, gensym("remove"), 1, &a);
    }
    // Comes last, because the patcher is reached through this box in the lines above.
    jbox_free(&x->box);
}

TEST_F(PatcherBoxes, ABoxThatTakesAnotherWithItLeavesTheRestInOrder)
{
    // Made once and kept, as the class stays registered. It differs from the other test boxes in
    // its free method, which is taker_free.
    static t_class *c = [] {
        t_class *made = class_new("ptaker", as_method(testbox_new), as_method(taker_free), sizeof(TestBox), nullptr,
                                  ATOMTYPE_GIMME, 0);
        jbox_initclass(made, BOXFLAG_DRAWFIRSTIN);
        kinds()[made] = {};
        class_register(gensym("box"), made);
        return made;
    }();
    ASSERT_NE(c, nullptr);
    watch();
    // Whether the partner is named in the removal too.
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "partner named" : "partner not named");
        heard().clear();
        // Five boxes are made from left to right. Only this one and the last are expected to stay,
        // the last one in front as the newest.
        pbox(0, 0);
        t_object *taker = make_text("@vylclass ptaker @patching_rect 50 0 40 20");
        t_object *b = pbox(100, 0);
        t_object *partner = pbox(150, 0);
        pbox(200, 0);
        ASSERT_NE(taker, nullptr);
        std::vector<t_object *> kept;
        // The partner is left out in both rounds: whether it is named or not, the taker removes
        // it.
        for (t_object *box : stacking(patcher))
            if (box != taker && box != partner && box != b)
                kept.push_back(box);
        // Set only now, as a taker acts on whatever id is here when it is freed. The test sees it
        // cleared afterwards.
        s_partner = jbox_get_id(partner);
        // The taker is named first and the partner, if at all, last. In that round the partner is
        // claimed twice, by the list and by the taker, and must still be heard leaving only once.
        std::vector<t_atom> atoms = {S(jbox_get_id(taker)->s_name), S(jbox_get_id(b)->s_name)};
        if (named)
            atoms.push_back(S(s_partner->s_name));
        EXPECT_EQ(send("remove", atoms), 0);
        EXPECT_EQ(s_partner, nullptr) << "the taker was freed";
        EXPECT_EQ(stacking(patcher), kept);
        EXPECT_EQ(count_heard("free", partner), 1);
        std::vector<t_atom> rest;
        for (t_object *box : kept)
            rest.push_back(O(box));
        send("remove", rest);
        EXPECT_EQ(jpatcher_get_count(patcher), 0);
    }
}

TEST_F(PatcherBoxes, ReplaceKeepsIdNamePlaceAndRemakesTheCords)
{
    // Two inlets and two outlets like the box it replaces, so that the cords on inlet 1 and outlet
    // 0 can be made again.
    box_class("newkind", {0, 2, 2});
    t_object *up = pbox(0, 0);
    t_object *old = pbox(50, 60);
    t_object *down = pbox(0, 200);
    object_attr_setsym(old, gensym("varname"), gensym("keepme"));
    send("connect", {O(up), L(0), O(old), L(0)});
    send("connect", {O(up), L(1), O(old), L(1)});
    send("connect", {O(old), L(0), O(down), L(0)});
    // The id is taken before the replacement, and from then on the new box is looked up by it;
    // `old` is not used again.
    t_symbol *id = jbox_get_id(old);
    // Holds nothing but the class, so the id, the name and the position found on the new box can
    // only have come from the old one.
    t_dictionary *doc = dictionary_fromjson(R"({"boxes":[{"box":{"vylclass":"newkind"}}]})");
    EXPECT_EQ(send("replace", {O(doc), S(id->s_name)}), 0);
    object_free(doc);
    t_object *made = jpatcher_getboxfromid(patcher, id);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(object_classname(made), gensym("newkind"));
    EXPECT_EQ(jbox_get_varname(made), gensym("keepme"));
    EXPECT_EQ(rec(made)->b_patching_rect.x, 50);
    EXPECT_EQ(rec(made)->b_patching_rect.y, 60);
    // Two cords into the box and one out of it, the same number as before.
    EXPECT_EQ(line_count(), 3);
    EXPECT_NE(jpatcher_getpatchline(patcher, up, 1, made, 1), nullptr);
    EXPECT_NE(jpatcher_getpatchline(patcher, made, 0, down, 0), nullptr);
}

TEST_F(PatcherBoxes, NewobjectSprintfRefusesTextBeyondItsLimit)
{
    t_object *box = newobject_sprintf(patcher, "@vylclass pbox @patching_rect %d %d 40 20", 7, 8);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(rec(box)->b_patching_rect.x, 7);
    // Text of 5000 characters goes beyond what the call accepts. It answers null and makes no box
    // from a shortened text, so the count stays at 1.
    std::string hint(5000, 'h');
    LogCapture log;
    EXPECT_EQ(newobject_sprintf(patcher, "@vylclass pbox @hint %s", hint.c_str()), nullptr);
    EXPECT_EQ(jpatcher_get_count(patcher), 1);
}

} // namespace

namespace {

using namespace patchertest;

class PatcherIoletChanges : public PatcherTest {};

TEST_F(PatcherIoletChanges, LinesFollowOutletsRemovedWhileTheBoxLivesAndGoWithTheirInlet)
{
    box_class("changing", {0, 2, 2});
    t_object *source = make_text("@vylclass changing @patching_rect 0 0 40 20");
    t_object *target = make_text("@vylclass changing @patching_rect 0 100 40 20");
    // The line uses the second outlet and the second inlet, so that taking away the first outlet
    // has to change the line's number.
    ASSERT_EQ(jpatcher_connectobj(patcher, source, 1, target, 1, 0, nullptr, 0), 0);
    t_object *line = jpatcher_get_firstline(patcher);

    // The deletion is put between the "dynlet_begin" and "dynlet_end" messages. After them outlet
    // 1 has moved down to 0, and the line reports 0 without having been made again.
    object_method(source, gensym("dynlet_begin"));
    outlet_delete(static_cast<t_outlet *>(jbox_getoutlet(rec(source), 0)));
    object_method(source, gensym("dynlet_end"));
    EXPECT_EQ(jpatchline_get_outletnum(line), 0) << "the line renumbers with its outlet";

    // The message takes the inlet itself, not its number, so it is looked up first. The null
    // before it means that no outlet is named; the line into this inlet is freed and the patcher
    // is left without any.
    void *inlet = jbox_getinlet(rec(target), 1);
    object_method(patcher, gensym("freelinesconnectedto"), target, nullptr, inlet);
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
}

} // namespace
