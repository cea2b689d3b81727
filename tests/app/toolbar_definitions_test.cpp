// Toolbar definitions from the interface definition file: toolbars and
// what each item resolves to, its name, label, status and click; toolbar
// groups, controls with their defaults, command groups; and what bad
// sections leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console_rows.h"
#include "temp_home.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jtoolbar.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

namespace {

// A command target that records the messages it gets and answers
// "updatecommand" with a fixed value.
struct ToolbarTarget {
    t_object ob;
    // Points to the fixture's vector instead of holding one: the class is made from a size alone,
    // with no constructor function, so nothing would construct a C++ member.
    std::vector<std::string> *heard;
    // What "updatecommand" answers. The status test shows three cases: -1 leaves the caller's
    // enabled value alone, 3 is reported as 1, and 0 as 0.
    t_atom_long enable;
};

// Makes and registers the class once and returns the same pointer from then on.
t_class *toolbar_target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("toolbartesttarget", nullptr, nullptr, sizeof(ToolbarTarget), nullptr, 0);
        // "anything" takes the selectors that have no method of their own, so a command's message
        // such as "tbrun" is recorded without being declared here.
        class_addmethod(made, as_method(+[](ToolbarTarget *x, t_symbol *s, long, t_atom *) { x->heard->push_back(s->s_name); }),
                        "anything", ATOMTYPE_GIMME, 0);
        // Called with C arguments and returning its number in a pointer, which is why the long is
        // cast. As it has its own method, a status query does not appear in the heard list.
        class_addmethod(made, as_method(+[](ToolbarTarget *x, t_symbol *, t_atom_long *) -> void * {
                            return reinterpret_cast<void *>(x->enable);
                        }),
                        "updatecommand", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Binds a recording object to "tbtarget", the target name the fixture's commands carry, so that
// running a command shows up in the heard list. Definitions are found again through global lookups
// by name, and TearDown does not remove them; only the symbol's binding is put back.
class Toolbars : public ::testing::Test {
protected:
    void SetUp() override
    {
        startup_application();
        jmenu_init();
        target = static_cast<ToolbarTarget *>(object_alloc(toolbar_target_class()));
        target->heard = &heard;
        // Starts with no opinion, so a test that says nothing about it gets no enabled value from
        // the target.
        target->enable = -1;
        saved = gensym("tbtarget")->s_thing;
        gensym("tbtarget")->s_thing = &target->ob;
    }
    void TearDown() override
    {
        // The old binding returns before the target is freed, so the name never leads to a freed
        // object.
        gensym("tbtarget")->s_thing = saved;
        object_free(target);
    }
    // Reads an "interface" dictionary given as JSON text.
    void read(const std::string &json)
    {
        // The caller gives only the value of "interface"; the file format wants it under that key,
        // so the outer dictionary is added here. The file is overwritten by name on each read.
        home.file("interfaces/tb.json", "{\"interface\": " + json + "}");
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS];
        // A failing ASSERT leaves only this helper, not the calling test. The tests therefore
        // check the first object they look up before using it.
        ASSERT_EQ(path_frompathname(home.folder("interfaces").c_str(), &path, rest), 0);
        ASSERT_EQ(jmenu_interface_fromfile("tb.json", path), 0);
    }
    static t_jtoolbaritem *item(t_jtoolbar *t, long i)
    {
        return static_cast<t_jtoolbaritem *>(linklist_getindex(t->items, i));
    }
    // Asks the item for its name through its method, which can differ from the stored it->name:
    // the item stored as "tbmenu" answers "tbrun", its menu's default command. The null case is
    // spelled out because a std::string cannot be built from a null pointer.
    static std::string name_of(t_jtoolbaritem *it)
    {
        t_symbol *s = nullptr;
        object_method(it, gensym("getname"), &s);
        return s ? s->s_name : "(null)";
    }

    TempHome home;
    ToolbarTarget *target = nullptr;
    std::vector<std::string> heard;
    t_object *saved = nullptr;
};

// One file with good and bad entries side by side. "tbboth" is both a command and a control, to
// show which wins; "tbnothing" in the toolbar is defined nowhere. Controls without an id or a
// class name, and entries that are a number or a string instead of a dictionary, stand among the
// good ones, so reading has to pass over them and go on.
const char *const k_fixture = R"({
    "commands": [
        {"message": "tbrun", "label": "Run", "target": "tbtarget"},
        {"message": "tbboth", "label": "Both", "target": "tbtarget"},
        {"message": "tbsave", "label": "Save it", "target": "tbtarget"}
    ],
    "menus": [
        {"id": "tbmenu", "label": "Things", "defaultcommand": "tbrun", "commands": ["tbrun", "tbboth"]},
        {"id": "tbquiet", "label": "Quiet", "defaultcommand": "tbrun", "flags": 8, "commands": ["tbrun"]}
    ],
    "controls": [
        {"id": "tbboth", "classname": "slider"},
        {"id": "tbslider", "classname": "slider", "label": "Level", "enabler": "tbsave", "length": 60,
         "max": 127, "color": "red"},
        {"id": "tbplain", "classname": "dial"},
        {"classname": "noid"},
        {"id": "noclass"},
        "not a dictionary"
    ],
    "commandgroups": [
        {"id": "tbgroup", "commands": ["tbrun", 7, "tbboth"]},
        {"commands": ["tbrun"]},
        3
    ],
    "toolbars": [
        {"id": "tbbar", "commands": ["tbrun", "tbmenu", "tbboth", "tbslider", "tbnothing", "tbquiet"], "flags": 1},
        {"id": "tbempty", "commands": []},
        {"id": "tbbare"}
    ],
    "toolbargroups": [
        {"id": "tbset", "toolbar": "tbbar", "righttoolbar": "tbother"},
        {"toolbar": "tbbar"}
    ]
})";

// Walks the six items of "tbbar" and compares what each resolved to. A menu item carries two
// results, the menu and its default command, and takes its label from the menu: the second item
// has the command "tbrun" but the label "Things".
TEST_F(Toolbars, ItemsResolveOnceToACommandAMenuOrAControl)
{
    read(k_fixture);
    t_jtoolbar *bar = jtoolbar_lookup(gensym("tbbar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->flags, 1);
    ASSERT_EQ(linklist_getsize(bar->items), 6);
    // A null in the command, menu or control column means that the item must have no such object.
    const struct {
        const char *name;
        const char *command, *menu, *control;
        const char *label;
    } cases[] = {
        {"tbrun", "tbrun", nullptr, nullptr, "Run"},
        {"tbrun", "tbrun", "tbmenu", nullptr, "Things"}, // the menu's default command
        {"tbboth", "tbboth", nullptr, nullptr, "Both"},  // command before control
        {"tbslider", nullptr, nullptr, "tbslider", "Level"},
        {"tbnothing", nullptr, nullptr, nullptr, ""},
        {"tbrun", "tbrun", "tbquiet", nullptr, "Quiet"},
    };
    for (long i = 0; i < 6; ++i) {
        t_jtoolbaritem *it = item(bar, i);
        const auto &c = cases[i];
        EXPECT_EQ(name_of(it), c.name) << i;
        // Symbols are unique per name, so comparing pointers compares names. The null on either
        // side covers items that have no object of the kind.
        EXPECT_EQ(it->command ? it->command->name : nullptr, c.command ? gensym(c.command) : nullptr) << i;
        EXPECT_EQ(it->menu ? it->menu->name : nullptr, c.menu ? gensym(c.menu) : nullptr) << i;
        EXPECT_EQ(it->control ? it->control->id : nullptr, c.control ? gensym(c.control) : nullptr) << i;
        t_symbol *label = nullptr;
        object_method(it, gensym("getlabel"), &label);
        // An item that resolves to nothing still answers with the empty symbol, not null, so the
        // string can be read below.
        ASSERT_NE(label, nullptr) << i;
        EXPECT_STREQ(label->s_name, c.label) << i;
        EXPECT_EQ(object_attr_getsym(it, gensym("dragrole")), gensym("object")) << i;
    }
    EXPECT_EQ(jtoolbar_lookup(gensym("tbempty")), nullptr) << "no items, no toolbar";
    EXPECT_EQ(jtoolbar_lookup(gensym("tbbare")), nullptr);

    std::vector<std::string> seen;
    // The second argument is called for each item with the last argument passed along, here the
    // vector that collects the names. Reading it->name directly gives "tbmenu" where getname gave
    // "tbrun".
    jtoolbar_funall(bar, as_method(+[](t_jtoolbaritem *it, std::vector<std::string> *out) {
                        out->push_back(it->name->s_name);
                    }),
                    &seen);
    EXPECT_EQ(seen, (std::vector<std::string>{"tbrun", "tbmenu", "tbboth", "tbslider", "tbnothing", "tbquiet"}))
        << "item names as the toolbar holds them";

    t_atom x;
    atom_setsym(&x, gensym("tbrun"));
    // From here on the name leads to the new toolbar, and the old pointer in bar is not used
    // again.
    t_jtoolbar *again = jtoolbar_new(gensym("tbbar"), 1, &x);
    EXPECT_EQ(jtoolbar_lookup(gensym("tbbar")), again) << "a second toolbar of the name replaces the first";
}

// The fourth argument of the click is the popup flag. Without it a menu item runs its default
// command; with it, a plain command still runs, while the quiet menu runs nothing. The heard list
// tells these apart by growing or staying at two entries.
TEST_F(Toolbars, AClickRunsTheCommandPopsTheMenuOrSaysThereIsNone)
{
    read(k_fixture);
    t_jtoolbar *bar = jtoolbar_lookup(gensym("tbbar"));
    ASSERT_NE(bar, nullptr);
    jtoolbaritem_processclick(item(bar, 1), nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(heard, std::vector<std::string>{"tbrun"}) << "the menu's default command";
    jtoolbaritem_processclick(item(bar, 0), nullptr, nullptr, 1, 0, 0);
    EXPECT_EQ(heard.size(), 2u) << "a command item runs even with the popup flag";
    // A menu that does not pop up re-enumerates and stops; nothing runs.
    jtoolbaritem_processclick(item(bar, 5), nullptr, nullptr, 1, 10, 10);
    EXPECT_EQ(heard.size(), 2u);
    // The fifth item, "tbnothing", has no command to run, which is reported in the console.
    jtoolbaritem_processclick(item(bar, 4), nullptr, nullptr, 0, 0, 0);
    EXPECT_TRUE(console_has("click, but no command object!"));
}

TEST_F(Toolbars, StatusAsksTheTargetAndAControlsEnablerOnce)
{
    read(k_fixture);
    t_jtoolbar *bar = jtoolbar_lookup(gensym("tbbar"));
    ASSERT_NE(bar, nullptr);
    // Unlikely starting values tell a written result from an untouched one: state goes from 5 to
    // 0, so it was written, while enabled keeps its 7.
    long state = 5, enabled = 7;
    EXPECT_EQ(jtoolbaritem_getstatus(item(bar, 0), &target->ob, &state, &enabled), 0);
    EXPECT_EQ(enabled, 7) << "a target answering -1 leaves the preset value";
    EXPECT_EQ(state, 0);
    target->enable = 3;
    // Either output pointer may be null when the caller wants just the other value. Any positive
    // answer is not passed on as it is: 3 comes out as 1.
    jtoolbaritem_getstatus(item(bar, 0), &target->ob, nullptr, &enabled);
    EXPECT_EQ(enabled, 1);
    target->enable = 0;
    jtoolbaritem_getstatus(item(bar, 0), &target->ob, nullptr, &enabled);
    EXPECT_EQ(enabled, 0);

    // The slider's enabler, "tbsave", is looked up on first use and kept:
    // a later "tbsave" is not seen.
    t_jcontrol *slider = jcontrol_lookup(gensym("tbslider"));
    ASSERT_NE(slider, nullptr);
    // Reading the file keeps only the enabler's name; the command pointer is filled in by the
    // first status call below.
    EXPECT_EQ(slider->enablercommand, nullptr);
    // A control has no command of its own here, so its state is that of its enabler: setting 1 on
    // "tbsave" is what the slider's item reports.
    jmenu_command_setstate(gensym("tbsave"), 1);
    jtoolbaritem_getstatus(item(bar, 3), &target->ob, &state, nullptr);
    t_jcommand *first = jcommand_lookup(gensym("tbsave"));
    EXPECT_EQ(slider->enablercommand, first);
    EXPECT_EQ(state, 1);
    t_symbol *e = gensym("");
    // Makes another command of the same name. The slider must go on reporting the state of the one
    // it already holds.
    jcommand_new(gensym("tbsave"), e, gensym("tbtarget"), nullptr, e, e, e, e, 0, 0, nullptr, nullptr, nullptr,
                 nullptr, e, e, 0, nullptr);
    jtoolbaritem_getstatus(item(bar, 3), &target->ob, &state, nullptr);
    EXPECT_EQ(slider->enablercommand, first);
    EXPECT_EQ(state, 1);

    state = enabled = 9;
    // The return value is 0 here as well, so it does not tell a caller that the item had no
    // command. Whoever calls this has to preset both values.
    EXPECT_EQ(jtoolbaritem_getstatus(item(bar, 4), &target->ob, &state, &enabled), 0);
    EXPECT_EQ(state, 9) << "no command: nothing changes";
    EXPECT_EQ(enabled, 9);
}

// "tbplain" gives only an id and a class name, so its other fields show the defaults, while
// "tbslider" shows given values taking their place, such as a length of 60 instead of 100.
TEST_F(Toolbars, ControlsGroupsAndTheirDefaults)
{
    read(k_fixture);
    t_jcontrol *plain = jcontrol_lookup(gensym("tbplain"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->classname, gensym("dial"));
    EXPECT_EQ(plain->updatemessage, gensym("update"));
    EXPECT_EQ(plain->target, gensym("owner"));
    EXPECT_EQ(plain->length, 100);
    EXPECT_EQ(plain->minlength, 100);
    EXPECT_EQ(plain->initial, 0);
    EXPECT_EQ(plain->min, 0);
    EXPECT_EQ(plain->max, 1);
    // Missing text is not stored in one uniform way: label and color stay null, but a missing
    // enabler is the empty symbol. Code that reads these fields has to test for the right one.
    EXPECT_EQ(plain->label, nullptr);
    EXPECT_EQ(plain->color, nullptr);
    EXPECT_EQ(plain->enabler, gensym(""));
    t_jcontrol *slider = jcontrol_lookup(gensym("tbslider"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->length, 60);
    EXPECT_EQ(slider->max, 127);
    EXPECT_EQ(slider->color, gensym("red"));
    EXPECT_EQ(jcontrol_lookup(gensym("noclass")), nullptr) << "skipped without a class name";

    t_jcommand *run = jcommand_lookup(gensym("tbrun")), *save = jcommand_lookup(gensym("tbsave"));
    // The group's list has a 7 between its two commands, and "tbrun" is still found. An unknown
    // group and a null command both answer 0.
    EXPECT_EQ(jcommandgroup_contains(gensym("tbgroup"), run), 1);
    EXPECT_EQ(jcommandgroup_contains(gensym("tbgroup"), save), 0);
    EXPECT_EQ(jcommandgroup_contains(gensym("tbnogroup"), run), 0);
    EXPECT_EQ(jcommandgroup_contains(gensym("tbgroup"), nullptr), 0);

    t_jtoolbargroup *set = jtoolbargroup_lookup(gensym("tbset"));
    ASSERT_NE(set, nullptr);
    // A toolbar group keeps names, not toolbars: "tbother" is not defined in the fixture and is
    // stored all the same. Sides that are not given stay null.
    EXPECT_EQ(set->toolbar, gensym("tbbar"));
    EXPECT_EQ(set->toptoolbar, nullptr);
    EXPECT_EQ(set->lefttoolbar, nullptr);
    EXPECT_EQ(set->righttoolbar, gensym("tbother"));
}

// Checks the interface file that ships with the application, so renaming a toolbar, control or
// command in it means changing the names here too.
TEST_F(Toolbars, TheShippedFileDefinesTheEditorsToolbars)
{
    t_pathid path = 0;
    char rest[MAX_PATH_CHARS];
    ASSERT_EQ(path_frompathname(VYL_SOURCE_DIR "/interfaces", &path, rest), 0);
    ASSERT_EQ(jmenu_interface_fromfile("vylinterface.json", path), 0);
    t_jtoolbargroup *group = jtoolbargroup_lookup(gensym("patchereditor"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->toolbar, gensym("patchereditor_bottom"));
    EXPECT_EQ(group->lefttoolbar, gensym("patchereditor_left"));
    EXPECT_EQ(group->toptoolbar, gensym("patchereditor_top"));
    // The Console's two window sets show the search field on top.
    for (const char *console : {"standalonevylwindow", "sidebarvylwindow"}) {
        t_jtoolbargroup *set = jtoolbargroup_lookup(gensym(console));
        ASSERT_NE(set, nullptr) << console;
        EXPECT_EQ(set->toptoolbar, gensym("vylwindow_top")) << console;
    }
    t_jcontrol *search = jcontrol_lookup(gensym("sidebarsearchbar"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->classname, gensym("toolbarsearchbar"));
    EXPECT_EQ(search->extra, gensym("Search"));
    for (const char *control : {"toolbartitle", "toolbartransport", "toolbarmeterslider", "toolbaraudiopower",
                                "toolbarcalendar", "toolbarautosavesnapshot"})
        EXPECT_NE(jcontrol_lookup(gensym(control)), nullptr) << control;
    t_jtoolbar *left = jtoolbar_lookup(gensym("patchereditor_left"));
    ASSERT_NE(left, nullptr);
    // Fatal, because the loop below reads five items by index and dereferences each one.
    ASSERT_EQ(linklist_getsize(left->items), 5);
    const char *names[] = {"newpatcher", "open", "save", "undo", "redo"};
    for (long i = 0; i < 5; ++i) {
        EXPECT_EQ(name_of(item(left, i)), names[i]);
        EXPECT_EQ(item(left, i)->command, jcommand_lookup(gensym(names[i]))) << names[i];
        // Needed beside the comparison above: if the command were missing, both sides there would
        // be null and compare equal.
        EXPECT_NE(item(left, i)->command, nullptr) << names[i];
    }
    // The application's "newpatcher" is what a click on the first runs.
    t_object *app = gensym("vyl")->s_thing;
    // The command's target is found by name at the time of the click, so rebinding "vyl" after the
    // file was read sends the message to the recorder. The application is put back at once,
    // because TearDown restores only "tbtarget" and then frees the recorder.
    gensym("vyl")->s_thing = &target->ob;
    jtoolbaritem_processclick(item(left, 0), nullptr, nullptr, 0, 0, 0);
    gensym("vyl")->s_thing = app;
    EXPECT_EQ(heard, std::vector<std::string>{"newpatcher"});
}

} // namespace
