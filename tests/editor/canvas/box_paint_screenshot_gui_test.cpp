// On a display: a shown canvas with connected boxes, a cold inlet, a
// selected box, a box in the presentation and an annotated one looks, at
// zoom 1 and 2, like the references made on Linux, within a tolerance.
// VYL_WRITE_REFERENCES=1 writes the references anew.
#include <gtest/gtest.h>

#include <string>

#include "canvas_fixtures.h"
#include "screenshot_reference.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"

namespace {

using namespace canvastest;

class BoxPaintScreenshot : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
        define_frame_colors();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        t_object *a = box("tin", 20, 20, 60, 20), *b = box("tcold", 40, 90, 70, 22), *c = box("tout", 150, 40, 50, 20);
        t_object *d = box("tnoborder", 150, 110, 40, 20);
        connect(a, 0, b, 1);
        connect(c, 1, b, 0);
        jbox_setpresentation(reinterpret_cast<t_jbox *>(c), 1);
        object_attr_setsym(d, gensym("annotation"), gensym("note"));
        canvas->getSelectedBoxSet().addToSelection(component(a));
        canvas->setSize(260, 160);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
    }
    void TearDown() override
    {
        canvas->removeFromDesktop();
        CanvasTest::TearDown();
    }
    void zoom(double factor)
    {
        view->zoomfactor = factor;
        canvas->ZoomTo(factor, false, {0, 0});
        canvas->scrollViewportTo(&origin, false);
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }

    t_pt origin = {0, 0};
};

TEST_F(BoxPaintScreenshot, MatchesTheReferencesAtZoomOneAndTwo)
{
    for (int z : {1, 2}) {
        zoom(z);
        run_for(200);
        juce::File reference =
            juce::File(VYL_CANVAS_REFERENCES).getChildFile("boxes_zoom" + std::to_string(z) + ".png");
        expect_matches_reference(canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f), reference);
    }
}

} // namespace
