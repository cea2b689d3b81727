// A patcher's snapshots in its document: saved and read back through the
// loader with the current one restored after the load bang, "autosave"
// alone when there are none, autosave only for a saving context that asks
// for it, the new name after a first save, and the files an untitled
// patcher wrote going with it.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "snapshot_fixtures.h"
#include "snapshots/snapshotlist_record.h"
#include "vyl/eventcontext.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/locatefile.h"
#include "vyl/internal/obex.h"

namespace snaptest {
namespace {

namespace fs = std::filesystem;

// One box holding one parameter, enough for a patcher whose whole state is a single number. The
// box id "obj-1" is what level_of looks up, so the two must change together, and the maximum of
// 100 leaves room for every level the tests set.
const char k_document[] = R"({"patcher": {"rect": [0, 0, 640, 480], "boxes": [
  {"box": {"id": "obj-1", "vylclass": "newobj", "text": "paramvalue", "numinlets": 1, "numoutlets": 1,
           "patching_rect": [20.0, 60.0, 80.0, 22.0],
           "saved_object_attributes": {"max": 100, "parameter_enable": 1},
           "saved_attribute_attributes": {"valueof": {"parameter_longname": "level", "parameter_mmax": 100}}}}]}})";

// Keeps each patcher it loads in read and drives it as a user would, by messages parsed from text.
// The helpers look the box and the list up again on every call, so they hold no pointer that a
// save or a message could make stale.
class SnapshotSaving : public SnapshotTest {
protected:
    void TearDown() override
    {
        // Patchers go in the reverse of their loading order, and before the base class takes down
        // what they were loaded under. A test that frees a patcher itself has to remove it from
        // read first, or it is freed twice here.
        for (auto it = read.rbegin(); it != read.rend(); ++it)
            object_free(*it);
        read.clear();
        SnapshotTest::TearDown();
    }
    // A patcher read from the document (or the given one, which it frees)
    // and loaded.
    t_object *load(t_dictionary *document = nullptr)
    {
        paramtest::paramvalue_on_search_path();
        // Complete searching is on only while the patcher is built, and goes off before anything
        // can return, so no later lookup inherits it.
        locatefile_setcompletesearching(1);
        t_object *p = patcher_from(document ? document : dictionary_fromjson(k_document));
        locatefile_setcompletesearching(0);
        if (p) {
            // Recorded before the load bangs run, so the patcher is freed even if a later
            // assertion ends the test. The parameters get their load bang first and the patcher
            // second, which is the order the restored current snapshot has to survive. A null
            // patcher is returned without being recorded.
            read.push_back(p);
            jpatcher_loadbang_parameter(p);
            jpatcher_loadbang(p);
        }
        return p;
    }
    static t_object *level_of(t_object *p)
    {
        t_object *box = jpatcher_getboxfromid(p, gensym("obj-1"));
        return box ? jbox_get_object(box) : nullptr;
    }
    // Reads the value through the object's value interface. The atoms are allocated for the
    // caller, hence the free, and -1 stands for no value at all, since the parameter's own values
    // start at 0.
    static double level(t_object *p)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        object_getvalueof(level_of(p), &count, &atoms);
        const double v = count > 0 ? atom_getfloat(atoms) : -1;
        sysmem_freeptr(atoms);
        return v;
    }
    static void set_level(t_object *p, double v)
    {
        t_atom a;
        atom_setfloat(&a, v);
        object_method_typed(level_of(p), gensym("float"), 1, &a, nullptr);
    }
    // The first atom is the selector and the rest are its arguments: "addsnapshot -1 s10" sends
    // addsnapshot with -1 and s10. The text must begin with a word, and an unquoted space in a
    // path would split it into two arguments.
    static void send(t_object *p, const std::string &text)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&count, &atoms, text.c_str());
        object_method_typed(p, atom_getsym(atoms), count - 1, atoms + 1, nullptr);
        sysmem_freeptr(atoms);
    }
    static vyl::snapshots::List *list(t_object *p)
    {
        return vyl::snapshots::as_list(jpatcher_get_snapshotlist(p));
    }
    static std::vector<std::string> names(t_object *p)
    {
        std::vector<std::string> out;
        for (long k = 0; k < vyl::snapshots::container_count(list(p)); ++k)
            out.push_back(snapshot_getname(vyl::snapshots::snapshot_at(list(p), k))->s_name);
        return out;
    }
    // A new document of the patcher.
    t_dictionary *document_of(t_object *p)
    {
        t_dictionary *whole = dictionary_new();
        // The saved patcher is cloned under "patcher", which gives the same shape as k_document.
        // The clone matters because load hands the document to the reader, which frees it.
        dictionary_appenddictionary(whole, gensym("patcher"), &dictionary_clone(save_patcher(p))->d_ob);
        return whole;
    }

    std::vector<t_object *> read;
};

TEST_F(SnapshotSaving, ThreeSnapshotsComeBackInOrderWithNewIdsAndTheCurrentAppliedAfterTheLoad)
{
    t_object *p = load();
    ASSERT_NE(level_of(p), nullptr);
    // The index -1 appends, so s10, s20 and s30 land at 0, 1 and 2, each holding the level set
    // just before it.
    for (double v : {10.0, 20.0, 30.0}) {
        set_level(p, v);
        send(p, "addsnapshot -1 s" + std::to_string(int(v)));
    }
    send(p, "restore 1");
    EXPECT_EQ(level(p), 20);
    // Moves the live value away from the snapshot without changing which one is current. The
    // document is then saved with 5 in the box and s20 current, so a 20 after reading can only
    // come from the snapshot.
    set_level(p, 5);
    ASSERT_EQ(names(p), (std::vector<std::string>{"s10", "s20", "s30"}));
    std::vector<t_symbol *> ids;
    // The ids are collected before the second patcher exists, to show below that none of them is
    // found in its list, position -1 meaning not found.
    for (long k = 0; k < 3; ++k)
        ids.push_back(vyl::snapshots::container_id(vyl::snapshots::container_at(list(p), k)));

    t_object *q = load(document_of(p));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(names(q), (std::vector<std::string>{"s10", "s20", "s30"}));
    EXPECT_EQ(list(q)->current, 1);
    EXPECT_EQ(level(q), 20) << "the current snapshot, applied after the load bang";
    for (t_symbol *id : ids)
        EXPECT_EQ(vyl::snapshots::container_position(list(q), id), -1) << "new containers";

    // The list reads its keys: they are not also carried.
    t_object *carried = nullptr;
    object_obex_lookup(q, gensym("##carried##"), &carried);
    if (carried) {
        EXPECT_FALSE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(carried), gensym("snapshot")));
    }
}

TEST_F(SnapshotSaving, AutosaveIsAlwaysWrittenAndTakesASnapshotOnlyForASavingContextThatAsks)
{
    t_object *p = load();
    t_dictionary *d = save_patcher(p);
    EXPECT_EQ(long_of(d, "autosave"), 0);
    EXPECT_FALSE(dictionary_hasentry(d, gensym("snapshot")));

    // Set under one attribute name and read back under another: both reach the same setting, and
    // the document stores it under the shorter one.
    object_attr_setlong(p, gensym("autosavesnapshot"), 1);
    EXPECT_EQ(object_attr_getlong(p, gensym("autosave")), 1);
    set_level(p, 44);
    d = save_patcher(p);
    EXPECT_EQ(long_of(d, "autosave"), 1);
    EXPECT_FALSE(dictionary_hasentry(d, gensym("snapshot"))) << "outside a context of class 13";

    // The context must be open while the patcher is saved, because that is when the snapshot is
    // taken. It is closed straight after, so the next steps run outside it.
    eventcontext_begin(13, 0, 0, p);
    d = save_patcher(p);
    eventcontext_end();
    ASSERT_TRUE(dictionary_hasentry(d, gensym("snapshot")));
    EXPECT_EQ(names(p).size(), 1u);
    set_level(p, 45);
    eventcontext_begin(13, 0, 0, p);
    save_patcher(p);
    eventcontext_end();
    EXPECT_EQ(names(p).size(), 1u) << "the current snapshot replaced";
    // Zero is neither saved level, so the restore has to supply the value. Getting 45 and not 44
    // shows that the second save replaced the payload and did not merely keep the count at one.
    set_level(p, 0);
    send(p, "restore");
    EXPECT_EQ(level(p), 45);
}

TEST_F(SnapshotSaving, AFirstSaveRestampsUntitledSnapshotsAndDetachesOthersFromTheirFiles)
{
    t_object *p = load();
    // The patcher needs an untitled name before its snapshots are made, as the first save treats
    // those made under that name differently from the imported one.
    object_attr_setsym(p, gensym("name"), gensym("Untitled1"));
    set_level(p, 12);
    send(p, "snapshot " + folder + "/Mine.vylsnap");
    send(p, "importsnapshot " + foreign_file("Theirs", "other"));
    ASSERT_EQ(names(p), (std::vector<std::string>{"Mine", "Theirs"}));

    const std::string saved = home.folder("saved");
    ASSERT_EQ(jpatcher_saveto(p, nullptr, "synth.vylpat", home_path(saved), 0), 0);
    // Read after the save, so this is the new name. Both snapshots must carry it, but only the one
    // the patcher wrote keeps its link to a file; the imported one lives on by its payload alone.
    t_symbol *origin = jpatcher_get_name(p);
    t_dictionary *mine = vyl::snapshots::snapshot_at(list(p), 0);
    t_dictionary *theirs = vyl::snapshots::snapshot_at(list(p), 1);
    EXPECT_EQ(snapshot_getorigin(mine), origin);
    EXPECT_EQ(snapshot_getorigin(theirs), origin);
    EXPECT_TRUE(dictionary_hasentry(mine, gensym("fileref"))) << "its file is kept";
    EXPECT_FALSE(dictionary_hasentry(theirs, gensym("fileref")));
    EXPECT_TRUE(dictionary_hasentry(theirs, gensym("snapshot"))) << "its payload is kept";
}

TEST_F(SnapshotSaving, AnUntitledPatcherTakesOnlyTheFilesItWroteWithIt)
{
    t_object *p = load();
    set_level(p, 3);
    send(p, "snapshot " + folder + "/Mine.vylsnap");
    send(p, "importsnapshot " + foreign_file("Theirs", "other"));
    ASSERT_TRUE(fs::exists(folder + "/Mine.vylsnap"));
    // Taken out of read because the test frees the patcher itself: its files go when it is freed,
    // and that has to happen before the checks.
    read.pop_back();
    object_free(p);
    EXPECT_FALSE(fs::exists(folder + "/Mine.vylsnap"));
    EXPECT_TRUE(fs::exists(folder + "/Theirs.vylsnap"));
}

TEST_F(SnapshotSaving, TheFilesOfFileSnapshotsAreAmongThePatchersDependencies)
{
    t_object *p = load();
    set_level(p, 3);
    send(p, "snapshot " + folder + "/Needed.vylsnap");
    // A snapshot without a file beside the one with a file, so the list is walked with both kinds
    // in it.
    send(p, "addsnapshot");
    t_object *dependencies = dependencylist_new(p);
    std::vector<std::string> listed;
    // The names are copied into strings while the dependency list is still alive, as it is freed
    // before the search.
    for (long k = 0; k < dependencylist_getsize(dependencies); ++k)
        listed.push_back(dependencylist_getname(dependencies, k)->s_name);
    object_free(dependencies);
    // The patcher's external, "paramvalue", is listed beside it.
    EXPECT_NE(std::find(listed.begin(), listed.end(), "Needed.vylsnap"), listed.end());
}

TEST_F(SnapshotSaving, AChangedParameterValueMarksTheSnapshotNoLongerValid)
{
    t_object *p = load();
    set_level(p, 8);
    send(p, "snapshot");
    EXPECT_EQ(object_attr_getlong(p, gensym("snapshotvalid")), 1);
    // The hub's notification is sent directly, so the check depends on the patcher's reaction to
    // it and not on how a parameter comes to send it.
    object_notify(jpatcher_gethub(p), gensym("param_valuechanged"), nullptr);
    EXPECT_EQ(object_attr_getlong(p, gensym("snapshotvalid")), 0);
}

} // namespace
} // namespace snaptest
