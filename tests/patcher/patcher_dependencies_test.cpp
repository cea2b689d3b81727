// The dependencies a patcher's author declares: the "dependency" message
// and its undoable edits, the listing, and the document keys
// "dependencies" (not for a patcher of a project) and "dependency_cache"
// (the outermost patcher only), which survive a read and a write; and the
// computed list of every file the tree uses, posted by "dumpall"; and
// "updatepathids" asking every box of the tree to look its file up again.
#include "patcher_fixtures.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/atomarray.h"
#include "vyl/internal/dependencylist.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jed.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"

namespace {

using namespace patchertest;

// Tests drive the list through messages written as text and read it back through the C accessors,
// so one comparison covers the names, the types and the order.
class PatcherDependencies : public PatcherTest {
protected:
    // The text is parsed into atoms, so "add a.txt" arrives as two symbols, just as a typed
    // message would. The array that the parse allocates is freed here. The message's result is
    // dropped, so a refused message shows only as an unchanged list.
    void dependency(const char *text, t_object *p = nullptr)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&count, &atoms, text);
        object_method_typed(p ? p : patcher, gensym("dependency"), count, atoms, nullptr);
        sysmem_freeptr(atoms);
    }
    std::vector<std::string> declared(t_object *p = nullptr)
    {
        std::vector<std::string> out;
        p = p ? p : patcher;
        for (long k = 0; k < jpatcher_getnumdependencies(p); ++k) {
            t_symbol *name = nullptr;
            uint32_t type = 0;
            jpatcher_getdependencyat(p, k, &name, &type);
            // The type holds four characters, highest byte first: 0x54455854 gives T, E, X, T. A
            // zero type would give an empty string, so it is written as "0".
            char code[5] = {char(type >> 24), char(type >> 16), char(type >> 8), char(type), 0};
            out.push_back(std::string(name->s_name) + ":" + (type ? code : "0"));
        }
        return out;
    }
};

TEST_F(PatcherDependencies, AddingTwiceChangesNothingAndRemovingByNameCanBeUndone)
{
    t_object *controller = jpatcher_get_controller(patcher);
    dependency("add a.txt");
    EXPECT_EQ(declared(), std::vector<std::string>{"a.txt:TEXT"});
    // Type 0 matches the TEXT entry already there, so the call returns -1 and the first add stays
    // the newest edit to undo.
    EXPECT_EQ(jpatchercontroller_adddependency(controller, gensym("a.txt"), 0), -1) << "any type is the same one";
    EXPECT_EQ(jpatchercontroller_canundo(controller), 1);
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "adddependency");

    {
        LogCapture log;
        dependency("dump");
        auto lines = log.lines();
        // One declared file makes two lines, the heading and the entry. They are read from the
        // end, so lines posted earlier do not matter.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines[lines.size() - 2].find("patcher dependencies:"), std::string::npos);
        EXPECT_NE(lines.back().find("  a.txt (TEXT)"), std::string::npos);
    }

    dependency("addfolder media");
    EXPECT_EQ(declared(), (std::vector<std::string>{"a.txt:TEXT", "media:fold"}));
    dependency("remove a.txt");
    EXPECT_EQ(declared(), std::vector<std::string>{"media:fold"}) << "found by name whatever its type";
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "removedependency");
    jpatchercontroller_undo(controller);
    // Undoing a removal appends the entry instead of putting it back in its old place: a.txt was
    // first and now follows media.
    EXPECT_EQ(declared(), (std::vector<std::string>{"media:fold", "a.txt:TEXT"})) << "undo adds it again";
    jpatchercontroller_redo(controller);
    EXPECT_EQ(declared(), std::vector<std::string>{"media:fold"});

    dependency("clear");
    EXPECT_TRUE(declared().empty());
    // This clear fails and must leave no edit behind, or the undo below would take back an empty
    // step instead of the clear that removed media.
    EXPECT_EQ(jpatchercontroller_cleardependencies(controller), -1) << "nothing left to clear";
    jpatchercontroller_undo(controller);
    EXPECT_EQ(declared(), std::vector<std::string>{"media:fold"}) << "the clear was one edit";

    // In turn: a name not declared, an index past the single entry, a missing name, an unknown
    // word, and a message that starts with a number. Each must leave the list as it was.
    struct Ignored {
        const char *text;
    } ignored[] = {{"remove nothing.txt"}, {"removeat 5"}, {"add"}, {"bogus x"}, {"3 add b.txt"}};
    for (const Ignored &i : ignored) {
        dependency(i.text);
        EXPECT_EQ(declared(), std::vector<std::string>{"media:fold"}) << i.text;
    }
}

// The first part looks at a patcher with a nested one, the second at a patcher given a project,
// the third at a patcher read from a document and then edited.
TEST_F(PatcherDependencies, TheDocumentKeysFollowProjectsAndNesting)
{
    t_object *inner = make_subpatcher(patcher, "inner");
    ASSERT_NE(inner, nullptr);
    dependency("add a.txt");
    dependency("add b.txt", inner);

    t_dictionary *outer = save_patcher(patcher);
    t_object *cache = nullptr;
    ASSERT_EQ(dictionary_getatomarray(outer, gensym("dependency_cache"), &cache), KERNEL_ERR_NONE);
    // Declaring names is not enough to fill the cache here: a.txt and b.txt are both declared, yet
    // the key is written with no entries.
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<t_atomarray *>(cache)), 0) << "nothing to list: an empty array";
    EXPECT_TRUE(dictionary_hasentry(outer, gensym("dependencies")));
    std::string text = compact_json(reinterpret_cast<t_object *>(outer));
    // The first and the last place found are the same, so the key occurs exactly once; the lookup
    // above has already shown that the outermost patcher has it.
    EXPECT_EQ(text.find("dependency_cache"), text.rfind("dependency_cache")) << "the nested patcher writes none";
    EXPECT_NE(text.find(R"("dependencies":[{"name":"b.txt","type":"TEXT"}])"), std::string::npos) << text;

    t_object *project = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    extra.push_back(project);
    object_attr_setobj(patcher, gensym("project"), project);
    EXPECT_FALSE(dictionary_hasentry(save_patcher(patcher), gensym("dependencies"))) << "its project keeps them";
    // The project is taken away again so that the patcher no longer points at it when the fixture
    // is torn down.
    object_attr_setobj(patcher, gensym("project"), nullptr);

    // Of the three dependencies, one has a name, one has only a type and one is a number, so just
    // c.txt is taken. The cache names x, which is not declared, so finding an entry after a save
    // shows that the cache was carried over and not computed.
    t_object *read = read_patcher(
        R"({"patcher":{"dependencies":[{"name":"c.txt","type":"TEXT"},{"type":"TEXT"},3],"dependency_cache":[{"name":"x"}],"boxes":[]}})");
    ASSERT_NE(read, nullptr);
    extra.push_back(read);
    EXPECT_EQ(declared(read), std::vector<std::string>{"c.txt:TEXT"}) << "entries without a name are skipped";
    t_dictionary *again = save_patcher(read);
    ASSERT_EQ(dictionary_getatomarray(again, gensym("dependency_cache"), &cache), KERNEL_ERR_NONE);
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<t_atomarray *>(cache)), 1) << "kept as read while nothing changed";
    EXPECT_TRUE(dictionary_hasentry(again, gensym("dependencies")));
    // This edit has to come after the first save, which needs an unchanged patcher. It marks the
    // patcher dirty, and the cache then goes from the one entry read to none.
    jpatchercontroller_adddependency(jpatcher_get_controller(read), gensym("d.txt"), 0);
    ASSERT_TRUE(jpatcher_get_dirty(read));
    ASSERT_EQ(dictionary_getatomarray(save_patcher(read), gensym("dependency_cache"), &cache), KERNEL_ERR_NONE);
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<t_atomarray *>(cache)), 0) << "computed again once it changed";
}

// Saved to a folder, the cache also gives each file's folder relative to
// the folder the document goes to; a document only built writes none.
TEST_F(PatcherDependencies, TheSavedCacheNamesFoldersRelativeToTheDocument)
{
    TempHome home;
    home.file("Work/abs/inner.vylpat", "{}");
    t_pathid abs = 0, saved = 0;
    char leaf[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(home.folder("Work/abs").c_str(), &abs, leaf), 0);
    ASSERT_EQ(path_frompathname(home.folder("Work/songs").c_str(), &saved, leaf), 0);
    t_object *sub = make_subpatcher(patcher, "s");
    ASSERT_NE(sub, nullptr);
    // The message gives the subpatcher a file name and a folder, which makes it count as an
    // abstraction. Arguments of an untyped method call travel as pointers, so the path id is
    // widened to pointer size first.
    object_method(sub, gensym("filename"), "inner.vylpat", reinterpret_cast<void *>(static_cast<intptr_t>(abs)));
    EXPECT_EQ(compact_json(reinterpret_cast<t_object *>(save_patcher(patcher))).find("patcherrelativepath"),
              std::string::npos);
    // The document goes to Work/songs and the abstraction lies in Work/abs, so the way from one to
    // the other is up one folder and down into abs.
    ASSERT_EQ(jpatcher_saveto(patcher, nullptr, "song.vylpat", saved, 0), 0);
    const std::string text = file_contents(home.path() + "/Work/songs/song.vylpat");
    EXPECT_NE(text.find("\"patcherrelativepath\" : \"../abs\""), std::string::npos) << text;
}

// One patcher serves three stages in order: the posted list, the list kept between calls and made
// again, and the collective built from it. The later stages count on the files declared in the
// earlier ones.
TEST_F(PatcherDependencies, TheComputedListHoldsDeclaredAndAbstractionFiles)
{
    TempHome home;
    std::string folder = home.folder("abs");
    // The content is never parsed by this test; its length of 123 bytes is what the disk size in
    // the posted list must show.
    home.file("abs/inner.vylpat", std::string(123, 'x'));
    t_pathid path = 0;
    char leaf[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, leaf), 0);
    object_attr_setsym(patcher, gensym("title"), gensym("outer"));
    dependency("add a.txt");
    dependency("addfolder media");
    t_object *sub = make_subpatcher(patcher, "s");
    ASSERT_NE(sub, nullptr);
    object_method(sub, gensym("filename"), "inner.vylpat", reinterpret_cast<void *>(static_cast<intptr_t>(path)));

    std::vector<std::string> lines;
    {
        LogCapture log;
        dependency("dumpall");
        lines = log.lines();
    }
    auto has = [&lines](const std::string &text) {
        for (const std::string &line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    // The three are a.txt, media and inner.vylpat.
    EXPECT_TRUE(has("dependencies: 3 total"));
    const char *expected[] = {"  name=a.txt",
                              "    flags=DEPENDENCY_FLAG_EXPLICIT",
                              "  name=inner.vylpat",
                              "    diskfilesize=123",
                              "    type=1246973774" /* 'JSON' */};
    // Each line is looked for anywhere in the log, so their order is not checked. The type is
    // posted as a decimal number: 0x4A534F4E is 1246973774.
    for (const char *text : expected)
        EXPECT_TRUE(has(text)) << text;

    t_object *list = jpatcher_getdependencylist(patcher);
    EXPECT_EQ(jpatcher_getdependencylist(patcher), list) << "kept until cleared";
    // Without this the kept list would be handed out again. The new one is made when next asked
    // for, so b.txt, declared after the clearing, is in it: a.txt, media, b.txt and the
    // abstraction make four.
    dependency("cleardependencylist");
    dependency("add b.txt");
    t_object *again = jpatcher_getdependencylist(patcher);
    ASSERT_EQ(dependencylist_getsize(again), 4) << "made again, with what is declared now";
    EXPECT_EQ(dependencylist_getname(again, 2), gensym("b.txt"));

    // "build": the files found on disk go into the collective the dialog
    // names; a cancelled dialog writes nothing.
    static std::vector<std::string> written;
    static t_pathid answer_folder;
    static bool confirm;
    written.clear();
    answer_folder = path;
    t_dependencylist_hooks recording = {};
    // The result only has to be non-null and stands for the open collective. The other recording
    // hooks ignore it when it is passed back to them.
    recording.begin = [](const char *name, short) {
        written.push_back(std::string("begin ") + name);
        return reinterpret_cast<t_object *>(&written);
    };
    recording.add_file = [](t_object *, const char *name, short, uint32_t) {
        written.push_back(std::string("add ") + name);
    };
    // Content handed over from memory is recorded as "document", apart from the files that are
    // added by name from disk.
    recording.add_handle = [](t_object *, const char *name, char **, uint32_t, long) {
        written.push_back(std::string("document ") + name);
    };
    recording.end = [](t_object *) { written.push_back("end"); };
    dependencylist_set_hooks(&recording);
    auto saved_dialog = g_files_hooks.dialog_savefile;
    g_files_hooks.dialog_savefile = [](char *name, short *folder, uint32_t *, const uint32_t *, short, short,
                                       const char *, const char *, const char *, long) -> long {
        // A nonzero result means the dialog was cancelled. On zero the name and the folder have
        // been filled in for the caller.
        if (!confirm)
            return 1;
        std::strcpy(name, "deps.vyf");
        *folder = static_cast<short>(answer_folder);
        return 0;
    };
    confirm = false;
    dependency("build");
    EXPECT_TRUE(written.empty()) << "cancelled";
    confirm = true;
    dependency("build");
    // The patcher goes in under its title, "outer". Of the four entries only inner.vylpat was
    // created on disk, so a.txt, b.txt and media are passed over.
    EXPECT_EQ(written, (std::vector<std::string>{"begin deps.vyf", "document outer", "add inner.vylpat", "end"}))
        << "the patcher, then only the file on disk";
    // Both hooks are global and would affect later tests. The checks since they were set are of
    // the kind that carries on after a failure, so these two lines are reached.
    g_files_hooks.dialog_savefile = saved_dialog;
    dependencylist_set_hooks(nullptr);
}

// The handlers below are plain functions without state of their own, so they share this one log,
// whichever box is called.
std::vector<std::string> &path_updates()
{
    static std::vector<std::string> heard;
    return heard;
}

void heard_updatepath(t_object *)
{
    path_updates().push_back("updatepath");
}

void heard_box_updatepath(t_object *)
{
    path_updates().push_back("box_updatepath");
}

// The setter of the "file" attribute. It records how many values it was given, so "file 1" means
// the attribute was set with a single value.
t_kernel_err heard_file(t_object *, t_object *, long count, t_atom *)
{
    path_updates().push_back("file " + std::to_string(count));
    return KERNEL_ERR_NONE;
}

/* "listfiles": a text window named after the patcher lists each
   abstraction file once, sorted by name, its folder in a column after the
   longest name; the window opens unchanged. */
TEST_F(PatcherDependencies, ListingFilesShowsEachAbstractionOnceInATextWindow)
{
    // The listing opens a jed window, so that class is set up before the message is sent.
    jed_initclass();
    TempHome home;
    std::string folder = home.folder("abs");
    t_pathid path = 0;
    char leaf[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, leaf), 0);
    object_attr_setsym(patcher, gensym("name"), gensym("outer"));
    // The names come unsorted and one comes twice, so the listing has to both sort and merge them.
    for (const char *file : {"zz.vylpat", "a.vylpat", "zz.vylpat"}) {
        t_object *sub = make_subpatcher(patcher, file);
        ASSERT_NE(sub, nullptr);
        object_method(sub, gensym("filename"), file, reinterpret_cast<void *>(static_cast<intptr_t>(path)));
    }
    make_subpatcher(patcher, "plain"); // no file of its own: not listed

    auto *window = static_cast<t_object *>(object_method(patcher, gensym("listfiles")));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(object_classname(window), gensym("jed"));
    EXPECT_STREQ(object_attr_getsym(window, gensym("title"))->s_name, "File List (outer)");
    EXPECT_EQ(object_attr_getchar(window, gensym("dirty")), 0);
    char *text = nullptr;
    // The method returns null on success and hands over a text that the caller frees.
    ASSERT_EQ(object_method(window, gensym("gettext"), &text), nullptr);
    ASSERT_NE(text, nullptr);
    char shown[MAX_PATH_CHARS] = "";
    ASSERT_EQ(path_topathname(static_cast<short>(path), "", shown), 0);
    auto line = [&](const std::string &name) {
        std::string l = "Abstraction    " + name;
        // The label takes 15 characters and the longest name 9, which leaves 4 spaces before the
        // folder: 28 in all. "a.vylpat" is one shorter and gets 5, so the folders line up.
        l.resize(9 + 19, ' '); // label and name: the longest name ("zz.vylpat") and 19
        return l + shown + "\n";
    };
    EXPECT_EQ(std::string(text), "Externals and subpatcher files for outer:\n" + line("a.vylpat") + line("zz.vylpat"));
    sysmem_freeptr(text);
    object_free(window);
}

/* The text window the listing goes into takes UTF-8 and converts other
   encodings; bytes that are no UTF-8 are refused and the text kept. */
TEST_F(PatcherDependencies, TheTextWindowKeepsItsTextWhenGivenBytesThatAreNoText)
{
    jed_initclass();
    t_object *window = jed_new(patcher, 1);
    ASSERT_NE(window, nullptr);
    auto text_of = [window] {
        char *text = nullptr;
        object_method(window, gensym("gettext"), &text);
        std::string copy = text ? text : "<none>";
        sysmem_freeptr(text);
        return copy;
    };
    // The cases share one window, so their order matters. The second turns the single byte e9 into
    // c3 a9, and the third is refused and must still show the second's text.
    const struct {
        const char *bytes;
        const char *encoding;
        bool taken;
        const char *text;
    } cases[] = {
        {"caf\xc3\xa9\n", "utf-8", true, "caf\xc3\xa9\n"},
        {"caf\xe9", "iso-8859-1", true, "caf\xc3\xa9"},
        {"bad \xff\xfe", "utf-8", false, "caf\xc3\xa9"},
    };
    for (const auto &c : cases) {
        LogCapture log;
        // Set before each case, so that 0 afterwards can only come from a text taken, and 1 shows
        // that a refusal left the flag alone.
        object_attr_setchar(window, gensym("dirty"), 1);
        const bool taken = object_method(window, gensym("settext"), c.bytes, gensym(c.encoding)) == nullptr;
        EXPECT_EQ(taken, c.taken) << c.bytes;
        EXPECT_EQ(text_of(), c.text) << c.bytes;
        EXPECT_EQ(object_attr_getchar(window, gensym("dirty")), c.taken ? 0 : 1) << "a new text is at its save point";
        if (!c.taken) {
            EXPECT_FALSE(log.lines().empty()) << "an error is posted";
        }
    }
    object_free(window);
}

// Two boxes sit in the outer patcher and two in a nested one, so a walk that stops at the top
// level would miss half of them.
TEST_F(PatcherDependencies, UpdatingPathsAsksEveryBoxOfTheTreeOnce)
{
    // The classes are static so that they are registered once per process, even when the test is
    // repeated.
    static t_class *const own = [] {
        t_class *c = box_class("tpathown");
        class_addmethod(c, as_method(heard_updatepath), "updatepath", ATOMTYPE_CANT, 0);
        return c;
    }();
    static t_class *const boxed = [] {
        t_class *c = box_class("tpathbox");
        class_addmethod(c, as_method(heard_box_updatepath), "box_updatepath", ATOMTYPE_CANT, 0);
        return c;
    }();
    // This class adds no update method; what can be heard from it is the setter of its "file"
    // attribute, which is also stored in the class's extras under the same name.
    static t_class *const filed = [] {
        t_class *c = box_class("tpathfile");
        class_addattr(c, attribute_new("file", gensym("symbol"), 0, nullptr, as_method(heard_file)));
        class_extra_store(c, gensym("file"), class_attr_get(c, gensym("file")));
        return c;
    }();
    // A class answering the kernel's always-false method counts as having none.
    static t_class *const refusing = [] {
        t_class *c = box_class("tpathfalse");
        class_addmethod(c, as_method(method_false), "updatepath", ATOMTYPE_CANT, 0);
        return c;
    }();
    ASSERT_TRUE(own && boxed && filed && refusing);
    path_updates().clear();
    make_text("@vylclass tpathown @patching_rect 0 0 20 20");
    make_text("@vylclass tpathfalse @patching_rect 0 40 20 20");
    t_object *sub = make_subpatcher(patcher, "s");
    ASSERT_NE(sub, nullptr);
    make_text("@vylclass tpathbox @patching_rect 0 0 20 20", sub);
    make_text("@vylclass tpathfile @patching_rect 40 0 20 20", sub);
    // Making a box may already run a handler, such as an attribute's setter. Emptying the log here
    // leaves only what "updatepathids" causes.
    path_updates().clear();
    object_method(patcher, gensym("updatepathids"));
    std::vector<std::string> heard = path_updates();
    // The order in which boxes are visited is not part of the promise, so the log is sorted. A box
    // asked twice would still show as an extra entry.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (std::vector<std::string>{"box_updatepath", "file 1", "updatepath"}));
}

} // namespace
