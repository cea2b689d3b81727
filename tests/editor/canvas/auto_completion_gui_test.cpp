// On a display, under a window manager: the completion list opens as its
// own window just below the box being edited and leaves the keyboard with
// the editor; the preferred name comes first and is filled in; the rows
// paint their kind's icon; an attribute's description links to the
// reference page of the object it names; the list's sizes, the remembered size, the "message" case, the
// arrows, and a scrolled canvas closing the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "auto_completion_component.h"
#include "canvas_fixtures.h"
#include "completing_box.h"
#include "display_waits.h"
#include "temp_home.h"
#include "textfield_component.h"
#include "vyl/internal/hypertext_component.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/pathobject.h"
#include "vyl/path_names.h"

namespace {

using namespace canvastest;
using juce::KeyPress;
using vyl::editor::AutoCompletionComponent;
using vyl::editor::TextfieldTextEditor;

std::vector<std::string> &pages_shown()
{
    static std::vector<std::string> pages;
    return pages;
}

class AutoCompletionGui : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        editorsupport::completing_box_init();
        editorsupport::completing_box_as_message() = false;
        AutoCompletionComponent::rememberedSize = {};
        // The project's own preferred names.
        t_pathid interfaces = 0;
        char rest[MAX_PATH_CHARS] = "";
        const std::string folder =
            std::filesystem::canonical(std::string(VYL_CANVAS_REFERENCES) + "/../../../../interfaces").string();
        ASSERT_EQ(0, path_frompathname(folder.c_str(), &interfaces, rest));
        AutoCompletionComponent::winnersRead(interfaces);
        ASSERT_TRUE(AutoCompletionComponent::isWinner(gensym("print"))) << folder;
        set_mode(true, false);
        canvas->setTopLeftPosition(40, 40);
        canvas->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
        canvas->setVisible(true);
        canvas->toFront(true);
        ASSERT_TRUE(editorsupport::run_until([&] { return canvas->isShowing() && canvas->getPeer(); }));
    }
    void TearDown() override
    {
        if (c && c->isEditing())
            c->endEdit();
        AutoCompletionComponent::winnersRead(0);
        AutoCompletionComponent::rememberedSize = {};
        editorsupport::completing_box_as_message() = false;
        canvas->removeFromDesktop();
        CanvasTest::TearDown();
    }
    // A new box at (100, 100) being edited, the keyboard in its editor.
    void edit(std::vector<std::string> names)
    {
        editorsupport::completing_box_names() = std::move(names);
        t_object *b = box("tcomplete", 100, 100, 160, 20);
        c = component(b);
        ASSERT_TRUE(c->beginEdit());
        editor = c->getTextfieldComponent()->getEditor();
        editor->grabKeyboardFocus(); // the keys themselves are handed to the editor
    }
    // The key, and the messages it posts and theirs delivered (the list
    // follows the editor's text from the text's change message).
    void press(const KeyPress &k)
    {
        editor->keyPressed(k);
        bool delivered = false;
        juce::MessageManager::callAsync([&] { juce::MessageManager::callAsync([&] { delivered = true; }); });
        ASSERT_TRUE(editorsupport::run_until([&] { return delivered; }));
    }
    void type(const std::string &text)
    {
        for (char ch : text)
            press(ch == ' ' ? KeyPress(KeyPress::spaceKey, {}, ' ')
                            : KeyPress(juce::CharacterFunctions::toUpperCase(juce::juce_wchar(ch)), {}, ch));
    }
    AutoCompletionComponent *window() const
    {
        return c->getTextfieldComponent()->getAutoCompletion();
    }
    bool listShown() const
    {
        return window() && window()->listBoxVisible() && window()->isOnDesktop() && window()->isShowing();
    }
    std::string text() const
    {
        return editor->getText().toStdString();
    }
    std::pair<int, int> selection() const
    {
        auto r = editor->getHighlightedRegion();
        return {r.getStart(), r.getEnd()};
    }

    BoxComponent *c = nullptr;
    TextfieldTextEditor *editor = nullptr;
    TempHome home;
};

TEST_F(AutoCompletionGui, TheWinnerIsFilledInBelowTheEditorAndTheKeysWorkOnIt)
{
    edit({"preset", "print", "pack"});
    type("pr");
    ASSERT_TRUE(editorsupport::run_until([&] { return listShown(); }));
    AutoCompletionComponent *w = window();
    EXPECT_GE(w->getScreenY(), editor->getScreenBounds().getBottom());
    EXPECT_NEAR(w->getScreenX(), editor->getScreenX(), 1);
    EXPECT_TRUE(c->isEditing()) << "the list took no focus from the editor";
    EXPECT_EQ("print", w->getRowText(0).toStdString()) << "the preferred name first";
    EXPECT_EQ("print", text());
    EXPECT_EQ(std::make_pair(2, 5), selection()) << "\"int\" filled in, selected";
    EXPECT_EQ(0, w->getSelectedRow());

    type("e"); // replaces the selection and completes again
    EXPECT_EQ("preset", text());
    EXPECT_EQ(std::make_pair(3, 6), selection());
    press(KeyPress(KeyPress::backspaceKey));
    EXPECT_EQ("pre", text()) << "Backspace does not fill in again at once";
    type("s");
    EXPECT_EQ("preset", text());
    press(KeyPress(KeyPress::tabKey));
    EXPECT_EQ(std::make_pair(6, 6), selection()) << "Tab puts the caret after the name";
    EXPECT_EQ("preset", text());

    press(KeyPress(KeyPress::escapeKey));
    EXPECT_TRUE(editorsupport::run_until([&] { return !w->isOnDesktop(); }));
    EXPECT_TRUE(c->isEditing());
}

TEST_F(AutoCompletionGui, RowsPaintTheirKindsIconAndTheDigestAfterADash)
{
    edit({"metro", "meter~"});
    type("m");
    ASSERT_TRUE(editorsupport::run_until([&] { return listShown(); }));
    AutoCompletionComponent *w = window();
    juce::Image icon;
    juce::String rowText, detail;
    w->getSectionItem(w->getSectionAtIndex(0), 0, icon, nullptr, rowText, detail);
    EXPECT_EQ("metro", rowText.toStdString());
    EXPECT_EQ("- a steady beat", detail.toStdString());
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(16, icon.getWidth());
    w->getSectionItem(w->getSectionAtIndex(0), 1, icon, nullptr, rowText, detail);
    EXPECT_EQ("", detail.toStdString()) << "no digest, no dash";

    // The first row as painted: the icon's red at its left.
    int red = 0;
    ASSERT_TRUE(editorsupport::run_until([&] {
        const juce::Image shot = w->createComponentSnapshot(w->getLocalBounds(), true, 1.0f);
        red = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                red += editorsupport::pixel_near(shot.getPixelAt(x, y).getARGB() & 0xffffff, 0xff0000, 40);
        return red >= 100;
    })) << red << " red pixels in the first row";
}

TEST_F(AutoCompletionGui, AnAttributesDescriptionLinksToItsObjectsReferencePage)
{
    pages_shown().clear();
    t_jpatcher_help_hooks help = {};
    help.show_refpage = [](t_symbol *page) { pages_shown().push_back(page->s_name); };
    jpatcher_set_help_hooks(&help);
    edit({"metro"});
    type("metro @au");
    ASSERT_TRUE(editorsupport::run_until([&] { return listShown(); }));
    AutoCompletionComponent *w = window();
    EXPECT_EQ(2, w->getTokenMode());
    EXPECT_EQ("starts print at once", w->getDescription().trim().toStdString());
    HypertextComponent *view = w->getDescriptionView();
    ASSERT_NE(nullptr, view);
    ASSERT_EQ(1, view->getLinks().size());
    EXPECT_EQ("object print", view->getLinks()[0]->href.toStdString());

    // The link's place in the shown view, then a press and a release there
    // (this program's windows take no pointer from the server).
    juce::Point<float> at;
    bool found = false;
    for (int y = 0; y < view->getHeight() && !found; y += 2)
        for (int x = 0; x < view->getWidth() && !found; x += 2)
            if (view->linkAt({float(x), float(y)})) {
                at = {float(x + 1), float(y + 1)};
                found = true;
            }
    ASSERT_TRUE(found && view->isShowing());
    const juce::Time now = juce::Time::getCurrentTime();
    const juce::MouseEvent click(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys::leftButtonModifier,
                                 0, 0, 0, 0, 0, view, view, now, at, now, 1, false);
    view->mouseDown(click);
    view->mouseUp(click.withNewPosition(at));
    EXPECT_TRUE(editorsupport::run_until([&] { return !pages_shown().empty(); }));
    EXPECT_EQ(std::vector<std::string>{"print"}, pages_shown());
    EXPECT_TRUE(c->isEditing());
    jpatcher_set_help_hooks(nullptr);
}

TEST_F(AutoCompletionGui, TheListIsSevenToTenRowsHighAndKeepsTheSizeTheUserGaveIt)
{
    edit({"a1", "a2", "a3", "a4", "a5"});
    type("a");
    ASSERT_TRUE(editorsupport::run_until([&] { return listShown(); }));
    EXPECT_EQ(juce::Rectangle<int>(350, 140), window()->getContentSize()) << "5 rows: 7 rows high";
    EXPECT_EQ(window()->getContentSize().getHeight() + 20, window()->getHeight()) << "the bottom border";
    c->endEdit();

    std::vector<std::string> many;
    for (int k = 0; k < 14; ++k)
        many.push_back("b" + std::to_string(k + 10));
    edit(many);
    type("b");
    ASSERT_TRUE(editorsupport::run_until([&] { return listShown(); }));
    AutoCompletionComponent *w = window();
    EXPECT_EQ(juce::Rectangle<int>(350, 200), w->getContentSize()) << "14 rows: 10 rows high";
    // Down to the last row, then once more wraps to the first; Up there
    // does nothing.
    for (int k = 0; k < 13; ++k)
        press(KeyPress(KeyPress::downKey));
    EXPECT_EQ(13, w->getSelectedRow());
    press(KeyPress(KeyPress::downKey));
    EXPECT_EQ(0, w->getSelectedRow());
    press(KeyPress(KeyPress::upKey));
    EXPECT_EQ(0, w->getSelectedRow());

    // The user's size, then the next window opens at it.
    w->setSize(420, 260);
    ASSERT_TRUE(editorsupport::run_until([&] { return AutoCompletionComponent::rememberedSize == juce::Rectangle<int>(420, 240); }));
    c->endEdit();
    edit({"a1", "a2"});
    type("a");
    ASSERT_TRUE(editorsupport::run_until([&] { return listShown(); }));
    EXPECT_EQ(juce::Rectangle<int>(420, 240), window()->getContentSize());
}

TEST_F(AutoCompletionGui, AMessageGetsTheTextSectionOnlyAndAScrolledCanvasClosesTheList)
{
    editorsupport::completing_box_as_message() = true;
    edit({"pack", "spack"});
    type("pa");
    ASSERT_TRUE(editorsupport::run_until([&] { return listShown(); }));
    EXPECT_EQ(1, window()->getNumSections());
    EXPECT_EQ(1, window()->getNumRows()) << "\"spack\" would be in the second section";

    // The editor moves within its window, as when the canvas scrolls: the
    // list goes.
    c->setTopLeftPosition(c->getX(), c->getY() + 30);
    EXPECT_TRUE(editorsupport::run_until([&] { return !window()->listBoxVisible() && !window()->isOnDesktop(); }));
    EXPECT_TRUE(c->isEditing());
}

} // namespace
