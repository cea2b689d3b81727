// The text editor's additions, without a display: setTextSynchronous
// replaces even an unchanged text as typing would (through the input
// filter, one change notice, the caret at the end, nothing to undo), and
// the selection-changed notice reaches the listeners with the others.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace {

struct Heard : juce::TextEditor::Listener {
    int changes = 0, selections = 0;
    void textEditorTextChanged(juce::TextEditor &) override
    {
        ++changes;
    }
    void textEditorSelectionChanged(juce::TextEditor &) override
    {
        ++selections;
    }
};

class TextEditorAdditions : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.addListener(&heard);
    }
    void TearDown() override
    {
        editor.removeListener(&heard);
    }
    // Delivers the posted notices.
    static void deliver()
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    }

    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::TextEditor editor;
    Heard heard;
};

TEST_F(TextEditorAdditions, SetTextSynchronousReplacesAsTyping)
{
    editor.setText("abc", false);
    editor.setCaretPosition(1);
    deliver();
    heard.changes = 0;
    editor.setTextSynchronous("abc");
    deliver();
    EXPECT_EQ(editor.getText(), "abc");
    EXPECT_EQ(heard.changes, 1);
    EXPECT_EQ(editor.getCaretPosition(), 3);
    editor.undo();
    EXPECT_EQ(editor.getText(), "abc"); // nothing to undo

    editor.setInputFilter(new juce::TextEditor::LengthAndCharacterRestriction(-1, "ab"), true);
    editor.setTextSynchronous("cabbage");
    EXPECT_EQ(editor.getText(), "abba");
}

TEST_F(TextEditorAdditions, SelectionChangesAreHeard)
{
    editor.setText("hello world", false);
    deliver();
    heard.selections = 0;
    editor.setHighlightedRegion({0, 5});
    deliver();
    EXPECT_GT(heard.selections, 0);
    heard.selections = 0;
    editor.setHighlightedRegion({0, 5});
    deliver();
    EXPECT_EQ(heard.selections, 0); // the same selection again is no change
}

} // namespace
