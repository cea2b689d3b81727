// On a display managed by openbox: the play circle in a window of its
// own, its ring and icon measured and compared with a reference, its
// progress ring in the named colour, a press through the window's peer
// turning into "resume" (with the file named by the component id) and
// "pause" for its owner, the pause bars shown before the owner answers,
// and repaints only when a value changes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "play_circle_component.h"
#include "screenshot_reference.h"
#include "vyl/class.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/types.h"
#include "vyl/symbol.h"

namespace {

/* The circle's owner: keeps what it is sent. */
struct Owner {
    t_object ob;
    std::vector<std::string> *heard;
    juce::Component *circle;
};

void *owner_resume(Owner *x, t_symbol *file, juce::Component *circle)
{
    x->heard->push_back(std::string("resume ") + file->s_name);
    x->circle = circle;
    return nullptr;
}

void *owner_pause(Owner *x)
{
    x->heard->push_back("pause");
    return nullptr;
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("playcircle_test_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addmethod(made, as_method(owner_resume), "resume", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(owner_pause), "pause", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* Counts its paints. */
class CountingCircle : public PlayCircleComponent {
public:
    using PlayCircleComponent::PlayCircleComponent;
    void paint(juce::Graphics &g) override
    {
        ++paints;
        PlayCircleComponent::paint(g);
    }
    int paints = 0;
};

/* A white window holding the circle at (0, 0). */
class Window : public juce::Component {
public:
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::white); }
};

const juce::Colour kRing(200, 30, 40);

class PlayCircleGui : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        jcolor_initclass();
        const t_jrgba on = {kRing.getFloatRed(), kRing.getFloatGreen(), kRing.getFloatBlue(), 1};
        jcolor_new(gensym("toolbar_enabled_off"), &on, nullptr, 0, "Toolbar Button Off", "Toolbars");
    }

    void SetUp() override
    {
        owner = static_cast<Owner *>(object_alloc(owner_class()));
        owner->heard = &heard;
        circle = std::make_unique<CountingCircle>(&owner->ob);
        window.setSize(size, size);
        circle->setBounds(0, 0, size, size);
        circle->setComponentID("kick.wav");
        window.addAndMakeVisible(*circle);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        ASSERT_TRUE(run_until([&] { return window.isShowing() && circle->paints > 0; }));
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        circle.reset();
        object_free(owner);
    }

    static bool run_until(const std::function<bool()> &done, int ms = 5000)
    {
        for (int waited = 0; waited < ms && !done(); waited += 10)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
        return done();
    }

    juce::Image shot() { return window.createComponentSnapshot(window.getLocalBounds()); }

    /* A press and release at a point of the window, through its peer. */
    void click(float x, float y)
    {
        juce::ComponentPeer *peer = window.getPeer();
        ASSERT_NE(peer, nullptr);
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const juce::Point<float> at(x, y);
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, 0, 0, now);
        peer->handleMouseEvent(source, at, juce::ModifierKeys(), 0, 0, now + 10);
    }

    static bool near(juce::Colour a, juce::Colour b)
    {
        return std::abs(a.getRed() - b.getRed()) <= 40 && std::abs(a.getGreen() - b.getGreen()) <= 40 &&
               std::abs(a.getBlue() - b.getBlue()) <= 40;
    }

    int size = 20;
    Window window;
    std::unique_ptr<CountingCircle> circle;
    Owner *owner = nullptr;
    std::vector<std::string> heard;
};

TEST_F(PlayCircleGui, TheRingAndIconSitWhereTheirSizesSay)
{
    const juce::Rectangle<float> icon = PlayCircleComponent::getIconArea(20, 20);
    EXPECT_NEAR(icon.getX(), 7.1f, 1e-5);
    EXPECT_NEAR(icon.getY(), 6.5f, 1e-5);
    EXPECT_NEAR(icon.getWidth(), 5.8f, 1e-5);
    EXPECT_NEAR(icon.getHeight(), 7.f, 1e-5);
    EXPECT_EQ(PlayCircleComponent::getIconArea(2, 2).getWidth(), 0.f);
    // The ring (radius 8.5 around (10, 10)): every point of it is drawn in
    // the named colour at progress 0; its centre and corners stay white.
    const juce::Image at_rest = shot();
    for (const auto &p : {juce::Point<int>(10, 2), juce::Point<int>(18, 10), juce::Point<int>(10, 18),
                          juce::Point<int>(2, 10)})
        EXPECT_TRUE(near(at_rest.getPixelAt(p.x, p.y), kRing)) << p.toString();
    for (const auto &p : {juce::Point<int>(0, 0), juce::Point<int>(19, 19), juce::Point<int>(5, 10)})
        EXPECT_TRUE(near(at_rest.getPixelAt(p.x, p.y), juce::Colours::white)) << p.toString();
}

TEST_F(PlayCircleGui, AQuarterOfProgressPaintsTheTopRightQuarter)
{
    circle->setProgress(0.25);
    ASSERT_TRUE(run_until([&] { return near(shot().getPixelAt(16, 4), kRing); }));
    const juce::Image image = shot();
    const juce::Colour grey(160, 160, 160);
    EXPECT_TRUE(near(image.getPixelAt(16, 16), grey)) << image.getPixelAt(16, 16).toString();
    EXPECT_TRUE(near(image.getPixelAt(4, 16), grey));
    EXPECT_TRUE(near(image.getPixelAt(4, 4), grey));
    // Beyond the whole ring, the whole ring again.
    circle->setProgress(1.5);
    ASSERT_TRUE(run_until([&] { return near(shot().getPixelAt(4, 16), kRing); }));
}

TEST_F(PlayCircleGui, PressesSendResumeThenPauseAndShowTheNewIconAtOnce)
{
    window.setSize(100, 100);
    circle->setBounds(0, 0, 100, 100);
    ASSERT_TRUE(run_until([&] { return circle->paints > 1; }));
    canvastest::expect_matches_reference(shot(), juce::File(VYL_BROWSER_REFERENCES).getChildFile("play.png"));
    click(50, 50);
    ASSERT_EQ(heard, std::vector<std::string>{"resume kick.wav"});
    EXPECT_EQ(owner->circle, circle.get());
    EXPECT_EQ(circle->getState(), 1);
    const int before = circle->paints;
    ASSERT_TRUE(run_until([&] { return circle->paints > before; }));
    canvastest::expect_matches_reference(shot(), juce::File(VYL_BROWSER_REFERENCES).getChildFile("pause.png"));
    click(50, 50);
    EXPECT_EQ(heard, (std::vector<std::string>{"resume kick.wav", "pause"}));
    EXPECT_EQ(circle->getState(), 0);
}

TEST_F(PlayCircleGui, OnlyChangesRepaintButAResetAlwaysDoes)
{
    run_until([] { return false; }, 100);
    const int settled = circle->paints;
    circle->setState(0);
    circle->setProgress(0);
    circle->initializePreview();
    run_until([] { return false; }, 200);
    EXPECT_EQ(circle->paints, settled);
    circle->reset();
    EXPECT_TRUE(run_until([&] { return circle->paints > settled; }));
    circle->setState(1);
    circle->setProgress(0.5);
    circle->initializePreview();
    EXPECT_EQ(circle->getState(), 0);
    EXPECT_EQ(circle->getProgress(), 0);
}

} // namespace
