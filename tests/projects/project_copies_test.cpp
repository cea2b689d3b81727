// Consolidating a project (every item's file into its category folder,
// what is left over into "_DeletedItems"), deconsolidating it, item
// patchers closed and opened again around it, clones, archives and
// unpacking one beside a project of the same name.
#include "project_fixtures.h"

#include <filesystem>
#include <map>
#include <set>

#include "project_internal.h"
#include "vyl/internal/class.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/types.h"
#include "vyl/internal/zip.h"

namespace {

using namespace projecttest;
namespace fs = std::filesystem;

// The file names the fileload hook was asked for, in order. It is global because the hook is a
// lambda without captures.
std::vector<std::string> g_loaded;

/* A patcher window that closes when asked, or refuses to. */
struct Window {
    // The object header has to be the first member, since the window is passed around as a plain
    // t_object and cast back.
    t_object ob;
    bool refuses;
};

// A window that agrees frees itself here, so the sender must not use its pointer afterwards; one
// that refuses simply stays.
void window_wclose(Window *x)
{
    if (!x->refuses)
        object_free(x);
}

t_object *window(bool refuses)
{
    // The static runs the registration once; later calls only allocate.
    static t_class *c = [] {
        t_class *k = class_new("projecttest_window", nullptr, nullptr, sizeof(Window), nullptr, 0, 0);
        class_addmethod(k, as_method(window_wclose), "wclose", 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *w = static_cast<Window *>(object_alloc(c));
    w->refuses = refuses;
    return &w->ob;
}

/* Every file below the folder with its bytes, by relative name. */
std::map<std::string, std::string> tree(const std::string &root)
{
    std::map<std::string, std::string> files;
    // Folders are walked but not recorded, so an empty folder makes no difference when two trees
    // are compared. Links to folders are not entered by default.
    for (const auto &e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).string()] = file_contents(e.path().string());
    return files;
}

class ProjectCopies : public ProjectTest {
protected:
    // This hides the base's function of the same name, so the base has to be called explicitly.
    // The zip class is registered once for the suite, before a test archives or unpacks.
    static void SetUpTestSuite()
    {
        ProjectTest::SetUpTestSuite();
        zip_initclass();
    }
    void SetUp() override
    {
        ProjectTest::SetUp();
        g_loaded.clear();
        // Any file "loads" as a small window that closes when asked; its content is never parsed,
        // which is why "{}" will do for a patcher.
        g_projects_hooks.fileload = [](char *name, short, uint32_t) {
            g_loaded.push_back(name);
            return window(false);
        };
        // One file type is announced, and only the first place of the array is filled.
        g_projects_hooks.patcher_types = [](uint32_t *types, short *count) {
            types[0] = kJson;
            *count = 1;
        };
        // The files cover the different fates: two items already in their category folders, a
        // stray file that is no item, a folder marked to be ignored, and shared.txt, which lies
        // outside the project and is found through the search path.
        home.file("Song/patchers/main.vylpat", "{}");
        home.file("Song/media/loop.wav", "RIFF loop");
        home.file("Song/loose/stray.txt", "stray");
        home.file("Song/ignored/.vylignore");
        home.file("Song/ignored/keep.wav", "RIFF keep");
        home.file("App/shared.txt", "shared");
        on_search_path("App");
        // shared.txt has no "local" entry, so the project refers to the application's file until
        // it is consolidated.
        write_project("Song", R"({"autoorganize":0,"contents":{"patchers":{"main.vylpat":{"kind":"patcher","local":1}},
            "media":{"loop.wav":{"kind":"audiofile","local":1}},"data":{"shared.txt":{"kind":"textfile"}}}})");
    }
    void TearDown() override
    {
        // The base goes first so that the hooks are still in place while it tears down.
        ProjectTest::TearDown();
        g_projects_hooks = {};
    }
    bool exists(const std::string &relative) const
    {
        return fs::exists(home.path() + "/" + relative);
    }
    static t_project *record(t_object *x)
    {
        return reinterpret_cast<t_project *>(x);
    }
    static t_dataspec *item(t_object *x, const char *category, const char *name)
    {
        return project_spec_from_cat_item_impl(record(x), project_category_named(category), gensym(name), 0);
    }
};

// Follows shared.txt through the round trip: explicit at first, explicit and local once copied
// into data, and explicit alone again when the copy is set aside. The open patcher main.vylpat is
// followed alongside it.
TEST_F(ProjectCopies, ConsolidatingGathersEveryItemAndDeconsolidatingGivesBack)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_dataspec *main = item(x, "patchers", "main.vylpat");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(project_open_dataspec_vis(record(x), main, 1), 1);
    ASSERT_NE(main->patcher, nullptr);
    // Opening the patcher already went through the hook, so the list is emptied to show only what
    // consolidation loads again.
    g_loaded.clear();
    EXPECT_EQ(flags_of(x, "data", "shared.txt"), PROJECT_ITEM_EXPLICIT) << "global";

    object_method(x, gensym("consolidate"));
    EXPECT_EQ(file_contents(home.path() + "/Song/data/shared.txt"), "shared") << "copied in";
    EXPECT_TRUE(exists("App/shared.txt"));
    EXPECT_EQ(flags_of(x, "data", "shared.txt"), PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL);
    // The stray file keeps its relative path, loose/stray.txt, below "_DeletedItems", while the
    // ignored folder stays where it was.
    for (const char *kept : {"Song/patchers/main.vylpat", "Song/media/loop.wav", "Song/ignored/keep.wav",
                             "Song/_DeletedItems/loose/stray.txt", "Song/Song.vylproj"})
        EXPECT_TRUE(exists(kept)) << kept;
    for (const char *gone : {"Song/_ConsolidateTemp", "Song/loose"})
        EXPECT_FALSE(exists(gone)) << gone;
    EXPECT_EQ(main->patcher, nullptr) << "closed while the files moved";
    // Reopening is deferred to the queue: the patcher is still null above and is loaded only when
    // the queue runs here.
    sched_dequeue();
    EXPECT_EQ(g_loaded, std::vector<std::string>{"main.vylpat"}) << "and opened again";
    EXPECT_NE(main->patcher, nullptr);

    object_method(x, gensym("deconsolidate"));
    EXPECT_EQ(flags_of(x, "data", "shared.txt"), PROJECT_ITEM_EXPLICIT) << "the application finds it";
    EXPECT_EQ(lookup(x, "shared.txt"), "App/shared.txt");
    EXPECT_TRUE(exists("Song/_DeletedItems/data/shared.txt")) << "the project's copy is kept aside";
    EXPECT_TRUE(exists("Song/patchers/main.vylpat"));
    EXPECT_TRUE(exists("Song/media/loop.wav"));
    // Nothing in App can stand in for loop.wav, so unlike shared.txt it stays a local item.
    EXPECT_EQ(flags_of(x, "media", "loop.wav"), PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL);
}

// A folder already named like the one consolidation gathers into (the
// user's, or one an interrupted run left) is gathered like any other: no
// file of the root lands over one of its files.
TEST_F(ProjectCopies, AFolderOfTheTemporaryNameKeepsItsFiles)
{
    // Two files of the same name with different bytes: if one landed over the other, one of the
    // two texts would be missing.
    home.file("Song/_ConsolidateTemp/a b.txt", "held before");
    home.file("Song/a b.txt", "in the root");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    object_method(x, gensym("consolidate"));
    // Counts by content and not by path, because the test does not care where the files end up. A
    // count of 1 means neither lost nor doubled.
    std::multiset<std::string> contents;
    for (const auto &[name, bytes] : tree(home.path() + "/Song"))
        contents.insert(bytes);
    EXPECT_EQ(contents.count("held before"), 1u);
    EXPECT_EQ(contents.count("in the root"), 1u);
    EXPECT_FALSE(exists("Song/_ConsolidateTemp 2")) << "the run's own folder goes when it is empty";
}

// What is left over never goes through a link in "_DeletedItems" into the
// folder it names: the leftover folder takes a free name beside the link.
TEST_F(ProjectCopies, LeftoversNeverGoThroughALink)
{
    home.file("Outside/sentinel.wav", "outside");
    home.file("Song/loose/a b.txt", "left over");
    home.folder("Song/_DeletedItems");
    // The link has the very name of the leftover folder, so moving by name alone would put "a
    // b.txt" into Outside.
    fs::create_directory_symlink(home.path() + "/Outside", home.path() + "/Song/_DeletedItems/loose");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    object_method(x, gensym("consolidate"));
    // The whole folder is compared, so an added file fails this as surely as a missing or changed
    // one.
    EXPECT_EQ(tree(home.path() + "/Outside"), (std::map<std::string, std::string>{{"sentinel.wav", "outside"}}));
    EXPECT_EQ(file_contents(home.path() + "/Song/_DeletedItems/loose 2/a b.txt"), "left over");
    EXPECT_TRUE(fs::is_symlink(home.path() + "/Song/_DeletedItems/loose"));
    EXPECT_FALSE(exists("Song/_ConsolidateTemp"));
}

// An item patcher that refuses to close stops consolidation before any
// file moves.
TEST_F(ProjectCopies, APatcherThatStaysOpenStopsConsolidation)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_dataspec *main = item(x, "patchers", "main.vylpat");
    // The window is put in place by hand, so the open count and the attachment that go with an
    // open patcher are set by hand too.
    t_object *stubborn = window(true);
    main->patcher = stubborn;
    ++record(x)->opencount;
    object_attach_byptr_register(x, stubborn, gensym("nobox"));
    // Taken just before the call, names and bytes, so that even one moved file shows.
    const auto before = tree(home.path() + "/Song");
    object_method(x, gensym("consolidate"));
    EXPECT_EQ(tree(home.path() + "/Song"), before);
    EXPECT_EQ(main->patcher, stubborn);
    // Undoes the setting up by hand: the item and the project let go of the window before it is
    // freed, so neither keeps a pointer to it.
    main->patcher = nullptr;
    --record(x)->opencount;
    object_detach_byptr(x, stubborn);
    object_free(stubborn);
}

// An archive is a consolidated clone; unpacked beside a folder of its name
// it takes the next free name and opens; a damaged one writes nothing.
TEST_F(ProjectCopies, ArchivesUnpackToTheConsolidatedClone)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    std::tm when{};
    // A tm counts years from 1900 and months from 0, so the 2 below is March and appears as "03"
    // in the name.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 9;
    when.tm_min = 7;
    when.tm_sec = 3;
    EXPECT_EQ(project_archive_name(record(x), when), "Song_20240305_090703.vylzip");

    home.folder("Out");
    ASSERT_EQ(project_archive_to(record(x), "Snap", folder("Out")), 0) << console_joined();
    EXPECT_TRUE(exists("Out/Snap.vylzip"));
    char temp[MAX_PATH_CHARS];
    ASSERT_EQ(path_topathname(path_tempfolder(), "", temp), 0);
    // The path name has something in front of its first slash; from the slash on it is a path the
    // filesystem library can use.
    EXPECT_FALSE(fs::exists(std::string(std::strchr(temp, '/')) + "/Snap")) << "the clone is gone";
    // The same name again succeeds although Snap.vylzip exists, while a name leading into a folder
    // that is not there fails and is reported.
    EXPECT_EQ(project_archive_to(record(x), "Snap", folder("Out") /* still there */), 0);
    EXPECT_EQ(project_archive_to(record(x), "Lost/Snap", folder("Out")), -1);
    EXPECT_TRUE(console_has("Song: could not write archive Lost/Snap.vylzip")) << console_joined();

    const std::string projects = "Documents/" + std::string(path_uservylfoldername()) + "/Projects";
    // The same archive is unpacked twice. The second folder becomes "Snap 2", but the project
    // inside keeps the name "Snap" both times.
    for (const char *name : {"Snap", "Snap 2"}) {
        t_object *unpacked = project_unpack("Snap.vylzip", folder("Out"));
        ASSERT_NE(unpacked, nullptr) << name;
        made.push_back(unpacked);
        EXPECT_EQ(where(project_getprojectfolder(record(unpacked))), projects + "/" + name);
        EXPECT_STREQ(object_attr_getsym(unpacked, gensym("name"))->s_name, "Snap");
    }
    /* The clone held what the consolidated project holds. */
    project_consolidate(record(x), 1);
    auto expected = tree(home.path() + "/Song");
    auto got = tree(home.path() + "/" + projects + "/Snap");
    // The project files differ by name (Song.vylproj and Snap.vylproj), so they are taken out of
    // both maps first. erase returns the next iterator; stepping on from an erased one would be
    // invalid.
    for (auto *files : {&expected, &got})
        for (auto it = files->begin(); it != files->end();)
            it = it->first.find(".vylproj") != std::string::npos ? files->erase(it) : std::next(it);
    EXPECT_EQ(got, expected);

    // Begins like a zip file but goes on as plain text, so a look at the opening bytes alone would
    // not turn it away.
    home.file("Out/Bad.vylzip", "PK\x03\x04 not an archive");
    const auto before = tree(home.path() + "/" + projects);
    EXPECT_EQ(project_unpack("Bad.vylzip", folder("Out")), nullptr);
    EXPECT_EQ(tree(home.path() + "/" + projects), before);
    project_folders_shutdown();
}

// A clone keeps the user's search path; only an entry naming the folder it
// was copied from goes.
TEST_F(ProjectCopies, AClonesSearchPathKeepsTheUsersEntries)
{
    home.folder("Lib");
    // Entry 0 names a folder of the user's and must survive; entry 1 names the project's own
    // folder, which means nothing to the copy.
    write_project("Song", "{\"searchpath\":{\"0\":{\"bootpath\":\"Macintosh HD:" + home.path() +
                              "/Lib\",\"enabled\":1},\"1\":{\"bootpath\":\"Macintosh HD:" + home.path() +
                              "/Song\",\"enabled\":1}}}");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_object *copy = project_clone(record(x), "Copy", folder(""));
    ASSERT_NE(copy, nullptr);
    made.push_back(copy);
    const std::string text = project_file("Copy");
    // The closing quote is part of the search, so only a path that ends in this folder matches.
    EXPECT_NE(text.find("/Lib\""), std::string::npos) << text;
    EXPECT_EQ(text.find("/Song\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"name\" : \"Copy\""), std::string::npos) << text;
    EXPECT_FALSE(exists("Copy/Song.vylproj"));
    // Unlike unpacking, cloning does not look for a free name: a taken folder makes it fail.
    EXPECT_EQ(project_clone(record(x), "Copy", folder("")), nullptr) << "the folder is taken";
}

} // namespace
