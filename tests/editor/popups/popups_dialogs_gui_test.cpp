// On a display: a shown popup menu reports each highlighted item and is
// dismissed by closing all menus; it opens as large as measured, zoomed or
// centred on its point when asked, and typing highlights an item; the box
// editor window sits over its box, follows it, is dragged by its background
// and ends on OK, Return or Escape; the name-and-password
// question writes the caller's buffers only when the user connects.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vyl/internal/box_editor_window.h"
#include "canvas_fixtures.h"
#include "name_password_dialog.h"
#include "popup_menu.h"
#include "vyl/internal/dialogs.h"
#include "vyl/internal/editor_dialogs.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/jpopupmenu.h"
#include "vyl/memory.h"

namespace {

using namespace canvastest;

// Opens menus and dialogs on a real display and works them from inside their own modal loops.
// Showing one blocks the test, so the actions are queued beforehand as Steps, which the message
// loop runs one by one while the window is open; the last step closes it and lets the call return.
// The box editor tests instead install a runner that receives the window in place of the usual
// modal run. Highlight reports from a menu collect in one shared list, which is cleared before
// each test.
struct Highlight {
    std::string text;
    int id, enabled, ticked, separator;
};

std::vector<Highlight> &highlights()
{
    static std::vector<Highlight> all;
    return all;
}

// The text is copied into a std::string, so the record does not depend on the menu's item staying
// alive. The two unnamed pointers are not needed, because the list is reached through
// highlights().
void record_highlight(void *, const char *text, int id, int enabled, int ticked, int separator, void *)
{
    highlights().push_back({text, id, enabled, ticked, separator});
}

// Pumps messages in slices of 10 ms, so ms is a rough limit. The condition is asked once more at
// the end, which lets a change in the last slice count. It can therefore run again after it was
// true and must bear repetition.
bool run_until(const std::function<bool()> &done, int ms = 5000)
{
    for (int waited = 0; waited < ms && !done(); waited += 10)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    return done();
}

/* Runs step after step on the message loop, each once the one before it
   returned true (tried about every 20 ms), while a modal loop runs. */
class Steps {
public:
    // Posting comes last, in the body, when the members it uses are set. Nothing runs yet: the
    // first step waits until a message loop turns, normally that of the blocking call made after
    // this object.
    explicit Steps(std::vector<std::function<bool()>> s) : steps(std::move(s)), alive(std::make_shared<bool>(true))
    {
        post();
    }
    // A callback may still be queued when the object goes. Clearing the flag makes it return
    // before it touches a member.
    ~Steps()
    {
        *alive = false;
    }
    // True once the last step has returned true. Tests check it after the blocking call to make
    // sure the window did not close before the steps were done.
    bool finished() const
    {
        return next == steps.size();
    }

private:
    void post()
    {
        // The callback holds its own reference to the flag, so the flag can be read even when the
        // object behind this is gone. That is why it is tested before next or steps.
        juce::MessageManager::callAsync([this, alive = alive] {
            if (!*alive)
                return;
            // Sets the pace of the polling. Without it, a step that waits for something would be
            // posted again at once and keep the loop busy.
            juce::Thread::sleep(20);
            // A step that returns false stays the current one and is tried again on the next
            // message. The callback posts its successor itself, so one message at a time is
            // pending.
            if (next < steps.size() && steps[next]())
                ++next;
            if (next < steps.size())
                post();
        });
    }
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    std::shared_ptr<bool> alive;
};

// Searches from the end of the desktop's list, where the front windows are. A modal window is
// preferred; failing that, a showing window without a name is taken. Returns null while neither
// exists, so callers poll it.
juce::Component *showing_window()
{
    auto &desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (juce::Component *c = desktop.getComponent(i); c->isShowing() && c->isCurrentlyModal())
            return c;
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (juce::Component *c = desktop.getComponent(i); c->isShowing() && c->getName().isEmpty())
            return c;
    return nullptr;
}

class PopupsShown : public CanvasTest {
protected:
    static void SetUpTestSuite()
    {
        // JUCE treats a process as a standalone application when createInstance is set. It is set
        // before the base fixture starts the toolkit; the function returns null because there is
        // no application object.
        juce::JUCEApplicationBase::createInstance = [] { return static_cast<juce::JUCEApplicationBase *>(nullptr); };
        CanvasTest::SetUpTestSuite();
        editor_install_dialogs();
    }
    void SetUp() override
    {
        CanvasTest::SetUp();
        highlights().clear();
        dialog_setsuppress(0);
    }
    // Undoes what a test may have left behind, also after a failed ASSERT: the runner, the
    // highlight callback and the suppression of dialogs. The popup show function is not among
    // them, so a test that replaces it has to put it back itself.
    void TearDown() override
    {
        vyl::editor::set_modal_editor_runner(nullptr);
        jpopupmenu_setitemcallback(nullptr, nullptr);
        dialog_setsuppress(0);
        if (canvas->isOnDesktop())
            canvas->removeFromDesktop();
        CanvasTest::TearDown();
    }
    // Showing a window takes effect through messages from the window system, so this waits up to
    // about two seconds for it. It does not report a timeout.
    void show_canvas_at(int x, int y)
    {
        canvas->setTopLeftPosition(x, y);
        canvas->addToDesktop(0);
        canvas->setVisible(true);
        run_until([&] { return canvas->isShowing(); }, 2000);
    }
    /* Menus stay open only while a window of the process has the focus. */
    void show_focused_canvas()
    {
        show_canvas_at(100, 120);
        canvas->setWantsKeyboardFocus(true);
        canvas->grabKeyboardFocus();
        run_until([&] { return canvas->hasKeyboardFocus(true); }, 2000);
    }
    // The part of the display that windows may use, without task bars and the like. Needs a
    // display: the pointer JUCE returns is used unchecked.
    static juce::Rectangle<int> usable_area_at(juce::Point<int> p)
    {
        return juce::Desktop::getInstance().getDisplays().getDisplayForPoint(p)->userArea;
    }
};

TEST_F(PopupsShown, HighlightingReportsTheItemAndCloseAllDismisses)
{
    // The toolkit closes a menu of a process that has no focused window.
    show_focused_canvas();
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_additem(menu, 4, "Four", nullptr, 1, 0, nullptr);
    jpopupmenu_additem(menu, 5, "Five", nullptr, 0, 1, nullptr);
    jpopupmenu_setitemcallback(record_highlight, nullptr);
    juce::Component *window = nullptr;
    int polls = 0;
    // Gives up after 150 tries, about three seconds, so that the later steps still run. If the
    // menu never appeared and this step waited forever, the closing step would not be reached. The
    // third step goes on with the same counter, up to 300.
    Steps steps({[&] { return (window = showing_window()) != nullptr || ++polls > 150; },
                 [&] {
                     // The first press of the down key moves the highlight to the first item,
                     // "Four", and that triggers the report the next step waits for.
                     if (window)
                         window->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
                     return true;
                 },
                 [&] { return !highlights().empty() || ++polls > 300; },
                 [&] {
                     jpopupmenu_closeall();
                     return true;
                 }});
    EXPECT_EQ(jpopupmenu_popup(menu, 0, 200, 200), 0) << "closed, nothing chosen";
    EXPECT_TRUE(steps.finished());
    EXPECT_NE(window, nullptr) << "the menu's window";
    ASSERT_FALSE(highlights().empty());
    EXPECT_EQ(highlights().front().text, "Four");
    EXPECT_EQ(highlights().front().id, 4);
    EXPECT_EQ(highlights().front().enabled, 1);
    EXPECT_EQ(highlights().front().ticked, 1);
    EXPECT_EQ(highlights().front().separator, 0);
    jpopupmenu_destroy(menu);
}

TEST_F(PopupsShown, AboveABoxTheOffsetCountsTwiceAndTheTargetReachesTheBottom)
{
    t_object *b = box("tin", 40, 30, 60, 20);
    view->screen_x = 100;
    view->screen_y = 200;
    std::vector<vyl::editor::PopupRequest> requests;
    // The show function is a plain function pointer, so the lambda cannot capture the local
    // vector. The static pointer leads it there and is set again on each run.
    static std::vector<vyl::editor::PopupRequest> *seen;
    seen = &requests;
    vyl::editor::set_popup_show_function([](t_jpopupmenu &, const vyl::editor::PopupRequest &r) {
        seen->push_back(r);
        return 0;
    });
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_popup_abovebox(menu, b, &view->ob, 10, 0);
    // Taken out before the test ends, since the fixture's TearDown leaves this hook alone and the
    // recorder would write through a pointer to a vector that is gone.
    vyl::editor::set_popup_show_function(nullptr);
    jpopupmenu_destroy(menu);
    ASSERT_EQ(requests.size(), 1u);
    const juce::Rectangle<int> usable = usable_area_at({160, 230});
    // View origin 100, box x 40 and the offset of 10 counted twice make 160. The top is 200 + 30 =
    // 230, the box's own top, and the height is whatever reaches the bottom of the usable area.
    EXPECT_EQ(requests[0].target.getX(), 100 + 40 + 10 + 10);
    EXPECT_EQ(requests[0].target.getY(), 230);
    EXPECT_EQ(requests[0].target.getWidth(), 1);
    EXPECT_EQ(requests[0].target.getBottom(), usable.getBottom());
}

TEST_F(PopupsShown, BoxEditorSitsOverTheBoxAndFollowsIt)
{
    t_object *b = box("tin", 40, 30, 60, 20);
    show_canvas_at(100, 120);
    // Static for the same reason as the recorder's pointer above: the runner cannot capture. It
    // forwards to whatever act holds, so one installed runner serves several scenarios.
    static std::function<int(vyl::editor::ModalEditorWindow &)> act;
    vyl::editor::set_modal_editor_runner([](vyl::editor::ModalEditorWindow &w) { return act(w); });
    act = [&](vyl::editor::ModalEditorWindow &w) {
        const juce::Point<int> corner = component(b)->getScreenPosition();
        EXPECT_EQ(w.getBounds(), juce::Rectangle<int>(corner.x + 25, corner.y + 25, 418, 260));
        auto &c = w.content();
        EXPECT_EQ(c.editor.getBounds(), juce::Rectangle<int>(21, 44, 375, 169));
        EXPECT_EQ(c.okButton.getBounds(), juce::Rectangle<int>(344, 224, 51, 18));
        EXPECT_EQ(c.cancelButton.getBounds(), juce::Rectangle<int>(285, 224, 51, 18));
        EXPECT_EQ(c.label.getText(), "Label");
        EXPECT_EQ(c.label.getX(), 21);
        // Moves the canvas while the editor is open. The box's screen position changes with it,
        // and the window has to keep its distance of 25 in both directions.
        canvas->setTopLeftPosition(150, 140);
        const juce::Point<int> moved = component(b)->getScreenPosition();
        EXPECT_EQ(w.getPosition(), moved + juce::Point<int>(25, 25)) << "follows the box's moves";
        return 0;
    };
    EXPECT_EQ(jdialog_boxeditorwindow(b, &view->ob, "text", "Label", 0, nullptr), -1) << "no canvas from the view";
    view->patchercomponent = canvas.get();
    // The runner's 0 means that the dialog did not end on OK, and the function turns that into -1.
    // The call before it fails with the same value because the view does not lead to a canvas yet.
    EXPECT_EQ(jdialog_boxeditorwindow(b, &view->ob, "text", "Label", 0, nullptr), -1) << "cancelled";

    canvas->setTopLeftPosition(0, 0);
    const juce::Rectangle<int> usable = usable_area_at({0, 0});
    // Puts the box's left side 100 from the right edge of the usable area. Placed 25 further right
    // with a width of 418, the window would stick out by 343, so it has to be pushed left until
    // the right edges meet.
    canvas->setTopLeftPosition(usable.getRight() - 100 - 40, 120);
    act = [&](vyl::editor::ModalEditorWindow &w) {
        EXPECT_EQ(w.getRight(), usable.getRight()) << "kept inside the usable area";
        EXPECT_EQ(w.getWidth(), 418);
        return 0;
    };
    jdialog_boxeditorwindow(b, nullptr, "text", "Label", 0, nullptr);

    dialog_setsuppress(1);
    // Fails the test if it is ever called: while dialogs are suppressed the function has to return
    // -1 before it runs a window.
    act = [](vyl::editor::ModalEditorWindow &) {
        ADD_FAILURE() << "shown while suppressed";
        return 1;
    };
    EXPECT_EQ(jdialog_boxeditorwindow(b, &view->ob, "text", "Label", 0, nullptr), -1);
}

TEST_F(PopupsShown, BoxEditorReturnAndEscape)
{
    t_object *b = box("tin", 40, 30, 60, 20);
    view->patchercomponent = canvas.get();
    show_canvas_at(100, 120);
    static std::function<int(vyl::editor::ModalEditorWindow &)> act;
    vyl::editor::set_modal_editor_runner([](vyl::editor::ModalEditorWindow &w) { return act(w); });
    // Makes a runner that presses the given key. Both callbacks are queued before runModalLoop and
    // so are handled inside it. If the key has ended the dialog, the second finds the window no
    // longer modal and does nothing; otherwise it clicks OK.
    auto press = [](juce::KeyPress key) {
        return [key](vyl::editor::ModalEditorWindow &w) {
            w.setVisible(true);
            juce::TextEditor &e = w.content().editor;
            // The caret goes to the end so that a line break typed in the multi-line editor lands
            // after "one" and not before it.
            e.moveCaretToEnd();
            juce::MessageManager::callAsync([&e, key] { e.keyPressed(key); });
            juce::MessageManager::callAsync([&w] {
                if (w.isCurrentlyModal())
                    w.content().okButton.triggerClick();
            });
            return w.runModalLoop();
        };
    };
    // On OK the function stores a newly allocated string here and the caller frees it with
    // sysmem_freeptr. It is set back to null each time, so the last check can tell that Escape
    // stored nothing.
    char *result = nullptr;
    act = press(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(jdialog_boxeditorwindow(b, &view->ob, "one", "L", 1, &result), 0) << "single line: Return is OK";
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "one");
    sysmem_freeptr(result);
    result = nullptr;

    EXPECT_EQ(jdialog_boxeditorwindow(b, &view->ob, "one", "L", 0, &result), 0) << "multi-line: then OK";
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result, "one\n") << "Return adds one line break";
    sysmem_freeptr(result);
    result = nullptr;

    act = press(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(jdialog_boxeditorwindow(b, &view->ob, "one", "L", 0, &result), -1) << "Escape cancels";
    EXPECT_EQ(result, nullptr);
}

TEST_F(PopupsShown, BoxEditorIsDraggedByItsBackground)
{
    t_object *b = box("tin", 40, 30, 60, 20);
    view->patchercomponent = canvas.get();
    show_canvas_at(100, 120);
    static std::function<int(vyl::editor::ModalEditorWindow &)> act;
    vyl::editor::set_modal_editor_runner([](vyl::editor::ModalEditorWindow &w) { return act(w); });
    juce::Point<int> before, after;
    act = [&](vyl::editor::ModalEditorWindow &w) {
        w.setVisible(true);
        // The window has to be on screen before its position is noted, or a move caused by showing
        // it would count as part of the drag.
        run_until([&] { return w.isShowing(); }, 2000);
        before = w.getPosition();
        // Pressed on the background above the label, then dragged 30 right
        // and 20 down.
        auto &c = w.content();
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> press(8, 8), to(38, 28);
        const juce::Time now = juce::Time::getCurrentTime();
        // Builds the events by hand. Both carry the press position as the mouse-down point, and
        // the positions are relative to the content component. From (8, 8) to (38, 28) is the
        // offset (30, 20) that the window should move by.
        auto event = [&](juce::Point<float> at, bool dragged) {
            return juce::MouseEvent(source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                    &c, &c, now, press, now, 1, dragged);
        };
        // The press has to come first, because a drag is measured from where it began.
        c.mouseDown(event(press, false));
        c.mouseDrag(event(to, true));
        after = w.getPosition();
        return 0;
    };
    jdialog_boxeditorwindow(b, &view->ob, "text", "Label", 0, nullptr);
    EXPECT_EQ(after - before, juce::Point<int>(30, 20)) << "moved by the mouse's offset from the press";
}

class NamePassword : public PopupsShown {
protected:
    // Null while no dialog is open: dynamic_cast passes a null window on as null, and a window of
    // another type gives null too. That allows it to be polled as the first step.
    vyl::editor::NameAndPasswordContentComponent *content() const
    {
        auto *dialog = dynamic_cast<juce::DialogWindow *>(showing_window());
        return dialog ? dynamic_cast<vyl::editor::NameAndPasswordContentComponent *>(dialog->getContentComponent())
                      : nullptr;
    }
};

TEST_F(NamePassword, LayoutAndCancelLeavesTheBuffersAlone)
{
    char name[512] = "alice", password[512] = "secret", remember = 0;
    // Copies of the whole arrays, so that the comparison at the end also covers the bytes behind
    // the terminating zero, which a string comparison would miss.
    char name_before[512], password_before[512];
    std::memcpy(name_before, name, sizeof name);
    std::memcpy(password_before, password, sizeof password);
    vyl::editor::NameAndPasswordContentComponent *c = nullptr;
    Steps steps({[&] { return (c = content()) != nullptr; },
                 [&] {
                     EXPECT_EQ(c->getWidth(), 430);
                     EXPECT_EQ(c->getHeight(), 220);
                     EXPECT_EQ(c->message.getText(), "enter name and password");
                     EXPECT_EQ(c->message.getBounds(), juce::Rectangle<int>(50, 24, 330, 46));
                     EXPECT_EQ(c->nameLabel.getRight(), 175);
                     EXPECT_EQ(c->passwordLabel.getBounds().getY(), 105);
                     EXPECT_EQ(c->nameEditor.getBounds(), juce::Rectangle<int>(180, 75, 230, 25));
                     EXPECT_EQ(c->passwordEditor.getBounds(), juce::Rectangle<int>(180, 105, 230, 25));
                     EXPECT_EQ(c->rememberToggle.getBounds(), juce::Rectangle<int>(108, 140, 300, 18));
                     EXPECT_EQ(c->cancelButton.getBounds(), juce::Rectangle<int>(237, 180, 79, 23));
                     EXPECT_EQ(c->connectButton.getBounds(), juce::Rectangle<int>(330, 180, 79, 23));
                     EXPECT_TRUE(c->rememberToggle.isVisible());
                     EXPECT_EQ(c->passwordEditor.getPasswordCharacter(), static_cast<juce::juce_wchar>(0x2022));
                     EXPECT_EQ(c->nameEditor.getText(), "alice");
                     // All three inputs are changed before Cancel is clicked. Otherwise the
                     // untouched buffers would prove nothing, since writing back the same text
                     // would look alike.
                     c->nameEditor.setText("mallory", true);
                     c->passwordEditor.setText("changed", true);
                     // triggerClick posts a message and returns at once. The toggle changes later,
                     // so the next step waits for its state before Cancel is clicked.
                     c->rememberToggle.triggerClick();
                     return true;
                 },
                 [&] { return c->rememberToggle.getToggleState(); },
                 [&] {
                     c->cancelButton.triggerClick();
                     return true;
                 }});
    EXPECT_EQ(jdialog_getnameandpasswordandremember(name, password, &remember), 0);
    EXPECT_TRUE(steps.finished());
    EXPECT_EQ(std::memcmp(name, name_before, sizeof name), 0);
    EXPECT_EQ(std::memcmp(password, password_before, sizeof password), 0);
    EXPECT_EQ(remember, 0);
}

TEST_F(NamePassword, ConnectWritesAtMost511BytesOnACharacterBoundary)
{
    char name[512] = "", password[512] = "old", remember = 0;
    // Each "é" takes two bytes in UTF-8. The buffer has room for 511 bytes and the terminating
    // zero; 255 characters fill 510, and the next one would need bytes 511 and 512, so the name
    // ends at 510 and not in the middle of a character.
    juce::String long_text;
    for (int i = 0; i < 300; ++i)
        long_text += juce::String::charToString(static_cast<juce::juce_wchar>(0xE9)); // 600 bytes of "é"
    vyl::editor::NameAndPasswordContentComponent *c = nullptr;
    Steps steps({[&] { return (c = content()) != nullptr; },
                 [&] {
                     EXPECT_FALSE(c->rememberToggle.isVisible()) << "no remember flag, no toggle";
                     c->nameEditor.setText(long_text, true);
                     c->passwordEditor.setText("pw", true);
                     c->connectButton.triggerClick();
                     return true;
                 }});
    // This variant has no remember argument, which is why the dialog hides the toggle. It returns
    // 1 for Connect, where Cancel gave 0 above.
    EXPECT_EQ(jdialog_getnameandpassword(name, password), 1);
    EXPECT_EQ(std::strlen(name), 510u) << "cut before a character that would not fit";
    EXPECT_EQ(juce::String::fromUTF8(name), long_text.substring(0, 255));
    EXPECT_STREQ(password, "pw");
    (void)remember;
}

TEST_F(PopupsShown, FileDialogsWhileSuppressed)
{
    dialog_setsuppress(1);
    // Name, path and type start with recognisable values, so the checks below notice if a
    // suppressed dialog writes to any of them. The file dialogs return -1, while showtext returns
    // 0 and stores no answer.
    char name[512] = "keep";
    short path = 7;
    t_fourcc type = 9;
    EXPECT_EQ(jdialog_getfile(name, &path, &type, nullptr, 0, 0, 0, "Open"), -1);
    EXPECT_EQ(jdialog_choosefolder(&path, 0), -1);
    EXPECT_EQ(jdialog_savefile(name, &path, &type, nullptr, 0, 0, "x"), -1);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(path, 7);
    EXPECT_EQ(type, 9u);
    char *answer = nullptr;
    EXPECT_EQ(jdialog_showtext("Q", "A", 0, &answer), 0);
    EXPECT_EQ(answer, nullptr);
}

#if VYL_JUCE_PATCHED
/* What a shown menu's window looked like, and the menu closed again. */
struct ShownWindow {
    juce::Rectangle<int> bounds, screen;
    float scale = 0;
    // Stays false if no window turned up in time; the other fields then mean nothing, so tests
    // assert this one first.
    bool found = false;
};

// Shows the menu with the real modal loop and returns when it has closed. The steps are set up
// before popup_show because that call blocks. The geometry is read first, then act runs on the
// open window, then the menu is closed.
ShownWindow show_and_close(t_jpopupmenu *menu, const vyl::editor::PopupRequest &request,
                           const std::function<void(juce::Component &)> &act = {})
{
    ShownWindow seen;
    juce::Component *window = nullptr;
    int polls = 0;
    Steps steps({[&] { return (window = showing_window()) != nullptr || ++polls > 150; },
                 [&] {
                     if (window) {
                         seen = {window->getBounds(), window->getScreenBounds(), window->getDesktopScaleFactor(), true};
                         if (act)
                             act(*window);
                     }
                     // Runs even if no window was found; a menu that appeared late would otherwise
                     // keep popup_show from returning.
                     jpopupmenu_closeall();
                     return true;
                 }});
    vyl::editor::popup_show(*menu, request);
    return seen;
}

TEST_F(PopupsShown, MeasuringFollowsTheItemsAndAnEmptyMenuIsNothing)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    // Starting at -1 shows that measuring an empty menu writes 0 to both values and does not just
    // leave them alone.
    int w = -1, h = -1;
    vyl::editor::popup_measure(*menu, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    jpopupmenu_additem(menu, 1, "One", nullptr, 0, 0, nullptr);
    vyl::editor::popup_measure(*menu, w, h);
    int one_w = w, one_h = h;
    EXPECT_GT(one_w, 0);
    jpopupmenu_additem(menu, 2, "A much longer second item", nullptr, 0, 0, nullptr);
    vyl::editor::popup_measure(*menu, w, h);
    EXPECT_GT(w, one_w);
    EXPECT_GT(h, one_h);
    jpopupmenu_destroy(menu);
}

TEST_F(PopupsShown, AMenuOpensAsMeasuredZoomedAndCentred)
{
    show_focused_canvas();
    t_jpopupmenu *menu = jpopupmenu_create();
    for (int id : {1, 2, 3})
        jpopupmenu_additem(menu, id, ("Item number " + std::to_string(id)).c_str(), nullptr, 0, 0, nullptr);
    int w = 0, h = 0;
    vyl::editor::popup_measure(*menu, w, h);
    using vyl::editor::PopupDirection;
    const juce::Rectangle<int> point(300, 200, 1, 1);

    const ShownWindow plain = show_and_close(menu, {point, PopupDirection::downwards, 0, 0, 1.0f});
    ASSERT_TRUE(plain.found);
    EXPECT_EQ(plain.bounds.getWidth(), w) << "the window is as wide as measured";
    EXPECT_EQ(plain.bounds.getHeight(), h);
    // The target is one unit high and starts at 200, so the menu opens at its bottom edge, 201.
    EXPECT_EQ(plain.screen.getY(), 201) << "below the point";

    const ShownWindow zoomed = show_and_close(menu, {point, PopupDirection::downwards, 0, 0, 2.0f});
    ASSERT_TRUE(zoomed.found);
    // Compared with the unzoomed window and not with 2 itself, because the display may have a
    // scale factor of its own. The sizes below may differ by 2 for rounding.
    EXPECT_FLOAT_EQ(zoomed.scale, 2.0f * plain.scale);
    EXPECT_NEAR(zoomed.screen.getWidth(), 2 * plain.screen.getWidth(), 2) << "drawn twice as large";
    EXPECT_NEAR(zoomed.screen.getHeight(), 2 * plain.screen.getHeight(), 2);

    const juce::Rectangle<int> centre(400, 300, 1, 1);
    const ShownWindow centred = show_and_close(menu, {centre, PopupDirection::centred, 0, 0, 1.0f});
    ASSERT_TRUE(centred.found);
    EXPECT_NEAR(centred.screen.getCentreX(), 400, 2) << "centred on the point";
    EXPECT_NEAR(centred.screen.getCentreY(), 300, 2);
    jpopupmenu_destroy(menu);
}

TEST_F(PopupsShown, TypingHighlightsTheStartingItemElseTheBestScore)
{
    show_focused_canvas();
    t_jpopupmenu *menu = jpopupmenu_create();
    jpopupmenu_additem(menu, 1, "Apple", nullptr, 0, 0, nullptr);
    jpopupmenu_additem(menu, 2, "Banana", nullptr, 0, 0, nullptr);
    jpopupmenu_additem(menu, 3, "Cherry", nullptr, 0, 0, nullptr);
    jpopupmenu_additem(menu, 4, "Chive", nullptr, 0, 1, nullptr);
    jpopupmenu_setitemcallback(record_highlight, nullptr);
    struct Case {
        const char *typed;
        int highlighted;
    } cases[] = {
        {"ch", 3},  // begins with it, in any case
        {"BX", 2},  // nothing begins with it: Banana scores best
        {"chi", 3}, // the disabled Chive is passed over
    };
    for (const Case &c : cases) {
        // The list is shared by the cases, so without this a highlight from the case before could
        // pass for this one's.
        highlights().clear();
        const ShownWindow shown = show_and_close(menu, {{200, 200, 1, 1}}, [&](juce::Component &window) {
            // The letters are sent one by one, as a user would type them, and the menu puts them
            // together into the text it searches for.
            for (const char *k = c.typed; *k; ++k)
                window.keyPressed(juce::KeyPress(*k, 0, static_cast<juce::juce_wchar>(*k)));
        });
        ASSERT_TRUE(shown.found) << c.typed;
        ASSERT_FALSE(highlights().empty()) << c.typed;
        // A highlight may be reported after each letter, so the last report is the one that
        // belongs to the full text.
        EXPECT_EQ(highlights().back().id, c.highlighted) << c.typed;
    }
    jpopupmenu_destroy(menu);
}
#endif

} // namespace
