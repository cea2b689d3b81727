// On a display, where a freed cord fades out: the toolkit shows a stand-in
// for it in the cord layer while it fades and deletes the stand-in when
// the fade ends; the pointer moving over the place finds no cord then
// (the search under the pointer never keeps the stand-in), and a new cord
// there is found again.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "vyl/internal/jpatchline.h"

namespace {

using namespace canvastest;

class CordFadeGui : public MouseOnDesktopTest {
protected:
    void SetUp() override
    {
        MouseOnDesktopTest::SetUp();
        source = box("tout", 100, 100);
        target = box("tin", 100, 300);
        line = connect(source, 0, target, 0);
        run_for(300);
        jpatchline_getpath(line);
        juce::Path p = vyl::editor::patchline_toolkit_path(line);
        on = p.getPointAlongPath(p.getLength() / 2);
    }
    void move(float dx)
    {
        canvas->mouseMove(event(content(), {on.x + dx, on.y}, 0, 0, false));
    }
    t_object *source = nullptr, *target = nullptr, *line = nullptr;
    juce::Point<float> on;
};

TEST_F(CordFadeGui, AFadedOutCordIsNeverTheOneUnderThePointer)
{
    ASSERT_NE(0, PatcherComponent::s_boxfadetime);
    move(0);
    ASSERT_EQ(canvas->patchlineComponentFromLine(line), canvas->getMouseNearLine());
    ASSERT_TRUE(canvas->patchlineComponentFromLine(line)->hasBeenPainted);
    object_free(line); // as a delete, or its undo or redo, frees it
    move(1);           // the cords near the pointer are looked up while the stand-in shows
    EXPECT_EQ(nullptr, canvas->getMouseNearLine());
    run_for(3 * PatcherComponent::s_boxfadetime); // the fade ends: the stand-in is deleted
    for (float dx : {0.0f, 1.0f, 2.0f}) {
        move(dx);
        EXPECT_EQ(nullptr, canvas->getMouseNearLine());
    }
    t_object *again = connect(source, 0, target, 0);
    move(0);
    EXPECT_EQ(canvas->patchlineComponentFromLine(again), canvas->getMouseNearLine());
}

} // namespace
