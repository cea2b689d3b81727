// On a display managed by openbox, with real patcher views: the "jglbox"
// of a test box class that renders with OpenGL.  Its messages change
// nothing before a view shows the box; a new component is hidden until
// shown and placed by truncation; moving the canvas's window tells only an
// owner that listens; closing one of two views leaves the other's
// component; and, through GLX on Mesa's software renderer, the box shows
// red and a click on it selects it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "box_component.h"
#include "gl_box/gl_box_component.h"
#include "display_waits.h"
#include "gl_test_boxes.h"
#include "view_fixtures.h"
#include "vyl/internal/glbox.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/post.h"
#include "vyl/jgeometry.h"

// Test boxes are steered by messages to their jglbox object, and the results are read from the
// GLBoxComponent that it holds while a view shows the box. A test that needs a window first makes
// a view, puts its canvas on the desktop and waits for the window to show, then creates the box.
// What depends on the window system is polled with run_until instead of being expected at once.
// For the rendering test, one helper fills the component's native window with red and another
// reads the pixels back from the screen, so the check covers what is really displayed.
int gltest_fill_red(unsigned long window, int width, int height);
void gltest_release();
unsigned long web_screen_pixel(int x, int y);

namespace glboxtest {

using editorsupport::run_until;

using editorsupport::GLTestBox;
using vyl::editor::GLBoxComponent;

// Runs before each test, not once for the suite, so both calls have to bear being repeated. The
// jglbox class comes first, ahead of the box classes that own such an object.
void gltest_init()
{
    jglbox_initclass();
    editorsupport::gl_test_boxes_init();
}

class GLBox : public viewtest::ViewTest {
protected:
    static void SetUpTestSuite()
    {
        // JUCE takes a process with this function set for a standalone application, even though it
        // creates no application object here. It is set before the base class's suite setup runs.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        ViewTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        ViewTest::SetUp();
        gltest_init();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
    t_object *glbox(const char *kind = "gltestbox")
    {
        return editorsupport::make_test_box(patcher, kind, 100, 80, 120, 90);
    }
    // The cast holds only for boxes of the test classes, whose objects begin as a GLTestBox.
    static GLTestBox *owner(t_object *box)
    {
        return reinterpret_cast<GLTestBox *>(box);
    }
    // Null while no view shows the box. The answer can change when a view opens or closes, so ask
    // again after either.
    static GLBoxComponent *component_of(t_object *box)
    {
        return static_cast<GLBoxComponent *>(jglbox_getcomponent(owner(box)->jglbox));
    }
    static void send_rect(t_object *box, double x, double y, double w, double h)
    {
        // The rectangle is a local passed by address, so it is valid only for the length of the
        // call.
        t_rect r = {x, y, w, h};
        object_method(owner(box)->jglbox, gensym("setrect"), &r);
    }
    static void send_visible(t_object *box, long on)
    {
        object_method(owner(box)->jglbox, gensym("setvisible"), t_atom_long(on));
    }
    // The view's canvas in a window of its own on the screen.
    vyl::editor::PatcherComponent *show(t_object *view, int x, int y)
    {
        vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
        canvas->setBounds(x, y, 500, 400);
        canvas->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        canvas->setVisible(true);
        canvas->toFront(false);
        // Moving the window, finding its native handle and sending it mouse events all need a
        // peer, so the canvas is not handed back before the wait is over.
        run_until([canvas] { return canvas->isShowing() && canvas->getPeer(); });
        return canvas;
    }
};

TEST_F(GLBox, BeforeAViewShowsTheBoxItsMessagesChangeNothing)
{
    t_object *box = glbox();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(component_of(box), nullptr);
    // Holding its own address gives the variable a known value that is not null, so any write by
    // the message would show.
    void *handle = &handle;
    object_method(owner(box)->jglbox, gensym("nativewindow"), &handle);
    EXPECT_EQ(handle, static_cast<void *>(&handle)) << "left alone";
    // A null destination, like the null rectangle below, has to be tolerated while there is no
    // component.
    object_method(owner(box)->jglbox, gensym("nativewindow"), nullptr);
    send_visible(box, 1);
    send_rect(box, 1, 2, 3, 4);
    object_method(owner(box)->jglbox, gensym("setrect"), nullptr);
    EXPECT_EQ(component_of(box), nullptr);
    EXPECT_EQ(0, reinterpret_cast<t_atom_long>(
                     object_method(owner(box)->jglbox, gensym("notify"), nullptr, nullptr, nullptr, nullptr)));
    object_free(box);
}

TEST_F(GLBox, ANewComponentIsHiddenUntilShownAndIsPlacedByTruncation)
{
    t_object *view = bare_view();
    show(view, 100, 100);
    // With the view already open, creating the box is enough to make its component, so it can be
    // fetched right away.
    t_object *box = glbox();
    GLBoxComponent *c = component_of(box);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getView(), view);
    EXPECT_FALSE(c->isVisible()) << "hidden until the owner shows it";
    EXPECT_EQ(rec(view)->patchercomponent->boxComponentFromBox(box)->getContainedComponent(), c);
    send_visible(box, 1);
    EXPECT_TRUE(c->isVisible());
    // Rounding to nearest would give 11, 6, 81 and 60, so the first three values tell truncation
    // from rounding.
    send_rect(box, 10.9, 5.99, 80.7, 60.2);
    EXPECT_EQ(juce::Rectangle<int>(10, 5, 80, 60), c->getBounds());
    void *handle = nullptr;
    object_method(owner(box)->jglbox, gensym("nativewindow"), &handle);
    EXPECT_EQ(reinterpret_cast<unsigned long>(handle), c->getNativeWindow());
    object_free(box);
    object_free(view);
}

TEST_F(GLBox, MovingTheWindowTellsOnlyAnOwnerThatListens)
{
    t_object *view = bare_view();
    vyl::editor::PatcherComponent *canvas = show(view, 100, 100);
    t_object *listening = glbox(), *quiet = editorsupport::make_test_box(patcher, "glquietbox", 300, 80, 60, 60);
    ASSERT_NE(component_of(listening), nullptr);
    ASSERT_NE(component_of(quiet), nullptr);
    // Showing the window may already have counted as a move, so the test looks for an increase and
    // not for a fixed number.
    const long before = owner(listening)->moved;
    canvas->setTopLeftPosition(160, 140);
    EXPECT_TRUE(run_until([&] { return owner(listening)->moved > before; }));
    // Read only after the listening box has heard of the move; a zero taken earlier could just
    // mean that the news had not arrived.
    EXPECT_EQ(0, owner(quiet)->moved);
    canvas->setVisible(false);
    // Not polled: the owner has to be told within setVisible itself.
    EXPECT_GT(owner(listening)->invis, 0) << "a hidden canvas is told";
    canvas->setVisible(true);
    EXPECT_GT(owner(listening)->vis, 0);
    object_free(quiet);
    object_free(listening);
    object_free(view);
}

// A second view's "newpatcherview" comes without the first's
// "freepatcherview": it is said, and the new component is the one kept.
TEST_F(GLBox, ClosingOneOfTwoViewsLeavesTheOthersComponent)
{
    t_object *first = bare_view();
    t_object *box = glbox();
    GLBoxComponent *firsts = component_of(box);
    t_object *second = bare_view();
    // The box holds one component at a time, so opening the second view replaces the answer while
    // the first view is still open.
    GLBoxComponent *seconds = component_of(box);
    ASSERT_NE(firsts, nullptr);
    ASSERT_NE(seconds, firsts);
    EXPECT_EQ(seconds->getView(), second);
    // The first view is no longer the one whose component the box holds, so closing it must not
    // clear that component.
    object_free(first);
    EXPECT_EQ(component_of(box), seconds) << "the second window's view stays reachable";
    object_free(second);
    EXPECT_EQ(component_of(box), nullptr);
    object_free(box);
}

TEST_F(GLBox, OnMesasSoftwareRendererTheBoxShowsRedAndAClickSelectsIt)
{
    t_object *view = bare_view();
    // Unlocked, so that the click at the end selects the box.
    rec(view)->locked = 0;
    vyl::editor::PatcherComponent *canvas = show(view, 120, 120);
    t_object *box = glbox();
    GLBoxComponent *c = component_of(box);
    ASSERT_NE(c, nullptr);
    send_rect(box, 0, 0, 120, 90);
    send_visible(box, 1);
    ASSERT_TRUE(run_until([c] { return c->isShowing() && c->getNativeWindow() != 0; }));
    const juce::Rectangle<int> area = c->getScreenBounds();
    auto red_at = [](juce::Point<int> p) {
        return editorsupport::pixel_near(web_screen_pixel(p.x, p.y), 0xff0000, 25);
    };
    // Points near two opposite corners as well as the centre, so a fill of the wrong size or
    // position does not pass. They lie a few pixels inside the edges.
    const juce::Point<int> points[] = {area.getCentre(), area.getTopLeft() + juce::Point<int>(4, 4),
                                       area.getBottomRight() - juce::Point<int>(5, 5)};
    bool filled = false, noGL = false;
    // The area is filled again on every round, since a frame drawn before the window is ready may
    // never reach the screen. A failure to get OpenGL ends the wait at once.
    run_until([&] {
        noGL = gltest_fill_red(c->getNativeWindow(), area.getWidth(), area.getHeight()) != 0;
        filled = !noGL && red_at(points[0]) && red_at(points[1]) && red_at(points[2]);
        return filled || noGL;
    });
    // GTEST_SKIP returns from the test, so everything has to be released before it.
    if (noGL) {
        cpost("gltestbox: no OpenGL on this display\n");
        gltest_release();
        object_free(box);
        object_free(view);
        GTEST_SKIP() << "gltestbox: no OpenGL on this display";
    }
    EXPECT_TRUE(filled) << "the box's area is red on the screen";
    // Makes sure that the selection found later comes from the click.
    EXPECT_FALSE(vyl::editor::jbox_is_selected_in_view(box, view));
    // A press and release at the box's middle as the window's peer reports
    // them: the toolkit finds the GL component there, which passes them on.
    const juce::Point<float> at = canvas->getLocalPoint(nullptr, area.getCentre()).toFloat();
    const auto now = juce::Time::currentTimeMillis();
    juce::ComponentPeer *peer = canvas->getPeer();
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                           1.0f, 0.0f, now);
    // No button is held any more, and the position is that of the press, so the pair makes a click
    // and not a drag.
    peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys(), 1.0f, 0.0f,
                           now + 50);
    EXPECT_TRUE(run_until([&] { return vyl::editor::jbox_is_selected_in_view(box, view) != 0; }))
        << "the click selects the box";
    // The helper lets go of its OpenGL state while the window it drew into still exists.
    gltest_release();
    canvas->removeFromDesktop();
    object_free(box);
    object_free(view);
}

} // namespace glboxtest
