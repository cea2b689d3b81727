// A tour stop's holder over a window frame on a display: shown for a step
// forward the stop starts as a one-pixel strip at the frame's right edge
// (a step back, at its left edge) and, 700 ms later, has slid over the
// whole frame, tinted with the guide's overlay colour but for a clear hole
// at the mask, the stop's canvas centred; screenshots of both moments
// against references made on Linux, within a tolerance.
// VYL_WRITE_REFERENCES=1 writes the references anew.
#include <gtest/gtest.h>

#include <string>

#include "frame_fixtures.h"
#include "screenshot_reference.h"
#include "vyl/internal/tour_boxes.h"

namespace {

using namespace frametest;

// A view as the holder asks of it: its canvas and its window frame.
struct StandInView {
    t_object ob;
    juce::Component *canvas;
    juce::Component *frame;
};

void standin_patchercomponent(StandInView *x, juce::Component **out)
{
    *out = x->canvas;
}

void standin_getframecomponent(StandInView *x, juce::Component **out)
{
    *out = x->frame;
}

StandInView *standin_view_new(juce::Component *canvas, juce::Component *frame)
{
    static t_class *c = [] {
        t_class *made = class_new("tourholdertestview", nullptr, nullptr, sizeof(StandInView), nullptr, 0);
        class_addmethod(made, as_method(standin_patchercomponent), "patchercomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(standin_getframecomponent), "getframecomponent", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<StandInView *>(object_alloc(c));
    x->canvas = canvas;
    x->frame = frame;
    return x;
}

// A guide as the holder asks of it: half-black overlay, one mask, and the
// direction of the step.
struct StandInGuide {
    t_object ob;
    long direction;
};

const t_rect k_mask = {20.5, 30, 60, 40};

void guide_overlaycolor(StandInGuide *, double *rgba)
{
    rgba[0] = rgba[1] = rgba[2] = 0;
    rgba[3] = 0.5;
}

void *guide_direction(StandInGuide *x)
{
    return reinterpret_cast<void *>(t_ptr_int(x->direction));
}

void *guide_nothing(StandInGuide *)
{
    return nullptr;
}

void *guide_maskcount(StandInGuide *)
{
    return reinterpret_cast<void *>(t_ptr_int(1));
}

void *guide_mask(StandInGuide *, void *index, t_rect *r, t_object **box)
{
    if (index)
        return reinterpret_cast<void *>(t_ptr_int(1));
    *r = k_mask;
    if (box)
        *box = nullptr;
    return nullptr;
}

StandInGuide *standin_guide_new(long direction)
{
    static t_class *c = [] {
        t_class *made = class_new("tourholdertestguide", nullptr, nullptr, sizeof(StandInGuide), nullptr, 0);
        class_addmethod(made, as_method(guide_overlaycolor), "getoverlaycolor", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(guide_direction), "getdirection", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(guide_nothing), "isfreeing", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(guide_maskcount), "getmaskcount", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(guide_mask), "getmask", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    auto *x = static_cast<StandInGuide *>(object_alloc(c));
    x->direction = direction;
    return x;
}

// The stop's canvas: a light card with a dark band, so that its place shows.
class Card : public juce::Component {
public:
    Card() { setSize(240, 120); }
    void paint(juce::Graphics &g) override
    {
        g.fillAll(juce::Colour(0xffe0e0d8));
        g.setColour(juce::Colour(0xff303030));
        g.fillRect(0, 50, getWidth(), 20);
    }
};

class TourHolderGui : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        tourholder_initclass();
        put_on_desktop({100, 100, 600, 400});
        settle();
    }
    void TearDown() override
    {
        free_stop();
        FrameTest::TearDown();
    }
    void free_stop()
    {
        if (holder)
            object_free(holder);
        for (void *o : {static_cast<void *>(stop), static_cast<void *>(owner), static_cast<void *>(guide)})
            if (o)
                object_free(o);
        holder = nullptr;
        stop = owner = nullptr;
        guide = nullptr;
    }
    // A holder of the card's stop shown over the frame for a step.
    void show_stop(long direction)
    {
        stop = standin_view_new(&card, nullptr);
        owner = standin_view_new(nullptr, frame.get());
        guide = standin_guide_new(direction);
        t_atom a;
        atom_setobj(&a, &stop->ob);
        holder = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("tourholder"), 1, &a));
        ASSERT_NE(holder, nullptr);
        object_method(holder, gensym("setguide"), &guide->ob);
        object_attr_setobj(holder, gensym("ownerview"), &owner->ob);
    }
    juce::Image shot()
    {
        return frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
    }
    static juce::File reference(const std::string &name)
    {
        return juce::File(VYL_FRAME_REFERENCES).getChildFile(name + ".png");
    }

    Card card;
    StandInView *stop = nullptr, *owner = nullptr;
    StandInGuide *guide = nullptr;
    t_object *holder = nullptr;
};

TEST_F(TourHolderGui, AStopSlidesInFromTheEdgeOfItsStepOver600Ms)
{
    const struct {
        long direction;
        const char *name;
        int stripX;
    } steps[] = {{-1, "tour_slide_forward_0ms", 599}, {1, "tour_slide_back_0ms", 0}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        show_stop(step.direction);
        juce::Component *shown = card.getParentComponent();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->getBounds(), juce::Rectangle<int>(step.stripX, 0, 1, 400));
        // The whole-frame comparison cannot see a one-pixel strip: its
        // tinted column, and the untinted one at the other edge, can.
        const juce::Image first = shot();
        canvastest::expect_matches_reference(first, reference(step.name));
        EXPECT_NEAR(first.getPixelAt(step.stripX, 10).getRed(), 112, 8) << "tinted";
        EXPECT_NEAR(first.getPixelAt(599 - step.stripX, 10).getRed(), 224, 8) << "not tinted";
        run_for(700);
        EXPECT_EQ(shown->getBounds(), frame->getLocalBounds());
        EXPECT_EQ(card.getBounds(), juce::Rectangle<int>(180, 140, 240, 120)) << "centred";
        canvastest::expect_matches_reference(shot(), reference("tour_slide_700ms"));
        free_stop();
    }
}

} // namespace
