// The Window menu and the window commands on a desktop of fake windows:
// which windows are listed and in what order, choosing one, and which
// commands a window object in front enables.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_windows.h"
#include "temp_home.h"
#include "vyl/internal/interface_menus.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/loader.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using editorsupport::FakeDesktop;
using editorsupport::TestOwner;

namespace {

// Stands for the menu-bar object: keeps the indexes it is told.
struct BarObject {
    t_object ob;
    // A pointer to the test's own vector, since object_alloc runs no C++ constructor for a vector
    // stored inside the object. The test sets it before any message can arrive.
    std::vector<long> *indexes;
};

t_class *bar_class()
{
    static t_class *c = [] {
        t_class *made = class_new("windowmenutestbar", nullptr, nullptr, sizeof(BarObject), nullptr, 0);
        class_addmethod(made, as_method(+[](BarObject *x, long n) { x->indexes->push_back(n); }), "windowmenuindex",
                        ATOMTYPE_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The application starts once for the suite. Each test has its own desktop and tracks the windows
// and owners it makes, so that TearDown can free them.
class WindowMenu : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>();
        startup_application();
        jwind_initclass();
        jmenu_init();
    }
    static void TearDownTestSuite()
    {
        home.reset();
    }
    void TearDown() override
    {
        // Windows are freed newest first and before their owners, since each window was made with
        // a reference to its owner.
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            object_free(*it);
        for (TestOwner *o : owners)
            object_free(o);
        // The held keys are global, and an Option key left down by one test would change how
        // windows are chosen in the next.
        modifierkeys_setheld(0);
    }
    // Makes an owner and a window for it and records both for TearDown. A hidden window never gets
    // "vis", and an unlisted one is shown but tells through its owner that it does not belong in
    // the menu.
    t_object *window(const char *title, bool visible = true, bool listed = true)
    {
        TestOwner *owner = editorsupport::test_owner_new();
        owner->title = gensym(title);
        owner->listwindow = listed;
        owners.push_back(owner);
        t_atom a;
        atom_setobj(&a, owner);
        auto *w = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        made.push_back(w);
        if (visible)
            object_method(w, gensym("vis"));
        owner->visible = visible;
        return w;
    }
    // Creates a command whose name is also its label. With an enumeration message, the target of
    // that message supplies the items instead of the command being a single item.
    static t_jcommand *command(const char *name, const char *target, const char *enummsg = "",
                               const char *enumtarget = nullptr)
    {
        t_symbol *e = gensym("");
        return jcommand_new(gensym(name), gensym(name), gensym(target), enumtarget ? gensym(enumtarget) : nullptr,
                            gensym(enummsg), e, e, e, 0, 0, nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
    }
    static std::vector<std::string> texts(t_jmenu *m)
    {
        std::vector<std::string> out;
        // Native menu items count from 1, unlike the list behind item(), which counts from 0.
        for (long i = 1; i <= sysmenu_itemcount(m->native); ++i) {
            // One more character than the longest text, for the terminating zero.
            char text[SYSMENU_TEXT_MAX + 1] = "";
            sysmenu_gettext(m->native, i, text);
            out.push_back(text);
        }
        return out;
    }
    static t_jmenuitem *item(t_jmenu *m, long i)
    {
        return static_cast<t_jmenuitem *>(linklist_getindex(m->items, i));
    }

    static inline std::unique_ptr<TempHome> home;
    // A member, so it is destroyed after TearDown has run and the windows are freed while their
    // desktop still exists.
    FakeDesktop desktop;
    std::vector<t_object *> made;
    std::vector<TestOwner *> owners;
};

TEST_F(WindowMenu, ListsVisibleWindowsByTitleAndBringsTheChosenOneForward)
{
    // Titles that differ only in case, plus one empty, one hidden and one unlisted window: four of
    // the six should appear.
    t_object *b = window("b");
    t_object *upper = window("B");
    window("a");
    window("");
    window("hidden", false);
    window("unlisted", true, false);
    command("window", "vyl", "listwindows", "vyl");
    t_jmenu *menu = jmenu_new(gensym("windowmenu"), gensym("Window"), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, 0, 0, 0, nullptr);
    jmenu_add(menu, jcommand_lookup(gensym("window")));
    // Capital letters sort before small ones, so "B" comes before "a", and the window with the
    // empty title appears under a substitute text.
    EXPECT_EQ(texts(menu), (std::vector<std::string>{"<untitled>", "B", "a", "b"}));

    std::vector<long> indexes;
    auto *bar = static_cast<BarObject *>(object_alloc(bar_class()));
    bar->indexes = &indexes;
    gensym("menubar")->s_thing = &bar->ob;
    // Index 3 counted from 0 is the fourth entry, "b"; the bar is told 4 because it counts from 1.
    const long id_of_b = static_cast<long>(item(menu, 3)->id);
    interface_process(id_of_b, nullptr);
    EXPECT_EQ(vyl::windows::object_of(jwind_gettopwindow()), b);
    EXPECT_EQ(indexes, std::vector<long>{4}) << "the menu bar hears the item's index";

    // With Option held the window first moves to the main screen.
    modifierkeys_setheld(MODIFIERKEYS_ALT);
    // Entry 1 counted from 0 is "B", the window called upper.
    interface_selectwindow_fromcmd(static_cast<long>(item(menu, 1)->id));
    EXPECT_EQ(vyl::windows::object_of(jwind_gettopwindow()), upper);
    t_rect r = {};
    object_method(upper, gensym("getrect"), &r);
    EXPECT_EQ(r.x, desktop.mainUserArea().x + 100);
    // Unbound before the bar is freed, so that the symbol never points to a freed object.
    gensym("menubar")->s_thing = nullptr;
    object_free(bar);
    object_free(menu);
}

TEST_F(WindowMenu, AWindowObjectInFrontEnablesTheWindowCommands)
{
    t_object *back = window("back");
    // Shown last, so it is the top window and the other one lies behind it.
    t_object *front = window("front");
    for (const char *name : {"save", "close", "selectwindow"})
        command(name, "window");
    t_jmenu *file = jmenu_new(gensym("menutest_file"), gensym("File"), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, 0, 0, 0, nullptr);
    for (const char *name : {"save", "close", "selectwindow"})
        jmenu_add(file, jcommand_lookup(gensym(name)));
    // Reads the three items anew at each call, in the order save, close, selectwindow.
    auto enabled = [&] {
        std::vector<long> out;
        for (long i = 0; i < 3; ++i)
            out.push_back(item(file, i)->enabled);
        return out;
    };
    interface_setmenus_forwindow(front, file->native);
    EXPECT_EQ(enabled(), (std::vector<long>{1, 1, 0})) << "the top window cannot be brought to the front";
    // Taking away the close box of the back window must disable "close" for it, while
    // "selectwindow" becomes available because it is not on top.
    object_attr_setlong(back, gensym("hasclose"), 0);
    interface_setmenus_forwindow(back, file->native);
    EXPECT_EQ(enabled(), (std::vector<long>{1, 0, 1})) << "\"close\" follows \"canclose\"";
    // With no window in front, none of the three commands has anything to act on.
    interface_setmenus_forwindow(nullptr, file->native);
    EXPECT_EQ(enabled(), (std::vector<long>{0, 0, 0}));
    object_free(file);
}

TEST_F(WindowMenu, WindowCommandsChosenFromAMenuTellTheMenuBarTheirItem)
{
    window("a");
    command("windowcommand", "vyl");
    t_jmenu *menu = jmenu_new(gensym("windowcommands"), gensym("Window"), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, 0, 0, 0, nullptr);
    jmenu_add(menu, jcommand_lookup(gensym("windowcommand")));
    // The command is added twice so that the second item has index 2. With a single item, a fixed
    // answer of 1 would look right.
    jmenu_add(menu, jcommand_lookup(gensym("windowcommand")));
    std::vector<long> indexes;
    auto *bar = static_cast<BarObject *>(object_alloc(bar_class()));
    bar->indexes = &indexes;
    gensym("menubar")->s_thing = &bar->ob;
    t_atom id;
    // The second item's id is what each message carries, and the bar must be told the index that
    // belongs to it.
    atom_setlong(&id, static_cast<t_atom_long>(item(menu, 1)->id));
    for (const char *message : {"minimizeall", "bringalltofront", "hidesubs", "closeall"})
        object_method_typed(gensym("vyl")->s_thing, gensym(message), 1, &id, nullptr);
    object_method_typed(gensym("vyl")->s_thing, gensym("hidesubs"), 0, nullptr, nullptr); // no item: nothing told
    // One entry for each of the four messages sent with an id; the last call, sent without one,
    // adds nothing.
    EXPECT_EQ(indexes, (std::vector<long>{2, 2, 2, 2}));
    gensym("menubar")->s_thing = nullptr;
    object_free(bar);
    object_free(menu);
}

TEST_F(WindowMenu, AFileShownByAWindowIsFoundAndBroughtForwardInsteadOfOpenedAgain)
{
    t_object *shown = window("shown");
    // Taken before the next window is made, as owners.back() would then be the other window's
    // owner.
    TestOwner *owner = owners.back();
    owner->filepath = gensym("shown.vylpat");
    owner->patcher = shown; // any object stands for the window's patcher here
    // Lies in front of the first window, so the search has to go by the file and cannot just
    // return the top window.
    window("other");
    // Writable arrays, because the loader's function takes a plain char pointer, to which a string
    // literal does not convert.
    char name[] = "shown.vylpat";
    char missing[] = "elsewhere.vylpat";
    EXPECT_EQ(loader_findtoplevelwindow(name, 3), shown);
    EXPECT_EQ(loader_findtoplevelwindow(missing, 3), nullptr);
    // The file path is still set, so this shows that the path alone does not make a match.
    owner->patcher = nullptr;
    EXPECT_EQ(loader_findtoplevelwindow(name, 3), nullptr) << "a window without a patcher shows no file";
}

} // namespace
