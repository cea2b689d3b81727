// Box groups through the controller's box edits: a removal dissolves the
// groups it would leave with fewer than two members (one undo brings boxes
// and groups back), a paste records the groups it made and makes one group
// of a {"group": ...} dictionary, a replace keeps the groups of the boxes it
// replaces, and files pasted at a point or into a subpatcher.
#include "editing_fixtures.h"

#include <algorithm>
#include <fstream>

#include "temp_home.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/legacy.h"

namespace {

using namespace editingtest;

// Checks that box groups survive, dissolve or come back correctly when the controller removes,
// pastes or replaces boxes. Tests compare `saved_form` before an edit with the form after its
// undo, and the form after the edit with the one after redo, while `group_of` and `group_count`
// ask the live patcher about its groups. `group` and `remove` call `next_edit` first, which moves
// the shared time `now` on; tests that call the controller directly have to do so themselves.
class GroupPastes : public EditingTest {
protected:
    void next_edit()
    {
        at(now += 1000.0);
    }
    // The ids of the members of the newest group holding the box, sorted.
    std::vector<std::string> group_of(const char *id) const
    {
        std::vector<std::string> ids;
        t_object *b = jpatcher_getboxfromid(patcher, gensym(id));
        // Stays 0 unless the lookup succeeds, so a box that is gone and a box without a group both
        // give an empty list.
        long n = 0;
        t_atom *atoms = nullptr;
        if (b && jboxgroup_boxes_forbox(b, &n, &atoms) == 0)
            for (long k = 0; k < n; ++k)
                ids.push_back(jbox_get_id(static_cast<t_object *>(atom_getobj(atoms + k)))->s_name);
        // The atom array belongs to the caller, so it is released here once the ids have been
        // copied into strings.
        sysmem_freeptr(atoms);
        // Makes the result independent of the order in which the group holds its members. Expected
        // lists therefore have to be written in alphabetical order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    void group(std::vector<t_object *> boxes)
    {
        next_edit();
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on and fails
        // again at its own checks.
        ASSERT_EQ(jpatchercontroller_jboxgroup_create(controller, long(boxes.size()), boxes.data()), 0);
    }
    t_atom_long remove(std::vector<t_object *> boxes)
    {
        next_edit();
        std::vector<t_atom> atoms;
        for (t_object *b : boxes)
            atoms.push_back(atom_of(b));
        return jpatchercontroller_removeobjects(controller, long(atoms.size()), atoms.data());
    }
    long group_count() const
    {
        // Groups are found through their boxes, so one that holds no box of this patcher isn't
        // counted. A group shared by several boxes counts once: a pair gives 1, not 2. No list at
        // all counts as 0.
        t_linklist *all = nullptr;
        std::vector<t_object *> boxes;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            boxes.push_back(b);
        all = patcherview_getgroupsforboxes(nullptr, long(boxes.size()), boxes.data());
        long n = all ? long(linklist_getsize(all)) : 0;
        if (all)
            object_free(all);
        return n;
    }

    double now = 1000.0;
    using Ids = std::vector<std::string>;
};

TEST_F(GroupPastes, ARemovalDissolvesTheGroupsItWouldEmptyInOneUndoableStep)
{
    struct Case {
        const char *name;
        std::vector<Ids> groups;
        Ids removed;
        std::vector<Ids> after; // the group of each box named first in `groups`, after the removal
    };
    // A group lives on while two members remain: three less one keeps a and b together, two less
    // one dissolves. In the third case a and c both survive, each alone, and both report no group.
    const Case cases[] = {
        {"one of two", {{"a", "b"}}, {"a"}, {{}}},
        {"one of three", {{"a", "b", "c"}}, {"c"}, {{"a", "b"}}},
        {"a member of each of two groups", {{"a", "b"}, {"c", "d"}}, {"b", "d"}, {{}, {}}},
        {"an ungrouped box", {{"a", "b"}}, {"e"}, {{"a", "b"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown(); // a fresh patcher for each case
        SetUp();
        // `SetUp` doesn't touch this member, as the fixture object stays the same through the
        // loop, so it is put back by hand to its starting value.
        now = 1000.0;
        double x = 0;
        // All five boxes exist in every case, at x 60, 120 and so on up to 300. Those not named in
        // `groups` stay ungrouped.
        for (const char *id : {"a", "b", "c", "d", "e"})
            box(id, x += 60);
        for (const Ids &g : c.groups) {
            std::vector<t_object *> members;
            for (const std::string &id : g)
                members.push_back(jpatcher_getboxfromid(patcher, gensym(id.c_str())));
            group(members);
        }
        // Taken after the groups are made, so a single undo has to lead back to the grouped state
        // and no further.
        const std::string before = saved_form();
        std::vector<t_object *> doomed;
        for (const std::string &id : c.removed)
            doomed.push_back(jpatcher_getboxfromid(patcher, gensym(id.c_str())));
        ASSERT_EQ(remove(doomed), 0);
        // `after[k]` belongs to `groups[k]`, so both lists need the same length.
        for (size_t k = 0; k < c.groups.size(); ++k)
            EXPECT_EQ(group_of(c.groups[k].front().c_str()), c.after[k]);
        jpatchercontroller_undo(controller);
        EXPECT_EQ(saved_form(), before) << "boxes and groups come back in one step";
        // Compares with the list as written in the case, which works because its ids are already
        // sorted.
        for (const Ids &g : c.groups)
            EXPECT_EQ(group_of(g.front().c_str()), g);
        jpatchercontroller_redo(controller);
        for (size_t k = 0; k < c.groups.size(); ++k)
            EXPECT_EQ(group_of(c.groups[k].front().c_str()), c.after[k]);
    }
}

TEST_F(GroupPastes, AGroupEntryPastesAsOneNewGroupThatUndoAndRedoFollow)
{
    // A box that was there before the paste, to show that undo takes away only what the paste
    // added.
    box("keep", 0);
    t_dictionary *d = dictionary_fromjson(R"({"group":{"name":"pair","patcher":{"boxes":[
        {"box":{"vylclass":"ebox","id":"p-1","patching_rect":[10,10,40,20]}},
        {"box":{"vylclass":"ebox","id":"p-2","patching_rect":[80,10,40,20]}}]}}})");
    ASSERT_NE(d, nullptr);
    next_edit();
    jpatchercontroller_pastedictobjat(controller, d, 200, 100);
    // Freed before undo and redo, so redo has to work from what the controller recorded and not
    // from the test's dictionary.
    object_free(d);
    // The pasted boxes are found as those that aren't "keep", since a paste may give them other
    // ids than the dictionary's. Later checks use the ids in `pair`, not these pointers, because
    // undo removes the boxes.
    std::vector<t_object *> made;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        if (jbox_get_id(b) != gensym("keep"))
            made.push_back(b);
    ASSERT_EQ(made.size(), 2u);
    const Ids pair = group_of(jbox_get_id(made[0])->s_name);
    EXPECT_EQ(pair.size(), 2u);
    EXPECT_EQ(group_count(), 1);
    const std::string after = saved_form();
    jpatchercontroller_undo(controller);
    EXPECT_EQ(group_count(), 0);
    EXPECT_EQ(jpatcher_get_firstobject(patcher), jpatcher_getboxfromid(patcher, gensym("keep")));
    EXPECT_EQ(jbox_get_nextobject(jpatcher_get_firstobject(patcher)), nullptr) << "the pasted boxes went";
    jpatchercontroller_redo(controller);
    EXPECT_EQ(saved_form(), after);
    EXPECT_EQ(group_of(pair.front().c_str()), pair);
}

TEST_F(GroupPastes, GroupsSavedInAPastedDocumentAreMadeAgainByRedo)
{
    // Here the document carries its own group list, which names two of the three boxes. The count
    // of 1 therefore comes from "boxgroups" and not from the paste as a whole.
    t_dictionary *d = dictionary_fromjson(R"({"boxes":[
        {"box":{"vylclass":"ebox","id":"q-1","patching_rect":[10,10,40,20]}},
        {"box":{"vylclass":"ebox","id":"q-2","patching_rect":[80,10,40,20]}},
        {"box":{"vylclass":"ebox","id":"q-3","patching_rect":[150,10,40,20]}}],
        "boxgroups":[{"boxes":["q-1","q-2"]}]})");
    next_edit();
    jpatchercontroller_pastedictobjat(controller, d, 0, 0);
    object_free(d);
    EXPECT_EQ(group_count(), 1);
    const std::string after = saved_form();
    jpatchercontroller_undo(controller);
    EXPECT_EQ(group_count(), 0);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(saved_form(), after) << "the group comes back with its boxes";
    EXPECT_EQ(group_count(), 1);
}

TEST_F(GroupPastes, AReplacedBoxKeepsItsGroupAndUndoGivesTheOldOneBackInIt)
{
    box_class("otherkind", {0, 2, 2});
    t_object *a = box("obj-a", 0), *b = box("obj-b", 60);
    group({a, b});
    const std::string before = saved_form();
    // The new box has neither id nor rectangle of its own; the checks below find it under the id
    // of the box it replaced.
    t_dictionary *doc = dictionary_fromjson(R"({"boxes":[{"box":{"vylclass":"otherkind"}}]})");
    t_atom target = atom_of(b);
    next_edit();
    jpatchercontroller_begintransaction(controller, "replace");
    EXPECT_EQ(jpatchercontroller_replaceboxes(controller, doc, 1, &target, 0), 0);
    jpatchercontroller_endtransaction(controller);
    object_free(doc);
    // Looked up by id again, because `b` points to the box that was replaced.
    EXPECT_EQ(object_classname(jpatcher_getboxfromid(patcher, gensym("obj-b"))), gensym("otherkind"));
    EXPECT_EQ(group_of("obj-a"), (Ids{"obj-a", "obj-b"}));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(saved_form(), before);
    EXPECT_EQ(group_of("obj-b"), (Ids{"obj-a", "obj-b"}));
}

TEST_F(GroupPastes, FilesPasteAtAPointAsAGroupOrIntoASubpatcher)
{
    TempHome home;
    // The top-left corner of the two boxes is 300, 300. Pasting at 50, 40 shifts both by -250,
    // -260, so they land on 50, 40 and 110, 60 and keep their distance.
    const std::string file = home.file("docs/two.vylpat", R"({"patcher":{"boxes":[
        {"box":{"vylclass":"ebox","id":"f-1","patching_rect":[300,300,40,20]}},
        {"box":{"vylclass":"ebox","id":"f-2","patching_rect":[360,320,40,20]}}]}})");
    ArrayView *view = new_array_view();
    jpatchercontroller_setpatcherview(controller, &view->ob);
    next_edit();
    EXPECT_EQ(jpatchercontroller_dopastefileat(controller, file.c_str(), 0, 1, 50, 40), 0);
    // The view is taken off the controller before it is freed, so the controller isn't left
    // pointing to it during the later pastes.
    jpatchercontroller_setpatcherview(controller, nullptr);
    object_free(&view->ob);
    std::vector<t_object *> made;
    // Start far beyond any place used here, so the first box always replaces them.
    double left = 1e9, top = 1e9;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b)) {
        made.push_back(b);
        left = std::min(left, rect_of(b).x);
        top = std::min(top, rect_of(b).y);
    }
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(left, 50) << "the top-left lands on the point";
    EXPECT_EQ(top, 40);
    EXPECT_EQ(group_of(jbox_get_id(made[1])->s_name).size(), 2u) << "pasted as one group";
    t_pt offset{};
    jpatcher_getoffset(patcher, &offset);
    EXPECT_EQ(offset.x, 0);

    next_edit();
    // The answer is 0 for a missing file too, so only the number of boxes shows that nothing was
    // pasted.
    EXPECT_EQ(jpatchercontroller_pastefileat(controller, (home.path() + "/docs/missing.vylpat").c_str(), 0, 5, 5), 0);
    long count = 0;
    for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
        ++count;
    EXPECT_EQ(count, 2) << "a missing file pastes nothing";

    t_object *sub = make_text("@vylclass newobj @text p");
    ASSERT_NE(sub, nullptr);
    // The target is the object inside the box, not the box itself; the same object is then asked
    // for its patcher, where the two boxes must be.
    EXPECT_EQ(jpatchercontroller_pastefileintoobject(controller, jbox_get_object(sub), file.c_str()), 0);
    long index = 0;
    t_object *inner = object_subpatcher(jbox_get_object(sub), &index, nullptr);
    ASSERT_NE(inner, nullptr);
    count = 0;
    for (t_object *b = jpatcher_get_firstobject(inner); b; b = jbox_get_nextobject(b))
        ++count;
    EXPECT_EQ(count, 2);
}

} // namespace
