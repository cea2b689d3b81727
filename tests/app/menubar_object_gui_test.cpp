// The "menubar" object's custom bar in a document window on a real
// desktop, read from the shipped interface definition: 1 puts up File,
// Edit, the script's menus, Window and Help; choosing an item sends its
// number out of its menu's outlet, Save with "saveas" 5 sends 4 out of
// outlet 1; 0, or Restore Vyl Menus, puts the application's bar back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fake_windows.h"
#include "menu_bar_model.h"
#include "shipped_interface.h"
#include "toolkit_application.h"
#include "vyl/internal/internals.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/sysmenu.h"
#include "vyl/linklist.h"
#include "vyl/qelem.h"

using editorsupport::TestOwner;

namespace {

// Keeps the numbers that reach it.
struct Numbers {
    t_object ob;
    std::vector<long> *heard;
};

t_object *numbers_new(std::vector<long> *heard)
{
    // The class is built on the first call and shared by later listeners, because the initializer
    // of a function-local static runs once per process. Another call would otherwise register
    // "menubartestnumbers" again.
    static t_class *c = [] {
        t_class *made = class_new("menubartestnumbers", nullptr, nullptr, sizeof(Numbers), nullptr, 0);
        class_addmethod(made, as_method(+[](Numbers *x, t_atom_long n) { x->heard->push_back(long(n)); }), "int",
                        ATOMTYPE_LONG, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<Numbers *>(object_alloc(c));
    // The listener keeps a bare pointer, so the vector has to outlive it; make() passes elements
    // of the fixture's own array.
    x->heard = heard;
    return &x->ob;
}

juce::StringArray shown_names()
{
    return vyl::app::VylMenuModel::instance().getMenuBarNames();
}

/* The id of the item of the bar's menu `menu` whose text is `text`. */
long item_id(long menu, const char *text)
{
    t_jm *m = jm_barmenu(menu);
    // If jm_barmenu gives no menu, the loop does not run and the answer is 0, the same as for a
    // text that is not found.
    for (t_atom_long i = 0; m && i < linklist_getsize(m->items); ++i) {
        auto *item = static_cast<t_jm *>(linklist_getindex(m->items, i));
        // An item may have no text; testing that first keeps strcmp from reading through a null
        // pointer.
        if (item->text && std::strcmp(item->text->s_name, text) == 0)
            return long(item->cmdid);
    }
    return 0;
}

class MenubarObject : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        jwind_initclass();
        read_shipped_interface_once();
        // internals_initclass runs once per process, however many tests use this fixture, while
        // the calls around it run for each test.
        static const bool classes = [] {
            internals_initclass();
            return true;
        }();
        (void)classes;
        jmenu_startup();
        TestOwner *o = editorsupport::test_owner_new();
        const double r[] = {100, 100, 300, 200};
        std::copy(r, r + 4, o->windowrect);
        o->title = gensym("Untitled1");
        owner = o;
        t_atom a;
        atom_setobj(&a, o);
        window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        object_method(window, gensym("vis"));
    }
    void TearDown() override
    {
        // The test for null covers a test that ends before make() has set the object. The object
        // is freed before the listeners its outlets point at, and the window before the owner it
        // was created with.
        if (menubar)
            object_free(menubar);
        for (t_object *n : listeners)
            object_free(n);
        object_free(window);
        object_free(owner);
        sysmenu_clearbar();
        ToolkitApplication::TearDown();
    }
    void send(const char *text)
    {
        t_atom atoms[16];
        short count = 0;
        text_toatoms(text, &count, atoms);
        // A line that starts with an integer becomes an "int" message, so "1" sends 1. Otherwise
        // the first atom is the selector: "append 5 9 Later" sends "append" with the three atoms
        // 5, 9 and Later.
        if (atom_gettype(atoms) == ATOMTYPE_LONG)
            typedmess(menubar, gensym("int"), 1, atoms);
        else
            typedmess(menubar, atom_getsym(atoms), short(count - 1), atoms + 1);
    }
    void make(const char *args, std::initializer_list<const char *> script)
    {
        t_atom atoms[4];
        short count = 0;
        text_toatoms(args, &count, atoms);
        menubar = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("menubar"), count, atoms));
        ASSERT_NE(nullptr, menubar);
        for (const char *m : script)
            send(m);
        // Listener k fills heard[k], so outlets are counted from 0 here. The limit of five has to
        // agree with the object's argument "5" and with the size of the array.
        for (long k = 0; k < 5; k++) {
            listeners.push_back(numbers_new(&heard[k]));
            outlet_add(outlet_nth(menubar, k), listeners.back());
        }
    }
    void choose(long menu, const char *text)
    {
        // The id is looked up in the bar that is up now, so a missing item stops here instead of
        // processing command 0. The short dispatch run below lets posted messages arrive before
        // the caller checks.
        const long id = item_id(menu, text);
        ASSERT_NE(0, id) << text;
        jmenu_process(id, window);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    }
    t_object *window = nullptr, *menubar = nullptr;
    TestOwner *owner = nullptr;
    std::vector<t_object *> listeners;
    std::vector<long> heard[5];
};

TEST_F(MenubarObject, TheCustomBarReplacesTheApplicationsAndSendsItsChoices)
{
    const juce::StringArray normal = shown_names();
    // Menus 1 to 4 get no title, so "Tools", menu 5, stands at position 2 of the bar, after File
    // and Edit. Its number still picks the outlet: choosing "Run" sends 7 to heard[4].
    make("5", {"about Mine", "saveas 5", "menutitle 5 Tools", "item 5 7 Run", "item 5 8 (Stop", "end"});
    send("1");
    EXPECT_EQ(shown_names(), juce::StringArray({"File", "Edit", "Tools", "Window", "Help"}));
    choose(2, "Run");
    EXPECT_EQ(std::vector<long>{7}, heard[4]);
    choose(0, "Save");
    EXPECT_EQ(std::vector<long>{4}, heard[1]) << "Save with \"saveas\" 5";
    choose(0, "Save As...");
    EXPECT_EQ((std::vector<long>{4, 5}), heard[1]);
    send("append 5 9 Later");
    EXPECT_NE(0, item_id(2, "Later")) << "added to the bar that is up";
    send("0");
    EXPECT_EQ(normal, shown_names());
    send("1");
    EXPECT_EQ(0, item_id(2, "Later")) << "an item appended while up is not built again";
    choose(4, "Restore Vyl Menus");
    EXPECT_TRUE(dispatch_until([&] {
        sched_dequeue(); // the deferred restore, as the application's pump runs it
        return shown_names() == normal;
    }));
}

} // namespace
