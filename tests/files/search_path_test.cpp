// The search path and the other path lists: building folders with their
// subfolders in pre-order, removal by top and by id, lookups by name, the
// numbered slots and the "setsearchpath" and "paths" handlers, and lists
// read from another thread while the main thread rebuilds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/object.h"
#include "vyl/internal/console.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/path.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/special_folders.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/strings.h"

namespace fs = std::filesystem;

namespace {

/* A stand-in for the remote path synchronisation: it notes what it is told. */
struct Sync {
    // First in the struct, so a pointer to a Sync is also a pointer to its t_object.
    t_object ob;
};
// Filled by note_told in the order the messages arrive, and cleared by the test before it starts
// listening.
std::vector<std::string> s_told;

// Makes one line of the message name and its numbers, such as "notifypathadded 12 1" for a folder
// with id 12.
void note_told(Sync *, t_symbol *s, long ac, t_atom *av)
{
    std::string line = s->s_name;
    for (long i = 0; i < ac; ++i)
        line += " " + std::to_string(atom_getlong(av + i));
    s_told.push_back(line);
}

t_object *new_sync()
{
    // Built on the first call only, so the class is created and registered once however many
    // objects are made.
    static t_class *c = [] {
        t_class *k = class_new("pathsync_test", reinterpret_cast<method>(+[]() -> void * { return nullptr; }),
                               nullptr, sizeof(Sync), nullptr, 0, 0);
        // With ATOMTYPE_GIMME the method is given the message name as well as the arguments, which
        // lets one function serve both messages and still tell them apart.
        class_addmethod(k, reinterpret_cast<method>(note_told), "notifypathadded", ATOMTYPE_GIMME, 0);
        class_addmethod(k, reinterpret_cast<method>(note_told), "notifypathwillberemoved", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    // The caller owns the object and frees it with object_free.
    return static_cast<t_object *>(object_alloc(c));
}

// The path lists belong to the process and not to a test, so whatever a test builds has to be
// taken out again in TearDown.
class SearchPath : public ::testing::Test {
protected:
    void SetUp() override
    {
        vyl::console::clear();
        root = home.folder("lib");
    }
    void TearDown() override
    {
        // Takes the first folder out until the list is empty. The head is read anew each time, as
        // the node it pointed to has just been unlinked.
        for (long kind : {PATHLIST_SEARCH, PATHLIST_DEFAULT, PATHLIST_HELP})
            while (t_pathlink *first = *path_listhead(kind))
                path_remove(path_listhead(kind), first->path, 0);
        // Unlinking does not free the nodes; this call does, once no test code holds one.
        path_freeunlinked();
    }

    // Turns a path below the test folder into its id, with "" standing for the folder itself.
    // Asking twice for one folder must give the same number, since the tests compare ids directly.
    t_pathid id(const std::string &relative)
    {
        t_pathid path = 0;
        char name[MAX_PATH_CHARS];
        const std::string posix = relative.empty() ? root : root + "/" + relative;
        EXPECT_EQ(path_frompathname(posix.c_str(), &path, name), 0) << posix;
        return path;
    }

    /* The search path as "name(top,parent)" relative to the test folder. */
    std::vector<std::string> search()
    {
        std::vector<std::string> out;
        for (t_pathlink *n = *path_listhead(PATHLIST_SEARCH); n; n = n->next)
            out.push_back(label(n->path) + "(" + label(n->top) + "," + label(n->parent) + ")");
        return out;
    }

    // Shortens a folder's full name to its part below the test folder: "-" for id 0, "." for the
    // test folder, and "a/x" for its subfolder a/x. A folder elsewhere keeps its full name with
    // the volume in front.
    std::string label(t_pathid path)
    {
        if (!path)
            return "-";
        char name[MAX_PATH_CHARS];
        path_topotentialname(path, "", name, 0);
        std::string text = name;
        const std::string prefix = std::string(PATH_BOOT_VOLUME_NAME) + ":" + root;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the name begins with the prefix.
        if (text.rfind(prefix, 0) != 0)
            return text;
        text = text.substr(prefix.size());
        return text.empty() ? "." : text.substr(1);
    }

    TempHome home;
    std::string root;
};

TEST_F(SearchPath, BuildsInPreOrderLeavingOutDotFoldersAndNodeModules)
{
    // Three of these branches must not appear: the two with a dot folder and the one with
    // node_modules. In B only .hidden is left out, while its sibling y stays.
    for (const char *folder : {"B/y", "a/x/deep", ".git/objects", "a/node_modules/pkg", "B/.hidden"})
        home.folder(std::string("lib/") + folder);
    home.file("lib/a/file.txt", "x");
    fs::create_directory_symlink(root, root + "/a/loop"); /* a loop of links ends */
    path_build(path_listhead(PATHLIST_SEARCH), id(""), 1);
    // Each folder is followed by its whole subtree before its next sibling. a comes before B,
    // although plain byte order would put the capital first.
    EXPECT_EQ(search(), (std::vector<std::string>{".(.,-)", "a(.,.)", "a/x(.,a)", "a/x/deep(.,a/x)", "B(.,.)",
                                                  "B/y(.,B)"}));
    // Neither building the same folder again nor building a subfolder already listed adds nodes.
    path_build(path_listhead(PATHLIST_SEARCH), id(""), 1);
    path_build(path_listhead(PATHLIST_SEARCH), id("a"), 1);
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_SEARCH)), 6) << "a folder occurs once";

    t_pathid p = 0;
    EXPECT_EQ(nameinpath("deep", &p), 0);
    EXPECT_EQ(p, id("a/x/deep"));
    EXPECT_EQ(nameinpath("DEEP", &p), -1) << "names are compared with case";
    // The second argument limits the search to folders below it: x lies in a, so it is not found
    // below B, while y is.
    EXPECT_EQ(path_nameinpath("x", id("B"), &p), -1);
    EXPECT_EQ(path_nameinpath("y", id("B"), &p), 0);
    EXPECT_EQ(path_inpath(id("a/x/deep"), id("a")), 1);
    EXPECT_EQ(path_inpath(id("a"), id("B")), 0);
    EXPECT_EQ(path_insearchpath(id("B/y")), 1);
    EXPECT_EQ(path_insearchpath(id("a/node_modules")), 0);

    // Zero starts the walk. Each call moves the id on to the next folder, and a result other than
    // 0 ends it.
    t_pathid walk = 0;
    std::vector<t_pathid> walked;
    while (path_getnext(path_listhead(PATHLIST_SEARCH), &walk) == 0)
        walked.push_back(walk);
    EXPECT_EQ(walked.size(), 6u);
    // One line for each folder, each ended by a newline, in a handle the caller frees.
    t_handle text = path_tobuffer(path_listhead(PATHLIST_SEARCH));
    EXPECT_EQ(std::count(*text, *text + std::strlen(*text), '\n'), 6);
    sysmem_freehandle(text);
}

// a and a/x keep top a when the folder above them is built later, and that build adds just its own
// node at the end. a keeps no parent, even though its parent folder is now listed.
TEST_F(SearchPath, AChildBuiltFirstKeepsItsPlaceAndTop)
{
    home.folder("lib/a/x");
    path_build(path_listhead(PATHLIST_SEARCH), id("a"), 1);
    path_build(path_listhead(PATHLIST_SEARCH), id(""), 1);
    EXPECT_EQ(search(), (std::vector<std::string>{"a(a,-)", "a/x(a,a)", ".(.,-)"}));
}

TEST_F(SearchPath, TheRootOfAVolumeIsRefused)
{
    t_pathid slash = 0;
    char name[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname("/", &slash, name), 0);
    // A refused build leaves the list empty and tells the user through the console.
    path_build(path_listhead(PATHLIST_SEARCH), slash, 1);
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_SEARCH)), 0);
    bool posted = false;
    for (const auto &row : vyl::console::rows())
        posted |= row.text.find("cannot build search path from root directory") != std::string::npos;
    EXPECT_TRUE(posted);
}

TEST_F(SearchPath, RemovalByTopAndByIdWithChildren)
{
    home.folder("lib/a/x/deep");
    home.folder("lib/b");
    // Points at the list's head pointer and not at its first node, so it stays valid while nodes
    // come and go.
    t_pathlink **list = path_listhead(PATHLIST_SEARCH);
    path_build(list, id(""), 1);
    path_removefromlist(list, id(""));
    EXPECT_EQ(path_listcount(list), 0) << "by top: the whole subtree";

    /* A node found inside a folder but brought in with another top. */
    path_build(list, id(""), 0);
    path_build(list, id("a"), 0);
    // Gives a/x the parent a but the top ".", so removal by top and removal with children now
    // disagree about it.
    path_addsearchpath(id("a/x"), id("a"));
    EXPECT_EQ(search(), (std::vector<std::string>{".(.,-)", "a(a,-)", "a/x(.,a)"}));
    // Only nodes whose top is a go, so a/x stays although it lies inside a.
    path_removefromlist(list, id("a"));
    EXPECT_EQ(search(), (std::vector<std::string>{".(.,-)", "a/x(.,a)"}));
    path_build(list, id("a"), 0);
    // With children asked for, being inside a is what counts, so a/x goes as well despite its
    // other top.
    path_remove(list, id("a"), 1);
    EXPECT_EQ(search(), (std::vector<std::string>{".(.,-)"}));
    path_removefromlist(list, id(""));

    /* Removing children when the first node is among them. */
    const std::string other = home.folder("other");
    path_build(list, id(""), 1);
    // Comes after the test folder's subtree, so the removal below has to take out the head and the
    // nodes after it and then make this node the new head.
    path_addnamed(PATHLIST_SEARCH, other.c_str(), 1, 0);
    path_remove(list, id(""), 1);
    ASSERT_EQ(path_listcount(list), 1);
    EXPECT_EQ(label((*list)->path), std::string(PATH_BOOT_VOLUME_NAME) + ":" + other);
    EXPECT_EQ((*list)->next, nullptr);
    path_freeunlinked();
}

TEST_F(SearchPath, TheRemotePathSyncHearsOfDirectlyAddedFolders)
{
    home.folder("lib/a");
    t_object *sync = new_sync();
    ASSERT_NE(sync, nullptr);
    t_symbol *name = gensym("##remotevylpathsync_instance##");
    // The path code finds the listener through this symbol's s_thing, so binding the object here
    // is all it takes to hear of changes.
    name->s_thing = sync;
    s_told.clear();
    path_build(path_listhead(PATHLIST_SEARCH), id(""), 1);
    path_build(path_listhead(PATHLIST_SEARCH), id(""), 1); /* already there: nothing new */
    path_build(path_listhead(PATHLIST_HELP), id("a"), 0);  /* another list */
    path_removepath(id(""));
    // Unbound before the object is freed, so that no later path change sends a message to freed
    // memory.
    name->s_thing = nullptr;
    object_free(sync);
    // Two lines for the whole run: subfolder a, which came in with its parent, is not announced,
    // nor is the repeated build or the help list. The 1 after the id matches the build with
    // subfolders.
    EXPECT_EQ(s_told, (std::vector<std::string>{"notifypathadded " + std::to_string(id("")) + " 1",
                                                "notifypathwillberemoved " + std::to_string(id(""))}));
}

TEST_F(SearchPath, UnlinkedNodesStayReadableUntilTheMainThreadFreesThem)
{
    home.folder("lib/a");
    t_pathlink **list = path_listhead(PATHLIST_SEARCH);
    path_build(list, id(""), 1);
    t_pathlink *held = *list; /* what a plug-in walking the head holds */
    // Takes both folders off the list while held still points at the old head. Its path and its
    // link to a must stay intact for a reader in the middle of a walk.
    path_removepath(id(""));
    EXPECT_EQ(held->path, id(""));
    ASSERT_NE(held->next, nullptr);
    EXPECT_EQ(held->next->path, id("a"));
    // From here on held points at freed memory and must not be used.
    path_freeunlinked();
}

TEST_F(SearchPath, ReadersOnOtherThreadsWaitForARebuild)
{
    // Twenty folders with a subfolder each give 41 nodes with the top, so a walk is long enough to
    // overlap a rebuild.
    for (int i = 0; i < 20; ++i)
        home.folder("lib/f" + std::to_string(i) + "/g");
    std::atomic<bool> done{false};
    // Reads in three ways: step by step, by name and by count. The results are not checked, as
    // they depend on timing; what matters is that the reads come to an end while the list changes.
    std::thread reader([&] {
        while (!done) {
            t_pathid walk = 0;
            while (path_getnext(path_listhead(PATHLIST_SEARCH), &walk) == 0)
                ;
            t_pathid found = 0;
            nameinpath("g", &found);
            path_listcount(path_listhead(PATHLIST_SEARCH));
        }
    });
    for (int round = 0; round < 30; ++round) {
        path_build(path_listhead(PATHLIST_SEARCH), id(""), 1);
        path_removepath(id(""));
    }
    // The order matters: the reader is told to stop and joined first, so it cannot still be on a
    // node when path_freeunlinked releases them.
    done = true;
    reader.join();
    path_freeunlinked();
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_SEARCH)), 0);
}

TEST_F(SearchPath, SlotsAndTheSetSearchPathHandler)
{
    EXPECT_EQ(path_getprefsize(PATHLIST_SEARCH), 1) << "nothing set";
    EXPECT_EQ(path_getprefsize(PATHLIST_HELP), 1);

    // The edition flags are global, so they are saved here and put back right after the two lines
    // are read.
    const long saved = g_vyl_target_flags;
    g_vyl_target_flags |= VYL_EDITION_FULL;
    t_atom line[3];
    atom_setlong(line, 2);
    atom_setsym(line + 1, gensym(root.c_str()));
    atom_setsym(line + 2, gensym("Mine"));
    path_setreadingprefs(1);
    // The two identical lines land in slots 5 and 6. That makes the table's size 6, but both name
    // one folder, which is built into the search path once.
    path_setsearchpath(1, 3, line);
    path_setsearchpath(1, 3, line); /* the same line again takes the next free slot */
    path_setreadingprefs(0);
    g_vyl_target_flags = saved;
    t_symbol *label = nullptr;
    path_getpreflabel(PATHLIST_SEARCH, 5, &label);
    EXPECT_STREQ(label->s_name, "Mine");
    t_symbol *path = nullptr;
    // The result tells whether the slot is free: 1 for a free one, 0 for one with a folder.
    EXPECT_EQ(path_getprefstring(PATHLIST_SEARCH, 2, &path), 1) << "slot 2 stays free";
    EXPECT_EQ(path_getprefstring(PATHLIST_SEARCH, 5, &path), 0);
    EXPECT_NE(std::string(path->s_name).find(root), std::string::npos);
    long flags = 0;
    path_getprefflags(PATHLIST_SEARCH, 6, &flags);
    EXPECT_EQ(flags, PATHSLOT_RECURSIVE);
    EXPECT_EQ(path_getprefsize(PATHLIST_SEARCH), 6);
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_SEARCH)), 1) << "the folder was built in";

    path_setsearchpath(1, 0, nullptr);
    EXPECT_EQ(path_getprefstring(PATHLIST_SEARCH, 1, &path), 1);
    EXPECT_STREQ(path->s_name, "<none>");
    EXPECT_EQ(path_getprefsize(PATHLIST_SEARCH), 6) << "the first free slot is filled with <none>";

    EXPECT_EQ(path_expandsearchnames(40, 0, 0), 40) << "a slot beyond the table grows it";
    EXPECT_EQ(path_expandsearchnames(-1, 0, 0), 1);
    path_getprefstring(PATHLIST_STARTUP, 0, &path);
    EXPECT_STREQ(path->s_name, "vyl-startup");

    home.folder("lib/help/sub");
    // The help folder is built with its subfolders, giving two nodes: help and help/sub.
    path_sethelppath(gensym((root + "/help").c_str()));
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_HELP)), 2);
    EXPECT_EQ(path_getprefstring(PATHLIST_HELP, 0, &path), 0);
    EXPECT_NE(std::string(path->s_name).find(root + "/help"), std::string::npos);
    // Succeeds, yet the action list stays empty.
    EXPECT_EQ(path_setactionpath(gensym(root.c_str())), 0);
    EXPECT_EQ(path_listcount(path_listhead(PATHLIST_ACTION)), 0);
}

TEST_F(SearchPath, PathsPostsEveryList)
{
    home.folder("lib/a");
    path_setdefault(id("a"), 0);
    EXPECT_EQ(path_getdefault(), id("a"));
    // The queue context is opened inside the start-up one, so the innermost context alone does not
    // tell that the start-up is running. Each begin needs its own end.
    eventcontext_begin(EVENTCONTEXT_CLASS_STARTUP, 0, 0, nullptr);
    eventcontext_begin(EVENTCONTEXT_CLASS_QUEUE, 0, 0, nullptr);
    path_setdefault(id(""), 0);
    eventcontext_end();
    eventcontext_end();
    EXPECT_EQ(path_getdefault(), id("a")) << "kept while the start-up runs";
    // Outside the start-up the default can be put back, here to the test folder.
    path_restoredefault(id(""));
    EXPECT_EQ(path_getdefault(), id(""));
    // Makes a the default again, so that it is the folder in the last line posted.
    path_setdefault(id("a"), 0);
    path_printpaths();
    std::vector<std::string> lines;
    for (const auto &row : vyl::console::rows())
        lines.push_back(row.text);
    // Checked before the list is read by position. The number of lines in between depends on the
    // lists, so the end is counted from the back.
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines.front(), "-- startup paths:");
    EXPECT_EQ(lines[1], " <no named path>");
    EXPECT_EQ(lines[lines.size() - 2], "-- current default paths:");
    EXPECT_NE(lines.back().find(root + "/a"), std::string::npos) << lines.back();

    // Cleared so that the positions below count only the lines from the two lookups.
    vyl::console::clear();
    home.file("lib/a/doc.txt", "x");
    path_pathtest(gensym("doc.txt"));
    path_pathtest(gensym("absent.txt"));
    lines.clear();
    for (const auto &row : vyl::console::rows())
        lines.push_back(row.text);
    // The file that is found posts two lines, its result and its place; the absent one posts only
    // a result, which is not 0.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "result is 0");
    EXPECT_EQ(lines[1], "filename is " + std::string(PATH_BOOT_VOLUME_NAME) + ":" + root + "/a/doc.txt and vol is " +
                            std::to_string(id("a")));
    EXPECT_NE(lines[2], "result is 0");
    path_sendapppath(gensym("nobody-bound-here")); /* nothing to send to */
}

} // namespace
