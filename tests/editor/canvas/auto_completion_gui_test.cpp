// On a display, under a window manager: the completion list opens as its
// own window just below the box being edited, leaves the keyboard with the
// editor, and goes from the desktop on Escape.
#include <gtest/gtest.h>

#include "auto_completion_component.h"
#include "canvas_fixtures.h"
#include "completing_box.h"
#include "textfield_component.h"

namespace {

using namespace canvastest;
using juce::KeyPress;

class AutoCompletionGui : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
    }
    static void run_for(int ms)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
    }
};

TEST_F(AutoCompletionGui, TheListOpensBelowTheEditorAndLeavesItTheKeyboard)
{
    editorsupport::completing_box_init();
    editorsupport::completing_box_names() = {"metro", "meter~"};
    t_object *b = box("tcomplete", 100, 100, 120, 20);
    set_mode(true, false);
    canvas->setTopLeftPosition(40, 40);
    canvas->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    canvas->setVisible(true);
    canvas->toFront(true);
    run_for(300);
    BoxComponent *c = component(b);
    ASSERT_TRUE(c->beginEdit());
    vyl::editor::TextfieldTextEditor *editor = c->getTextfieldComponent()->getEditor();
    editor->grabKeyboardFocus();
    run_for(200);
    editor->keyPressed(KeyPress('M', {}, 'm'));
    run_for(300);
    vyl::editor::AutoCompletionComponent *window = c->getTextfieldComponent()->getAutoCompletion();
    ASSERT_NE(nullptr, window);
    EXPECT_TRUE(window->isOnDesktop());
    EXPECT_GE(window->getScreenY(), editor->getScreenBounds().getBottom());
    EXPECT_NEAR(window->getScreenX(), editor->getScreenX(), 1);
    EXPECT_TRUE(c->isEditing()) << "the list took no focus from the editor";
    EXPECT_EQ("metro", editor->getText().toStdString());
    editor->keyPressed(KeyPress(KeyPress::escapeKey));
    run_for(100);
    EXPECT_FALSE(window->isOnDesktop());
    EXPECT_TRUE(c->isEditing());
    c->endEdit();
    canvas->removeFromDesktop();
}

} // namespace
