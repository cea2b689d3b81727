// What a patcher view paints over a toolbar icon ("paintovericon"), drawn
// into an image: the Console tab button's badge while unseen output waits
// (the error colour when an error is among it, none once the drawer shows
// that tab or in a window without a sidebar), and the progress bars of the
// owner's and the plug-in scan's percentages, with nothing drawn for an
// inactive window, an unknown command or a finished scan.  And the text a
// view puts into its window's sidebar search field, from any of its tabs.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "fake_windows.h"
#include "view_fixtures.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jtoolbar.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/patcherview.h"

namespace {

using namespace viewtest;

constexpr int k_icon = 40;

/* An object answering a percentage message with a set value. */
struct PercentSource {
    t_object ob;
    t_atom_long percent;
};

/* One class per message, made on first use. */
t_object *percent_source(const char *message, t_atom_long percent)
{
    static std::map<std::string, t_class *> classes;
    t_class *&c = classes[message];
    if (!c) {
        c = class_new(message, nullptr, nullptr, sizeof(PercentSource), nullptr, 0);
        class_addmethod(c, as_method(+[](PercentSource *x) -> void * {
                            return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->percent));
                        }),
                        message, ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), c);
    }
    auto *x = static_cast<PercentSource *>(object_alloc(c));
    x->percent = percent;
    return &x->ob;
}

class ToolbarItems : public ViewTest {
protected:
    // The badges' colours, each its own so that a swapped one shows.
    static void SetUpTestSuite()
    {
        ViewTest::SetUpTestSuite();
        const struct {
            const char *id;
            t_jrgba rgba;
        } colours[] = {{"toolbar_badge", {0.9, 0.1, 0.1, 1}},
                       {"toolbar_enabled_off", {0.2, 0.2, 0.2, 1}},
                       {"toolbar_background_active", {0.9, 0.9, 0.9, 1}}};
        jcolor_initclass();
        for (const auto &c : colours)
            if (!jcolor_lookup(gensym(c.id)))
                jcolor_new(gensym(c.id), &c.rgba, &c.rgba, 0, c.id, "Toolbars");
    }
    /* The icon's overlay on a transparent image, or on a white one to
       read the bars' colours as they show. */
    static juce::Image paint(t_object *view, const char *command, long active = 1, bool onWhite = false)
    {
        juce::Image image(juce::Image::ARGB, k_icon, k_icon, true);
        juce::Graphics g(image);
        if (onWhite)
            g.fillAll(juce::Colours::white);
        object_method(view, gensym("paintovericon"), gensym(command), reinterpret_cast<void *>(t_ptr_int(active)),
                      reinterpret_cast<void *>(t_ptr_int(1)), &g, reinterpret_cast<void *>(t_ptr_int(k_icon)),
                      reinterpret_cast<void *>(t_ptr_int(k_icon)));
        return image;
    }
    static bool blank(const juce::Image &image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() != 0)
                    return false;
        return true;
    }
    // The centre of the badge, at (0.6 + 0.33 / 2) w across, 0.1 h + 0.33 w / 2 down.
    static juce::Colour badge_centre(const juce::Image &image)
    {
        return image.getPixelAt(int(0.765f * k_icon), int(0.265f * k_icon));
    }
    // Along the middle of the bar, 0.725 h + 2 down, at a fraction of the track.
    static juce::Colour bar_at(const juce::Image &image, float fraction)
    {
        return image.getPixelAt(int((0.1f + 0.8f * fraction) * k_icon), int(0.725f * k_icon) + 2);
    }
    static juce::Colour track_colour()
    {
        return juce::Colours::white.overlaidWith(juce::Colours::skyblue.withAlpha(0.8f));
    }
    static juce::Colour bar_colour()
    {
        return track_colour().overlaidWith(juce::Colours::cyan.withAlpha(0.9f));
    }
    static juce::Colour named(const char *name)
    {
        juce::Colour c = juce::Colours::black;
        jcolor_getjucecolor(gensym(name), c);
        return c;
    }
    static bool near(juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) < 8 && std::abs(a.getGreen() - b.getGreen()) < 8 &&
               std::abs(a.getBlue() - b.getBlue()) < 8;
    }
    // A patcher window's view, which has a sidebar.
    t_object *window_view()
    {
        t_object *view = view_of(patcher);
        object_attr_setlong(rec(view)->wind, gensym("hasgrow"), 1);
        return view;
    }
    static void console(t_object *view, t_atom_long data)
    {
        object_notify(view, gensym("vylwindow_updated"), reinterpret_cast<void *>(data));
    }

    editorsupport::FakeDesktop desktop; // the windows' flags
};

} // namespace

TEST_F(ToolbarItems, TheConsoleTabButtonCarriesABadgeWhileOutputIsUnseen)
{
    t_object *view = window_view();
    EXPECT_TRUE(blank(paint(view, "openvylwindowsidebar"))) << "nothing posted";

    console(view, 1);
    juce::Image posted = paint(view, "openvylwindowsidebar");
    EXPECT_TRUE(near(badge_centre(posted), named("toolbar_enabled_off")));
    EXPECT_EQ(255, badge_centre(posted).getAlpha());
    EXPECT_TRUE(blank(paint(view, "openvylwindowsidebar", 0))) << "an inactive window paints nothing";

    console(view, -1);
    EXPECT_TRUE(near(badge_centre(paint(view, "openvylwindowsidebar")), named("toolbar_badge"))) << "an error";

    console(view, 0);
    EXPECT_TRUE(blank(paint(view, "openvylwindowsidebar"))) << "everything seen";

    console(view, 1);
    object_attr_setlong(rec(view)->wind, gensym("hasgrow"), 0);
    EXPECT_TRUE(blank(paint(view, "openvylwindowsidebar"))) << "a window without a sidebar";
    object_free(view);
}

TEST_F(ToolbarItems, NoBadgeWhileTheDrawerShowsTheConsoleTab)
{
    t_object *view = window_view();
    console(view, -1);
    t_object *controller = rec(view)->drawercontroller;
    drawercontroller_vylwindow(controller);
    ASSERT_TRUE(rec(view)->patcherframe->isDrawerOpen());
    ASSERT_EQ(gensym("Vyl"), object_attr_getsym(controller, gensym("activeviewname")));
    EXPECT_TRUE(blank(paint(view, "openvylwindowsidebar")));
    object_free(view);
}

TEST_F(ToolbarItems, ProgressBarsFillToTheOwnersPercentage)
{
    t_object *view = window_view();
    t_object *owner = percent_source("getstatuspercent", 25);
    object_attr_setobj(view, gensym("owner"), owner);
    juce::Image quarter = paint(view, "quopstatus", 1, true);
    EXPECT_TRUE(near(bar_at(quarter, 0.1f), bar_colour())) << "the bar";
    EXPECT_TRUE(near(bar_at(quarter, 0.4f), track_colour())) << "the track beyond it";
    EXPECT_TRUE(near(quarter.getPixelAt(k_icon / 2, k_icon / 4), juce::Colours::white)) << "the icon above it";
    EXPECT_TRUE(blank(paint(view, "quopremotebuild"))) << "an owner without a remote build";
    EXPECT_TRUE(blank(paint(view, "newobject"))) << "no overlay for other commands";
    object_attr_setobj(view, gensym("owner"), nullptr);
    object_free(view);
    object_free(owner);
}

TEST_F(ToolbarItems, ThePluginScanShowsItsProgressUntilItsLastStep)
{
    t_object *view = window_view();
    t_symbol *vyl = gensym("vyl");
    t_object *app = vyl->s_thing;
    struct ScanCase {
        t_atom_long percent;
        bool bar;
    };
    for (const ScanCase &c : {ScanCase{0, true}, ScanCase{98, true}, ScanCase{99, false}, ScanCase{-1, false}}) {
        t_object *scanner = percent_source("vstscan_getprogress", c.percent);
        vyl->s_thing = scanner;
        EXPECT_EQ(c.bar, !blank(paint(view, "browser_plugin"))) << c.percent;
        if (c.bar) {
            juce::Image image = paint(view, "browser_plugin", 1, true);
            EXPECT_TRUE(near(bar_at(image, 0.95f), c.percent == 98 ? bar_colour() : track_colour())) << c.percent;
        }
        vyl->s_thing = app;
        object_free(scanner);
    }
    object_free(view);
}

namespace {

/* A toolbar group whose only toolbar holds the sidebar's search field. */
t_symbol *search_toolbar_group()
{
    static t_symbol *const group = [] {
        jmenu_init();
        toolbarsearchbar_initclass();
        jcontrol_new(gensym("sidebarsearchbar"), gensym("Search"), gensym("toolbarsearchbar"), nullptr, nullptr, 200,
                     100, nullptr, nullptr, 0, gensym("Search"), 0, 0, 0);
        t_atom name;
        atom_setsym(&name, gensym("sidebarsearchbar"));
        jtoolbar_new(gensym("tisearchbar"), 1, &name);
        jtoolbargroup_new(gensym("tisearchgroup"), gensym("tisearchbar"), nullptr, nullptr, nullptr);
        return gensym("tisearchgroup");
    }();
    return group;
}

juce::TextEditor *text_editor_in(juce::Component *c)
{
    if (auto *editor = dynamic_cast<juce::TextEditor *>(c))
        return editor;
    for (int i = 0; c && i < c->getNumChildComponents(); ++i)
        if (juce::TextEditor *editor = text_editor_in(c->getChildComponent(i)))
            return editor;
    return nullptr;
}

} // namespace

TEST_F(ToolbarItems, TheSearchFieldOfTheWindowTakesTheTextFromAnyOfItsViews)
{
    t_object *view = window_view();
    EXPECT_EQ(0, patcherview_setsearchbartext(view, "osc")) << "no search field in the window's toolbars";
    EXPECT_EQ(0, patcherview_setsearchbartext(bare_view(), "osc")) << "no window";

    object_attr_setsym(view, gensym("toolbarid"), search_toolbar_group());
    object_attr_setlong(view, gensym("toolbarvisible"), 1);
    rec(view)->patcherframe->toolbarChanged();
    juce::TextEditor *field = text_editor_in(rec(view)->patcherframe->getToolbarItemForCommand(gensym("sidebarsearchbar")));
    ASSERT_NE(nullptr, field);

    EXPECT_EQ(1, patcherview_setsearchbartext(view, "osc"));
    EXPECT_EQ("osc", field->getText().toStdString());
    t_object *tab = view_of(patcher, {sym_atom("jwind"), obj_atom(rec(view)->wind)});
    field->clear();
    EXPECT_EQ(1, patcherview_setsearchbartext(tab, "gain")) << "a tab's view reaches its window's field";
    EXPECT_EQ("gain", field->getText().toStdString());
    object_free(tab);
    object_free(view);
}
