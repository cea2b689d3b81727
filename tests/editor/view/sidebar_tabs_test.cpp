// In patcher windows on a desktop of fake windows: a sidebar tab's
// command (the Mappings tab's here, with a stand-in for the parameters'
// mapping window) opens the drawer on its tab from any tab's view and
// ticks its menu item; chosen again it closes the drawer, a third time it
// opens the same view again; forced, an open tab stays; a window that
// cannot grow disables every sidebar command; without a mapping window
// the tab is only recorded as chosen.
#include <gtest/gtest.h>

#include "fake_windows.h"
#include "recording_hub.h"
#include "view_fixtures.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/sysmenu.h"

namespace {

using namespace viewtest;

class SidebarTabs : public ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        sysmenu_initclass();
        jcommand_initclass();
        jmenu_initclass();
    }
    // Commands are typed messages with an answer.
    static void send(t_object *view, const char *command)
    {
        t_atom rv;
        object_method_typed(view, gensym(command), 0, nullptr, &rv);
    }
    static long enabled(t_object *view, const char *command)
    {
        return patcherview_updatecommand(view, gensym(command));
    }

    editorsupport::FakeDesktop desktop; // the windows' flags
};

} // namespace

namespace {

/* The mapping window the parameters would make: its view, a view of a
   patcher of its own, is what the sidebar shows; closing the view frees
   that patcher, the view and the window it keeps. */
struct MapWindow {
    t_object ob;
    t_object *patcher;
};

t_object *s_mapwindow_patcher = nullptr; // the patcher the last maker was given
long s_mapwindows_made = 0;

t_object *make_mapwindow(t_object *patcher)
{
    static t_class *c = [] {
        t_class *made = class_new("tmapwindow", nullptr, nullptr, sizeof(MapWindow), nullptr, 0);
        class_addmethod(made, as_method(+[](MapWindow *x, void *) -> void * {
                            t_atom args[2];
                            atom_setobj(args, x->patcher);
                            atom_setsym(args + 1, gensym(""));
                            return object_new_typed(gensym("nobox"), gensym("patcherview"), 2, args);
                        }),
                        "makepatcherview", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    s_mapwindow_patcher = patcher;
    ++s_mapwindows_made;
    auto *x = static_cast<MapWindow *>(object_alloc(c));
    x->patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    return &x->ob;
}

} // namespace

TEST_F(SidebarTabs, ASidebarTabCommandOpensItsTabTicksItAndClosesTheDrawerOnTheSecondChoice)
{
    jcommand_new(gensym("showmappings"), gensym("Mappings Sidebar"), gensym("owner"), nullptr, nullptr, nullptr, nullptr,
                 gensym(""), 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    drawercontroller_set_mappings_maker(make_mapwindow);
    s_mapwindows_made = 0;
    t_object *root = view_of(patcher);
    t_object *controller = rec(root)->drawercontroller;
    object_attr_setlong(rec(root)->wind, gensym("hasgrow"), 1); // a patcher window, which can be resized
    auto ticked = [] {
        long s = -1;
        jmenu_command_getstate(gensym("showmappings"), &s);
        return s;
    };
    EXPECT_EQ(0, enabled(root, "showmappings")) << "no parameter hub: no mappings";
    ASSERT_NE(nullptr, editorsupport::install_recording_hub(patcher, true));
    EXPECT_EQ(1, enabled(root, "showmappings"));
    EXPECT_EQ(0, ticked());

    // A tab's view sends it; the window's view carries it out.
    t_object *tab = view_of(patcher, {sym_atom("jwind"), obj_atom(rec(root)->wind)});
    ASSERT_NE(nullptr, tab);
    send(tab, "showmappings");
    EXPECT_TRUE(rec(root)->patcherframe->isDrawerOpen());
    EXPECT_EQ(gensym("Mappings"), object_attr_getsym(controller, gensym("activeviewname")));
    EXPECT_EQ(patcher, s_mapwindow_patcher) << "the mapping window of the current tab's patcher";
    t_object *shown = object_attr_getobj(controller, gensym("activeview"));
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(1, enabled(root, "showmappings"));
    EXPECT_EQ(1, ticked()) << "the drawer shows the tab: its item is ticked";
    long isopen = 0;
    EXPECT_EQ(1, patcherview_sidebartab_enable(root, gensym("showmappings"), gensym("Mappings"), 1, &isopen, 0, 0))
        << "open on the tab it answers 1 whatever the selection";
    EXPECT_EQ(1, isopen);
    EXPECT_EQ(0, patcherview_sidebartab_enable(root, gensym("showmappings"), gensym("Search"), 1, &isopen, 0, 0))
        << "another tab that needs a selection, with none";

    send(root, "showmappings");
    EXPECT_FALSE(rec(root)->patcherframe->isDrawerOpen()) << "the second choice closes the drawer";
    EXPECT_EQ(1, enabled(root, "showmappings"));
    EXPECT_EQ(0, ticked());
    send(root, "showmappings");
    EXPECT_TRUE(rec(root)->patcherframe->isDrawerOpen()) << "and the third opens it again";
    EXPECT_EQ(shown, object_attr_getobj(controller, gensym("activeview"))) << "on the same view";
    EXPECT_EQ(1, s_mapwindows_made);
    // Forced, an open tab stays open.
    patcherview_togglesidebar(root, [](t_object *c, void *) { drawercontroller_mappings(c); }, nullptr,
                              gensym("Mappings"), 1);
    EXPECT_TRUE(rec(root)->patcherframe->isDrawerOpen());

    // A window that cannot grow has no sidebar commands.
    object_attr_setlong(rec(root)->wind, gensym("hasgrow"), 0);
    EXPECT_EQ(0, enabled(root, "showmappings"));
    EXPECT_EQ(0, enabled(root, "showsidebarsearch"));
    object_free(tab);
    object_free(root);
    drawercontroller_set_mappings_maker(nullptr);
}

TEST_F(SidebarTabs, WithoutAMappingWindowTheMappingsTabIsOnlyRecorded)
{
    drawercontroller_set_mappings_maker(nullptr);
    t_object *root = view_of(patcher);
    ASSERT_NE(nullptr, editorsupport::install_recording_hub(patcher, true));
    send(root, "showmappings");
    EXPECT_EQ(gensym("Mappings"), object_attr_getsym(rec(root)->drawercontroller, gensym("activeviewname")));
    EXPECT_FALSE(rec(root)->patcherframe->isDrawerOpen());
    EXPECT_EQ(nullptr, object_attr_getobj(rec(root)->drawercontroller, gensym("activeview")));
    object_free(root);
}
