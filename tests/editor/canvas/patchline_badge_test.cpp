// The badges of a cord: which disc and text a watchpoint or a disabled
// cord shows, when a locked canvas hides them, the channel-count badge of
// a multichannel cord, and when the cord makes and drops its badges.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "patchline_badge_component.h"
#include "recording_line.h"
#include "test_wiretap.h"
#include "vyl/attr_args.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/object.h"

namespace {

using namespace canvastest;
using vyl::editor::PatchlineBadgeComponent;
using vyl::editor::PatchlineInfoBadgeComponent;

// The colours differ from one another by far more than the 3 steps near() allows, so a disc in the
// wrong colour cannot pass for the right one.
const t_jrgba k_monitor = {0.1, 0.6, 0.2, 1}, k_break = {0.8, 0.1, 0.1, 1}, k_post = {0.1, 0.3, 0.8, 1},
              k_disabled = {0.5, 0.5, 0.5, 1};

// The image starts out transparent and has the component's own size, so its bounds must be set
// before this is called.
juce::Image render(vyl::editor::ZoomableComponent &c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paint(g); // without the component's shadow effect
    return image;
}

// Compares within 3 of 255 per channel. ARGB images hold premultiplied colour, and at alpha 0.4,
// which is 102, one stored step becomes 2.5 steps when the colour is read back, so an exact match
// cannot be expected.
bool near(juce::Colour got, const t_jrgba &want, float alpha = 1.0f)
{
    const juce::Colour w = juce_color_from_jrgba(&want).withMultipliedAlpha(alpha);
    return std::abs(got.getRed() - w.getRed()) <= 3 && std::abs(got.getGreen() - w.getGreen()) <= 3 &&
           std::abs(got.getBlue() - w.getBlue()) <= 3 && std::abs(got.getAlpha() - w.getAlpha()) <= 3;
}

// The rows and columns of the badge's square that hold nearly white
// pixels: where its text stands.
juce::Rectangle<int> white_extent(const juce::Image &image)
{
    // Stays empty when no pixel is bright enough, which callers read as "no text". The alpha
    // condition also leaves out text on a faint badge, since alpha 0.4 gives 102 and the limit is
    // 200.
    juce::Rectangle<int> box;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x) {
            juce::Colour p = image.getPixelAt(x, y);
            if (p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 200 && p.getAlpha() > 200)
                box = box.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : box.getUnion({x, y, 1, 1});
        }
    return box;
}

// Where the same text stands when drawn in bold Arial of a size on a
// 16-unit square.
juce::Rectangle<int> reference_extent(const juce::String &text, float points, t_jrgba ground)
{
    // The image is 18 pixels wide like a badge and the text is centred on the same 16-unit disc,
    // so both extents share one origin. The ground colour matters too: the soft edges of the
    // letters blend with it, and that decides which pixels pass the limit of 200.
    juce::Image image(juce::Image::ARGB, 18, 18, true);
    juce::Graphics g(image);
    g.setColour(juce_color_from_jrgba(&ground));
    g.fillEllipse(0, 0, 16, 16);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font("Arial", points, juce::Font::bold));
    g.drawText(text, juce::Rectangle<float>(0, 0, 16, 16), juce::Justification::centred, false);
    return white_extent(image);
}

// Looks at alpha alone, so even a barely visible pixel of any colour counts as drawn.
bool blank(const juce::Image &image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

class CordBadges : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        CanvasTest::SetUpTestSuite();
        jcolor_initclass();
        const std::pair<const char *, t_jrgba> named[] = {{"patchline_badge_monitor", k_monitor},
                                                          {"patchline_badge_break", k_break},
                                                          {"patchline_badge_post", k_post},
                                                          {"patchline_badge_disabled", k_disabled}};
        for (const auto &n : named)
            if (!jcolor_lookup(gensym(n.first)))
                jcolor_new(gensym(n.first), &n.second, &n.second, 0, n.first, "Patcher");
        // The flag belongs to the class, so a badge made earlier in this process may already have
        // set it and stored other colours.
        PatchlineBadgeComponent::coloursInited = false; // read the colours above
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        editor_install_cord_painting();
        line = connect(box("tout", 20, 20), 0, box("tin", 20, 200), 0);
        cord = canvas->patchlineComponentFromLine(line);
    }
    void TearDown() override
    {
        // Tracing is a global setting. Left on, it would change how badges look in later tests.
        msg_debug_settrace(0);
        // The canvas and its badges go first, since the badges show these wiretaps.
        canvas.reset();
        for (t_object *w : wiretaps)
            object_free(w);
        CanvasTest::TearDown();
    }
    void watch(t_atom_long id, t_atom_long flags)
    {
        // A test may call this repeatedly on one line. Earlier wiretaps stay in the vector until
        // TearDown and are not freed while the cord is still alive.
        wiretaps.push_back(editorsupport::test_wiretap_new(id, flags));
        editorsupport::test_wiretap_attach(line, wiretaps.back());
        cord->updateBadge();
    }

    t_object *line = nullptr;
    PatchlineComponent *cord = nullptr;
    std::vector<t_object *> wiretaps;
};

TEST_F(CordBadges, TheDiscAndTextShowTheWatchpoint)
{
    struct Case {
        t_atom_long id, flags;
        bool disabled, locked, tracing, hidden;
        const t_jrgba *outer; // at the disc's top; null: nothing drawn
        const t_jrgba *inner; // inside the inner disc
        const char *text;     // white text expected, and its size
        float points;
        float alpha;
    };
    // The flags pick the colour of the disc: 2 gives break, 1 gives monitor, 3 gives monitor with
    // break inside, 5 gives post, and 0 gives the disabled colour. An id of -1 shows no number.
    // One digit is drawn at 14 points and two at 12. Without tracing the badge is drawn at alpha
    // 0.4, or not at all when the canvas is locked and the cord is enabled.
    const Case cases[] = {
        {12, 2, false, false, true, false, &k_break, nullptr, "12", 12, 1.0f},
        {7, 2, false, false, true, false, &k_break, nullptr, "7", 14, 1.0f},
        {7, 2, false, false, false, false, &k_break, nullptr, nullptr, 0, 0.4f}, // faint without tracing
        {-1, 3, false, false, true, false, &k_monitor, &k_break, nullptr, 0, 1.0f},
        {-1, 0, false, false, true, false, &k_disabled, &k_disabled, nullptr, 0, 1.0f},
        {4, 5, false, false, true, false, &k_post, nullptr, "4", 14, 1.0f},
        {4, 1, false, false, true, false, &k_monitor, nullptr, "4", 14, 1.0f},
        {12, 2, false, true, false, false, nullptr, nullptr, nullptr, 0, 0},     // locked, no tracing
        {12, 2, false, true, true, false, &k_break, nullptr, "12", 12, 1.0f},    // locked, tracing
        {12, 3, true, true, false, false, &k_break, &k_break, nullptr, 0, 0.4f}, // disabled: its "x"
        {12, 2, true, true, true, true, nullptr, nullptr, nullptr, 0, 0},        // hidden and locked
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "id " << k.id << " flags " << k.flags << " disabled " << k.disabled
                                        << " locked " << k.locked << " tracing " << k.tracing);
        watch(k.id, k.flags);
        // All the cases share one line and one canvas, so each state is set anew here, also when
        // it is false. The badge is updated after them, once everything it depends on is in place.
        object_attr_setlong(line, gensym("disabled"), k.disabled);
        object_attr_setlong(line, gensym("hidden"), k.hidden);
        msg_debug_settrace(k.tracing);
        set_mode(k.locked, false);
        cord->updateBadge();
        PatchlineBadgeComponent *badge = cord->getBadge();
        // A badge is expected even in the cases where nothing is drawn: hiding means that it
        // paints nothing, not that it is absent.
        ASSERT_NE(nullptr, badge);
        EXPECT_EQ(canvas->getPatchingToolsLayer(), badge->getParentComponent());
        juce::Image image = render(*badge);
        if (!k.outer) {
            EXPECT_TRUE(blank(image));
            continue;
        }
        // The disc is 16 wide with its centre at 8, 8. The pixel at 8, 1 lies just inside its top,
        // above the text, and 8, 5 lies in the inner disc.
        EXPECT_TRUE(near(image.getPixelAt(8, 1), *k.outer, k.alpha)) << image.getPixelAt(8, 1).toString();
        if (k.inner) {
            EXPECT_TRUE(near(image.getPixelAt(8, 5), *k.inner, k.alpha)) << image.getPixelAt(8, 5).toString();
        }
        if (k.text) {
            // Comparing where the white pixels stand checks the wording, the size and the centring
            // at once, without a stored picture.
            EXPECT_EQ(reference_extent(k.text, k.points, *k.outer), white_extent(image));
        } else if (!k.disabled) {
            // A disabled cord is left out because its "x" is text that the table does not list.
            EXPECT_TRUE(white_extent(image).isEmpty());
        }
    }
}

TEST_F(CordBadges, ADisabledCordKeepsABadgeUntilItIsEnabledAgain)
{
    EXPECT_EQ(nullptr, cord->getBadge());
    // No wiretap is attached in this test, so the disabled state alone must make the badge and its
    // end must remove it.
    object_attr_setlong(line, gensym("disabled"), 1);
    cord->updateBadge();
    ASSERT_NE(nullptr, cord->getBadge());
    object_attr_setlong(line, gensym("disabled"), 0);
    cord->updateBadge();
    EXPECT_EQ(nullptr, cord->getBadge());
}

TEST_F(CordBadges, TheBadgeSitsOnTheMiddleOfTheLongestSegment)
{
    watch(1, 1);
    PatchlineBadgeComponent *badge = cord->getBadge();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cord->getLongestSegmentCanvasRelative(x1, y1, x2, y2);
    double x = 0, y = 0, w = 0, h = 0;
    badge->getBoundsCanvasRelative(x, y, w, h);
    // The badge starts 8 units before the middle and is 18 wide.
    EXPECT_DOUBLE_EQ((x1 + x2) / 2 - 8, x);
    EXPECT_DOUBLE_EQ((y1 + y2) / 2 - 8, y);
    EXPECT_DOUBLE_EQ(18, w);
    // Both boxes stand at x 20 and the cord has no mid-points, so it is one segment and the
    // distance from its start to the badge is half its length.
    EXPECT_NEAR(std::hypot(x2 - x1, y2 - y1) / 2, badge->distanceAlongPath, 0.5);
}

TEST_F(CordBadges, TheChannelBadgeShowsTheCountOnTheCordsColourDarkened)
{
    const struct {
        t_atom_long channels;
        const char *text;
        float points;
    } cases[] = {{128, "128", 10}, {16, "16", 12}, {2, "2", 14}};
    for (const auto &k : cases) {
        editorsupport::RecordingLine *fake = editorsupport::recording_line_new({0, 0, 100, 100});
        editorsupport::recording_line_setpoints(fake, {0, 0, 80, 0});
        fake->channels = k.channels;
        fake->paintcolor[0] = 0.2, fake->paintcolor[1] = 0.8, fake->paintcolor[2] = 0.4;
        {
            // The inner block ends before the line is freed: the badge goes first, then the cord,
            // and neither is left pointing at a freed line.
            PatchlineComponent fakeCord(canvas.get(), &fake->ob);
            PatchlineInfoBadgeComponent badge(&fakeCord);
            canvas->getPatchingToolsLayer()->addAndMakeVisible(&badge);
            // The bounds come after the badge has its place in the layer and before render(),
            // which sizes its image by them.
            badge.updateComponentBounds();
            juce::Image image = render(badge);
            // JUCE's darker(0.2) divides a channel by 1.2, so the green of 204 becomes about 170.
            const juce::Colour ground = juce::Colour::fromFloatRGBA(0.2f, 0.8f, 0.4f, 1.0f).darker(0.2f);
            const t_jrgba g = jrgba_from_juce_color(ground);
            EXPECT_TRUE(near(image.getPixelAt(8, 1), g)) << k.text << " " << image.getPixelAt(8, 1).toString();
            EXPECT_EQ(reference_extent(k.text, k.points, g), white_extent(image)) << k.text;
        }
        object_free(&fake->ob);
    }
}

TEST_F(CordBadges, TheTemporaryBadgeComesAndGoesOnlyOnMultichannelCords)
{
    cord->updateTemporaryBadge(true);
    EXPECT_EQ(nullptr, cord->getInfoBadge()) << "a plain cord has no channel badge";
    // The paint method's name is what makes the cord multichannel. The assertion after it confirms
    // this, so that a missing badge cannot be put down to the setup.
    object_attr_setsym(line, gensym("defpaintmethod"), gensym("multichannelsignal"));
    ASSERT_TRUE(editor_cord_paints_multichannel(line));
    cord->updateTemporaryBadge(true);
    ASSERT_NE(nullptr, cord->getInfoBadge());
    EXPECT_EQ(canvas->getPatchingToolsLayer(), cord->getInfoBadge()->getParentComponent());
    // The same call that made the badge now removes it, because the badge is already there and the
    // mouse is not over the cord.
    cord->updateTemporaryBadge(true);
    EXPECT_EQ(nullptr, cord->getInfoBadge()) << "asked again with the mouse away, it goes";
    // Moving the mouse on or off updates the badge by itself, with no call to
    // updateTemporaryBadge(). While the mouse is over the cord, a call with false cannot take the
    // badge away.
    cord->setMouseIsOver(true);
    EXPECT_NE(nullptr, cord->getInfoBadge());
    cord->updateTemporaryBadge(false);
    EXPECT_NE(nullptr, cord->getInfoBadge()) << "it stays while the mouse is over the cord";
    cord->setMouseIsOver(false);
    EXPECT_EQ(nullptr, cord->getInfoBadge());
}

} // namespace
