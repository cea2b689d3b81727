// The menu bar read from the shipped interface definition file, inside a
// document window on a real desktop: its menus, shortcuts typed on the
// keyboard reaching their commands (the application's "newpatcher", the
// front window's "save", also when the key comes before the toolkit has
// told the windows of a focus change), and a window that wants no menu bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "fake_windows.h"
#include "menu_bar_model.h"
#include "shipped_interface.h"
#include "toolkit_application.h"
#include "top_level_window.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jwind.h"
#include "vyl/eventcontext.h"

using editorsupport::TestOwner;
using vyl::app::VylTopLevelWindow;

namespace {

// Stands for the application object: keeps the messages and the context
// class each arrived in.
struct Recorder {
    t_object ob;
    std::vector<std::string> *heard;
};

t_class *recorder_class()
{
    static t_class *c = [] {
        t_class *made = class_new("menubartestrecorder", nullptr, nullptr, sizeof(Recorder), nullptr, 0);
        class_addmethod(made, as_method(+[](Recorder *x, t_symbol *s, long, t_atom *) {
                            t_eventcontext *context = eventcontext_get();
                            x->heard->push_back(std::string(s->s_name) + " " +
                                                std::to_string(context ? context->ec_class : -1));
                        }),
                        "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

class MenuBar : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        jwind_initclass();
        read_shipped_interface_once();
        jmenu_startup();
    }
    void TearDown() override
    {
        for (t_object *w : made)
            object_free(w);
        for (TestOwner *o : owners)
            object_free(o);
        sysmenu_clearbar();
        ToolkitApplication::TearDown();
    }
    t_object *window()
    {
        TestOwner *o = editorsupport::test_owner_new();
        const double r[] = {100, 100, 300, 200};
        std::copy(r, r + 4, o->windowrect);
        o->title = gensym("Untitled1");
        owners.push_back(o);
        t_atom a;
        atom_setobj(&a, o);
        auto *w = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        made.push_back(w);
        object_method(w, gensym("vis"));
        return w;
    }
    static VylTopLevelWindow &top(t_object *w)
    {
        return *static_cast<VylTopLevelWindow *>(vyl::windows::window_of(vyl::windows::jwind_of(w)));
    }
    std::vector<t_object *> made;
    std::vector<TestOwner *> owners;
};

TEST_F(MenuBar, TheWindowShowsTheFilesMenusAndAShortcutRunsItsCommand)
{
    t_object *w = window();
    VylTopLevelWindow &t = top(w);
    ASSERT_NE(t.getMenuBarComponent(), nullptr);
    EXPECT_EQ(vyl::app::VylMenuModel::instance().getMenuBarNames(),
              juce::StringArray({"File", "Edit", "View", "Object", "Inspector", "Arrange", "Project", "Window", "Help"}));

    ASSERT_TRUE(dispatch_until([&] { return t.isShowing(); }));
    t.toFront(true);
    t.grabKeyboardFocus();
    dispatch_until([&] { return t.hasKeyboardFocus(true); });
    std::vector<std::string> heard;
    auto *recorder = static_cast<Recorder *>(object_alloc(recorder_class()));
    recorder->heard = &heard;
    t_object *app = gensym("vyl")->s_thing;
    gensym("vyl")->s_thing = &recorder->ob;
    ASSERT_EQ(std::system("xdotool key ctrl+n"), 0);
    dispatch_until([&] { return !heard.empty(); });
    gensym("vyl")->s_thing = app;
    object_free(recorder);
    EXPECT_EQ(heard, std::vector<std::string>{"newpatcher " + std::to_string(EVENTCONTEXT_CLASS_UI)});

    // "save" goes to the window in front, which asks its owner to save.
    owners.back()->rawsave = 1;
    const std::vector<std::string> &owner_heard = *owners.back()->heard;
    auto saved = [&] { return std::find(owner_heard.begin(), owner_heard.end(), "rawsave") != owner_heard.end(); };
    ASSERT_EQ(std::system("xdotool key ctrl+s"), 0);
    EXPECT_TRUE(dispatch_until(saved)) << "Ctrl+S saves the front window's document";

    // The window manager may raise another window without focusing it,
    // which makes that one the front window: a shortcut is still for the
    // window it was typed in.
    TestOwner *raised_owner = editorsupport::test_owner_new();
    owners.push_back(raised_owner);
    raised_owner->rawsave = 1;
    t_atom of_raised;
    atom_setobj(&of_raised, raised_owner);
    auto *raised = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &of_raised));
    made.push_back(raised);
    object_attr_setobj(gensym("vyl")->s_thing, gensym("activewindow"), raised);
    owners[0]->heard->clear();
    ASSERT_EQ(std::system("xdotool key ctrl+s"), 0);
    EXPECT_TRUE(dispatch_until(saved)) << "Ctrl+S saves the document of the window it was typed in";
    EXPECT_EQ(std::count(raised_owner->heard->begin(), raised_owner->heard->end(), "rawsave"), 0);

    // On a busy main thread the toolkit's word that a window became active
    // (from a timer) comes after a key typed into it: the application
    // still takes the window before as active, and the key's command must
    // not go there.
    t_object *before = window();
    ASSERT_TRUE(dispatch_until([&] { return top(before).isShowing(); }));
    t.toFront(true);
    t.grabKeyboardFocus();
    ASSERT_TRUE(dispatch_until([&] { return object_attr_getobj(app, gensym("activewindow")) == w; }));
    object_attr_setobj(app, gensym("activewindow"), before);
    owners.front()->heard->clear();
    owners.back()->rawsave = 1;
    const std::vector<std::string> &before_heard = *owners.back()->heard;
    ASSERT_EQ(std::system("xdotool key ctrl+s"), 0);
    EXPECT_TRUE(dispatch_until(saved)) << "Ctrl+S saves the document it was typed in";
    EXPECT_EQ(std::count(before_heard.begin(), before_heard.end(), "rawsave"), 0);
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), w);

    object_attr_setlong(w, gensym("hasmenu"), 0);
    EXPECT_EQ(t.getMenuBarComponent(), nullptr);
    object_attr_setlong(w, gensym("hasmenu"), 1);
    object_method(gensym("vyl")->s_thing, gensym("hidemenubar"));
    EXPECT_EQ(t.getMenuBarComponent(), nullptr) << "\"hidemenubar\" hides every bar";
    object_method(gensym("vyl")->s_thing, gensym("showmenubar"));
    EXPECT_NE(t.getMenuBarComponent(), nullptr);
}

} // namespace
