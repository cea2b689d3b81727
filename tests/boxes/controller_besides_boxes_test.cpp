// The controller's edits of what lies beside the boxes: an object's
// snapshots (in a stand-in snapshot list), the hub's parameter banks, box
// groups and the parameter mappings; what each records, and that undo and
// redo give the state back.
#include "editing_fixtures.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "host_device_stand_in.h"
#include "vyl/internal/jboxgroup.h"
#include "vyl/internal/parameter.h"

namespace {

using namespace editingtest;

// ---- A snapshot list stand-in: containers are dictionaries whose "ID"
// symbol is their id; like the real list it keeps copies of what it is
// handed, and it keeps every message it is sent. ----

struct FakeSnapshots {
    t_object ob;
};

// The list owns the dictionary and must free it when the entry goes. The id repeats the
// dictionary's "ID" so that a search need not open it.
struct Container {
    t_symbol *id;
    t_dictionary *d;
};

// Lives for the whole run, so the fixture has to empty it around each test.
std::vector<Container> &containers()
{
    static std::vector<Container> list;
    return list;
}

// Insertions and deletions add a line here, such as "insert 2 1" for container 2 inserted with the
// replay flag set. Tests read the last line to see which message an undo or redo sent.
std::vector<std::string> &list_messages()
{
    static std::vector<std::string> heard;
    return heard;
}

t_symbol *id_of(t_dictionary *d)
{
    t_symbol *id = gensym("");
    dictionary_getsym(d, gensym("ID"), &id);
    return id;
}

// Compares symbol pointers, which works because gensym gives one symbol per name. An unknown id
// gives end(), which must be checked before it is dereferenced.
std::vector<Container>::iterator find_container(t_symbol *id)
{
    return std::find_if(containers().begin(), containers().end(), [id](const Container &c) { return c.id == id; });
}

t_symbol *fake_getcontainerid(FakeSnapshots *, t_dictionary *d)
{
    return id_of(d);
}

// Hands out the list's own dictionary, not a copy, so the caller must not free it or keep it past
// a deletion.
t_dictionary *fake_getcontainerbyid(FakeSnapshots *, t_symbol *id)
{
    auto found = find_container(id);
    return found == containers().end() ? nullptr : found->d;
}

// Counts from 0. An unknown id gives the size of the list, one past the last valid position.
t_atom_long fake_getcontainerposition(FakeSnapshots *, t_symbol *id)
{
    return find_container(id) - containers().begin();
}

// Stores a clone, so the dictionary passed in stays the caller's to free. The position must lie
// between 0 and the size of the list, as it is added to begin() unchecked.
void fake_insertcontainer(FakeSnapshots *, t_dictionary *d, t_atom_long position, t_atom_long replayed)
{
    containers().insert(containers().begin() + position, {id_of(d), dictionary_clone(d)});
    list_messages().push_back("insert " + std::string(id_of(d)->s_name) + " " + std::to_string(replayed));
}

void fake_deletecontainerandfile(FakeSnapshots *, t_symbol *id)
{
    auto found = find_container(id);
    if (found == containers().end())
        return;
    // The dictionary is freed while the iterator is still valid, because erasing the entry drops
    // just the pointer. An unknown id has returned by now and leaves no message.
    object_free(found->d);
    containers().erase(found);
    list_messages().push_back("deleteandfile " + std::string(id->s_name));
}

void fake_namecontainer(FakeSnapshots *, t_symbol *id, t_symbol *name)
{
    auto found = find_container(id);
    if (found != containers().end())
        dictionary_appendsym(found->d, gensym("name"), name);
}

// The position is counted after the container has been taken out. With containers 1 and 2, moving
// 2 to position 0 gives 2, 1.
void fake_movecontainer(FakeSnapshots *, t_symbol *id, t_atom_long position)
{
    auto found = find_container(id);
    if (found == containers().end())
        return;
    // Copied out first, since erasing invalidates the iterator. The dictionary pointer travels
    // with the copy, so nothing is cloned or freed.
    const Container moved = *found;
    containers().erase(found);
    containers().insert(containers().begin() + position, moved);
}

// Registers the class and makes its one instance on the first call, then returns that same object
// each time. The selectors are the names under which the controller reaches the functions above.
t_object *fake_list()
{
    static t_object *list = [] {
        t_class *c = class_new("testsnapshots", nullptr, nullptr, sizeof(FakeSnapshots), nullptr, 0);
        class_addmethod(c, as_method(fake_getcontainerid), "getcontainerid", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(fake_getcontainerbyid), "getcontainerbyid", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(fake_getcontainerposition), "getcontainerposition", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(fake_insertcontainer), "insertcontainer", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(fake_deletecontainerandfile), "deletecontainerandfile", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(fake_namecontainer), "namecontainer", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(fake_movecontainer), "movecontainer", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    return list;
}

// Added to the box class as its "snapshotlist" method. Every box of that class answers with the
// same list, so tests with one owner are enough.
t_object *snapshot_list_of(TestBox *)
{
    return fake_list();
}

// Turns a number into a symbol of its digits, so 7 becomes "7", the form in which ids are stored
// and compared.
t_symbol *id(t_atom_long n)
{
    return gensym(std::to_string(n).c_str());
}

// The new dictionary belongs to the caller. When a test pushes it straight into containers() the
// list takes it over, but after an insert message the caller still has to free it.
t_dictionary *container(t_atom_long n, const char *name)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("ID"), id(n));
    dictionary_appendsym(d, gensym("name"), gensym(name));
    return d;
}

// Gives the list in order as "id:name", for example "2:s2", so one comparison checks contents,
// names and positions together. A container without a name shows "?".
std::vector<std::string> listed()
{
    std::vector<std::string> names;
    for (const Container &c : containers()) {
        t_symbol *name = nullptr;
        dictionary_getsym(c.d, gensym("name"), &name);
        names.push_back(std::string(c.id->s_name) + ":" + (name ? name->s_name : "?"));
    }
    return names;
}

// Gives each test an empty snapshot list, a box class that answers with that list, and a clock
// that spaces the edits. The fixtures for banks, groups and mappings build on it.
class BesidesBoxes : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        t_class *c = box_class("snapbox");
        // The class may have kept the method from an earlier test, so it is added just when it is
        // absent.
        if (!class_getmethod_object(c, gensym("snapshotlist")))
            class_addmethod(c, as_method(snapshot_list_of), "snapshotlist", ATOMTYPE_CANT, 0);
        // The entries hold plain pointers, so the dictionaries have to be freed before the vector
        // is cleared or they would leak.
        for (const Container &kept : containers())
            object_free(kept.d);
        containers().clear();
        list_messages().clear();
    }
    void TearDown() override
    {
        for (const Container &kept : containers())
            object_free(kept.d);
        containers().clear();
        EditingTest::TearDown();
    }
    t_object *snapbox()
    {
        return make_text("@vylclass snapbox @id snap @patching_rect 0 0 40 20");
    }
    // Each edit a second after the one before, so that none joins another.
    void next_edit()
    {
        at(now += 1000.0);
    }

    // The time of the latest edit, in milliseconds. It is raised before use, so the first edit
    // happens at 2000.
    double now = 1000.0;
};

TEST_F(BesidesBoxes, ADeletedSnapshotComesBackAtItsPlaceAndARedoDeletesItWithItsFile)
{
    t_object *owner = snapbox();
    // Filled directly, not through the controller, so the deletion below is the edit on top of the
    // history and the message log starts empty.
    for (t_atom_long n : {1, 2, 3})
        containers().push_back({id(n), container(n, ("s" + std::to_string(n)).c_str())});
    next_edit();
    // Takes the middle one of three, so an undo that merely appended it would give 1, 3, 2 and
    // fail.
    jpatchercontroller_deletesnapshot(controller, owner, id(2), 1);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1:s1", "3:s3"}));
    EXPECT_EQ(jpatchercontroller_topundocategory(controller), gensym("snapshotlist"));

    jpatchercontroller_undo(controller);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1:s1", "2:s2", "3:s3"})) << "a copy, back at its position";
    EXPECT_EQ(list_messages().back(), "insert 2 1") << "inserted as a replay";
    jpatchercontroller_redo(controller);
    EXPECT_EQ(listed(), (std::vector<std::string>{"1:s1", "3:s3"}));
    EXPECT_EQ(list_messages().back(), "deleteandfile 2");
}

TEST_F(BesidesBoxes, ARenamedSnapshotIsUndoneUnderTheDeletionsLabel)
{
    t_object *owner = snapbox();
    containers().push_back({id(7), container(7, "before")});
    next_edit();
    jpatchercontroller_namesnapshot(controller, owner, id(7), gensym("before"), gensym("after"));
    EXPECT_EQ(listed(), std::vector<std::string>{"7:after"});
    // The undo entry of a rename carries the name "deletesnapshot", so the label alone does not
    // tell the two edits apart.
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "deletesnapshot");
    jpatchercontroller_undo(controller);
    EXPECT_EQ(listed(), std::vector<std::string>{"7:before"});
    jpatchercontroller_redo(controller);
    EXPECT_EQ(listed(), std::vector<std::string>{"7:after"});

    next_edit();
    t_dictionary *added = container(8, "added");
    // Position 0 puts the new snapshot ahead of 7, so the order in the list shows that the
    // position was used.
    jpatchercontroller_addsnapshot(controller, owner, added, 0);
    object_free(added); // the list took a copy
    EXPECT_EQ(listed(), (std::vector<std::string>{"8:added", "7:after"}));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(listed(), std::vector<std::string>{"7:after"}) << "an addition is undone by deleting it";
}

TEST_F(BesidesBoxes, ASnapshotRecordAloneNamesTheObjectByMonikerAndCopiesItsDictionary)
{
    t_object *owner = snapbox();
    containers().push_back({id(1), container(1, "one")});
    containers().push_back({id(2), container(2, "two")});
    struct Case {
        const char *what;
        t_invocation *record;
        std::vector<std::string> after;
    };
    // Each record is run in turn on the list the one before left.
    Case cases[] = {
        {"namesnapshot",
         jpatchercontroller_namesnapshotinvocation(controller, owner, id(2), gensym("two"), gensym("deux")),
         {"1:one", "2:deux"}},
        {"movesnapshot", jpatchercontroller_movesnapshotinvocation(controller, owner, id(2), 0), {"2:deux", "1:one"}},
        {"deletesnapshot", jpatchercontroller_deletesnapshotinvocation(controller, owner, id(1), 1), {"2:deux"}},
    };
    for (Case &c : cases) {
        ASSERT_NE(c.record, nullptr) << c.what;
        EXPECT_EQ(c.record->i_selector, gensym(c.what));
        ASSERT_TRUE(atomisdictionary(c.record->i_argv)) << c.what << ": the object as its moniker";
        // The first argument is a description of the object, not a pointer to it. Resolving it
        // against the patcher must lead back to the same box.
        EXPECT_EQ(jpatcher_objectformoniker(patcher, static_cast<t_object *>(atom_getobj(c.record->i_argv))), owner);
        invocation_invoke(c.record);
        EXPECT_EQ(listed(), c.after) << c.what;
        // Invoking a record does not use it up, so the test frees it.
        object_free(c.record);
    }

    t_dictionary *d = container(3, "three");
    t_invocation *made[] = {jpatchercontroller_addsnapshotinvocation(controller, owner, d, 4),
                            jpatchercontroller_replacesnapshotinvocation(controller, owner, id(3), d)};
    // Where the dictionary stands among the arguments: second in the record that adds, third in
    // the one that replaces, where the id comes before it.
    const long dictionary_at[] = {1, 2};
    for (int k = 0; k < 2; ++k) {
        ASSERT_NE(made[k], nullptr);
        t_atom *kept = made[k]->i_argv + dictionary_at[k];
        ASSERT_TRUE(atomisdictionary(kept));
        // A different pointer with the same ID shows a copy, so the caller may free its dictionary
        // while the record lives on.
        EXPECT_NE(atom_getobj(kept), static_cast<void *>(d)) << "a copy";
        EXPECT_EQ(id_of(static_cast<t_dictionary *>(atom_getobj(kept))), id(3));
        object_free(made[k]);
    }
    object_free(d);
    // Without an object there is nothing to describe, so no record is made and the answer is null.
    EXPECT_EQ(jpatchercontroller_namesnapshotinvocation(controller, nullptr, id(1), gensym("a"), gensym("b")), nullptr);
}

// Adds a parameter hub with an empty set of banks, a box to name as the owner of the edits, and
// seven parameters whose names the bank slots can use.
class BankEdits : public BesidesBoxes {
protected:
    void SetUp() override
    {
        BesidesBoxes::SetUp();
        parameter_init();
        // Only a device of the host program has banks.
        host = std::make_unique<HostDeviceStandIn>(patcher);
        hub = parameter_get_hub_for_patcher(patcher, 1);
        owner = box("obj-banks", 0);
        // The parameters the banks' slots name.
        double x = 50;
        for (const char *name : {"p1", "p2", "gain", "pan", "x", "y", "z"}) {
            // A parameter is made on a box of its own with the same name. The position is raised
            // first, so the boxes stand at 100, 150 and so on up to 400.
            t_object *r = static_cast<t_object *>(object_new(gensym("nobox"), gensym("param_object"), box(name, x += 50)));
            object_attr_setsym(r, gensym("parameter_longname"), gensym(name));
            records.push_back(r);
        }
        // A device saved without banks (else it would get one from the
        // mapping indexes).
        t_dictionary *none = dictionary_new();
        t_atom a;
        atom_setobj(&a, none);
        object_attr_setvalueof(hub, gensym("parameterbanks_state"), 1, &a);
        object_free(none);
    }
    void TearDown() override
    {
        for (t_object *r : records)
            object_free(r);
        // Takes away hooks that a test may have put in, as the long-name test does, so the next
        // test does not look parameters up through them.
        jpatcher_set_parameter_hooks(nullptr);
        BesidesBoxes::TearDown();
        host.reset();
    }
    // Sends box, index, name and then the slots, after moving the clock on so that the edit stands
    // alone in the history. The tests use index -1 to append a bank.
    t_atom_long bank_message(const char *selector, t_atom_long index, const char *name, std::vector<const char *> slots)
    {
        std::vector<t_atom> atoms(3);
        atom_setobj(&atoms[0], owner);
        atom_setlong(&atoms[1], index);
        atom_setsym(&atoms[2], gensym(name));
        for (const char *slot : slots) {
            atoms.emplace_back();
            atom_setsym(&atoms.back(), gensym(slot));
        }
        // A null name means the message takes just the box and the index, as for a deletion, so
        // the name and any slots are cut off.
        atoms.resize(name ? atoms.size() : 2);
        next_edit();
        return call(selector, atoms);
    }
    // The controller's atom message as registered, with its answer.
    t_atom_long call(const char *selector, std::vector<t_atom> &atoms)
    {
        auto fn = reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, long, t_atom *)>(
            reinterpret_cast<void (*)()>(zgetfn(controller, gensym(selector))));
        // As in the other attribute tests, -7 means the selector is not registered, which no test
        // expects.
        return fn ? fn(controller, gensym(selector), static_cast<long>(atoms.size()), atoms.data()) : -7;
    }
    // Writes each bank as its name and eight slots, with an empty slot read back as "-". A bank
    // "d" holding p1 and p2 becomes "d p1 p2 - - - - - -", so a string comparison covers the whole
    // bank.
    std::vector<std::string> banks() const
    {
        std::vector<std::string> found;
        for (long k = 0; k < param_banks_getbankcount(hub); ++k) {
            t_atom slots[8];
            param_banks_getbankparamnames(hub, k, 8, slots);
            std::string text = param_banks_getbankname(hub, k)->s_name;
            for (const t_atom &slot : slots)
                text += std::string(" ") + atom_getsym(&slot)->s_name;
            found.push_back(text);
        }
        return found;
    }
    t_object *hub = nullptr;
    t_object *owner = nullptr;
    std::unique_ptr<HostDeviceStandIn> host;
    std::vector<t_object *> records;
};

TEST_F(BankEdits, ABankAppendedIsUndoneByDeletingTheBankAtTheOldCount)
{
    for (const char *name : {"a", "b", "c"})
        bank_message("parameterbanks_newbank", -1, name, {"p1"});
    ASSERT_EQ(banks().size(), 3u);
    EXPECT_EQ(bank_message("parameterbanks_newbank", -1, "d", {"p1", "p2"}), 0);
    t_invocation *undo = entry(top_command()->c_undo, 0);
    EXPECT_EQ(undo->i_selector, gensym("parameterbanks_deletebank"));
    // Three banks take the indexes 0 to 2, so the appended one has 3. The undo must name that
    // index, since the -1 that was sent says nothing about which bank to delete.
    EXPECT_EQ(atom_getlong(undo->i_argv + 1), 3) << "the index the appended bank took";
    jpatchercontroller_undo(controller);
    EXPECT_EQ(banks().size(), 3u);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(banks().back(), "d p1 p2 - - - - - -");
}

TEST_F(BankEdits, UndoingADeletionGivesTheBankItsNameAndEightSlots)
{
    // The empty slot in the middle must keep its place, so that pan stays third and does not move
    // up beside gain.
    bank_message("parameterbanks_newbank", -1, "first", {"gain", "", "pan"});
    bank_message("parameterbanks_newbank", -1, "second", {"x"});
    const std::vector<std::string> before = banks();
    EXPECT_EQ(before[0], "first gain - pan - - - - -");
    // Deletes the first bank, so the undo has to put it back in front of "second" and not at the
    // end.
    EXPECT_EQ(bank_message("parameterbanks_deletebank", 0, nullptr, {}), 0);
    EXPECT_EQ(banks(), std::vector<std::string>{before[1]});
    jpatchercontroller_undo(controller);
    EXPECT_EQ(banks(), before);

    // Replaces both the name and the slots of the second bank, so the undo must bring back
    // "second" with x in its first slot.
    EXPECT_EQ(bank_message("parameterbanks_editbank", 1, "renamed", {"y", "z"}), 0);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(banks(), before) << "an edit is undone to the bank as it was";
}

TEST_F(BankEdits, AnEditWithoutAHubOrAtomsAnswersMinusOne)
{
    std::vector<t_atom> box_only(1);
    atom_setobj(&box_only[0], owner);
    // The index is missing, so the message is refused before a bank is looked for.
    EXPECT_EQ(call("parameterbanks_deletebank", box_only), -1);
    t_object *other = new_patcher();
    box_only.emplace_back();
    atom_setlong(&box_only.back(), 0);
    // Looked up by hand because call() always sends to the fixture's own controller, while this
    // message must go to the patcher that has no hub.
    auto fn = reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, long, t_atom *)>(
        reinterpret_cast<void (*)()>(zgetfn(jpatcher_get_controller(other), gensym("parameterbanks_deletebank"))));
    EXPECT_EQ(fn(jpatcher_get_controller(other), gensym("parameterbanks_deletebank"), 2, box_only.data()), -1)
        << "a patcher without a hub";
    object_free(other);
    EXPECT_EQ(bank_message("parameterbanks_deletebank", 5, nullptr, {}), -1) << "no such bank";
}

// A parameter stand-in found by its long name, with one number attribute.
struct StandInParameter {
    t_object ob;
    t_symbol *longname;
    t_atom_long steps;
};

// Returns a reference to the pointer so that a test can set it. While it is null, the lookup below
// finds nothing.
StandInParameter *&stand_in()
{
    static StandInParameter *parameter = nullptr;
    return parameter;
}

// Compares with the long name the parameter has now, so after a rename the old name no longer
// finds it. The undo below depends on this.
t_object *stand_in_named(t_object *, t_symbol *longname)
{
    StandInParameter *p = stand_in();
    return p && p->longname == longname ? &p->ob : nullptr;
}

TEST_F(BankEdits, AParameterAttributeChangeIsUndoneByTheLongNameItHasAfterwards)
{
    static t_class *c = [] {
        t_class *made = class_new("tstandinparam", nullptr, nullptr, sizeof(StandInParameter), nullptr, 0);
        // The attributes are tied to the struct's fields by offset, so a change made through the
        // controller can be read directly from the struct.
        class_addattr(made, attr_offset_new("parameter_longname", gensym("symbol"), 0, nullptr, nullptr,
                                            long(offsetof(StandInParameter, longname))));
        class_addattr(made, attr_offset_new("steps", gensym("long"), 0, nullptr, nullptr,
                                            long(offsetof(StandInParameter, steps))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *p = static_cast<StandInParameter *>(object_alloc(c));
    p->longname = gensym("gain");
    p->steps = 4;
    stand_in() = p;
    // Starts from the hooks in place and replaces one function, so the other hooks keep working as
    // before.
    t_jpatcher_parameter_hooks with_stand_in = *jpatcher_get_parameter_hooks();
    with_stand_in.get_param_object = stand_in_named;
    jpatcher_set_parameter_hooks(&with_stand_in);

    t_atom value;
    atom_setlong(&value, 9);
    next_edit();
    EXPECT_EQ(jpatchercontroller_setparameterattr(controller, gensym("gain"), gensym("steps"), 1, &value), 0);
    EXPECT_EQ(p->steps, 9);
    atom_setsym(&value, gensym("volume"));
    next_edit();
    // Renames gain to volume. The record for undoing this must look for "volume", because by then
    // nothing answers to "gain".
    EXPECT_EQ(jpatchercontroller_setparameterattr(controller, gensym("gain"), gensym("parameter_longname"), 1, &value),
              0);
    EXPECT_EQ(p->longname, gensym("volume"));
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "parameterattrchange");

    jpatchercontroller_undo(controller);
    EXPECT_EQ(p->longname, gensym("gain")) << "found under the name it had after the change";
    // This works only after the rename has been undone, since the change of steps was recorded
    // under "gain". The redos run the other way, first steps and then the name.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(p->steps, 4);
    jpatchercontroller_redo(controller);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(p->steps, 9);
    EXPECT_EQ(p->longname, gensym("volume"));

    // Neither refused call below may change this number, which shows that they leave nothing to
    // undo.
    const t_atom_long top = jpatchercontroller_topserialnumber(controller);
    next_edit();
    EXPECT_EQ(jpatchercontroller_setparameterattr(controller, gensym("nosuch"), gensym("steps"), 1, &value), -1);
    std::vector<t_atom> too_few(2);
    atom_setsym(&too_few[0], gensym("volume"));
    atom_setsym(&too_few[1], gensym("steps"));
    EXPECT_EQ(call("setparameterattr", too_few), -1);
    EXPECT_EQ(jpatchercontroller_topserialnumber(controller), top) << "no history";
    // Cleared before the object is freed, as the hooks stay in place until TearDown and a lookup
    // would otherwise reach freed memory.
    stand_in() = nullptr;
    object_free(p);
}

using BoxGroupEdits = BesidesBoxes;

// Gives the boxes grouped with this one, itself included, or an empty vector when the call reports
// failure. The atom array is the caller's to free; the boxes in it are not.
std::vector<t_object *> members_with(t_object *box)
{
    long n = 0;
    t_atom *atoms = nullptr;
    std::vector<t_object *> members;
    if (jboxgroup_boxes_forbox(box, &n, &atoms) == 0)
        for (long k = 0; k < n; ++k)
            members.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    sysmem_freeptr(atoms);
    return members;
}

TEST_F(BoxGroupEdits, AnAppendThatAddsNothingFailsAndLeavesNoHistory)
{
    t_object *a = box("obj-a", 0), *b = box("obj-b", 50), *c = box("obj-c", 100);
    t_object *pair[] = {a, b};
    next_edit();
    ASSERT_EQ(jpatchercontroller_jboxgroup_create(controller, 2, pair), 0);
    ASSERT_EQ(members_with(a).size(), 2u);
    const t_atom_long top = jpatchercontroller_topserialnumber(controller);
    next_edit();
    EXPECT_EQ(jpatchercontroller_jboxgroup_append(controller, 2, pair), -1) << "both are members already";
    EXPECT_EQ(jpatchercontroller_topserialnumber(controller), top);
    // The refused append must not leave a transaction open, or later edits would be gathered into
    // it.
    EXPECT_FALSE(jpatchercontroller_insidetransaction(controller));
    EXPECT_EQ(jpatchercontroller_jboxgroup_append(controller, 1, pair), -1) << "too few boxes";

    // Box a, already a member, names the group and c is the one added, so the group grows from two
    // to three. The undo must take out c alone, although a was in the message too.
    t_object *with_c[] = {a, c};
    next_edit();
    EXPECT_EQ(jpatchercontroller_jboxgroup_append(controller, 2, with_c), 0);
    EXPECT_EQ(members_with(c).size(), 3u);
    jpatchercontroller_undo(controller);
    EXPECT_TRUE(members_with(c).empty()) << "only the box that was added leaves";
    EXPECT_EQ(members_with(a).size(), 2u);
}

TEST_F(BoxGroupEdits, UndoingARemovalPutsTheBoxesBackIntoTheGroupThatKeptTheOthers)
{
    t_object *a = box("obj-a", 0), *b = box("obj-b", 50), *c = box("obj-c", 100);
    t_object *all[] = {a, b, c};
    next_edit();
    jpatchercontroller_jboxgroup_create(controller, 3, all);
    next_edit();
    // Leaves a and b, enough for the group to live on, so the undo has a group to return c to and
    // need not make a new one.
    EXPECT_EQ(jpatchercontroller_jboxgroup_remove(controller, 1, &c), 0);
    EXPECT_TRUE(members_with(c).empty());
    jpatchercontroller_undo(controller);
    EXPECT_EQ(members_with(c).size(), 3u);
    EXPECT_EQ(members_with(a), members_with(c)) << "the same group";
    jpatchercontroller_undo(controller);
    EXPECT_TRUE(members_with(a).empty()) << "the group's making is undone by dissolving it";
    // Redoes just the making of the group, not the removal after it, so all three boxes are
    // members again.
    jpatchercontroller_redo(controller);
    EXPECT_EQ(members_with(b).size(), 3u);
}

// Taking boxes out of overlapping groups and grouping boxes already
// grouped: each undo gives back every group as it stood, in its place and
// member order, and each redo the state after the edit.
TEST_F(BoxGroupEdits, UndoGivesBackEveryGroupWholeInItsPlace)
{
    // Writes the patcher's groups as JSON, so comparing two strings checks the groups, their order
    // and the order of their members at once.
    auto groups = [this] {
        t_dictionary *d = dictionary_new();
        jboxgroup_appendtodictionary(patcher, d);
        std::string text = json_of(d);
        object_free(d);
        return text;
    };
    auto send = [this](const char *selector, std::vector<t_atom> &atoms) {
        auto fn = reinterpret_cast<t_atom_long (*)(t_object *, t_symbol *, long, t_atom *)>(
            reinterpret_cast<void (*)()>(zgetfn(controller, gensym(selector))));
        return fn(controller, gensym(selector), long(atoms.size()), atoms.data());
    };
    struct Case {
        const char *what;
        const char *selector;
        std::vector<int> boxes;
    };
    // The numbers pick from five boxes grouped as {0,1,2}, {2,3} and {3,4}. Taking out box 2
    // leaves {0,1}, but the second group would hold just box 3 and is dissolved. Taking out 0 and
    // 3 touches all three groups, and only {1,2} has enough boxes left to stay.
    const Case cases[] = {
        {"one box out of the oldest group, which keeps two", "boxgroup_delete", {1}},
        {"a box two groups hold, one dissolved", "boxgroup_delete", {2}},
        {"two boxes, the oldest group dissolved", "boxgroup_delete", {0, 1}},
        {"a box of the newest group", "boxgroup_delete", {4}},
        {"boxes from three groups", "boxgroup_delete", {0, 3}},
        {"boxes already grouped, grouped again", "boxgroup_create", {0, 3}},
    };
    // Each case adds its own boxes and groups beside those of the cases
    // before, so the places of the groups matter.
    int serial = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<t_object *> all;
        for (int k = 0; k < 5; ++k)
            all.push_back(box(("obj-g" + std::to_string(++serial)).c_str(), 60.0 * k));
        // The groups are made with the group call itself, not through the controller, so the edit
        // under test is the one that the undo below takes back.
        for (std::vector<int> members : {std::vector<int>{0, 1, 2}, {2, 3}, {3, 4}}) {
            std::vector<t_object *> chosen;
            for (int k : members)
                chosen.push_back(all[size_t(k)]);
            ASSERT_EQ(jboxgroup_newforpatcherview(jpatcher_get_firstview(patcher), patcher, long(chosen.size()),
                                                  chosen.data()),
                      0);
        }
        const std::string before = groups();
        std::vector<t_atom> atoms;
        for (int k : c.boxes)
            atoms.push_back(atom_of(all[size_t(k)]));
        next_edit();
        ASSERT_EQ(send(c.selector, atoms), 0);
        const std::string after = groups();
        // Without this check a message that changed nothing would pass all the comparisons below.
        ASSERT_NE(after, before);
        jpatchercontroller_undo(controller);
        EXPECT_EQ(groups(), before);
        jpatchercontroller_redo(controller);
        EXPECT_EQ(groups(), after);
        // A second undo shows that the redo left a record that still works. It also puts the
        // groups back, so the next case starts beside complete ones.
        jpatchercontroller_undo(controller);
        EXPECT_EQ(groups(), before);
    }
    std::vector<t_atom> twice = {atom_of(box("obj-lone", 0))};
    twice.push_back(twice.front());
    EXPECT_EQ(send("boxgroup_create", twice), -1) << "a box named twice makes no group of one";
}

// Removing a box two groups hold dissolves both: dissolving the first
// frees the second, whose members were read before.
TEST_F(BoxGroupEdits, RemovingABoxThatTwoGroupsNeedIsUndoneWithBothGroups)
{
    t_object *a = box("obj-a", 0), *b = box("obj-b", 50), *c = box("obj-c", 100);
    // Box b is in both groups, so removing it leaves each with a single box, too few to stay a
    // group.
    t_object *left[] = {a, b}, *right[] = {b, c};
    t_object *view = jpatcher_get_firstview(patcher);
    ASSERT_EQ(jboxgroup_newforpatcherview(view, patcher, 2, left), 0);
    ASSERT_EQ(jboxgroup_newforpatcherview(view, patcher, 2, right), 0);
    t_dictionary *d = dictionary_new();
    jboxgroup_appendtodictionary(patcher, d);
    const std::string before = json_of(d);
    object_free(d);
    next_edit();
    t_atom one = atom_of(b);
    // Removes the box itself, not just its membership, so one undo has to bring back the box and
    // then both groups that refer to it.
    ASSERT_EQ(jpatchercontroller_removeobjects(controller, 1, &one), 0);
    EXPECT_TRUE(members_with(a).empty());
    EXPECT_TRUE(members_with(c).empty());
    jpatchercontroller_undo(controller);
    d = dictionary_new();
    jboxgroup_appendtodictionary(patcher, d);
    EXPECT_EQ(json_of(d), before);
    object_free(d);
}

// Works on the patcher's table of parameter mappings, with descriptions built by mapinfo and the
// table compared as text.
class MappingEdits : public BankEdits {
protected:
    // Source and minimum are fixed, so two descriptions for one parameter differ just in their
    // maximum. The caller frees the result.
    static t_dictionary *mapinfo(const char *parameter, double max)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("srctype"), gensym("midi"));
        dictionary_appendsym(d, gensym("srcname"), gensym("CC 7"));
        dictionary_appendsym(d, gensym("dstname"), gensym(parameter));
        dictionary_appendfloat(d, gensym("min"), 0);
        dictionary_appendfloat(d, gensym("max"), max);
        return d;
    }
    std::string table() const
    {
        t_dictionary *d = dictionary_new();
        parameter_map_appendtodictionary(patcher, d);
        std::string text = json_of(d);
        object_free(d);
        return text;
    }
};

TEST_F(MappingEdits, ACreationMadeByTheCallerIsUndoneByDeletingItNeverMadeTwice)
{
    const std::string empty = table();
    t_dictionary *made = mapinfo("volume", 1);
    // Makes the mapping before the controller hears of it, as a caller does that has already
    // applied its change.
    ASSERT_EQ(parameter_map_docreate_direct(patcher, made), 0);
    const std::string one = table();
    next_edit();
    // With 0 as the last argument the controller records the creation without carrying it out. The
    // undo still deletes the mapping, and the redo has to make it itself.
    EXPECT_EQ(jpatchercontroller_mapping_create(controller, made, 0), 0);
    EXPECT_EQ(table(), one) << "apply 0 makes nothing";
    EXPECT_EQ(jpatchercontroller_topundocategory(controller), gensym("parameter_map"));
    jpatchercontroller_undo(controller);
    EXPECT_EQ(table(), empty);
    jpatchercontroller_redo(controller);
    EXPECT_EQ(table(), one);

    // Describes the same source and parameter with a maximum of 0.5 instead of 1, so the update
    // changes the mapping's range and not what it connects.
    t_dictionary *changed = mapinfo("volume", 0.5);
    next_edit();
    EXPECT_EQ(jpatchercontroller_mapping_update(controller, made, changed), 0);
    EXPECT_NE(table(), one);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(table(), one);
    next_edit();
    // The undo above brought the maximum back to 1, so the first description fits the table again.
    // Here the last argument is 1, and the controller deletes the mapping itself.
    EXPECT_EQ(jpatchercontroller_mapping_delete(controller, made, 1), 0);
    EXPECT_EQ(table(), empty);
    jpatchercontroller_undo(controller);
    EXPECT_EQ(table(), one);
    // Both descriptions remain the test's own throughout, as the controller calls do not take them
    // over.
    object_free(made);
    object_free(changed);
}

} // namespace
