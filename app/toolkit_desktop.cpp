/*
 * The desktop behind the window objects in the windowed application: the
 * toolkit's top-level windows, of which the document windows lead to
 * their window objects.  Files are revealed and opened by programs started
 * with their arguments as they are, never through a shell, so no file
 * name can become a command.  The shell's pointer and temporary windows
 * are the toolkit's too.
 */
#include <algorithm>
#include <memory>
#include <vector>

#include "application.h"
#include "popup_holder_component.h"
#include "top_level_window.h"

#include "vyl/attr_args.h"
#include "vyl/jmouse.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/calendar_boxes.h"
#include "vyl/internal/calendar_grid.h"
#include "vyl/internal/colorpanel.h"
#include "vyl/internal/colorpopup.h"
#include "vyl/internal/colorwell.h"
#include "vyl/internal/svgcolor.h"
#include "vyl/internal/toolbar_controls.h"
#include "vyl/symbol.h"
#include "vyl/internal/interface_classes.h"
#include "vyl/internal/jdatatree.h"
#include "vyl/internal/jpatcherholder.h"
#include "vyl/internal/jpopupholder.h"
#include "vyl/internal/jbox_paint.h"
#include "vyl/internal/patcherview.h"

namespace vyl::app {
namespace {

class ToolkitDesktop : public vyl::windows::Desktop {
public:
    std::unique_ptr<vyl::windows::Window> makeWindow(t_jwind *jwind, t_object *owner) override
    {
        return std::make_unique<VylTopLevelWindow>(jwind, owner);
    }
    int count() override
    {
        return juce::TopLevelWindow::getNumTopLevelWindows();
    }
    t_jwind *at(int index) override
    {
        auto *window = dynamic_cast<VylTopLevelWindow *>(juce::TopLevelWindow::getTopLevelWindow(index));
        return window ? window->windowObject() : nullptr;
    }
    t_jwind *active() override
    {
        auto *window = dynamic_cast<VylTopLevelWindow *>(juce::TopLevelWindow::getActiveTopLevelWindow());
        return window ? window->windowObject() : nullptr;
    }
    t_rect mainUserArea() override
    {
        const auto *display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
        const juce::Rectangle<int> area = display ? display->userArea : juce::Rectangle<int>();
        return {static_cast<double>(area.getX()), static_cast<double>(area.getY()),
                static_cast<double>(area.getWidth()), static_cast<double>(area.getHeight())};
    }
    void reveal(const std::string &path) override
    {
        start({"xdg-open", juce::File(juce::String::fromUTF8(path.c_str())).getParentDirectory().getFullPathName()});
    }
    void openInEditor(const std::string &path, const std::string &editor) override
    {
        start({editor.empty() ? juce::String("xdg-open") : juce::String::fromUTF8(editor.c_str()),
               juce::String::fromUTF8(path.c_str())});
    }
    bool displaysHaveSeparateSpaces() override
    {
        return false;
    }
    std::unique_ptr<vyl::windows::Popup> makePopup(t_object *, t_object *view,
                                                   vyl::windows::PopupSettings &settings) override
    {
        return std::make_unique<JPopupHolderComponent>(view, settings);
    }

private:
    /* Finished programs are reaped at the next start. */
    void start(const juce::StringArray &arguments)
    {
        programs.erase(std::remove_if(programs.begin(), programs.end(), [](const auto &p) { return !p->isRunning(); }),
                       programs.end());
        auto program = std::make_unique<juce::ChildProcess>();
        if (program->start(arguments, 0))
            programs.push_back(std::move(program));
    }
    std::vector<std::unique_ptr<juce::ChildProcess>> programs;
};

} // namespace

bool jwind_isactivenonfloatingwindow(juce::TopLevelWindow *window)
{
    auto *document = dynamic_cast<VylTopLevelWindow *>(window);
    t_object *app = gensym("vyl")->s_thing;
    return document && app &&
           object_attr_getobj(app, gensym("activenonfloatingwindow")) ==
               vyl::windows::object_of(document->windowObject());
}

bool jwind_isfloating(juce::TopLevelWindow *window)
{
    auto *document = dynamic_cast<VylTopLevelWindow *>(window);
    return document && document->isFloating();
}

void install_toolkit_desktop()
{
    static ToolkitDesktop desktop;
    vyl::windows::set_desktop(&desktop);
    g_appshell_hooks.move_pointer = jmouse_setposition_global;
    g_appshell_hooks.hide_temporary_windows = VylApplication::hideAllTemporaryWindows;
}

void fill_window_slots()
{
    const struct {
        const char *name;
        t_interface_init init;
    } slots[] = {
        {"jwind_initclass", jwind_initclass},
        {"jpopupholder_initclass", jpopupholder_initclass},
        {"jpatcherholder_initclass", jpatcherholder_initclass},
        {"sornwind_initclass", sornwind_initclass},
        {"playcircle_initclass", playcircle_initclass},
        {"colorpopup_initclass", colorpopup_initclass},
        {"colorwell_initclass", colorwell_initclass},
        {"colorpanel_initclass", colorpanel_initclass},
        {"svgcolor_initclass", svgcolor_initclass},
        // The slot of the editor's value menus: the zoom and the export target.
        {"viewzoommenu_initclass", [] {
             viewzoommenu_initclass();
             quoptargetmenu_initclass();
         }},
        {"toolbarsearchbar_initclass", toolbarsearchbar_initclass},
        {"toolbartransport_initclass", toolbartransport_initclass},
        {"toolbartitle_initclass", toolbartitle_initclass},
        {"toolbarcalendar_initclass", toolbarcalendar_initclass},
        {"toolbarautosavesnapshot_initclass", toolbarautosavesnapshot_initclass},
        {"projectsave_initclass", projectsave_initclass},
        {"caption_initclass", caption_initclass},
        {"toolbarmeterslider_initclass", toolbarmeterslider_initclass},
        {"toolbaraudiopower_initclass", toolbaraudiopower_initclass},
        {"closebutton_initclass", closebutton_initclass},
        {"calendargrid_initclass", calendargrid_initclass},
        {"calendarstream_initclass", calendarstream_initclass},
        {"boxlayer_initclass", boxlayer_initclass},
        // The patcher views live in windows too: the toolkit's shared parts
        // (the look and feel, then the private fonts) first, then the view
        // and its sidebar controller.
        {"patcherview_initjuce", [] {
             patcherview_initjuce();
             VylApplication::addPrivateFonts();
         }},
        {"patcherview_initclass", patcherview_initclass},
        {"drawercontroller_initclass", drawercontroller_initclass},
        // The data tree's view is a toolkit tree in a box of a patcher view.
        {"jdatatree_initclass", jdatatree_initclass},
    };
    for (const auto &slot : slots)
        interface_classes_fill(slot.name, slot.init);
    // The calendar registers its popup with its own classes.
    g_appshell_hooks.calendarwindow_initclass = calendarwindow_initclass;
}

} // namespace vyl::app
