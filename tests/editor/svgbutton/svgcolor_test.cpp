// The SVG button box without a display: its colour-pair tables and their
// messages, the choice of table for a paint, the recoloured painting and
// its fitting, toggling, pulsing, reloading, and its bad input.
#include <array>

#include "console_rows.h"
#include "svgcolor_fixtures.h"
#include "vyl/dictobj.h"

namespace {

using svgtest::SvgButtonTest;
using vyl::editor::SvgButtonComponent;
namespace ve = vyl::editor;

juce::Colour colour_at(const juce::Image &image, int x, int y)
{
    return image.getPixelAt(x, y);
}

bool near(juce::Colour a, juce::Colour b)
{
    auto d = [](juce::uint8 p, juce::uint8 q) { return std::abs(int(p) - int(q)); };
    return d(a.getRed(), b.getRed()) <= 8 && d(a.getGreen(), b.getGreen()) <= 8 && d(a.getBlue(), b.getBlue()) <= 8 &&
           d(a.getAlpha(), b.getAlpha()) <= 8;
}

std::string table_text(const ve::SvgRemapTable &t)
{
    std::string out;
    for (long i = 0; i < t.count; i++)
        out += juce::String::formatted("%g%g%g>%g%g%g ", t.sources[i].red, t.sources[i].green, t.sources[i].blue,
                                       t.targets[i].red, t.targets[i].green, t.targets[i].blue)
                   .toStdString();
    return out;
}

TEST_F(SvgButtonTest, RemapMessagesFillTheirTablesByExactSource)
{
    ASSERT_NE(make_box(40, 40), nullptr);
    // Eight distinct sources fill the table; a ninth is ignored, a new
    // target for a known source replaces the old one.
    for (int i = 0; i < 8; i++)
        send("remap_on 0 0 " + std::to_string(i) + " 1 1 1 1 1");
    send("remap_on 0 0 9 1 0 0 0 1");
    send("remap_on 0 0 3 1 0 1 0 1");
    const ve::SvgRemapTable &on = record()->remaps[ve::remapOn];
    ASSERT_EQ(on.count, 8);
    EXPECT_EQ(on.targets[3].red, 0);
    EXPECT_EQ(on.targets[3].green, 1);
    for (long i = 0; i < on.count; i++)
        EXPECT_NE(on.sources[i].blue, 9);
    // An alpha of its own makes a source distinct.
    send("remap_off 0 0 0 1 1 0 0 1");
    send("remap_off 0 0 0 0.5 0 1 0 1");
    EXPECT_EQ(record()->remaps[ve::remapOff].count, 2);

    // "getremap" copies the count and the pairs, for the system's callers.
    long count = 0;
    t_jrgba sources[8], targets[8];
    object_method(box, gensym("getremap"), reinterpret_cast<void *>(long(ve::remapOn)), &count, sources, targets);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(targets[3].green, 1);
}

TEST_F(SvgButtonTest, ClearEmptiesOneTableOrAll)
{
    ASSERT_NE(make_box(40, 40), nullptr);
    const char *const states[] = {"remap_global", "remap_mouseover", "remap_mousedown", "remap_on", "remap_off"};
    auto fill = [&] {
        for (const char *s : states)
            send(std::string(s) + " 0 0 0 1 1 1 1 1");
    };
    struct Case {
        const char *message;
        std::array<long, 5> left;
    } cases[] = {
        {"clear remap_on", {1, 1, 1, 0, 1}},
        {"clear remap_global", {0, 1, 1, 1, 1}},
        {"clear nosuch", {1, 1, 1, 1, 1}},
        {"clear", {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        fill();
        send(c.message);
        for (int t = 0; t < 5; t++)
            EXPECT_EQ(record()->remaps[t].count, c.left[t]) << c.message << ", table " << states[t];
        send("clear");
    }
}

TEST_F(SvgButtonTest, BadInputPostsItsErrorAndChangesNothing)
{
    ASSERT_NE(make_box(40, 40), nullptr);
    send("remap_mouseover 0 0 0 1 1 0 0");
    EXPECT_EQ(record()->remaps[ve::remapMouseOver].count, 0);
    EXPECT_TRUE(console_has("remap_mouseover requires 8 arguments")) << console_joined();
    send("dictionary nosuch");
    EXPECT_TRUE(console_has("no dictionary named nosuch")) << console_joined();
    EXPECT_STREQ(record()->dragrole->s_name, "object");

    // A named dictionary is attached and names the button's data.
    t_dictionary *d = dictionary_new();
    t_symbol *name = gensym("svgbuttondata");
    ASSERT_NE(dictobj_register(d, &name), nullptr);
    send("dictionary svgbuttondata");
    EXPECT_EQ(record()->dataname, name);
    EXPECT_STREQ(record()->dragrole->s_name, "patcherdictionary");
    t_symbol *got = nullptr;
    object_method(box, gensym("getname"), &got);
    EXPECT_EQ(got, name);
    object_free(box); // releases its reference before the dictionary goes
    box = nullptr;
    object_free(d);
}

TEST_F(SvgButtonTest, TheChosenTableFollowsTheMouseAndTheState)
{
    ASSERT_NE(make_box(40, 40), nullptr);
    // Which tables hold pairs: mouse over, mouse down, on, off.
    struct Case {
        bool over_pairs, down_pairs, on_pairs, off_pairs;
        bool down, over, on;
        int chosen;
    } cases[] = {
        {true, true, true, true, false, false, false, ve::remapOff},
        {true, true, true, true, false, false, true, ve::remapOn},
        {true, true, true, true, false, true, true, ve::remapMouseOver},
        {true, true, true, true, true, true, true, ve::remapMouseDown},
        // no mouse-over pairs: hovering shows the state's
        {false, true, true, true, false, true, false, ve::remapOff},
        {false, true, true, true, false, true, true, ve::remapOn},
        // an "on" button without on pairs shows the off pairs
        {true, true, false, true, false, false, true, ve::remapOff},
        // pressed without mouse-down pairs: the mouse-over ones
        {true, false, true, true, true, true, false, ve::remapMouseOver},
        // pressed and dragged off an "on" button: the on pairs win
        {true, true, true, true, true, false, true, ve::remapOn},
        {false, false, false, false, true, true, true, -1},
    };
    for (const Case &c : cases) {
        auto *r = record();
        r->remaps[ve::remapMouseOver].count = c.over_pairs;
        r->remaps[ve::remapMouseDown].count = c.down_pairs;
        r->remaps[ve::remapOn].count = c.on_pairs;
        r->remaps[ve::remapOff].count = c.off_pairs;
        EXPECT_EQ(ve::svgcolor_choose_remaps(r, c.down, c.over, c.on), c.chosen)
            << "pairs " << c.over_pairs << c.down_pairs << c.on_pairs << c.off_pairs << " down " << c.down
            << " over " << c.over << " on " << c.on;
    }
}

TEST_F(SvgButtonTest, AStateTableRecoloursTheImageOverTheGlobalPairs)
{
    ASSERT_NE(make_square_box(20, 20), nullptr);
    SvgButtonComponent *c = show(20, 20);
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->hasDrawable());
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colours::black)) << "no pairs: as drawn";

    send("remap_off 0 0 0 1 1 0 0 1");
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colour(255, 0, 0))) << table_text(record()->remaps[4]);
    send("remap_on 0 0 0 1 0 1 0 1");
    send("int 1");
    EXPECT_EQ(c->getState(), 1);
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colour(0, 255, 0)));
    // A global pair loses to the state's for the same source, keeps others.
    send("remap_global 0 0 0 1 0 0 1 1");
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colour(0, 255, 0)));
    send("clear remap_on");
    send("clear remap_off");
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colour(0, 0, 255)));

    // The remap attributes retarget the table's first source: in an empty
    // table that is transparent black, which the opaque square is not.
    send("int 0");
    send("off_remap 1 1 0 1");
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colour(0, 0, 255)));
    EXPECT_EQ(record()->remaps[ve::remapOff].count, 1);
    EXPECT_EQ(record()->remaps[ve::remapOff].sources[0].alpha, 0);
    send("clear remap_off");
    send("remap_off 0 0 0 1 1 0 0 1");
    send("off_remap 1 1 0 1");
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colour(255, 255, 0)));
    send("off_remap 1 1 0"); // three numbers: ignored
    EXPECT_EQ(record()->remaps[ve::remapOff].count, 1);
    long n = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(object_attr_getvalueof(box, gensym("off_remap"), &n, &av), KERNEL_ERR_NONE);
    ASSERT_EQ(n, 4);
    for (long i = 0; i < n; i++)
        EXPECT_EQ(atom_getfloat(av + i), 0);
    sysmem_freeptr(av);
}

TEST_F(SvgButtonTest, TheImageFitsTheBoxLessItsBorderSquareUnlessFreeSized)
{
    struct Case {
        const char *attributes;
        juce::Rectangle<float> area;
    } cases[] = {
        {"\"bordersize\":5", {5, 5, 20, 20}},
        {"\"bordersize\":5,\"freesize\":1", {5, 5, 30, 20}},
        {"\"bordersize\":0", {0, 0, 30, 30}},
    };
    for (const Case &k : cases) {
        ASSERT_NE(make_square_box(40, 30, k.attributes), nullptr);
        SvgButtonComponent *c = show(40, 30);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->getTargetArea(), k.area) << k.attributes;
        // The square image, centred in the area and scaled to fit it.
        const float side = juce::jmin(k.area.getWidth(), k.area.getHeight());
        const juce::Rectangle<float> image = k.area.withSizeKeepingCentre(side, side);
        const juce::Image shot = painted(*c);
        EXPECT_TRUE(near(colour_at(shot, int(image.getCentreX()), int(image.getCentreY())), juce::Colours::black));
        EXPECT_EQ(colour_at(shot, int(image.getX()) - 2, int(image.getCentreY())).getAlpha(), 0) << k.attributes;
        EXPECT_EQ(colour_at(shot, int(image.getRight()) + 1, int(image.getCentreY())).getAlpha(), 0) << k.attributes;
    }
}

TEST_F(SvgButtonTest, InToggleModeAClickFlipsTheImageAndTellsOnlyTheMouse)
{
    ASSERT_NE(make_square_box(20, 20, "\"togglemode\":1"), nullptr);
    SvgButtonComponent *c = show(20, 20);
    ASSERT_NE(c, nullptr);
    send("remap_off 0 0 0 1 1 0 0 1");
    send("remap_on 0 0 0 1 0 1 0 1");
    const juce::Time now = juce::Time::getCurrentTime();
    auto event = [&](bool dragged) {
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5, 5}, {}, 0, 0, 0, 0, 0, c, c,
                                now, {5, 5}, now, 1, dragged);
    };
    c->mouseDown(event(false));
    c->mouseUp(event(false));
    EXPECT_EQ(c->getState(), 1);
    EXPECT_TRUE(near(colour_at(painted(*c), 10, 10), juce::Colour(0, 255, 0)));
    EXPECT_EQ(record()->value, 0) << "the component's state is its own";
    EXPECT_EQ(editorsupport::notice_names(notices), (std::vector<std::string>{"mousedown", "mouseup"}));
    // A press dragged before its release flips too, but tells no mouse-up.
    notices.clear();
    c->mouseDown(event(false));
    c->mouseUp(event(true));
    EXPECT_EQ(c->getState(), 0);
    EXPECT_EQ(editorsupport::notice_names(notices), (std::vector<std::string>{"mousedown"}));
    // Without toggle mode a click leaves the state.
    send("togglemode 0");
    c->mouseDown(event(false));
    c->mouseUp(event(false));
    EXPECT_EQ(c->getState(), 0);
}

TEST_F(SvgButtonTest, PulsingMovesTheOpacityBetweenHalfAndWholeAboutOnceASecond)
{
    ASSERT_NE(make_square_box(20, 20), nullptr);
    SvgButtonComponent *c = show(20, 20);
    ASSERT_NE(c, nullptr);
    send("pulsate 1");
    ASSERT_TRUE(c->isTimerRunning());
    EXPECT_EQ(c->getTimerInterval(), 50);
    float lowest = 1, highest = 0;
    int ticksToLowest = -1;
    for (int tick = 1; tick <= 20; tick++) {
        c->timerCallback();
        if (c->getOpacity() < lowest) {
            lowest = c->getOpacity();
            ticksToLowest = tick;
        }
        highest = juce::jmax(highest, c->getOpacity());
    }
    EXPECT_NEAR(lowest, 0.5f, 0.01f);
    EXPECT_NEAR(c->getOpacity(), 1.0f, 0.01f) << "back after 20 ticks of 50 ms";
    EXPECT_LE(highest, 1.0f + 1e-4f);
    EXPECT_EQ(ticksToLowest, 10);
    // A component made while the box pulses pulses too; stopping restores.
    SvgButtonComponent *second = show(20, 20);
    EXPECT_TRUE(second->isTimerRunning());
    send("pulsate 0");
    EXPECT_FALSE(c->isTimerRunning());
    EXPECT_EQ(c->getOpacity(), 1.0f);
}

TEST_F(SvgButtonTest, FilesThatDoNotLoadDrawNothingAndReloadReadsTheFileAgain)
{
    const std::string broken = home.file("icons/broken.svg", "this is no image");
    ASSERT_NE(make_box(20, 20, "\"filename\":\"" + broken + "\""), nullptr);
    SvgButtonComponent *nothing = show(20, 20);
    ASSERT_NE(nothing, nullptr);
    EXPECT_FALSE(nothing->hasDrawable());
    EXPECT_EQ(colour_at(painted(*nothing), 10, 10).getAlpha(), 0);
    send("reload"); // nothing loaded: nothing to read again
    EXPECT_FALSE(nothing->hasDrawable());

    // Two buttons of one file: the one that reloads the changed file shows
    // it, the other keeps painting what it loaded until it reloads too.
    ASSERT_NE(make_square_box(20, 20), nullptr);
    t_object *first = box;
    SvgButtonComponent *a = show(20, 20);
    ASSERT_NE(make_square_box(20, 20), nullptr);
    SvgButtonComponent *b = show(20, 20);
    ASSERT_TRUE(a->hasDrawable() && b->hasDrawable());
    std::string white = svgtest::kBlackSquare;
    white.replace(white.find("#000000"), 7, "#ffffff");
    home.file("icons/square.svg", white);
    send("reload");
    EXPECT_TRUE(near(colour_at(painted(*b), 10, 10), juce::Colours::white));
    EXPECT_TRUE(near(colour_at(painted(*a), 10, 10), juce::Colours::black)) << "still its own drawable";
    box = first;
    send("reload");
    EXPECT_TRUE(near(colour_at(painted(*a), 10, 10), juce::Colours::white));
}

TEST_F(SvgButtonTest, AComponentStillShownOutlivesItsBoxQuietly)
{
    ASSERT_NE(make_square_box(20, 20), nullptr);
    SvgButtonComponent *c = show(20, 20);
    ASSERT_NE(c, nullptr);
    send("pulsate 1");
    object_free(box);
    box = nullptr;
    EXPECT_FALSE(c->isTimerRunning());
    EXPECT_EQ(painted(*c).getPixelAt(10, 10).getAlpha(), 0);
    c->mouseEnter(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {5, 5}, {}, 0, 0, 0, 0, 0, c, c,
                                   juce::Time::getCurrentTime(), {5, 5}, juce::Time::getCurrentTime(), 1, false));
}

} // namespace
