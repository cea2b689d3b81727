// The cord the mouse is near, and the cord deleter of a locked canvas that lets cords be edited: offered
// under the pointer over a cord (and only there, and only then), gone
// without touching the cord when the pointer leaves it, removing the cord
// when pressed and released, and gone with its cord when something else
// frees the cord first.
#include <gtest/gtest.h>

#include "mouse_fixtures.h"
#include "patchline_deleter_component.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jpatchline.h"

namespace canvastest {
namespace {

using vyl::editor::PatchlineDeleterComponent;

// Two boxes one above the other are joined by a single cord, and a point on that cord serves as
// the place to aim at. A test sets the view's lock with set_mode and the patcher's permission with
// lockededit, then calls the canvas's mouseMove directly, which is what makes the canvas offer or
// withhold a deleter. Later steps fetch the deleter again from the canvas, because a handler call
// or the freeing of the cord can take it away.
class CordDeleter : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        source = box("tout", 100, 100);
        target = box("tin", 100, 300);
        line = connect(source, 0, target, 0);
        ASSERT_NE(nullptr, line);
        // Called for its effect on the cord, since the result is dropped; the toolkit path is read
        // only afterwards.
        jpatchline_getpath(line);
        juce::Path p = vyl::editor::patchline_toolkit_path(line);
        on = p.getPointAlongPath(p.getLength() / 2);
    }
    void move(t_pt at)
    {
        canvas->mouseMove(event(content(), at, 0, 0, false));
    }
    void lockededit(long on_)
    {
        object_attr_setlong(patcher, gensym("lockededit"), on_);
    }
    // Needs a deleter on the canvas, which it names as the event's component. The position is
    // relative to the deleter, so 8, 8 is the middle of its 16 by 16 square.
    juce::MouseEvent on_deleter(int flags)
    {
        PatchlineDeleterComponent *d = canvas->getLineDeleter();
        juce::Point<float> p{8, 8};
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(flags), 1.0f,
                                0, 0, 0, 0, d, d, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1,
                                false);
    }
    t_object *source = nullptr, *target = nullptr, *line = nullptr;
    juce::Point<float> on;
};

TEST_F(CordDeleter, IsOfferedUnderThePointerOverACordOnlyInALockedViewThatAllowsIt)
{
    struct Row {
        bool locked;
        long lockededit;
        bool overCord;
        bool offered;
    } rows[] = {
        {true, 1, true, true},   {true, 0, true, false},   {false, 1, true, false},
        {true, 1, false, false}, {false, 0, false, false},
    };
    // The nearest cord depends on the pointer alone: in the second row no deleter is offered, yet
    // getMouseNearLine still answers the cord.
    for (const Row &r : rows) {
        set_mode(r.locked, false);
        lockededit(r.lockededit);
        move(r.overCord ? t_pt{on.x, on.y} : t_pt{400, 50});
        PatchlineDeleterComponent *d = canvas->getLineDeleter();
        EXPECT_EQ(r.overCord ? canvas->patchlineComponentFromLine(line) : nullptr, canvas->getMouseNearLine());
        ASSERT_EQ(r.offered, d != nullptr) << r.locked << r.lockededit << r.overCord;
        if (d) {
            EXPECT_EQ(canvas.get(), d->getParentComponent()); // straight on the canvas
            EXPECT_EQ(canvas->patchlineComponentFromLine(line), d->getLine());
            int x = 0, y = 0;
            canvas->canvasToComponentPosition(canvas.get(), on.x, on.y, x, y);
            // Centred on the pointer: a pointer at 108, 200 on the canvas component gives a square
            // from 100, 192 to 116, 208.
            EXPECT_EQ(juce::Rectangle<int>(x - 8, y - 8, 16, 16), d->getBounds());
            // Each row must start without a deleter, or one left from this row would be taken for
            // the next row's answer.
            canvas->makeDeleterDisappear(d, false);
        }
    }
}

TEST_F(CordDeleter, LeavingItKeepsTheCordAndPressingAndReleasingOnItRemovesTheCord)
{
    set_mode(true, false);
    lockededit(1);
    move({on.x, on.y});
    ASSERT_NE(nullptr, canvas->getLineDeleter());
    canvas->getLineDeleter()->mouseExit(on_deleter(0));
    EXPECT_EQ(nullptr, canvas->getLineDeleter());
    EXPECT_EQ(line, jpatcher_getpatchline(patcher, source, 0, target, 0));

    // Leaving took the deleter away, so a new move over the cord has to bring up another before it
    // can be pressed.
    move({on.x, on.y});
    ASSERT_NE(nullptr, canvas->getLineDeleter());
    canvas->getLineDeleter()->mouseDown(on_deleter(LEFT));
    EXPECT_TRUE(canvas->getLineDeleter()->isPressed());
    // The press only marks the deleter; the release removes the cord and the deleter with it.
    canvas->getLineDeleter()->mouseUp(on_deleter(0));
    EXPECT_EQ(nullptr, canvas->getLineDeleter());
    EXPECT_EQ(nullptr, jpatcher_getpatchline(patcher, source, 0, target, 0));
    EXPECT_EQ(nullptr, canvas->patchlineComponentFromLine(line));
    EXPECT_FALSE(transaction_open());
}

TEST_F(CordDeleter, GoesWithItsCordWhenSomethingElseFreesIt)
{
    set_mode(true, false);
    lockededit(1);
    move({on.x, on.y});
    ASSERT_NE(nullptr, canvas->getLineDeleter());
    object_free(line);
    // Checked with no message loop run in between, so the deleter has to go during the freeing
    // itself.
    EXPECT_EQ(nullptr, canvas->getLineDeleter());
}

} // namespace
} // namespace canvastest
