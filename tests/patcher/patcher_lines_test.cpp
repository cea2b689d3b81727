// Patch lines read from documents: cords out of range post once and make
// nothing, cords to placeholders survive, disabled cords are saved and
// deliver nothing until enabled, fanned-out cords save their order,
// pasting one dictionary twice connects each copy to its own boxes, and
// every box's cord counts follow cords and boxes as they go; a cord
// connected hidden tells the views it is hidden.
#include "patcher_fixtures.h"

#include <new>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "vyl/internal/dictionary.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"

namespace {

using namespace patchertest;

// Tests hand paste() the inside of a patcher document as text, then look at the cords from two
// sides: lines() gives the live cord objects, saved() and saved_long() what a cord writes when it
// is saved. The helpers work on the shared patcher, so a test that replaces or empties it changes
// what lines() sees.
class PatcherLines : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Two inlets and two outlets: iolet numbers 0 and 1 are in range, and anything higher is
        // refused on a box of this class.
        box_class("linebox", {0, 2, 2});
    }
    // Wraps its argument in {"patcher":{...}}, so a caller passes bare members, such as
    // "boxes":[...],"lines":[...], with no outer braces. The parsed dictionary stays owned here
    // and is freed once the paste is done.
    void paste(const std::string &boxes_and_lines)
    {
        t_dictionary *d = dictionary_fromjson(("{\"patcher\":{" + boxes_and_lines + "}}").c_str());
        // On a parse error this returns from paste() alone, not from the test, so the test runs on
        // with nothing pasted and fails at its own counts.
        ASSERT_NE(d, nullptr);
        jpatcher_pastefromdictionary(patcher, d);
        object_free(d);
    }
    // Ends without a comma: a caller that wants cords appends ,"lines":[...] and names the ends by
    // the ids obj-1 and obj-2.
    static std::string two_boxes()
    {
        return R"("boxes":[{"box":{"vylclass":"linebox","id":"obj-1"}},{"box":{"vylclass":"linebox","id":"obj-2"}}])";
    }
    // A snapshot in the patcher's list order, newest cord first, so index 0 is the cord made last.
    // The pointers in it go stale as cords are freed.
    std::vector<t_object *> lines() const
    {
        std::vector<t_object *> all;
        for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
            all.push_back(l);
        return all;
    }
    // Returns a dictionary that the caller must free, holding what the cord wrote under
    // "patchline".
    static t_dictionary *saved(t_object *line)
    {
        t_dictionary *d = dictionary_new();
        jpatchline_appendtodictionary(line, d);
        t_object *inner = nullptr;
        dictionary_getdictionary(d, gensym("patchline"), &inner);
        // The inner dictionary goes away with d, so it is cloned before d is freed.
        t_dictionary *copy = dictionary_clone(reinterpret_cast<t_dictionary *>(inner));
        object_free(d);
        return copy;
    }
    // The result of the lookup is not checked: v starts as absent and keeps that value when the
    // key is missing. The default of -1 can be told apart from the 0 and 1 that "disabled" and
    // "order" are tested for.
    static t_atom_long saved_long(t_object *line, const char *key, t_atom_long absent = -1)
    {
        t_dictionary *d = saved(line);
        t_atom_long v = absent;
        dictionary_getlong(d, gensym(key), &v);
        object_free(d);
        return v;
    }
    // Counts log lines, not occurrences: a line that holds the text twice adds 1.
    static long count_lines_with(const LogCapture &log, const std::string &text)
    {
        long n = 0;
        for (const std::string &line : log.lines())
            n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(PatcherLines, IoletsOutOfRangePostOnceAndMakeNoLine)
{
    // In each case one end is good and the other is past the two iolets of linebox, so the message
    // expected names the end that is wrong.
    struct Case {
        const char *line;
        const char *message;
    } cases[] = {
        {R"({"patchline":{"source":["obj-1",5],"destination":["obj-2",0]}})", "patchcord outlet out of range"},
        {R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",9]}})", "patchcord inlet out of range"},
    };
    for (const Case &c : cases) {
        // A fresh patcher for each case keeps obj-1 and obj-2 free, so the ids in the lines mean
        // the boxes pasted with them. The log is captured after that, so it covers the paste
        // alone.
        object_free(patcher);
        patcher = new_patcher();
        LogCapture log;
        paste(two_boxes() + ",\"lines\":[" + c.line + "]");
        EXPECT_TRUE(lines().empty()) << c.line;
        EXPECT_EQ(count_lines_with(log, std::string(c.message) + ": deleting patchcord"), 1) << c.line;
    }
}

// Outlet 2 and inlet 3 would both be out of range on a linebox. They are accepted here because
// that end is a box whose class does not exist, whose real iolets cannot be known.
TEST_F(PatcherLines, ACordToAPlaceholderSurvivesAndSavesUnchanged)
{
    paste(R"("boxes":[{"box":{"vylclass":"linebox","id":"obj-1"}},{"box":{"vylclass":"nosuchclass","id":"obj-2"}}],)"
          R"("lines":[{"patchline":{"source":["obj-1",1],"destination":["obj-2",3]}},)"
          R"({"patchline":{"source":["obj-2",2],"destination":["obj-1",0]}}])");
    ASSERT_EQ(lines().size(), 2u);
    // Newest first, so index 1 is the first cord of the document, the one that goes into the
    // placeholder.
    t_object *into = lines()[1];
    EXPECT_EQ(jpatchline_get_inletnum(into), 3);
    t_dictionary *d = saved(into);
    long count = 0;
    t_atom *atoms = nullptr;
    // The atoms are not freed separately, and they are read before d is freed, because they belong
    // to the dictionary.
    dictionary_getatoms(d, gensym("destination"), &count, &atoms);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(atom_getsym(atoms), gensym("obj-2"));
    EXPECT_EQ(atom_getlong(atoms + 1), 3);
    object_free(d);
}

TEST_F(PatcherLines, ADisabledCordIsSavedAndDeliversNothingUntilEnabled)
{
    paste(two_boxes() + R"(,"lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0],"disabled":1}}])");
    ASSERT_EQ(lines().size(), 1u);
    t_object *line = lines()[0];
    // Saving is checked while the cord is still disabled; the last line of the test checks the
    // other state, where the key is absent.
    EXPECT_EQ(saved_long(line, "disabled"), 1);
    auto *source = reinterpret_cast<t_jbox *>(jpatchline_get_box1(line));
    auto *destination = reinterpret_cast<TestBox *>(jpatchline_get_box2(line));
    // Sends straight from the source's outlet, so what arrives depends on the cord alone and not
    // on anything the box does.
    outlet_int(static_cast<t_outlet *>(jbox_getoutlet(source, 0)), 42);
    EXPECT_TRUE(arrivals().empty()) << "a disabled cord delivers nothing";
    // Enabling is done on the live cord through its attribute, with no reconnecting, and must take
    // effect for the next message.
    object_attr_setchar(line, gensym("disabled"), 0);
    outlet_int(static_cast<t_outlet *>(jbox_getoutlet(source, 0)), 43);
    ASSERT_EQ(arrivals().size(), 1u);
    // 43 as the single arrival also shows that the 42 sent earlier was dropped, not held back
    // until the cord was enabled.
    EXPECT_EQ(destination->received, 43);
    EXPECT_EQ(saved_long(line, "disabled"), -1) << "an enabled cord saves no \"disabled\"";
}

TEST_F(PatcherLines, ACordConnectedHiddenTellsTheViewsItIsHidden)
{
    paste(two_boxes());
    watch();
    // Cleared after watch(), so that what is counted below comes from the connection and not from
    // the start of watching.
    heard().clear();
    t_object *b1 = jpatcher_get_firstobject(patcher), *b2 = jbox_get_nextobject(b1);
    // The last argument connects the cord hidden, and 0 is the result for success. Which of the
    // two boxes comes first in the list does not matter, since both are lineboxes.
    ASSERT_EQ(jpatcher_connectobj(patcher, b1, 0, b2, 0, 0, nullptr, 1), 0);
    ASSERT_EQ(lines().size(), 1u);
    t_object *line = lines()[0];
    EXPECT_EQ(jpatchline_get_hidden(line), 1);
    // A view showing the patcher made the cord visible when it came; it
    // must hear that the cord is hidden, or a locked view keeps showing it.
    EXPECT_EQ(count_heard("line:hidden", line), 1);
}

// Outlet 0 of obj-1 feeds two boxes, at x 0 and x 200, so its cords need an order. The cord from
// obj-2 is alone on its outlet and reads as -1, the absent value of saved_long().
TEST_F(PatcherLines, CordsFannedFromOneOutletSaveTheirOrder)
{
    paste(R"("boxes":[{"box":{"vylclass":"linebox","id":"obj-1","patching_rect":[0,0,40,20]}},)"
          R"({"box":{"vylclass":"linebox","id":"obj-2","patching_rect":[0,100,40,20]}},)"
          R"({"box":{"vylclass":"linebox","id":"obj-3","patching_rect":[200,100,40,20]}}],)"
          R"("lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}},)"
          R"({"patchline":{"source":["obj-1",0],"destination":["obj-3",0]}},)"
          R"({"patchline":{"source":["obj-2",0],"destination":["obj-3",1]}}])");
    ASSERT_EQ(lines().size(), 3u);
    std::vector<t_atom_long> orders;
    for (t_object *line : lines())
        orders.push_back(saved_long(line, "order"));
    // Sorted because the test leaves open which of the two fanned cords gets 0 and which gets 1.
    std::sort(orders.begin(), orders.end());
    EXPECT_EQ(orders, (std::vector<t_atom_long>{-1, 0, 1})) << "a single cord saves no order";
}

/* A hub box with five cords (three out, two in) and one cord between two
   of its neighbours: whichever of the hub's cords goes first, freeing the
   hub then takes exactly its remaining four. */
TEST_F(PatcherLines, FreeingABoxTakesExactlyItsRemainingCords)
{
    // The first, the middle and the last of the hub's five cords in list order. As that order is
    // newest first, 0 is the cord from obj-5 into the hub, while 2 and 4 are cords going out of
    // it.
    for (size_t first_gone : {0u, 2u, 4u}) {
        SCOPED_TRACE("cord freed first: " + std::to_string(first_gone));
        std::string boxes = R"("boxes":[{"box":{"vylclass":"linebox","id":"hub"}})";
        for (int k = 1; k <= 5; ++k)
            boxes += R"(,{"box":{"vylclass":"linebox","id":"obj-)" + std::to_string(k) + R"("}})";
        paste(boxes + R"(],"lines":[)"
                      R"({"patchline":{"source":["hub",0],"destination":["obj-1",0]}},)"
                      R"({"patchline":{"source":["hub",0],"destination":["obj-2",0]}},)"
                      R"({"patchline":{"source":["hub",1],"destination":["obj-3",0]}},)"
                      R"({"patchline":{"source":["obj-4",0],"destination":["hub",0]}},)"
                      R"({"patchline":{"source":["obj-5",1],"destination":["hub",1]}},)"
                      R"({"patchline":{"source":["obj-1",0],"destination":["obj-2",1]}}])");
        t_object *hub = jpatcher_getboxfromid(patcher, gensym("hub"));
        ASSERT_NE(hub, nullptr);
        std::vector<t_object *> at_hub;
        for (t_object *line : lines())
            if (jpatchline_get_box1(line) == hub || jpatchline_get_box2(line) == hub)
                at_hub.push_back(line);
        ASSERT_EQ(at_hub.size(), 5u);
        ASSERT_EQ(lines().size(), 6u);
        // From here the other pointers in at_hub are not used again: six cords become five, and
        // freeing the hub takes its last four, which leaves one.
        object_free(at_hub[first_gone]);
        EXPECT_EQ(lines().size(), 5u);
        object_free(hub);
        ASSERT_EQ(lines().size(), 1u) << "only the cord between the neighbours stays";
        EXPECT_EQ(jpatchline_get_box1(lines()[0]), jpatcher_getboxfromid(patcher, gensym("obj-1")));
        // Takes the first box again each time, since a freed box cannot be asked for the next one.
        // Emptying the patcher lets the next round paste the same ids unchanged; with the old
        // boxes still there, "hub" would be renamed and the cord counts would be off.
        for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jpatcher_get_firstobject(patcher))
            object_free(box);
    }
}

// The cords of each box are counted from the index of lines by box; the
// model is the list of cords that should remain.
TEST_F(PatcherLines, EveryBoxKeepsItsCordCountsWhileCordsAndBoxesGo)
{
    constexpr int kBoxes = 120;
    std::string doc = R"("boxes":[)";
    for (int k = 1; k <= kBoxes; ++k)
        doc += std::string(k > 1 ? "," : "") + R"({"box":{"vylclass":"linebox","id":"obj-)" + std::to_string(k) +
               R"("}})";
    doc += R"(],"lines":[)";
    // Box k is joined to k+1 by outlet 0 and inlet 0, and to k+2 by outlet 1 and inlet 1. Steps
    // past the last box are left out, so 120 boxes give 119 + 118 = 237 cords, which is 2 * 120 -
    // 3.
    for (int k = 1; k < kBoxes; ++k) {
        for (int step : {1, 2}) {
            if (k + step > kBoxes)
                continue;
            // The document ends in '[' just before the first cord, which is how the comma is left
            // out there.
            doc += std::string(doc.back() == '[' ? "" : ",") + R"({"patchline":{"source":["obj-)" +
                   std::to_string(k) + R"(",)" + std::to_string(step - 1) + R"(],"destination":["obj-)" +
                   std::to_string(k + step) + R"(",)" + std::to_string(step - 1) + "]}}";
        }
    }
    paste(doc + "]");
    // Looked up by id on each call, so a freed box gives null instead of a stale pointer.
    auto box = [this](int k) { return jpatcher_getboxfromid(patcher, gensym(("obj-" + std::to_string(k)).c_str())); };
    auto check = [&](const char *stage) {
        SCOPED_TRACE(stage);
        // Rebuilt from the live cords at each stage. Reading a box that has no entry makes one of
        // 0, so a box that lost its cords must report 0.
        std::map<t_object *, long> ins, outs;
        for (t_object *line : lines()) {
            ++outs[jpatchline_get_box1(line)];
            ++ins[jpatchline_get_box2(line)];
        }
        for (int k = 1; k <= kBoxes; ++k) {
            t_object *b = box(k);
            if (!b)
                continue;
            // Starting at -1 makes a count that was not written fail, even where 0 is expected.
            long in = -1, out = -1;
            jpatcher_getboxconnectioncounts(patcher, b, &in, &out);
            EXPECT_EQ(in, ins[b]) << "obj-" << k;
            EXPECT_EQ(out, outs[b]) << "obj-" << k;
        }
    };
    check("as read");
    std::vector<t_object *> all = lines();
    ASSERT_EQ(all.size(), 2u * kBoxes - 3);
    // Frees from the snapshot, so the list may change underneath: indices 0, 3 up to 234 are 79
    // cords, which leaves 158 spread unevenly over the boxes.
    for (size_t k = 0; k < all.size(); k += 3)
        object_free(all[k]);
    check("every third cord freed");
    // Boxes 1, 6 up to 116, 24 in all. Their remaining cords go with them, so neighbours that stay
    // must lose counts too.
    for (int k = 1; k <= kBoxes; k += 5)
        object_free(box(k));
    check("every fifth box freed");
}

TEST_F(PatcherLines, PastingADictionaryTwiceConnectsEachCopyToItsOwnBoxes)
{
    const std::string doc = two_boxes() + R"(,"lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",1]}}])";
    paste(doc);
    paste(doc);
    ASSERT_EQ(jpatcher_get_count(patcher), 4);
    ASSERT_EQ(lines().size(), 2u);
    // Newest first: index 1 is the cord of the first paste, index 0 that of the second.
    t_object *first = lines()[1], *second = lines()[0];
    EXPECT_EQ(jbox_get_id(jpatchline_get_box1(first)), gensym("obj-1"));
    EXPECT_NE(jbox_get_id(jpatchline_get_box1(second)), gensym("obj-1")) << "the second copy has new ids";
    EXPECT_NE(jpatchline_get_box1(second), jpatchline_get_box1(first));
    EXPECT_NE(jpatchline_get_box2(second), jpatchline_get_box2(first));
    // Catches a second cord that starts at its own box but ends on the first copy.
    EXPECT_NE(jpatchline_get_box2(second), jpatchline_get_box1(first));
}

} // namespace

namespace {

using namespace patchertest;

TEST_F(PatcherLines, TheRenameTableKeepsNothingOutsideAPaste)
{
    // With no paste open the change is dropped, and a lookup without an entry gives back the name
    // it was asked for.
    jpatcher_appendnamechange(patcher, gensym("obj-1"), gensym("obj-7"));
    EXPECT_EQ(jpatcher_getnamechange(patcher, gensym("obj-1")), gensym("obj-1")) << "no paste open: nothing kept";

    // Nor after a paste that memory ran out in (a box that throws as an
    // allocation does): the ids it changed and "#PD" are let go.
    static t_class *const oom = [] {
        t_class *c = class_new("pasteoutofmemory", as_method(+[](t_symbol *, long, t_atom *) -> void * {
                                   throw std::bad_alloc();
                               }),
                               nullptr, sizeof(t_object), nullptr, ATOMTYPE_GIMME, 0);
        class_register(gensym("box"), c);
        return c;
    }();
    (void)oom;
    box_class("tbox", {0, 1, 1});
    // Takes obj-1 before the paste, so the pasted obj-1 has to be renamed. The box that throws
    // comes second in the document, so that there is a change to forget by then.
    make_text("@vylclass tbox @id obj-1");
    t_dictionary *doc = dictionary_fromjson(R"({"boxes":[{"box":{"vylclass":"tbox","id":"obj-1"}},)"
                                            R"({"box":{"vylclass":"pasteoutofmemory","id":"obj-9"}}]})");
    ASSERT_NE(doc, nullptr);
    // Compared with its own earlier value, so the test holds whatever "#PD" was bound to before.
    t_object *const pd = gensym("#PD")->s_thing;
    EXPECT_THROW(jpatcher_pastefromdictionary(patcher, doc), std::bad_alloc);
    // The dictionary stays the caller's even when the paste throws.
    object_free(doc);
    EXPECT_EQ(gensym("#PD")->s_thing, pd);
    // A probe: had the failed paste been left open, this change would be kept and obj-3 would come
    // back as obj-8.
    jpatcher_appendnamechange(patcher, gensym("obj-3"), gensym("obj-8"));
    EXPECT_EQ(jpatcher_getnamechange(patcher, gensym("obj-1")), gensym("obj-1")) << "the failed paste's change is gone";
    EXPECT_EQ(jpatcher_getnamechange(patcher, gensym("obj-3")), gensym("obj-3")) << "and no paste stays open";
}

} // namespace

namespace {

using namespace patchertest;

class PatcherBagLines : public PatcherTest {};

// The editor bags a box's cords before it re-makes the box and restores
// them after: the same ends, the same flags.
TEST_F(PatcherBagLines, BaggedLinesRestoreWithTheirEndsAndFlags)
{
    box_class("linebox", {0, 2, 2});
    t_object *a = make_text("@vylclass linebox @id obj-a");
    t_object *b = make_text("@vylclass linebox @id obj-b");
    t_object *c = make_text("@vylclass linebox @id obj-c");
    jpatcher_connectobj(patcher, a, 0, b, 1, 0, nullptr, 0);
    jpatcher_connectobj(patcher, b, 1, c, 0, 0, nullptr, 0);
    jpatcher_connectobj(patcher, a, 1, c, 1, 0, nullptr, 0);
    // The first line in the list is the cord connected last, hence this one.
    object_attr_setlong(jpatcher_get_firstline(patcher), gensym("disabled"), 1); // a -> c
    long count = 0;
    t_atom *atoms = nullptr;
    // A null count is refused with -1; the call after it shows that the same arguments with a
    // count succeed.
    EXPECT_EQ(jpatcher_baglines(patcher, a, nullptr, &atoms), -1);
    ASSERT_EQ(jpatcher_baglines(patcher, a, &count, &atoms), 0);
    ASSERT_EQ(count, 2) << "the cords of a, not b -> c";
    // The next cord is fetched before the current one may be freed. Testing box1 is enough, since
    // both cords of a start there.
    for (t_object *l = jpatcher_get_firstline(patcher); l;) {
        t_object *next = jpatchline_get_nextline(l);
        if (jpatchline_get_box1(l) == a)
            object_free(l);
        l = next;
    }
    EXPECT_EQ(jpatcher_restorelines(patcher, count, atoms), 0);
    // The bagged objects are the caller's to free, and so is the array that holds them. Both must
    // last until the restore has read them, and the objects go first because their pointers are in
    // the array.
    for (long k = 0; k < count; ++k)
        object_free(atom_getobj(atoms + k));
    sysmem_freeptr(atoms);
    std::vector<std::string> ends;
    // Writes a cord as source:outlet>destination:inlet, with its flag after it, as in
    // "obj-a:1>obj-c:1 disabled".
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
        ends.push_back(std::string(jbox_get_id(jpatchline_get_box1(l))->s_name) + ":" +
                       std::to_string(jpatchline_get_outletnum(l)) + ">" + jbox_get_id(jpatchline_get_box2(l))->s_name +
                       ":" + std::to_string(jpatchline_get_inletnum(l)) +
                       (object_attr_getlong(l, gensym("disabled")) ? " disabled" : ""));
    // Restored cords come back as new ones, so their place in the list is not compared, just the
    // set of them.
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<std::string>{"obj-a:0>obj-b:1", "obj-a:1>obj-c:1 disabled", "obj-b:1>obj-c:0"}));
    EXPECT_EQ(jpatcher_restorelines(nullptr, 0, nullptr), -1);
}

} // namespace
