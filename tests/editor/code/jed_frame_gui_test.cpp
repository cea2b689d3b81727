// The text window's frame: the find bar's 26 pixels, finding without case
// with wrap-around (Prev skipping the match that ends at the caret), the
// status line's two lines and a click on the owner's error status.
#include "code_fixtures.h"
#include "jed_frame_component.h"

namespace {

using namespace codetest;
using namespace vyl::editor::code;

// The frame works against an owner that records what it is told. The owner is made first and freed
// last, so the frame has it for its whole life.
class JedFrame : public CodeTest {
protected:
    void SetUp() override
    {
        CodeTest::SetUp();
        owner = new_owner("error at line 12");
        frame = std::make_unique<JedFrameComponent>(owner);
        frame->setBounds(0, 0, 500, 300);
    }
    void TearDown() override
    {
        frame.reset();
        object_free(owner);
    }
    JedCodeEditorComponent &code()
    {
        return frame->getTextEditor().getCodeEditor();
    }
    juce::String selected()
    {
        return frame->getTextEditor().getDocument().getTextBetween(code().getSelectionStart(), code().getSelectionEnd());
    }
    int selection_start()
    {
        return code().getSelectionStart().getPosition();
    }

    t_object *owner = nullptr;
    std::unique_ptr<JedFrameComponent> frame;
};

TEST_F(JedFrame, TheFindBarTakesItsRowFromTheEditor)
{
    juce::Component &editor = frame->getTextEditor().getAnnotationComponent();
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 500, 280), editor.getBounds());
    frame->showFind(true);
    EXPECT_TRUE(frame->getFindBar().isVisible());
    // The rows add up to the frame's 300 pixels: 280 for the editor and 20 for the status line, or
    // 26 for the find bar, 254 for the editor and 20 again.
    EXPECT_EQ(juce::Rectangle<int>(0, 26, 500, 254), editor.getBounds());
    EXPECT_EQ(26, frame->getFindBar().getHeight());
    frame->showFind(false);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 500, 280), editor.getBounds());
    EXPECT_EQ(juce::Rectangle<int>(0, 280, 500, 20), frame->getStatusLine().getBounds());
}

TEST_F(JedFrame, FindingIgnoresCaseWrapsAndPrevSkipsTheMatchAtTheCaret)
{
    // The matches start at 0, 14 and 22, counting the newline at 7 as one character. The text is
    // 25 long, so a caret at its end has no match after it and Next must wrap.
    frame->getTextEditor().setText("One two\nthree one and ONE", false, true);
    frame->getFindBar().setFindText("one");
    const int end = frame->getTextEditor().getDocument().getNumCharacters();
    code().moveCaretTo(juce::CodeDocument::Position(frame->getTextEditor().getDocument(), end), false);
    frame->find(true);
    EXPECT_EQ(0, selection_start()) << "Next wraps to the start";
    EXPECT_EQ(juce::String("One"), selected());
    frame->find(true);
    EXPECT_EQ(14, selection_start());
    // The match at 14 leaves the caret at 17. Prev passes over that match, which ends at the
    // caret, and takes the one at 0. That leaves the caret at 3, so the next Prev skips the match
    // at 0 and wraps to 22.
    frame->find(false);
    EXPECT_EQ(0, selection_start()) << "the match ending at the caret is skipped";
    frame->find(false);
    EXPECT_EQ(22, selection_start()) << "Prev wraps to the last";
    frame->getFindBar().setFindText("absent");
    frame->find(true);
    EXPECT_EQ(22, selection_start()) << "no match leaves the selection";
}

TEST_F(JedFrame, TheStatusLineShowsThePointersLineAndTheCaretsLine)
{
    JedLineComponent &status = frame->getStatusLine();
    frame->getTextEditor().setText("1\n2\n3\n4\n5\n6\n", false, true);
    EXPECT_EQ(juce::String("Insertion Point Line: 1"), status.lineText()) << "the pointer outside the editor";
    juce::CodeDocument &doc = frame->getTextEditor().getDocument();
    code().moveCaretTo(juce::CodeDocument::Position(doc, 2, 0), false);
    // Change messages are normally delivered later from the message loop. Sending this one
    // synchronously updates the status line before it is read.
    code().sendSynchronousChangeMessage();
    const juce::Rectangle<int> row5 = code().getCharacterBounds(juce::CodeDocument::Position(doc, 4, 0));
    // The event is given straight to the status line, but with the editor as its source, so its
    // coordinates are the editor's and can be turned into a line of text.
    status.mouseMove(mouse_at(code(), row5.getCentreX(), row5.getCentreY()));
    EXPECT_EQ(juce::String("Cursor Line: 5   Insertion Point Line: 3"), status.lineText());
    status.mouseExit(mouse_at(code(), 0, 0));
    EXPECT_EQ(juce::String("Insertion Point Line: 3"), status.lineText());
}

// "error at line 12", clicked on the right, selects line 12; a click left
// of the status does nothing.
TEST_F(JedFrame, AClickOnTheErrorStatusSelectsItsLine)
{
    JedLineComponent &status = frame->getStatusLine();
    EXPECT_EQ(juce::String("error at line 12"), status.getErrorStatus());
    status.mouseUp(mouse_at(status, 10, 10));
    EXPECT_TRUE(heard().empty());
    // The status line is 500 wide and the error text sits at its right end, so x = 490 hits it
    // while x = 10 does not. The 12 sent to the owner is the number found in the text.
    status.mouseUp(mouse_at(status, 490, 10));
    EXPECT_EQ(std::vector<std::string>{"selectline 12"}, heard());
    // Two hundred letters need more than half of the 500 pixels, and from there on the error
    // status takes the full width.
    const juce::String wide = juce::String::repeatedString("x", 200);
    EXPECT_EQ(status.getWidth(), status.errorStatusWidth(wide)) << "wider than half the bar: the whole";
}

// Escape in the editor tells the owner; Ctrl+V pastes through it.
TEST_F(JedFrame, EscapeAndPasteGoToTheOwner)
{
    code().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    code().keyPressed(juce::KeyPress('V', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ((std::vector<std::string>{"finddoneclicked", "paste"}), heard());
}

} // namespace
