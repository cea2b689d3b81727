// The workspace: a shown patcher's record (its file and windows, and while
// not quitting its log and saved state), the file "vylworkspace.json"
// written and read back at the next launch, a launch after a crash (the run
// marker left behind) restoring with the crash-recovery flag, a corrupt
// file set aside with one system-log line, the clean-up of a record's logs
// (never outside the editor-logs folder), untitled numbers kept, vanished
// files reported, "workspacedisabled", and the records of devices of the
// host audio program (a test-only "sornowner" stands in for the host's).
#include "patcher_fixtures.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recording_view.h"
#include "temp_home.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jsonreader.h"
#include "vyl/internal/syslog.h"
#include "vyl/internal/vylworkspace.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/preferences.h"

namespace {

using namespace patchertest;

// What the loader would do, as far as the workspace asks: each file load
// makes a new patcher of that file, kept for the test to free, and notes
// whether it ran inside a crash-recovery restore.
struct Loads {
    // The load hook appends to this list, to files and to crash in one go, so the same index in
    // all three describes one load. TearDown frees what is listed here, so a patcher must not be
    // entered twice.
    std::vector<t_object *> made;
    std::vector<std::string> files;
    std::vector<int> crash;
    // Filled by the fourth hook with the numbers the restore passes on, in call order.
    std::vector<long> untitled_in_use;
    // The windows open now, as the window list would find them.
    std::vector<std::pair<std::string, t_object *>> windows_by_file;
    std::vector<std::pair<t_symbol *, t_object *>> windows_by_title;
    // Projects opened, by file name, and the patchers asked of them.
    std::vector<std::string> projects;
    std::vector<std::string> project_patchers;
    // Set by each test case. The project belongs to the test, and the hooks only hand the pointer
    // out.
    t_object *project = nullptr;      // what a project file opens as (null: fails)
    t_object *project_item = nullptr; // the patcher its item gives (null: none)
};
Loads *s_loads = nullptr;

// The folder argument is ignored, so two windows with the same file name in different folders
// would both match the first entry.
t_object *window_of_file(const char *name, short)
{
    for (const auto &[file, patcher] : s_loads->windows_by_file)
        if (file == name)
            return patcher;
    return nullptr;
}

t_object *window_of_title(t_symbol *title)
{
    for (const auto &[shown, patcher] : s_loads->windows_by_title)
        if (shown == title)
            return patcher;
    return nullptr;
}

// The host program's device object, as far as a patcher asks: its class.
t_object *host_device()
{
    // The class is made inside a static initialiser, so it is registered once however many tests
    // ask for the device.
    static t_class *kind = [] {
        t_class *c = class_new("sornowner", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    // One device serves the whole process and is not freed. Whoever stores it must do so by
    // reference, not as an owner.
    static t_object *device = static_cast<t_object *>(object_alloc(kind));
    return device;
}

// A project as far as a patcher's record asks: its file's path.
struct WorkspaceTestProject {
    // The object header must stay the first member: the result of object_alloc is cast to this
    // struct, and the address of ob is what callers get as the object.
    t_object ob;
    t_symbol *filepath;
};

t_object *new_test_project(const char *filepath)
{
    static t_class *kind = [] {
        t_class *c = class_new("workspacetestproject", nullptr, nullptr, sizeof(WorkspaceTestProject), nullptr, 0);
        // The attribute points straight at the struct field by its offset, so the value stored by
        // new_test_project is what a lookup by the name "filepath" finds.
        class_addattr(c, attr_offset_new("filepath", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(WorkspaceTestProject, filepath)));
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *x = static_cast<WorkspaceTestProject *>(object_alloc(kind));
    x->filepath = gensym(filepath);
    return &x->ob;
}

t_object *load_project(const char *name, short)
{
    // The name is noted before the result is given, so a project that fails to open still shows up
    // as asked for. The second case of the project test depends on that.
    s_loads->projects.push_back(name);
    return s_loads->project;
}

t_object *open_project_patcher(t_object *, t_symbol *name)
{
    s_loads->project_patchers.push_back(name->s_name);
    return s_loads->project_item;
}

t_object *load(const char *name, short path)
{
    // The patcher gets its file name and folder but none of the file's content, so a test can
    // compare which files were asked for without writing real documents.
    t_object *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    jpatcher_filename(p, name, path);
    // Starts at 0 so that a load outside any restore is noted as not being a crash recovery. The
    // call below fills in the flag of the restore now running.
    char crash = 0;
    vylworkspace_inside_restore(vylworkspace_getglobal(), &crash);
    s_loads->made.push_back(p);
    s_loads->files.push_back(name);
    s_loads->crash.push_back(crash);
    return p;
}

std::vector<std::string> syslog_lines;
void capture_syslog(const char *text)
{
    // The text is copied into a string, so the line stays readable after the caller's buffer is
    // gone. The list is shared by all tests and has to be cleared before use.
    syslog_lines.push_back(text);
}

std::string read_all(const std::string &path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class Workspace : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Set before the hooks are installed, because every hook that touches the bookkeeping goes
        // through this pointer without checking it.
        s_loads = &loads;
        // The table is static, so the pointer handed to the workspace stays valid after SetUp
        // returns. The lambdas capture nothing, as plain function pointers require. The first two
        // hooks are both load, so the tests cannot tell which of them ran.
        static const t_vylworkspace_hooks hooks = {load,
                                                   load,
                                                   [] { return "Untitled"; },
                                                   [](long n) { s_loads->untitled_in_use.push_back(n); },
                                                   window_of_file,
                                                   window_of_title,
                                                   load_project,
                                                   open_project_patcher};
        vylworkspace_set_hooks(&hooks);
        char path[MAX_PATH_CHARS];
        ASSERT_TRUE(vylworkspace_filepath(path, sizeof path));
        file = path;
        ASSERT_TRUE(vylworkspace_markerpath(path, sizeof path));
        marker = path;
        // A workspace file or run marker left by an earlier test would change what the next launch
        // does, so both are removed first.
        std::filesystem::remove(file);
        std::filesystem::remove(marker);
        // The preference outlives the fixture. Its value is kept here and put back in TearDown.
        // With it off, a launch that restores something must have another reason, such as the run
        // marker.
        kept_restorewindows = preferences_getchar("restorewindows");
        preferences_setchar("restorewindows", 0);
    }
    void TearDown() override
    {
        // Views go before the patchers they show, and the workspace goes after both. The hooks are
        // still in place while all of these are freed.
        for (editorsupport::RecordingView *v : views)
            object_free(v);
        for (t_object *p : loads.made)
            object_free(p);
        // Asks for the workspace that already exists, which is null when there is none, so a test
        // that has freed it leaves nothing to free here.
        if (t_object *w = vylworkspace_existing())
            object_free(w);
        vylworkspace_set_hooks(nullptr);
        preferences_setchar("restorewindows", kept_restorewindows);
        // Cleared after the hooks are withdrawn. In the other order a hook called in between would
        // follow a null pointer.
        s_loads = nullptr;
        PatcherTest::TearDown();
    }

    // The patcher as a saved file shown in one window.
    t_object *saved_and_shown(t_object *p, const char *name)
    {
        // The file is really created, with an empty JSON object in it, and writing it first also
        // makes the "docs" folder that is turned into a path number below.
        home.file(std::string("docs/") + name, "{}");
        char rest[MAX_PATH_CHARS];
        t_pathid folder = 0;
        EXPECT_EQ(path_frompathname(home.folder("docs").c_str(), &folder, rest), 0);
        jpatcher_filename(p, name, short(folder));
        editorsupport::RecordingView *v = editorsupport::recording_view_new(p);
        v->visible = 1;
        v->framecomponent = v;
        // These values are checked again in the first test, which expects x to be 30 and the width
        // 500 in the record's "rect".
        v->saverect = {30, 40, 500, 300};
        v->presentation = 1;
        views.push_back(v);
        return p;
    }
    // The method's result is not looked at, so a patcher that declines to give a record returns an
    // empty or partial dictionary rather than null. Each call builds a new record, which shows the
    // state at that moment.
    t_dictionary *record_of(t_object *p)
    {
        t_dictionary *d = dictionary_new();
        kept.push_back(d);
        object_method(p, gensym("getvylworkspacedata"), d);
        return d;
    }
    // A record as the file would give it, freed after the test.
    t_dictionary *parsed(const char *json)
    {
        t_jsonreader *reader = jsonreader_new();
        t_atom result;
        // Gives the atom a defined value, so the dictionary test below is meaningful even if the
        // parser leaves the result untouched.
        atom_setlong(&result, 0);
        t_dictionary *d = nullptr;
        if (jsonreader_parse(reader, json, &result) == 0 && atomisdictionary(&result))
            d = static_cast<t_dictionary *>(atom_getobj(&result));
        object_free(reader);
        if (d)
            kept.push_back(d);
        return d;
    }
    // The process ends without its quit: the workspace object goes, its
    // file and run marker stay as they were.
    void crash()
    {
        // Freeing the workspace removes its file when "restorewindows" is off, which is the
        // setting here. The text is read before the free and written back afterwards, as a process
        // that died would have left it.
        const std::string written = read_all(file);
        object_free(vylworkspace_getglobal());
        std::ofstream(file) << written;
    }
    ~Workspace() override
    {
        // Runs after TearDown, so the records outlive the patchers, the views and the workspace
        // that were given them.
        for (t_dictionary *d : kept)
            object_free(d);
    }

    // As a member it is built before SetUp and destroyed after TearDown, so the folder is there
    // for the whole life of the test.
    TempHome home;
    Loads loads;
    std::string file;
    std::string marker;
    std::vector<editorsupport::RecordingView *> views;
    std::vector<t_dictionary *> kept;
    char kept_restorewindows = 0;
};

TEST_F(Workspace, ARecordNamesTheFileAndItsWindowsAndLeavesOutTheLogWhileQuitting)
{
    saved_and_shown(patcher, "one.vylpat");
    t_dictionary *d = record_of(patcher);
    t_symbol *filepath = nullptr;
    ASSERT_EQ(dictionary_getsym(d, gensym("filepath"), &filepath), 0);
    EXPECT_EQ(std::string(filepath->s_name), home.path() + "/docs/one.vylpat");
    EXPECT_TRUE(dictionary_hasentry(d, gensym("savedserialnumber")));
    t_object *array = nullptr;
    ASSERT_EQ(dictionary_getatomarray(d, gensym("views"), &array), 0);
    long count = 0;
    t_atom *items = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &items);
    ASSERT_EQ(count, 1);
    // One window gives one entry in "views", and the entry is itself a dictionary.
    auto *view = static_cast<t_dictionary *>(atom_getobj(items));
    for (const char *key : {"visible", "rect", "presentation", "locked"})
        EXPECT_TRUE(dictionary_hasentry(view, gensym(key))) << key;
    t_rect rect{};
    dictionary_gettrect(view, gensym("rect"), &rect);
    EXPECT_EQ(rect.x, 30);
    EXPECT_EQ(rect.width, 500);

    t_object *workspace = vylworkspace_getglobal();
    // From here until the quit is cancelled, records leave out the log name and the saved state.
    // The record d taken earlier is not affected, so a new one is asked for.
    vylworkspace_notifymightquit(workspace);
    t_dictionary *quitting = record_of(patcher);
    for (const char *key : {"name", "logfilename", "savedserialnumber"})
        EXPECT_FALSE(dictionary_hasentry(quitting, gensym(key))) << key;
    // Cancelling must undo the announcement: the next record has its saved state again.
    vylworkspace_notifyquitcancelled(workspace);
    EXPECT_TRUE(dictionary_hasentry(record_of(patcher), gensym("savedserialnumber")));

    // An untitled patcher that is clean has no record; a hidden-only or
    // boxed view gives no window entry.
    t_object *untitled = new_patcher();
    extra.push_back(untitled);
    editorsupport::RecordingView *v = editorsupport::recording_view_new(untitled);
    views.push_back(v);
    EXPECT_EQ(jpatcher_getvylworkspacedata(untitled, record_of(untitled)), -1);
}

TEST_F(Workspace, TheFileRoundTripsItsRecordsAndDataAcrossALaunch)
{
    object_attr_setchar(patcher, gensym("workspacedisabled"), 0);
    saved_and_shown(patcher, "two.vylpat");
    t_object *workspace = vylworkspace_getglobal();
    EXPECT_EQ(vylworkspace_hasclient(workspace, patcher), 1) << "a top-level patcher joins when enabled";
    t_dictionary *device = dictionary_new();
    dictionary_appendsym(device, gensym("title"), gensym("dev"));
    ASSERT_EQ(vylworkspace_adddata(workspace, gensym("/x/dev.avyd"), device), 0);
    vylworkspace_notifymightquit(workspace);
    // The two notices come in this order, first that a quit may happen and then that it will.
    // After the second one the file is on disk and the run marker is gone.
    vylworkspace_notifywillquit(workspace);
    EXPECT_NE(read_all(file).find("two.vylpat"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a clean quit leaves no run marker";

    // Kept because freeing the workspace deletes the file. Writing the text back below gives the
    // next launch something to read.
    const std::string written = read_all(file);
    object_free(workspace);
    ASSERT_EQ(vylworkspace_existing(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(file)) << "without \"restorewindows\" the quit leaves no workspace";
    std::ofstream(file) << written;
    vylworkspace_launch();
    // "restorewindows" is off here and the run ended well: nothing reopens,
    // but the stored data stays and this run's marker is left.
    EXPECT_TRUE(loads.files.empty());
    t_dictionary *back = nullptr;
    ASSERT_EQ(vylworkspace_getdata(vylworkspace_getglobal(), gensym("/x/dev.avyd"), &back), 0);
    t_symbol *title = nullptr;
    dictionary_getsym(back, gensym("title"), &title);
    EXPECT_EQ(title, gensym("dev"));
    // back still holds the dictionary of the lookup above, so the null check that follows shows
    // that a miss clears the output instead of leaving it alone.
    EXPECT_EQ(vylworkspace_getdata(vylworkspace_getglobal(), gensym("other"), &back), -1);
    EXPECT_EQ(back, nullptr);
    EXPECT_TRUE(std::filesystem::exists(marker));

    // Turning the attribute on takes the patcher out of the workspace at once, and a later "vis"
    // must not bring it back in.
    object_attr_setchar(patcher, gensym("workspacedisabled"), 1);
    EXPECT_EQ(vylworkspace_hasclient(vylworkspace_getglobal(), patcher), 0);
    object_method(patcher, gensym("vis"));
    EXPECT_EQ(vylworkspace_hasclient(vylworkspace_getglobal(), patcher), 0) << "showing keeps it out";
}

TEST_F(Workspace, ALaunchAfterACrashRestoresEachRecordWithTheCrashFlag)
{
    saved_and_shown(patcher, "three.vylpat");
    // Joined by hand here, so the test does not depend on whether the patcher has joined by
    // itself.
    vylworkspace_addclient(vylworkspace_getglobal(), patcher);
    ASSERT_EQ(vylworkspace_writetodisk(vylworkspace_getglobal()), 0);
    std::ofstream(marker) << "running\n"; // the run that wrote it never quit
    crash();

    // With "restorewindows" off, the marker is the sole reason for this launch to reopen anything.
    // The round-trip test is the counterpart: no marker, nothing reopened.
    vylworkspace_launch();
    ASSERT_EQ(loads.files, std::vector<std::string>{"three.vylpat"});
    EXPECT_EQ(loads.crash, std::vector<int>{1});
    // Starts at 1 so that the 0 expected below must have been written by the call.
    char crash = 1;
    EXPECT_EQ(vylworkspace_inside_restore(vylworkspace_getglobal(), &crash), 0) << "the bracket is closed";
    EXPECT_EQ(crash, 0);
    t_object *restored = nullptr;
    object_obex_lookup(loads.made[0], gensym("##wasrestored##"), &restored);
    EXPECT_NE(restored, nullptr);
}

TEST_F(Workspace, ACorruptFileIsSetAsideWithOneSystemLogLine)
{
    std::ofstream(file) << "{ \"records\": [ not json";
    // The list keeps lines from earlier tests. The sink is installed just around the launch, so
    // the count of one covers the launch and nothing else.
    syslog_lines.clear();
    syslog_setsink(capture_syslog);
    vylworkspace_launch();
    syslog_setsink(nullptr);
    EXPECT_FALSE(std::filesystem::exists(file));
    // The damaged text is moved aside unchanged under the same name with ".bad" added, and the
    // original name is free for a new workspace file.
    EXPECT_EQ(read_all(file + ".bad"), "{ \"records\": [ not json");
    ASSERT_EQ(syslog_lines.size(), 1u);
    EXPECT_NE(syslog_lines[0].find("set aside"), std::string::npos);
    EXPECT_TRUE(loads.files.empty());
}

TEST_F(Workspace, RestoringReportsVanishedFilesAndKeepsUntitledNumbers)
{
    // A row gives the record, the log text expected (null for none) and the untitled numbers
    // reported. "Untitled3" reports 3, "Untitled0" reports nothing because 0 is not a number in
    // use, and "Mine2" reports nothing because its name does not begin with the hook's "Untitled".
    struct Case {
        const char *json;
        const char *posted;
        std::vector<long> in_use;
    } cases[] = {
        {R"({"filepath": "/nowhere/gone.vylpat"})",
         "crash recovery: patcher no longer exists at path [/nowhere/gone.vylpat]",
         {}},
        {R"({"name": "Untitled3"})", nullptr, {3}},
        {R"({"name": "Untitled0"})", nullptr, {}},
        {R"({"name": "Mine2"})", nullptr, {}},
    };
    for (const Case &c : cases) {
        loads.untitled_in_use.clear();
        t_dictionary *d = parsed(c.json);
        ASSERT_NE(d, nullptr) << c.json;
        LogCapture log;
        t_object *made = jpatcher_restorefromvylworkspace(d, 1);
        // A patcher that came through the load hook is already listed. One made without a file is
        // not, and is added here so that TearDown frees it exactly once.
        if (made && std::find(loads.made.begin(), loads.made.end(), made) == loads.made.end())
            loads.made.push_back(made);
        if (c.posted) {
            EXPECT_EQ(made, nullptr) << c.json;
        }
        // Starts true when no text is expected. The search below then stops at the first operand
        // and does not pass a null pointer to find.
        bool found = !c.posted;
        for (const std::string &line : log.lines())
            found = found || line.find(c.posted) != std::string::npos;
        EXPECT_TRUE(found) << c.json;
        EXPECT_EQ(loads.untitled_in_use, c.in_use) << c.json;
    }
}

// A patcher of a project names the project's file, and reopens through
// the project; a project that will not open leaves the patcher to its
// file, and a project without the patcher restores nothing.
TEST_F(Workspace, APatcherOfAProjectIsRecordedAndRestoredThroughItsProject)
{
    const std::string projectfile = home.file("songs/song/song.vylproj", "{}");
    t_object *project = new_test_project(projectfile.c_str());
    saved_and_shown(patcher, "main.vylpat");
    object_attr_setobj(patcher, gensym("project"), project);
    t_symbol *recorded = nullptr;
    EXPECT_EQ(dictionary_getsym(record_of(patcher), gensym("projectfilepath"), &recorded), 0);
    EXPECT_EQ(recorded, gensym(projectfile.c_str()));
    // The project is taken off once its path has been recorded. From here on the project is
    // reached just through the hooks, and the patcher holds no pointer to it when it is freed at
    // the end.
    object_attr_setobj(patcher, gensym("project"), nullptr);

    const std::string mainfile = home.path() + "/docs/main.vylpat";
    t_dictionary *d = parsed(("{\"filepath\": \"" + mainfile + "\", \"projectfilepath\": \"" + projectfile + "\"}").c_str());
    ASSERT_NE(d, nullptr);
    t_object *item = new_patcher();
    extra.push_back(item);
    // opens and gives are what the two project hooks answer. restored, loaded_files, asked and
    // posted are what must follow. In the second row the project fails, so its item is not asked
    // for and the file is loaded. In the third the project opens without the patcher, and there is
    // no fall back to the file.
    struct Case {
        t_object *opens, *gives;
        t_object *restored;
        std::vector<std::string> loaded_files, asked;
        const char *posted;
    } cases[] = {
        {project, item, item, {}, {"main.vylpat"}, nullptr},
        {nullptr, item, nullptr, {"main.vylpat"}, {}, "crash recovery: unable to load project from path ["},
        {project, nullptr, nullptr, {}, {"main.vylpat"}, "crash recovery: unable to open patcher [main.vylpat] from project ["},
    };
    for (const Case &c : cases) {
        loads.project = c.opens;
        loads.project_item = c.gives;
        loads.projects.clear();
        loads.project_patchers.clear();
        loads.files.clear();
        LogCapture log;
        t_object *made = jpatcher_restorefromvylworkspace(d, 1);
        // The hook gets the bare file name, with the folder passed separately, so the path in the
        // record has been split by then.
        EXPECT_EQ(loads.projects, std::vector<std::string>{"song.vylproj"});
        EXPECT_EQ(loads.project_patchers, c.asked);
        EXPECT_EQ(loads.files, c.loaded_files);
        // With no patcher expected from the project, a non-empty loaded_files means the result
        // must be the one the load hook has just made. Otherwise nothing may come back.
        if (c.restored)
            EXPECT_EQ(made, c.restored);
        else if (!c.loaded_files.empty())
            EXPECT_EQ(made, loads.made.back());
        else
            EXPECT_EQ(made, nullptr);
        bool found = !c.posted;
        for (const std::string &line : log.lines())
            found = found || line.find(c.posted ? c.posted : "") != std::string::npos;
        EXPECT_TRUE(found) << (c.posted ? c.posted : "");
    }
    object_free(project);
}

TEST_F(Workspace, CleaningUpDeletesOnlyPlainNamesInTheLogsFolder)
{
    char folder[MAX_PATH_CHARS];
    path_toabsolutesystempath(jpatchercontroller_geteditorlogspath(), "", folder);
    const std::string logs = folder;
    std::ofstream(logs + "/stack-2026-01-02_03-04-05.log") << "{}";
    std::ofstream(logs + "/stack-2026-01-02_03-04-06.log") << "{}";
    // Lies one level above the logs folder, where a name with "../" would lead if it were
    // followed.
    std::ofstream(logs + "/../outside.txt") << "keep";
    struct Case {
        std::string json;
        std::string file;
        bool deleted;
    } cases[] = {
        {R"({"logfilename": "stack-2026-01-02_03-04-05.log"})", logs + "/stack-2026-01-02_03-04-05.log", true},
        {R"({"subpatchers": {"obj-1": {"logfilename": "stack-2026-01-02_03-04-06.log"}}})",
         logs + "/stack-2026-01-02_03-04-06.log", true},
        {R"({"logfilename": "../outside.txt"})", logs + "/../outside.txt", false},
        {R"({"logfilename": ""})", logs + "/../outside.txt", false},
    };
    for (const Case &c : cases) {
        t_dictionary *d = parsed(c.json.c_str());
        ASSERT_NE(d, nullptr) << c.json;
        // The second argument 0 asks for the clean-up instead of a restore. It gives back no
        // patcher, even for a record with subpatchers, whose logs are found by going down into
        // them.
        EXPECT_EQ(jpatcher_restorefromvylworkspace(d, 0), nullptr);
        EXPECT_EQ(std::filesystem::exists(c.file), !c.deleted) << c.json;
    }
    EXPECT_TRUE(loads.files.empty()) << "cleaning up opens nothing";
}

TEST_F(Workspace, ADeviceRecordGoesIntoItsOpenWindowOrWaitsForTheDevice)
{
    saved_and_shown(patcher, "dev.avyd");
    EXPECT_FALSE(dictionary_hasentry(record_of(patcher), gensym("sornowner"))) << "a plain patcher is no device";
    // The device is attached by reference, since it is shared by the process and must survive the
    // patcher. Its presence is what makes the next record carry "sornowner".
    object_obex_storeflags(patcher, gensym("##plugdevice##"), host_device(), OBJ_FLAG_REF);
    t_dictionary *d = record_of(patcher);
    t_atom_long flag = 0;
    ASSERT_EQ(dictionary_getlong(d, gensym("sornowner"), &flag), 0);
    EXPECT_EQ(flag, 1);
    t_symbol *filepath = nullptr;
    ASSERT_EQ(dictionary_getsym(d, gensym("filepath"), &filepath), 0);

    // Open by its file or by its title: the record goes into that patcher.
    t_object *titled = new_patcher();
    extra.push_back(titled);
    // The first restore below finds its patcher by file name. The second record has no file path
    // and is matched by its title.
    loads.windows_by_file = {{"dev.avyd", patcher}};
    loads.windows_by_title = {{gensym("Device"), titled}};
    EXPECT_EQ(jpatcher_restorefromvylworkspace(d, 1), patcher);
    EXPECT_EQ(jpatcher_restorefromvylworkspace(parsed(R"({"sornowner": 1, "title": "Device", "name": "Mine"})"), 1),
              titled);
    // Shows that the record was applied to the patcher already open, not merely that the patcher
    // was found.
    EXPECT_EQ(object_attr_getsym(titled, gensym("name")), gensym("Mine"));
    EXPECT_TRUE(loads.files.empty()) << "a device is never loaded here";

    // Not open: the record waits under its file path, else its title; a
    // record with neither is dropped.
    loads.windows_by_file.clear();
    loads.windows_by_title.clear();
    t_object *workspace = vylworkspace_getglobal();
    // key is where the record must wait. The first record has a file path and waits under it, the
    // second has just a title and waits under that, and the third has neither, so no line is
    // logged.
    struct WaitCase {
        t_dictionary *record;
        const char *key;
    } waits[] = {
        {d, filepath->s_name},
        {parsed(R"({"sornowner": 1, "title": "Device", "name": "Mine"})"), "Device"},
        {parsed(R"({"sornowner": 1})"), nullptr},
    };
    for (const WaitCase &c : waits) {
        LogCapture log;
        EXPECT_EQ(jpatcher_restorefromvylworkspace(c.record, 1), nullptr);
        bool said = false;
        for (const std::string &line : log.lines())
            said = said || line.find("Edits to VFS device will be recovered when edited") != std::string::npos;
        EXPECT_EQ(said, c.key != nullptr) << (c.key ? c.key : "no key");
        t_dictionary *waiting = nullptr;
        if (c.key) {
            EXPECT_EQ(vylworkspace_getdata(workspace, gensym(c.key), &waiting), 0) << c.key;
        }
    }
    EXPECT_TRUE(loads.files.empty());

    // The host makes the device's patcher with the key: it takes the record
    // once, inside a restore, and the entry goes.
    t_hashtab *prototype = hashtab_new(0);
    // The value is a symbol passed off as an object. The reference flag matters because freeing
    // the table must not try to free the symbol.
    hashtab_storeflags(prototype, gensym("vylworkspace_restore_key"), reinterpret_cast<t_object *>(gensym("Device")),
                       OBJ_FLAG_REF);
    // The table applies to patchers made while it is installed. The previous one is put back right
    // after the patcher is made, and before this table is freed, so no later patcher sees it.
    t_hashtab *previous = jpatcher_setnextobexprototype(prototype);
    t_object *device_patcher = new_patcher();
    jpatcher_setnextobexprototype(previous);
    object_free(prototype);
    extra.push_back(device_patcher);
    EXPECT_EQ(object_attr_getsym(device_patcher, gensym("name")), gensym("Mine"));
    t_object *restored = nullptr;
    object_obex_lookup(device_patcher, gensym("##wasrestored##"), &restored);
    EXPECT_NE(restored, nullptr);
    t_dictionary *gone = nullptr;
    // The entry is removed once it is taken, so a second patcher with the same key would find
    // nothing to restore.
    EXPECT_EQ(vylworkspace_getdata(workspace, gensym("Device"), &gone), -1);
    EXPECT_EQ(vylworkspace_inside_restore(workspace, nullptr), 0) << "the bracket is closed";
    EXPECT_EQ(vylworkspace_getdata(workspace, filepath, &gone), 0) << "the other device still waits";
}

} // namespace
