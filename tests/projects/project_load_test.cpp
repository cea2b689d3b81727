// Opening a project from its file: the folder it must lie in, the same
// file opened twice, the top-level patchers opened on a later turn with
// the open actions after them, items that are not patchers, reloading.
// The loader above the projects is stood in for by hooks that record what
// they are asked to open.
#include "project_fixtures.h"

#include "project_internal.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/projects_hooks.h"

namespace {

using namespace projecttest;

std::vector<std::string> g_opened; /* "patcher NAME", "editor NAME", "actions" */
std::vector<t_object *> g_patchers; /* what the stand-in loader made */

class ProjectLoad : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        g_opened.clear();
        g_projects_hooks.fileload = [](char *name, short, uint32_t) {
            g_opened.push_back(std::string("patcher ") + name);
            g_patchers.push_back(
                static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr)));
            return g_patchers.back();
        };
        g_projects_hooks.open_in_editor = [](const char *name, short) {
            g_opened.push_back(std::string("editor ") + name);
        };
        g_projects_hooks.patcher_types = [](uint32_t *types, short *count) {
            types[0] = kJson;
            types[1] = kText;
            *count = 2;
        };
        g_files_hooks.load_messages = [](const char *name, short) -> long {
            g_opened.push_back(std::string("actions ") + name + (event_getproject(nullptr) ? " in project" : ""));
            return 0;
        };
    }
    void TearDown() override
    {
        for (t_object *x : loaded)
            object_free(x);
        ProjectTest::TearDown();
        for (t_object *patcher : g_patchers) /* a patcher without a window stays when told to close */
            object_free(patcher);
        g_patchers.clear();
        g_projects_hooks = {};
        g_files_hooks.load_messages = nullptr;
    }
    t_object *load(const std::string &folder_name, const char *file)
    {
        t_object *x = project_load(file, folder(folder_name));
        if (x)
            loaded.push_back(x);
        return x;
    }
    static long open_projects()
    {
        auto *list = reinterpret_cast<t_linklist *>(gensym("##currently_open_projects##")->s_thing);
        return list ? linklist_getsize(list) : 0;
    }
    std::vector<t_object *> loaded;
};

// A project file must lie in a folder named like it: one name begins the
// other, letter case ignored.
TEST_F(ProjectLoad, AProjectFileLoadsOnlyFromItsOwnFolder)
{
    const struct {
        const char *folder;
        bool loads;
    } cases[] = {{"Beat", true}, {"beats", true}, {"BEAT 2", true}, {"Be", true}, {"Drums", false}, {"Bet", false}};
    for (const auto &c : cases) {
        vyl::console::clear();
        home.file(std::string(c.folder) + "/Beat.vylproj", "{}");
        t_object *x = load(c.folder, "Beat.vylproj");
        EXPECT_EQ(x != nullptr, c.loads) << c.folder;
        EXPECT_EQ(console_has("project 'Beat.vylproj' is probably not in its project folder (which should have the "
                              "same name)"),
                  !c.loads)
            << c.folder;
        EXPECT_EQ(console_has("to avoid unwanted side effects, project 'Beat.vylproj' will not be loaded."), !c.loads)
            << c.folder;
        if (x) {
            EXPECT_STREQ(object_attr_getsym(x, gensym("name"))->s_name, "Beat");
        }
    }
    EXPECT_EQ(open_projects(), 4);
    /* The same file again is the project already open. */
    t_object *beats = loaded[1];
    EXPECT_EQ(load("beats", "Beat.vylproj"), beats);
    loaded.pop_back();
    EXPECT_EQ(open_projects(), 4);
    object_free(loaded[0]);
    loaded.erase(loaded.begin());
    EXPECT_EQ(open_projects(), 3);
    EXPECT_EQ(project_load("Beat.vylproj", 0), nullptr);
}

// Reading the file schedules the opening of each top-level patcher, in
// file order, and the open actions after them; the rest opens when asked.
TEST_F(ProjectLoad, TopLevelPatchersOpenThenTheOpenActions)
{
    for (const char *file : {"patchers/main.vylpat", "patchers/second.vylpat", "patchers/other.vylpat",
                             "data/notes.txt", "openactions.txt"})
        home.file(std::string("Song/") + file, "{}");
    write_project("Song", R"({"contents":{"patchers":{
        "main.vylpat":{"toplevel":1,"local":1}, "gone.vylpat":{"kind":"patcher","toplevel":1,"local":1},
        "other.vylpat":{"local":1}, "second.vylpat":{"toplevel":1,"local":1}},
        "data":{"notes.txt":{"local":1}}}})");
    t_object *x = load("Song", "Song.vylproj");
    ASSERT_NE(x, nullptr);
    EXPECT_TRUE(g_opened.empty()) << "nothing opens while the file is read";
    sched_dequeue();
    EXPECT_EQ(g_opened, (std::vector<std::string>{"patcher main.vylpat", "patcher second.vylpat",
                                                  "actions openactions.txt in project"}));
    EXPECT_EQ(rows_holding("project Song: gone.vylpat not found"), 1) << console_joined();
    auto *record = reinterpret_cast<t_project *>(x);
    EXPECT_EQ(record->opencount, 2);
    t_object *main = project_open_patcher(record, gensym("MAIN.vylpat"), 1);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(object_attr_getobj(main, gensym("project")), x);

    /* Asked again, an open patcher is only brought forward; a data file
       goes to the text editor and is not kept. */
    g_opened.clear();
    EXPECT_EQ(project_open_patcher(record, gensym("main.vylpat"), 1), main);
    t_dataspec *notes = project_spec_from_cat_item_impl(record, project_category_named("data"), gensym("notes.txt"), 0);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(project_open_dataspec_vis(record, notes, 1), 1);
    EXPECT_EQ(notes->patcher, nullptr);
    EXPECT_EQ(g_opened, std::vector<std::string>{"editor notes.txt"});
    EXPECT_EQ(project_open_patcher(record, gensym("none.vylpat"), 1), nullptr);
}

// A project made not to open its patchers (a copy, a device's) opens none;
// reloading frees the project and opens its file anew.
TEST_F(ProjectLoad, ReloadingOpensTheFileAnew)
{
    home.file("Song/patchers/main.vylpat", "{}");
    write_project("Song", R"({"browsertext":"first","contents":{"patchers":{"main.vylpat":{"toplevel":1}}}})");
    t_object *quiet = open("Song");
    ASSERT_NE(quiet, nullptr);
    sched_dequeue();
    EXPECT_TRUE(g_opened.empty());
    close(quiet);

    t_object *x = load("Song", "Song.vylproj");
    ASSERT_NE(x, nullptr);
    sched_dequeue();
    ASSERT_EQ(g_opened.size(), 1u);
    write_project("Song", R"({"browsertext":"second","contents":{"patchers":{"main.vylpat":{"toplevel":1}}}})");
    object_method(x, gensym("reloadproject"));
    EXPECT_STREQ(object_attr_getsym(x, gensym("browsertext"))->s_name, "first") << "reloaded on a later turn";
    loaded.clear(); /* the reload frees it */
    sched_dequeue();
    EXPECT_EQ(open_projects(), 1);
    auto *list = reinterpret_cast<t_linklist *>(gensym("##currently_open_projects##")->s_thing);
    auto *again = static_cast<t_object *>(linklist_getindex(list, 0));
    loaded.push_back(again);
    EXPECT_STREQ(object_attr_getsym(again, gensym("browsertext"))->s_name, "second");
}

} // namespace
