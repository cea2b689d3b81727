// The sidebar controller's Reference tab and width: a reference sidebar
// made for the current tab's selection (anew when the name changes, the
// same one again with nothing selected in an unsaved patcher), and the
// drawer's width from the preference, 400 until it is set; its tabs, an
// associated object's own, which hears of clicks first; the sidebar
// preferences' categories.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/markup_box.h"
#include "vyl/internal/refbar.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/preferences.h"
#include "vyl/attr_attr.h"

namespace {

using namespace viewtest;

/* Hears whether the object it is attached to went. */
struct FreeWatch {
    t_object ob;
    bool freed;
};

t_kernel_err freewatch_notify(FreeWatch *x, t_symbol *, t_symbol *msg, void *, void *)
{
    if (msg == gensym("free"))
        x->freed = true;
    return KERNEL_ERR_NONE;
}

FreeWatch *watch_free_of(t_object *watched)
{
    static t_class *c = [] {
        t_class *made = class_new("dcfreewatch", nullptr, nullptr, sizeof(FreeWatch), nullptr, 0);
        class_addmethod(made, as_method(freewatch_notify), "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<FreeWatch *>(object_alloc(c));
    x->freed = false;
    object_attach_byptr(x, watched);
    return x;
}

class DrawerController : public ViewTest {
protected:
    static void SetUpTestSuite()
    {
        ViewTest::SetUpTestSuite();
        markup_initclass();
        refbar_initclass();
        refbarwindow_initclass();
    }
    void SetUp() override
    {
        ViewTest::SetUp();
        view = view_of(patcher);
        ASSERT_NE(view, nullptr);
        controller = rec(view)->drawercontroller;
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        object_free(view);
        ViewTest::TearDown();
    }
    t_object *shown() { return object_attr_getobj(controller, gensym("activeview")); }

    t_object *view = nullptr, *controller = nullptr;
};

} // namespace

TEST_F(DrawerController, ReferenceIsMadeForTheSelectionAndReusedWithoutOne)
{
    drawercontroller_clicked(controller, gensym("Reference"));
    t_object *first = shown();
    ASSERT_NE(first, nullptr) << "an unsaved patcher with nothing selected still gets a sidebar";
    EXPECT_EQ(object_attr_getsym(controller, gensym("activeviewname")), gensym("Reference"));
    drawercontroller_clicked(controller, gensym("Reference"));
    EXPECT_EQ(shown(), first) << "nothing selected: the same sidebar again";
    t_object *box = make_text("@vylclass tui @patching_rect 10 10 40 20");
    ASSERT_NE(box, nullptr);
    t_atom selected;
    atom_setobj(&selected, box);
    object_attr_setvalueof(view, gensym("selectedboxes"), 1, &selected);
    // The first sidebar goes as the new one is made, which may then take
    // its place in memory.
    FreeWatch *watch = watch_free_of(first);
    drawercontroller_clicked(controller, gensym("Reference"));
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(watch->freed) << "a selected object's name makes a new sidebar";
    object_free(watch);
}

TEST_F(DrawerController, NewAndHelpPatchersShowTheSidebarUntilSwitchedOff)
{
    for (const char *name : {"newpatchershowsdrawer", "helppatchershowsdrawer"}) {
        EXPECT_EQ(preferences_getchar(name), 1) << name;
        preferences_setchar(name, 0);
        EXPECT_EQ(preferences_getchar(name), 0) << name;
        preferences_setchar(name, 1);
    }
}

TEST_F(DrawerController, TheDrawerWidthIsThePreferenceUnlessTheViewHasItsOwn)
{
    // A view without a window keeps no width of its own: the preference,
    // 400 until it is set.
    t_object *bare = bare_view();
    t_atom owner;
    atom_setobj(&owner, bare);
    auto *free_controller =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("drawercontroller"), 1, &owner));
    ASSERT_NE(free_controller, nullptr);
    EXPECT_EQ(object_attr_getlong(free_controller, gensym("drawerwidth")), 400);
    object_attr_setlong(free_controller, gensym("drawerwidth"), 350);
    EXPECT_EQ(preferences_getlong("drawerwidth"), 350);
    EXPECT_EQ(object_attr_getlong(free_controller, gensym("drawerwidth")), 350);
    // A view with a width of its own (a window that cannot be resized has
    // one): that width holds, and dragging its drawer leaves the
    // preference alone.
    rec(bare)->drawerwidth = 600;
    EXPECT_EQ(object_attr_getlong(free_controller, gensym("drawerwidth")), 600);
    object_attr_setlong(free_controller, gensym("drawerwidth"), 500);
    EXPECT_EQ(preferences_getlong("drawerwidth"), 350);
    rec(bare)->drawerwidth = 0;
    object_attr_setlong(free_controller, gensym("drawerwidth"), 400);
    object_free(free_controller);
    object_free(bare);
}

namespace {

/* A patcher's associated object with tabs of its own, which handles the
   clicks on the first of them. */
struct TabOwner {
    t_object ob;
    t_symbol *tabs[2];
    long tabcount;
    t_symbol *clicked;
};

t_object *tab_owner()
{
    static t_class *c = [] {
        t_class *made = class_new("tdrawertabowner", nullptr, nullptr, sizeof(TabOwner), nullptr, 0);
        class_addattr(made, attr_offset_array_new("drawertabs", gensym("symbol"), 2, 0, nullptr, nullptr,
                                                  long(offsetof(TabOwner, tabcount)), long(offsetof(TabOwner, tabs))));
        class_addmethod(made, as_method(+[](TabOwner *x, t_object *, t_symbol *tab, long *handled) {
                            x->clicked = tab;
                            *handled = tab == x->tabs[0];
                        }),
                        "drawertabclicked", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<TabOwner *>(object_alloc(c));
    x->tabs[0] = gensym("Notes");
    x->tabs[1] = gensym("Vyl");
    x->tabcount = 2;
    return &x->ob;
}

std::vector<std::string> tabs_of(t_object *controller)
{
    long count = 0;
    t_atom *atoms = nullptr;
    object_attr_getvalueof(controller, gensym("tabs"), &count, &atoms);
    std::vector<std::string> names;
    for (long i = 0; i < count; ++i)
        names.push_back(atom_getsym(atoms + i)->s_name);
    sysmem_freeptr(atoms);
    return names;
}

} // namespace

TEST_F(DrawerController, TheTabsAreTheAssociatedObjectsWhichHearsOfClicksFirst)
{
    const std::vector<std::string> all = {"Inspector", "Reference", "Vyl", "Lessons", "Snapshots", "Mappings", "Search"};
    EXPECT_EQ(tabs_of(controller), all);
    t_object *owner = tab_owner();
    object_method(patcher, gensym("setassoc"), owner);
    EXPECT_EQ(tabs_of(controller), (std::vector<std::string>{"Notes", "Vyl"}));
    // Its own tab it handles: nothing else happens but the name.
    drawercontroller_clicked(controller, gensym("Notes"));
    EXPECT_EQ(reinterpret_cast<TabOwner *>(owner)->clicked, gensym("Notes"));
    EXPECT_EQ(object_attr_getsym(controller, gensym("activeviewname")), gensym("Notes"));
    EXPECT_EQ(shown(), nullptr);
    // One it leaves alone is the controller's again.
    drawercontroller_clicked(controller, gensym("Reference"));
    EXPECT_EQ(reinterpret_cast<TabOwner *>(owner)->clicked, gensym("Reference"));
    EXPECT_NE(shown(), nullptr) << "the Reference tab shows its sidebar";
    object_method(patcher, gensym("setassoc"), nullptr);
    object_free(owner);
}

TEST_F(DrawerController, TheSidebarPreferencesAreListedUnderTheirCategories)
{
    struct Expected {
        const char *name, *category;
    };
    for (const Expected &e : {Expected{"newpatchershowsdrawer", "Interface"},
                              Expected{"helppatchershowsdrawer", "Interface"}, Expected{"drawerwidth", "Drawer"}}) {
        t_symbol *category = nullptr;
        long count = 0;
        t_atom *atoms = nullptr;
        if (class_attr_attr_getvalueof(preferences_class(), gensym(e.name), gensym("category"), &count, &atoms) ==
                KERNEL_ERR_NONE &&
            count > 0)
            category = atom_getsym(atoms);
        sysmem_freeptr(atoms);
        EXPECT_EQ(category, gensym(e.category)) << e.name;
    }
}
