// Box groups: read from a document and written back, pasted again under
// new ids, copied only when wholly inside the copied boxes, left by boxes
// that go (and gone with fewer than two members), and "boxgroups" of the
// wrong shape read as no groups.
#include "patcher_fixtures.h"

#include <string>
#include <vector>

#include "log_capture.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"

namespace {

using namespace patchertest;

// The fragment has no braces of its own, so a test can add more keys after a comma and then wrap
// the lot, as a patcher in read() or as a bare dictionary for pasting.
const char *const k_three_boxes = R"("boxes":[{"box":{"vylclass":"gbox","id":"obj-1"}},)"
                                  R"({"box":{"vylclass":"gbox","id":"obj-2"}},)"
                                  R"({"box":{"vylclass":"gbox","id":"obj-3"}}])";

// The tests look at groups from three sides that have to agree: group_of asks a box for its
// members, group_count asks the patcher's own list, and saved_groups reads what the writer puts in
// a dictionary.
class BoxGroups : public PatcherTest {
protected:
    void SetUp() override
    {
        // The fixture is set up first, and "gbox" is registered before any document is read, since
        // k_three_boxes names it as the class of its boxes.
        PatcherTest::SetUp();
        box_class("gbox", {0, 1, 1});
    }
    t_object *read(const std::string &keys)
    {
        t_object *p = read_patcher("{\"patcher\":{" + keys + "}}");
        // A null result is handed back without being kept in extra, so the caller has to test for
        // it.
        if (p)
            extra.push_back(p);
        return p;
    }
    // The ids of the members of the newest group holding the box; empty
    // when none holds it.
    static std::vector<std::string> group_of(t_object *box)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        std::vector<std::string> ids;
        // A null box gives an empty list rather than a call on null, so an id that finds no box
        // shows up as a failed comparison.
        if (!box || jboxgroup_boxes_forbox(box, &count, &atoms) != 0)
            return ids;
        for (long k = 0; k < count; ++k)
            ids.push_back(jbox_get_id(static_cast<t_object *>(atom_getobj(atoms + k)))->s_name);
        // The atom array is the caller's to free. The names were copied into strings by then, so
        // the result does not depend on it.
        sysmem_freeptr(atoms);
        return ids;
    }
    static t_object *box(t_object *p, const char *id) { return jpatcher_getboxfromid(p, gensym(id)); }
    static long group_count(t_object *p)
    {
        t_object *list = nullptr;
        // The list is looked up in the patcher and not freed here, because it stays the patcher's.
        // A patcher without one counts as having 0 groups.
        object_obex_lookup(p, gensym("##jboxgrouplist##"), &list);
        return list ? static_cast<long>(linklist_getsize(reinterpret_cast<t_linklist *>(list))) : 0;
    }
    // Flattens the saved groups to text such as "[obj-1 obj-2][obj-2 obj-3]", which keeps the
    // order of groups and members. A missing key gives "none", which differs from the empty text
    // of an array without entries.
    static std::string saved_groups(t_dictionary *d)
    {
        t_object *array = nullptr;
        if (dictionary_getatomarray(d, gensym("boxgroups"), &array) != KERNEL_ERR_NONE)
            return "none";
        std::string text;
        long count = 0;
        t_atom *entries = nullptr;
        atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &entries);
        for (long k = 0; k < count; ++k) {
            long n = 0;
            t_atom *ids = nullptr;
            // Each entry is taken as a dictionary without a check, so this suits what the writer
            // saves and not a raw document, where a group may be a plain array.
            dictionary_getatoms(static_cast<t_dictionary *>(atom_getobj(entries + k)), gensym("boxes"), &n, &ids);
            text += "[";
            for (long i = 0; i < n; ++i)
                text += std::string(i ? " " : "") + atom_getsym(ids + i)->s_name;
            text += "]";
        }
        return text;
    }
};

TEST_F(BoxGroups, GroupsAreReadWrittenAndReadBack)
{
    // The two groups are written in the two accepted forms, and obj-2 is in both, so that asking
    // for its group shows which one is preferred.
    t_object *p = read(std::string(k_three_boxes) + R"(,"boxgroups":[{"boxes":["obj-1","obj-2"]},["obj-2","obj-3"]])");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(group_count(p), 2) << "a plain array of ids is read as a group too";
    EXPECT_EQ(group_of(box(p, "obj-1")), (std::vector<std::string>{"obj-1", "obj-2"}));
    EXPECT_EQ(group_of(box(p, "obj-2")), (std::vector<std::string>{"obj-2", "obj-3"})) << "the newer group answers";
    EXPECT_TRUE(jboxgroup_boxisgrouped(box(p, "obj-3")));
    t_dictionary *saved = save_patcher(p);
    // saved_groups looks under "boxes" in each entry, so this also shows that the group read from
    // a plain array is written in the dictionary form.
    EXPECT_EQ(saved_groups(saved), "[obj-1 obj-2][obj-2 obj-3]");
    t_object *again = read(std::string(k_three_boxes) + R"(,"boxgroups":)" +
                           R"([{"boxes":["obj-1","obj-2"]},{"boxes":["obj-2","obj-3"]}])");
    EXPECT_EQ(saved_groups(save_patcher(again)), saved_groups(saved));
    t_object *none = read(k_three_boxes);
    EXPECT_EQ(saved_groups(save_patcher(none)), "none") << "no groups, no key";
}

TEST_F(BoxGroups, ASecondPasteGroupsTheSecondCopy)
{
    t_dictionary *d = dictionary_fromjson(
        (std::string("{") + k_three_boxes + R"(,"boxgroups":[{"boxes":["obj-1","obj-3"]}]})").c_str());
    ASSERT_NE(d, nullptr);
    // The first paste goes into a patcher without these ids and keeps them. The second finds them
    // taken, so its group has to follow the ids given to the new boxes. Two pastes of three boxes
    // make 6.
    ASSERT_EQ(jpatcher_pastefromdictionary(patcher, d), KERNEL_ERR_NONE);
    ASSERT_EQ(jpatcher_pastefromdictionary(patcher, d), KERNEL_ERR_NONE);
    // The dictionary goes before the groups are looked at, so they must not lean on it.
    object_free(d);
    ASSERT_EQ(jpatcher_get_count(patcher), 6);
    ASSERT_EQ(group_count(patcher), 2);
    std::vector<std::string> first = group_of(box(patcher, "obj-1"));
    EXPECT_EQ(first, (std::vector<std::string>{"obj-1", "obj-3"}));
    // The second copy's boxes got other ids: its group holds those.
    t_object *list = nullptr;
    object_obex_lookup(patcher, gensym("##jboxgrouplist##"), &list);
    // List positions start at 0 and new groups go to the end, so position 1 is the group of the
    // second paste.
    auto *second = static_cast<t_object *>(linklist_getindex(reinterpret_cast<t_linklist *>(list), 1));
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(jboxgroup_boxes_forgroup(second, &count, &atoms), 0);
    ASSERT_EQ(count, 2);
    for (long k = 0; k < count; ++k) {
        t_symbol *id = jbox_get_id(static_cast<t_object *>(atom_getobj(atoms + k)));
        EXPECT_NE(id, gensym("obj-1"));
        EXPECT_NE(id, gensym("obj-3"));
    }
    sysmem_freeptr(atoms);
    // The method answers a number in a pointer-sized result, hence the cast. It counts from 1, so
    // list position 1 answers 2.
    EXPECT_EQ(object_method(second, gensym("getindex")), reinterpret_cast<void *>(2));
}

TEST_F(BoxGroups, ABoxThatGoesLeavesItsGroupsAndAGroupBelowTwoGoes)
{
    t_object *p = read(std::string(k_three_boxes) +
                       R"(,"boxgroups":[["obj-1","obj-2","obj-3"],["obj-1","obj-2"]])");
    ASSERT_EQ(group_count(p), 2);
    // Freeing obj-1 turns the group of three into obj-2 and obj-3, which stays, and the pair into
    // obj-2 alone, which is below two members and goes.
    object_free(box(p, "obj-1"));
    EXPECT_EQ(group_count(p), 1) << "the pair lost a member and went";
    EXPECT_EQ(group_of(box(p, "obj-2")), (std::vector<std::string>{"obj-2", "obj-3"}));
    t_object *list = nullptr;
    object_obex_lookup(p, gensym("##jboxgrouplist##"), &list);
    auto *left = static_cast<t_object *>(linklist_getindex(reinterpret_cast<t_linklist *>(list), 0));
    EXPECT_EQ(object_method(left, gensym("getindex")), reinterpret_cast<void *>(1)) << "renumbered";
    t_atom id;
    atom_setsym(&id, gensym("obj-2"));
    // This time the box goes through the patcher's "remove" message, which takes its id. The last
    // group falls to obj-3 alone and goes, so obj-3 is ungrouped although the box itself remains.
    object_method_typed(p, gensym("remove"), 1, &id, nullptr);
    EXPECT_EQ(group_count(p), 0);
    EXPECT_FALSE(jboxgroup_boxisgrouped(box(p, "obj-3")));
}

TEST_F(BoxGroups, CopiesTakeOnlyGroupsWhollyInsideAndViewCallsFindTheirGroup)
{
    t_object *p = read(std::string(k_three_boxes) + R"(,"boxgroups":[["obj-1","obj-2","obj-3"]])");
    // The calls below choose their boxes by count from the front of this array, or by offset: all
    // + 2 with a count of 1 is obj-3 alone.
    t_object *all[] = {box(p, "obj-1"), box(p, "obj-2"), box(p, "obj-3")};
    t_dictionary *part = dictionary_new(), *whole = dictionary_new();
    patcherview_appendgroupstodictionary(nullptr, part, 2, all);
    patcherview_appendgroupstodictionary(nullptr, whole, 3, all);
    EXPECT_EQ(saved_groups(part), "none");
    EXPECT_EQ(saved_groups(whole), "[obj-1 obj-2 obj-3]");
    object_free(part);
    object_free(whole);

    t_linklist *doomed = nullptr;
    // Taking one box from a group of three leaves two, so no group is lost. Taking two leaves one,
    // so the group would go and is listed in doomed.
    EXPECT_EQ(patcherview_removalwoulddeletegroup(nullptr, 1, all, &doomed), 0);
    EXPECT_EQ(patcherview_removalwoulddeletegroup(nullptr, 2, all, &doomed), 1);
    ASSERT_NE(doomed, nullptr);
    // Only the list is given up here. The group in it must live on, because the calls below still
    // find and change it.
    object_free(doomed);
    t_linklist *found = patcherview_getgroupsforboxes(nullptr, 1, all + 2);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(linklist_getsize(found), 1);
    object_free(found);

    long count = 0;
    t_atom *before = nullptr;
    EXPECT_EQ(patcherview_removefromgroup_withboxes(nullptr, 1, all, &count, &before), 0);
    EXPECT_EQ(count, 3) << "the members before the change";
    sysmem_freeptr(before);
    EXPECT_EQ(group_of(all[1]), (std::vector<std::string>{"obj-2", "obj-3"}));
    t_atom *added = nullptr;
    // All three boxes are offered but obj-2 and obj-3 are already members, so only obj-1 is added
    // and counted. It goes to the end, which gives the order obj-2, obj-3, obj-1.
    EXPECT_EQ(patcherview_appendtogroup_withboxes(nullptr, 3, all, &count, &added), 0);
    EXPECT_EQ(count, 1);
    sysmem_freeptr(added);
    EXPECT_EQ(group_of(all[0]), (std::vector<std::string>{"obj-2", "obj-3", "obj-1"}));
    EXPECT_EQ(patcherview_appendtogroup_withboxes(nullptr, 3, all, nullptr, nullptr), -1) << "nothing to add";
}

TEST_F(BoxGroups, TheMessageAndTheLogMakeAndCountGroups)
{
    t_object *p = read(k_three_boxes);
    // Logging has to begin before the message is sent for the new group to be counted.
    jboxgroup_beginlognewgroups();
    t_atom args[2];
    atom_setobj(args, box(p, "obj-1"));
    atom_setobj(args + 1, box(p, "obj-3"));
    object_method_typed(p, gensym("newboxgroup"), 2, args, nullptr);
    EXPECT_EQ(jboxgroup_loggedgroupscount(), 1);
    long count = 0;
    t_atom *atoms = nullptr;
    EXPECT_EQ(jboxgroup_boxes_forloggedgroup(0, &count, &atoms), 0);
    EXPECT_EQ(count, 2);
    sysmem_freeptr(atoms);
    // Logged groups are numbered from 0, so with one logged, 1 is past the end.
    EXPECT_EQ(jboxgroup_boxes_forloggedgroup(1, &count, &atoms), -1);
    jboxgroup_endlognewgroups();
    EXPECT_EQ(jboxgroup_loggedgroupscount(), 0);
    // A group needs boxes and a patcher: a count of 0 and a null patcher are each refused with -1.
    EXPECT_EQ(jboxgroup_newforpatcherview(nullptr, p, 0, nullptr), -1);
    EXPECT_EQ(jboxgroup_newforpatcherview(nullptr, nullptr, 2, nullptr), -1);
}

TEST_F(BoxGroups, BoxGroupsOfTheWrongShapeMakeNoGroups)
{
    struct Case {
        const char *keys;
        // The number of log lines expected to mention a group. The row with 7 has seven bad
        // entries and one line for each; in its sixth entry the line is for the 7, not for "nope".
        size_t errors;
    } cases[] = {
        {R"("boxgroups":5)", 1},
        {R"("boxgroups":"obj-1")", 1},
        {R"("boxgroups":{"boxes":["obj-1","obj-2"]})", 1},
        // Entries that are no group, and groups with an id that is not a
        // name: each is reported.  An id that finds no box is not.
        {R"("boxgroups":[1,"obj-1",null,{"ids":["obj-1"]},{"boxes":3},{"boxes":["nope",7]},[[["obj-1"]]]])", 7},
        {R"("boxgroups":[{"boxes":["nope","gone"]}])", 0},
    };
    for (const Case &c : cases) {
        // A new capture for each case keeps the lines of one document out of the count of the
        // next.
        LogCapture log;
        t_object *p = read(std::string(k_three_boxes) + "," + c.keys);
        ASSERT_NE(p, nullptr) << c.keys;
        // Bad groups do not spoil the rest of the document: the three boxes are still read.
        EXPECT_EQ(jpatcher_get_count(p), 3) << c.keys;
        EXPECT_EQ(group_count(p), 0) << c.keys;
        size_t reported = 0;
        for (const std::string &line : log.lines())
            reported += line.find("group") != std::string::npos ? 1 : 0;
        EXPECT_EQ(reported, c.errors) << c.keys;
    }
}

} // namespace
