// A text window object with its frame (on a desktop of fake windows): a
// ".cpp" file coloured as C++ and saved as ".js" keeps its text in the
// JavaScript colours with an empty history; "selectline" selects a whole
// line however long; the find bar's Next and Done reach the frame.
#include <fstream>

#include "code_fixtures.h"
#include "code_tokenisers.h"
#include "fake_windows.h"
#include "jed_frame_component.h"
#include "temp_home.h"
#include "vyl/internal/code_editing.h"
#include "vyl/internal/jed.h"
#include "vyl/path.h"
#include "vyl/pathobject.h"

namespace {

using namespace codetest;
using namespace vyl::editor::code;

class JedView : public CodeTest {
protected:
    // The window object makes its own frame and hands it out through "getcomponent" as a void
    // pointer. It is cast back to juce::Component first, because dynamic_cast cannot start from
    // void. The frame is borrowed: TearDown frees the window object alone.
    void SetUp() override
    {
        CodeTest::SetUp();
        code_editing_install();
        jed_initclass();
        jed = jed_new(nullptr, 1);
        void *component = nullptr;
        object_method(jed, gensym("getcomponent"), &component);
        frame = dynamic_cast<JedFrameComponent *>(static_cast<juce::Component *>(component));
        ASSERT_NE(nullptr, frame);
        frame->setBounds(0, 0, 400, 300);
    }
    void TearDown() override
    {
        object_free(jed);
    }
    JedCodeEditorComponent &code()
    {
        return frame->getTextEditor().getCodeEditor();
    }

    // As a member, the fake desktop is built before SetUp and destroyed after TearDown, so it is
    // in place for as long as the window object lives.
    editorsupport::FakeDesktop desktop;
    t_object *jed = nullptr;
    JedFrameComponent *frame = nullptr;
};

TEST_F(JedView, SavingAsJavaScriptRecoloursTheTextAndEmptiesItsHistory)
{
    TempHome home;
    const std::string folder = home.folder("src");
    short path = 0;
    char leaf[MAX_PATH_CHARS];
    path_frompathname(folder.c_str(), &path, leaf);
    // object_method passes its arguments untyped, so the short path number is widened to pointer
    // size before the cast.
    object_method(jed, gensym("filename"), "a.cpp", reinterpret_cast<void *>(static_cast<t_ptr_int>(path)));
    // The syntax follows the file name's extension, so the name has to be set before this call for
    // the C++ tokeniser to be chosen.
    jed_updatesyntax(jed);
    object_method(jed, gensym("settext"), "int x = 1;\n", gensym("utf-8"));
    ASSERT_NE(nullptr, dynamic_cast<VylCPlusPlusCodeTokeniser *>(code().getCodeTokeniser()));
    // Typing at the start gives the history something to undo. Without it the check after saving
    // would pass even if the history were never emptied.
    code().insertTextAtCaret("// ");
    ASSERT_TRUE(frame->getTextEditor().getDocument().getUndoManager().canUndo());
    object_method(jed, gensym("saveto"), "a.js", reinterpret_cast<void *>(static_cast<t_ptr_int>(path)));
    EXPECT_NE(nullptr, dynamic_cast<JSCodeTokeniser *>(code().getCodeTokeniser())) << "rebuilt for JavaScript";
    EXPECT_EQ(juce::String("// int x = 1;\n"), frame->getTextEditor().getDocument().getAllContent());
    EXPECT_FALSE(frame->getTextEditor().getDocument().getUndoManager().canUndo());
    EXPECT_EQ(0, object_attr_getchar(jed, gensym("dirty")));
    std::ifstream saved(folder + "/a.js");
    std::string first;
    std::getline(saved, first);
    EXPECT_EQ("// int x = 1;", first);
}

TEST_F(JedView, SelectLineSelectsTheWholeLine)
{
    // A line of 1500 characters shows that the selection runs to the line's real end and is not
    // cut at some fixed column.
    const std::string longline(1500, 'x');
    object_method(jed, gensym("settext"), ("first\n" + longline + "\nlast").c_str(), gensym("utf-8"));
    // Lines are counted from 1, so 2 selects the long line. 0 lies before the first line and is
    // treated as the first.
    for (long line : {2L, 0L}) {
        object_method(jed, gensym("selectline"), reinterpret_cast<void *>(static_cast<t_ptr_int>(line)));
        const juce::String selected = frame->getTextEditor().getDocument().getTextBetween(code().getSelectionStart(),
                                                                                           code().getSelectionEnd());
        EXPECT_EQ(line == 2 ? juce::String(longline) : juce::String("first"), selected) << "line " << line;
    }
}

TEST_F(JedView, TheFindBarsMessagesReachTheFrame)
{
    object_method(jed, gensym("settext"), "abc ABC", gensym("utf-8"));
    t_atom rv;
    object_method_typed(jed, gensym("find"), 0, nullptr, &rv); // as the Edit menu sends it
    EXPECT_TRUE(frame->getFindBar().isVisible());
    EXPECT_EQ(jed, frame->getFindBar().getFindMaster());
    frame->getFindBar().setFindText("abc");
    // The search ignores case, so "abc ABC" has matches at 0 and 4. The first message finds the
    // one at 0, and Return goes on from its end to the one at 4.
    object_method(jed, gensym("findnextclicked"));
    EXPECT_EQ(0, code().getSelectionStart().getPosition());
    object_method(jed, gensym("findreturnkeypressed"));
    EXPECT_EQ(4, code().getSelectionStart().getPosition());
    object_method(jed, gensym("finddoneclicked"));
    EXPECT_FALSE(frame->getFindBar().isVisible());
}

} // namespace
