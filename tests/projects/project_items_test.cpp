// Files becoming items and items leaving: adding (once, before another,
// global or the project's own, copied in when localising), the first
// patcher top-level, externals a project refuses, deleting items others
// depend on, the global switch, and the file-usage reports that copy a
// patcher's dependencies into the project; new and existing files added
// through the panels.
#include "project_fixtures.h"

#include <filesystem>

#include "project_internal.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/projects_hooks.h"

namespace {

using namespace projecttest;

// Follows files into and out of a project by three routes: messages sent to the object, direct
// calls of the internal functions, and hooks that stand in for panels, editors and external
// properties. Results are read back as item lists in display order, flag words, lookups made for
// the project, and files on disk. Many steps build on the state left by earlier ones, so their
// order within a test matters. The hook tables are global: the fixture clears g_projects_hooks
// after each test, while a test that changes g_files_hooks puts the old entry back itself.
class ProjectItems : public ProjectTest {
protected:
    // The base class goes first, because it frees the projects and drains the queue; that work
    // still sees the hooks the test installed. Only then are they cleared for the next test.
    void TearDown() override
    {
        ProjectTest::TearDown();
        g_projects_hooks = {};
    }
    // The message answers 0 when an item was added and -1 when not, be it a duplicate or a refused
    // external.
    static t_ptr_int add(t_object *x, const char *name, t_pathid folder)
    {
        return answer(object_method(x, gensym("add"), name, arg(folder)));
    }
    // The object pointer and the record share one address, which lets the tests hand an opened
    // project to the internal functions.
    static t_project *record(t_object *x)
    {
        return reinterpret_cast<t_project *>(x);
    }
    // Makes an item that is there only because another one uses it: the parents are filled in
    // before it joins the project, and the explicit flag is left off. A parent is a mere symbol,
    // so it need not be an item yet. A failed ASSERT leaves only this helper, and the calling test
    // goes on.
    static void make_implicit(t_object *x, const char *name, const char *parent)
    {
        t_dataspec *item = project_create_dataspec(record(x), gensym(name), nullptr, 0, 1, 0, 0);
        ASSERT_NE(item, nullptr) << name;
        item->parents = std::make_unique<std::unordered_set<t_symbol *>>();
        item->parents->insert(gensym(parent));
        ASSERT_EQ(project_add_dataspec(record(x), item), 0) << name;
    }
};

TEST_F(ProjectItems, AddingFiles)
{
    for (const char *file : {"a.vylpat", "b.vylpat", "c.vylpat", "take.wav", "x.js"})
        home.file(std::string("Outside/") + file, "{}");
    home.file("App/global.txt", "x");
    // The same name also lies in Outside. The copy in the project's own code folder is the one the
    // implicit item stands for.
    home.file("Song/code/x.js", "{}");
    home.folder("Outside/fact.vyo");
    home.folder("Outside/kept.vyo");
    on_search_path("App");
    // Each external has just one of the two properties, so each refusal is provoked by itself and
    // its console message can be told from the other. A non-null symbol means that the property is
    // set.
    g_projects_hooks.external_property = [](t_symbol *name, short, t_symbol *key) -> t_symbol * {
        const bool factory = name == gensym("fact.vyo") && key == gensym("wuzfactoryexternal");
        const bool excluded = name == gensym("kept.vyo") && key == gensym("wuzexcludefromcollectives");
        return factory || excluded ? gensym("yes") : nullptr;
    };
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    make_implicit(x, "x.js", "a.vylpat");
    const t_pathid outside = folder("Outside");
    // The rows run in order on one project. The first patcher becomes top-level, the second does
    // not, and adding the first again answers -1 and leaves its flags alone. Adding x.js also
    // answers -1, yet turns the implicit item into an explicit one. Flags of -1 are what flags_of
    // gives for an item that is not there, as for both refused externals.
    const struct {
        const char *name;
        std::string from;
        bool autolocalize;
        t_ptr_int answer;
        const char *category;
        long flags;
    } cases[] = {
        {"a.vylpat", "Outside", false, 0, "patchers", PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL | PROJECT_ITEM_TOPLEVEL},
        {"b.vylpat", "Outside", false, 0, "patchers", PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL},
        {"a.vylpat", "Outside", false, -1, "patchers",
         PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL | PROJECT_ITEM_TOPLEVEL}, /* one item */
        {"global.txt", "App", false, 0, "data", PROJECT_ITEM_EXPLICIT},       /* the application finds it */
        {"x.js", "Outside", false, -1, "code", PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL}, /* was implicit */
        {"take.wav", "Outside", true, 0, "media", PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL},
        {"fact.vyo", "Outside", false, -1, "externals", -1},
        {"kept.vyo", "Outside", false, -1, "externals", -1},
    };
    for (const auto &c : cases) {
        // Set anew for every row, so that only take.wav is added with localising on and gets
        // copied into the project.
        object_attr_setlong(x, gensym("autolocalize"), c.autolocalize);
        EXPECT_EQ(add(x, c.name, folder(c.from)), c.answer) << c.name;
        EXPECT_EQ(flags_of(x, c.category, c.name), c.flags) << c.name;
    }
    EXPECT_EQ(items(x, "patchers"), (std::vector<std::string>{"a.vylpat", "b.vylpat"}));
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/Song/media/take.wav")) << "copied in";
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/Outside/take.wav"));
    // The localised file is found at its copy, while a.vylpat, added without localising, is found
    // where it lies outside the folder.
    EXPECT_EQ(lookup(x, "take.wav"), "Song/media/take.wav");
    EXPECT_EQ(lookup(x, "a.vylpat"), "Outside/a.vylpat");
    EXPECT_TRUE(console_has("fact.vyo: cannot add Wuz factory externals to projects"));
    EXPECT_TRUE(console_has("kept.vyo: cannot add excluded external to projects"));

    t_dataspec *added = nullptr;
    // The internal function answers 1 for an added file and 0 for none, unlike the add message,
    // where 0 is success. Naming b.vylpat puts the new item before it instead of at the end.
    EXPECT_EQ(project_add_file(record(x), "c.vylpat", outside, gensym("b.vylpat"), &added), 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(items(x, "patchers"), (std::vector<std::string>{"a.vylpat", "c.vylpat", "b.vylpat"}));
    EXPECT_EQ(project_add_file(record(x), "c.vylpat", 1, nullptr, nullptr), 0) << "a collective's file";
    EXPECT_EQ(project_addfolder(record(x), 0), -1);
    home.file("Kit/kick.wav", "RIFF");
    home.file("Kit/more/snare.wav", "RIFF");
    // The folder is walked with its subfolders: snare.wav lies one level down in Kit/more and
    // still becomes an item, behind take.wav, which was there already.
    EXPECT_EQ(answer(object_method(x, gensym("addfolder"), arg(folder("Kit")))), 0);
    EXPECT_EQ(items(x, "media"), (std::vector<std::string>{"take.wav", "kick.wav", "snare.wav"}));
}

TEST_F(ProjectItems, DeletingItemsOthersDependOn)
{
    home.file("Song/patchers/main.vylpat", "{}");
    home.file("Song/media/loop.wav", "RIFF");
    write_project("Song", R"({"contents":{"patchers":{"main.vylpat":{"local":1}},"media":{"loop.wav":{"local":1}}}})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // The patcher file is an empty object and names no dependency, so the link from loop.wav to
    // its parent is set by hand in the record.
    t_dataspec *loop = project_spec_from_cat_item_impl(record(x), project_category_named("media"), gensym("loop.wav"), 0);
    ASSERT_NE(loop, nullptr);
    loop->parents = std::make_unique<std::unordered_set<t_symbol *>>();
    loop->parents->insert(gensym("main.vylpat"));

    // An item with a parent left is not removed, it only loses its explicit flag: explicit and
    // local becomes local.
    object_method(x, gensym("deleteitem"), category_named(x, "media"), gensym("loop.wav"));
    EXPECT_EQ(flags_of(x, "media", "loop.wav"), PROJECT_ITEM_LOCAL) << "still used: implicit";
    // Deleting the patcher also takes its name out of the parents of loop.wav. With no parent left
    // and no explicit flag, that item goes too.
    object_method(x, gensym("deleteitem"), category_named(x, "patchers"), gensym("main.vylpat"));
    EXPECT_EQ(flags_of(x, "patchers", "main.vylpat"), -1);
    EXPECT_EQ(flags_of(x, "media", "loop.wav"), -1) << "its last parent went";
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/Song/media/loop.wav")) << "no file is deleted";

    /* The global switch. */
    ASSERT_EQ(add(x, "loop.wav", folder("Song/media")), 0);
    EXPECT_EQ(answer(object_method(x, gensym("filewantsglobal"), gensym("loop.wav"))), 0);
    // The name is matched without regard to case: the switch is set through LOOP.wav and read
    // through loop.wav.
    EXPECT_EQ(answer(object_method(x, gensym("setfilewantsglobal"), gensym("LOOP.wav"), arg(1))), 0);
    EXPECT_EQ(answer(object_method(x, gensym("filewantsglobal"), gensym("loop.wav"))), 1);
    // Setting an unknown name answers 1, for failure. Reading it answers 0, the same as for an
    // item whose switch is off, so the getter alone cannot tell the two apart.
    EXPECT_EQ(answer(object_method(x, gensym("setfilewantsglobal"), gensym("none.wav"), arg(1))), 1);
    EXPECT_EQ(answer(object_method(x, gensym("filewantsglobal"), gensym("none.wav"))), 0);
}

// A device patcher's own item cannot be deleted from its project.
TEST_F(ProjectItems, TheDevicesOwnItemStays)
{
    t_object *device = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    // The mark has to be on the patcher before the project is made from it.
    object_obex_storelong(device, gensym("##avyd##"), 1);
    t_object *x = project_newfromdevicepatcher(gensym("Bass.avyd"), device);
    ASSERT_NE(x, nullptr);
    object_method(x, gensym("deleteitem"), category_named(x, "patchers"), gensym("Bass.avyd"));
    EXPECT_EQ(items(x, "patchers"), std::vector<std::string>{"Bass.avyd"});
    // This project did not come from open, so the fixture does not know it and the test must free
    // it, ahead of the patcher it was made from.
    object_free(x);
    object_free(device);
}

// A patcher's file-usage report copies each dependency into the folder of
// its category, unless a file of the name is there or the report says it
// is part of the application; no item is made.
TEST_F(ProjectItems, FileUsageCopiesDependencies)
{
    // The two versions of own.txt differ in content, so the check afterwards shows which of them
    // is in the data folder.
    home.file("Outside/dep.wav", "RIFF outside");
    home.file("Outside/own.txt", "outside");
    home.file("Song/data/own.txt", "project's");
    home.file("App/found.txt", "x");
    home.file("Outside/skipped.wav", "RIFF");
    on_search_path("App");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // Sends a report the way a patcher would: flags, name and folder. A folder of 0 means that
    // none is known, and then only two atoms are sent.
    auto report = [&](const char *message, t_atom_long flags, const char *name, t_pathid where) {
        t_atom av[3];
        atom_setlong(av, flags);
        atom_setsym(av + 1, gensym(name));
        atom_setlong(av + 2, where);
        object_method_typed(x, gensym(message), where ? 3 : 2, av, nullptr);
    };
    report("addfile", 0, "dep.wav", folder("Outside"));
    report("addfiletype", 0, "own.txt", folder("Outside"));
    // A flags value of 1 marks the file as part of the application, so it is not copied although
    // its folder is given.
    report("addfile", 1, "skipped.wav", folder("Outside"));
    // These two come without a folder. The first is found on the application's search path and
    // copied from there; the second is found nowhere and is passed over.
    report("addfilename", 0, "found.txt", 0);
    report("addfilename", 0, "nowhere.txt", 0);
    EXPECT_EQ(file_contents(home.path() + "/Song/media/dep.wav"), "RIFF outside");
    EXPECT_EQ(file_contents(home.path() + "/Song/data/own.txt"), "project's");
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Song/media/skipped.wav"));
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/Song/data/found.txt"));
    EXPECT_EQ(lookup(x, "dep.wav"), "Song/media/dep.wav");
    for (const char *category : {"media", "data"})
        EXPECT_TRUE(items(x, category).empty()) << category;
}

// The save panel of Add New File: what it was offered and what it answers
// (an empty name: cancelled).
struct NewFilePanel {
    // One entry for each time the panel is shown, cancelled or not, so a test can see both how
    // often it appeared and where it started.
    std::vector<t_pathid> starts;
    std::string proposed, answer;
    t_pathid folder = 0;
} g_new_file_panel;

// An empty answer returns 1 before any output is written, as a cancelled panel would. Otherwise
// the scripted name and folder are handed out with 0. The type is the same for every answer, so a
// patcher and a text file can be told apart only by their names.
long scripted_new_file_panel(char *name, short *path, uint32_t *type, const uint32_t *, short, short start,
                             const char *defaultname, const char *, const char *, long)
{
    g_new_file_panel.starts.push_back(start);
    g_new_file_panel.proposed = defaultname ? defaultname : "";
    if (g_new_file_panel.answer.empty())
        return 1;
    std::snprintf(name, MAX_PATH_CHARS, "%s", g_new_file_panel.answer.c_str());
    *path = static_cast<short>(g_new_file_panel.folder);
    *type = kText;
    return 0;
}

// Both opening hooks append here, so the last entry is the file opened most recently, whichever of
// the two was used.
std::vector<std::string> g_new_file_opened;
// The choose_files lambda captures nothing, so the folder reaches it through this variable.
t_pathid g_outside = 0;

// A new file chosen in the project folder goes into its kind's folder: a
// patcher is saved empty and opened, any other file made empty (an
// existing one emptied); existing files chosen in the open panel become
// items; cancelling either changes nothing.
TEST_F(ProjectItems, AddingNewAndExistingFilesThroughThePanels)
{
    write_project("Song", R"({"autoorganize":0})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // The fixture resets only g_projects_hooks, so the real save panel is remembered here and put
    // back at the end of the test.
    const auto saved_panel = g_files_hooks.dialog_savefile;
    g_files_hooks.dialog_savefile = scripted_new_file_panel;
    g_new_file_opened.clear();
    // Only the name is recorded; the null answer means that no patcher is really loaded, and the
    // item must be made all the same.
    g_projects_hooks.fileload = [](char *name, short, uint32_t) {
        g_new_file_opened.push_back(name);
        return static_cast<t_object *>(nullptr);
    };
    g_projects_hooks.open_in_editor = [](const char *name, short) { g_new_file_opened.push_back(name); };
    // The empty answer makes the first request a cancelled one: the panel is offered a name and a
    // folder, but nothing may be opened.
    g_new_file_panel = {};
    object_method(x, gensym("addnewfile"), gensym("media"));
    EXPECT_EQ(g_new_file_panel.proposed, "New File.vylpat");
    ASSERT_EQ(g_new_file_panel.starts.size(), 1u);
    EXPECT_EQ(g_new_file_panel.starts[0], folder("Song/media")) << "the category's folder, made";
    EXPECT_TRUE(g_new_file_opened.empty());

    // This file has the very name and folder the second case answers with. The new file goes to
    // Song/data instead, and the old words must survive.
    home.file("Song/notes.txt", "old words");
    struct Case {
        const char *answer, *where, *category;
        std::string contents_start;
    };
    for (const Case &c : {Case{"Tune.vylpat", "Song/patchers/Tune.vylpat", "patchers", "{"},
                          Case{"notes.txt", "Song/data/notes.txt", "data", ""}}) {
        SCOPED_TRACE(c.answer);
        g_new_file_panel.answer = c.answer;
        g_new_file_panel.folder = folder("Song");
        object_method(x, gensym("addnewfile"), gensym(""));
        EXPECT_EQ(g_new_file_panel.starts.back(), folder("Song")) << "no category: the project folder";
        ASSERT_TRUE(std::filesystem::exists(home.path() + "/" + c.where)) << console_joined();
        EXPECT_EQ(file_contents(home.path() + "/" + c.where).substr(0, c.contents_start.size()), c.contents_start);
        EXPECT_EQ(items(x, c.category), std::vector<std::string>{c.answer});
        EXPECT_EQ(g_new_file_opened.back(), c.answer) << "opened";
    }
    EXPECT_EQ(file_contents(home.path() + "/Song/notes.txt"), "old words") << "only the one in its folder is made";

    // A folder number that leads nowhere makes the creation fail, which has to be told on the
    // console.
    g_new_file_panel.answer = "nowhere.txt";
    g_new_file_panel.folder = folder("Song") + 1000; /* no such folder */
    object_method(x, gensym("addnewfile"), gensym(""));
    EXPECT_TRUE(console_has("could not create file nowhere.txt")) << console_joined();

    home.file("Outside/take.wav", "RIFF");
    home.file("Outside/a.vylpat", "{}");
    g_outside = folder("Outside");
    // Plays a panel in which two files were chosen: take is called once for each, with the context
    // passed back untouched, and 0 says that the choice was confirmed.
    g_projects_hooks.choose_files = [](short, void (*take)(void *, const char *, short), void *context) -> long {
        take(context, "take.wav", static_cast<short>(g_outside));
        take(context, "a.vylpat", static_cast<short>(g_outside));
        return 0;
    };
    object_method(x, gensym("addexistingfile"));
    EXPECT_EQ(items(x, "media"), std::vector<std::string>{"take.wav"});
    EXPECT_EQ(items(x, "patchers"), (std::vector<std::string>{"Tune.vylpat", "a.vylpat"}));
    // A cancelled choice answers 1 and never calls take, so the list must stay as it was.
    g_projects_hooks.choose_files = [](short, void (*)(void *, const char *, short), void *) -> long { return 1; };
    object_method(x, gensym("addexistingfile"));
    EXPECT_EQ(items(x, "media"), std::vector<std::string>{"take.wav"});
    g_files_hooks.dialog_savefile = saved_panel;
}

} // namespace
