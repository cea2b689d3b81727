// The interface model: reading the interface definition file, commands,
// their menu ids and shortcuts, running an item, the check marks, texts and
// enabled states of a command's items, check-mark attributes, and the
// shipped "vylinterface.json".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "vyl/internal/project.h"
#include "console_rows.h"
#include "log_capture.h"
#include "temp_home.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jinspector_window.h"
#include "vyl/internal/param_windows.h"
#include "vyl/internal/snapshotwindow.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/patcherview.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// ---- A receiver that records what reaches it and answers "updatecommand". ----

struct Received {
    std::string selector;
    // Each argument is kept as the text atom_text gives it, so the number 1 and the symbol "1"
    // look the same in the log.
    std::vector<std::string> args;
};

struct Receiver {
    t_object ob;
    // Borrowed from the fixture, not owned. All receivers of a test write to the same log, so its
    // order is the order of arrival across receivers.
    std::vector<Received> *log;
    t_atom_long enable; // the answer to "updatecommand"
    t_object *assoc;    // the answer to "getassoc"
};

// Only integers and symbols have a text. Anything else becomes "?", so an argument of an
// unexpected type, such as a float, fails the comparison with the expected text.
std::string atom_text(const t_atom *a)
{
    switch (atom_gettype(a)) {
    case ATOMTYPE_LONG:
        return std::to_string(atom_getlong(a));
    case ATOMTYPE_SYM:
        return atom_getsym(a)->s_name;
    default:
        return "?";
    }
}

t_class *receiver_class()
{
    // The initializer of a function's static runs once per process, so the class is made and
    // registered a single time however many receivers ask for it. The unary plus on the lambdas
    // turns them into plain function pointers, which works only while they capture nothing.
    static t_class *c = [] {
        t_class *made = class_new("ifacetestreceiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(made, as_method(+[](Receiver *x, t_symbol *s, long argc, t_atom *argv) {
                            Received r{s->s_name, {}};
                            for (long i = 0; i < argc; ++i)
                                r.args.push_back(atom_text(argv + i));
                            // The record is copied into the log, so it stays readable after the
                            // message and its atoms are gone.
                            x->log->push_back(r);
                        }),
                        "anything", ATOMTYPE_GIMME, 0);
        // The answer travels in the returned pointer itself: the integer is cast to void * and no
        // memory stands behind it.
        class_addmethod(made, as_method(+[](Receiver *x, t_symbol *, t_atom_long *) -> void * {
                            return reinterpret_cast<void *>(x->enable);
                        }),
                        "updatecommand", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Receiver *x) -> void * { return x->assoc; }), "getassoc",
                        ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class InterfaceModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        jmenu_init();
    }
    void TearDown() override
    {
        // Symbols live on after the test, so any name still pointing at a receiver is cleared
        // before that receiver is freed; otherwise the next command sent to the name would reach
        // freed memory. The comparison leaves a symbol alone when it has been bound to something
        // else meanwhile.
        for (Receiver *r : receivers_) {
            for (auto &bound : bound_)
                if (bound->s_thing == &r->ob)
                    bound->s_thing = nullptr;
            object_free(r);
        }
    }
    // A receiver bound to the name (when given).
    Receiver *receiver(const char *name = nullptr, t_atom_long enable = -1)
    {
        auto *r = static_cast<Receiver *>(object_alloc(receiver_class()));
        r->log = &log_;
        r->enable = enable;
        // Registered here so that TearDown frees it; a test must not free a receiver itself.
        receivers_.push_back(r);
        if (name) {
            gensym(name)->s_thing = &r->ob;
            bound_.push_back(gensym(name));
        }
        return r;
    }
    // Makes a command with the defaults most tests want. The default target "ifacetest" is a
    // symbol name, so the command reaches nothing until a test binds a receiver to that name with
    // receiver("ifacetest").
    t_jcommand *command(const char *name, const char *target = "ifacetest", t_atom_long flags = 0,
                        const char *shortcut = "", const char *enummsg = "", const char *invmsg = "",
                        const char *invlabel = "")
    {
        t_symbol *e = gensym("");
        return jcommand_new(gensym(name), gensym(name), gensym(target), nullptr, gensym(enummsg), gensym(invmsg),
                            gensym(invlabel), gensym(shortcut), flags, 0, nullptr, nullptr, nullptr, nullptr, e, e, 0,
                            nullptr);
    }
    // Makes a menu from names that must already be defined as commands, because an unknown name is
    // dropped with a console message. "-" stands for a separator, and an empty list gives a menu
    // to which enumerated items can be added later.
    t_jmenu *menu(const char *name, std::vector<const char *> names)
    {
        std::vector<t_atom> atoms(names.size());
        for (size_t i = 0; i < names.size(); ++i)
            atom_setsym(&atoms[i], gensym(names[i]));
        return jmenu_new(gensym(name), gensym(name), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                         static_cast<long>(atoms.size()), atoms.data());
    }
    // The index counts the records of the menu's list, separators included, so in {"x", "-", "y"}
    // the command "y" is item 2.
    static t_jmenuitem *item(t_jmenu *m, long i) { return static_cast<t_jmenuitem *>(linklist_getindex(m->items, i)); }
    static std::string text_of(t_jmenuitem *it)
    {
        // Text and check mark are read back from the native menu through the item's parent and
        // index, so the tests see what the menu really shows and not only what the item record
        // holds.
        char text[SYSMENU_TEXT_MAX + 1] = "";
        sysmenu_gettext(it->parent->native, it->index, text);
        return text;
    }
    static long checked(t_jmenuitem *it) { return sysmenu_getcheck(it->parent->native, it->index); }

    std::vector<Received> log_;
    std::vector<Receiver *> receivers_;
    std::vector<t_symbol *> bound_;
};

// ---- The file ----

// What the builders of the later sections saw, in order.
std::vector<std::string> s_built;

void record_menu(t_dictionary *d)
{
    // The builder asks for "commands" and gets the platform's form of the key when there is one: a
    // menu with "commands" ["a"] and "commands_runtime" ["b", "c"] is recorded as "menu b c".
    long count = 0;
    t_atom *names = nullptr;
    jmenu_platform_getatomarray(d, "commands", &count, &names);
    std::string seen = "menu";
    for (long i = 0; i < count; ++i)
        seen += std::string(" ") + atom_getsym(names + i)->s_name;
    // Commands and colours, read before, are known by now.
    seen += jcommand_lookup(gensym("ifacetest_late")) ? " +command" : " -command";
    seen += jcolor_lookup(gensym("ifacetest_colour")) ? " +colour" : " -colour";
    // The name array is allocated for the caller, who must free it; the symbols in it are not
    // freed.
    sysmem_freeptr(names);
    s_built.push_back(seen);
}

// A menu of the file, as the menus build it: its id, label and commands.
void build_menu(t_dictionary *d)
{
    long count = 0;
    t_atom *names = nullptr;
    jmenu_platform_getatomarray(d, "commands", &count, &names);
    t_symbol *id = nullptr;
    dictionary_getsym(d, gensym("id"), &id);
    jmenu_new(id, jmenu_platform_getsym(d, "label"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, count,
              names);
    sysmem_freeptr(names);
}

class InterfaceFile : public InterfaceModel {
protected:
    void SetUp() override
    {
        // The base fixture starts the application first. The builders are saved only after that,
        // so what TearDown puts back is the state as start-up left it.
        InterfaceModel::SetUp();
        s_built.clear();
        saved_ = g_interface_builders;
        // The builders are one global table. With these stubs a file that is read leaves only
        // lines in s_built, and the order of those lines is the order in which the sections were
        // handled.
        g_interface_builders.menu = record_menu;
        g_interface_builders.menubar = [](t_dictionary *) { s_built.push_back("menubar"); };
        g_interface_builders.toolbar = [](t_dictionary *) { s_built.push_back("toolbar"); };
        g_interface_builders.toolbargroup = [](t_dictionary *) { s_built.push_back("toolbargroup"); };
    }
    void TearDown() override
    {
        // Put back before the base fixture cleans up, so that the stubs do not remain in the
        // global table for a later test in the same process.
        g_interface_builders = saved_;
        InterfaceModel::TearDown();
    }
    t_pathid folder_of(const std::string &relative)
    {
        std::string folder = home_.folder(relative);
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that returns one. A failed lookup therefore goes on with whatever path holds.
        EXPECT_EQ(path_frompathname(folder.c_str(), &path, rest), 0);
        return path;
    }
    // Writes the text as a real file into the temporary home and reads it through the public entry
    // point, so looking up the folder, telling the type by suffix and parsing are all part of each
    // case.
    t_kernel_err read(const std::string &name, const std::string &text)
    {
        home_.file("interfaces/" + name, text);
        return jmenu_interface_fromfile(name.c_str(), folder_of("interfaces"));
    }

    TempHome home_;
    t_interface_builders saved_{};
};

TEST_F(InterfaceFile, SectionsAreReadInTheirOrderWhereverTheyStandInTheFile)
{
    LogCapture syslog;
    // The sections stand almost in the reverse of the order they must be read in. The menu names
    // no command defined here, but its builder looks up ifacetest_late and ifacetest_colour, which
    // succeeds only if commands and colours were read first. The 7 among the menus, the command
    // without a message and the colour without an id are entries the reader has to pass over.
    const char *text = R"({"interface": {
        "toolbargroups": [{"id": "g"}],
        "menus": [{"id": "m", "commands": ["a"], "commands_runtime": ["b", "c"]}, 7],
        "toolbars": [{"id": "t"}],
        "menubar": {"id": "bar"},
        "commands": [
            {"message": "ifacetest_late", "label": "Plain", "label_mac": "Other"},
            {"message": "ifacetest_twice", "label": "First"},
            {"message": "ifacetest_twice", "label": "Second"},
            {"label": "no message"},
            {"message": "ifacetest_mac", "label_mac": "Mac Only", "flags_mac": 16}],
        "colors": [{"id": "ifacetest_colour", "oncolor": [1, 0, 0]}, {"oncolor": [0, 1, 0]}]
    }, "other": 1})";
    EXPECT_EQ(read("sections.json", text), 0);
    // There is one menu line although "menus" has two entries, because the number 7 is not a
    // dictionary and reaches no builder.
    EXPECT_EQ(s_built, (std::vector<std::string>{"menu b c +command +colour", "menubar", "toolbar", "toolbargroup"}));
    EXPECT_STREQ(jcommand_lookup(gensym("ifacetest_late"))->label->s_name, "Plain") << "the plain key wins";
    t_jcommand *mac = jcommand_lookup(gensym("ifacetest_mac"));
    ASSERT_NE(mac, nullptr);
    EXPECT_STREQ(mac->label->s_name, "Mac Only") << "the mac form stands in for a missing key";
    EXPECT_EQ(mac->state, 1) << "flag 16 starts the check mark on";
    // Of two definitions with one message the later one is found by name, and the log line checked
    // next is the only sign of the first.
    EXPECT_STREQ(jcommand_lookup(gensym("ifacetest_twice"))->label->s_name, "Second");
    EXPECT_TRUE(syslog.holds("jcommand_new: duplicate command for ifacetest_twice"));
    t_dictionary *kept = jmenu_interface_getdictionary();
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(dictionary_hasentry(kept, gensym("commands"))) << "the interface dictionary is kept";
}

TEST_F(InterfaceFile, FilesThatHoldNoInterfaceBuildNothing)
{
    struct Case {
        const char *name;
        const char *text;
        // Only zero or not zero is compared, so the cases do not depend on which error code a file
        // gives.
        bool zero; // the result is 0
    };
    const Case cases[] = {
        {"empty.json", R"({"interface": {}})", true},
        {"nointerface.json", R"({"something": {"commands": []}})", false},
        {"broken.json", R"({"interface": {"commands": [)", false},
        {"notanobject.json", R"({"interface": 5})", false},
        {"picture.png", "\x89PNG\r\n\x1a\n", true}, // another type: not read at all
    };
    for (const Case &c : cases) {
        s_built.clear();
        t_kernel_err err = read(c.name, c.text);
        EXPECT_EQ(err == 0, c.zero) << c.name;
        EXPECT_TRUE(s_built.empty()) << c.name;
    }
    // A file that does not exist is told apart by the exact result -1, unlike the cases above.
    EXPECT_EQ(jmenu_interface_fromfile("missing.json", folder_of("interfaces")), -1);
}

TEST_F(InterfaceFile, WithoutAnInterfacesFolderTheStartUpSaysSo)
{
    LogCapture syslog;
    interface_init(); // the test program has no support folder with one
    EXPECT_TRUE(syslog.holds("no interfaces folder, you are in serious trouble!"));
}

TEST_F(InterfaceFile, TheShippedFileLoadsCleanlyAndNamesTheEditorsCommands)
{
    LogCapture syslog;
    // SetUp replaced every section's builder with a stub. The saved ones are put back here and
    // only the menu builder is exchanged, so that the menus of the shipped file are really made
    // and an unknown name in one of them shows in the console.
    g_interface_builders = saved_;
    g_interface_builders.menu = build_menu;
    const std::string shipped = std::string(VYL_SOURCE_DIR) + "/interfaces/vylinterface.json";
    std::string folder = std::filesystem::path(shipped).parent_path();
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(folder.c_str(), &path, rest), 0);
    ASSERT_EQ(jmenu_interface_fromfile("vylinterface.json", path), 0);
    EXPECT_FALSE(syslog.holds("duplicate")) << "every command is defined once";
    EXPECT_FALSE(console_has("jmenu:")) << "every menu names what exists";

    struct Expect {
        const char *name;
        const char *target;
        const char *shortcut;
    };
    const Expect expected[] = {
        {"newpatcher", "vyl", "n"},   {"open", "vyl", "o"},       {"quit", "vyl", "q"},
        {"vylwindow", "vyl", "m"},    {"closeall", "vyl", "shift w"},
        {"save", "window", "s"},      {"saveas", "window", "shift s"},
        {"close", "window", "w"},     {"minimize", "window", ""}, {"undo", "owner", "z"},
        {"redo", "owner", "shift z"}, {"cut", "owner", "x"},      {"copy", "owner", "c"},
        {"paste", "owner", "v"},      {"selectall", "owner", "a"}, {"dup", "owner", "d"},
        {"locked", "owner", "e"},     {"newobjectbox", "owner", "1"}, {"clr", "owner", ""},
        {"zoomin", "owner", "="},     {"zoomout", "owner", "-"},  {"presentationmode", "owner", "alt e"},
    };
    for (const Expect &e : expected) {
        t_jcommand *c = jcommand_lookup(gensym(e.name));
        ASSERT_NE(c, nullptr) << e.name;
        EXPECT_STREQ(c->target->s_name, e.target) << e.name;
        // The expected shortcut goes through the same parser as the file's, so this compares what
        // the file says and not how a text is parsed; the Shortcuts test checks the parser against
        // literal values. An empty text leaves the struct zeroed, which means no shortcut.
        t_jshortcut want = {};
        if (*e.shortcut)
            jmenu_parseshortcut(e.shortcut, &want);
        EXPECT_EQ(c->shortcut.kind, want.kind) << e.name;
        EXPECT_EQ(c->shortcut.key, want.key) << e.name;
        EXPECT_EQ(c->shortcut.modifiers, want.modifiers) << e.name;
    }
    // 3 is 1, the toggle flag, plus 2, the flag that keeps a choice from marking the options as
    // changed.
    EXPECT_EQ(jcommand_lookup(gensym("locked"))->flags, 3) << "the edit lock is a toggle without optionsdirty";
    t_jcommand *window = jcommand_lookup(gensym("window"));
    EXPECT_STREQ(window->enummsg->s_name, "listwindows");
    EXPECT_STREQ(window->enumtarget->s_name, "vyl");
    t_jcommand *recent = jcommand_lookup(gensym("openrecent"));
    ASSERT_NE(recent, nullptr);
    EXPECT_STREQ(recent->enummsg->s_name, "listrecent") << "File > Open Recent lists the recent files";
    ASSERT_NE(jmenu_lookup(gensym("recentmenu")), nullptr);

    t_dictionary *d = jmenu_interface_getdictionary();
    t_dictionary *bar = nullptr;
    ASSERT_EQ(dictionary_getdictionary(d, gensym("menubar"), reinterpret_cast<t_object **>(&bar)), 0);
    long count = 0;
    t_atom *names = nullptr;
    // The menubar's runtime list is read directly. A name without a menu is skipped in the loop
    // below, and then shows up as a missing title in the comparison.
    jmenu_platform_getatomarray(bar, "menus_runtime", &count, &names);
    std::vector<std::string> titles;
    for (long i = 0; i < count; ++i)
        if (t_jmenu *m = jmenu_lookup(atom_getsym(names + i)))
            titles.push_back(m->label->s_name);
    sysmem_freeptr(names);
    EXPECT_EQ(titles,
              (std::vector<std::string>{"File", "Edit", "View", "Object", "Inspector", "Arrange", "Project", "Window", "Help"}));
}

// Every colour name the code reads by name is defined by the shipped file.
TEST(ShippedInterfaceFile, DefinesEveryColourTheCodeReads)
{
    // The file is searched as plain text, not parsed, so a colour counts as defined only when it
    // is written exactly as "id": "name" with one space after the colon. Reformatting the file
    // would break this test.
    std::ifstream in(std::string(VYL_SOURCE_DIR) + "/interfaces/vylinterface.json");
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(file.empty());
    // Finds a colour name written as a literal in gensym, either as the first argument or after
    // one argument that holds no comma or parenthesis. Both
    // jcolor_getcolor(gensym("menu_background")) and jcolor_setcolor(x, gensym("menu_background"))
    // yield menu_background. A name built at run time or containing capitals is not seen.
    const std::regex read_by_name(
        R"re(jcolor_(?:getcolor|lookup|setcolor|linkcolor|getjucecolors?)\s*\(\s*(?:[^,()]*,\s*)?gensym\("([a-z0-9_]+)"\))re");
    std::set<std::string> names;
    for (const char *folder : {"app", "editor", "graphics", "styles"}) {
        // The folder is checked first because the recursive iterator throws on one that does not
        // exist.
        const std::filesystem::path root = std::filesystem::path(VYL_SOURCE_DIR) / folder;
        if (!std::filesystem::exists(root))
            continue;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
                continue;
            std::ifstream source(entry.path());
            const std::string code((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
            // Group 1 of the match is the bare name, and the set folds repeated uses into a single
            // check.
            for (std::sregex_iterator m(code.begin(), code.end(), read_by_name), end; m != end; ++m)
                names.insert((*m)[1]);
            // names compared against a colour notification's id
            const std::regex compared(R"re(id == gensym\("([a-z0-9_]+)"\))re");
            for (std::sregex_iterator m(code.begin(), code.end(), compared), end; m != end; ++m)
                names.insert((*m)[1]);
        }
    }
    // Guards the loop below: if the pattern or the folders stopped matching, the set would be
    // empty and the loop would pass without checking anything.
    EXPECT_TRUE(names.count("toolbar_background_active")) << "the scan finds the names the code reads";
    for (const std::string &name : names)
        EXPECT_NE(file.find("\"id\": \"" + name + "\""), std::string::npos) << name;
    // These names are listed by hand, so they are required whether or not the scan meets them.
    for (const char *named : {"vylwindow_posttext", "menu_background", "patcher_hot_inlet", "patcher_inactive_tab",
                              "patcher_tab_top_line", "patcher_tab_bottom_line"})
        EXPECT_NE(file.find("\"id\": \"" + std::string(named) + "\""), std::string::npos) << named;
}

// ---- Commands ----

constexpr long kQuit = 0x71756974; // 'quit'
constexpr long kNone = 0x6E6F6E65; // 'none'

// Each test runs in a process of its own, where no id is handed out yet.
TEST_F(InterfaceModel, EditCommandsTakeTheToolkitsIdsInEveryMenuAndOthersCount)
{
    // The ids are handed out once per process and compared as literal numbers below, so the test
    // is meaningful only while none has been taken.
    if (jcommand_fromid(JMENU_ID_BASE + 1))
        GTEST_SKIP() << "ids were handed out before this test in the same process";
    command("ifacetest_first");
    for (const char *name : {"cut", "copy", "paste", "selectall", "undo", "redo"})
        command(name, "owner");
    // Only items outside the toolkit's set use up a counted id. The first item here takes 4353,
    // the twelve edit items of both menus take none, and the last item of the second menu
    // therefore gets 4354.
    t_jmenu *a = menu("ifacetest_ids_a", {"ifacetest_first", "cut", "copy", "paste", "selectall", "undo", "redo"});
    t_jmenu *b = menu("ifacetest_ids_b", {"cut", "copy", "paste", "selectall", "undo", "redo", "ifacetest_first"});
    EXPECT_EQ(item(a, 0)->id, 4353) << "the first counted id";
    EXPECT_EQ(item(b, 6)->id, 4354) << "a second item of a command has an id of its own";
    // In the order cut, copy, paste, selectall, undo, redo. The run skips 4103, so the ids are
    // listed and not computed from the index.
    const t_atom_long standard[] = {4099, 4100, 4101, 4102, 4104, 4105};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(item(a, i + 1)->id, standard[i]);
        EXPECT_EQ(item(b, i)->id, standard[i]);
    }
    EXPECT_EQ(jcommand_fromid(4353), jcommand_lookup(gensym("ifacetest_first")));
    EXPECT_EQ(jcommand_fromid(4354), jcommand_lookup(gensym("ifacetest_first")));

    command("ifacetest_fixed");
    // Setting an id works on the command itself, without any menu item, and the command can then
    // be found by that id.
    EXPECT_EQ(jmenu_command_setid(gensym("ifacetest_fixed"), kQuit), 0);
    EXPECT_EQ(jcommand_lookup(gensym("ifacetest_fixed"))->id, kQuit);
    command("ifacetest_other");
    EXPECT_EQ(jmenu_command_setid(gensym("ifacetest_other"), kQuit), -1) << "a taken id is refused";
    EXPECT_EQ(jmenu_command_setid(gensym("ifacetest_nosuch"), kNone), -1);
    // The refused call must leave the first owner in place, so the id still leads to
    // ifacetest_fixed.
    EXPECT_EQ(jcommand_fromid(kQuit), jcommand_lookup(gensym("ifacetest_fixed")));
}

TEST(Shortcuts, TheTextGivesKindKeyFunctionKeyAndModifiers)
{
    struct Case {
        const char *text;
        int16_t kind;
        // The character's code point for an ordinary key. For a function key it is 16 whatever the
        // number, which stands in fkey instead.
        int64_t key;
        int16_t fkey;
        int16_t modifiers;
        int16_t special;
    };
    // The cases mark the edges of the syntax. "F" followed by a number from 1 up is a function
    // key, "F" alone is the letter, and "F0" or "Fx" is nothing. Modifier words count only in
    // lower case, so "Shift x" is a plain x. A number too large for the field is held at 32767,
    // the largest int16_t. The two bytes c3 a9 are read as one UTF-8 character: 3 * 64 + 41 = 233,
    // or 0xe9.
    const Case cases[] = {
        {"shift F12", JSHORTCUT_FKEY, 16, 12, JSHORTCUT_SHIFT, 0},
        {"F0", JSHORTCUT_NONE, 0, 0, 0, 0},
        {"Fx", JSHORTCUT_NONE, 0, 0, 0, 0},
        {"ctrl F", JSHORTCUT_KEY, 'F', 0, JSHORTCUT_CONTROL, 0},
        {"opt del", JSHORTCUT_KEY, JSHORTCUT_KEY_DELETE, 0, JSHORTCUT_OPTION, JSHORTCUT_SPECIAL_DELETE},
        {"alt shift x", JSHORTCUT_KEY, 'x', 0, JSHORTCUT_SHIFT | JSHORTCUT_OPTION, 0},
        {"Shift x", JSHORTCUT_KEY, 'x', 0, 0, 0},
        {"n", JSHORTCUT_KEY, 'n', 0, 0, 0},
        {"F99999999999999999999", JSHORTCUT_FKEY, 16, 32767, 0, 0},
        {"ctrl \xc3\xa9", JSHORTCUT_KEY, 0xe9, 0, JSHORTCUT_CONTROL, 0},
    };
    for (const Case &c : cases) {
        // Zeroed first, so that fields the parser does not write compare as 0.
        t_jshortcut s = {};
        jmenu_parseshortcut(c.text, &s);
        EXPECT_EQ(s.kind, c.kind) << c.text;
        EXPECT_EQ(s.key, c.key) << c.text;
        EXPECT_EQ(s.fkey, c.fkey) << c.text;
        EXPECT_EQ(s.modifiers, c.modifiers) << c.text;
        EXPECT_EQ(s.special, c.special) << c.text;
    }
}

TEST_F(InterfaceModel, AToggleInvertsItsCheckSendsItAndMarksTheOptionsChanged)
{
    Receiver *target = receiver("ifacetest");
    command("ifacetest_toggle", "ifacetest", JCOMMAND_FLAG_TOGGLE);
    command("ifacetest_quiet", "ifacetest", JCOMMAND_FLAG_TOGGLE | JCOMMAND_FLAG_NOOPTIONSDIRTY);
    t_jmenu *m = menu("ifacetest_toggles", {"ifacetest_toggle", "ifacetest_quiet"});
    // The flag is global and may still be set from earlier work, so it is cleared before each part
    // that checks it.
    g_vyl_optionsdirty = 0;

    // The check starts at 0. The first choice turns it to 1 and sends "1", the second turns it
    // back and sends "0": the argument is the new state, not the old one.
    EXPECT_EQ(jmenu_process(item(m, 0)->id, nullptr), 0);
    EXPECT_EQ(checked(item(m, 0)), 1);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].selector, "ifacetest_toggle");
    EXPECT_EQ(log_[0].args, std::vector<std::string>{"1"});
    EXPECT_EQ(g_vyl_optionsdirty, 1) << "the application object heard \"optionsdirty\"";
    jmenu_process(item(m, 0)->id, nullptr);
    EXPECT_EQ(log_.back().args, std::vector<std::string>{"0"});

    g_vyl_optionsdirty = 0;
    jmenu_process(item(m, 1)->id, nullptr);
    EXPECT_EQ(log_.back().args, std::vector<std::string>{"1"});
    EXPECT_EQ(g_vyl_optionsdirty, 0) << "flag 2 keeps the options as they are";

    log_.clear();
    // Without an item there is no check mark to invert, so the call still returns 0 but the target
    // hears nothing.
    EXPECT_EQ(jmenu_command_process(jcommand_lookup(gensym("ifacetest_toggle")), 0, nullptr), 0);
    EXPECT_TRUE(log_.empty()) << "a toggle without an item (a toolbar button) sends nothing";
    (void)target;
}

TEST_F(InterfaceModel, ChoosingSendsTheInvertedMessageOnlyWhileItsLabelShows)
{
    receiver("ifacetest");
    // The item is chosen three times: with its own label, after the inversion to "Hide It", and
    // after a text of its own has replaced that. The inverted message goes out only the second
    // time, because the decision follows the label on show and not the earlier call to invert.
    command("ifacetest_show", "ifacetest", 0, "", "", "ifacetest_hide", "Hide It");
    t_jmenu *m = menu("ifacetest_inverted", {"ifacetest_show"});
    const long id = static_cast<long>(item(m, 0)->id);
    jmenu_process(id, nullptr);
    jmenu_command_invert(gensym("ifacetest_show"), 1);
    EXPECT_EQ(text_of(item(m, 0)), "Hide It");
    jmenu_process(id, nullptr);
    jmenu_command_settext(gensym("ifacetest_show"), "Something Else");
    jmenu_process(id, nullptr);
    ASSERT_EQ(log_.size(), 3u);
    EXPECT_EQ(log_[0].selector, "ifacetest_show");
    // A plain item passes its menu id as the only argument, where a toggle passes its new state.
    EXPECT_EQ(log_[0].args, std::vector<std::string>{std::to_string(id)});
    EXPECT_EQ(log_[1].selector, "ifacetest_hide");
    EXPECT_EQ(log_[2].selector, "ifacetest_show");
    EXPECT_EQ(item(m, 0)->textReplaced, 1);
}

TEST_F(InterfaceModel, EnumeratedItemsSendTheirTextIdAndValue)
{
    receiver("ifacetest");
    // The enumerating message "ifacetest_list" is only named here. The test adds the item by hand,
    // so nothing needs to answer that message.
    t_jcommand *c = command("ifacetest_enum", "ifacetest", 0, "", "ifacetest_list");
    t_jmenu *m = menu("ifacetest_enummenu", {});
    t_jmenuitem *made = nullptr;
    const long id = jmenu_addenum2(m, c, "third file", &made);
    // The value is set on the item record after it was added and is read when the item is chosen,
    // so it arrives as the third argument, after the text and the id.
    made->value = 42;
    jmenu_process(id, nullptr);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_EQ(log_[0].selector, "ifacetest_enum");
    EXPECT_EQ(log_[0].args, (std::vector<std::string>{"third file", std::to_string(id), "42"}));
}

TEST_F(InterfaceModel, EveryKindOfItemReachesACommandThatAnswersWithAResult)
{
    // A class command (a patcher view's "undo", "locked", ...) is a method
    // that writes an answer: it runs only when its caller gives it a place.
    static std::vector<std::string> answered;
    // The list is static because a lambda without captures can only reach static data, so it has
    // to be emptied in case the test runs again in the same process.
    answered.clear();
    t_class *c = class_new("ifacetestanswering", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    for (const char *name : {"ifacetest_plainanswer", "ifacetest_toggleanswer", "ifacetest_enumanswer"})
        class_addmethod(c, as_method(+[](t_object *, t_symbol *s, long, t_atom *, t_atom *rv) {
                            answered.push_back(s->s_name);
                            // The method writes through rv without testing it. A caller that gave
                            // no place for the answer would crash here, so each of the three ways
                            // of running an item has to supply one.
                            atom_setlong(rv, 1);
                            return KERNEL_ERR_NONE;
                        }),
                        name, ATOMTYPE_GIMMEBACK, 0);
    auto *target = static_cast<t_object *>(object_alloc(c));
    gensym("ifacetest_answering")->s_thing = target;
    command("ifacetest_plainanswer", "ifacetest_answering");
    command("ifacetest_toggleanswer", "ifacetest_answering", JCOMMAND_FLAG_TOGGLE | JCOMMAND_FLAG_NOOPTIONSDIRTY);
    t_jcommand *listed = command("ifacetest_enumanswer", "ifacetest_answering", 0, "", "ifacetest_list");
    t_jmenu *m = menu("ifacetest_answermenu", {"ifacetest_plainanswer", "ifacetest_toggleanswer"});
    const long enumerated = jmenu_addenum(m, listed, "an entry");
    // One id for each way an item can run: plain, toggle and enumerated. The casts give the list a
    // single element type, which the loop over a braced list needs.
    for (long id : {static_cast<long>(item(m, 0)->id), static_cast<long>(item(m, 1)->id), enumerated})
        EXPECT_EQ(jmenu_process(id, nullptr), 0);
    EXPECT_EQ(answered,
              (std::vector<std::string>{"ifacetest_plainanswer", "ifacetest_toggleanswer", "ifacetest_enumanswer"}));
    // Unbound before the object is freed, so that the symbol never points at freed memory.
    gensym("ifacetest_answering")->s_thing = nullptr;
    object_free(target);
}

TEST_F(InterfaceModel, AnUnboundTargetOrIdSendsNothingAndARunHasAnInterfaceContext)
{
    command("ifacetest_unbound", "ifacetest_nobody");
    t_jmenu *m = menu("ifacetest_unboundmenu", {"ifacetest_unbound"});
    // The command and its item exist, but no object is bound to the target's name, so the run
    // fails with -1, the same answer as for an id that no item has.
    EXPECT_EQ(jmenu_process(item(m, 0)->id, nullptr), -1);
    EXPECT_EQ(jmenu_process(99999999, nullptr), -1);
    EXPECT_EQ(jcommand_getenable(jcommand_lookup(gensym("ifacetest_unbound")), nullptr), -1);

    // The window commands go to the window, the owner commands to what it shows.
    Receiver *window = receiver();
    Receiver *shown = receiver();
    // "owner" is resolved in two steps: the window passed to jmenu_process is asked for its
    // "getassoc", and the answer gets the command. The link set here makes ifacetest_onowner go to
    // shown.
    window->assoc = &shown->ob;
    struct Seen {
        t_eventcontext context;
        t_object *targetwind;
    };
    // Static so that the probe's lambda, which captures nothing, can fill it.
    static Seen seen;
    t_class *probe = class_new("ifacetestcontextprobe", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    class_addmethod(probe, as_method(+[](t_object *, t_symbol *, long, t_atom *) {
                        // The context is copied while the command runs, because the test looks at
                        // it only after the run has ended.
                        seen.context = *eventcontext_get();
                        seen.targetwind = jmenu_gettargetwind();
                    }),
                    "anything", ATOMTYPE_GIMME, 0);
    command("ifacetest_onwindow", "window");
    command("ifacetest_onowner", "owner");
    t_jmenu *w = menu("ifacetest_windowmenu", {"ifacetest_onwindow", "ifacetest_onowner"});
    jmenu_process(item(w, 0)->id, &window->ob);
    jmenu_process(item(w, 1)->id, &window->ob);
    ASSERT_EQ(log_.size(), 2u);
    EXPECT_EQ(log_[0].selector, "ifacetest_onwindow");
    EXPECT_EQ(log_[1].selector, "ifacetest_onowner");
    EXPECT_EQ(jmenu_gettargetwind(), nullptr) << "the target window is set only while a command runs";

    auto *p = static_cast<t_object *>(object_alloc(probe));
    gensym("ifacetest_probe")->s_thing = p;
    command("ifacetest_probed", "ifacetest_probe");
    t_jmenu *pm = menu("ifacetest_probemenu", {"ifacetest_probed"});
    // The window is passed along although the target is a named object, since it must still appear
    // as the context's object and as the target window.
    jmenu_process(item(pm, 0)->id, &window->ob);
    EXPECT_EQ(seen.context.ec_class, EVENTCONTEXT_CLASS_UI);
    EXPECT_EQ(seen.context.ec_variant, 0x100);
    EXPECT_EQ(seen.context.ec_object, &window->ob);
    EXPECT_EQ(seen.targetwind, &window->ob);
    gensym("ifacetest_probe")->s_thing = nullptr;
    object_free(p);
}

TEST_F(InterfaceModel, StatesTextsAndEnablingReachEveryItemOfTheCommand)
{
    // The receiver answers "updatecommand" with 0 from the start, so the first jcommand_getenable
    // below has to give 0.
    Receiver *target = receiver("ifacetest", 0);
    command("ifacetest_state");
    command("ifacetest_windowish", "window");
    t_jmenu *a = menu("ifacetest_state_a", {"ifacetest_state", "-", "ifacetest_windowish"});
    t_jmenu *b = menu("ifacetest_state_b", {"ifacetest_state"});
    EXPECT_EQ(jmenu_command_setstate(gensym("ifacetest_state"), 1), 0);
    EXPECT_EQ(checked(item(a, 0)), 1);
    EXPECT_EQ(checked(item(b, 0)), 1);
    long state = 0;
    EXPECT_EQ(jmenu_command_getstate(gensym("ifacetest_state"), &state), 0);
    EXPECT_EQ(state, 1);
    jmenu_inhibitupdates(1);
    // The held call returns -1 and changes nothing, so the state stays at 1. Updates are let
    // through again at once, since the calls that follow depend on them.
    EXPECT_EQ(jmenu_command_setstate(gensym("ifacetest_state"), 0), -1) << "inert while updates are held";
    jmenu_inhibitupdates(0);

    jmenu_command_enable(gensym("ifacetest_state"), 0);
    EXPECT_EQ(item(a, 0)->enabled, 0);
    EXPECT_EQ(item(b, 0)->enabled, 0);
    // Reaches commands by their target and not by name: ifacetest_windowish is the one aimed at
    // "window", and it is item 2 because the separator takes index 1.
    jmenu_command_enableall_fortarget(gensym("window"), 0);
    EXPECT_EQ(item(a, 2)->enabled, 0);
    EXPECT_EQ(item(a, 1)->kind, JMENUITEM_SEPARATOR);

    EXPECT_EQ(jcommand_getenable(jcommand_lookup(gensym("ifacetest_state")), nullptr), 0);
    // Changing the receiver's answer is enough to change the result, which shows that the target
    // is asked at each call and no earlier answer is kept.
    target->enable = 1;
    EXPECT_EQ(jcommand_getenable(jcommand_lookup(gensym("ifacetest_state")), nullptr), 1);

    // The plus signs turn the lambdas into function pointers of one type, without which they could
    // not stand in one braced list.
    for (auto call : {+[] { return jmenu_command_setstate(gensym("ifacetest_nosuch"), 1); },
                      +[] { return jmenu_command_enable(gensym("ifacetest_nosuch"), 1); },
                      +[] { return jmenu_command_settext(gensym("ifacetest_nosuch"), "x"); },
                      +[] { return jmenu_command_invert(gensym("ifacetest_nosuch"), 1); }})
        EXPECT_EQ(call(), -1);
}

TEST_F(InterfaceModel, ACheckMarkAttributeMovesTheCheckToTheMatchingItem)
{
    receiver("ifacetest");
    // The two attributes find their item differently: "zoom", of type "number", by the item's text
    // read as a number, and "pick", of type "index", by its position.
    t_dictionary *zoom = dictionary_new();
    dictionary_appendsym(zoom, gensym("name"), gensym("zoom"));
    dictionary_appendsym(zoom, gensym("type"), gensym("number"));
    t_dictionary *pick = dictionary_new();
    dictionary_appendsym(pick, gensym("name"), gensym("pick"));
    dictionary_appendsym(pick, gensym("type"), gensym("index"));
    t_jcommand *c = command("ifacetest_zoom");
    jcommand_addattr_fromdictionary(c, zoom);
    jcommand_addattr_fromdictionary(c, pick);
    // The dictionaries are freed before the attributes are used, so the command must not depend on
    // them once they have been added.
    object_free(zoom);
    object_free(pick);
    t_jmenu *m = menu("ifacetest_zoommenu", {});
    for (const char *text : {"50", "100", "200"})
        jmenu_addenum2(m, c, text, nullptr);

    // 100 matches the text "100", which is item 1; as a position it would match nothing in a menu
    // of three.
    object_attr_setlong(c, gensym("zoom"), 100);
    EXPECT_EQ(checked(item(m, 0)), 0);
    EXPECT_EQ(checked(item(m, 1)), 1);
    EXPECT_EQ(checked(item(m, 2)), 0);
    object_attr_setlong(c, gensym("zoom"), 200);
    EXPECT_EQ(checked(item(m, 1)), 0) << "the old value's item loses its check";
    EXPECT_EQ(checked(item(m, 2)), 1);
    // Here 0 is a position and checks the item "50", although no item has the text "0".
    object_attr_setlong(c, gensym("pick"), 0);
    EXPECT_EQ(checked(item(m, 0)), 1);
}

TEST_F(InterfaceModel, AMenuNamingNothingKnownSaysSoAndSkipsIt)
{
    command("ifacetest_known");
    t_jmenu *later = menu("ifacetest_parent", {"ifacetest_known", "ifacetest_child", "-", "-"});
    EXPECT_TRUE(console_has("jmenu: ifacetest_child: reference to undefined command or submenu"));
    // Of the four names ifacetest_child is dropped, which leaves the command and two separators
    // and moves both separators up by one.
    ASSERT_EQ(linklist_getsize(later->items), 3);
    // The list holds the same pointer twice, so code that walks it may meet a record again, and a
    // separator's record cannot tell which place it stands in.
    EXPECT_EQ(item(later, 1), item(later, 2)) << "separators share one record";
    EXPECT_EQ(sysmenu_itemcount(later->native), 3);
}

} // namespace

// ---- The shipped file's commands against the classes that answer them ----
// (the view's class is the editor's: it is built only with the windows)

#if VYL_APP_WINDOWED

namespace {

struct ShippedCommand {
    std::string name, target, enummsg, enumtarget;
    t_atom_long flags = 0;
};

std::string text_of(t_dictionary *d, const char *key)
{
    // A missing key, a value that is no symbol and a null symbol all give the empty text, so
    // callers need only test for empty.
    t_symbol *s = nullptr;
    return dictionary_getsym(d, gensym(key), &s) == KERNEL_ERR_NONE && s ? s->s_name : "";
}

// The atoms of the array under the key, none when there is no array.
std::vector<t_atom> array_in(t_dictionary *d, const char *key)
{
    t_object *array = nullptr;
    long count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatomarray(d, gensym(key), &array) != KERNEL_ERR_NONE || !array)
        return {};
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(array), &count, &atoms);
    // The atoms are copied because the array keeps ownership of its own. An object inside an atom
    // is copied only as a pointer and still belongs to the dictionary that was read.
    return std::vector<t_atom>(atoms, atoms + count);
}

std::vector<t_dictionary *> dictionaries_in(t_dictionary *d, const char *key)
{
    std::vector<t_dictionary *> out;
    // Entries of another type are skipped. The pointers returned are borrowed, so they are valid
    // only until the file's dictionary is freed.
    for (t_atom &a : array_in(d, key))
        if (atom_gettype(&a) == ATOMTYPE_OBJ)
            out.push_back(static_cast<t_dictionary *>(atom_getobj(&a)));
    return out;
}

std::vector<std::string> names_in(t_dictionary *d, const char *key)
{
    std::vector<std::string> out;
    for (t_atom &a : array_in(d, key))
        if (atom_gettype(&a) == ATOMTYPE_SYM)
            out.push_back(atom_getsym(&a)->s_name);
    return out;
}

bool class_answers(t_class *c, const std::string &message)
{
    // A null class answers nothing, so a class that was not found yields false and no crash.
    return c && class_getmethod_object(c, gensym(message.c_str())) != nullptr;
}

} // namespace

TEST(ShippedInterfaceFile, EveryCommandHasAHandlerAndEveryViewAndWindowCommandIsInAMenu)
{
    startup_application();
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(VYL_SOURCE_DIR "/interfaces", &path, rest), 0);
    t_dictionary *file = nullptr;
    ASSERT_EQ(dictionary_read("vylinterface.json", path, &file), KERNEL_ERR_NONE);
    t_dictionary *interface = nullptr;
    ASSERT_EQ(dictionary_getdictionary(file, gensym("interface"), reinterpret_cast<t_object **>(&interface)),
              KERNEL_ERR_NONE);

    // The classes are looked up by name below, which finds only what has been registered, so these
    // calls have to come first.
    jwind_initclass();
    patcherview_initclass();
    inspectorcontroller_initclass();
    snapshotwindow_initclass();
    param_banks_window_initclass();
    param_hub_window_initclass();
    parameter_map_window_initclass();
    project_init();
    t_object *application = gensym("vyl")->s_thing;
    ASSERT_NE(application, nullptr);
    // The application's class is taken from the live object. The object itself is also needed,
    // since an attribute is looked up on it further down.
    t_class *app = object_class(application);
    t_class *window = class_findbyname(gensym("nobox"), gensym("jwind"));
    t_class *view = class_findbyname(gensym("nobox"), gensym("patcherview"));
    t_class *project = class_findbyname(gensym("nobox"), gensym("project"));
    t_class *inspector_window = class_findbyname(gensym("nobox"), gensym("inspectorcontroller"));
    t_class *snapshots_window = class_findbyname(gensym("nobox"), gensym("snapshotwindow"));
    t_class *banks_window = class_findbyname(gensym("nobox"), gensym("param_banks_window"));
    t_class *parameters_window = class_findbyname(gensym("nobox"), gensym("param_hub_window"));
    t_class *mappings_window = class_findbyname(gensym("nobox"), gensym("parameter_map_window"));
    t_class *text_window = class_findbyname(gensym("nobox"), gensym("jed"));
    // The menubar objects share one receiver bound to "menubar".
    t_class *menubar = class_findbyname(gensym("nobox"), gensym("mbreceiver"));
    // class_answers takes a null class for one without handlers, so a class missing here would
    // otherwise turn up as many misleading failures about single commands.
    ASSERT_NE(text_window, nullptr);
    ASSERT_NE(menubar, nullptr);
    ASSERT_NE(inspector_window, nullptr);
    ASSERT_NE(banks_window, nullptr);
    ASSERT_NE(parameters_window, nullptr);
    ASSERT_NE(mappings_window, nullptr);
    ASSERT_NE(snapshots_window, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(view, nullptr);

    for (t_dictionary *d : dictionaries_in(interface, "commands")) {
        ShippedCommand c{text_of(d, "message"), text_of(d, "target"), text_of(d, "enummsg"), text_of(d, "enumtarget")};
        dictionary_getlong(d, gensym("flags"), &c.flags);
        // A command without a target belongs to the application. The name has to be filled in
        // before the comparisons below, because the attribute check asks for "vyl" by name.
        if (c.target.empty())
            c.target = "vyl";
        // Any target other than "window", "owner" or "menubar" is looked for on the application's
        // class.
        t_class *receiver = c.target == "window"    ? window
                            : c.target == "owner"   ? view
                            : c.target == "menubar" ? menubar
                                                    : app;
        // An application command may set an attribute instead of calling a method, so having an
        // attribute of that name counts as a handler.
        const bool attribute = c.target == "vyl" && object_attr_get(application, gensym(c.name.c_str()));
        // An inspector, snapshots, banks, parameters, mappings, text or project
        // window's view hands its owner's commands to it.
        const bool inspector = c.target == "owner" && (class_answers(inspector_window, c.name) ||
                                                       class_answers(snapshots_window, c.name) ||
                                                       class_answers(banks_window, c.name) ||
                                                       class_answers(parameters_window, c.name) ||
                                                       class_answers(mappings_window, c.name) ||
                                                       class_answers(text_window, c.name) ||
                                                       class_answers(project, c.name));
        EXPECT_TRUE(class_answers(receiver, c.name) || attribute || inspector)
            << c.name << " (target " << c.target << ") has no handler";
        // The box menus ask the patcher view for their entries.
        if (!c.enummsg.empty()) {
            // Only an enumerating target of "vyl" is asked on the application; any other, an empty
            // one included, is asked on the view.
            EXPECT_TRUE(class_answers(c.enumtarget == "vyl" ? app : view, c.enummsg))
                << c.name << ": nobody lists its items with " << c.enummsg;
        }
    }
    // Collects the names from the plain "commands" key of each menu; submenu names and separators
    // land in the set as well and do no harm, since it is only searched for commands.
    std::set<std::string> in_menus;
    for (t_dictionary *m : dictionaries_in(interface, "menus"))
        for (const std::string &name : names_in(m, "commands"))
            in_menus.insert(name);

    // The view's commands, but those that wait for the parts that answer
    // them (mapping modes, transforms), whose enablers say no.
    const std::set<std::string> waiting = {"enablemidimapping", "enablekeymapping", "midimap", "keymap",
                                           "deletemapping",     "transform_object"};
    // The view's class carries its own table of commands, keyed by name. Going through it finds
    // commands the view answers that no menu offers, the opposite direction from the loop over the
    // file above.
    auto *commands = reinterpret_cast<t_hashtab *>(class_extra_lookup(view, gensym("commandtab")));
    ASSERT_NE(commands, nullptr);
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(commands, &count, &keys);
    // An empty or nearly empty table would let the loop below pass without showing anything.
    EXPECT_GT(count, 20);
    for (t_atom_long k = 0; k < count; ++k) {
        const std::string name = keys[k]->s_name;
        EXPECT_TRUE(waiting.count(name) || in_menus.count(name)) << "the view's " << name << " is in no menu";
    }
    // Only the array of keys is the caller's to free; the symbols stay.
    sysmem_freeptr(keys);
    // The window's menu commands; restoring a minimised window is what
    // choosing it in the window list does, and a restyle is for scripts.
    for (const char *name :
         {"save", "saveas", "close", "minimize", "zoomwindow", "selectwindow", "sendwindowtoback", "nextwindow",
          "previouswindow"})
        EXPECT_TRUE(in_menus.count(name)) << "the window's " << name << " is in no menu";
    // Everything reached through interface, the commands and menus included, is part of this
    // dictionary, so it is freed only at the very end.
    object_free(file);
}

#endif // VYL_APP_WINDOWED
