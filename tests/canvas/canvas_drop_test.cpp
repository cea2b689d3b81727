// Drops on the canvas: a file dropped at a point of the canvas component
// makes its box at that point of the canvas at any zoom and scroll, a text
// from another application becomes a drag the patcher is asked about, and
// a foreign description is no drag at all.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "vyl/internal/jdrag.h"

namespace {

using namespace canvastest;

class CanvasDrop : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        set_mode(false, false);
        file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("canvas drop.txt");
        file.replaceWithText("x");
    }
    void TearDown() override
    {
        file.deleteFile();
        jdrag_new();
        CanvasTest::TearDown();
    }
    t_rect first_box_rect() const
    {
        t_rect r = {-1, -1, 0, 0};
        if (t_object *b = jpatcher_get_firstobject(patcher))
            jbox_get_patching_rect(b, &r);
        return r;
    }
    juce::File file;
};

TEST_F(CanvasDrop, AFileLandsAtTheCanvasPointAtAnyZoomAndScroll)
{
    struct Case {
        double zoom, scrollx;
        double x, y;
    } cases[] = {{1, 0, 10, 10}, {2, 50, 55, 5}};
    for (const Case &c : cases) {
        canvas->ZoomTo(c.zoom, false, {0, 0});
        t_pt to = {c.scrollx, 0};
        canvas->scrollViewportTo(&to, false);
        juce::StringArray files(file.getFullPathName());
        ASSERT_TRUE(canvas->isInterestedInFileDrag(files)) << c.zoom;
        canvas->filesDropped(files, 10, 10);
        t_rect r = first_box_rect();
        EXPECT_EQ(r.x, c.x) << c.zoom;
        EXPECT_EQ(r.y, c.y) << c.zoom;
        object_free(jpatcher_get_firstobject(patcher));
    }
}

TEST_F(CanvasDrop, TextsAndForeignDescriptions)
{
    EXPECT_FALSE(canvas->isInterestedInDragSource({"not a drag", nullptr, {0, 0}}));
    EXPECT_FALSE(canvas->isInterestedInDragSource({"", nullptr, {0, 0}}));
    // A colour onto an unlocked canvas: the patcher offers its two actions.
    EXPECT_TRUE(canvas->isInterestedInTextDrag("color: ff336699"));
    EXPECT_EQ(jdrag_actioncount(jdrag_current()), 2);
    // A locked patcher view takes no file, but would unlocked.
    set_mode(true, false);
    EXPECT_TRUE(canvas->isInterestedInFileDrag(juce::StringArray(file.getFullPathName())))
        << "it could accept the drag once unlocked";
    EXPECT_EQ(jdrag_actioncount(jdrag_current()), 0);
}

} // namespace
