// Lookups made on a project's behalf: the project's own places before the
// application's, global items, legacy suffixes, path names, the default
// folder; which project governs an event; device projects' folders and
// the default projects folders.
#include "project_fixtures.h"

#include <filesystem>

#include "project_internal.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/special_folders.h"

namespace {

using namespace projecttest;

class ProjectLocate : public ProjectTest {};

TEST_F(ProjectLocate, TheProjectsPlacesComeFirst)
{
    // drum.wav and global.txt lie both in Song and in App, so the path found tells which place
    // won. x.vylpat exists only in the project and only.txt only in App.
    home.file("Song/media/drum.wav", "RIFF");
    home.file("Song/data/global.txt", "project's");
    home.file("Song/patchers/x.vylpat", "{}");
    home.file("App/drum.wav", "RIFF");
    home.file("App/global.txt", "application's");
    home.file("App/only.txt", "x");
    on_search_path("App");
    // global.txt is listed here without "local":1, and its lookup passes over the copy in
    // Song/data and ends at App/global.txt. drum.wav is not listed at all and is still found in
    // Song/media.
    write_project("Song", R"({"contents":{"data":{"global.txt":{}}}})");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // A full path that exists is taken as given, even against the project's own drum.wav. One that
    // does not exist falls back on its last part: /Nowhere/drum.wav becomes drum.wav and is found
    // in Song/media. A miss gives back the whole text that was asked for.
    const struct {
        std::string asked;
        std::vector<t_fourcc> types;
        std::string found;
    } cases[] = {
        {"drum.wav", {}, "Song/media/drum.wav"},
        {"DRUM.WAV", {}, "Song/media/drum.wav"},
        {"global.txt", {}, "App/global.txt"},
        {"x.pat", {kJson, kText}, "Song/patchers/x.vylpat"},
        {"x", {kJson}, "Song/patchers/x.vylpat"},
        {"only.txt", {}, "App/only.txt"},
        {home.path() + "/App/drum.wav", {}, "App/drum.wav"},
        {home.path() + "/Nowhere/drum.wav", {}, "Song/media/drum.wav"},
        {"nothing.wav", {}, "miss: nothing.wav"},
        {home.path() + "/Nowhere/nothing.wav", {}, "miss: " + home.path() + "/Nowhere/nothing.wav"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(lookup(x, c.asked, c.types), c.found) << c.asked;
    // Without a project the same name goes straight to the application's copy.
    EXPECT_EQ(lookup(nullptr, "drum.wav"), "App/drum.wav");
}

// The default folder is searched last, unless it belongs to the projects.
TEST_F(ProjectLocate, TheDefaultFolderUnlessAProjectsFolder)
{
    home.file("Loose/loose.txt", "x");
    home.file("Other/other.txt", "x");
    // The project file beside other.txt is what sets this folder apart from Loose, where the same
    // kind of lookup succeeds.
    home.file("Other/Other.vylproj", "{}");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    path_setdefault(folder("Loose"), 0);
    EXPECT_EQ(lookup(x, "loose.txt"), "Loose/loose.txt");
    path_setdefault(folder("Other"), 0);
    EXPECT_EQ(lookup(x, "other.txt"), "miss: other.txt");
    /* While the project governs, nothing changes the default folder. */
    {
        // The scope makes the project govern until the closing brace, so the check after the block
        // already runs with no project in charge.
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, 0, 0, x);
        path_setdefault(folder("Loose"), 0);
    }
    EXPECT_EQ(path_getdefault(), folder("Other"));
    // The same call that had no effect inside the scope works here, so it was the governing
    // project and not the folder that held it back.
    path_setdefault(folder("Loose"), 0);
    EXPECT_EQ(path_getdefault(), folder("Loose"));
}

TEST_F(ProjectLocate, WhichProjectGovernsAnEvent)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_object *top = nullptr;
    EXPECT_EQ(event_getproject(&top), nullptr);
    t_object *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    t_object *other = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(patcher, nullptr);
    {
        // When the event belongs to the project itself, the project is returned and the top
        // patcher comes back as null.
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, 0, 0, x);
        EXPECT_EQ(event_getproject(&top), x);
        EXPECT_EQ(top, nullptr);
    }
    {
        // A patcher is reported as top whether or not it has a project. Setting its project
        // attribute changes only the returned project.
        vyl::EventScope scope(EVENTCONTEXT_CLASS_UI, 0, 0, patcher);
        EXPECT_EQ(event_getproject(&top), nullptr);
        EXPECT_EQ(top, patcher);
        object_attr_setobj(patcher, gensym("project"), x);
        EXPECT_EQ(event_getproject(&top), x);
        EXPECT_EQ(top, patcher);
    }
    {
        // The two answers may come from different scopes: the inner patcher has no project yet, so
        // x is taken from the outer scope while top is the inner patcher.
        vyl::EventScope outer(EVENTCONTEXT_CLASS_UI, 0, 0, x);
        vyl::EventScope inner(EVENTCONTEXT_CLASS_QUEUE, 0, 0, other);
        EXPECT_EQ(event_getproject(&top), x);
        EXPECT_EQ(top, other);
        /* The patcher refers to its project; the project is not its to free. */
        object_obex_storeflags(other, gensym("project"), x, OBJ_FLAG_REF);
        t_object *y = open("Other");
        // This replaces x under the same name. The inner patcher's own project y now wins over x
        // of the outer scope, and a caller that does not need the top patcher may pass null.
        object_obex_storeflags(other, gensym("project"), y, OBJ_FLAG_REF);
        EXPECT_EQ(event_getproject(nullptr), y);
        object_obex_chuck(other, gensym("project"));
    }
    // The link to the project is cleared while both objects still exist, before the patcher is
    // freed.
    object_attr_setobj(patcher, gensym("project"), nullptr);
    object_free(other);
    object_free(patcher);
}

// A device's project lives in a folder named after the device in the
// default device-projects folder, made in the user's product folder.
TEST_F(ProjectLocate, DeviceProjectsAndTheDefaultFolders)
{
    t_object *device = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    object_obex_storelong(device, gensym("##avyd##"), 1);
    // The folder name is the device's name without its suffix plus " Project": Bass.avyd gives
    // "Bass Project".
    t_object *x = project_newfromdevicepatcher(gensym("Bass.avyd"), device);
    ASSERT_NE(x, nullptr);
    char name[MAX_PATH_CHARS] = "";
    object_method(x, gensym("getfoldername"), name);
    EXPECT_STREQ(name, "Bass Project");
    // The path is 0 as long as the folder is missing, and asking does not make it. It is asked
    // again below, once the default folder exists, because making that one must not make the
    // project's folder either.
    EXPECT_EQ(answer(object_method(x, gensym("getprojectpath"))), 0);
    const t_pathid devices = static_cast<t_pathid>(answer(object_method(x, gensym("getdefaultpath"))));
    ASSERT_NE(devices, 0);
    EXPECT_EQ(where(devices), std::string("Documents/") + path_uservylfoldername() + "/Vyl for Sorn Devices");
    const std::string bass = where(devices) + "/Bass Project";
    EXPECT_EQ(answer(object_method(x, gensym("getprojectpath"))), 0);
    home.folder(bass);
    EXPECT_EQ(answer(object_method(x, gensym("getprojectpath"))), folder(bass));
    EXPECT_EQ(items(x, "patchers"), std::vector<std::string>{"Bass.avyd"});
    EXPECT_EQ(flags_of(x, "patchers", "Bass.avyd"), PROJECT_ITEM_TOPLEVEL | PROJECT_ITEM_EXPLICIT | PROJECT_ITEM_LOCAL);
    EXPECT_EQ(object_attr_getlong(x, gensym("hideprojectwindow")), 1);
    // The saved form has no name, and its contents count no entries although patchers lists
    // Bass.avyd. The caller frees the dictionary.
    t_dictionary *d = project_serialize(x);
    EXPECT_FALSE(dictionary_hasentry(d, gensym("name")));
    t_object *contents = nullptr;
    dictionary_getdictionary(d, gensym("contents"), &contents);
    EXPECT_EQ(dictionary_getentrycount(reinterpret_cast<t_dictionary *>(contents)), 0);
    object_free(d);
    object_free(x);
    object_free(device);

    /* The default projects folder too is made when first needed, and goes
       at quit when it is empty. */
    t_object *song = open("Song");
    const t_pathid projects = static_cast<t_pathid>(answer(object_method(song, gensym("getdefaultpath"))));
    EXPECT_EQ(where(projects), std::string("Documents/") + path_uservylfoldername() + "/Projects");
    project_folders_shutdown();
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Documents/" + path_uservylfoldername() + "/Projects"));
    // The devices folder outlives the shutdown because it still holds Bass Project, while the
    // empty Projects folder is gone.
    EXPECT_TRUE(std::filesystem::exists(home.path() + "/" + bass));
}

// The preference of the default projects folder: the folder always carries
// the standard name, and what names no place is refused.
TEST_F(ProjectLocate, TheDefaultFolderPreference)
{
    home.folder("Chosen");
    home.folder("Mine/Vyl 6 Projects");
    home.folder("Documents");
    const std::string product = home.path() + "/Documents/" + path_uservylfoldername();
    // An existing folder gets the standard name added, unless it already bears the accepted older
    // name, as in Mine. For the missing Chosen/New the parent is used, giving Chosen/Projects, but
    // a missing folder with the older name leads to the product folder. With no existing parent
    // the result is empty.
    const struct {
        std::string given;
        long device;
        std::string kept;
    } cases[] = {
        {home.path() + "/Chosen", 0, home.path() + "/Chosen/Projects"},
        {home.path() + "/Chosen", 1, home.path() + "/Chosen/Vyl for Sorn Devices"},
        {home.path() + "/Mine/Vyl 6 Projects", 0, home.path() + "/Mine/Vyl 6 Projects"},
        {home.path() + "/Chosen/New", 0, home.path() + "/Chosen/Projects"},
        {home.path() + "/Chosen/Vyl 6 Projects", 0, product + "/Projects"},
        {home.path() + "/Documents/Vyl for Sorn Devices", 1, product + "/Vyl for Sorn Devices"},
        {home.path() + "/Nowhere/at/all", 0, ""},
    };
    for (const auto &c : cases) {
        char text[MAX_PATH_CHARS];
        // The call rewrites its argument in place, so each case works on a copy in a buffer of
        // full path size.
        std::strcpy(text, c.given.c_str());
        project_setdefaultpotentialpath(text, c.device);
        EXPECT_EQ(text, c.kept.empty() ? "" : "Macintosh HD:" + c.kept) << c.given;
    }
    char text[MAX_PATH_CHARS] = "";
    project_setdefaultpotentialpath(text, 0); /* empty: nothing changes */
    // The value read back is the one the fifth case produced. Neither the refused path nor the
    // empty text has replaced it.
    project_storeddefaultpath(text, 0);
    EXPECT_EQ(std::string(text), "Macintosh HD:" + product + "/Projects");
    project_folders_shutdown();
}

// A development folder relative to the device file is made when missing,
// but only below the device file's own folder.
TEST_F(ProjectLocate, DevelopmentPathsStayBelowTheDevice)
{
    t_object *device = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    object_obex_storelong(device, gensym("##avyd##"), 1);
    t_object *x = project_newfromdevicepatcher(gensym("Bass.avyd"), device);
    ASSERT_NE(x, nullptr);
    auto *record = reinterpret_cast<t_project *>(x);
    // Relative development paths are resolved against this folder, so it must be set before the
    // cases run.
    record->pluginvol = folder("Dev/Device");
    home.folder("Dev/Absolute");
    // Type 1 is relative, 2 absolute, and 0 ignores the path. In a/../../outside the first step up
    // only cancels a and the second leaves Dev/Device, so it is refused like ../outside.
    const struct {
        t_atom_long type;
        std::string path;
        std::string folder; /* "" when none */
    } cases[] = {
        {1, "./work", "Dev/Device/work"},
        {1, "../outside", ""},
        {1, "a/../../outside", ""},
        {2, home.path() + "/Dev/Absolute", "Dev/Absolute"},
        {0, "./ignored", ""},
    };
    for (const auto &c : cases) {
        object_attr_setlong(x, gensym("devpathtype"), c.type);
        object_attr_setsym(x, gensym("devpath"), gensym(c.path.c_str()));
        const t_pathid found = project_get_devpath(record);
        EXPECT_EQ(found ? where(found) : "", c.folder) << c.path;
        // The buffer starts as "?" so that an empty result proves the method wrote it. The folder
        // name is empty while a development folder applies and "Bass Project" otherwise.
        char name[MAX_PATH_CHARS] = "?";
        object_method(x, gensym("getfoldername"), name);
        EXPECT_STREQ(name, c.folder.empty() ? "Bass Project" : "") << c.path;
    }
    // Both refused paths would have ended here, so refusing must also mean that no folder was
    // made.
    EXPECT_FALSE(std::filesystem::exists(home.path() + "/Dev/outside"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path() + "/Dev/Device/work"));
    EXPECT_EQ(object_attr_getlong(x, gensym("autoorganize")), 1);
    object_free(x);
    object_free(device);
}

} // namespace
