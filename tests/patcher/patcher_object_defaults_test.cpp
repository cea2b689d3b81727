// Object defaults reaching loaded patchers: a changed class default moves
// the boxes still on the old default and leaves customised boxes and the
// boxes of a patcher whose own store defines it; changes in a transaction
// apply the last value; saving at shutdown writes only changed entries
// and keeps entries of classes not loaded; "dumpclass" of an unknown
// class posts an error.
#include "patcher_fixtures.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/console.h"
#include "vyl/internal/defaults.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/preferences.h"

namespace {

using namespace patchertest;

// The TestBox must stay the first member, because the box code and testbox_new work through a
// pointer to the start of the object. The class is registered with the size of the whole struct,
// so level has room behind it.
struct ColoredBox {
    TestBox base;
    t_atom_long level;
};

// A box class whose "color" and "level" defaults are object defaults.
t_class *colored_class()
{
    static t_class *c = [] {
        BoxKind kind;
        kind.flags = BOXFLAG_COLOR | BOXFLAG_DRAWFIRSTIN;
        t_class *made = class_new("testcolored", as_method(testbox_new), as_method(testbox_free),
                                  sizeof(ColoredBox), nullptr, ATOMTYPE_GIMME, 0);
        // This must come before the "color" lines: the class adds just "level" itself, so the
        // colour attribute they refer to comes from the box setup and its colour flag.
        jbox_initclass(made, kind.flags);
        class_addattr(made, attr_offset_new("level", gensym("long"), 0, nullptr, nullptr, offsetof(ColoredBox, level)));
        // "defaultname" makes the attribute's default an entry of the defaults store, named
        // class_attribute. Here that is "testcolored_level" with the factory value 5.
        class_attr_addattr_parse(made, "level", "defaultname", gensym("long"), 0, "5");
        class_attr_addattr_parse(made, "color", "defaultname", gensym("float64"), 0, "0.5 0.5 0.5 1.");
        class_attr_addattr_parse(made, "color", "label", gensym("symbol"), 0, "Color");
        // The fixtures look up a class's kind by its pointer, so it is recorded before the class
        // is registered and boxes can be made.
        kinds()[made] = kind;
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

using Values = std::vector<double>;

// A failed read gives an empty list, which equals none of the four-value colours below, so a
// comparison against them fails instead of passing by chance.
Values color_of(t_object *box)
{
    long count = 0;
    t_atom *atoms = nullptr;
    Values out;
    if (object_attr_getvalueof(box, gensym("color"), &count, &atoms) == KERNEL_ERR_NONE)
        for (long i = 0; i < count; ++i)
            out.push_back(atom_getfloat(atoms + i));
    sysmem_freeptr(atoms);
    return out;
}

// The whole list is sent in one call, so the attribute changes once. Four separate sets would be
// four changes, each with its own old value to match.
void set_values(t_object *x, const char *name, const Values &v)
{
    std::vector<t_atom> atoms(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        atom_setfloat(&atoms[i], v[i]);
    object_attr_setvalueof(x, gensym(name), static_cast<long>(atoms.size()), atoms.data());
}

// These numbers must equal the "color" default text in colored_class(), since tests expect a reset
// to the class's factory value to give exactly this colour.
const Values kFactory{0.5, 0.5, 0.5, 1.0};
const Values kRed{1.0, 0.0, 0.0, 1.0};
const Values kBlue{0.0, 0.0, 1.0, 1.0};
const Values kGreen{0.0, 1.0, 0.0, 1.0};

class ObjectDefaults : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // The class has to be registered before the store is written, because registering it is
        // what creates the two entries set below.
        colored_class();
        store = defaults_getinstance();
        // The store outlives a test, so values left by an earlier one are put back to the factory
        // ones before any box is made. Otherwise the results would depend on test order.
        set_values(store, "testcolored_color", kFactory);
        object_attr_setlong(store, gensym("testcolored_level"), 5);
    }
    // A box of the class on the default that applies to it, as a box's own
    // attribute code would set it.
    t_object *colored(t_object *in = nullptr)
    {
        t_object *box = make_text("@vylclass testcolored", in);
        long count = 0;
        t_atom *atoms = nullptr;
        char allocated = 0;
        for (const char *name : {"color", "level"})
            if (box && defaults_attr_getvalueof(box, gensym(name), &count, &atoms, &allocated) == KERNEL_ERR_NONE) {
                // The default is written into the box itself. A later change can then find the box
                // by comparing its value with the old default.
                object_attr_setvalueof(box, gensym(name), count, atoms);
                if (allocated)
                    sysmem_freeptr(atoms);
            }
        return box;
    }

    t_object *store = nullptr;
};

TEST_F(ObjectDefaults, ClassAttributeBecomesAnEntry)
{
    ASSERT_NE(store, nullptr);
    // The store is also bound to the symbol "defs", through which code can reach it by name.
    EXPECT_EQ(gensym("defs")->s_thing, store);
    t_object *entry = defaults_class_attr_get(store, gensym("testcolored"), gensym("color"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(defaults_sym(gensym("testcolored"), gensym("color")), gensym("testcolored_color"));
    EXPECT_STREQ(object_attr_attr_getsym(store, gensym("testcolored_color"), gensym("category"))->s_name,
                 "testcolored");
    EXPECT_STREQ(object_attr_attr_getsym(store, gensym("testcolored_color"), gensym("label"))->s_name, "Color");
    t_object *box = colored();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(color_of(box), kFactory);
    // The result is 1 while the box's value equals the default that applies to it, and 0 once they
    // differ, as after the red is set below.
    EXPECT_EQ(defaults_comparevalue(box, gensym("color")), 1);
    set_values(box, "color", kRed);
    EXPECT_EQ(defaults_comparevalue(box, gensym("color")), 0);
}

TEST_F(ObjectDefaults, ChangeRecoloursBoxesStillOnTheOldDefault)
{
    t_object *plain = colored();
    t_object *customised = colored();
    set_values(customised, "color", kRed);

    // A second patcher whose own store defines the colour keeps out.
    t_object *other = new_patcher();
    extra.push_back(other);
    // This box is made before its patcher has a store, so it starts on the global factory colour.
    // When the global colour changes it still holds the old default, and nothing but its patcher's
    // own store keeps it from moving.
    t_object *other_box = colored(other);
    auto *own = static_cast<t_object *>(object_new(gensym("nobox"), gensym("defaults")));
    ASSERT_NE(own, nullptr);
    // A new store has to be given the entry before it defines the colour. The entry is what makes
    // this patcher's boxes ignore the global one.
    ASSERT_NE(object_method(own, gensym("initnameddefault"), gensym("testcolored"), gensym("color")), nullptr);
    // Two steps tie the store to the patcher: storing it under "defaults" lets the patcher find
    // it, and attaching lets the patcher hear its changes. The green check below depends on the
    // second.
    object_obex_store(other, gensym("defaults"), own);
    object_attach_byptr_register(other, own, gensym("nobox"));

    set_values(store, "testcolored_color", kBlue);
    EXPECT_EQ(color_of(plain), kBlue);
    EXPECT_EQ(color_of(customised), kRed);
    EXPECT_EQ(color_of(other_box), kFactory);

    // plain is blue by now and lives in the first patcher, so a change in this store must leave it
    // alone.
    set_values(own, "testcolored_color", kGreen);
    EXPECT_EQ(color_of(other_box), kGreen) << "its own store's changes do reach it";
    EXPECT_EQ(color_of(plain), kBlue);

    // Boxes made in that patcher take their defaults from its own store.
    auto *prototype = reinterpret_cast<t_dictionary *>(
        object_method(own, gensym("createoverriddenprototype"), gensym("testcolored")));
    ASSERT_NE(prototype, nullptr);
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(dictionary_getatoms(prototype, gensym("color"), &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 4);
    // The second component tells the sources apart: it is 1 in green, 0 in the global blue and 0.5
    // in the factory grey. So the prototype took its colour from the patcher's own store.
    EXPECT_EQ(atom_getfloat(atoms + 1), 1.0);
    EXPECT_TRUE(dictionary_hasentry(prototype, gensym("level"))) << "the rest of the class prototype";
    object_free(prototype);
    object_detach_byptr(other, own); // the patcher's extension record frees the store with it
}

// The per-box step of the walk: only an object of the default's class,
// whose attribute takes its default by name and still holds the old one.
TEST_F(ObjectDefaults, OneBoxTakesAChangedDefaultOfItsOwnClassOnly)
{
    // Each row after the first breaks one condition: the second names another class, the third an
    // attribute that was given no default name. Both must leave the box on the factory colour.
    struct Case {
        const char *classname, *attrname;
        bool moves;
    } cases[] = {{"testcolored", "color", true}, {"otherclass", "color", false}, {"testcolored", "hint", false}};
    std::vector<t_atom> old_atoms(4), new_atoms(4);
    for (size_t i = 0; i < 4; ++i) {
        atom_setfloat(&old_atoms[i], kFactory[i]);
        atom_setfloat(&new_atoms[i], kBlue[i]);
    }
    for (const Case &c : cases) {
        // A new box in each pass starts on the factory colour, so the move made in the first case
        // cannot affect the later ones.
        t_object *box = colored();
        t_defaults_change change{};
        change.classname = gensym(c.classname);
        change.attrname = gensym(c.attrname);
        // The counts must match the arrays behind the two pointers, which hold four atoms each.
        // The change borrows them, so the vectors have to outlive the call.
        change.oldcount = change.newcount = 4;
        change.oldatoms = old_atoms.data();
        change.newatoms = new_atoms.data();
        jpatcher_box_updatedefaultvalue(box, &change);
        EXPECT_EQ(color_of(box), c.moves ? kBlue : kFactory) << c.classname << " " << c.attrname;
    }
    // A null box with a null change must simply return; the test passes here if the call does not
    // crash.
    jpatcher_box_updatedefaultvalue(nullptr, nullptr);
}

TEST_F(ObjectDefaults, TransactionAppliesTheLastValueOfEachAttribute)
{
    t_object *box = colored();
    t_object *customised = colored();
    // 9 differs from the old default 5, so this box counts as customised for "level" and must keep
    // its value when the default becomes 7.
    object_attr_setlong(customised, gensym("level"), 9);
    defaults_update_transaction_begin(store);
    // The colour is set twice, with the level between. If the final step compared boxes with red,
    // the value just before blue, this grey box would not match and would stay grey.
    set_values(store, "testcolored_color", kRed);
    object_attr_setlong(store, gensym("testcolored_level"), 7);
    set_values(store, "testcolored_color", kBlue);
    EXPECT_EQ(color_of(box), kFactory) << "nothing moves before the end";
    defaults_update_transaction_end(store);
    EXPECT_EQ(color_of(box), kBlue) << "the value from before the transaction was matched";
    EXPECT_EQ(object_attr_getlong(box, gensym("level")), 7);
    EXPECT_EQ(object_attr_getlong(customised, gensym("level")), 9);
    // The box is blue now, the value the transaction ended on. It moves to green because that end
    // value has become the old default for the next change.
    set_values(store, "testcolored_color", kGreen);
    EXPECT_EQ(color_of(box), kGreen) << "after the end, changes apply at once again";
}

TEST_F(ObjectDefaults, DumpOfAnUnknownClassPostsAnError)
{
    // The console keeps rows from earlier work, so it is cleared to make row 0 the one posted
    // here.
    vyl::console::clear();
    t_atom args[1];
    atom_setsym(args, gensym("nosuchclass"));
    object_method_typed(store, gensym("dumpclass"), 1, args, nullptr);
    ASSERT_FALSE(vyl::console::rows().empty());
    EXPECT_EQ(vyl::console::rows()[0].text, "defaults dump: unknown class nosuchclass");
}

TEST_F(ObjectDefaults, ShutdownSavesOnlyChangedEntriesAndKeepsUnknownOnes)
{
    // The temporary home must exist before any path is worked out, so that the settings are read
    // from and written to it.
    TempHome home;
    std::string folder = home.path() + "/.config/" VYL_MAKER_FOLDER "/" + path_uservylfoldername() + "/Settings";
    std::filesystem::create_directories(folder);
    // The stream is a temporary, destroyed at the end of this statement. The file is therefore
    // flushed and closed before defaults_startup() reads it.
    std::ofstream(folder + "/defaults.vyldefaults")
        << R"({"defaults": {"ghostclass_bgcolor": [0.1, 0.2, 0.3, 1.0]}})";
    defaults_startup();
    set_values(store, "testcolored_color", kBlue);
    defaults_shutdown();

    short path = 0;
    ASSERT_EQ(preferences_path("", 0, &path), 0);
    t_dictionary *d = nullptr;
    ASSERT_EQ(dictionary_read("defaults.vyldefaults", path, &d), KERNEL_ERR_NONE);
    t_object *entry = nullptr;
    ASSERT_EQ(dictionary_getdictionary(d, gensym("defaults"), &entry), KERNEL_ERR_NONE);
    // The inner dictionary belongs to d, so it is not freed by itself and must not be used after
    // object_free(d).
    auto *saved = reinterpret_cast<t_dictionary *>(entry);
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("testcolored_color")));
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("ghostclass_bgcolor"))) << "kept for the class that was not loaded";
    object_free(d);

    // Back on the factory value, the entry is left out of the next save.
    set_values(store, "testcolored_color", kFactory);
    // The second save must rewrite the file, not merely add to it: the colour entry from the first
    // save has to disappear while the ghost entry is carried over again.
    defaults_shutdown();
    ASSERT_EQ(dictionary_read("defaults.vyldefaults", path, &d), KERNEL_ERR_NONE);
    ASSERT_EQ(dictionary_getdictionary(d, gensym("defaults"), &entry), KERNEL_ERR_NONE);
    saved = reinterpret_cast<t_dictionary *>(entry);
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("testcolored_color")));
    EXPECT_TRUE(dictionary_hasentry(saved, gensym("ghostclass_bgcolor")));
    object_free(d);
}

// The dialog's stand-in: answers the name it holds, or cancels for none.
std::string g_answer;
std::string g_prompt;
long answer_text(const char *prompt, const char *initial, char *answer, long size)
{
    // Prompt and initial text are joined with a slash so that a single comparison checks both, as
    // in "Settings Filename/untitled".
    g_prompt = std::string(prompt) + "/" + initial;
    // Returning 0 means the dialog was cancelled, and the answer buffer is left untouched.
    if (g_answer.empty())
        return 0;
    // snprintf keeps within the caller's buffer and ends the text with a null character; a name
    // that is too long is cut short.
    std::snprintf(answer, static_cast<size_t>(size), "%s", g_answer.c_str());
    return 1;
}

TEST_F(ObjectDefaults, SkinsAreSavedUnderTheNameAskedForAndLoadedBack)
{
    TempHome home;
    // The skins go into this folder, which is found through the default path. It must therefore
    // exist, and the path must be set, before "saveskin" is sent.
    std::string settings = home.folder("default-settings");
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(home.path().c_str(), &folder, name), 0);
    t_pathid previous = path_getdefault();
    path_setdefault(folder, 0);
    auto saved_hook = g_files_hooks.ask_text;
    g_files_hooks.ask_text = answer_text;

    g_answer.clear();
    object_method(store, gensym("saveskin"));
    EXPECT_EQ(g_prompt, "Settings Filename/untitled");
    EXPECT_TRUE(std::filesystem::is_empty(settings)) << "a cancelled dialog saves nothing";

    set_values(store, "testcolored_color", kRed);
    g_answer = "warm";
    object_method(store, gensym("saveskin"));
    // The dialog gave just "warm"; saving adds the extension, and loading below takes the bare
    // name again.
    EXPECT_TRUE(std::filesystem::exists(settings + "/warm.vyldefaults"));

    // The box is made while red is the default, so it starts red and follows the store back to
    // grey. Without that step, its red after "loadskin" would prove nothing.
    t_object *box = colored();
    set_values(store, "testcolored_color", kFactory);
    EXPECT_EQ(color_of(box), kFactory);
    object_method(store, gensym("loadskin"), gensym("warm"));
    EXPECT_EQ(color_of(box), kRed) << "loading sets every entry, which propagates";
    object_method(store, gensym("defaultdefaults"));
    EXPECT_EQ(color_of(box), kFactory);

    g_files_hooks.ask_text = saved_hook;
    path_setdefault(previous, 0);
}

struct Labelled {
    t_object ob;
    t_atom_long size;
};

TEST_F(ObjectDefaults, DefinitionFilesAndDumps)
{
    TempHome home;
    std::string definitions = home.folder("default-definitions");
    // The first definition is complete, the second has no class, and the third is a number and not
    // a dictionary. Reading must get past the last two and still define the first.
    std::ofstream(definitions + "/extra.vyldefines")
        << R"({"definitions": [{"class": "testlabelled", "attr": "size", "default": 3, "style": "number"},)"
        << R"( {"attr": "orphan"}, 17]})";
    t_pathid folder = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(home.path().c_str(), &folder, name), 0);
    t_pathid previous = path_getdefault();
    path_setdefault(folder, 0);
    // Startup reads the definition files, so the folder has to be written and the default path set
    // before it runs.
    defaults_startup();

    t_symbol *entry = gensym("testlabelled_size");
    // The entry exists although no class named "testlabelled" is registered yet; the definition
    // file alone is enough to create it.
    ASSERT_NE(defaults_class_attr_get(store, gensym("testlabelled"), gensym("size")), nullptr);
    EXPECT_EQ(object_attr_getlong(store, entry), 3);
    EXPECT_STREQ(object_attr_attr_getsym(store, entry, gensym("style"))->s_name, "number");
    EXPECT_STREQ(object_attr_attr_getsym(store, entry, gensym("label"))->s_name, "");

    // The class comes later: it fills the empty label and names the category.
    t_class *c = class_new("testlabelled", nullptr, nullptr, sizeof(Labelled), nullptr, 0);
    class_addattr(c, attr_offset_new("size", gensym("long"), 0, nullptr, nullptr, offsetof(Labelled, size)));
    // The class's default of 4 differs from the file's 3 on purpose, so the check below can tell
    // which of the two the entry holds.
    class_attr_addattr_parse(c, "size", "defaultname", gensym("long"), 0, "4");
    class_attr_addattr_parse(c, "size", "label", gensym("symbol"), 0, "Size");
    class_register(gensym("nobox"), c);
    EXPECT_STREQ(object_attr_attr_getsym(store, entry, gensym("label"))->s_name, "Size (testlabelled)");
    EXPECT_STREQ(object_attr_attr_getsym(store, entry, gensym("category"))->s_name, "testlabelled");
    EXPECT_EQ(object_attr_getlong(store, entry), 3) << "same size: the definition's value stays";

    t_atom args[2];
    atom_setsym(args, gensym("testcolored"));
    // A single argument is enough here, because the class is registered in "box". The class dumped
    // further down lives in "nobox", so its namespace is passed as a second argument.
    object_method_typed(store, gensym("dumpclass"), 1, args, nullptr);
    t_dictionary *dumped = nullptr;
    short defs = 0;
    // The folder id of the definitions folder is looked up again to read the dump back, since the
    // file is written there under the class's name.
    ASSERT_EQ(path_getpath(folder, "default-definitions", &defs), 0);
    ASSERT_EQ(dictionary_read("testcolored.vyldefines", defs, &dumped), KERNEL_ERR_NONE);
    t_object *array = nullptr;
    ASSERT_EQ(dictionary_getatomarray(dumped, gensym("definitions"), &array), KERNEL_ERR_NONE);
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<t_atomarray *>(array)), 2) << "color and level";
    object_free(dumped);

    atom_setsym(args, gensym("testlabelled"));
    atom_setsym(args + 1, gensym("nobox"));
    object_method_typed(store, gensym("dumpclass"), 2, args, nullptr);
    EXPECT_TRUE(std::filesystem::exists(definitions + "/testlabelled.vyldefines"));
    // args[1] still holds "nobox" from the call above, so this asks for "jpatcher" in that
    // namespace.
    atom_setsym(args, gensym("jpatcher"));
    object_method_typed(store, gensym("dumpclass"), 2, args, nullptr);
    EXPECT_FALSE(std::filesystem::exists(definitions + "/jpatcher.vyldefines")) << "nothing to define";
    path_setdefault(previous, 0);
}

// The attribute is a single atom, which can hold an object. This lets a default of several values
// sit in an attribute declared with one.
struct Arrayed {
    t_object ob;
    t_atom thing;
};

std::vector<t_atom_long> longs(long count, const t_atom *atoms)
{
    std::vector<t_atom_long> out;
    for (long i = 0; i < count; ++i)
        out.push_back(atom_getlong(atoms + i));
    return out;
}

TEST_F(ObjectDefaults, AnObjectDefaultIsKeptAsAnObjectOfItsOwn)
{
    t_atom three[3];
    for (int i = 0; i < 3; ++i)
        atom_setlong(three + i, i + 1);
    t_atomarray *array = atomarray_new(3, three);
    t_class *c = class_new("testarrayed", nullptr, nullptr, sizeof(Arrayed), nullptr, 0);
    class_addattr(c, attr_offset_new("thing", gensym("atom"), 0, nullptr, nullptr, offsetof(Arrayed, thing)));
    t_atom a;
    // The default is handed over as one atom holding the array object, not as three numbers. The
    // store then has to treat the entry as an object.
    atom_setobj(&a, array);
    class_attr_addattr_atoms(c, "thing", "defaultname", gensym("object"), 0, 1, &a);
    class_register(gensym("nobox"), c);
    // The store keeps a clone: changing the class's own array changes no entry.
    atom_setlong(three, 99);
    // The class's array now holds the single value 99. An entry that shared it would read back as
    // 99 and not as 1, 2, 3.
    atomarray_setatoms(array, 1, three);

    t_symbol *entry = gensym("testarrayed_thing");
    long count = 0;
    t_atom *atoms = nullptr;
    // Reading the entry gives the contents of the array as plain atoms, three of them here, in
    // memory the caller frees.
    ASSERT_EQ(object_attr_getvalueof(store, entry, &count, &atoms), KERNEL_ERR_NONE);
    EXPECT_EQ(longs(count, atoms), (std::vector<t_atom_long>{1, 2, 3}));
    sysmem_freeptr(atoms);

    t_atom two[2];
    atom_setlong(two, 7);
    atom_setlong(two + 1, 8);
    // Two plain numbers are set on an entry that holds an array: they become its new contents, and
    // the length goes from three to two.
    object_attr_setvalueof(store, entry, 2, two);
    auto *x = static_cast<t_object *>(object_alloc(c));
    // It starts at 1 so that the 0 checked below must have been written by the call. With 0 the
    // atoms still belong to the store's object, so the test does not free them.
    char allocated = 1;
    ASSERT_EQ(defaults_attr_getvalueof(x, gensym("thing"), &count, &atoms, &allocated), KERNEL_ERR_NONE);
    EXPECT_EQ(allocated, 0) << "the object's own atoms";
    EXPECT_EQ(longs(count, atoms), (std::vector<t_atom_long>{7, 8}));
    object_free(x);

    // The reset must give 1, 2, 3 and not 99, so the factory value too was kept apart from the
    // array the class handed in.
    object_method(store, gensym("defaultdefaults"));
    count = 0;
    atoms = nullptr; // the object's atoms are not the caller's to reuse
    ASSERT_EQ(object_attr_getvalueof(store, entry, &count, &atoms), KERNEL_ERR_NONE);
    EXPECT_EQ(longs(count, atoms), (std::vector<t_atom_long>{1, 2, 3})) << "back to the factory value";
    sysmem_freeptr(atoms); // the class's array stays with the class's attribute
}

} // namespace
