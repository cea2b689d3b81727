// Painting a text field into its view's drawing context: nothing where the
// in-box editor draws, and the empty text in its interface colour.
#include "text_fixtures.h"
#include "vyl/internal/jcolor.h"
#include "vyl/jgraphics_image.h"

namespace {

using textfixtures::TextFieldTest;

// Returns a reference so the fixture can assign the context, while the hook, a lambda that
// captures nothing, can still reach it.
t_jgraphics *&current_context()
{
    static t_jgraphics *g = nullptr;
    return g;
}

// Gives the field a real 100 by 20 image to paint on, so the tests judge pixels and not calls.
class TextPaintTest : public TextFieldTest {
protected:
    void SetUp() override
    {
        TextFieldTest::SetUp();
        view = editorsupport::text_view_new();
        surface = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 100, 20);
        current_context() = jgraphics_create(surface);
        g_text_hooks.view_graphics = [](t_object *) { return current_context(); };
        jcolor_initclass();
        const t_jrgba green{0, 0.8, 0, 1};
        // Registered by the test itself, so the expected green of 0.8 does not depend on any other
        // colour setup.
        jcolor_new(gensym("toolbar_searchbar_emptytext"), &green, nullptr, JCOLOR_FLAG_NOOFFCOLOR, nullptr, nullptr);
    }
    void TearDown() override
    {
        // The context draws on the surface and is destroyed first; the null keeps the hook from
        // handing out a dead one.
        jgraphics_destroy(current_context());
        current_context() = nullptr;
        jgraphics_surface_destroy(surface);
        object_free(view);
        TextFieldTest::TearDown();
    }
    // The most opaque pixel drawn, or a transparent one when nothing was.
    t_jrgba inkiest()
    {
        t_jrgba best{0, 0, 0, 0};
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x) {
                t_jrgba c{};
                jgraphics_image_surface_get_pixel(surface, x, y, &c);
                // Strictly greater: among equally opaque pixels the first in row order stays.
                if (c.alpha > best.alpha)
                    best = c;
            }
        return best;
    }

    editorsupport::TextView *view = nullptr;
    t_jsurface *surface = nullptr;
};

// The second paint differs only in the edited view being cleared, which shows that the first
// stayed blank because of the editor and not for lack of text or context.
TEST_F(TextPaintTest, TheEditedViewDrawsNothing)
{
    textfield_settext(field, "abc");
    textfield_seteditview(field, &view->ob);
    textfield_paint(field, &view->ob);
    EXPECT_EQ(inkiest().alpha, 0);
    textfield_seteditview(field, nullptr);
    textfield_paint(field, &view->ob);
    t_jrgba c = inkiest();
    // Glyph edges are blended, so the test looks at the most opaque pixel and allows a little less
    // than full alpha.
    EXPECT_GT(c.alpha, 0.9);
    EXPECT_NEAR(c.blue, 1, 0.05) << "in the box's text colour";
}

TEST_F(TextPaintTest, AnEmptyTextShowsItsEmptyTextInTheInterfaceColour)
{
    // This paint leaves the surface blank, so the pixels found after the second one all come from
    // the empty text.
    textfield_paint(field, &view->ob);
    EXPECT_EQ(inkiest().alpha, 0) << "no empty text yet";
    textfield_set_emptytext(field, gensym("type here"));
    textfield_paint(field, &view->ob);
    t_jrgba c = inkiest();
    EXPECT_GT(c.alpha, 0.9);
    EXPECT_NEAR(c.green, 0.8, 0.05);
    EXPECT_NEAR(c.red, 0, 0.05);
}

} // namespace
