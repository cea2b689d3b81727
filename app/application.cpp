/*
 * VylApplication (see application.h).  The early start-up runs from the
 * toolkit's question whether more than one instance may run, which it
 * asks before anything else, so the kernel and the application object
 * exist before any other member runs.  The system's quit request (a
 * signal, quit_signals.h) is taken by a toolkit timer on the message
 * thread.
 */
#include "application.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "headless.h"
#include "mapping_calls.h"
#include "midi_activity.h"
#include "console_echo.h"
#include "file_panels.h"
#include "native_alerts.h"
#include "patcherview_event_contexts.h"
#include "quit_signals.h"
#include "x11_key_state.h"
#include "vyl/internal/web_engine.h"
#include "vyl/internal/vylapplication.h"
#include "toolkit_host.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/colorpalettes.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/vylworkspace.h"
#include "vyl/internal/editor_dialogs.h"
#include "vyl/internal/key.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/modifierkeys.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathlist.h"
#include "vyl/internal/parameter.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/startup.h"
#include "interface_slots.h"
#include "menu_bar_model.h"
#include "vyl/internal/patcherview.h"
#include "vyl/parameter.h"
#include "top_level_window.h"
#include "vyl/vyl.h"

namespace {

bool s_quit_after_load = false;

void store_command_line(const juce::StringArray &parameters)
{
    vylapp_setcommandline(parameters.joinIntoString(" ").toRawUTF8());
}

std::vector<std::string> to_strings(const juce::StringArray &arguments)
{
    std::vector<std::string> out;
    for (const juce::String &a : arguments)
        out.emplace_back(a.toStdString());
    return out;
}

/* The toolkit's modifier flags held now, read on its own thread only. */
long toolkit_modifiers()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return -1;
    return juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags();
}

/* Standard output hears every post from the early start-up to the end of
   the shutdown. */
std::optional<vyl::app::ConsoleEcho> s_echo;

void flush_echo()
{
    if (s_echo)
        s_echo->flush();
}

/* Every 20 ms on the message thread: the console's export, the system's
   quit request (this is the main thread's quit point), and the quiet that
   ends a run asked to quit after its load (two looks in a row at passes
   that ran no queue). */
class Watcher : public juce::Timer {
public:
    explicit Watcher(VylApplication &app) : m_app(app) { startTimer(20); }
    ~Watcher() override
    {
        stopTimer();
        flush_echo();
    }

    void timerCallback() override
    {
        flush_echo();
        if (vyl::app::take_quit_request())
            quit_for_signal();
        if (!s_quit_after_load || m_quitting)
            return;
        auto *pump = vyl::appshell::vylapplication_handler();
        if (!pump)
            return;
        m_idle = m_midi.busy() || pump->servedQueues() ? 0 : m_idle + 1;
        pump->triggerSchedPoll(); // keeps passes coming, so the next look sees a fresh one
        if (m_idle >= 2) {
            m_quitting = true;
            m_app.systemRequestedQuit();
        }
    }

private:
    /* A signal is not a person: with unsaved edits nobody is asked, the
       edits are kept for the next launch, which offers them, and the run
       ends; without, the application quits as the desktop asks it to. */
    void quit_for_signal()
    {
        if (vylworkspace_keepchanges(vylworkspace_getglobal()) > 0)
            vyl::app::end_for_quit_signal();
        else
            m_app.systemRequestedQuit();
    }

    VylApplication &m_app;
    vyl::app::MidiActivity m_midi;
    int m_idle = 0;
    bool m_quitting = false;
};

} // namespace

namespace vyl::app {

void set_quit_after_load(bool on)
{
    s_quit_after_load = on;
}

} // namespace vyl::app

VylApplication::VylApplication(StartupPhases startupPhases) : phases(startupPhases) {}

StartupPhases VylApplication::systemPhases()
{
    return {vyl_early_startup, vyl_startup, vyl_shutdown};
}

VylApplication::~VylApplication() = default;

const juce::String VylApplication::getApplicationName()
{
    return "Vyl";
}

const juce::String VylApplication::getApplicationVersion()
{
    return "6.0";
}

bool VylApplication::moreThanOneInstanceAllowed()
{
    if (!earlyStartupHasRun) {
        earlyStartupHasRun = true;
        s_echo.emplace();
        modifierkeys_setreader(toolkit_modifiers);
        modifierkeys_setheld(juce::ModifierKeys::getCurrentModifiersRealtime().getRawFlags());
        phases.early();
        juce::Desktop::getInstance();
    }
    return true;
}

void VylApplication::initialise(const juce::String &)
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
    juce::StringArray parameters = getCommandLineParameterArray();
    store_command_line(parameters);
    vyl::app::catch_quit_signals();
    vyl::app::install_file_panels();
    vyl::app::install_native_alerts();
    vyl::app::install_key_state();
    // Web pages are shown in windowed runs only.
    web_engine_permit(true);
    editor_install_dialogs();
    pumpHost = std::make_unique<vyl::app::ToolkitPumpHost>();
    vyl::appshell::vylapplication_sethost(pumpHost->host());
    vyl::app::install_patcherview_event_contexts();
    vyl::app::fill_interface_slots();
    vyl::app::install_toolkit_desktop();
    vyl::app::install_menu_bar();
    vyl::app::fill_window_slots();
    // The colour popup's host palettes are built while the classes are.
    long hostcolours = 0;
    while (*sorn_default_color_symbol(hostcolours)->s_name)
        ++hostcolours;
    colorpopup_set_host_colors(sorn_default_color_rgba, hostcolours);
    startupHasRun = true;
    if (phases.main() != 0) {
        quit();
        return;
    }
    // The start-up made the box and cord classes; the editor gives them
    // their painting.
    editor_init();
    editor_set_key_calls(vyl_unicodekeydown_flags, vyl_unicodekeyup_flags);
    editor_set_host_palette(sorn_default_color_rgba);
    editor_set_parameter_calls(parameter_api_objectisparameter, parameter_api_getparamname);
    vyl::app::install_mapping_calls();
    vylapplication_init();
    vylserver_getremoteurl(); // "/sms PORT" listens from launch
    // The patchers of the last run come back before the ones asked for now.
    vylworkspace_launch();
    watcher = std::make_unique<Watcher>(*this);
    const vyl::app::Opened opened = processCommandLine(parameters);
    setApplicationReturnValue(vyl::app::exit_status(opened));
    // The Console (unless the person closed it last time), so that a start
    // without files still shows a window with the menu bar.
    vylwindow_mayshow();
    // A start without files shows the start-up tour, once.
    if (opened.named == 0)
        if (t_object *app = gensym("vyl")->s_thing)
            object_method(app, gensym("startuptour"));
}

vyl::app::Opened VylApplication::processCommandLine(const juce::StringArray &arguments)
{
    return vyl::app::open_arguments(to_strings(arguments));
}

void VylApplication::anotherInstanceStarted(const juce::String &commandLine)
{
    vyl::app::open_arguments(vyl::app::split_command_line(commandLine.toStdString()));
}

void VylApplication::systemRequestedQuit()
{
    if (t_object *app = gensym("vyl")->s_thing)
        object_method_typed(app, gensym("quit"), 0, nullptr, nullptr);
}

void VylApplication::shutdown()
{
    // The web engine ends first, while the objects its pages talk to live.
    vyl_cef_shutdown(1);
    watcher.reset();
    vylapplication_shutdown();
    vyl::app::remove_patcherview_event_contexts();
    if (startupHasRun) {
        phases.shutdown();
        patcherview_uninitjuce();
        colorpopup_freepalettes(); // built when the colour popup's class was
    }
    s_echo.reset();
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void VylApplication::globalFocusChanged(juce::Component *)
{
    bool foreground = juce::Process::isForegroundProcess();
    if (!foreground && !wasInBackground) {
        wasInBackground = true;
        hideAllTemporaryWindows();
    } else if (foreground && wasInBackground) {
        wasInBackground = false;
    }
}

void VylApplication::hideAllTemporaryWindows()
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int k = desktop.getNumComponents() - 1; k >= 0; --k) {
        juce::Component *c = desktop.getComponent(k);
        juce::ComponentPeer *peer = c ? c->getPeer() : nullptr;
        if (peer && (peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary))
            c->setVisible(false);
    }
}

juce::Component *VylApplication::findAcceptableComponentAt(juce::Point<int> screenPoint,
                                                           const std::function<bool(juce::Component *)> &accept)
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int k = desktop.getNumComponents() - 1; k >= 0; --k) {
        juce::Component *c = desktop.getComponent(k);
        juce::Point<int> local = c->getLocalPoint(nullptr, screenPoint);
        if (c->getLocalBounds().contains(local))
            return getAcceptableComponentAt(c, local.x, local.y, accept);
    }
    return nullptr;
}

juce::Component *getAcceptableComponentAt(juce::Component *component, int x, int y,
                                          const std::function<bool(juce::Component *)> &accept)
{
    if (!component || !component->isVisible() || !component->getLocalBounds().contains(x, y))
        return nullptr;
    for (int k = component->getNumChildComponents() - 1; k >= 0; --k) {
        juce::Component *child = component->getChildComponent(k);
        if (juce::Component *found = getAcceptableComponentAt(child, x - child->getX(), y - child->getY(), accept))
            return found;
    }
    return accept(component) ? component : nullptr;
}

juce::File VylApplication::getJuceFileFromVylPath(short path, const char *name)
{
    char full[MAX_PATH_CHARS] = "";
    char conformed[MAX_PATH_CHARS] = "";
    if (path_topathname(path, name ? name : "", full) != 0 || path_nameconform(full, conformed, 3, 3) != 0 ||
        conformed[0] != '/')
        return {};
    return juce::File(juce::String::fromUTF8(conformed));
}

namespace {

void scan_fonts(short folder)
{
    juce::File fonts = VylApplication::getJuceFileFromVylPath(folder, "");
    if (fonts.isDirectory())
        juce::Typeface::scanFolderForFonts(fonts);
}

} // namespace

/* The "fonts" folder of the support folder, then each installed package's. */
void VylApplication::addPrivateFonts()
{
    t_pathid fonts = 0;
    if (const t_pathid support = path_getsupportpath(); support && path_getpath(support, "fonts", &fonts) == 0)
        scan_fonts(static_cast<short>(fonts));
    if (t_linklist *packages = packages_createsubpathlist("fonts", 0)) {
        for (t_atom_long i = 0; i < linklist_getsize(packages); ++i)
            scan_fonts(static_cast<short>(reinterpret_cast<t_ptr_int>(linklist_getindex(packages, i))));
        object_free(packages);
    }
}

juce::JUCEApplicationBase *juce_CreateApplication()
{
    return new VylApplication();
}

int vyl_run_windowed(int argc, char *argv[])
{
    juce::JUCEApplicationBase::createInstance = &juce_CreateApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char **>(argv));
}
