// The plug-in host's editor on a virtual X server with a window manager,
// for a plug-in of each format: its window (titled with the plug-in's name, a generic editor for a
// plug-in without one), which becomes the application's active window, is
// moved and brought forward when opened again, tells the wrapper's clients
// when the window manager closes it, and is gone after "closeeditor"; and
// the generic editor in a viewport for an owner's view.
#include <X11/Xlib.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "display_waits.h"
#include "notice_listener.h"
#include "plugin_fixtures.h"
#include "vyl/attr_args.h"
#include "vyl/internal/startup.h"

namespace {

using namespace plugintest;
using editorsupport::run_until;

// The toolkit treats the process as the application it is, as the
// application's entry does: its X error handler then ignores the errors
// the server answers for a window another client has just destroyed (the
// window manager's frame of a closed editor, which took the focus back),
// where Xlib's own would end the program.
juce::JUCEApplicationBase *never_made()
{
    return nullptr;
}
const bool g_standalone = (juce::JUCEApplicationBase::createInstance = &never_made, true);

/* Asks the window to close as the window manager's close button does. */
void close_as_the_window_manager_does(juce::Component &window)
{
    Display *display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(reinterpret_cast<uintptr_t>(window.getWindowHandle()));
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    XCloseDisplay(display);
}

juce::Component *editor_of(t_object *x)
{
    juce::Component *editor = nullptr;
    call<void>(x, "getcomponent", &editor);
    return editor;
}

class PluginEditor : public PluginFormats {
protected:
    void SetUp() override
    {
        PluginFormats::SetUp();
        m_obj_init(); // the application object, whose active window the editor becomes
    }
    void open(t_object *x, long left = 0, long top = 0)
    {
        call<void>(x, "openeditor", t_atom_long(0), t_atom_long(left), t_atom_long(top));
    }
    std::vector<double> rect(t_object *x)
    {
        std::vector<double> r(4);
        object_attr_getdouble_array(x, gensym("windowrect"), 4, r.data());
        return r;
    }
};

INSTANTIATE_TEST_SUITE_P(Both, PluginEditor, ::testing::ValuesIn(k_formats),
                         [](const auto &info) { return std::string(info.param.format); });

TEST_P(PluginEditor, TheWindowShowsTheGenericEditorAndCloses)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    std::vector<editorsupport::Notice> notices;
    editorsupport::NoticeListener *client = editorsupport::notice_listener_new(x, &notices);

    open(x);
    juce::Component *editor = editor_of(x);
    ASSERT_NE(dynamic_cast<juce::GenericAudioProcessorEditor *>(editor), nullptr);
    juce::Component *window = editor->getTopLevelComponent();
    EXPECT_EQ(window->getName(), "Vyl Test Gain");
    ASSERT_TRUE(run_until([&] { return window->isShowing() && window->getPeer(); }));
    EXPECT_EQ(window->getScreenPosition(), juce::Point<int>(100, 100));
    const std::vector<double> shown = rect(x);
    EXPECT_EQ(shown[0], window->getX());
    EXPECT_EQ(shown[2], window->getWidth());
    EXPECT_EQ(shown[3], window->getHeight());

    // It becomes the application's active window, and "closeeditor"
    // forgets it there.
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(app, nullptr);
    window->toFront(true);
    EXPECT_TRUE(run_until([&] { return object_attr_getobj(app, gensym("activewindow")) == x; }));
    EXPECT_EQ(object_attr_getobj(app, gensym("activenonfloatingwindow")), x);
    call<void>(x, "closeeditor");
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), nullptr);
    EXPECT_EQ(editor_of(x), nullptr);
    EXPECT_EQ(rect(x), (std::vector<double>{0, 0, 500, 200}));

    // Opened again at a place, it goes there; opened once more elsewhere,
    // the same window moves.
    open(x, 200, 150);
    window = editor_of(x)->getTopLevelComponent();
    EXPECT_TRUE(run_until([&] { return window->getScreenPosition() == juce::Point<int>(200, 150); }));
    open(x, 240, 180);
    EXPECT_EQ(editor_of(x)->getTopLevelComponent(), window);
    EXPECT_TRUE(run_until([&] { return window->getScreenPosition() == juce::Point<int>(240, 180); }));

    // The window manager's close button: the clients hear "windowclosing".
    ASSERT_TRUE(run_until([&] { return window->isShowing(); }));
    close_as_the_window_manager_does(*window);
    EXPECT_TRUE(run_until([&] { return editor_of(x) == nullptr; })) << "the window did not close";
    const std::vector<std::string> names = editorsupport::notice_names(notices);
    EXPECT_NE(std::find(names.begin(), names.end(), "windowclosing"), names.end());
    object_free(client);
}

TEST_P(PluginEditor, AnOwnersViewGetsAGenericEditorInAViewport)
{
    t_object *x = make_gain();
    ASSERT_NE(x, nullptr);
    auto *view = call<t_object *>(x, "geteditor");
    ASSERT_NE(view, nullptr);
    juce::Component *component = nullptr;
    call<void>(view, "patchercomponent", &component);
    auto *viewport = dynamic_cast<juce::Viewport *>(component);
    ASSERT_NE(viewport, nullptr);
    ASSERT_NE(dynamic_cast<juce::GenericAudioProcessorEditor *>(viewport->getViewedComponent()), nullptr);
    // A viewport smaller than the editor shows it scrolled by the offset.
    viewport->setSize(60, 40);
    call<void>(view, "updateoffset", -12.7, -30.2);
    EXPECT_EQ(viewport->getViewedComponent()->getPosition(), juce::Point<int>(-12, -30));
    object_attr_setchar(view, gensym("enablehscroll"), 0);
    EXPECT_FALSE(viewport->isHorizontalScrollBarShown());
    EXPECT_TRUE(viewport->isVerticalScrollBarShown());

    // Freed, the viewport leaves the view it was put in.
    juce::Component parent;
    parent.addAndMakeVisible(viewport);
    object_free(view);
    EXPECT_EQ(parent.getNumChildComponents(), 0);
}

} // namespace
