// The GL view box under the X server's own pointer, in a program of its
// own that sets the application up and never sends the mouse through a
// peer (the toolkit takes the server's pointer events only then): through
// GLX on Mesa's software renderer the box shows red, and a click that
// lands in its GL window selects it, the press passing up through the
// windows the GL window lies in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "box_component.h"
#include "display_waits.h"
#include "gl_box/gl_box_component.h"
#include "gl_test_boxes.h"
#include "windowed_view_fixtures.h"
#include "vyl/internal/glbox.h"
#include "vyl/internal/post.h"
#include "vyl/jgeometry.h"

int gltest_fill_red(unsigned long window, int width, int height);
void gltest_release();
unsigned long web_screen_pixel(int x, int y);

namespace {

using editorsupport::GLTestBox;
using vyl::editor::GLBoxComponent;

class GLBoxPointer : public viewtest::WindowedViewTest {
protected:
    static void SetUpTestSuite()
    {
        WindowedViewTest::SetUpTestSuite();
        jglbox_initclass();
        editorsupport::gl_test_boxes_init();
    }
};

TEST_F(GLBoxPointer, AClickInTheGLWindowSelectsTheBox)
{
    xdotool("mousemove 5 5");
    t_object *view = bare_view();
    object_attr_setchar(patcher, gensym("locked"), 0);
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    canvas->setBounds(120, 120, 500, 400);
    canvas->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    canvas->setVisible(true);
    canvas->toFront(true);
    ASSERT_TRUE(run_until([canvas] { return canvas->isShowing() && canvas->getPeer(); }));
    t_object *box = editorsupport::make_test_box(patcher, "gltestbox", 100, 80, 120, 90);
    ASSERT_NE(box, nullptr);
    t_object *jglbox = reinterpret_cast<GLTestBox *>(box)->jglbox;
    auto *c = static_cast<GLBoxComponent *>(jglbox_getcomponent(jglbox));
    ASSERT_NE(c, nullptr);
    t_rect whole = {0, 0, 120, 90};
    object_method(jglbox, gensym("setrect"), &whole);
    object_method(jglbox, gensym("setvisible"), t_atom_long(1));
    ASSERT_TRUE(run_until([c] { return c->isShowing() && c->getNativeWindow() != 0; }));
    const juce::Rectangle<int> area = c->getScreenBounds();
    bool filled = false, noGL = false;
    run_until([&] {
        noGL = gltest_fill_red(c->getNativeWindow(), area.getWidth(), area.getHeight()) != 0;
        filled = !noGL && editorsupport::pixel_near(web_screen_pixel(area.getCentreX(), area.getCentreY()),
                                                    0xff0000, 25);
        return filled || noGL;
    });
    if (noGL) {
        cpost("gltestbox: no OpenGL on this display\n");
        gltest_release();
        canvas->removeFromDesktop();
        object_free(box);
        object_free(view);
        GTEST_SKIP() << "gltestbox: no OpenGL on this display";
    }
    ASSERT_TRUE(filled) << "the GL window is red on the screen";
    ASSERT_FALSE(vyl::editor::jbox_is_selected_in_view(box, view));
    // A busy server may map the window only after the first events: click
    // again (a pixel on) until the box is selected.
    auto selected = [&] { return vyl::editor::jbox_is_selected_in_view(box, view) != 0; };
    for (int attempt = 0; attempt < 5 && !selected(); ++attempt) {
        xdotool("mousemove " + std::to_string(area.getCentreX() + attempt % 2) + " " +
                std::to_string(area.getCentreY()) + " click 1");
        run_until(selected, 1000);
    }
    EXPECT_TRUE(selected()) << "a click in the GL window selects the box";
    xdotool("mousemove 5 5");
    gltest_release();
    canvas->removeFromDesktop();
    object_free(box);
    object_free(view);
}

} // namespace
