// The bpatcher box without a view: the old box line's arguments, the
// "#BP" stack that a freed box leaves, embedding switched on and off
// (the same patcher kept, "name" disabled, the file loaded again when
// off), "args" on an embedded box reloading nothing, the patcher
// dictionary attribute, a cord kept across an exchange of patchers, undo
// bringing embedded contents back, the file found for a name, a patcher
// file dragged onto the box, the context menu's entries, the transform to
// an ordinary box and extract mode.  Files are loaded through a stand-in
// loader.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "patcher_fixtures.h"
#include "temp_home.h"
#include "test_drag.h"
#include "vyl/atomarray.h"
#include "vyl/box_transform.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/fileformat.h"
#include "vyl/path.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jboxview.h"
#include "vyl/internal/jbpatcher.h"

namespace {

using namespace patchertest;

std::vector<std::string> &loads()
{
    static std::vector<std::string> names;
    return names;
}

/* What a load answers instead of an empty patcher, while set. */
std::function<t_object *()> &loaded_instead()
{
    // An empty function tests false, which makes stand_in_load fall back to its empty patcher.
    static std::function<t_object *()> make;
    return make;
}

/* Every "load" makes an empty patcher and records the name asked for. */
t_object *stand_in_load(char *name, short, long, short, t_atom *)
{
    // Recorded before the choice below, so a load counts whichever patcher it answers.
    loads().push_back(name);
    if (loaded_instead())
        return loaded_instead()();
    t_dictionary *d = dictionary_new();
    t_atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    // The dictionary is just the construction argument and still belongs to this function, so it
    // is freed whether or not a patcher was made.
    object_free(d);
    return p;
}

/* Patcher files in a folder of a temporary home that is the default
   folder while it lives. */
class FilesOnPath {
public:
    // Creates the folder and files first and then points the default path at them. A box must be
    // made while this object lives for its name to be found there.
    explicit FilesOnPath(std::vector<const char *> files)
    {
        std::string folder = home.folder("patches");
        // The content is a bare "{}" because stand_in_load records the name without opening the
        // file.
        for (const char *f : files)
            home.file(std::string("patches/") + f, "{}");
        t_pathid path = 0;
        char leaf[MAX_PATH_CHARS];
        if (path_frompathname(folder.c_str(), &path, leaf) == 0)
            path_setdefault(path, 0);
    }
    ~FilesOnPath()
    {
        // A destructor's body runs before its members are destroyed, so the default path is
        // switched back while the temporary home still exists.
        path_setdefault(previous, 0);
    }
    // Not copyable, since a copy would restore the default path a second time when it went away.
    FilesOnPath(const FilesOnPath &) = delete;
    FilesOnPath &operator=(const FilesOnPath &) = delete;

private:
    TempHome home;
    // Members are initialised before the constructor's body, so this holds the default path from
    // before path_setdefault replaces it. Reading it inside the body after that call would lose
    // the old one.
    t_pathid previous = path_getdefault();
};

class Bpatcher : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        jinlet_initclass();
        jbpatcher_initclass();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The list is static and would otherwise still hold the names loaded by the test before.
        loads().clear();
        box_class("bsource", {0, 1, 1});
        // Static, so the address given to jbpatcher_set_hooks stays valid after SetUp returns.
        static const t_jbpatcher_hooks hooks = {
            stand_in_load, [](t_fourcc *types, short *count) { typelist_make(types, TYPELIST_PATCHERS, count); },
            nullptr, nullptr, nullptr};
        jbpatcher_set_hooks(&hooks);
    }
    void TearDown() override
    {
        // The function may capture the fixture and a test's locals by reference, so it must not be
        // left for a later load to call.
        loaded_instead() = nullptr;
        jbpatcher_set_hooks(nullptr);
        PatcherTest::TearDown();
    }
    // A top-level patcher the box may be made in or loaded from.
    t_object *new_top()
    {
        t_object *p = new_patcher();
        extra.push_back(p);
        return p;
    }
    static long box_count(t_object *p)
    {
        long n = 0;
        for (t_object *b = jpatcher_get_firstobject(p); b; b = jbox_get_nextobject(b))
            ++n;
        return n;
    }
    // The "text" entry may be held as a symbol or as a string, so both getters are tried in turn.
    // An entry that neither can read gives an empty string.
    static std::string text_of(t_dictionary *d)
    {
        t_symbol *s = nullptr;
        const char *text = nullptr;
        if (dictionary_getsym(d, gensym("text"), &s) == KERNEL_ERR_NONE && s)
            return s->s_name;
        if (dictionary_getstring(d, gensym("text"), &text) == KERNEL_ERR_NONE && text)
            return text;
        return std::string();
    }
    // Gives "embed" but no contents, so the box starts with an empty patcher of its own. Tests
    // that need contents add them through jbox_get_object.
    t_object *embedded()
    {
        return make_text("@vylclass bpatcher @embed 1 @patching_rect 10 10 100 80");
    }
    static t_object *top_of_stack()
    {
        // Embedded boxes form a stack whose top is bound to this symbol; a null s_thing means that
        // it is empty.
        return gensym("#BP")->s_thing;
    }
};

TEST_F(Bpatcher, OldBoxLinesBecomeDictionaryEntries)
{
    // Each row is an old box line and the entries expected from it. In the second, "inner" is the
    // name and "x 7" after the 5 are its two arguments. The third has five numbers, too few, so -1
    // is expected; its other columns are not compared.
    struct Case {
        const char *atoms;
        t_atom_long result;
        const char *name;
        t_atom_long border, embed, noscroll;
        long args;
    } cases[] = {
        {"10 20 200 100 0 0 2", 0, nullptr, 0, 1, 0, 0},
        {"10 20 200 100 3 4 inner 5 x 7", 0, "inner", 1, 0, 1, 2},
        {"10 20 200 100 0", -1, nullptr, -1, -1, -1, 0},
    };
    t_object *bp = embedded();
    ASSERT_NE(bp, nullptr);
    for (const Case &c : cases) {
        t_atom *atoms = nullptr;
        long count = 0;
        // Parsing allocates the atom array, which is released with sysmem_freeptr at the end of
        // the loop.
        atom_setparse(&count, &atoms, c.atoms);
        t_dictionary *d = dictionary_new();
        // object_method passes and returns pointer-sized values, so the count is widened to a
        // pointer on the way in and the result is cast back to an integer.
        auto result = reinterpret_cast<t_atom_long>(
            object_method(bp, gensym("stdargs"), d, gensym("bpatcher"), reinterpret_cast<void *>(count), atoms));
        EXPECT_EQ(result, c.result) << c.atoms;
        if (c.result == 0) {
            long n = 0;
            t_atom *rect = nullptr;
            dictionary_getatoms(d, gensym("patching_rect"), &n, &rect);
            // Stops the test here if the rectangle is missing, since the next line reads its third
            // atom.
            ASSERT_EQ(n, 4) << c.atoms;
            EXPECT_EQ(atom_getfloat(rect + 2), 200) << c.atoms;
            dictionary_getatoms(d, gensym("offset"), &n, &rect);
            EXPECT_EQ(n, 2) << c.atoms;
            t_symbol *name = nullptr;
            EXPECT_EQ(dictionary_hasentry(d, gensym("name")) != 0, c.name != nullptr) << c.atoms;
            if (c.name && dictionary_getsym(d, gensym("name"), &name) == KERNEL_ERR_NONE) {
                EXPECT_EQ(name, gensym(c.name)) << c.atoms;
            }
            // Starts at -1, a value no successful row expects, so a missing "border" entry fails.
            t_atom_long v = -1;
            dictionary_getlong(d, gensym("border"), &v);
            EXPECT_EQ(v, c.border) << c.atoms;
            dictionary_getlong(d, gensym("embed"), &v);
            EXPECT_EQ(v, c.embed) << c.atoms;
            dictionary_getlong(d, gensym("noscroll"), &v);
            EXPECT_EQ(v, c.noscroll) << c.atoms;
            EXPECT_EQ(dictionary_hasentry(d, gensym("args")) != 0, c.args > 0) << c.atoms;
        }
        object_free(d);
        sysmem_freeptr(atoms);
    }
}

TEST_F(Bpatcher, AFreedEmbeddedBoxLeavesTheStack)
{
    // The stack is compared with what it held before rather than with null, so the test does not
    // depend on it starting empty.
    t_object *before = top_of_stack();
    t_object *lower = embedded();
    t_object *upper = embedded();
    ASSERT_EQ(top_of_stack(), upper);
    object_free(lower); // below the top: the top's link skips it
    EXPECT_EQ(top_of_stack(), upper);
    object_free(upper);
    // This also checks the link below the top: had upper still pointed to lower, freeing it would
    // have put a freed box on the stack.
    EXPECT_EQ(top_of_stack(), before);
}

TEST_F(Bpatcher, EmbeddingKeepsThePatcherAndSwitchingItOffLoadsTheFile)
{
    // No FilesOnPath is alive here, so the name cannot be found and the box begins with nothing
    // shown.
    t_object *bp = make_text("@vylclass bpatcher @name inner.vylpat @patching_rect 10 10 100 80");
    ASSERT_NE(bp, nullptr);
    // The stand-in loader is never reached: the file is not on the path.
    EXPECT_EQ(jbox_get_object(bp), bp) << "no patcher shown: the box is its own object";
    // Nothing is shown at this point, so switching "embed" on has to make the patcher itself. The
    // pointer kept below is what the later "args" change is compared with.
    object_attr_setlong(bp, gensym("embed"), 1);
    t_object *shown = jbox_get_object(bp);
    ASSERT_NE(shown, bp) << "embedding without a patcher makes an empty one";
    EXPECT_TRUE(object_attr_getdisabled(bp, gensym("name")));
    object_attr_setparse(bp, gensym("args"), "1 2");
    EXPECT_EQ(jbox_get_object(bp), shown) << "args on an embedded box reload nothing";
    // Covers everything so far: neither making the box, embedding it nor setting "args" reached
    // the loader.
    EXPECT_TRUE(loads().empty());

    // Reading the attribute hands over a dictionary that the caller frees. One of the three keys
    // is enough to show that it describes a patcher.
    t_object *d = object_attr_getobj(bp, gensym("patcherdictionary"));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(dictionary_hasentry(reinterpret_cast<t_dictionary *>(d), gensym("boxes")) ||
                dictionary_hasentry(reinterpret_cast<t_dictionary *>(d), gensym("patcher")) ||
                dictionary_hasentry(reinterpret_cast<t_dictionary *>(d), gensym("rect")));
    object_free(d);
    // A number where a dictionary object is expected has to be refused with an error.
    t_atom wrong;
    atom_setlong(&wrong, 3);
    EXPECT_NE(object_attr_setvalueof(bp, gensym("patcherdictionary"), 1, &wrong), KERNEL_ERR_NONE);

    // Switching off reverses both effects: "name" is enabled again, and the embedded patcher gives
    // way to the file, which is looked for anew by the name kept all along.
    object_attr_setlong(bp, gensym("embed"), 0);
    EXPECT_FALSE(object_attr_getdisabled(bp, gensym("name")));
    EXPECT_EQ(jbox_get_object(bp), bp) << "off: the file is looked for again, and is missing";
    EXPECT_EQ(object_attr_getsym(bp, gensym("name")), gensym("inner.vylpat")) << "the name is kept for a later load";
}

TEST_F(Bpatcher, ACordToTheThirdInletStaysWhenTheNewPatcherHasOne)
{
    t_object *bp = embedded();
    // Three inlet boxes give the bpatcher three inlets, so index 2, where the cord ends, exists.
    // It is used on the old and the new patcher alike, so both offer the same inlets.
    auto three_inlets = [this](t_object *in) {
        for (double x : {10.0, 50.0, 90.0}) {
            char text[128];
            std::snprintf(text, sizeof text, "@vylclass inlet @patching_rect %g 20 30 30", x);
            make_text(text, in);
        }
    };
    three_inlets(jbox_get_object(bp));
    t_object *source = make_text("@vylclass bsource @patching_rect 10 200 30 20");
    // Inlets count from 0, so 2 is the third one.
    ASSERT_EQ(jpatcher_connectobj(patcher, source, 0, bp, 2, 0, nullptr, 0), 0);

    t_dictionary *d = dictionary_new();
    t_atom a;
    atom_setobj(&a, d);
    // "#P" is bound to the enclosing patcher just while the new one is constructed, then put back,
    // so nothing made afterwards sees the changed binding.
    t_object *bound = gensym("#P")->s_thing;
    gensym("#P")->s_thing = patcher;
    auto *next = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    gensym("#P")->s_thing = bound;
    object_free(d);
    ASSERT_NE(next, nullptr);
    // The inlets must be in place before "setpatcher", because the cord can be kept only if the
    // incoming patcher already has a third inlet.
    three_inlets(next);
    object_method(bp, gensym("setpatcher"), next);
    EXPECT_EQ(jbox_get_object(bp), next);
    // Looked up by its ends rather than by a pointer kept from before, since the line object may
    // be a different one after the exchange.
    EXPECT_NE(jpatcher_getpatchline(patcher, source, 0, bp, 2), nullptr) << "the cord was made again";
}

TEST_F(Bpatcher, NoBoxWithoutAnEnclosingPatcher)
{
    // Calls object_new_typed directly instead of the fixture's helper, so no enclosing patcher is
    // supplied. The dictionary still belongs to the test after the failed construction and is
    // freed here.
    t_dictionary *d = dictionary_new();
    t_atom a;
    atom_setobj(&a, d);
    EXPECT_EQ(object_new_typed(gensym("box"), gensym("bpatcher"), 1, &a), nullptr);
    object_free(d);
}

TEST_F(Bpatcher, UndoAfterEmbeddingIsSwitchedOffBringsTheContentsBack)
{
    // Embedded contents saved with the name of the file they came from.
    t_dictionary *saved = dictionary_fromjson(
        "{\"box\": {\"vylclass\": \"bpatcher\", \"name\": \"inner.vylpat\", \"embed\": 1, "
        "\"patching_rect\": [10, 10, 100, 80], \"patcher\": {\"boxes\": [{\"box\": {\"vylclass\": \"bsource\", "
        "\"patching_rect\": [10, 10, 30, 20]}}]}}}");
    ASSERT_NE(saved, nullptr);
    t_object *bp = make(saved);
    object_free(saved);
    ASSERT_NE(bp, nullptr);
    // The count of 1 matters later: an empty patcher made by undo would hold 0 boxes, so finding 1
    // again shows that the contents themselves returned.
    ASSERT_EQ(box_count(jbox_get_object(bp)), 1);
    t_object *controller = jpatcher_get_controller(patcher);
    t_atom box, off;
    atom_setobj(&box, bp);
    atom_setlong(&off, 0);
    // Changed through the controller so that the undo below has an edit to take back.
    jpatchercontroller_setattr(controller, 1, &box, gensym("embed"), -1, 1, &off);
    EXPECT_EQ(jbox_get_object(bp), bp) << "the file is missing: nothing shown";

    ASSERT_EQ(jpatchercontroller_undo(controller), 0);
    // Fetched again, because the patcher shown before the edit was replaced and its pointer must
    // not be reused.
    t_object *back = jbox_get_object(bp);
    ASSERT_NE(back, bp);
    EXPECT_EQ(box_count(back), 1) << "the embedded contents came back";
    EXPECT_EQ(object_attr_getlong(bp, gensym("embed")), 1);
}

TEST_F(Bpatcher, TheFileFoundForANameIsTheOneLoaded)
{
    struct Case {
        std::vector<const char *> files;
        const char *name;
        const char *loaded; // null: nothing found
    } cases[] = {
        {{"old.pat", "old.vylpat"}, "old.pat", "old.vylpat"}, // the newer format beside it wins
        {{"lone.pat"}, "lone.pat", "lone.pat"},
        {{"plain"}, "plain.vylpat", "plain"}, // the suffix dropped
        {{}, "gone.vylpat", nullptr},
    };
    for (const Case &c : cases) {
        // Each row counts its own loads, so names from the row before are dropped first.
        loads().clear();
        t_object *bp = nullptr;
        {
            // The name is searched for while the box is being made, so the files need to exist
            // just for this block. Its end restores the default path before the next row sets up a
            // different folder.
            FilesOnPath files(c.files);
            std::string text = std::string("@vylclass bpatcher @name ") + c.name;
            bp = make_text(text.c_str());
        }
        ASSERT_NE(bp, nullptr) << c.name;
        if (c.loaded) {
            // Exactly one load: of "old.pat" and "old.vylpat" lying side by side, one is opened
            // and the other is not tried as well.
            ASSERT_EQ(loads().size(), 1u) << c.name;
            EXPECT_EQ(loads()[0], c.loaded) << c.name;
            EXPECT_NE(jbox_get_object(bp), bp) << c.name;
        } else {
            EXPECT_TRUE(loads().empty()) << c.name;
            EXPECT_EQ(jbox_get_object(bp), bp) << c.name;
        }
        object_free(bp);
    }
}

TEST_F(Bpatcher, ADraggedPatcherFileSetsTheNameAsOneEdit)
{
    t_object *bp = embedded();
    ASSERT_NE(bp, nullptr);
    // Embedding disables "name", so it is switched off before a drag that has to set that
    // attribute.
    object_attr_setlong(bp, gensym("embed"), 0);
    t_object *drag = jdrag_new();
    // Keeps each item that was offered, so that they can be freed at the end; the lambda below
    // adds to both this list and the current drag.
    std::vector<dragtest::TestDragItem *> items;
    auto offer = [&](const char *name, const char *role) {
        items.push_back(dragtest::new_drag_item(name, role));
        jdrag_addsource(drag, &items.back()->ob, 0);
    };
    offer("other.vylpat", "patcher");
    offer("x.txt", "textfile");
    // The method's answer arrives as a pointer and is read as an integer. One patcher beside one
    // text file is refused as a whole.
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(bp, gensym("acceptsdrag_unlocked"), drag, nullptr)), 0)
        << "not every item is a patcher";
    // Begins a new drag, so the text file offered above no longer counts. The offer lambda holds
    // drag by reference and therefore fills the new one.
    drag = jdrag_new();
    offer("other.vylpat", "patcher");
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(bp, gensym("acceptsdrag_unlocked"), drag, nullptr)), 1);

    // The zero is cast to a pointer because a variadic call does not convert it to pointer width
    // by itself.
    object_method(bp, gensym("drag_replace"), drag, reinterpret_cast<void *>(0), nullptr);
    EXPECT_EQ(object_attr_getsym(bp, gensym("name")), gensym("other.vylpat"));
    t_object *controller = jpatcher_get_controller(patcher);
    ASSERT_EQ(jpatchercontroller_undo(controller), 0);
    EXPECT_EQ(object_attr_getsym(bp, gensym("name")), gensym("<none>"));
    // Another drag is started before the items are freed, because the previous one was given
    // pointers to them.
    jdrag_new();
    for (auto *i : items)
        object_free(i);
}

TEST_F(Bpatcher, TheContextMenuNamesTheFileOrTheEmbeddedPatcher)
{
    // Lives for the whole test, so the first row's name can be found; the other two rows name no
    // file.
    FilesOnPath files({"inner.vylpat"});
    loaded_instead() = [] { return new_patcher(); };
    struct Case {
        const char *text;
        long count;
        const char *first, *second;
    } cases[] = {
        {"@vylclass bpatcher @name inner.vylpat", 2, "Open Original", "New View of"},
        {"@vylclass bpatcher @embed 1", 2, "New Patcher With Contents of Embedded Patcher",
         "New View of Embedded Patcher"},
        {"@vylclass bpatcher", 0, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        t_object *bp = make_text(c.text);
        ASSERT_NE(bp, nullptr) << c.text;
        // The method counts its entries through index and stores them in the array, which has room
        // for the two that are expected at most.
        long index = 0;
        t_symbol *entries[2] = {};
        object_method(bp, gensym("contextmenu"), &index, entries);
        EXPECT_EQ(index, c.count) << c.text;
        if (c.count == 2) {
            // rfind with position 0 matches at the very start or not at all, so this compares the
            // beginning of the entry and leaves room for a file name after it.
            EXPECT_EQ(std::string(entries[0]->s_name).rfind(c.first, 0), 0u) << entries[0]->s_name;
            EXPECT_EQ(std::string(entries[1]->s_name).rfind(c.second, 0), 0u) << entries[1]->s_name;
        }
        object_free(bp);
    }
}

TEST_F(Bpatcher, TheTransformMakesASubpatcherOrAnAbstractionBox)
{
    t_object *bp = embedded();
    ASSERT_NE(bp, nullptr);
    // Puts a box inside, so that the transform has contents to carry over.
    make_text("@vylclass bsource @patching_rect 10 10 30 20", jbox_get_object(bp));
    object_attr_setparse(bp, gensym("args"), "1 2");
    t_dictionary *d = nullptr;
    object_method(bp, gensym("transform_topatcher"), gensym("transform_topatcher"), &d);
    ASSERT_NE(d, nullptr);
    // The box's "args" follow the word "patcher", so 1 and 2 give "patcher 1 2".
    EXPECT_EQ(text_of(d), "patcher 1 2");
    EXPECT_TRUE(dictionary_hasentry(d, gensym("boxes")) || dictionary_hasentry(d, gensym("patcher")))
        << "the contents go with the new box";
    object_free(d);

    t_object *none_shown = make_text("@vylclass bpatcher");
    // Cleared, because it still points at the dictionary freed above and a transform that answered
    // nothing would look like a success.
    d = nullptr;
    object_method(none_shown, gensym("transform_topatcher"), gensym("transform_topatcher"), &d);
    ASSERT_NE(d, nullptr);
    t_symbol *cls = nullptr;
    dictionary_getsym(d, gensym("vylclass"), &cls);
    EXPECT_EQ(cls, gensym("patcher"));
    object_free(d);

    // The query is an atom array that the caller frees. Its atoms belong to it, so they are read
    // before that.
    t_atomarray *query = nullptr;
    object_method(bp, gensym("getfilesquery"), &query);
    ASSERT_NE(query, nullptr);
    long n = 0;
    t_atom *pair = nullptr;
    atomarray_getatoms(query, &n, &pair);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(atom_getsym(pair), gensym("bpatchers"));
    EXPECT_EQ(atom_getsym(pair + 1), gensym("replace"));
    object_free(query);
}

TEST_F(Bpatcher, ExtractModeShowsTheInnerEmbeddedPatcherAtItsSize)
{
    // Filled in by the loader below while the outer box is being made, and compared afterwards
    // with what that box shows.
    t_object *inner_shown = nullptr;
    // Builds the "file" on demand: a patcher with an ordinary box and an embedded bpatcher of 60
    // by 40. The ordinary box is there so that extraction has something to tell the bpatcher from.
    loaded_instead() = [this, &inner_shown] {
        t_object *file = new_patcher();
        make_text("@vylclass bsource @patching_rect 0 0 30 20", file);
        t_object *inner = make_text("@vylclass bpatcher @embed 1 @patching_rect 5 5 60 40", file);
        inner_shown = jbox_get_object(inner);
        return file;
    };
    FilesOnPath files({"inner.vylpat"});
    t_object *bp = make_text("@vylclass bpatcher @extract 1 @name inner.vylpat"
                             " @patching_rect 10 10 200 100");
    ASSERT_NE(bp, nullptr);
    ASSERT_NE(inner_shown, nullptr);
    // The outer box shows the patcher of the inner bpatcher, not the file that contains it.
    EXPECT_EQ(jbox_get_object(bp), inner_shown);
    t_rect r = {};
    jbox_get_patching_rect(bp, &r);
    // The position stays at 10 while the size goes from 200 by 100 to the inner box's 60 by 40.
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.width, 60);
    EXPECT_EQ(r.height, 40);
    object_free(bp); // the wrapper and the extracted patcher both go (ASan)
}

TEST_F(Bpatcher, WithNothingShownClickthroughLetsClicksPass)
{
    t_object *bp = make_text("@vylclass bpatcher @clickthrough 1");
    ASSERT_NE(bp, nullptr);
    // A point near the corner; with no patcher shown and "clickthrough" on, the box answers 0,
    // meaning that it was not hit.
    t_pt pt = {1, 1};
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(bp, gensym("hittest"), nullptr, &pt)), 0);
}

} // namespace
