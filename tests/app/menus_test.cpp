// Model menus without the toolkit: building menus and the bar, enumerated
// menus (a target's items, folders, callbacks), the update pass, the menu
// of names popped up for an object, the native records' calls and the
// bar's shortcuts, the application object's answers to "updatecommand",
// its key commands, and the trace switch.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console_rows.h"
#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/extras.h"
#include "vyl/internal/fileformat.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/templates.h"
#include "vyl/internal/templates_menu.h"
#include "vyl/internal/recent.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/preferences.h"
#include "vyl/special_folders.h"
#include "vyl/vyl.h"

namespace {

// Reads one item's text from a native record. The index counts from 1, unlike the linked list of
// the same items, which counts from 0; callers that use both have to shift by one.
std::string Menus_text(t_jm *native, long index)
{
    char buf[SYSMENU_TEXT_MAX + 1] = "";
    sysmenu_gettext(native, index, buf);
    return buf;
}

// ---- A target that answers the model's questions and records messages ----

struct Target {
    t_object ob;
    // Points at the fixture's log_, so all targets of one test write into a single list and the
    // order of their messages can be compared.
    std::vector<std::string> *log;
    t_atom_long enable;   // the answer to "updatecommand"
    t_object *assoc;      // the answer to "getassoc"
    t_object *wind;       // the answer to "getwind"
    t_atom_long canclose; // the answer to "canclose"
    t_jmenu *watch;       // its first item's text is logged when asked
    void *manager;        // the bar's command manager when last asked
    int fills;            // "fill" requests
};

// Builds the class on the first call and returns the same one afterwards. Messages with a method
// of their own, such as "updatecommand" or "fill", go to that method with raw C arguments; other
// messages fall to "anything", which logs them as a line of text.
t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("menustesttarget", nullptr, nullptr, sizeof(Target), nullptr, 0);
        class_addmethod(made, as_method(+[](Target *x, t_symbol *s, long argc, t_atom *argv) {
                            std::string line = s->s_name;
                            // Symbols are written by name and other atoms as integers, so "msg"
                            // with the atoms a and 3 is logged as "msg a 3".
                            for (long i = 0; i < argc; ++i)
                                line += " " + std::string(atom_gettype(argv + i) == ATOMTYPE_SYM
                                                              ? atom_getsym(argv + i)->s_name
                                                              : std::to_string(atom_getlong(argv + i)));
                            x->log->push_back(line);
                        }),
                        "anything", ATOMTYPE_GIMME, 0);
        // Logs the question before answering it, with the label the watched menu shows at that
        // moment. This lets a test see what the update pass had already done when it asked.
        class_addmethod(made, as_method(+[](Target *x, t_symbol *s, t_atom_long *) -> void * {
                            std::string line = std::string("asked ") + s->s_name;
                            if (x->watch)
                                line += " showing " + Menus_text(x->watch->native, 1);
                            x->log->push_back(line);
                            // Kept so that a test can tell which manager was current during the
                            // call, since it may differ from the one seen before and after.
                            x->manager = jm_getcommandmanager();
                            // The method returns a pointer, so the integer answer travels inside
                            // it by a cast; -1, 0 and 1 come back unchanged when the caller casts
                            // again.
                            return reinterpret_cast<void *>(x->enable);
                        }),
                        "updatecommand", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Target *x, t_jmenu *, t_jcommand *) { ++x->fills; }), "fill", ATOMTYPE_CANT,
                        0);
        class_addmethod(made, as_method(+[](Target *x) -> void * { return x->assoc; }), "getassoc", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Target *x) -> void * { return x->wind; }), "getwind", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Target *x) -> void * { return reinterpret_cast<void *>(x->canclose); }),
                        "canclose", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Chooses, in a popped-up record, the item whose text is s_choice.
std::string s_choice;
long choose_by_text(t_jm *menu, void *)
{
    // Takes the place of the toolkit's popup: it goes through the record from item 1 and answers
    // with the command id of the first matching text. A disabled match ends the search with 0, the
    // same answer as no match at all.
    for (long i = 1; i <= sysmenu_itemcount(menu); ++i) {
        char text[SYSMENU_TEXT_MAX + 1] = "";
        sysmenu_gettext(menu, i, text);
        if (s_choice == text) {
            // The native index starts at 1 and the list at 0, hence the shift.
            t_jm *item = static_cast<t_jm *>(linklist_getindex(menu->items, i - 1));
            return item->enabled ? sysmenu_getid(item) : 0;
        }
    }
    return 0;
}

// The fixture starts the application once for the whole suite and gives each test its own targets
// and log. Commands and menus made by the helpers are not freed in TearDown, so names stay defined
// for later tests; that is why they carry a prefix and are mostly particular to one test.
class Menus : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        startup_application();
        jmenu_init();
    }
    static void TearDownTestSuite()
    {
        home.reset();
    }
    void SetUp() override
    {
        // A copy of the whole table of toolkit calls. Tests overwrite single entries, such as
        // popup or commandmanager, and TearDown puts all of them back at once.
        saved_ = g_sysmenu_toolkit;
    }
    void TearDown() override
    {
        g_sysmenu_toolkit = saved_;
        // Symbols are unbound before the targets are freed, so that no symbol is left pointing at
        // a freed object.
        for (t_symbol *s : bound_)
            s->s_thing = nullptr;
        for (Target *t : targets_)
            object_free(t);
    }
    // With a name, the target is bound to that symbol and commands aimed at the name reach it.
    // Without one it is reachable by pointer alone, as an owner or a window passed to a call. The
    // fixture frees it, so tests must not.
    Target *target(const char *name = nullptr, t_atom_long enable = -1)
    {
        auto *t = static_cast<Target *>(object_alloc(target_class()));
        t->log = &log_;
        t->enable = enable;
        targets_.push_back(t);
        if (name) {
            gensym(name)->s_thing = &t->ob;
            bound_.push_back(gensym(name));
        }
        return t;
    }
    // Makes a command whose name is also its label, which is why the tests expect item texts equal
    // to command names. The default target "menustest" is the symbol most tests bind with
    // target(). A null enumtarget makes a plain command that fills no items.
    t_jcommand *command(const char *name, const char *target = "menustest", const char *enummsg = "",
                        const char *enumtarget = nullptr, t_atom_long flags = 0, const char *shortcut = "")
    {
        t_symbol *e = gensym("");
        return jcommand_new(gensym(name), gensym(name), gensym(target), enumtarget ? gensym(enumtarget) : nullptr,
                            gensym(enummsg), e, e, gensym(shortcut), flags, 0, nullptr, nullptr, nullptr, nullptr, e, e,
                            0, nullptr);
    }
    // The atoms live in the returned vector, so a caller that passes data() on has to keep the
    // vector until the call is over.
    static std::vector<t_atom> names(std::vector<const char *> list)
    {
        std::vector<t_atom> atoms(list.size());
        for (size_t i = 0; i < list.size(); ++i)
            atom_setsym(&atoms[i], gensym(list[i]));
        return atoms;
    }
    // Makes a menu whose name is also its title. Each entry names a command or an already defined
    // menu, or is "-" for a separator. The enabler, if given, is the command that decides whether
    // the menu is enabled as a submenu.
    static t_jmenu *menu(const char *name, std::vector<const char *> list, const char *enabler = nullptr)
    {
        std::vector<t_atom> atoms = names(list);
        return jmenu_new(gensym(name), gensym(name), enabler ? gensym(enabler) : nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, 0, 0, static_cast<long>(atoms.size()), atoms.data());
    }
    // Gives the model's item, counted from 0, whereas text() counts native items from 1: item(m,
    // 0) and text(m->native, 1) belong together.
    static t_jmenuitem *item(t_jmenu *m, long i)
    {
        return static_cast<t_jmenuitem *>(linklist_getindex(m->items, i));
    }
    static long count(t_jmenu *m)
    {
        return static_cast<long>(linklist_getsize(m->items));
    }
    static std::string text(t_jm *native, long index)
    {
        return Menus_text(native, index);
    }
    // The native texts, in order.
    static std::vector<std::string> texts(t_jmenu *m)
    {
        std::vector<std::string> out;
        // Reads the native side and not the model's list, so comparing its result also shows that
        // the two were kept in step.
        for (long i = 1; i <= sysmenu_itemcount(m->native); ++i)
            out.push_back(text(m->native, i));
        return out;
    }

    static inline std::unique_ptr<TempHome> home;
    std::vector<std::string> log_;
    std::vector<Target *> targets_;
    std::vector<t_symbol *> bound_;
    t_sysmenu_toolkit saved_;
};

// ---- Building ----

TEST_F(Menus, BuildingSeparatorsStandInsSubmenusAndTheBar)
{
    t_jmenu *dashes = menu("menustest_dashes", {"-", "-"});
    ASSERT_EQ(count(dashes), 2);
    EXPECT_EQ(item(dashes, 0), item(dashes, 1)) << "one shared separator record";
    EXPECT_EQ(item(dashes, 0)->kind, JMENUITEM_SEPARATOR);
    // Both entries share one model record, yet each has its own place in the native list, so both
    // places are checked.
    for (long i = 1; i <= 2; ++i)
        EXPECT_TRUE(static_cast<t_jm *>(linklist_getindex(dashes->native->items, i - 1))->separator);

    // Nothing is bound to "menustest_nobody", so there is no object to list items. The menu then
    // gets one placeholder item, flagged as such, and is not left empty.
    command("menustest_unbound", "menustest", "enumerate", "menustest_nobody");
    t_jmenu *unbound = menu("menustest_unboundmenu", {"menustest_unbound"});
    ASSERT_EQ(count(unbound), 1);
    EXPECT_EQ(texts(unbound), std::vector<std::string>{"standin"});
    EXPECT_TRUE(item(unbound, 0)->itemflags & JMENUITEM_FLAG_PLACEHOLDER);

    g_vyl_mirrortoconsole = 1;
    LogCapture log;
    command("menustest_plain");
    // The order of definition decides the counts. "menustest_later" does not exist yet, so this
    // menu gets one item out of two names. Once it is defined, "menustest_outer" can name it and
    // gets both, the first as a submenu that shares the native record of "menustest_later".
    t_jmenu *early = menu("menustest_early", {"menustest_plain", "menustest_later"});
    menu("menustest_later", {"menustest_plain"});
    EXPECT_EQ(count(early), 1) << "the submenu named before its definition is skipped";
    EXPECT_TRUE(log.holds("jmenu: menustest_later: reference to undefined command or submenu"));
    t_jmenu *outer = menu("menustest_outer", {"menustest_later", "menustest_plain"});
    ASSERT_EQ(count(outer), 2);
    EXPECT_EQ(item(outer, 0)->kind, JMENUITEM_SUBMENU);
    EXPECT_EQ(static_cast<t_jm *>(linklist_getindex(outer->native->items, 0))->submenu,
              jmenu_lookup(gensym("menustest_later"))->native);

    // Three names go in and two menus come out. The count passed to jmenubar_new is the number of
    // names, not the number of menus that result.
    std::vector<t_atom> bar_names = names({"menustest_outer", "menustest_nosuchmenu", "menustest_early"});
    t_jmenubar *bar = jmenubar_new(gensym("menustest_bar"), -1, 3, bar_names.data());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(linklist_getsize(bar->menus), 2) << "an unknown name is skipped";
    EXPECT_FALSE(log.holds("menustest_nosuchmenu")) << "silently";
    object_free(bar);
}

TEST_F(Menus, ClearingACommandsItemsRenumbersTheRest)
{
    command("menustest_keep");
    command("menustest_enum", "menustest", "fill", "menustest_filler");
    // Gives the enumerating command an object that takes its "fill" message, so the menu's items
    // are the ones added by hand below.
    target("menustest_filler");
    t_jmenu *m = menu("menustest_clear", {"menustest_keep"});
    t_jcommand *e = jcommand_lookup(gensym("menustest_enum"));
    for (const char *t : {"one", "two"})
        jmenu_addenum(m, e, t);
    jmenu_add(m, jcommand_lookup(gensym("menustest_keep")));
    // The items are now keep, "one", "two", keep. Clearing removes the middle two, and the last
    // item, fourth before, has to become number 2. Its id must still lead to it, which the final
    // lookup checks.
    ASSERT_EQ(count(m), 4);
    jmenu_clearenums(m, e);
    ASSERT_EQ(count(m), 2);
    EXPECT_EQ(item(m, 0)->index, 1);
    EXPECT_EQ(item(m, 1)->index, 2);
    EXPECT_EQ(texts(m), (std::vector<std::string>{"menustest_keep", "menustest_keep"}));
    EXPECT_EQ(jmenuitem_fromid(static_cast<long>(item(m, 1)->id)), item(m, 1));
}

TEST_F(Menus, TheRecentMenusListWhatWasOpenedAndTheirItemsNameTheirEntries)
{
    // The recent lists belong to the process and not to the test, so they are emptied before and
    // after; entries from elsewhere would otherwise show up in the exact comparisons.
    recent_forget();
    const std::string folder = home->folder("menustest_recent");
    home->file("menustest_recent/opened.vylpat", "{}");
    home->file("menustest_recent/song.vylproj", "{}");
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, rest), 0);
    // The type code picks the list. The "JSON" file is expected under "listrecent" alone and the
    // "mPrj" file under "listrecentprojects" alone.
    recent_add("opened.vylpat", short(path), vyl_fourcc("JSON"));
    recent_add("song.vylproj", short(path), vyl_fourcc("mPrj"));
    command("menustest_keep");
    // One row for each list: the message that fills the menu, the one entry it should show, and
    // the function that turns an item's command number back into that entry.
    const struct {
        const char *message, *listed;
        void *(*fromcmd)(long);
    } lists[] = {{"listrecent", "opened.vylpat", recent_fromcmd},
                 {"listrecentprojects", "song.vylproj", recent_project_fromcmd}};
    for (const auto &l : lists) {
        const std::string name = std::string("menustest_") + l.message;
        command(name.c_str(), "vyl", l.message, "vyl");
        // The fixed item comes first, so the recent entries start at item 1. It has to survive the
        // fill, which replaces just the items of the recent command.
        t_jmenu *m = menu((name + "_menu").c_str(), {"menustest_keep"});
        t_jcommand *recent = jcommand_lookup(gensym(name.c_str()));
        // An outdated entry that the fill has to remove. If the lister appended without clearing,
        // the menu would show three items and the comparison below would fail.
        jmenu_addenum(m, recent, "stale.vylpat");
        ASSERT_EQ(count(m), 2);
        object_method(gensym("vyl")->s_thing, gensym(l.message), m, recent);
        EXPECT_EQ(texts(m), (std::vector<std::string>{"menustest_keep", l.listed})) << l.message;
        // The item's command number names its entry.
        auto *entry = static_cast<t_recent_entry *>(l.fromcmd(static_cast<long>(item(m, 1)->id)));
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->re_name->s_name, l.listed);
    }
    recent_forget();
}

TEST_F(Menus, TitlesAreCutOnACharacterBoundary)
{
    // The title has 510 one-byte letters and two characters of two bytes, 514 bytes in all. The
    // first of these takes bytes 511 and 512 and does not fit whole, so both of its bytes have to
    // go. Keeping one would leave a broken UTF-8 sequence.
    std::string title(510, 'a');
    title += "\xc3\xa9\xc3\xa9"; // two two-byte characters: the first ends at byte 512
    t_jmenu *m = jmenu_new(gensym("menustest_long"), gensym(title.c_str()), nullptr, nullptr, nullptr, nullptr, nullptr,
                           nullptr, 0, 0, 0, nullptr);
    char got[SYSMENU_TEXT_MAX + 1] = "";
    sysmenu_gettitle(m->native, got);
    EXPECT_EQ(std::string(got), std::string(510, 'a'));
}

// ---- Folders and callbacks ----

long list_three(long i, void *, char *name, void **value)
{
    // Static, because the addresses handed out are stored by the caller and used after this
    // function has returned.
    static int values[3];
    // The caller asks for i = 0, 1, 2 and so on until the answer is 0, so this line ends the list
    // after three entries.
    if (i >= 3)
        return 0;
    // The limit relies on the caller passing a buffer of at least SYSMENU_TEXT_MAX + 1 bytes. The
    // entry with i = 1 gets a null value on purpose, to show that nothing is stored for it.
    std::snprintf(name, SYSMENU_TEXT_MAX + 1, "item%ld", i);
    *value = i == 1 ? nullptr : &values[i];
    return 1;
}

TEST_F(Menus, FoldersAndCallbacksFillMenus)
{
    namespace fs = std::filesystem;
    // The folder holds one case of each kind: a patcher, a hidden file, a text file, a subfolder
    // with a file in it and a subfolder with nothing in it.
    fs::path root = fs::path(home->folder("menustest_folder"));
    fs::create_directories(root / "sub");
    fs::create_directories(root / "empty");
    for (const char *f : {"song.vylpat", ".hidden", "notes.txt", "sub/inner.txt"})
        std::ofstream(root / f) << "x";
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(root.string().c_str(), &path, rest), 0);

    t_jcommand *files = command("menustest_files", "menustest", "listfiles", "menustest_lister");
    t_jmenu *m = menu("menustest_files_menu", {});
    t_hashtab *table = hashtab_new(0);
    // The table receives what each item stands for, keyed by the item's id. The last symbol
    // becomes part of the submenus' names, so that another listing of the same folder can use
    // names of its own.
    jmenu_enumerate_path(m, files, path, JMENU_ENUMPATH_FOLDERS, nullptr, 0, table, gensym("t"));
    EXPECT_EQ(texts(m), (std::vector<std::string>{"empty", "notes.txt", "song.vylpat", "sub", "sub"}))
        << "every entry, the non-empty subfolder also as a submenu; no hidden entry, no empty folder's submenu";
    EXPECT_EQ(item(m, 4)->kind, JMENUITEM_SUBMENU);
    // The submenu is registered under a name made of the subfolder, the symbol given above and the
    // id of the parent folder. With a parent id of 12 that is "enumeratepath_sub_t_12".
    t_jmenu *sub = jmenu_lookup(gensym(("enumeratepath_sub_t_" + std::to_string(path)).c_str()));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->flags, JMENU_FLAG_FOLDER);
    EXPECT_EQ(texts(sub), std::vector<std::string>{"inner.txt"});
    char name[MAX_PATH_CHARS] = "";
    t_fourcc type = 0;
    short where = 0;
    // Item 2 is "song.vylpat" in the order checked above. Its id leads back to the file name and
    // the folder through the table; 0 means found. The id 1 and the name "nothere" are not in the
    // table and give a nonzero answer.
    EXPECT_EQ(jmenu_enumerate_getfile(table, static_cast<long>(item(m, 2)->id), &type, name, &where, nullptr), 0);
    EXPECT_EQ(std::string(name), "song.vylpat");
    EXPECT_EQ(where, path);
    EXPECT_NE(jmenu_enumerate_getfile(table, 1, &type, name, &where, nullptr), 0);
    EXPECT_EQ(jmenu_enumerate_getfilebyname(table, gensym("nothere"), &type, name, &where, nullptr), -1);

    // The same command lists the folder again, so its earlier items are replaced and not added to.
    // Without the folders flag no submenu is made, and with the two flags given "song.vylpat" is
    // shown as "song...".
    jmenu_enumerate_path(m, files, path, JMENU_ENUMPATH_STRIPSUFFIX | JMENU_ENUMPATH_ELLIPSIS, nullptr, 0, nullptr,
                         gensym("t"));
    ASSERT_EQ(texts(m).size(), 4u) << "the submenu went with the command's items";
    EXPECT_EQ(texts(m)[2], "song...");

    // A listing by callback replaces the file items too, since they belong to the same command.
    jmenu_enumerate_data(m, files, 0, list_three, nullptr, table);
    EXPECT_EQ(texts(m), (std::vector<std::string>{"item0", "item1", "item2"}));
    t_object *value = nullptr;
    // The table's keys are the ids written as decimal symbols. A nonzero result means the key is
    // absent, as it should be for "item1", whose value was null.
    EXPECT_NE(hashtab_lookup(table, gensym(std::to_string(item(m, 1)->id).c_str()), &value), 0)
        << "no value, nothing stored";
    object_free(table);
}

/* While alive, the packages answer the given folders for one folder name
   (and none for any other). */
class PackageFolders {
public:
    PackageFolders(const char *subname, std::vector<t_pathid> folders) : saved(g_files_hooks.packages_createsubpathlist)
    {
        current() = {subname, std::move(folders)};
        // The hook is a plain function pointer, so the lambda cannot capture anything and reads
        // the folders from a static. Two of these objects alive at once would therefore overwrite
        // each other's folders.
        g_files_hooks.packages_createsubpathlist = [](const char *name, long) {
            t_linklist *list = linklist_new();
            // The list holds folder ids cast to pointers. Marked as plain data, they are not taken
            // for objects and freed together with the list.
            linklist_flags(list, OBJ_FLAG_DATA);
            if (current().first == name)
                for (t_pathid id : current().second)
                    linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(id)));
            return list;
        };
    }
    ~PackageFolders()
    {
        current() = {};
    }

private:
    static std::pair<std::string, std::vector<t_pathid>> &current()
    {
        static std::pair<std::string, std::vector<t_pathid>> folders;
        return folders;
    }
    decltype(g_files_hooks.packages_createsubpathlist) saved;
};

TEST_F(Menus, TheTemplatesMenuListsEachNameOnceFromEveryPackage)
{
    namespace fs = std::filesystem;
    std::vector<t_pathid> templates_folders;
    // Both packages hold a "shared.vylpat" next to a file named after the package. Four files
    // therefore make three menu items, and "shared" has to come from the first package.
    for (const char *package : {"menustest_pkgA", "menustest_pkgB"}) {
        fs::path folder = fs::path(home->folder(std::string(package) + "/templates"));
        std::ofstream(folder / "shared.vylpat") << "{}";
        std::ofstream(folder / (std::string(package) + ".vylpat")) << "{}";
        t_pathid id = 0;
        char rest[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname(folder.string().c_str(), &id, rest), 0);
        templates_folders.push_back(id);
    }
    const PackageFolders packages("templates", templates_folders);
    t_jcommand *templates = command("menustest_templates", "menustest", "listtemplates", "menustest_lister");
    t_jmenu *m = menu("menustest_templates_menu", {});
    object_method(gensym("vyl")->s_thing, gensym("listtemplates"), m, templates); // the menu's lister
    EXPECT_EQ(texts(m), (std::vector<std::string>{"menustest_pkgA", "shared", "menustest_pkgB"}));
    // Item 1 is "shared" in the order checked above. The folder it resolves to shows which of the
    // two files of that name was kept.
    char name[MAX_PATH_CHARS] = "";
    short where = 0;
    ASSERT_EQ(templates_menufile(static_cast<long>(item(m, 1)->id), name, &where), 0);
    EXPECT_EQ(where, templates_folders[0]) << "the first package's file";
    // The second folder is watched although its "shared" file was left out, so that a change there
    // can still refresh the menu.
    EXPECT_TRUE(jcommand_iswatchingpath(templates, templates_folders[1]));
    // The user's own folder, made once the menu was filled, is watched too.
    fs::remove_all(fs::path(home->folder(std::string("Documents/") + path_uservylfoldername())) / "Templates");
    // The folder was just removed, so this call has to make it anew and return a nonzero id. The
    // command was filled earlier and must take up the new folder without another listing.
    short mine = templates_getlibrarypath();
    ASSERT_NE(mine, 0);
    EXPECT_TRUE(jcommand_iswatchingpath(templates, mine));
}

TEST_F(Menus, TheExtrasMenuListsThePackagesPatchersWithSubfoldersAsSubmenus)
{
    namespace fs = std::filesystem;
    std::vector<t_pathid> extras_folders;
    // Each package has a patcher and a text file, and the first also gets a subfolder below. The
    // text files must not be listed.
    for (const char *package : {"menustest_pkgD", "menustest_pkgE"}) {
        fs::path folder = fs::path(home->folder(std::string(package) + "/extras"));
        std::ofstream(folder / (std::string(package) + ".vylpat")) << "{}";
        std::ofstream(folder / "readme.txt") << "x";
        t_pathid id = 0;
        char rest[MAX_PATH_CHARS];
        ASSERT_EQ(path_frompathname(folder.string().c_str(), &id, rest), 0);
        extras_folders.push_back(id);
    }
    fs::create_directories(fs::path(home->folder("menustest_pkgD/extras")) / "more");
    std::ofstream(fs::path(home->folder("menustest_pkgD/extras")) / "more" / "deep.vylpat") << "{}";
    t_jcommand *extras = command("menustest_extras", "vyl", "listextras_packages", "vyl");
    t_jmenu *m = menu("menustest_extras_menu", {});
    {
        const PackageFolders packages("extras", extras_folders);
        // Runs once the package folders are set and before the menu is filled, because the listing
        // depends on what this update collects.
        extras_update();
        for (int pass = 0; pass < 2; ++pass) { // a second fill replaces the first
            object_method(gensym("vyl")->s_thing, gensym("listextras_packages"), m, extras);
            std::vector<std::string> listed = texts(m);
            // The comparison is about which entries are listed, not about their order, so both
            // sides are sorted.
            std::sort(listed.begin(), listed.end());
            EXPECT_EQ(listed, (std::vector<std::string>{"menustest_pkgD", "menustest_pkgE", "more"}))
                << "patchers of both packages without suffix, no text file, the subfolder as a submenu";
        }
    }
    extras_update(); // the packages' own folders again
}

// The folder's name as this system's own path names give it.
std::filesystem::path posix_folder(short path)
{
    // Works in two steps: the folder id becomes a full name in the system's own style, then that
    // name is turned into one with slashes. If either step fails the result is an empty path,
    // which the caller has to check before writing files below it.
    char name[MAX_PATH_CHARS] = "", posix[MAX_PATH_CHARS] = "";
    if (path_topathname(path, "", name) != 0 || path_nameconform(name, posix, PATH_STYLE_SLASH, PATH_TYPE_BOOT) != 0)
        return {};
    return posix;
}

TEST_F(Menus, TheColorFilesAndPreferenceEditorsMenusListTheirFoldersFiles)
{
    namespace fs = std::filesystem;
    short saved = 0;
    ASSERT_EQ(preferences_path("customized-interfaces", 1, &saved), 0);
    const fs::path colors = posix_folder(saved);
    ASSERT_FALSE(colors.empty());
    std::ofstream(colors / "dusk.vylcolors") << "{}";
    std::ofstream(colors / "notes.txt") << "x";
    // The editors ship beside the application, which here is the test program.
    const fs::path editors = fs::read_symlink("/proc/self/exe").parent_path() / "preference-editors";
    fs::create_directories(editors);
    // The editors folder lies beside the program and outside the temporary home, so it needs its
    // own removal. A destructor does it even when an ASSERT leaves the test early. The error code
    // overload keeps remove_all from throwing inside that destructor.
    struct Removed {
        fs::path folder;
        ~Removed()
        {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } removed{editors};
    for (const char *name : {"MIDI.vylpat", "Audio Status.vylpat"})
        std::ofstream(editors / name) << "{}";

    struct Case {
        const char *lister;
        std::vector<std::string> listed;
    };
    const Case cases[] = {
        {"listcolorfiles", {"dusk.vylcolors"}}, // colour files only, named as "loadcolorfile" reads them
        {"listeditors", {"MIDI..."}},           // the audio status window has its own command
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lister);
        // The command and the menu get names made from the lister, so the two rounds do not share
        // any. Both commands aim at "vyl", the application object that does the listing.
        t_jcommand *lister = command((std::string("menustest_") + c.lister).c_str(), "vyl", c.lister, "vyl");
        t_jmenu *m = menu((std::string("menustest_") + c.lister + "_menu").c_str(), {});
        for (int pass = 0; pass < 2; ++pass) { // a second fill replaces the first
            object_method(gensym("vyl")->s_thing, gensym(c.lister), m, lister);
            EXPECT_EQ(texts(m), c.listed);
        }
    }
}

TEST_F(Menus, ChoosingAnExtrasOrEditorItemOpensItsPatcher)
{
    namespace fs = std::filesystem;
    // A patcher that prints "bang" as soon as it is loaded: loadbang is wired to "print opened".
    // Opening the file therefore leaves a row in the console, which is how the test notices it
    // without any window.
    const char printing[] = R"({"patcher":{"boxes":[
        {"box":{"id":"obj-1","vylclass":"newobj","text":"loadbang"}},
        {"box":{"id":"obj-2","vylclass":"newobj","text":"print opened"}}],
        "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}}]}})";
    const fs::path folder = home->folder("menustest_pkgF/extras");
    std::ofstream(folder / "opening.vylpat") << printing;
    t_pathid id = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.string().c_str(), &id, rest), 0);
    t_jcommand *extras = command("menustest_openextras", "vyl", "listextras_packages", "vyl");
    t_jmenu *m = menu("menustest_openextras_menu", {});
    const PackageFolders packages("extras", {id});
    extras_update();
    object_method(gensym("vyl")->s_thing, gensym("listextras_packages"), m, extras);
    ASSERT_EQ(texts(m), std::vector<std::string>{"opening"});
    // Sends a typed message to the application object. The arguments are taken by value because
    // the call wants a pointer to atoms that are not const.
    auto send = [](const char *message, std::vector<t_atom> args) {
        t_atom answer;
        object_method_typed(gensym("vyl")->s_thing, gensym(message), static_cast<long>(args.size()), args.data(),
                            &answer);
    };
    auto opened = [] {
        long n = 0;
        // Each comparison adds 0 or 1, so the result is the number of rows containing "bang", one
        // for each time the patcher was opened since the console was cleared.
        for (const std::string &row : console_texts())
            n += row.find("bang") != std::string::npos; // from "print opened"
        return n;
    };
    t_atom args[2];
    atom_setlong(args, 0);
    // The item's id goes in the second argument; the first is 0 throughout this test.
    atom_setlong(args + 1, static_cast<t_atom_long>(item(m, 0)->id));
    vyl::console::clear();
    send("extrapackage", {args[0], args[1]});
    EXPECT_EQ(opened(), 1) << console_joined();
    // No item has this number, so the count has to stay at 1. The console is not cleared again,
    // which is why opening by name below brings the count to 2.
    atom_setlong(args + 1, 9999);
    send("extrapackage", {args[0], args[1]}); // no such item: nothing
    send("extra", {args[0]});                 // no item number: nothing
    EXPECT_EQ(opened(), 1);
    t_atom name;
    atom_setsym(&name, gensym("opening.vylpat"));
    send("extrabyname", {name});
    EXPECT_EQ(opened(), 2) << "found by its file name among the packages' extras";
    // No editor item was listed in this test. The message shows up in the console with the number
    // it was given, which proves that the second argument reached the lookup.
    atom_setlong(args + 1, 7);
    send("editor", {args[0], args[1]});
    EXPECT_TRUE(console_has("prefeditors_fromcmd cmd 7"));
    extras_update();
}

TEST_F(Menus, TheExamplesMenuListsExamplePatchersAndOpensTheChosenOne)
{
    namespace fs = std::filesystem;
    struct Case {
        t_fourcc type;
        const char *name;
        long left_out;
    };
    // Type and name both count. A folder stays unless it is called "lib", and a text file is
    // dropped unless its name carries a patcher's suffix inside, as in "Foo.vylpat.txt". In the
    // last column 1 means left out.
    const Case filtered[] = {
        {vyl_fourcc("fold"), "lib", 1},        {vyl_fourcc("fold"), "synths", 0},
        {vyl_fourcc("JSON"), "a.vylpat", 0},   {vyl_fourcc("TEXT"), "Foo.vylpat.txt", 0},
        {vyl_fourcc("JSON"), "b.vylhelp", 0},  {vyl_fourcc("avyd"), "c.avyd", 0},
        {vyl_fourcc("TEXT"), "readme.txt", 1},
    };
    for (const Case &c : filtered)
        EXPECT_EQ(examples_filter(c.type, c.name, 0), c.left_out) << c.name;

    // The examples sit in the application's own data folder.
    const fs::path examples = fs::path(std::getenv("XDG_DATA_HOME")) / VYL_MAKER_FOLDER /
                              fs::read_symlink("/proc/self/exe").filename() / "Examples";
    // "lib" holds a patcher as well, so its absence from the menu comes from the folder's name and
    // not from its being empty.
    fs::create_directories(examples / "lib");
    fs::create_directories(examples / "synths");
    std::ofstream(examples / "lib" / "helper.vylpat") << "{}";
    std::ofstream(examples / "synths" / "pad.vylpat") << "{}";
    std::ofstream(examples / "notes.txt") << "x";
    std::ofstream(examples / "hello.vylpat") << R"({"patcher":{"boxes":[
        {"box":{"id":"obj-1","vylclass":"newobj","text":"loadbang"}},
        {"box":{"id":"obj-2","vylclass":"newobj","text":"print hello"}}],
        "lines":[{"patchline":{"source":["obj-1",0],"destination":["obj-2",0]}}]}})";
    t_jcommand *lister = command("menustest_examples", "vyl", "listexamples", "vyl");
    t_jmenu *m = menu("menustest_examples_menu", {});
    object_method(gensym("vyl")->s_thing, gensym("listexamples"), m, lister);
    // Sorting a copy leaves the menu's own order alone, which is needed below to match texts with
    // items.
    std::vector<std::string> listed = texts(m);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::string>{"hello.vylpat", "synths"})) << "no lib, no text file";

    long hello = 0;
    // The position of "hello.vylpat" is not assumed. Native texts and model items run in the same
    // order, so the index of the text is also the index of the item whose id is wanted.
    const std::vector<std::string> shown = texts(m);
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] == "hello.vylpat")
            hello = static_cast<long>(item(m, static_cast<long>(i))->id);
    ASSERT_NE(hello, 0);
    t_atom args[2], answer;
    atom_setlong(args, 0);
    atom_setlong(args + 1, hello);
    vyl::console::clear();
    object_method_typed(gensym("vyl")->s_thing, gensym("example"), 2, args, &answer);
    EXPECT_TRUE(console_has("bang")) << console_joined();
    // Cleared between the two ways of opening; otherwise the first "bang" would satisfy the second
    // check.
    vyl::console::clear();
    atom_setsym(args, gensym("hello.vylpat"));
    object_method_typed(gensym("vyl")->s_thing, gensym("examplebyname"), 1, args, nullptr);
    EXPECT_TRUE(console_has("bang")) << "found by its file name";
}

TEST_F(Menus, SnippetMenusListEachFolderOfClippingsWithTheFilesThatFitThePatcher)
{
    namespace fs = std::filesystem;
    fs::path folder = fs::path(home->folder("menustest_pkgC/clippings"));
    std::ofstream(folder / "arp.vylpat") << "{}";
    std::ofstream(folder / "notes.txt") << "x";
    // Builds a snippet file that states just its type. The type decides which registry's menu the
    // file appears in.
    auto snippet = [](const char *type) {
        return std::string(R"({"patcher": {"snippetinfo": {"type": ")") + type + R"("}}})";
    };
    // This snippet has a name but no type, the case that has to land in the "box" menu beside
    // ordinary patchers.
    std::ofstream(folder / "plain.vylsnip") << R"({"patcher": {"snippetinfo": {"name": "plain"}}})";
    std::ofstream(folder / "noise.vylsnip") << snippet("zyvaudio");
    std::ofstream(folder / "blur.vylsnip") << snippet("zyvvorlem");
    t_pathid id = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.string().c_str(), &id, rest), 0);
    std::vector<t_pathid> clippings = {id};
    const PackageFolders packages("clippings", clippings);
    // The names without their suffixes, whether the listing strips them or not.
    auto bases = [](t_jmenu *m) {
        std::vector<std::string> out;
        // Cuts at the first dot. A name without one is kept whole, because find then gives npos
        // and substr takes everything.
        for (std::string t : texts(m))
            out.push_back(t.substr(0, t.find('.')));
        return out;
    };
    // Each row names a registry and the files that fit it. "zyvaudio" belongs to "dsp.zyv" and
    // "zyvvorlem" to "qiv.zyv", while "notes.txt" appears in no row.
    struct Case {
        const char *registry;
        std::vector<std::string> listed;
    } cases[] = {
        {"box", {"arp", "plain"}}, // patchers and snippets of no kind
        {"dsp.zyv", {"noise"}},
        {"qiv.zyv", {"blur"}},
    };
    for (const Case &c : cases) {
        const std::string message = std::string("listclippings_") + c.registry;
        t_jcommand *paste =
            command(("menustest_pastefrom_" + std::string(c.registry)).c_str(), "vyl", message.c_str(), "vyl");
        t_jmenu *m = menu(("menustest_snippets_" + std::string(c.registry)).c_str(), {});
        for (int pass = 0; pass < 2; ++pass) { // listed again: the same submenu, refilled
            object_method(gensym("vyl")->s_thing, gensym(message.c_str()), m, paste);
            EXPECT_EQ(texts(m), std::vector<std::string>{"menustest_pkgC"})
                << c.registry << ": labelled by its package";
        }
        // The submenu's name carries the package, the registry and the folder id, so one folder
        // can have a separate submenu for each registry. For "box" and id 12 it would be
        // "enumeratepath_menustest_pkgC_box_12".
        const std::string name = "enumeratepath_menustest_pkgC_" + std::string(c.registry) + "_" + std::to_string(id);
        t_jmenu *sub = jmenu_lookup(gensym(name.c_str()));
        ASSERT_NE(sub, nullptr) << name;
        std::vector<std::string> listed = bases(sub);
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, c.listed) << c.registry;
    }
}

// ---- Updating ----

TEST_F(Menus, UpdatePassesAskTargetsAndCanBeInhibited)
{
    // Bound to "menustest", the default target of command(), so the update pass puts its question
    // to this object.
    Target *t = target("menustest", 0);
    command("menustest_undo");
    t_jmenu *m = menu("menustest_update", {"menustest_undo"});
    // A text set this way lasts until the next update pass, which restores the command's own label
    // before it asks the target.
    jmenu_command_settext(gensym("menustest_undo"), "Undo Move");
    EXPECT_EQ(texts(m)[0], "Undo Move");
    t->enable = 1;
    t->watch = m; // the target sees the label restored when it is asked
    jmenu_update(m, nullptr);
    EXPECT_EQ(log_, std::vector<std::string>{"asked menustest_undo showing menustest_undo"});
    t->watch = nullptr;

    t->enable = 0;
    // The target now answers 0, but while updates are inhibited the item keeps the 1 from the pass
    // before, and setting its state directly is refused with -1. After the inhibit is lifted, the
    // same update call takes over the 0.
    jmenu_inhibitupdates(1);
    jmenu_update(m, nullptr);
    EXPECT_EQ(item(m, 0)->enabled, 1) << "an inhibited pass changes nothing";
    EXPECT_EQ(jmenu_command_setstate(gensym("menustest_undo"), 1), -1);
    jmenu_inhibitupdates(0);
    jmenu_update(m, nullptr);
    EXPECT_EQ(item(m, 0)->enabled, 0);

    // A submenu enabled by an "owner" command asks the owner; -1 enables.
    command("menustest_enabler", "owner");
    t_jmenu *inner = menu("menustest_inner", {"menustest_undo"}, "menustest_enabler");
    t_jmenu *outer = menu("menustest_outerupd", {"menustest_inner"});
    ASSERT_EQ(item(outer, 0)->submenu, inner);
    // The owner has no name; it is known to the pass solely through the second argument of
    // jmenu_update. Its answer settles the enabling command of the inner menu, and with it the
    // submenu's item in the outer one.
    Target *owner = target(nullptr, -1);
    jmenu_update(outer, &owner->ob);
    EXPECT_EQ(item(outer, 0)->enabled, 1);
    owner->enable = 0;
    jmenu_update(outer, &owner->ob);
    EXPECT_EQ(item(outer, 0)->enabled, 0);
    // A disabled submenu stays in the native menu; updating must not remove it or add it a second
    // time.
    EXPECT_EQ(sysmenu_itemcount(outer->native), 1);
}

// ---- The menu of names ----

TEST_F(Menus, AProxyPopupAnswersTheChosenPosition)
{
    // With this replacement no menu is shown: the popup returns at once with the item whose text
    // is in s_choice.
    g_sysmenu_toolkit.popup = choose_by_text;
    Target *window = target();
    Target *object = target();
    object->wind = &window->ob;
    // The answer is a position in this list counted from 0, separator included, so "y" gives 3.
    // The leading parenthesis marks an item as disabled.
    std::vector<t_symbol *> list = {gensym("a"), gensym("-"), gensym("(x"), gensym("y")};
    g_vyl_mirrortoconsole = 1;
    s_choice = "y";
    EXPECT_EQ(jmenu_proxy_popup(4, list.data(), &object->ob, 0, 0), 3);
    s_choice = "x";
    EXPECT_EQ(jmenu_proxy_popup(4, list.data(), &object->ob, 0, 0), -1) << "the disabled item cannot be chosen";
    // The capture starts after two popups have already run, so it covers a later one, where the
    // helper menu and command exist already.
    LogCapture log;
    s_choice = "a";
    EXPECT_EQ(jmenu_proxy_popup(4, list.data(), &object->ob, 0, 0), 0);
    EXPECT_TRUE(log.lines().empty()) << "a later popup logs nothing";
    // The proxy's symbol is bound just for the length of the popup and must be released after it.
    // The last call passes the object that was given no window, which ends in -1 whatever s_choice
    // holds.
    EXPECT_EQ(gensym("__jmenu_proxy__")->s_thing, nullptr);
    EXPECT_EQ(jmenu_proxy_popup(4, list.data(), &window->ob, 0, 0), -1) << "no window";
}

// ---- Native records and the bar ----

TEST_F(Menus, SystemMenuTextsAndTheBar)
{
    t_jm *m = sysmenu_new(0, "menustest");
    // Each pair holds the text given and the text shown. A lone "-" is kept as a separator, while
    // "-ab" gets a space in front so that it is not taken for one. A slash is ordinary text and
    // does not introduce a shortcut.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"", " "}, {"-ab", " -ab"}, {"-", "-"}, {"Edit/x", "Edit/x"}, {"1/x", "1/x"}, {"ab", "ab"}};
    for (const auto &c : cases)
        sysmenu_appenditem(m, c.first);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(text(m, static_cast<long>(i + 1)), cases[i].second) << "from \"" << cases[i].first << "\"";

    // Compared with the count after the two inserts, so the check does not depend on menus that
    // earlier tests left in the bar.
    const long before = jm_barcount();
    t_jm *apple = sysmenu_new(0, "<apple>");
    sysmenu_appendrawitem(apple, "About");
    sysmenu_cmdid_set(apple, 1, 7001);
    sysmenu_insert(apple, 0);
    sysmenu_insert(m, -1);
    EXPECT_EQ(jm_barcount(), before) << "neither the application menu nor position -1 joins the bar";
    EXPECT_EQ(jm_appmenu(), apple);
    // The application menu is not counted among the bar's menus, yet a choice in it must still
    // run, so its id has to be found among the commands.
    bool listed = false;
    for (long i = 0; i < jm_commandcount(); ++i)
        listed |= jm_commandid(i) == 7001;
    EXPECT_TRUE(listed) << "the application menu's ids are commands of the bar";

    // The letter is stored in lower case and Command is added to the Shift given here. The second
    // call, for the same id 7002, must not replace the first.
    sysmenu_setshortcut(m, 7002, 1, JSHORTCUT_KEY, 'A', JSHORTCUT_SHIFT, 0, 0);
    sysmenu_setshortcut(m, 7002, 1, JSHORTCUT_KEY, 'b', 0, 0, 0);
    // The fifth function key: the number 5 becomes the code of F1 plus 4. In contrast to a letter,
    // it gets no Command modifier.
    sysmenu_setshortcut(m, 7003, 1, JSHORTCUT_FKEY, 16, 0, 5, 0);
    // The kind "none" registers nothing, even though a character is passed along with it. The
    // lookup for 7004 may be given a null result because just its return value matters.
    sysmenu_setshortcut(m, 7004, 1, JSHORTCUT_NONE, 'c', 0, 0, 0);
    t_jm_keypress k = {};
    ASSERT_TRUE(jm_getkeypress(7002, &k));
    EXPECT_EQ(k.character, 'a');
    EXPECT_EQ(k.modifiers, juce_modifiers_from_vyl_modifiers(MODIFIER_SHIFT | MODIFIER_COMMAND)) << "first wins";
    ASSERT_TRUE(jm_getkeypress(7003, &k));
    EXPECT_EQ(k.modifiers, 0) << "a function key without Command";
    EXPECT_EQ(k.keycode, juce_keycode_from_vyl_keycode(KEYCODE_F1) + 4);
    EXPECT_FALSE(jm_getkeypress(7004, nullptr));

    // Static, so that the lambda can use its address without a capture and still fit the plain
    // function pointer of the table.
    static int marker;
    g_sysmenu_toolkit.commandmanager = [] { return static_cast<void *>(&marker); };
    EXPECT_EQ(jm_getcommandmanager(), &marker);
    Target *t = target("menustest", 1);
    command("menustest_asked");
    t_jmenu *model = menu("menustest_formanager", {"menustest_asked"});
    // Set to something other than null first, so that the null found afterwards must have been
    // written by the target when it was asked.
    t->manager = &marker;
    jm_updatemenu_forbar(model->native);
    EXPECT_EQ(log_, std::vector<std::string>{"asked menustest_asked"}) << "\"updatemenu\" updated the model menu";
    EXPECT_EQ(t->manager, nullptr) << "while the bar rebuilds a menu";
    // The manager is hidden just while the menu is being rebuilt and has to be back once the call
    // returns.
    EXPECT_EQ(jm_getcommandmanager(), &marker);
    sysmenu_dispose(m);
    sysmenu_dispose(apple);
}

// ---- The application object ----

TEST_F(Menus, TheApplicationObjectEnablesItsCommands)
{
    t_object *vyl = gensym("vyl")->s_thing;
    // Asks the application object directly, without a menu pass. The answers are 1 for enabled, 0
    // for disabled and -1 where it does not decide either way.
    auto ask = [&](const char *name) { return interface_updatecommand(vyl, gensym(name)); };
    EXPECT_EQ(ask("tracestep"), msg_debug_canstep() ? 1 : 0);
    EXPECT_EQ(ask("newproj"), 1);
    EXPECT_EQ(ask("removeallwiretaps"), 0);
    EXPECT_EQ(ask("reference"), 1) << "no front window";
    EXPECT_EQ(ask("stopscheduler"), 1);
    EXPECT_EQ(ask("resume"), 0);
    // Stopping the scheduler swaps the two answers: "stopscheduler" goes from 1 to 0 and "resume"
    // from 0 to 1. It is restarted right after, since the suite shares one running application.
    sched_stop();
    EXPECT_EQ(ask("stopscheduler"), 0);
    EXPECT_EQ(ask("resume"), 1);
    sched_restart();
    // The scheduler runs again here, so the 0 comes from this switch alone. It is reset at once
    // for the tests that follow.
    sched_setstopdisabled(1);
    EXPECT_EQ(ask("stopscheduler"), 0);
    sched_setstopdisabled(0);

    // A command named like an integer attribute of "vyl" shows it.
    command("eventinterval", "vyl");
    // The menu has to exist before the question is asked, because the attribute's value is shown
    // as a check mark on the command's item and not in the answer.
    t_jmenu *m = menu("menustest_attr", {"eventinterval"});
    EXPECT_EQ(ask("eventinterval"), -1);
    EXPECT_EQ(sysmenu_getcheck(m->native, 1), object_attr_getlong(vyl, gensym("eventinterval")) ? 1 : 0);
    EXPECT_EQ(ask("menustest_nothing"), -1);

    // The Edit-menu override keeps the edit commands on for any window.
    for (const char *name : {"cut", "copy", "paste", "undo", "redo", "selectall"})
        command(name, "window");
    t_jmenu *edit = menu("menustest_edit", {"cut", "copy", "paste", "undo", "redo", "selectall"});
    // An object that is no real window, which shows the override at work: with it on all six items
    // are enabled, and with it off the same call disables them all.
    Target *front = target();
    interface_editmenuoverride_enable(1);
    interface_setmenus_forwindow(&front->ob, edit->native);
    for (long i = 0; i < count(edit); ++i)
        EXPECT_EQ(item(edit, i)->enabled, 1);
    interface_editmenuoverride_enable(0);
    interface_setmenus_forwindow(&front->ob, edit->native);
    for (long i = 0; i < count(edit); ++i)
        EXPECT_EQ(item(edit, i)->enabled, 0) << "a window that is no window object disables them";
}

TEST_F(Menus, KeyCommandsAndSnippetMenus)
{
    t_object *vyl = gensym("vyl")->s_thing;
    auto define = [&](std::vector<t_atom> args) {
        object_method_typed(vyl, gensym("definecommand"), static_cast<long>(args.size()), args.data(), nullptr);
    };
    // The two messages take their arguments in different orders: a definition starts with the key,
    // as in "k patcher", and a lookup with the context, as in "patcher k".
    auto lookup = [&](std::vector<t_atom> args) {
        t_atom rv = {};
        object_method_typed(vyl, gensym("lookupcommand"), static_cast<long>(args.size()), args.data(), &rv);
        return rv;
    };
    define(names({"k", "patcher", "first"}));
    define(names({"k", "patcher", "second", "arg"}));
    t_atom found = lookup(names({"patcher", "k"}));
    ASSERT_EQ(atom_gettype(&found), ATOMTYPE_OBJ);
    // The answer is an atom that holds an object, and that object is really the stored array of
    // atoms. It belongs to the table and is not freed here.
    auto *entry = static_cast<t_atom *>(atom_getobj(&found));
    EXPECT_EQ(atom_getlong(entry), 1);
    EXPECT_EQ(atom_getsym(entry + 2), gensym("second")) << "the later definition wins";
    t_atom one = lookup(names({"patcher"}));
    EXPECT_EQ(atom_getsym(&one), gensym(""));

    t_atom rv = {};
    std::vector<t_atom> missing = names({"patcher", "nokey"});
    object_method_typed(vyl, gensym("lookupcommandinstructions"), 2, missing.data(), &rv);
    EXPECT_EQ(atom_getsym(&rv), gensym(""));
    std::vector<t_atom> instr = names({"patcher", "k", "Does things"});
    object_method_typed(vyl, gensym("definecommandinstructions"), 3, instr.data(), nullptr);
    // Reuses the array of the definition with a count of 2, so just "patcher" and "k" are passed
    // and the instructions text is left off.
    object_method_typed(vyl, gensym("lookupcommandinstructions"), 2, instr.data(), &rv);
    EXPECT_EQ(atom_getsym(&rv), gensym("Does things"));

    // A key defined with "insertobj" can also be found the other way round, from the class to the
    // key. Whether it is enabled then depends on the registry asked about: 0 for "dsp.zyv" and 1
    // for "box".
    define(names({"i", "patcher", "insertobj", "menustest_noclass"}));
    EXPECT_EQ(interface_lookupinsertobj(gensym("menustest_noclass")), gensym("i"));
    t_atom ins = lookup(names({"patcher", "i"}));
    auto *insert = static_cast<t_atom *>(atom_getobj(&ins));
    EXPECT_EQ(interface_keycommand_enabled(insert, gensym("dsp.zyv")), 0) << "the class is not in that registry";
    EXPECT_EQ(interface_keycommand_enabled(insert, gensym("box")), 1);

    // A snippet menu marks its list for rebuilding once until "dbupdated".
    Target *lister = target("menustest_snippets");
    // The command is given the test's own target as the object that fills it, so rebuilding the
    // list can be counted.
    command("pastefrom_box", "vyl", "fill", "menustest_snippets");
    t_jmenu *snippets = menu("patchercontextmenu_box", {"pastefrom_box"});
    // Building the menu may already have asked for a fill, so counting starts afresh here. Two
    // updates then give 1, and one more after "dbupdated" gives 2.
    lister->fills = 0;
    object_method(vyl, gensym("updatemenu"), snippets->native);
    object_method(vyl, gensym("updatemenu"), snippets->native);
    EXPECT_EQ(lister->fills, 1);
    object_method(vyl, gensym("dbupdated"));
    object_method(vyl, gensym("updatemenu"), snippets->native);
    EXPECT_EQ(lister->fills, 2);
}

TEST_F(Menus, TheTraceSwitchLocksOverdriveAndFollowsTheCommand)
{
    command("traceenable", "vyl");
    t_jmenu *m = menu("menustest_trace", {"traceenable"});
    // The test needs tracing to be off at the start, since turning on a switch that is already on
    // takes no further lock.
    ASSERT_EQ(g_vyl_trace, 0);
    trace_enable(1);
    EXPECT_EQ(g_vyl_trace, 1);
    EXPECT_EQ(vyl_overdrivelocked(), 1);
    EXPECT_EQ(sysmenu_getcheck(m->native, 1), 1);
    // Switching on twice must not lock twice. If it did, the single switch off below would leave
    // overdrive locked for the rest of the program.
    trace_enable(1);
    trace_enable(0);
    EXPECT_EQ(g_vyl_trace, 0);
    EXPECT_EQ(vyl_overdrivelocked(), 0) << "one lock, released once";
    EXPECT_EQ(sysmenu_getcheck(m->native, 1), 0);
}

} // namespace
