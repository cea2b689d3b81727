// The inlet and outlet boxes of subpatchers: their numbers follow their x,
// the holding box's inlets and cords follow the numbers, freeing one frees
// the cords at its inlet, and their comments, assistance, saved keys and
// the older format's arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "vyl/binbuf.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jnewobj.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/textfield.h"

namespace {

using namespace patchertest;

class SubpatcherIolets : public PatcherTest {
protected:
    // The base suite comes first, then the classes that the boxes here are made from: newobj for
    // the holding box, and the inlet and outlet boxes themselves.
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        textfield_initclass();
        jnewobj_initclass();
        jinlet_initclass();
        joutlet_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Tests send values out of an isource box's outlet and look for them at an isink box
        // through arrivals(), which shows the real path through cords and subpatcher.
        box_class("isource", {0, 1, 1});
        box_class("isink", {0, 1, 0});
    }
    // Every box sits at y 20 with height 30, so boxes made here differ in x, the coordinate the
    // numbering follows, and in width if one is given.
    t_object *at(const char *cls, double x, t_object *in, double width = 30)
    {
        char text[256];
        std::snprintf(text, sizeof text, "@vylclass %s @patching_rect %g 20 %g 30", cls, x, width);
        return make_text(text, in);
    }
    // An object box "p" in the test's patcher, and its subpatcher.
    t_object *holder(t_object **sub)
    {
        t_object *box = make_text("@vylclass newobj @text p @patching_rect 100 100 60 22");
        *sub = box ? jbox_get_object(box) : nullptr;
        return box;
    }
    // The index travels in the message's pointer-sized result and is cast back. It counts from 1,
    // with 0 for a box in a top-level patcher, whereas the inlet numbers of cords count from 0.
    static t_atom_long number(t_object *box)
    {
        return reinterpret_cast<t_atom_long>(object_method(box, gensym("getindex")));
    }
    static std::vector<t_atom_long> numbers(const std::vector<t_object *> &boxes)
    {
        std::vector<t_atom_long> out;
        for (t_object *b : boxes)
            out.push_back(number(b));
        return out;
    }
    // Reads the rectangle before writing it back, so y and size survive and only the order from
    // left to right can change.
    static void move_to(t_object *box, double x)
    {
        t_rect r;
        jbox_get_patching_rect(box, &r);
        r.x = x;
        jbox_set_patching_rect(box, &r);
    }
    static std::string assist(t_object *box)
    {
        // Starts empty, so a box that writes no assistance yields "" instead of stray bytes.
        char text[512] = "";
        object_method(box, gensym("assist"), box, reinterpret_cast<void *>(1), nullptr, text);
        return text;
    }
};

TEST_F(SubpatcherIolets, InletBoxesAreNumberedLeftToRightAndTheHoldingBoxsCordsFollowTheirRecords)
{
    t_object *sub = nullptr;
    t_object *p = holder(&sub);
    ASSERT_NE(sub, nullptr);
    std::vector<t_object *> ins = {at("inlet", 100, sub), at("inlet", 20, sub), at("inlet", 60, sub)};
    // Sorted by x the boxes stand at 20, 60 and 100, so the first one made, at 100, is number 3,
    // and those at 20 and 60 are 1 and 2.
    EXPECT_EQ(numbers(ins), (std::vector<t_atom_long>{3, 1, 2}));
    EXPECT_EQ(jbox_numinlets(rec(p)), 3);

    // A source into each inlet of the holding box; what the first inlet box
    // (now inlet 2) passes on reaches the sink inside.
    std::vector<t_object *> sources;
    for (long k = 0; k < 3; ++k) {
        sources.push_back(at("isource", 10 + 40 * k, patcher));
        ASSERT_EQ(jpatcher_connectobj(patcher, sources[k], 0, p, k, 0, nullptr, 0), 0);
    }
    t_object *sink = at("isink", 100, sub);
    ASSERT_EQ(jpatcher_connectobj(sub, ins[0], 0, sink, 0, 0, nullptr, 0), 0);
    // The cord into inlet 2 of the holding box, counted from 0, is the one that feeds ins[0],
    // whose own number is 3. The pointer is kept to follow this same cord through the renumbering.
    t_object *to_first = jpatcher_getpatchline(patcher, sources[2], 0, p, 2);
    ASSERT_NE(to_first, nullptr);

    // The order becomes 10, 20, 60, so ins[0] goes from number 3 to 1 and the other two each move
    // up by one.
    move_to(ins[0], 10);
    EXPECT_EQ(numbers(ins), (std::vector<t_atom_long>{1, 2, 3}));
    EXPECT_EQ(jpatchline_get_inletnum(to_first), 0) << "the cord stays with the record it fed";
    // The arrivals are collected in one shared list, so earlier ones are dropped before the single
    // value is sent.
    arrivals().clear();
    // The 7 goes from the third source to what is now inlet 0 of the holding box, out of ins[0]
    // and into the sink. One arrival there proves that the cord and the record moved together.
    outlet_int(static_cast<t_outlet *>(jbox_getoutlet(rec(sources[2]), 0)), 7);
    ASSERT_EQ(arrivals().size(), 1u);
    EXPECT_EQ(&arrivals()[0]->box.b_ob, sink);
    EXPECT_EQ(arrivals()[0]->received, 7);
}

TEST_F(SubpatcherIolets, OutletBoxesAreNumberedLikeInletBoxesAndPassMessagesOut)
{
    t_object *sub = nullptr;
    t_object *p = holder(&sub);
    std::vector<t_object *> outs = {at("outlet", 90, sub), at("outlet", 30, sub)};
    EXPECT_EQ(numbers(outs), (std::vector<t_atom_long>{2, 1}));
    ASSERT_EQ(jbox_numoutlets(rec(p)), 2);
    t_object *sink = at("isink", 100, patcher);
    // Outlet 1 counts from 0 and belongs to the box numbered 2, which is outs[0] at x 90. The
    // source inside is connected to that same box, so its value must come out here.
    ASSERT_EQ(jpatcher_connectobj(patcher, p, 1, sink, 0, 0, nullptr, 0), 0);
    t_object *source = at("isource", 90, sub);
    ASSERT_EQ(jpatcher_connectobj(sub, source, 0, outs[0], 0, 0, nullptr, 0), 0);
    arrivals().clear();
    outlet_int(static_cast<t_outlet *>(jbox_getoutlet(rec(source), 0)), 3);
    ASSERT_EQ(arrivals().size(), 1u);
    EXPECT_EQ(&arrivals()[0]->box.b_ob, sink);
}

TEST_F(SubpatcherIolets, AHoldingBoxMarkedNotToPlaceRecordsKeepsCreationOrder)
{
    t_object *sub = nullptr;
    t_object *p = holder(&sub);
    // The stored value is a bare 1, not an object; the data flag keeps the box from treating it as
    // one. It is set before the inlet boxes are made.
    object_obex_storeflags(p, gensym("##noimbedinoutlets##"), reinterpret_cast<t_object *>(1), OBJ_FLAG_DATA);
    std::vector<t_object *> ins = {at("inlet", 100, sub), at("inlet", 20, sub), at("inlet", 60, sub)};
    jbox_io(rec(p)); // whoever marks the box refreshes it as it needs
    // The same three positions give 3, 1, 2 in an unmarked box; here x is ignored.
    EXPECT_EQ(numbers(ins), (std::vector<t_atom_long>{1, 2, 3}));
}

TEST_F(SubpatcherIolets, FreeingAnInletBoxFreesTheCordsAtThatInletOfTheHoldingBox)
{
    t_object *sub = nullptr;
    t_object *p = holder(&sub);
    t_object *left = at("inlet", 10, sub), *right = at("inlet", 80, sub);
    t_object *a = at("isource", 10, patcher), *b = at("isource", 60, patcher);
    // One cord to each inlet: a feeds the left box's inlet 0 and b the right box's inlet 1, so the
    // two fates can be told apart once the left box is freed.
    ASSERT_EQ(jpatcher_connectobj(patcher, a, 0, p, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(jpatcher_connectobj(patcher, b, 0, p, 1, 0, nullptr, 0), 0);
    object_free(left);
    EXPECT_EQ(jbox_numinlets(rec(p)), 1);
    EXPECT_EQ(jpatcher_getpatchline(patcher, a, 0, p, 0), nullptr);
    t_object *kept = jpatcher_getpatchline(patcher, b, 0, p, 0);
    ASSERT_NE(kept, nullptr) << "the other cord moves to inlet 0";
    EXPECT_EQ(number(right), 1);
}

TEST_F(SubpatcherIolets, ATopLevelInletBoxIsUnnumberedAndSavesItsCommentAndIndex)
{
    t_object *box = at("inlet", 20, patcher);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(number(box), 0);
    t_dictionary *d = dictionary_new();
    object_method(box, gensym("jsave"), d);
    // Starts at -1, so the 0 read below must have come from the dictionary.
    t_atom_long index = -1;
    t_symbol *comment = nullptr;
    EXPECT_EQ(dictionary_getlong(d, gensym("index"), &index), KERNEL_ERR_NONE);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(dictionary_getsym(d, gensym("comment"), &comment), KERNEL_ERR_NONE);
    // An unset comment is still saved, as an empty symbol, so the key is there for a reader.
    EXPECT_EQ(comment, gensym(""));
    object_free(d);
    EXPECT_EQ(jinlet_new(gensym("inlet"), 0, nullptr), nullptr) << "made from a box dictionary only";
    EXPECT_EQ(joutlet_new(gensym("outlet"), 0, nullptr), nullptr);
}

TEST_F(SubpatcherIolets, AssistanceIsTheQuotedCommentOrTheKindsOwnText)
{
    struct Case {
        const char *cls, *comment, *expected;
    } cases[] = {
        {"inlet", "", "Outputs Incoming Messages to Patcher"},
        {"outlet", "", "Sends Messages Out Patcher's Outlet"},
        {"inlet", "freq", "\"freq\""},
        {"outlet", "left out", "\"left out\""},
    };
    for (const Case &c : cases) {
        t_object *box = at(c.cls, 20, patcher);
        object_attr_setsym(box, gensym("comment"), gensym(c.comment));
        EXPECT_EQ(assist(box), c.expected) << c.cls << " " << c.comment;
        // Setting an empty comment makes the attribute read back as null, not as the empty symbol
        // that saving writes.
        EXPECT_EQ(object_attr_getsym(box, gensym("comment")), *c.comment ? gensym(c.comment) : nullptr);
    }
}

TEST_F(SubpatcherIolets, DoubleClickIsLabelledOpenParentAndRevealsTheHoldingBox)
{
    t_class *c = class_findbyname(gensym("box"), gensym("inlet"));
    // The label belongs to the method object of the class, so it can be read without making a box.
    t_method_object *m = class_getmethod_object(c, gensym("dblclick"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(object_attr_getsym(&m->mo_ob, gensym("label")), gensym("Open Parent"));

    static std::vector<t_object *> revealed;
    revealed.clear();
    jinoutlet_setreveal([](t_object *box) { revealed.push_back(box); });
    t_object *top = at("inlet", 20, patcher);
    object_method(top, gensym("dblclick"));
    EXPECT_TRUE(revealed.empty()) << "nothing holds a top-level patcher";
    t_object *sub = nullptr;
    t_object *p = holder(&sub);
    // Sent to an outlet box under the other message name, to show that both kinds and both
    // messages lead to the box holding the subpatcher, not to the box that was clicked.
    object_method(at("outlet", 20, sub), gensym("mousedoubleclick"));
    EXPECT_EQ(revealed, std::vector<t_object *>{p});
    // The hook would otherwise go on adding boxes of later tests to this test's list.
    jinoutlet_setreveal(nullptr);
}

TEST_F(SubpatcherIolets, AnOlderFormatLineTakesThePendingCommentAndASquareRectangle)
{
    // The comment of an older format line waits on this symbol until the next inlet or outlet line
    // takes it. What was bound before is kept, to be put back at the end.
    t_symbol *pending = _sym_(g_inout_binlet);
    t_object *before = pending->s_thing;
    t_binbuf *comment = binbuf_new();
    t_atom words[2];
    atom_setsym(words, gensym("left"));
    atom_setsym(words + 1, gensym("input"));
    binbuf_set(comment, nullptr, 2, words);
    pending->s_thing = reinterpret_cast<t_object *>(comment);

    t_atom args[3];
    atom_setlong(args, 30);
    atom_setlong(args + 1, 40);
    atom_setlong(args + 2, 15);
    // Two lines with the same arguments: the first takes the waiting comment, its two words joined
    // by a space, and the second must find none and write no comment key.
    for (const char *expected : std::vector<const char *>{"left input", nullptr}) {
        t_dictionary *d = dictionary_new();
        jinoutlet_stdargs(d, gensym("inlet"), 3, args);
        long count = 0;
        t_atom *rect = nullptr;
        ASSERT_EQ(dictionary_getatoms(d, _sym_(patching_rect), &count, &rect), KERNEL_ERR_NONE);
        ASSERT_EQ(count, 4);
        // The arguments are x, y and one size, and the size serves as both width and height: 30,
        // 40, 15 becomes 30, 40, 15, 15.
        EXPECT_EQ(std::vector<double>(
                      {atom_getfloat(rect), atom_getfloat(rect + 1), atom_getfloat(rect + 2), atom_getfloat(rect + 3)}),
                  (std::vector<double>{30, 40, 15, 15}));
        t_symbol *text = nullptr;
        dictionary_getsym(d, _sym_(comment), &text);
        EXPECT_EQ(dictionary_hasentry(d, _sym_(comment)) != 0, expected != nullptr)
            << "the next line finds the comment taken";
        if (expected) {
            EXPECT_EQ(text, gensym(expected));
        }
        object_free(d);
    }
    // Taking the comment only unbinds it from the symbol. The binbuf is still the test's own and
    // is freed here, after the old binding is back.
    pending->s_thing = before;
    object_free(comment);
}

} // namespace
