// The project record: items filed under the six categories by their kind,
// the window's queries, loose lookups by name, the places a project may
// not be made in, and the settings as attributes.
#include "project_fixtures.h"

#include <filesystem>

#include "project_internal.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/registration.h"

namespace {

using namespace projecttest;

// Builds small project folders under a temporary home, opens or creates the project and compares
// what it answers with fixed lists, flags and console text. Most tests write files and a project
// file first and then call open, because reading the project is what files, marks and moves its
// items. Questions go through object_method by message name, as the window asks them, while the
// lifetime and dependency tests also reach into t_project to set up state by hand. The settings
// test works on attributes alone.
class ProjectRecord : public ProjectTest {};

// Everything sits under the one key "other", so any other category in the results can only come
// from the kind. The last two entries give no kind and differ only in the case of their first
// letter.
const char *const k_fixture_items = R"({"contents":{"other":{
    "main.vylpat":{"kind":"patcher"}, "loop.wav":{"kind":"audiofile"}, "notes.txt":{"kind":"textfile"},
    "x.js":{"kind":"javascript"}, "readme":{"kind":"file"}, "stuff":{"kind":"folder"},
    "ext.vyo":{"kind":"object"}, "foo.vylpat":{"local":1}, "Foo.vylpat":{"local":1}}}})";

// Each file is filed by its kind, whatever the file's key says; a name that
// differs only in letter case finds the item already there.
TEST_F(ProjectRecord, ItemsAreFiledByTheirKind)
{
    // Foo.vylpat is left out, so its entry can only resolve to foo.vylpat.
    for (const char *file : {"main.vylpat", "loop.wav", "notes.txt", "x.js", "readme", "foo.vylpat"})
        home.file(std::string("Song/") + file, "{}");
    home.folder("Song/stuff");
    // On disk ext.vyo is a folder, like stuff. Only its kind, "object", takes it to the externals.
    home.folder("Song/ext.vyo");
    write_project("Song", k_fixture_items);
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // The order is that of the project file. Foo.vylpat adds no third entry.
    EXPECT_EQ(items(x, "patchers"), (std::vector<std::string>{"main.vylpat", "foo.vylpat"}));
    EXPECT_EQ(items(x, "media"), std::vector<std::string>{"loop.wav"});
    EXPECT_EQ(items(x, "data"), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(items(x, "code"), std::vector<std::string>{"x.js"});
    EXPECT_EQ(items(x, "other"), (std::vector<std::string>{"readme", "stuff"}));
    EXPECT_EQ(items(x, "externals"), std::vector<std::string>{"ext.vyo"});
    /* Found in the project though the file says it is global. */
    EXPECT_EQ(flags_of(x, "patchers", "main.vylpat"),
              PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL | PROJECT_ITEM_MISMATCH);
    // This entry says "local":1 and the file is in the project, so there is no mismatch flag. The
    // main.vylpat entry has no "local" and gets one.
    EXPECT_EQ(flags_of(x, "patchers", "foo.vylpat"), PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL);
    EXPECT_EQ(flags_of(x, "patchers", "Main.vylpat"), -1); /* the window asks by the exact name */

    // The order is that of the category indexes: 0 is Patchers, 2 is Code and 5 is Other.
    const char *headers[] = {"Patchers", "Media", "Code", "Data", "Externals", "Other"};
    ASSERT_EQ(answer(object_method(x, gensym("getnumcategories"))), 6);
    for (t_ptr_int i = 0; i < 6; ++i) {
        t_symbol *header = nullptr;
        // An index is first turned into a category reference, and the other queries take that
        // reference rather than the number.
        object_method(x, gensym("getcategoryheadername"), object_method(x, gensym("getcategoryreference"), arg(i)),
                      &header);
        EXPECT_STREQ(header->s_name, headers[i]);
    }
    // Index 6 is one past the last category and gives null.
    EXPECT_EQ(object_method(x, gensym("getcategoryreference"), arg(6)), nullptr);
    char *where = nullptr;
    object_method(x, gensym("getitempathname"), category_named(x, "media"), gensym("loop.wav"), &where);
    // The fixture put loop.wav directly in Song, so "media" in the path shows the move. The path
    // has no volume prefix, unlike the filepath attribute.
    EXPECT_EQ(std::string(where), home.path() + "/Song/media/loop.wav") << "opening organised the folder";
}

TEST_F(ProjectRecord, EmptyAnswersOfTheWindowsQueries)
{
    home.file("Song/main.vylpat", "{}");
    write_project("Song", R"({"contents":{"patchers":{"main.vylpat":{}, "gone.vylpat":{"kind":"patcher"}}}})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // Starting at 7 shows that the query writes the count itself, even when it answers -1.
    long count = 7;
    t_atom *atoms = nullptr;
    EXPECT_EQ(answer(object_method(x, gensym("getitemsforcategory"), category_named(x, "code"), &count, &atoms)), -1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(answer(object_method(x, gensym("getitemsforcategory"), nullptr, &count, &atoms)), -1);
    // The item exists, but in patchers. Asking for it under media is a miss, not a search through
    // the other categories.
    EXPECT_EQ(answer(object_method(x, gensym("getimplicititemsforcategoryitem"), category_named(x, "media"),
                                   gensym("main.vylpat"), &count, &atoms)),
              -1);
    // Here the item is found but has no dependencies. The answer is the same -1, so a caller can't
    // tell the two cases apart by it.
    EXPECT_EQ(answer(object_method(x, gensym("getimplicititemsforcategoryitem"), category_named(x, "patchers"),
                                   gensym("main.vylpat"), &count, &atoms)),
              -1);
    /* A file that is not there is kept, marked missing, under its name. */
    EXPECT_EQ(flags_of(x, "patchers", "gone.vylpat"), PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_MISSING);
    char *where = nullptr;
    // A missing item answers with its bare name, while a name the category does not hold answers
    // with an empty string. Neither leaves the pointer null.
    object_method(x, gensym("getitempathname"), category_named(x, "patchers"), gensym("gone.vylpat"), &where);
    EXPECT_STREQ(where, "gone.vylpat");
    object_method(x, gensym("getitempathname"), category_named(x, "patchers"), gensym("none.vylpat"), &where);
    EXPECT_STREQ(where, "");
}

// A project is never made in the home folder, a desktop or a root; the
// name of a folder that merely begins with "Desktop" is fine.
TEST_F(ProjectRecord, InappropriatePlacesAreRefused)
{
    // This file names Bureau as the desktop. The Bureau case below rests on it, since nothing in
    // the folder's own name says desktop.
    home.file(".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    // The empty entry is the home folder itself. The last two are near misses that must pass: a
    // name that only starts with "Desktop", and a plain subfolder.
    const struct {
        std::string folder;
        bool refused;
    } cases[] = {{"", true},  {"Work/Desktop", true},      {"Bureau", true},
                 {"/", true}, {"Desktop Projects", false}, {"Work/Song", false}};
    for (const auto &c : cases) {
        // Without this, the message of a refused case would still be there for the next round, and
        // an accepted case would wrongly seem to be refused.
        vyl::console::clear();
        t_pathid where = 0;
        if (c.folder == "/") {
            char name[MAX_PATH_CHARS];
            path_frompathname("/", &where, name);
        } else {
            where = folder(c.folder);
        }
        t_object *x = project_new(gensym("Song"), where, PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
        EXPECT_EQ(x == nullptr, c.refused) << c.folder;
        // Compared with c.refused rather than just expected, so an accepted folder must also stay
        // silent.
        EXPECT_EQ(console_has("The project 'Song' appears to have been moved to an inappropriate location ("),
                  c.refused)
            << c.folder;
        EXPECT_EQ(console_has("Please put the Song.vylproj file back in its original enclosing folder and try again."),
                  c.refused)
            << c.folder;
        if (x)
            object_free(x);
    }
    vyl::console::clear();
    // Work/Song was accepted in the table above, so only the empty name can be the reason for this
    // refusal.
    EXPECT_EQ(project_new(gensym(""), folder("Work/Song"), 0), nullptr);
    EXPECT_TRUE(console_has("a project without a name is like a day without sunshine. fatal."));
}

// A project lives while its window or an item's patcher does: when the
// last one goes, the project goes too, and leaves the open projects.
TEST_F(ProjectRecord, TheLastPatcherTakesTheProjectAlong)
{
    home.file("Song/main.vylpat", "{}");
    t_object *x = project_new(gensym("Song"), folder("Song"), PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
    ASSERT_NE(x, nullptr);
    auto *record = reinterpret_cast<t_project *>(x);
    project_openlist_add(record);
    // The list of open projects hangs on this symbol's s_thing, which is null when no project is
    // open.
    t_symbol *open_projects = gensym("##currently_open_projects##");
    ASSERT_NE(open_projects->s_thing, nullptr);
    EXPECT_EQ(linklist_getsize(reinterpret_cast<t_linklist *>(open_projects->s_thing)), 1);
    t_dataspec *item = project_create_dataspec(record, gensym("main.vylpat"), nullptr, 1, 1, 1, 0);
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(project_add_dataspec(record, item), 0);
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    // These three steps set up by hand the state of an item whose patcher is open: the item points
    // to it, it counts as one open window, and the project is registered to hear when it goes.
    item->patcher = patcher;
    record->opencount = 1;
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    object_free(patcher);
    // Both fields are already reset when object_free returns, before the queue has run. The notice
    // works at once and only the project's own end is put off.
    EXPECT_EQ(item->patcher, nullptr);
    EXPECT_EQ(record->opencount, 0);
    EXPECT_NE(open_projects->s_thing, nullptr) << "freed on a later turn";
    // Runs the deferred work, which frees the project. x, record and item must not be used after
    // this line.
    sched_dequeue();
    // The list goes with its last project, so the symbol holds null again rather than an empty
    // list.
    EXPECT_EQ(open_projects->s_thing, nullptr);
    EXPECT_EQ(fileformat_suffixtotype(gensym(".vylproj")), vyl_fourcc("mPrj"));
    EXPECT_EQ(fileformat_suffixtotype(gensym(".vylzip")), vyl_fourcc("mZip"));
}

// Implicit items are the dependencies of patcher items: the window asks a
// patcher for them, they are never written, and switching dependencies on
// or off drops them (switching on while on does not).
TEST_F(ProjectRecord, ImplicitItemsFollowTheirParents)
{
    for (const char *file : {"main.vylpat", "loop.wav", "x.js", "notes.txt"})
        home.file(std::string("Song/") + file, "{}");
    write_project("Song", R"({"contents":{"patchers":{"main.vylpat":{"local":1}}}})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    auto *record = reinterpret_cast<t_project *>(x);
    // An ASSERT inside the lambda returns from the lambda only, so a failure here is recorded but
    // the test goes on.
    auto add_implicit = [&](const char *name, const char *parent) {
        t_dataspec *item = project_create_dataspec(record, gensym(name), nullptr, 0, 1, 0, 0);
        ASSERT_NE(item, nullptr) << name;
        // Parents are kept as a set of names, not pointers, so a parent need not be an item of the
        // project.
        item->parents = std::make_unique<std::unordered_set<t_symbol *>>();
        item->parents->insert(gensym(parent));
        ASSERT_EQ(project_add_dataspec(record, item), 0) << name;
    };
    // Added as code first and media second, the reverse of the expected answer, so the order
    // checked below can't be the order of adding.
    add_implicit("x.js", "main.vylpat");
    add_implicit("loop.wav", "main.vylpat");
    // Its parent is another patcher, so it must not be counted among the two items of main.vylpat.
    add_implicit("notes.txt", "other.vylpat");

    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(answer(object_method(x, gensym("getimplicititemsforcategoryitem"), category_named(x, "patchers"),
                                   gensym("main.vylpat"), &count, &atoms)),
              0);
    // Mirrors the memory each answered atom points to, so the order of the fields matters.
    struct Pair {
        void *category;
        t_symbol *name;
    };
    ASSERT_EQ(count, 2);
    const char *expected[][2] = {{"media", "loop.wav"}, {"code", "x.js"}}; /* in category order */
    for (long i = 0; i < count; ++i) {
        auto *pair = static_cast<Pair *>(atom_getobj(atoms + i));
        EXPECT_EQ(pair->category, category_named(x, expected[i][0]));
        EXPECT_STREQ(pair->name->s_name, expected[i][1]);
        // The caller owns both the pairs and the array. The pairs are freed first because the
        // array holds the only pointers to them.
        sysmem_freeptr(pair);
    }
    sysmem_freeptr(atoms);
    // Local without the explicit flag is what marks an implicit item here.
    EXPECT_EQ(flags_of(x, "media", "loop.wav"), PROJECT_ITEM_LOCAL);
    // Media holds only the implicit loop.wav. The query succeeds with 0 items, where
    // getitemsforcategory answers -1 for an empty category.
    EXPECT_EQ(answer(object_method(x, gensym("getexplicititemsforcategory"), category_named(x, "media"), &count,
                                   &atoms)),
              0);
    EXPECT_EQ(count, 0);
    // The caller frees this dictionary. The contents are counted before that, as they are found
    // inside it.
    t_dictionary *d = project_serialize(x);
    t_object *contents = nullptr;
    dictionary_getdictionary(d, gensym("contents"), &contents);
    EXPECT_EQ(dictionary_getentrycount(reinterpret_cast<t_dictionary *>(contents)), 1) << "patchers only";
    object_free(d);

    // The setting starts at 1. Setting 1 keeps the item, 0 drops it, going back to 1 drops it
    // again, and a second 1 keeps it.
    const struct {
        t_atom_long set;
        bool implicit_left;
    } switches[] = {{1, true}, {0, false}, {1, false}, {1, true}};
    for (const auto &s : switches) {
        // The first two rounds use the notes.txt added above. The last two need a new one, as the
        // round before dropped it.
        if (items(x, "data").empty())
            add_implicit("notes.txt", "main.vylpat");
        object_attr_setlong(x, gensym("showdependencies"), s.set);
        EXPECT_EQ(items(x, "data").size(), s.implicit_left ? 1u : 0u) << s.set;
        // The explicit item must survive every switch.
        EXPECT_EQ(items(x, "patchers"), std::vector<std::string>{"main.vylpat"});
    }
}

TEST_F(ProjectRecord, SettingsAsAttributes)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_attr_getlong(x, gensym("autoorganize")), 1);
    EXPECT_EQ(object_attr_getlong(x, gensym("showdependencies")), 1);
    EXPECT_EQ(object_attr_getlong(x, gensym("readonly")), 0);
    EXPECT_STREQ(object_attr_getsym(x, gensym("devpath"))->s_name, ".");
    EXPECT_EQ(std::string(object_attr_getsym(x, gensym("filepath"))->s_name),
              "Macintosh HD:" + home.path() + "/Song/Song.vylproj");
    // The value 7 comes right after 3 and reads 0, so a value out of range is neither ignored nor
    // cut down to the nearest valid one.
    const struct {
        t_atom_long set, reads;
    } kinds[] = {{1, 1}, {2, 2}, {3, 3}, {7, 0}, {0, 0}};
    for (const auto &k : kinds) {
        object_attr_setlong(x, gensym("avydtype"), k.set);
        EXPECT_EQ(object_attr_getlong(x, gensym("avydtype")), k.reads) << k.set;
    }
    object_attr_setlong(x, gensym("autoorganize"), 5);
    // The setting is on or off, so 5 is not kept as a number.
    EXPECT_EQ(object_attr_getlong(x, gensym("autoorganize")), 1);
    object_attr_setsym(x, gensym("browsertext"), gensym("a song"));
    EXPECT_STREQ(object_attr_getsym(x, gensym("browsertext"))->s_name, "a song");
    // Setting with no atoms clears the text to the empty symbol, not to null, so s_name can still
    // be read.
    object_attr_setvalueof(x, gensym("browsertext"), 0, nullptr);
    EXPECT_STREQ(object_attr_getsym(x, gensym("browsertext"))->s_name, "");
    EXPECT_STREQ(object_attr_getsym(x, gensym("name"))->s_name, "Song");
    /* Only device projects have a development path. */
    object_attr_setlong(x, gensym("devpathtype"), 1);
    // The loop above left avydtype at 0, and here the write of 1 does not stick.
    EXPECT_EQ(object_attr_getlong(x, gensym("devpathtype")), 0);
}

} // namespace
