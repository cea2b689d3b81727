// Typing a box's text in place: beginning an edit with a key, one box in
// edit per canvas, the key table (Return, Shift+Return, Tab, a key
// filter), text from the system's text input in and out of a key press,
// the change reported before the key returns, the end of the edit through
// a recording controller or the box's own "enter", and the editor's
// place, font and the word at a character.
#include <gtest/gtest.h>

#include "canvas_fixtures.h"
#include "textfield_component.h"
#include "vyl/eventcontext.h"
#include "vyl/jgraphics_font.h"
#include "vyl/internal/mess.h"
#include "vyl/jbox.h"
#include "vyl/jbox_paint.h"
#include "vyl/internal/editor.h"
#include "vyl/preferences.h"
#include "vyl/internal/textfield.h"
#include "vyl/textfield.h"

namespace {

using namespace canvastest;
using juce::KeyPress;
using vyl::editor::TextfieldComponent;
using vyl::editor::TextfieldHost;
using vyl::editor::TextfieldTextEditor;

// Filled by the lambdas that SetUp installs. They capture nothing and so cannot reach a fixture
// member, which is why the log lives at namespace scope and SetUp empties it for each test.
std::vector<std::string> controller_calls;

// A box component's side of the edit, as the box component will offer it.
struct TestHost : TextfieldHost {
    // The hosts of a test share one slot through current, which is how beginning an edit in one
    // can find and end the edit of another. The field becomes a child of the box's component, yet
    // this host owns it.
    TestHost(BoxComponent *component, PatcherComponent *canvas, TextfieldHost **current)
        : component(component), canvas(canvas), current(current)
    {
        field = std::make_unique<TextfieldComponent>(this, component->zoomController);
        component->addAndMakeVisible(field.get());
        field->updateComponentBounds();
    }
    ~TestHost() override
    {
        // Destroying the field in the destructor's body means that any call it makes back still
        // reaches the overrides here, with the other members alive.
        field.reset();
    }

    juce::Component &getHostComponent() override
    {
        return *component;
    }
    PatcherComponent *getCanvas() override
    {
        return canvas;
    }
    t_object *getBoxObject() override
    {
        return component->box;
    }
    bool keyPressedFilter(KeyPress &key) override
    {
        // A box without a "keyfilter" method lets each key through unchanged.
        if (!zgetfn(component->box, gensym("keyfilter")))
            return true;
        // The three parts go to the box by address, so it can rewrite them. A zero result swallows
        // the key; otherwise the key is rebuilt from whatever the box left in them.
        long code = key.getKeyCode(), modifiers = key.getModifiers().getRawFlags(), character = key.getTextCharacter();
        if (!object_method(component->box, gensym("keyfilter"), canvas->getPatcherView(), &code, &modifiers,
                           &character))
            return false;
        key = KeyPress(static_cast<int>(code), juce::ModifierKeys(static_cast<int>(modifiers)),
                       static_cast<juce::juce_wchar>(character));
        return true;
    }
    void editorKeyPressed(const KeyPress &) override {}
    void endEdit() override
    {
        field->endEdit();
    }
    void textfieldComponentNotifyTextChanged(const char *utf8) override
    {
        // Tests read these reports back with heard_by(), which is how they see when a change
        // arrived.
        object_method(component->box, gensym("settext"), utf8);
    }
    void textfieldComponentMouseDownOnCharacter(long, juce::juce_wchar, const juce::String &) override {}
    TextfieldHost *getCurrentEditBox() override
    {
        return *current;
    }
    void setCurrentEditBox(TextfieldHost *box) override
    {
        *current = box;
    }
    void keyPressedFromContentComponent(const KeyPress &key) override
    {
        // The sign folds Shift into a single number: Shift+N is recorded as -78, a plain N as 78.
        canvasKeys.push_back(key.getKeyCode() * (key.getModifiers().isShiftDown() ? -1 : 1));
    }

    BoxComponent *component;
    PatcherComponent *canvas;
    // Points at the fixture's slot and is not owned. The slot holds null while no box is being
    // edited.
    TextfieldHost **current;
    std::unique_ptr<TextfieldComponent> field;
    std::vector<int> canvasKeys; // negative: with Shift
};

class TextfieldEditing : public CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        controller_calls.clear();
        auto &calls = vyl::editor::textfield_controller_calls();
        // The table is returned by reference and shared beyond this fixture, so the real calls are
        // kept here for TearDown to put back.
        realCalls = calls;
        calls.beginentertext = [](t_object *, t_object *box) {
            // Logs the text the box has at the moment of the call. An entry with nothing after the
            // name therefore proves that the call came before the first typed character was
            // stored.
            controller_calls.push_back(std::string("beginentertext ") + textfield_gettext_of(box));
        };
        calls.entertext = [](t_object *, t_object *, long fix, const char *text) {
            controller_calls.push_back("entertext " + std::to_string(fix) + (text ? " text" : " null"));
        };
        // Fixed for each test, because preferences persist between tests and both change what
        // ending an edit does.
        preferences_setchar("autofixwidth", 1);
        preferences_setchar("patchingmechanics", 0);
    }
    void TearDown() override
    {
        // The hosts go first: their fields are children of box components, and they hold plain
        // pointers to the canvas that the base class takes down. The recording calls are still
        // installed at this point, so an edit closed here does not reach the real controller.
        hosts.clear();
        vyl::editor::textfield_controller_calls() = realCalls;
        CanvasTest::TearDown();
    }
    vyl::editor::TextfieldControllerCalls realCalls{};
    static std::string textfield_gettext_of(t_object *box)
    {
        // This is the text stored in the box's field. The text() helper below reads the live
        // editor instead, and the two are checked separately.
        return textfield_getptr(jbox_get_textfield(box));
    }
    TestHost *textbox(const char *vylclass, const char *text, double x = 20, double y = 20)
    {
        t_object *b = box(vylclass, x, y, 86, 16);
        textfield_settext(jbox_get_textfield(b), text);
        // A "ttext" box component already has a text component of its own; the tests that use this
        // helper drive the host's one instead. The returned pointer survives growth of the vector,
        // but not hosts.clear().
        hosts.push_back(std::make_unique<TestHost>(component(b), canvas.get(), &current));
        return hosts.back().get();
    }
    static std::string text(TestHost *h)
    {
        return h->field->getEditor()->getText().toStdString();
    }
    static bool type(TestHost *h, const KeyPress &k)
    {
        // True means that the editor used the key, which includes keys it swallowed; false lets
        // the key go on to the window.
        return h->field->getEditor()->keyPressed(k);
    }
    std::vector<std::string> heard_by(TestHost *h)
    {
        return editorsupport::heard_by(h->getBoxObject());
    }

    std::vector<std::unique_ptr<TestHost>> hosts;
    TextfieldHost *current = nullptr;
};

const KeyPress returnKey(KeyPress::returnKey, {}, '\r');
const KeyPress shiftReturn(KeyPress::returnKey, juce::ModifierKeys::shiftModifier, '\r');
const KeyPress tabKey(KeyPress::tabKey, {}, '\t');

KeyPress letter(char c)
{
    // The key code is the upper-case letter while the text character keeps its case, so 'x' gives
    // code 'X' with character 'x'.
    return KeyPress(juce::CharacterFunctions::toUpperCase(static_cast<juce::juce_wchar>(c)), {}, c);
}

TEST_F(TextfieldEditing, BeginningWithAKeyTypesItAndSelectAllReplacesTheText)
{
    TestHost *h = textbox("ttext", "abc");
    textfield_set_selectallonedit(h->field->textfield, 1);
    KeyPress x = letter('x');
    // The whole text is selected first and the key typed afterwards, so "x" replaces "abc" instead
    // of joining it.
    h->field->beginEdit(&x);
    EXPECT_EQ(text(h), "x");
    EXPECT_EQ(current, h);
    h->field->endEdit();

    TestHost *g = textbox("ttext", "abc", 200, 20);
    textfield_set_selectallonedit(g->field->textfield, 1);
    // Return begins the edit but is not typed, so the text stays and its three characters remain
    // selected.
    g->field->beginEdit(&returnKey);
    EXPECT_EQ(text(g), "abc");
    EXPECT_TRUE(g->field->getEditor()->getHighlightedRegion() == juce::Range<int>(0, 3));
}

TEST_F(TextfieldEditing, ASecondBoxsEditEndsTheFirst)
{
    TestHost *a = textbox("ttext", "a");
    TestHost *b = textbox("ttext", "b", 200, 20);
    a->field->beginEdit();
    // Nothing ends the first edit explicitly; beginning the second finds it through the shared
    // slot.
    b->field->beginEdit();
    EXPECT_FALSE(a->field->isEditing());
    EXPECT_TRUE(b->field->isEditing());
    EXPECT_EQ(current, b);
    b->field->endEdit();
    EXPECT_EQ(current, nullptr);
}

// Which of Return, Shift+Return and Tab type and which end the edit.
TEST_F(TextfieldEditing, KeyTable)
{
    // The two flags decide whether the plain key types. With wantsreturn off, Return ends the edit
    // and Shift+Return types a line feed; with it on, as for "message", the two swap. The typed
    // column is not read where the key ends the edit.
    struct Case {
        const char *vylclass;
        bool wantsreturn, wantstab;
        KeyPress key;
        bool ends;
        const char *typed; // the text after the key, while editing
    } cases[] = {
        {"ttext", false, false, returnKey, true, ""},     {"ttext", false, false, shiftReturn, false, "\n"},
        {"message", true, false, returnKey, false, "\n"}, {"message", true, false, shiftReturn, true, ""},
        {"ttext", false, false, tabKey, true, ""},        {"ttext", false, true, tabKey, false, "\t"},
    };
    for (const Case &c : cases) {
        TestHost *h = textbox(c.vylclass, "");
        textfield_set_wantsreturn(h->field->textfield, c.wantsreturn);
        textfield_set_wantstab(h->field->textfield, c.wantstab);
        h->field->beginEdit();
        // The key counts as used whether it types or ends the edit, so it must not travel on to
        // the window.
        EXPECT_TRUE(type(h, c.key));
        SCOPED_TRACE(std::string(c.vylclass) + " " + c.key.getTextDescription().toStdString());
        EXPECT_EQ(!h->field->isEditing(), c.ends);
        if (h->field->isEditing()) {
            EXPECT_EQ(text(h), c.typed);
            h->field->endEdit();
        }
        hosts.clear();
    }
}

// A key with Command held types nothing: it is one of the editor's own
// editing keys, or it goes on unused to the window, whose command acts;
// Escape goes on unused too, to end the typing where the box is.
TEST_F(TextfieldEditing, CommandsAndEscapeGoOnWithoutTyping)
{
    // In JUCE this is Ctrl on Windows and Linux and the Command key on macOS.
    const auto command = juce::ModifierKeys::commandModifier;
    struct Case {
        const char *what;
        KeyPress key;
        bool used;
        const char *text;
    } cases[] = {
        {"Ctrl+1, a new box", KeyPress('1', command, '1'), false, "ab"},
        {"Ctrl+S, save", KeyPress('S', command, 's'), false, "ab"},
        {"Ctrl+Shift+S, save as", KeyPress('S', command | juce::ModifierKeys::shiftModifier, 'S'), false, "ab"},
        {"Escape", KeyPress(KeyPress::escapeKey), false, "ab"},
        {"Ctrl+A, select all", KeyPress('A', command, 'a'), true, "ab"},
        {"Ctrl+X, cut", KeyPress('X', command, 'x'), true, ""},
        {"a plain letter", letter('c'), true, "abc"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestHost *h = textbox("ttext", "ab");
        h->field->beginEdit();
        // With the caret at the end, the plain letter makes "abc"; the cut is the one case that
        // needs a selection first.
        h->field->getEditor()->moveCaretToEnd(false);
        if (c.key == KeyPress('X', command, 'x'))
            h->field->getEditor()->selectAll();
        EXPECT_EQ(c.used, type(h, c.key));
        // Holds for Escape as well: the editor only declines it, and ending the edit is left to
        // whoever receives the key next.
        EXPECT_TRUE(h->field->isEditing());
        EXPECT_EQ(text(h), c.text);
        h->field->endEdit();
        hosts.clear();
    }
}

TEST_F(TextfieldEditing, TheKeyFilterSwallowsOrChangesKeys)
{
    TestHost *h = textbox("ttext", "");
    h->field->beginEdit();
    // The box rejects 'q', yet the result is true: a swallowed key is used up and does not go on.
    // After that 'a' passes as it is and 'z' is changed to 'y', which leaves "ay".
    EXPECT_TRUE(type(h, letter('q')));
    type(h, letter('a'));
    type(h, letter('z'));
    EXPECT_EQ(text(h), "ay");
}

TEST_F(TextfieldEditing, ReturnInAnUnlockedMessageOrObjectBoxSelectsItAlone)
{
    set_mode(false, false);
    for (const char *vylclass : {"message", "newobj"}) {
        SCOPED_TRACE(vylclass);
        TestHost *other = textbox("ttext", "o", 200, 20);
        TestHost *h = textbox(vylclass, "m");
        t_atom a;
        atom_setobj(&a, other->getBoxObject());
        // Another box is selected beforehand, so a count of one afterwards shows that the
        // selection was replaced and not extended.
        canvas->setSelectedBoxes(1, &a);
        // With wantsreturn on, Return would type a line feed and leave the edit open.
        textfield_set_wantsreturn(h->field->textfield, 0);
        h->field->beginEdit();
        type(h, returnKey);
        EXPECT_FALSE(h->field->isEditing());
        long count = 0;
        t_atom *selected = nullptr;
        canvas->getSelectedBoxes(&count, &selected);
        ASSERT_EQ(count, 1);
        EXPECT_EQ(atom_getobj(selected), h->getBoxObject()) << "found again by its moniker";
        // getSelectedBoxes hands over an allocated array that the caller has to free.
        sysmem_freeptr(selected);
        EXPECT_TRUE(h->canvasKeys.empty());
        hosts.clear();
    }
}

TEST_F(TextfieldEditing, ShiftReturnInAnObjectBoxStartsANewOneWithPatchingMechanics)
{
    set_mode(false, false);
    for (bool mechanics : {false, true}) {
        preferences_setchar("patchingmechanics", mechanics);
        TestHost *h = textbox("newobj", "");
        ASSERT_NE(h->field->textfield, nullptr);
        textfield_set_wantsreturn(h->field->textfield, 0);
        h->field->beginEdit();
        EXPECT_TRUE(type(h, shiftReturn));
        EXPECT_FALSE(h->field->isEditing()); // Shift+Return acts as Return in an object box
        // Code 78 is 'N', negative for Shift: with the preference on, the canvas receives one
        // Shift+N after the edit has ended, and with it off it receives nothing.
        EXPECT_EQ(h->canvasKeys, mechanics ? std::vector<int>{-78} : std::vector<int>{});
        hosts.clear();
    }
}

TEST_F(TextfieldEditing, InsertedTextMeetsTheKeyRulesOnlyInAKeyPress)
{
    TestHost *h = textbox("ttext", "");
    textfield_set_wantsreturn(h->field->textfield, 0);
    h->field->beginEdit();
    h->field->getEditor()->insertTextAtCaret("a\nb");
    EXPECT_EQ(text(h), "a\nb"); // a paste from a menu: inserted whole
    h->field->endEdit();

    h->field->beginEdit();
    // The first edit stored its text, so the editor opens with it again. It is emptied, without a
    // change message, to leave just what the next insertion adds.
    h->field->getEditor()->setText("", false);
    // The event context is what marks the insertion as part of a key press. The same string is
    // then taken by the key rules: "a" is typed, the line feed acts as Return, and "b" is never
    // inserted. The begin must be matched by the end below.
    eventcontext_begin(EVENTCONTEXT_CLASS_UI, EVENTCONTEXT_VARIANT_KEYBOARD, 0, nullptr);
    h->field->getEditor()->insertTextAtCaret("a\nb");
    eventcontext_end();
    EXPECT_FALSE(h->field->isEditing()); // the line feed ended the edit
    EXPECT_EQ(textfield_gettext_of(h->getBoxObject()), "a");
}

TEST_F(TextfieldEditing, EachChangeReachesTheBoxBeforeTheKeyReturns)
{
    TestHost *h = textbox("ttext", "");
    // Makes the edit go through the controller, which the last expectation needs.
    h->field->undoable = true;
    h->field->beginEdit();
    // Emptied after the edit has begun, so the log holds only what typing causes.
    editorsupport::heard_messages().clear();
    type(h, letter('a'));
    EXPECT_EQ(heard_by(h), std::vector<std::string>{"settext a"});
    type(h, letter('b'));
    // Each report carries the whole text so far, not just the new character.
    EXPECT_EQ(heard_by(h), (std::vector<std::string>{"settext a", "settext ab"}));
    EXPECT_EQ(controller_calls, std::vector<std::string>{"beginentertext "}); // once, before the first change
}

TEST_F(TextfieldEditing, EndingAnEdit)
{
    set_mode(false, false);
    // An undoable edit with a change ends through the controller, and its width flag is 1 only if
    // the canvas is unlocked and the field allows it. Otherwise a changed box hears "enter". With
    // nothing typed, the controller stays silent, the box hears "entertext" and the view is not
    // asked for "updatefind".
    struct Case {
        bool undoable, locked, type, fieldfix;
        std::vector<std::string> controller, box, viewcalls;
    } cases[] = {
        {true, false, true, true, {"beginentertext ", "entertext 1 null"}, {"settext a"}, {"updatefind"}},
        {true, false, true, false, {"beginentertext ", "entertext 0 null"}, {"settext a"}, {"updatefind"}},
        {true, true, true, true, {"beginentertext ", "entertext 0 null"}, {"settext a"}, {"updatefind"}},
        {false, false, true, true, {}, {"settext a", "enter"}, {"updatefind"}},
        {true, false, false, true, {}, {"entertext"}, {}},
    };
    for (const Case &c : cases) {
        set_mode(c.locked, false);
        TestHost *h = textbox("ttext", "");
        h->field->undoable = c.undoable;
        textfield_set_autofixwidth(h->field->textfield, c.fieldfix);
        h->field->beginEdit();
        // The logs are emptied between beginning and typing, so each row sees the calls made by
        // the typing and by the end alone.
        controller_calls.clear();
        editorsupport::heard_messages().clear();
        view->calls->clear();
        heard().clear();
        if (c.type)
            type(h, letter('a'));
        h->field->endEdit();
        EXPECT_EQ(controller_calls, c.controller);
        EXPECT_EQ(heard_by(h), c.box);
        std::vector<std::string> finds;
        for (const std::string &s : *view->calls)
            if (s == "updatefind")
                finds.push_back(s);
        EXPECT_EQ(finds, c.viewcalls);
        // The condition turns into 0 or 1, so each message is expected exactly once where the box
        // itself is told "enter", and not at all in the other rows.
        EXPECT_EQ(count_heard("keymessage_begin"), !c.undoable && c.type);
        EXPECT_EQ(count_heard("keymessage_end"), !c.undoable && c.type);
        hosts.clear();
    }
}

TEST_F(TextfieldEditing, PlaceAndZoomedFont)
{
    TestHost *h = textbox("ttext", "x ab12!", 7, 7); // the box's component covers 0 0 100 30
    textfield_set_textmargins(h->field->textfield, 4, 3, 4, 3);
    double x, y, w, ht;
    h->field->getBoundsCanvasRelative(x, y, w, ht);
    // The left and top margins move the origin to 7 + 4 and 7 + 3. The width gives up the left
    // margin and only what the right one has beyond 3: 86 - 4 - 1 = 81. The height loses both
    // margins: 16 - 6 = 10.
    EXPECT_DOUBLE_EQ(x, 11);
    EXPECT_DOUBLE_EQ(y, 10);
    EXPECT_DOUBLE_EQ(w, 81);
    EXPECT_DOUBLE_EQ(ht, 10);
    textfield_set_textmargins(h->field->textfield, 4, 3, 2, 3); // a right margin under 3 is not reduced
    h->field->getBoundsCanvasRelative(x, y, w, ht);
    // Here the right margin counts in full: 86 - 4 - 2 = 80.
    EXPECT_DOUBLE_EQ(w, 80);

    canvas->ZoomTo(1.5, false, t_pt{0, 0});
    h->field->beginEdit();
    // The zoom is set before the edit begins, so the editor has to take it into account when its
    // font is chosen.
    EXPECT_NEAR(h->field->getEditor()->getFont().getHeightInPoints(),
                1.5 * jbox_get_fontsize(h->getBoxObject()) * jgraphics_getfontscale(), 0.01);
    // Index 3 is inside the word, and index 6 is the "!" right behind it, which still yields the
    // word before it.
    for (int index : {3, 6})
        EXPECT_EQ(h->field->getEditor()->getWordAtIndex(index), "ab12") << index;
}

// Idle, the component paints the field's text through the view's
// current context, which it clears again; editing or hidden, nothing.
TEST_F(TextfieldEditing, PaintsTheFieldsTextOnlyWhileIdleAndVisible)
{
    editor_install_text_drawing();
    TestHost *h = textbox("ttext", "MMMM");
    auto dark_pixels = [&] {
        // The image starts out fully transparent, so counting pixels by alpha finds drawn text
        // whatever its colour.
        juce::Image image(juce::Image::ARGB, 80, 20, true);
        {
            // The graphics context ends with this inner block, so drawing is finished before the
            // pixels are read.
            juce::Graphics g(image);
            h->field->paint(g, juce::AffineTransform());
        }
        int dark = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                dark += image.getPixelAt(x, y).getAlpha() > 128;
        return dark;
    };
    EXPECT_GT(dark_pixels(), 20) << "idle";
    EXPECT_EQ(patcherview_get_jgraphics(&view->ob), nullptr) << "the view's context is cleared";
    h->field->beginEdit();
    EXPECT_EQ(dark_pixels(), 0) << "the editor shows the text";
    h->field->endEdit();
    object_attr_setchar(h->field->textfield, gensym("visible"), 0);
    EXPECT_EQ(dark_pixels(), 0) << "hidden";
}

// The box component as the host of its own text component: which boxes
// have one and commit through the controller, the focus beginning an edit
// in a locked canvas, locking and the loss of the focus ending it, and the
// key filter and the changes reaching the box object.
TEST_F(TextfieldEditing, ABoxComponentOwnsTheTextComponentOfItsField)
{
    // A "tin" box has no text component at all. Of the two that have one, only "newobj" commits
    // through the controller.
    struct Case {
        const char *vylclass;
        bool has, undoable;
    } cases[] = {{"ttext", true, false}, {"newobj", true, true}, {"tin", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.vylclass);
        BoxComponent *b = component(box(c.vylclass, 20, 20, 86, 16));
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(b->getTextfieldComponent() != nullptr, c.has);
        if (c.has) {
            EXPECT_EQ(b->getTextfieldComponent()->undoable, c.undoable);
            EXPECT_EQ(b->getTextfieldComponent()->getParentComponent(), b);
        }
    }
}

TEST_F(TextfieldEditing, TheFocusBeginsAnEditInALockedCanvasAndLockingOrLosingItEndsIt)
{
    struct Case {
        const char *vylclass;
        bool locked, noactivate, begins;
    } cases[] = {
        {"ttext", true, false, true},
        {"ttext", false, false, false},
        {"ttext", true, true, false},
        {"newobj", true, false, false}, // edited unlocked, never on the focus
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.vylclass) + (c.locked ? " locked" : " unlocked") +
                     (c.noactivate ? " noactivate" : ""));
        set_mode(c.locked, false);
        BoxComponent *b = component(box(c.vylclass, 20, 20, 86, 16));
        TextfieldComponent *t = b->getTextfieldComponent();
        textfield_set_noactivate(t->textfield, c.noactivate);
        // Called directly, so the outcome depends on the box's own rules and not on whether the
        // test's window really has the focus.
        b->focusGained(juce::Component::focusChangedDirectly);
        EXPECT_EQ(t->isEditing(), c.begins);
        EXPECT_EQ(canvas->getGestures().textEdit.getHost(), c.begins ? b : nullptr);
        // Runs for each row, including those where no edit began, so the next row starts with none
        // open.
        b->endEdit();
    }

    set_mode(true, false);
    BoxComponent *b = component(box("ttext", 200, 20, 86, 16));
    TextfieldComponent *t = b->getTextfieldComponent();
    ASSERT_TRUE(b->beginEdit());
    // Only the notification is sent; the canvas itself stays locked, so the ending below comes
    // from the notification alone.
    b->notify_locked(false);
    EXPECT_TRUE(t->isEditing()) << "unlocking leaves the edit";
    b->notify_locked(true);
    EXPECT_FALSE(t->isEditing()) << "locking ends it";

    ASSERT_TRUE(b->beginEdit());
    editorsupport::heard_messages().clear();
    t->getEditor()->focusLost(juce::Component::focusChangedByMouseClick);
    // Lets the message loop run for 20 ms before checking, so an end that is posted instead of
    // done inside focusLost is seen too.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    EXPECT_FALSE(t->isEditing()) << "the loss of the focus ends it";
    EXPECT_EQ(canvas->getGestures().textEdit.getHost(), nullptr);
}

TEST_F(TextfieldEditing, TheBoxComponentFiltersKeysAndPassesEachChangeToTheBox)
{
    set_mode(true, false);
    t_object *o = box("ttext", 20, 20, 86, 16);
    BoxComponent *b = component(o);
    ASSERT_TRUE(b->beginEdit());
    editorsupport::heard_messages().clear();
    TextfieldTextEditor *e = b->getTextfieldComponent()->getEditor();
    for (char c : {'q', 'a', 'z'})
        e->keyPressed(letter(c));
    EXPECT_EQ(e->getText().toStdString(), "ay");
    // Three keys give two reports: the swallowed 'q' changes nothing, so the box is not told.
    EXPECT_EQ(editorsupport::heard_by(o), (std::vector<std::string>{"settext a", "settext ay"}));
    b->endEdit();
    set_mode(false, false);
    EXPECT_FALSE(b->beginEdit()) << "unlocked, and unselected boxes are not locked";
}

TEST_F(TextfieldEditing, ABoxFreedWhileItsTextIsTypedDropsTheEdit)
{
    set_mode(true, false);
    t_object *o = box("ttext", 20, 20, 86, 16);
    BoxComponent *b = component(o);
    ASSERT_TRUE(b->beginEdit());
    b->getTextfieldComponent()->getEditor()->keyPressed(letter('a'));
    ASSERT_EQ(canvas->getGestures().textEdit.getHost(), b);
    // Both logs are emptied after the letter was typed, so anything in them later would come from
    // freeing the box.
    editorsupport::heard_messages().clear();
    controller_calls.clear();
    // From here on neither o nor b may be used; the remaining checks look only at the canvas and
    // the logs.
    object_free(o); // a script frees the box: its component goes with the edit open
    EXPECT_EQ(canvas->getGestures().textEdit.getHost(), nullptr);
    EXPECT_TRUE(editorsupport::heard_messages().empty()) << "no enter, entertext or settext";
    EXPECT_TRUE(controller_calls.empty());
}

} // namespace
