// Drags in a patcher window on a desktop managed by openbox, with the
// server's pointer.  A toolbar item dragged out of its toolbar (which holds
// the drag) shows a 24 by 24 image under the pointer; let go away from the
// item's icon, it runs nothing, where a plain click runs its command.  A
// draggable colour well in the locked canvas starts a drag that the canvas
// holds, with an image as high as the well.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "display_waits.h"
#include "toolkit_application.h"
#include "vyl/internal/colorwell.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jtoolbar.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/patcherview.h"
#include "vyl/jcommand.h"
#include "vyl/jpatcher.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"

namespace {

/* What the command's target heard. */
int s_runs = 0;

void register_target()
{
    static t_object *target = [] {
        t_class *c = class_new("tdragtarget", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(c, as_method(+[](t_object *, t_symbol *, long, t_atom *) { ++s_runs; }), "tdragcmd",
                        ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
        return static_cast<t_object *>(object_alloc(c));
    }();
    gensym("tdragtarget")->s_thing = target;
}

/* The visible desktop windows of that size. */
int windows_sized(int width, int height)
{
    int found = 0;
    auto &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (juce::Component *c = desktop.getComponent(i);
            c->isVisible() && c->getWidth() == width && c->getHeight() == height)
            ++found;
    return found;
}

class WindowDrags : public vyl::tests::ToolkitApplication {
protected:
    void SetUp() override
    {
        ToolkitApplication::SetUp();
        for (auto init : {jwind_initclass, patcherview_initjuce, patcherview_initclass, colorwell_initclass})
            init();
        register_target();
        s_runs = 0;
        define_toolbar();
        patcher = open_patcher_window("@defrect 200 150 500 400", &view);
        ASSERT_NE(patcher, nullptr);
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override
    {
        editorsupport::xdotool("mouseup 1 mousemove 5 5");
        editorsupport::run_until([] { return windows_sized(24, 24) == 0; }, 2000);
        object_free(patcher);
        ToolkitApplication::TearDown();
    }
    // The editor's bottom toolbar: one command that may be dragged out,
    // with an icon written to the default folder.
    void define_toolbar()
    {
        std::ofstream(home.path() + "/dragicon.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
               "<rect x=\"3\" y=\"3\" width=\"10\" height=\"10\" fill=\"#000000\"/></svg>";
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS] = {};
        path_frompathname(home.path().c_str(), &path, rest);
        path_setdefault(path, 0);
        jmenu_init();
        if (!jcommand_lookup(gensym("tdragcmd"))) {
            t_symbol *e = gensym("");
            jcommand_new(gensym("tdragcmd"), gensym("Drag Me"), gensym("tdragtarget"), e, e, e, e, e, 0x400, 0,
                         gensym("dragicon.svg"), nullptr, nullptr, nullptr, e, e, 0, nullptr);
            t_atom name;
            atom_setsym(&name, gensym("tdragcmd"));
            jtoolbar_new(gensym("tdragbottom"), 1, &name);
            jtoolbargroup_new(gensym("patchereditor"), gensym("tdragbottom"), nullptr, nullptr, nullptr);
        }
    }
    // The item's centre on the screen, once the window shows it.
    juce::Point<int> item_centre()
    {
        t_rect r{};
        dispatch_until([&] {
            object_method(view, gensym("gettoolbaritemscreenbounds"), gensym("tdragcmd"), &r);
            return r.width > 0;
        });
        return {int(r.x + r.width / 2), int(r.y + r.height / 2)};
    }
    static void pointer(juce::Point<int> p, const std::string &then = "")
    {
        editorsupport::xdotool("mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + then);
    }

    t_object *patcher = nullptr, *view = nullptr;
};

TEST_F(WindowDrags, ADragShowsASmallImageAndALetGoAwayFromTheIconRunsNothing)
{
    const juce::Point<int> centre = item_centre();
    ASSERT_GT(centre.x, 0) << "no item on the bottom toolbar";
    // A plain click runs the command (a busy server may lose the first).
    for (int attempt = 0; attempt < 3 && s_runs == 0; ++attempt) {
        pointer(centre, "click 1");
        editorsupport::run_until([] { return s_runs > 0; }, 1000);
    }
    ASSERT_EQ(s_runs, 1);

    // Pressed and dragged along the toolbar, away from the icon.
    pointer(centre, "mousedown 1");
    bool shown = false;
    for (int step = 1; step <= 10 && !shown; ++step) {
        pointer(centre + juce::Point<int>(5 * step, 0));
        shown = editorsupport::run_until([] { return windows_sized(24, 24) > 0; }, 150);
    }
    ASSERT_TRUE(shown) << "no 24 by 24 drag image";
    pointer(centre + juce::Point<int>(60, 0), "mouseup 1");
    EXPECT_TRUE(editorsupport::run_until([] { return windows_sized(24, 24) == 0; }, 2000));
    editorsupport::run_until([] { return false; }, 300);
    EXPECT_EQ(s_runs, 1) << "a let go away from the icon clicked the item";
}

TEST_F(WindowDrags, ADraggableWellsDragIsHeldByTheCanvas)
{
    t_object *well = newobject_sprintf(patcher, "@vylclass colorwell @patching_rect 100 40 30 30 @draggable 1");
    ASSERT_NE(well, nullptr);
    object_attr_setlong(view, gensym("locked"), 1); // the well takes the pointer itself
    void *component = nullptr;
    object_method(view, gensym("patchercomponent"), &component);
    auto *canvas = dynamic_cast<juce::DragAndDropContainer *>(static_cast<juce::Component *>(component));
    ASSERT_NE(canvas, nullptr) << "the canvas is no drag container";
    bool dragging = false;
    // The window manager may still move the new window: the press goes to
    // where the well is now, again until the drag starts.
    for (int attempt = 0; attempt < 3 && !dragging; ++attempt) {
        t_rect r{};
        object_attr_get_rect(view, gensym("rect"), &r);
        const juce::Point<int> at(int(r.x) + 115, int(r.y) + 55);
        pointer(at, "mousedown 1");
        for (int step = 1; step <= 8 && !dragging; ++step) {
            pointer(at + juce::Point<int>(4 * step, 4 * step));
            dragging = editorsupport::run_until([&] { return canvas->isDragAndDropActive(); }, 100);
        }
        if (!dragging)
            editorsupport::xdotool("mouseup 1");
    }
    ASSERT_TRUE(dragging) << "no drag of the well";
    EXPECT_EQ(windows_sized(30, 30), 1) << "an image as high as the well";
    // Let go outside the window, where nothing takes the drop.
    editorsupport::xdotool("mousemove 5 5 mouseup 1");
    EXPECT_TRUE(editorsupport::run_until([&] { return !canvas->isDragAndDropActive(); }, 2000));
}

} // namespace
