// The path start-up: the Wuz root found beside the application, the search
// path's first folders with their tops and parents, the plug-in hooks, an
// application at the root of a volume, the slot file and built-in slots of
// the full edition (and none in the running edition), and the first-run
// copy of the examples with its record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "path_internal.h"
#include "locate_fixtures.h"
#include "watch_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/console.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/path.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"

namespace fs = std::filesystem;

namespace {

// Lays out application trees in a temporary home, runs the start-up calls and reads the outcome
// back from the path lists, the slots, the console and the disk. The tests call path_init first,
// then path_initprefs for the slots or path_copyexamples for the examples. Lists, slots, hooks and
// edition flags are shared by the whole process, so the fixture resets most of them around each
// test, and a test that changes a hook puts it back itself. Node holds one list entry as plain
// values, so that whole lists can be compared in one assertion.
struct Node {
    t_pathid path, top, parent;
    bool operator==(const Node &o) const { return path == o.path && top == o.top && parent == o.parent; }
};

// Googletest finds this operator through Node's namespace, so it has to stay beside Node; without
// it a mismatch would be printed as raw bytes.
std::ostream &operator<<(std::ostream &out, const Node &n)
{
    return out << "{" << n.path << " top " << n.top << " parent " << n.parent << "}";
}

// Copies a list in its own order, so a comparison checks the order of the folders as well as their
// ids. path_listhead gives the address of the head pointer, hence the extra star.
std::vector<Node> nodes(long kind)
{
    std::vector<Node> all;
    for (t_pathlink *n = *path_listhead(kind); n; n = n->next)
        all.push_back({n->path, n->top, n->parent});
    return all;
}

// Looks for the text anywhere within a row. SetUp clears the console, so rows from earlier tests
// cannot match.
bool console_has(const std::string &text)
{
    for (const vyl::console::Row &row : vyl::console::rows())
        if (row.text.find(text) != std::string::npos)
            return true;
    return false;
}

// The form with the volume in front, "volume:/folder/name", in which the built-in slots and
// converted names are expected.
std::string system_name(const std::string &posix)
{
    return std::string(PATH_BOOT_VOLUME_NAME) + ":" + posix;
}

/* An application in a folder of the temporary home, with the edition flags
   restored and the lists emptied afterwards. */
class PathStartup : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        vyl::files::special_folders_new_run();
        vyl::files::slots_clear();
        // The flags and the object bound to "vyl" are saved before a test can overwrite them;
        // TearDown relies on both values.
        saved_flags = g_vyl_target_flags;
        saved_application = gensym("vyl")->s_thing;
        app = home.folder("app");
        home.file("app/vyl", "");
        vyl::files::set_application_file(app + "/vyl");
    }
    void TearDown() override
    {
        g_vyl_target_flags = saved_flags;
        gensym("vyl")->s_thing = saved_application;
        vyl::files::set_application_file("");
        // Each path_remove takes out the entry at the head, so the head is read afresh on every
        // turn until the list is empty.
        for (long kind : {PATHLIST_SEARCH, PATHLIST_DEFAULT, PATHLIST_HELP, PATHLIST_SUPPORT})
            while (t_pathlink *first = *path_listhead(kind))
                path_remove(path_listhead(kind), first->path, 0);
        // Comes after the loops, when the four lists no longer hold an entry.
        path_freeunlinked();
        // The environment outlives the test, and a later one would otherwise look for shared
        // folders in a home that is not its own.
        unsetenv("XDG_DATA_DIRS");
    }
    t_pathid id(const std::string &relative) { return locatetest::folder_id(home, relative); }

    TempHome home;
    std::string app;
    long saved_flags = 0;
    t_object *saved_application = nullptr;
};

TEST_F(PathStartup, TheWuzRootIsFoundBesideTheApplication)
{
    // Each row holds the folders to make, the flags, and the two expected answers relative to the
    // home. With no folder at all, the Wuz root falls back to app, while the resources folder is
    // still named although it does not exist. In the fourth row Wuz wins over a nested resources
    // folder. Without a bundle both answers move up one level: app counts as the resources folder
    // and app/resources as the root, even with a Wuz folder inside.
    struct Case {
        std::vector<std::string> folders;
        long flags;
        std::string wuz, resources;
    } cases[] = {
        {{}, 6, "app", "app/resources"},
        {{"app/resources"}, 6, "app/resources", "app/resources"},
        {{"app/resources/resources"}, 6, "app/resources/resources", "app/resources"},
        {{"app/resources/resources", "app/resources/Wuz"}, 6, "app/resources/Wuz", "app/resources"},
        {{"app/resources/Wuz"}, 6 | VYL_EDITION_NOBUNDLE, "app/resources", "app"},
    };
    for (const Case &c : cases) {
        // Clears the folders of the row before; the last row, for one, must not see the nested
        // resources folder of the fourth.
        fs::remove_all(app + "/resources");
        for (const std::string &folder : c.folders)
            home.folder(folder);
        g_vyl_target_flags = c.flags;
        EXPECT_EQ(vyl::files::support_folder(), home.path() + "/" + c.wuz) << c.folders.size();
        EXPECT_EQ(vyl::files::resources_folder(), home.path() + "/" + c.resources);
    }
}

TEST_F(PathStartup, TheSearchPathStartsWithTheWuzRootItsPackageFoldersAndTheApplication)
{
    home.folder("app/resources/patchers/lib/deep");
    home.folder("app/resources/help");
    home.folder("app/resources/misc/unibrowser");
    home.folder("app/resources/misc/kept");
    home.folder("app/resources/other/x");
    home.folder("app/tools");
    path_init();

    const t_pathid wuz = id("app/resources"), patchers = id("app/resources/patchers"),
                   lib = id("app/resources/patchers/lib"), misc = id("app/resources/misc"),
                   appid = id("app");
    // top is the folder an entry came in under and parent the one directly above it, 0 for a top
    // itself. So deep has the Wuz root as top and lib as parent. A folder comes before its
    // subfolders, and app/resources is not listed a second time below app.
    const std::vector<Node> expected = {
        {wuz, wuz, 0},
        {patchers, wuz, wuz},
        {lib, wuz, patchers},
        {id("app/resources/patchers/lib/deep"), wuz, lib},
        {id("app/resources/help"), wuz, wuz},
        {misc, wuz, wuz},
        {id("app/resources/misc/kept"), wuz, misc},
        {appid, appid, 0},
        {id("app/tools"), appid, appid},
    };
    EXPECT_EQ(nodes(PATHLIST_SEARCH), expected) << "the Wuz root's other folders and unibrowser stay out";
    EXPECT_EQ(path_checkskiplist("unibrowser"), 0) << "skipping ends with the scan";
    EXPECT_EQ(path_getdefault(), appid);
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_DEFAULT)), 1);
    EXPECT_EQ(path_getapppath(), appid);
    EXPECT_EQ(path_getsupportpath(), wuz);
    EXPECT_EQ(path_resourcespath(), wuz);

    // These symbols carry the address of a list head or of a function in a field typed as an
    // object, hence the casts. No message can be sent to them.
    EXPECT_EQ(gensym("__pathlist_search__")->s_thing, reinterpret_cast<t_object *>(path_listhead(PATHLIST_SEARCH)));
    EXPECT_EQ(gensym("__pathlist_default__")->s_thing,
              reinterpret_cast<t_object *>(path_listhead(PATHLIST_DEFAULT)));
    EXPECT_EQ(gensym("##temppath##")->s_thing, reinterpret_cast<t_object *>(path_tempfolder));
    EXPECT_EQ(gensym("__locatefile_extended_flags__")->s_thing,
              reinterpret_cast<t_object *>(locatefile_extended_flags));
    long count = -1;
    // Neither start value is a possible answer, so the checks below show that the call itself sets
    // the count to 0 and the pointer to null. The address 1 is never read.
    t_pathid *paths = reinterpret_cast<t_pathid *>(1);
    EXPECT_EQ(path_getsearchpath_forcontext(&count, &paths), 0) << "no collective or project governs";
    EXPECT_EQ(count, 0);
    EXPECT_EQ(paths, nullptr);

    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_nameconform("Wuz:/patchers", name, PATH_STYLE_SYSTEM, PATH_TYPE_ABSOLUTE), 0);
    EXPECT_EQ(std::string(name), system_name(app + "/resources/patchers"));
}

TEST_F(PathStartup, WithoutApplicationPathsOnlyTheWuzRootComesIn)
{
    home.folder("app/resources/media");
    home.folder("app/tools");
    // Replaces the whole flag word instead of adding a bit. app/tools then stays out, and the list
    // is just the Wuz root and its media folder.
    g_vyl_target_flags = VYL_EDITION_SUPPORT;
    path_init();
    const t_pathid wuz = id("app/resources");
    EXPECT_EQ(nodes(PATHLIST_SEARCH), (std::vector<Node>{{wuz, wuz, 0}, {id("app/resources/media"), wuz, wuz}}));
}

TEST_F(PathStartup, AStandAloneApplicationSearchesItsOwnFilesAndItsSupportFolder)
{
    // The hook table is process-wide and the fixture does not restore it, so the test keeps a copy
    // and puts it back at its end.
    const t_files_hooks saved = g_files_hooks;
    g_files_hooks.runs_standalone = [] { return 1L; };
    home.folder("app/tools");
    home.folder("app/resources/Wuz");
    home.folder("app/resources/other/x");
    path_init();
    const std::vector<Node> search = nodes(PATHLIST_SEARCH);
    auto has = [&](const std::string &relative) {
        return std::any_of(search.begin(), search.end(), [&](const Node &n) { return n.path == id(relative); });
    };
    EXPECT_TRUE(has("app"));
    EXPECT_FALSE(has("app/tools")) << "its folder comes in without its subfolders";
    EXPECT_TRUE(has("app/resources/other/x")) << "its resources folder, beside the Wuz root, comes in whole";
    ASSERT_FALSE(nodes(PATHLIST_SUPPORT).empty());
    EXPECT_EQ(nodes(PATHLIST_SUPPORT).front().path, id("app/resources"));

    // Not a bundle: the support folder at the end of the chain, or the
    // "resources" folder of the deepest folder reached.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"app/Contents/Resources/Wuz/support"}, "app/Contents/Resources/Wuz/support"},
        {{"app/Contents/Resources/resources/support"}, "app/Contents/Resources/resources/support"},
        {{"app/Contents/Resources/Wuz/resources"}, "app/Contents/Resources/Wuz/resources"},
        {{"app/Contents/resources"}, "app/Contents/resources"},
        {{"app/Contents"}, ""},
    };
    // The rows go from the full chain to a bare Contents folder. In the fourth, Contents is the
    // deepest folder reached, so its own "resources" is taken; in the last there is nothing to
    // take and the support list stays empty.
    for (const auto &[folders, expected] : cases) {
        // Runs the fixture's own cleaning between rows, so that each path_init starts with empty
        // lists. TearDown must come first: it restores the flags, and SetUp then saves the
        // restored value and not the one the previous row set.
        TearDown();
        SetUp();
        // The temporary home is the same for all rows, so the previous row's chain has to be
        // removed by hand.
        fs::remove_all(app + "/Contents");
        for (const std::string &folder : folders)
            home.folder(folder);
        g_vyl_target_flags = 6 | VYL_EDITION_NOBUNDLE;
        path_init();
        const std::vector<Node> support = nodes(PATHLIST_SUPPORT);
        if (expected.empty())
            EXPECT_TRUE(support.empty()) << folders.front();
        else
            EXPECT_TRUE(!support.empty() && support.front().path == id(expected)) << folders.front();
    }
    while (t_pathlink *first = *path_listhead(PATHLIST_SUPPORT))
        path_remove(path_listhead(PATHLIST_SUPPORT), first->path, 0);
    g_files_hooks = saved;
}

TEST_F(PathStartup, AnApplicationAtAVolumeRootDoesNotBringInTheVolume)
{
    // Taking the file name off "/vyl" leaves the root folder, and scanning that as the
    // application's folder would bring in the whole volume.
    vyl::files::set_application_file("/vyl");
    path_init();
    t_pathid root = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname("/", &root, name), 0);
    for (const Node &n : nodes(PATHLIST_SEARCH))
        EXPECT_NE(n.path, root);
    // The root is left out without a complaint on the console.
    EXPECT_FALSE(console_has("cannot build search path from root directory"));
    EXPECT_EQ(path_getdefault(), root) << "it is still the default path";
}

/* The application object's class for the slot file's lines. */
t_object *bind_application_object()
{
    // The static initialiser registers the class and makes the object once per process, however
    // many tests ask for it. path_vylclass must run before class_register, so that the class is
    // complete with its messages when it is registered.
    static t_object *x = [] {
        t_class *c = class_new("pathstartup_vyl", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        path_vylclass(c);
        class_register(_sym_(nobox), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    // Bound again on every call, because TearDown puts the earlier object back. A line of the slot
    // file starts with "vyl", and this binding makes the object its receiver.
    gensym("vyl")->s_thing = x;
    return x;
}

std::string slot_path(long slot)
{
    t_symbol *s = nullptr;
    path_getprefstring(PATHLIST_SEARCH, slot, &s);
    return s ? s->s_name : "";
}

std::string slot_label(long slot)
{
    t_symbol *s = nullptr;
    path_getpreflabel(PATHLIST_SEARCH, slot, &s);
    return s ? s->s_name : "";
}

TEST_F(PathStartup, TheRunningEditionReadsNoSlotsAndCopiesNoExamples)
{
    bind_application_object();
    const std::string mine = home.folder("mine");
    short prefs = 0;
    // An output stream makes no folders, so the preferences folder has to be there before the slot
    // file is written.
    ASSERT_EQ(preferences_path("", 1, &prefs), 0);
    const std::string slotfile = vyl::files::preferences_folder() + "/vylsearchpaths.txt";
    std::ofstream(slotfile) << "vyl setsearchpath 5 \"" << mine << "\" Mine;\n";
    home.folder("app/Examples/first");
    home.folder("app/resources");
    home.folder("Documents");
    path_init();
    path_initprefs();
    path_copyexamples();
    // The file names slot 5, yet the slot stays unused: in this edition the line is not carried
    // out.
    EXPECT_EQ(slot_path(5), "<none>");
    EXPECT_EQ(path_getprefsize(PATHLIST_SEARCH), 1);
    EXPECT_EQ(path_appsupport_vylfolder(), 0);
    EXPECT_FALSE(fs::exists(vyl::files::appsupport_folder() + "/" VYL_MAKER_FOLDER));
    EXPECT_FALSE(fs::exists(home.path() + "/Documents/vyl_files_tests"));
    // The file must also come through unchanged; a start-up that saved its empty slots would wipe
    // the user's entries.
    EXPECT_EQ(file_contents(slotfile), "vyl setsearchpath 5 \"" + mine + "\" Mine;\n");
}

TEST_F(PathStartup, TheFullEditionReadsItsSlotFileAndAddsItsBuiltInSlots)
{
    bind_application_object();
    g_vyl_target_flags |= VYL_EDITION_FULL;
    // Puts the shared folder inside the temporary home, so the Global Library slot is not looked
    // for in the system's own folders.
    setenv("XDG_DATA_DIRS", home.folder("shared").c_str(), 1);
    // Snapshots and Examples are made beforehand, but the user's Library is not: the test checks
    // further down that the start-up makes it.
    home.folder("Documents/Vyl 8/Snapshots");
    home.folder(".local/share/" VYL_MAKER_FOLDER "/Vyl 8/Examples");
    home.folder("app/resources/help");
    const std::string mine = home.folder("mine"), later = home.folder("later");
    short prefs = 0;
    ASSERT_EQ(preferences_path("", 1, &prefs), 0);
    const std::string slotfile = vyl::files::preferences_folder() + "/vylsearchpaths.txt";
    // The line asks for slot 2, which belongs to a built-in folder. The four built-in slots take 1
    // to 4, so the folder ends up in slot 5 with its label.
    std::ofstream(slotfile) << "vyl setsearchpath 2 \"" << mine << "\" Mine;\n";
    path_init();
    path_initprefs();

    EXPECT_EQ(slot_path(1), system_name(home.path() + "/Documents/Vyl 8/Library"));
    EXPECT_EQ(slot_label(1), "User Library");
    EXPECT_EQ(slot_path(2), system_name(home.path() + "/shared/Vyl/Vyl 8/Library"));
    EXPECT_EQ(slot_label(2), "Global Library");
    EXPECT_EQ(slot_path(3), system_name(home.path() + "/.local/share/" VYL_MAKER_FOLDER "/Vyl 8/Examples"));
    EXPECT_EQ(slot_label(3), "Examples");
    EXPECT_EQ(slot_path(4), system_name(home.path() + "/Documents/Vyl 8/Snapshots"));
    EXPECT_EQ(slot_label(4), "Snapshots");
    long flags = 0;
    path_getprefflags(PATHLIST_SEARCH, 4, &flags);
    EXPECT_EQ(flags, PATHSLOT_RECURSIVE | PATHSLOT_FIXED);
    // The path stays as it was written in the file, without the volume name that the built-in
    // slots carry.
    EXPECT_EQ(slot_path(5), mine) << "a read line never takes a built-in slot";
    EXPECT_EQ(slot_label(5), "Mine");
    EXPECT_TRUE(fs::is_directory(home.path() + "/Documents/Vyl 8/Library"));
    bool found = false;
    for (const Node &n : nodes(PATHLIST_SEARCH))
        found = found || n.path == id("mine");
    EXPECT_TRUE(found);
    // The help folder has a list of its own, and that list holds nothing else here.
    EXPECT_EQ(nodes(PATHLIST_HELP).size(), 1u);
    EXPECT_EQ(nodes(PATHLIST_HELP)[0].path, id("app/resources/help"));

    t_atom args[3];
    // With -1 the folder gets the next free slot. Slot 5 is taken by the line read at start-up, so
    // this one becomes 6, as the saved file shows.
    atom_setlong(args, -1);
    atom_setsym(args + 1, gensym(later.c_str()));
    atom_setsym(args + 2, gensym("Later"));
    object_method_typed(gensym("vyl")->s_thing, gensym("setsearchpath_nonrecursive"), 3, args, nullptr);
    // The file is written anew: the old line for slot 2 now says 5, the quotes are gone from a
    // path without blanks, and the built-in slots are not written. The message name records
    // whether subfolders are searched.
    EXPECT_EQ(file_contents(slotfile),
              "vyl setsearchpath 5 " + mine + " Mine;\nvyl setsearchpath_nonrecursive 6 " + later + " Later;\n")
        << "storing a slot at run time saves every slot from 5 on";
}

/* Moves a folder's modification date, as a later change would. */
void age(const std::string &posix, int seconds)
{
    // Adds to the date the folder already has, so the change is certain to show without waiting
    // for the clock to move on.
    fs::last_write_time(posix, fs::last_write_time(posix) + std::chrono::seconds(seconds));
}

TEST_F(PathStartup, TheExamplesAreCopiedOnceAndAgainWhenTheCopyChanged)
{
    g_vyl_target_flags |= VYL_EDITION_FULL;
    home.folder("app/resources");
    home.file("app/Examples/first/inner/a.vylpat", "{}");
    home.file("app/Examples/second/b.vylpat", "{}");
    path_init();
    path_copyexamples();
    const std::string copy = vyl::files::appsupport_folder() + "/" VYL_MAKER_FOLDER "/Vyl 8/Examples";
    ASSERT_TRUE(fs::exists(copy + "/first/inner/a.vylpat"));
    ASSERT_TRUE(fs::exists(copy + "/second/b.vylpat"));
    short prefs = 0;
    // Gives the folder id that dictionary_read needs to find the record.
    ASSERT_EQ(preferences_path("", 0, &prefs), 0);
    t_dictionary *record = nullptr;
    ASSERT_EQ(dictionary_read("examples_info.json", prefs, &record), KERNEL_ERR_NONE);
    const char *version = nullptr;
    ASSERT_EQ(dictionary_getstring(record, gensym("version"), &version), KERNEL_ERR_NONE);
    char expected[16];
    // The record keeps the low 16 bits of the version as hexadecimal text without leading zeros:
    // 0x0805 would be stored as "805".
    std::snprintf(expected, sizeof expected, "%lx", static_cast<unsigned long>(vylversion() & 0xffff));
    EXPECT_STREQ(version, expected);
    t_object *contents = nullptr;
    ASSERT_EQ(dictionary_getdictionary(record, gensym("contents"), &contents), KERNEL_ERR_NONE);
    // The two entries are for first and second. The inner folder has none, which is why a change
    // inside it goes unnoticed below.
    EXPECT_EQ(dictionary_getentrycount(reinterpret_cast<t_dictionary *>(contents)), 2);
    // Frees the whole record. contents and version were obtained from it and are not freed on
    // their own, so they must not be used after this line.
    object_free(record);
    const t_pathid copied = locatetest::folder_id(home, ".local/share/" VYL_MAKER_FOLDER "/Vyl 8/Examples");
    bool built = false;
    // A folder that is its own top came in as a search folder in its own right and not as a
    // subfolder of another.
    for (const Node &n : nodes(PATHLIST_SEARCH))
        built = built || (n.path == copied && n.top == copied);
    EXPECT_TRUE(built) << "the copy goes into the search path";

    // A file deep inside leaves the dates the record holds alone: no copy.
    std::ofstream(copy + "/first/inner/mine.txt") << "kept";
    age(copy + "/first/inner", 5);
    path_copyexamples();
    // mine.txt is only in the copy and not in the application's Examples, so it works as a marker:
    // while it is there nothing was copied, and once it is gone the copy was replaced as a whole.
    EXPECT_TRUE(fs::exists(copy + "/first/inner/mine.txt"));

    // A subfolder of the copy changed after the copy: a fresh copy.
    age(copy + "/second", 5);
    path_copyexamples();
    EXPECT_FALSE(fs::exists(copy + "/first/inner/mine.txt"));
    // Shows that the marker went because the folder was filled again, not merely deleted.
    EXPECT_TRUE(fs::exists(copy + "/first/inner/a.vylpat"));

    // An unreadable record means a fresh copy too.
    std::ofstream(copy + "/first/inner/mine.txt") << "kept";
    // Opening the stream empties the record that the second copy left, and the new text is not
    // valid JSON.
    std::ofstream(vyl::files::preferences_folder() + "/examples_info.json") << "{ not json";
    path_copyexamples();
    EXPECT_FALSE(fs::exists(copy + "/first/inner/mine.txt"));
}

TEST_F(PathStartup, TheSharedProductFolderIsOnlyFoundInTheRunningEdition)
{
    // The variable holds a list separated by colons; the last check expects its first folder, not
    // /usr/share.
    setenv("XDG_DATA_DIRS", (home.folder("shared") + ":/usr/share").c_str(), 1);
    EXPECT_EQ(path_systemvylfolder(), 0) << "not made in the running edition";
    EXPECT_FALSE(fs::exists(home.path() + "/shared/Vyl"));
    // Answering 0 is the normal result in this edition, so it must not be reported as a failure,
    // unlike in the full edition when the folder cannot be made.
    EXPECT_FALSE(console_has("could not"));
    t_pathid shared = 0;
    EXPECT_EQ(cocoa_utils_usersharedfolderpath(&shared), 0);
    EXPECT_EQ(shared, id("shared"));
}

// At file scope because the hook is a lambda without captures, and atomic because a copying thread
// is at work while the test reads it. It is not reset, so it counts over the whole process.
std::atomic<int> s_resumed{0};

TEST_F(PathStartup, TheFullEditionCopiesTheOlderPackagesOnItsOwnThread)
{
    g_vyl_target_flags |= VYL_EDITION_FULL;
    home.file("Documents/Vyl 7/Packages/Tools/patchers/t.vylpat", "{}");
    home.file(".local/share/" VYL_MAKER_FOLDER "/Vyl 7/vylpackages.json", "{\"packages\":[]}");
    short prefs = 0;
    ASSERT_EQ(preferences_path("", 1, &prefs), 0);
    // Set before path_uservylfolder is called, since that call starts the copy and the hook is
    // needed when it finishes.
    g_files_hooks.packages_resume_startup = [] { ++s_resumed; };
    bind_application_object();

    ASSERT_NE(path_uservylfolder(), 0);
    const std::string copied = home.path() + "/Documents/Vyl 8/Packages/Tools/patchers/t.vylpat";
    // The hook is called on the main thread, so the test has to keep that thread turning instead
    // of just sleeping. The wait ends as soon as the counter moves, or after 30 seconds.
    watchtest::pump([&] { return s_resumed > 0; }, std::chrono::seconds(30));
    EXPECT_EQ(s_resumed, 1) << "the package start-up is handed back on the main thread";
    EXPECT_TRUE(fs::exists(copied));
    // The older package list is carried over as well, but into the preferences folder and not
    // beside the packages.
    EXPECT_EQ(file_contents(vyl::files::preferences_folder() + "/vylpackages.json"), "{\"packages\":[]}");
    EXPECT_TRUE(console_has("Vyl copied your Vyl 7 Packages to '~/Documents/Vyl 8/Packages'."));
    EXPECT_TRUE(console_has("Restart Vyl to complete the transition process."));

    // With the copy removed, a second call has every reason to copy again; only the memory of the
    // first run holds it back.
    fs::remove_all(home.path() + "/Documents/Vyl 8");
    ASSERT_NE(path_uservylfolder(), 0);
    // The condition is never true, so this runs for the full 300 milliseconds and gives an
    // unwanted second copy time to appear.
    watchtest::pump([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(fs::exists(copied)) << "one copy per run";
    EXPECT_EQ(s_resumed, 1);
    // The fixture leaves the hooks alone, so without this a later test could still raise the
    // counter.
    g_files_hooks.packages_resume_startup = nullptr;
}

TEST_F(PathStartup, FoldersThatCannotBeMadeAreReportedAndAnswerZero)
{
    g_vyl_target_flags |= VYL_EDITION_FULL;
    // Points the documents folder at a place in the kernel's own file system, where no folder can
    // be made even by root, so the failure does not depend on the user's rights.
    std::ofstream(home.path() + "/.config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"/sys/kernel\"\n";
    setenv("XDG_DATA_DIRS", "/sys/kernel", 1);
    EXPECT_EQ(path_uservylfolder(), 0);
    EXPECT_TRUE(console_has("could not create 'Vyl 8' folder in the documents folder"));
    EXPECT_EQ(path_systemvylfolder(), 0);
    EXPECT_TRUE(console_has("could not create 'Vyl/Vyl 8' folder in the shared folder"));
    // The second call must answer 0 as well; a failed attempt does not leave a usable id behind.
    EXPECT_EQ(path_systemvylfolder(), 0) << "the answer is kept";
}

} // namespace
