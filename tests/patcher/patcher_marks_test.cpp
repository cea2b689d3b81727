// Temporary marks and connection queries: nested mark levels and their
// limit, the line queries over a set of boxes, the boxes reachable from a
// set, connection counts, line marks by moniker, and holders outwards.
#include "patcher_fixtures.h"

#include <string>
#include <vector>

#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"

namespace {

using namespace patchertest;

// The text may match any part of a captured line, so a test can quote just the stable piece of a
// message. An empty log gives false.
bool logged(const LogCapture &log, const std::string &text)
{
    for (const std::string &l : log.lines())
        if (l.find(text) != std::string::npos)
            return true;
    return false;
}

class PatcherMarks : public PatcherTest {
protected:
    // The base fixture is set up before the class is added. Tests below connect outlet 1 to inlet
    // 1, so the class must offer a second outlet and a second inlet.
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_class("mbox", {0, 2, 2});
    }
    t_object *box(const char *id)
    {
        return make_text((std::string("@vylclass mbox @id ") + id).c_str());
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the test then carries
    // on without the line.
    void connect(t_object *a, t_object *b, long outlet = 0, long inlet = 0)
    {
        ASSERT_EQ(jpatcher_connectobj(patcher, a, outlet, b, inlet, 0, nullptr, 0), 0);
    }
    // "a>b" for each line in the block, which the call frees.
    static std::vector<std::string> ends(long count, t_atom *lines)
    {
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k) {
            auto *line = static_cast<t_object *>(atom_getobj(lines + k));
            out.push_back(std::string(jbox_get_id(jpatchline_get_box1(line))->s_name) + ">" +
                          jbox_get_id(jpatchline_get_box2(line))->s_name);
        }
        // The array a query returns belongs to the caller, so each result can go through this
        // helper just once.
        sysmem_freeptr(lines);
        return out;
    }
    // Keeps the order of the array, so a caller can check that order too, and frees the array as
    // `ends` does.
    static std::vector<std::string> ids(long count, t_atom *boxes)
    {
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k)
            out.push_back(jbox_get_id(static_cast<t_object *>(atom_getobj(boxes + k)))->s_name);
        sysmem_freeptr(boxes);
        return out;
    }
};

// The current level is a single bit: the first push gives 1, the next two give 2 and 4, and each
// pop moves back one bit. A box is checked against the current bit alone.
TEST_F(PatcherMarks, LevelsNestDoublingTheBitAndMarkingNeedsALevel)
{
    t_object *a = box("a");
    LogCapture log;
    t_atom id;
    atom_setsym(&id, gensym("a"));
    // No level is open here, so there is no bit to set and the call only logs.
    jpatcher_box_marktemp(patcher, 1, &id);
    EXPECT_TRUE(logged(log, "jpatcher_box_marktemp: not inside jpatcher_box_pushtemp!"));
    jpatcher_box_pushtemp(patcher);
    EXPECT_EQ(jpatcher_box_checktemp(patcher, a), 0) << "the fault marked nothing";

    // The same id now marks the box, since level 1 is open. This is the mark looked for again once
    // the inner levels are gone.
    jpatcher_box_marktemp(patcher, 1, &id);
    EXPECT_EQ(jpatcher_box_checktemp(patcher, a), 1);
    jpatcher_box_pushtemp(patcher);
    jpatcher_box_pushtemp(patcher);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), 4u);
    EXPECT_EQ(jpatcher_box_checktemp(patcher, a), 0) << "an inner level has its own bit";
    // Two pops take the level from 4 through 2 back to 1, where the mark set earlier becomes
    // visible again.
    jpatcher_box_poptemp(patcher);
    jpatcher_box_poptemp(patcher);
    EXPECT_EQ(jpatcher_box_checktemp(patcher, a), 1) << "the outer mark survives inner levels";
    jpatcher_box_poptemp(patcher);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), 0u);
    EXPECT_EQ(jpatcher_box_checktemp(patcher, nullptr), 0);
}

TEST_F(PatcherMarks, ASixtyFifthLevelIsRefusedAndItsPopChangesNothing)
{
    for (int k = 0; k < 64; ++k)
        jpatcher_box_pushtemp(patcher);
    // The first level is bit 0, so the 64th is bit 63, the last one a uint64_t has. The cast comes
    // before the shift because shifting a plain int that far is undefined.
    const uint64_t last = uint64_t(1) << 63;
    ASSERT_EQ(jpatcher_box_currenttemp(patcher), last);
    LogCapture log;
    jpatcher_box_pushtemp(patcher);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), last);
    EXPECT_TRUE(logged(log, "more than 64 nested mark levels"));
    // The refused push is still remembered, so this pop is used up by it and bit 63 stays current.
    // Callers can therefore pair every push with a pop without asking whether the push succeeded.
    jpatcher_box_poptemp(patcher);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), last) << "the refused level's pop";
    jpatcher_box_poptemp(patcher);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), last >> 1);
    // Of the 64 accepted levels one has been popped, so 63 pops must bring the level to exactly 0.
    for (int k = 0; k < 63; ++k)
        jpatcher_box_poptemp(patcher);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), 0u);
}

// The chain is a>b>e>f and the given boxes are a and b. Line a>b has both ends in the set, b>e
// only its source, and e>f neither, so each query has something to take and something to leave.
TEST_F(PatcherMarks, LineQueriesTestTheEndsOfEachLineAgainstTheGivenBoxes)
{
    t_object *a = box("a"), *b = box("b"), *e = box("e"), *f = box("f");
    connect(a, b);
    connect(b, e);
    connect(e, f);
    t_object *given[] = {a, b};
    long count = -1;
    t_atom *lines = nullptr;
    using V = std::vector<std::string>;
    // The semi-connected and outlet results are sorted first, so those checks don't depend on the
    // order in which lines are found.
    auto sorted = [](V v) {
        std::sort(v.begin(), v.end());
        return v;
    };
    ASSERT_EQ(jpatcher_getsemiconnectedlines(patcher, 2, given, &count, &lines), KERNEL_ERR_NONE);
    EXPECT_EQ(sorted(ends(count, lines)), (V{"a>b", "b>e"}));
    jpatcher_getfullyconnectedlines(patcher, 2, given, &count, &lines);
    EXPECT_EQ(ends(count, lines), (V{"a>b"}));
    // Only lines arriving at a given box count here: a>b arrives at b, and nothing feeds a.
    jpatcher_getinletlines(patcher, 2, given, &count, &lines);
    EXPECT_EQ(ends(count, lines), (V{"a>b"}));
    jpatcher_getoutletlines(patcher, 2, given, &count, &lines);
    EXPECT_EQ(sorted(ends(count, lines)), (V{"a>b", "b>e"}));

    t_object *lone = box("lone");
    // `lines` still holds the pointer that `ends` freed, so the null check below also shows that
    // an empty result overwrites it.
    jpatcher_getsemiconnectedlines(patcher, 1, &lone, &count, &lines);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(lines, nullptr);
    EXPECT_EQ(jpatcher_getsemiconnectedlines(patcher, 1, &lone, nullptr, &lines), KERNEL_ERR_INVALID_PTR);
    EXPECT_EQ(jpatcher_box_currenttemp(patcher), 0u) << "every query closes its level";

    // Box f now has e>f arriving and f>f touching it at both ends. A query that collected per end,
    // not per line, would list f>f twice.
    connect(f, f, 1, 1);
    jpatcher_getsemiconnectedlines(patcher, 1, &f, &count, &lines);
    EXPECT_EQ(sorted(ends(count, lines)), (V{"e>f", "f>f"})) << "a line to itself counts once";
    // Unlike the line query, the counts look at each end: e>f and f>f arrive, giving 2 in, and f>f
    // leaves, giving 1 out.
    long in = 0, out = 0;
    jpatcher_getboxconnectioncounts(patcher, f, &in, &out);
    EXPECT_EQ(in, 2);
    EXPECT_EQ(out, 1);
}

// The helpers a walk over the boxes or lines calls once per element: the
// box marks counted and cleared, lines told their ends changed when an end
// is the box or marked, and lines freed when they reach a box.
TEST_F(PatcherMarks, WalkHelpersCountClearUpdateAndFree)
{
    t_object *a = box("a"), *b = box("b"), *c = box("c");
    connect(a, b);
    connect(b, c);
    t_object *ab = nullptr, *bc = nullptr;
    // The patcher holds just these two lines, so the one that starts at a is ab and the other must
    // be bc.
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        (jpatchline_get_box1(line) == a ? ab : bc) = line;
    ASSERT_TRUE(ab && bc);

    // This level stays open until the marks have been counted, used and cleared, because b and c
    // are marked in its bit.
    jpatcher_box_pushtemp(patcher);
    EXPECT_EQ(jpatcher_markconnected(patcher, a), 2) << "b and c lie downstream of a";
    // The state carries the patcher and a running count that each `jbox_counttemp` call may raise;
    // the count starts at 0.
    t_jpatcher_tempstate state = {patcher, 0};
    for (t_object *x : {a, b, c})
        jbox_counttemp(x, &state);
    EXPECT_EQ(state.count, 2);

    watch();
    jpatchline_updateifboxmarked_func(ab);    // b, its destination, is marked
    jpatchline_updateifconnected_func(bc, a); // a is neither end
    jpatchline_updateifconnected_func(bc, c);
    // One message each: ab through the mark on b, bc through its end c. Had the call with a also
    // reached bc, its count would be 2.
    EXPECT_EQ(count_heard("line:linechanged", ab), 1);
    EXPECT_EQ(count_heard("line:linechanged", bc), 1);
    heard().clear();
    jpatcher_updatelines(patcher);
    EXPECT_EQ(count_heard("line:linechanged", ab) + count_heard("line:linechanged", bc), 2);

    jbox_cleartemp(b, &state);
    // Counting adds to whatever is there, so without this reset the second pass would start from
    // 2.
    state.count = 0;
    for (t_object *x : {a, b, c})
        jbox_counttemp(x, &state);
    EXPECT_EQ(state.count, 1) << "only c is still marked";
    jpatcher_box_poptemp(patcher);

    // A line is attached to the outlet that feeds it.
    auto outlet_of = [](t_object *x) { return static_cast<t_object *>(jbox_getoutlet(rec(x), 0)); };
    jpatcher_freeifconnected_func(ab, c); // c is not an end of a>b
    jpatcher_freelineifattached(bc, outlet_of(a));
    long lines = 0;
    for (t_object *line = jpatcher_get_firstline(patcher); line; line = jpatchline_get_nextline(line))
        ++lines;
    EXPECT_EQ(lines, 2) << "neither line reaches the box it was given";
    // From here on ab and bc are freed in turn and must not be used again, so the result is read
    // from the patcher's own list.
    jpatcher_freeifconnected_func(ab, a);
    jpatcher_freelineifattached(bc, outlet_of(b));
    EXPECT_EQ(jpatcher_get_firstline(patcher), nullptr);
}

// The walk from a reaches b and e, and a itself belongs to the result. Box d only feeds a, and
// "unrelated" has no lines, so both must stay out.
TEST_F(PatcherMarks, FindConnectedFollowsLinesDownstreamInBoxOrder)
{
    t_object *a = box("a");
    t_object *e = box("e"), *b = box("b"), *d = box("d");
    box("unrelated");
    // Together with b>e this closes a loop, which the walk must leave by skipping boxes it has
    // already marked.
    connect(e, b, 1, 1); // back to a box already reached
    connect(b, e);
    connect(a, b);
    connect(d, a);
    long count = 0;
    t_atom *found = nullptr;
    ASSERT_EQ(jpatcher_findconnected(patcher, 1, &a, &count, &found), KERNEL_ERR_NONE);
    // in box-list order (the stacking order), whatever order they were reached in
    std::vector<std::string> in_list;
    // The expected order is read from the patcher itself, so the test holds whichever end of the
    // list new boxes join.
    for (long k = 0; k < jpatcher_get_count(patcher); ++k) {
        t_object *listed = jpatcher_getnthobject(patcher, k);
        if (listed == a || listed == b || listed == e)
            in_list.push_back(jbox_get_id(listed)->s_name);
    }
    EXPECT_EQ(ids(count, found), in_list);
    EXPECT_EQ(jpatcher_box_checktemp(patcher, a), 0) << "the marks are cleared afterwards";
}

// A walk that called itself for each box would be 5000 calls deep here. The expected count
// includes the starting box.
TEST_F(PatcherMarks, ALongChainIsFollowedWithoutRecursion)
{
    std::vector<t_object *> chain;
    for (int k = 0; k < 5000; ++k) {
        chain.push_back(box(("c" + std::to_string(k)).c_str()));
        if (k)
            connect(chain[k - 1], chain[k]);
    }
    long count = 0;
    t_atom *found = nullptr;
    jpatcher_findconnected(patcher, 1, &chain[0], &count, &found);
    sysmem_freeptr(found);
    EXPECT_EQ(count, 5000);
}

// Two lines join the same boxes in opposite directions, so the moniker must tell them apart by
// direction and by outlet and inlet number.
TEST_F(PatcherMarks, LinesAreMarkedByMoniker)
{
    t_object *a = box("a"), *b = box("b");
    connect(a, b);
    connect(b, a, 1, 1);
    t_object *line = jpatcher_getpatchline(patcher, a, 0, b, 0);
    t_dictionary *m = jpatcher_monikerforobject(patcher, line);
    t_atom arg;
    atom_setobj(&arg, m);
    // No level is pushed first: marks on lines work without one, unlike marks on boxes.
    jpatcher_patchline_marktemp(patcher, 1, &arg);
    long marked = 0;
    for (t_object *l = jpatcher_get_firstline(patcher); l; l = jpatchline_get_nextline(l))
        jpatchline_counttemp(l, &marked);
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(jpatchline_checktemp(line), 1);
    jpatchline_cleartemp(line);
    EXPECT_EQ(jpatchline_checktemp(line), 0);
    object_free(m);
}

// The nesting is patcher, holder box, sub, holder box, inner. The search goes from a patcher to
// the box that holds it, so the top patcher has nowhere to look.
TEST_F(PatcherMarks, ContainmentLooksOutwardsThroughTheHoldingBoxes)
{
    t_object *sub = make_subpatcher(patcher, "sub");
    t_object *inner = make_subpatcher(sub, "inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(jpatcher_containedwithin(inner, gensym("testholder"), 1), 1);
    EXPECT_EQ(jpatcher_containedwithin(inner, gensym("bpatcher"), 0), 0);
    EXPECT_EQ(jpatcher_containedwithin(patcher, gensym("testholder"), 0), 0) << "no holding box";
}

} // namespace
