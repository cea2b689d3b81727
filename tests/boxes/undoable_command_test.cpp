// Invocations and undoable commands: the typed call behind "invoke", who
// owns the objects in recorded atoms, the merging of a new record with an
// earlier one of the same edit (match, key, mode), and the folding of one
// command's reversal into another's.
#include "editing_fixtures.h"

#include "vyl/internal/hashtab.h"

namespace {

using namespace editingtest;

// ---- A receiver with one typed method, and an object that counts its
// frees and can be cloned. ----

struct Receiver {
    // The header comes first, so a Receiver pointer and the t_object pointer taken from it are the
    // same address; the casts in both directions rely on that.
    t_object ob;
};

// The list outlives each test because it is a function-local static, so SetUp has to empty it
// before a test counts on what it holds.
std::vector<t_atom_long> &received()
{
    static std::vector<t_atom_long> v;
    return v;
}

void receiver_set(Receiver *, t_atom_long n)
{
    received().push_back(n);
}

t_class *receiver_class()
{
    // The initialiser runs once per process, so the class is registered a single time however many
    // tests ask for it.
    static t_class *c = [] {
        t_class *made = class_new("testreceiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        // The declared ATOMTYPE_LONG is what the typed call converts to: a float atom reaches
        // receiver_set as a plain long.
        class_addmethod(made, as_method(receiver_set), "set", ATOMTYPE_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

struct Counted {
    t_object ob;
};

// Returned by reference, so the free method can increment the count and SetUp can assign zero to
// it.
long &frees()
{
    static long n = 0;
    return n;
}

// Declared ahead because the two functions need each other: counted_class registers this one as a
// method, and its body asks counted_class for the class to allocate.
void *counted_clone(Counted *);

t_class *counted_class(bool clonable)
{
    static t_class *with = nullptr, *without = nullptr;
    // A reference to the chosen static pointer, so the assignment below fills the right slot and
    // the next call with the same flag finds the class already made.
    t_class *&c = clonable ? with : without;
    if (!c) {
        // The unary plus turns the captureless lambda into an ordinary function pointer, which the
        // cast needs. The method only counts.
        c = class_new(clonable ? "testcounted" : "testcountedonly", nullptr,
                      as_method(+[](Counted *) { ++frees(); }), sizeof(Counted), nullptr, 0);
        // This method is the one difference between the two classes, and it decides whether an
        // invocation holding such an object can be cloned.
        if (clonable)
            class_addmethod(c, as_method(counted_clone), "object_clone", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
    return c;
}

void *counted_clone(Counted *)
{
    // Counted has no fields beyond its header, so a fresh object is a full copy. The free count
    // does not change here.
    return object_alloc(counted_class(true));
}

t_atom long_atom(t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    return a;
}

// Invocations "v" k: same edit when both have the same first long; key
// is that long (0 stays 0).
long same_first(t_invocation *a, t_invocation *b)
{
    // The second long is left out on purpose: it is the payload that shows which record survived a
    // merge. 5/1 and 5/3 are the same edit, 5/1 and 6/2 are not.
    return atom_getlong(a->i_argv) == atom_getlong(b->i_argv);
}

t_atom_long first_as_key(t_invocation *x)
{
    return atom_getlong(x->i_argv);
}

// A match that accepts everything.
long always(t_invocation *, t_invocation *)
{
    return 1;
}

// Each test gets a fresh command and cleared counters. The command starts with no records, and a
// test adds invocations to its do and undo lists and then reads the lists back or runs them.
class UndoableCommand : public EditingTest {
protected:
    void SetUp() override
    {
        EditingTest::SetUp();
        received().clear();
        frees() = 0;
        command = undoable_command_new("edit");
    }
    void TearDown() override
    {
        object_free(command);
        EditingTest::TearDown();
    }
    // "v" first second.
    static t_invocation *v(t_atom_long first, t_atom_long second = 0)
    {
        // The receiver is null, so these records are for looking at, not for running. With the
        // second long left out, pairs() shows a record as "k/0".
        t_atom a[2] = {long_atom(first), long_atom(second)};
        return invocation_new(nullptr, gensym("v"), 2, a);
    }
    // The list as "first/second" pairs.
    static std::vector<std::string> pairs(t_linklist *list)
    {
        std::vector<std::string> out;
        // Walks from the front, so an expected vector reads in list order. Two atoms are read
        // without looking at i_argc, which holds for records made by v().
        for (long k = 0; k < linklist_getsize(list); ++k) {
            t_invocation *i = entry(list, k);
            out.push_back(std::to_string(atom_getlong(i->i_argv)) + "/" + std::to_string(atom_getlong(i->i_argv + 1)));
        }
        return out;
    }
    t_undoable_command *command = nullptr;
};

TEST_F(UndoableCommand, InvokeGoesThroughTheTypedCallAndIgnoresAMissingReceiver)
{
    auto *r = static_cast<Receiver *>(object_alloc(receiver_class()));
    extra.push_back(&r->ob);
    t_atom value;
    // The fraction shows the conversion: 7.9 must arrive as 7, cut off and not rounded to 8.
    atom_setfloat(&value, 7.9);
    t_invocation *i = invocation_new(&r->ob, gensym("set"), 1, &value);
    object_method(i, gensym("invoke"));
    EXPECT_EQ(received(), std::vector<t_atom_long>{7}) << "the float is converted for the declared long";
    // With the receiver gone the call must do nothing, so the list still has the single entry from
    // the first invoke.
    i->i_receiver = nullptr;
    invocation_invoke(i);
    EXPECT_EQ(received().size(), 1u);
    object_free(i);
}

TEST_F(UndoableCommand, AnInvocationOwnsTheObjectsInItsAtomsAndACloneHoldsItsOwn)
{
    t_atom a = atom_of(static_cast<t_object *>(object_alloc(counted_class(true))));
    t_invocation *original = invocation_new(nullptr, gensym("x"), 1, &a);
    auto *clone = static_cast<t_invocation *>(object_method(original, gensym("object_clone")));
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(atom_getobj(clone->i_argv), atom_getobj(original->i_argv));
    // Freeing the original takes its own object with it, for a count of 1. The clone's object must
    // survive that and go only with the clone, which brings the count to 2.
    object_free(original);
    EXPECT_EQ(frees(), 1);
    EXPECT_EQ(object_class(atom_getobj(clone->i_argv)), counted_class(true)) << "the clone's copy is alive";
    object_free(clone);
    EXPECT_EQ(frees(), 2);
}

TEST_F(UndoableCommand, AnInvocationWhoseObjectCannotBeClonedHasNoClone)
{
    // Sharing the object would free it twice, once with each invocation.
    t_atom a = atom_of(static_cast<t_object *>(object_alloc(counted_class(false))));
    t_invocation *original = invocation_new(nullptr, gensym("x"), 1, &a);
    {
        LogCapture log;
        EXPECT_EQ(invocation_clone(original), nullptr);
    }
    // The failed clone must leave the original's object alone: still no frees here, then exactly
    // one when the original goes.
    EXPECT_EQ(frees(), 0);
    object_free(original);
    EXPECT_EQ(frees(), 1);
}

TEST_F(UndoableCommand, AddingWithoutMatchOrKeyGrowsTheDoListAtItsEndAndTheUndoListAtItsFront)
{
    for (t_atom_long k = 1; k <= 3; ++k) {
        // The same k goes to both lists. Read from the front, the do list then gives 1, 2, 3 and
        // the undo list 3, 2, 1, so changes are reversed in the opposite order to the one they
        // were made in.
        undoable_command_add_invocation(command, command->c_do, 1, v(k), nullptr, nullptr);
        undoable_command_add_invocation(command, command->c_undo, 1, v(k), nullptr, nullptr);
    }
    EXPECT_EQ(pairs(command->c_do), (std::vector<std::string>{"1/0", "2/0", "3/0"}));
    EXPECT_EQ(pairs(command->c_undo), (std::vector<std::string>{"3/0", "2/0", "1/0"}));
    // Nothing was given a key, so no merge table was created.
    EXPECT_EQ(command->c_domerge, nullptr);
}

TEST_F(UndoableCommand, MergingKeepsTheNewestStateInTheDoListAndTheOldestInTheUndoList)
{
    // Three records with first long 5 and second longs 1, 2, 3 are added; `kept` is the one that
    // must remain. Mode 1 depends on the list, keeping the newest for do and the oldest for undo,
    // while mode 2 keeps the newest and mode 4 the oldest in both.
    struct Case {
        long mode;
        bool do_list;
        const char *kept;
    } cases[] = {
        {1, true, "5/3"}, {1, false, "5/1"}, {2, true, "5/3"}, {2, false, "5/3"}, {4, true, "5/1"}, {4, false, "5/1"},
    };
    for (const Case &c : cases) {
        t_undoable_command *cmd = undoable_command_new("edit");
        // The list itself is passed to the call, and in mode 1 the result depends on which of the
        // command's two lists it is.
        t_linklist *list = c.do_list ? cmd->c_do : cmd->c_undo;
        for (t_atom_long k = 1; k <= 3; ++k)
            undoable_command_add_invocation(cmd, list, c.mode, v(5, k), same_first, first_as_key);
        EXPECT_EQ(pairs(list), std::vector<std::string>{c.kept}) << "mode " << c.mode << " do " << c.do_list;
        object_free(cmd);
    }
}

TEST_F(UndoableCommand, TheKeyDecidesWhereTheMatchIsAsked)
{
    // A key without a match merges nothing but is stored.
    undoable_command_add_invocation(command, command->c_do, 1, v(5, 1), nullptr, first_as_key);
    // Both records have key 5, yet both stay in the list because no match was given. The table
    // still ends with one entry, since the key is the same.
    undoable_command_add_invocation(command, command->c_do, 1, v(5, 2), nullptr, first_as_key);
    EXPECT_EQ(linklist_getsize(command->c_do), 2);
    ASSERT_NE(command->c_domerge, nullptr);
    EXPECT_EQ(hashtab_getsize(command->c_domerge), 1);

    // A key lookup that finds nothing ends the search: a match that would
    // accept any entry is not asked.
    t_undoable_command *other = undoable_command_new("edit");
    undoable_command_add_invocation(other, other->c_do, 1, v(5, 1), always, first_as_key);
    // Key 6 is not in the table, so this record is appended even though `always` would have
    // accepted 5/1.
    undoable_command_add_invocation(other, other->c_do, 1, v(6, 2), always, first_as_key);
    EXPECT_EQ(pairs(other->c_do), (std::vector<std::string>{"5/1", "6/2"}));
    // Key 0 is looked for by the match alone and not stored.
    undoable_command_add_invocation(other, other->c_do, 1, v(0, 3), always, first_as_key);
    EXPECT_EQ(pairs(other->c_do), (std::vector<std::string>{"0/3", "6/2"}));
    EXPECT_EQ(hashtab_getsize(other->c_domerge), 2);
    object_free(other);
}

TEST_F(UndoableCommand, AnotherCommandsReversalRunsBeforeTheCommandsOwn)
{
    t_undoable_command *other = undoable_command_new("other");
    // The other command has nothing to reverse yet, so this must leave the list empty.
    undoable_command_append_command_undo_invocations(command, other);
    EXPECT_EQ(linklist_getsize(command->c_undo), 0);
    undoable_command_add_undo_invocation(command, v(1), nullptr, nullptr);
    // Undo records go in at the front, so adding 3 and then 2 leaves the other list as 2, 3. That
    // order must be kept when the block is placed ahead of 1.
    undoable_command_add_undo_invocation(other, v(3), nullptr, nullptr);
    undoable_command_add_undo_invocation(other, v(2), nullptr, nullptr);
    undoable_command_append_command_undo_invocations(command, other);
    EXPECT_EQ(pairs(command->c_undo), (std::vector<std::string>{"2/0", "3/0", "1/0"}));
    // Each command frees its own records, so one entry shared by both would be freed twice.
    EXPECT_NE(entry(command->c_undo, 0), entry(other->c_undo, 0)) << "copies, not the other's own";
    object_free(other);
}

TEST_F(UndoableCommand, UndoRunsTheReversalRecordedLastFirst)
{
    auto *r = static_cast<Receiver *>(object_alloc(receiver_class()));
    extra.push_back(&r->ob);
    for (t_atom_long k = 1; k <= 3; ++k) {
        t_atom a = long_atom(k);
        undoable_command_add_undo_invocation(command, invocation_new(&r->ob, gensym("set"), 1, &a), nullptr,
                                             nullptr);
        // Tens for the do list and units for the undo list, so the received numbers show which
        // list ran as well as the order.
        t_atom d = long_atom(10 * k);
        undoable_command_add_do_invocation(command, invocation_new(&r->ob, gensym("set"), 1, &d), nullptr, nullptr);
    }
    undoable_command_undo(command);
    undoable_command_do(command);
    EXPECT_EQ(received(), (std::vector<t_atom_long>{3, 2, 1, 10, 20, 30}));
}

TEST_F(UndoableCommand, NamesAreCopiesAndNeverNull)
{
    t_undoable_command *unnamed = undoable_command_new(nullptr);
    EXPECT_STREQ(unnamed->c_name, "");
    std::string name = "Move";
    EXPECT_STREQ(undoable_command_setname(unnamed, name.c_str()), "Move");
    // Changing the source string afterwards shows that the command holds its own characters and
    // not a pointer to the caller's.
    name = "changed";
    EXPECT_STREQ(unnamed->c_name, "Move");
    EXPECT_STREQ(undoable_command_setname(unnamed, nullptr), "");
    EXPECT_EQ(unnamed->c_category, gensym(""));
    undoable_command_set_category(unnamed, gensym("snapshotlist"));
    EXPECT_EQ(unnamed->c_category, gensym("snapshotlist"));
    object_free(unnamed);
}

// ---- Merging as the controller records: three changes of one attribute
// of one box in one command. ----

TEST_F(UndoableCommand, ThreeChangesOfOneAttributeLeaveOneRecordEachWay)
{
    t_object *a = box("obj-a", 0);
    // Set before the transaction opens, so this is the value a single undo of the transaction has
    // to bring back.
    set_hint(a, "before");
    jpatchercontroller_begintransaction(controller, "three");
    // The do records would be one, two, three and their reversals before, one, two. Merging keeps
    // the newest of the first and the oldest of the second, which leaves "three" and "before".
    for (const char *text : {"one", "two", "three"})
        set_hint(a, text);
    jpatchercontroller_endtransaction(controller);
    t_undoable_command *top = top_command();
    ASSERT_NE(top, nullptr);
    EXPECT_STREQ(top->c_name, "three");
    ASSERT_EQ(linklist_getsize(top->c_do), 1);
    ASSERT_EQ(linklist_getsize(top->c_undo), 1);
    EXPECT_EQ(top->c_domerge, nullptr) << "the tables go when the transaction ends";
    // "setattr" "hint" -1 1 value moniker
    for (auto [list, text] : {std::pair{top->c_do, "three"}, std::pair{top->c_undo, "before"}}) {
        t_invocation *i = entry(list, 0);
        // The length is asserted first because the checks below index up to the fifth atom.
        ASSERT_EQ(i->i_argc, 5);
        EXPECT_EQ(i->i_selector, gensym("setattr"));
        EXPECT_EQ(atom_getlong(i->i_argv + 1), -1);
        EXPECT_STREQ(atom_getsym(i->i_argv + 3)->s_name, text);
        EXPECT_TRUE(atomisdictionary(i->i_argv + 4)) << "the box is named by moniker";
    }
    jpatchercontroller_undo(controller);
    EXPECT_EQ(hint_of(a), "before");
    jpatchercontroller_redo(controller);
    EXPECT_EQ(hint_of(a), "three");
}

} // namespace
