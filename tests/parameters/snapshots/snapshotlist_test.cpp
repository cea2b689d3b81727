// A client's snapshot list: the messages that take, restore, delete, move
// and name snapshots, applying a snapshot dictionary, proposed names, the
// edits the snapshot window makes undoable, and what happens to the files
// of file snapshots.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console_rows.h"
#include "snapshot_fixtures.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/systimer.h"

namespace snaptest {
namespace {

namespace fs = std::filesystem;

// Runs snapshot messages against a small client whose whole state is one number, level, and which
// records in applied each level a snapshot gives back. Tests write their steps as text, let run
// turn them into calls, and then compare names, the current index and the applied levels. The
// tests on one client are cumulative: a step acts on the list the steps before it left. Messages
// run outside an event context count as coming from a patch cord; the derived undo fixture opens a
// context to stand for the snapshot window.
class SnapshotList : public SnapshotTest {
protected:
    // Each step a message with its atoms, or "level N" to set the state.
    static void run(Client *x, const std::vector<std::string> &steps)
    {
        for (const std::string &step : steps) {
            long count = 0;
            t_atom *atoms = nullptr;
            atom_setparse(&count, &atoms, step.c_str());
            t_symbol *selector = atom_getsym(atoms);
            // Not a message at all: it writes the field the next snapshot will capture.
            if (selector == gensym("level"))
                x->level = atom_getfloat(atoms + 1);
            else if (selector == gensym("movesnapshot"))
                object_method(&x->ob.b_ob, selector, atom_getlong(atoms + 1), atom_getlong(atoms + 2));
            else if (selector == gensym("setsnapshotname"))
                object_method(&x->ob.b_ob, selector, atom_getlong(atoms + 1), atom_getsym(atoms + 2));
            else if (selector == gensym("setcurrentsnapshot"))
                object_method(&x->ob.b_ob, selector, atom_getlong(atoms + 1));
            else
                object_method_typed(&x->ob.b_ob, selector, count - 1, atoms + 1, nullptr);
            sysmem_freeptr(atoms);
        }
    }
    static std::vector<std::string> names(Client *x)
    {
        std::vector<std::string> out;
        // An untyped call returns a pointer, and the count travels in it as an integer, so it is
        // converted back and not followed. The current index below is read the same way.
        const auto n = reinterpret_cast<t_atom_long>(object_method(&x->ob.b_ob, gensym("getnumsnapshots")));
        for (t_atom_long k = 0; k < n; ++k)
            out.push_back(static_cast<t_symbol *>(object_method(&x->ob.b_ob, gensym("getsnapshotname"), k))->s_name);
        return out;
    }
    static t_atom_long current(Client *x)
    {
        return reinterpret_cast<t_atom_long>(object_method(&x->ob.b_ob, gensym("getcurrentsnapshot")));
    }
    static t_atom_long valid(Client *x) { return object_attr_getlong(&x->ob.b_ob, gensym("snapshotvalid")); }
    // An index of -1 asks for the name a new snapshot would get; any other asks for a name derived
    // from the snapshot at that index.
    static std::string proposed(Client *x, t_atom_long index)
    {
        return static_cast<t_symbol *>(object_method(&x->ob.b_ob, gensym("proposename"), index))->s_name;
    }
};

TEST_F(SnapshotList, MessagesTakeRestoreDeleteAndMoveSnapshots)
{
    // Leaves A, B and C holding 10, 20 and 30, with C, the last one added, current at index 2.
    const std::vector<std::string> three = {"level 10", "addsnapshot -1 A", "level 20", "addsnapshot -1 B", "level 30",
                                            "addsnapshot -1 C"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = three;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    // applied lists the levels handed back to the client in order, so an empty list also proves
    // that a step changed the list without touching the client's state.
    struct Case {
        const char *what;
        std::vector<std::string> steps;
        std::vector<std::string> names;
        t_atom_long current;
        std::vector<double> applied;
    };
    // Some results worth tracing. Deleting the current snapshot makes index 0 current but applies
    // nothing. Deleting index 0 while C is current moves the current from 2 to 1, still on C.
    // After D is added and index 1 is deleted with 5 as the new current, three are left and the
    // current ends at 2, the last. A move may go to an index equal to the count, so 3 means the
    // end of three, while 4 is refused.
    const Case cases[] = {
        {"a first snapshot", {"level 5", "snapshot"}, {"synth"}, 0, {}},
        {"snapshot past the end adds", with({"snapshot 5 Lead"}), {"A", "B", "C", "Lead"}, 3, {}},
        {"snapshot replaces the current", with({"level 99", "restore 0", "level 98", "snapshot", "restore"}),
         {"A", "B", "C"}, 0, {10, 98}},
        {"restore past the end", with({"restore 7"}), {"A", "B", "C"}, 2, {}},
        {"restore one", with({"restore 1"}), {"A", "B", "C"}, 1, {20}},
        {"delete the current", with({"deletesnapshot 2"}), {"A", "B"}, 0, {}},
        {"delete another keeps the current", with({"restore 2", "deletesnapshot 0"}), {"B", "C"}, 1, {30}},
        {"delete with a new current", with({"addsnapshot -1 D", "deletesnapshot 1 5"}), {"A", "C", "D"}, 2, {}},
        {"delete outside", with({"deletesnapshot 3", "deletesnapshot -1"}), {"A", "B", "C"}, 2, {}},
        {"the only one", {"snapshot", "deletesnapshot 0"}, {}, 0, {}},
        {"move the first last", with({"setcurrentsnapshot 0", "movesnapshot 0 3"}), {"B", "C", "A"}, 2, {}},
        {"move outside", with({"movesnapshot 0 4", "movesnapshot 1 1"}), {"A", "B", "C"}, 2, {}},
        {"rename", with({"setsnapshotname 1 Bass", "setsnapshotname 5 X"}), {"A", "Bass", "C"}, 2, {}},
    };
    for (const Case &c : cases) {
        // A client for each case, so no list carries over to the next.
        Client *x = client();
        run(x, c.steps);
        EXPECT_EQ(names(x), c.names) << c.what;
        EXPECT_EQ(current(x), c.current) << c.what;
        EXPECT_EQ(*x->applied, c.applied) << c.what;
    }
}

TEST_F(SnapshotList, RestoringAndApplyingMarkTheStateValidAndAChangeMarksItNot)
{
    Client *x = client();
    run(x, {"level 1", "addsnapshot -1 A", "level 2", "addsnapshot -1 B"});
    // The list object is needed because marking the state not valid goes through the list and not
    // through a message to the client.
    t_object *list = static_cast<t_object *>(object_method(&x->ob.b_ob, gensym("snapshotlist")));
    snapshotlist_devalidate_snapshot(list);
    EXPECT_EQ(valid(x), 0);
    run(x, {"restore 0"});
    EXPECT_EQ(valid(x), 1);
    EXPECT_EQ(*x->applied, std::vector<double>{1});

    // A snapshot of a type the list does not take applies nothing.
    snapshotlist_devalidate_snapshot(list);
    t_dictionary *foreign = dictionary_fromjson(
        R"({"filetype":"WuzSnapshot","version":2,"name":"f","type":"other","snapshot":{"level":7}})");
    // The state is marked valid although nothing was applied, which is why the size of applied is
    // checked as well.
    snapshotlist_applysnapshot(&x->ob.b_ob, foreign);
    EXPECT_EQ(valid(x), 1);
    EXPECT_EQ(x->applied->size(), 1u);
    // Only the type is changed, so the level of 7 arriving now shows that the type alone held it
    // back. The dictionary stays the test's own through both calls and is freed below.
    dictionary_appendsym(foreign, gensym("type"), gensym("patcher"));
    snapshotlist_applysnapshot(&x->ob.b_ob, foreign);
    EXPECT_EQ(x->applied->back(), 7);
    EXPECT_EQ(current(x), -1) << "a single snapshot's state is none of the list's";
    object_free(foreign);

    // A restore asked for while one is applied is refused.
    x->restore_inside = true;
    run(x, {"restore 1"});
    EXPECT_EQ(x->applied->back(), 2);
    EXPECT_EQ(x->applied->size(), 3u);
    EXPECT_TRUE(console_has("recursive snapshot restore - cancelled")) << console_joined();

    // A client that cannot snapshot takes nothing.
    x->can = 0;
    run(x, {"snapshot", "addsnapshot"});
    EXPECT_EQ(names(x).size(), 2u);
}

TEST_F(SnapshotList, AProposedNameCountsInBracketsFromTheCountItEndsWith)
{
    Client *x = client("Pad");
    EXPECT_EQ(proposed(x, -1), "Pad") << "the client's name while no snapshot has it";
    // The quotes keep the space inside one atom. The list now holds "Pad" and "Pad [3]".
    run(x, {"addsnapshot -1 Pad", "addsnapshot", "setsnapshotname 1 \"Pad [3]\""});
    // "Pad" is taken, so a count is added. A name that already ends in a count goes on from it and
    // keeps its spacing, which turns "Pad [3]" into "Pad [4]". An index outside the list gives an
    // empty name.
    EXPECT_EQ(proposed(x, -1), "Pad[1]");
    EXPECT_EQ(proposed(x, 0), "Pad[1]");
    EXPECT_EQ(proposed(x, 1), "Pad [4]");
    run(x, {"setsnapshotname 0 Pad[1]"});
    EXPECT_EQ(proposed(x, 0), "Pad[2]");
    EXPECT_EQ(proposed(x, 7), "");
}

// Starts each test with A, B and C at levels 1, 2 and 3. They are added outside a context, so they
// are no undo steps, and an undo of everything the test did ends at these three.
class SnapshotUndo : public SnapshotList {
protected:
    void SetUp() override
    {
        SnapshotList::SetUp();
        x = client();
        run(x, {"level 1", "addsnapshot -1 A", "level 2", "addsnapshot -1 B", "level 3", "addsnapshot -1 C"});
        controller = jpatcher_get_controller(patcher);
    }
    void edit(const std::string &step)
    {
        // The clock jumps ahead before every edit, so no two edits share a time and each can stand
        // as its own undo step.
        systimer_settime(now += 10000.0);
        // The context around the message is what makes it an undoable edit; run alone sends the
        // same message without one. It must be closed again, or later plain messages would be
        // recorded too.
        eventcontext_begin(2, 0x304, 0, &x->ob.b_ob);
        run(x, {step});
        eventcontext_end();
    }
    Client *x = nullptr;
    t_object *controller = nullptr;
    double now = 100000.0;
};

TEST_F(SnapshotUndo, EditsFromTheSnapshotWindowAreUndoneAndRedoneOneByOne)
{
    struct Case {
        const char *edit;
        std::vector<std::string> after;
    };
    // The edits build on one another: each expected list is the previous one after its edit. The
    // last replaces D at index 1 with Bass.
    const Case cases[] = {
        {"setcurrentsnapshot 0", {"A", "B", "C"}}, // no edit: a plain setting
        {"addsnapshot -1 D", {"A", "B", "C", "D"}},
        {"deletesnapshot 1", {"A", "C", "D"}},
        {"movesnapshot 0 3", {"C", "D", "A"}},
        {"setsnapshotname 2 Lead", {"C", "D", "Lead"}},
        {"snapshot 1 Bass", {"C", "Bass", "Lead"}},
    };
    // Holds the starting list and then one entry for each recorded edit, so state k is what the
    // list looks like after k edits, and undo and redo can be checked by index.
    std::vector<std::vector<std::string>> states = {names(x)};
    for (const Case &c : cases) {
        edit(c.edit);
        EXPECT_EQ(names(x), c.after) << c.edit;
        if (c.edit != std::string("setcurrentsnapshot 0")) {
            states.push_back(c.after);
            EXPECT_EQ(jpatchercontroller_topundocategory(controller), gensym("snapshotlist")) << c.edit;
        }
    }
    for (size_t k = states.size() - 1; k > 0; --k) {
        jpatchercontroller_undo(controller);
        EXPECT_EQ(names(x), states[k - 1]) << "undo back to state " << k - 1;
    }
    for (size_t k = 1; k < states.size(); ++k) {
        jpatchercontroller_redo(controller);
        EXPECT_EQ(names(x), states[k]) << "redo to state " << k;
    }
    // The replaced snapshot came back with its payload on undo, the new one
    // on redo.
    run(x, {"restore 1"});
    EXPECT_EQ(x->applied->back(), 3);
}

TEST_F(SnapshotUndo, TheSameMessagesFromAPatchCordAreNotRecorded)
{
    systimer_settime(now += 10000.0);
    t_symbol *before = jpatchercontroller_topundocategory(controller);
    // Traced: adding D and deleting index 0 leaves B, C, D. Moving index 0 to 2 gives C, D, B, and
    // the rename gives E, D, B. The closing snapshot replaces the current one, D, and keeps its
    // name.
    run(x, {"addsnapshot -1 D", "deletesnapshot 0", "movesnapshot 0 2", "setsnapshotname 0 E", "snapshot"});
    EXPECT_EQ(jpatchercontroller_topundocategory(controller), before);
    EXPECT_EQ(names(x), (std::vector<std::string>{"E", "D", "B"})) << "moved to the index after its removal";
}

TEST_F(SnapshotUndo, AFileSnapshotDeletedAndUndoneComesBackWithItsFileAndPayload)
{
    const std::string file = folder + "/Kept.vylsnap";
    edit("snapshot " + file);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(names(x), (std::vector<std::string>{"A", "B", "Kept", "C"})) << "before the current one";
    EXPECT_EQ(current(x), 2);
    // Deleted as a window edit, so the file leaves its folder but must remain recoverable for the
    // undo.
    edit("deletesnapshot 2");
    EXPECT_FALSE(fs::exists(file)) << "held aside";
    jpatchercontroller_undo(controller);
    ASSERT_TRUE(fs::exists(file)) << "back in its place";
    EXPECT_EQ(names(x), (std::vector<std::string>{"A", "B", "Kept", "C"}));
    // The path goes in as a single symbol atom, without being parsed from text. Restoring by path
    // finds the snapshot taken at level 3.
    t_atom a;
    atom_setsym(&a, gensym(file.c_str()));
    object_method_typed(&x->ob.b_ob, gensym("restore"), 1, &a, nullptr);
    EXPECT_EQ(x->applied->back(), 3);

    // From a patch cord the file goes for good.
    run(x, {"deletesnapshot 2"});
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(SnapshotList, DeletingAllRemovesOnlyTheFilesTheListWrote)
{
    Client *x = client("Untitled1");
    const std::string own = folder + "/Own.vylsnap";
    run(x, {"level 4", "snapshot " + own});
    // A file written elsewhere and read in.
    const std::string other = foreign_file("Other", "elsewhere", home.folder("other"));
    run(x, {"importsnapshot " + other});
    ASSERT_EQ(names(x), (std::vector<std::string>{"Own", "Other"}));

    t_object *list = static_cast<t_object *>(object_method(&x->ob.b_ob, gensym("snapshotlist")));
    snapshotlist_deleteallsnapshots(list);
    EXPECT_TRUE(names(x).empty());
    EXPECT_FALSE(fs::exists(own));
    EXPECT_TRUE(fs::exists(other));
}

TEST_F(SnapshotList, ASnapshotWhoseFileCannotBeWrittenStaysInTheList)
{
    Client *x = client();
    // A directory with the file's name makes the write fail on any platform, without relying on
    // permissions.
    fs::create_directories(folder + "/Blocked.vylsnap"); // a folder in the way
    run(x, {"level 6", "snapshot " + folder + "/Blocked.vylsnap"});
    EXPECT_TRUE(console_has("could not write snapshot: " + folder + "/Blocked.vylsnap")) << console_joined();
    ASSERT_EQ(names(x), std::vector<std::string>{"Blocked"});
    t_object *list = static_cast<t_object *>(object_method(&x->ob.b_ob, gensym("snapshotlist")));
    // Forces a second attempt at the write, which fails as well; the snapshot must not be dropped
    // for it.
    snapshotlist_forceupdatefilesnapshots(list);
    EXPECT_EQ(names(x), std::vector<std::string>{"Blocked"});
    // Restoring gives 6 from the payload held in memory, as no file was ever written.
    run(x, {"level 0", "restore 0"});
    EXPECT_EQ(x->applied->back(), 6);
}

// A file name longer than a name on disk may be is kept whole: the
// snapshot is named after it and its file fails to be written, saying so.
TEST_F(SnapshotList, AFileNameTooLongForTheDiskNamesTheSnapshotWhole)
{
    Client *x = client();
    // Common file systems allow about 255 bytes in a name, so 600 is refused by the disk. The full
    // stem in the list shows that nothing cut it short on the way.
    const std::string stem(600, 'n');
    run(x, {"level 6", "snapshot " + folder + "/" + stem + ".vylsnap"});
    EXPECT_TRUE(console_has("could not write snapshot: " + folder + "/" + stem + ".vylsnap")) << console_joined();
    EXPECT_EQ(names(x), std::vector<std::string>{stem});
}

TEST_F(SnapshotList, ExportingAndImportingGoThroughFiles)
{
    Client *x = client();
    run(x, {"level 25", "addsnapshot -1 A", "level 75", "addsnapshot -1 B"});
    const std::string file = folder + "/F.vylsnap";
    // Index 1 is B, taken at 75, and the file is named F. The snapshot keeps its own name inside
    // the file, as the last check of this test shows.
    run(x, {"exportsnapshot 1 " + file});
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(names(x).size(), 2u) << "the list does not change";
    run(x, {"exportsnapshot"});
    EXPECT_TRUE(console_has("No valid snapshot position given.")) << console_joined();

    Client *y = client("other");
    // Restoring from a path applies the snapshot and also adds it to the list, which had been
    // empty.
    run(y, {"restore " + file});
    EXPECT_EQ(y->applied->back(), 75);
    run(y, {"importsnapshot " + folder + "/missing.vylsnap"});
    EXPECT_TRUE(console_has("could not read snapshot: " + folder + "/missing.vylsnap")) << console_joined();
    // Readable JSON of the right file type, refused for its version: the dictionary applied
    // successfully in an earlier test has version 2.
    home.file("snaps/v3.vylsnap", R"({"filetype":"WuzSnapshot","version":3,"name":"a","type":"patcher"})");
    run(y, {"restore " + folder + "/v3.vylsnap"});
    EXPECT_TRUE(console_has("could not read snapshot: " + folder + "/v3.vylsnap")) << console_joined();
    // Neither failed read left an entry behind, and the one that worked is listed as B and not as
    // F.
    EXPECT_EQ(names(y), std::vector<std::string>{"B"});
}

} // namespace
} // namespace snaptest
