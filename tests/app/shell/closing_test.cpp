// Closing and saving document windows, the quit sequence and the alert
// functions, without a display: window objects on a desktop of fake
// windows with scripted document owners, the desktop's alert answered by
// a script, and the save panel by another.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "document_owner.h"
#include "fake_windows.h"
#include "temp_home.h"
#include "vyl/internal/alerts.h"
#include "vyl/internal/appshell.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/eventcontext.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/messstack.h"
#include "vyl/internal/project.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/sysqelem.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using editorsupport::DocumentOwner;
using editorsupport::FakeDesktop;

namespace {

// What the alerts showed, and the places of the buttons to press.
struct AlertScript {
    // Holds one entry per alert. An explanation that isn't empty follows the message after " / ",
    // so "m" with "e" is kept as "m / e" and a bare message stays as it is.
    std::vector<std::string> shown;
    std::vector<int> presses; // taken in order; 2 (the second) when none are left
    // The three button labels of each alert joined by "|", with "-" in the place of a button that
    // was passed as null.
    std::vector<std::string> buttons;
};
// Points at the running fixture's script between SetUp and TearDown. scripted_alert follows it
// without a check, so the hook may be installed only while this is set.
AlertScript *s_alerts = nullptr;

// Returns the place of the pressed button counted from 1, not the answer the caller finally gets;
// alert_answer turns one into the other.
int scripted_alert(void *, const char *message, const char *explanation, const char *b1, const char *b2, const char *b3,
                   char, char, char)
{
    // The explanation is read through without a null check, so callers must pass at least an empty
    // string, while the buttons may be null.
    s_alerts->shown.push_back(std::string(message) + (*explanation ? std::string(" / ") + explanation : ""));
    s_alerts->buttons.push_back(std::string(b1 ? b1 : "-") + "|" + (b2 ? b2 : "-") + "|" + (b3 ? b3 : "-"));
    // With the buttons Save, Cancel and Don't Save, the second place is Cancel. A question the
    // test didn't expect therefore keeps the window open and shows up as a failed result.
    if (s_alerts->presses.empty())
        return 2;
    const int press = s_alerts->presses.front();
    s_alerts->presses.erase(s_alerts->presses.begin());
    return press;
}

// The save panel: records the proposed name, answers with it (or cancels).
std::vector<std::string> s_proposed;
// False makes the panel answer as cancelled, and SetUp puts it back to false before each test.
bool s_panel_confirms = false;

// Returns 0 when a file was chosen and 1 when cancelled. The proposal is recorded before that
// choice, so cancelled panels are counted too.
long scripted_save_panel(char *name, short *path, uint32_t *, const uint32_t *, short, short, const char *defaultname,
                         const char *, const char *, long)
{
    s_proposed.push_back(defaultname ? defaultname : "");
    if (!s_panel_confirms)
        return 1;
    // The answer differs from every name proposed in these tests, so a saveto with this name
    // proves that the panel's answer was used and not its proposal.
    std::strcpy(name, "chosen.vylpat");
    char rest[MAX_PATH_CHARS] = "";
    t_pathid folder = 0;
    // The temporary folder is handed over with a closing slash, so the string names a folder and
    // leaves no file name for rest.
    path_frompathname((std::filesystem::temp_directory_path().string() + "/").c_str(), &folder, rest);
    *path = static_cast<short>(folder);
    return 0;
}

// Runs deferred work to its end on the test's own thread. Tests call it where a message only
// queues its effect, as "quit" and warn_defer do.
void drain_queues()
{
    // The loop stops once sched_idledequeue returns nonzero. The limit of 100 passes keeps work
    // that queues itself again from hanging the test.
    for (int pass = 0; pass < 100 && !sched_idledequeue(); ++pass)
        sched_dequeue();
    // The pass that ends the loop skips its sched_dequeue, so one more run picks up what that last
    // idle call may have queued.
    sched_dequeue();
    sysqelem_dequeue();
}

// The application is started once for the whole suite, while the desktop, the alert script and the
// list of owners are made anew for each test.
class Documents : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The temporary home has to be in place before the application starts, so that startup
        // already runs with it.
        home = std::make_unique<TempHome>();
        startup_application();
        jwind_initclass();
    }
    static void TearDownTestSuite()
    {
        home.reset();
    }
    // Installs both scripts before the test body runs. The panel's records are file-scope
    // variables that outlive a fixture, so they are emptied here.
    void SetUp() override
    {
        s_alerts = &alerts;
        g_appshell_hooks.advise = scripted_alert;
        g_files_hooks.dialog_savefile = scripted_save_panel;
        s_proposed.clear();
        s_panel_confirms = false;
    }
    void TearDown() override
    {
        // Windows are freed before any owner, since a window was made with its owner as argument
        // and may still turn to it. The exchange empties o->window before object_free starts, so
        // code called by the free finds no window there. Owners that never had a window, or whose
        // window is gone, are skipped.
        for (DocumentOwner *o : owners)
            if (o->window)
                object_free(std::exchange(o->window, nullptr));
        for (DocumentOwner *o : owners)
            object_free(o);
        // The hooks go before s_alerts is emptied, so no alert can reach scripted_alert while its
        // script pointer is null.
        g_appshell_hooks.advise = nullptr;
        g_files_hooks.dialog_savefile = nullptr;
        s_alerts = nullptr;
    }

    // Makes an owner and a window for it. The owner is passed as the window's only argument, which
    // ties the two together, and the title is what the closing question falls back to when there
    // is neither a file name nor a name.
    DocumentOwner *document(const char *title = "Untitled1")
    {
        DocumentOwner *owner = editorsupport::document_owner_new();
        owner->title = gensym(title);
        // Listed before the window is made, so TearDown frees the owner even if the test ends
        // early.
        owners.push_back(owner);
        t_atom a;
        atom_setobj(&a, owner);
        owner->window = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        return owner;
    }
    // Gives 0 when the window closed or was merely hidden and -1 when it was kept. The owner's
    // window must still be set.
    static long close(DocumentOwner *o)
    {
        return jwind_close(vyl::windows::jwind_of(o->window));
    }
    // Gives 0 when the owner accepted the save and -1 when the panel was cancelled.
    static long save(DocumentOwner *o)
    {
        return jwind_save(vyl::windows::jwind_of(o->window));
    }

    static inline std::unique_ptr<TempHome> home;
    // A member of the fixture, so it is destroyed after TearDown has run and the windows are freed
    // while their desktop still exists.
    FakeDesktop desktop;
    AlertScript alerts;
    // Raw pointers owned by the fixture. A test that makes an owner without document() must add it
    // here itself, or it is never freed.
    std::vector<DocumentOwner *> owners;
};

// Each row sets one reason for the owner to settle the matter alone. A holder only hides the
// window unless refcountoverride is set, forbidclose refuses, and the okclose answers 4, 3 and 2
// cancel, close as it is, and clean before closing.
TEST_F(Documents, TheOwnerDecidesBeforeAnyQuestion)
{
    struct Case {
        const char *what;
        long refcountoverride, forbidclose;
        bool held;
        char dirty;
        short okclose;
        // The result alone doesn't tell closing from hiding: the first row returns 0 although the
        // window lives on, which is why closed is checked as well.
        long result;
        bool closed;
        char dirty_after;
    } cases[] = {
        {"held: only hidden", 0, 0, true, 0, 0, 0, false, 0},
        {"held, overridden", 1, 0, true, 0, 0, 0, true, 0},
        {"closing forbidden", 0, 1, false, 0, 0, -1, false, 0},
        {"okclose cancels", 0, 0, false, 1, 4, -1, false, 1},
        {"okclose closes unasked", 0, 0, false, 1, 3, 0, true, 1},
        {"okclose cleans and closes", 0, 0, false, 1, 2, 0, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DocumentOwner *o = document();
        o->refcountoverride = c.refcountoverride;
        o->forbidclose = c.forbidclose;
        o->dirty = c.dirty;
        o->okclose_answer = c.okclose;
        if (c.held) {
            // The window is shown before it is retained, so that finding it hidden after the close
            // proves something.
            object_method(o->window, gensym("vis"));
            object_method(o->window, gensym("retain"));
        }
        // Taken before the close and used afterwards only in the held case, where the window still
        // exists.
        t_object *window = o->window;
        EXPECT_EQ(close(o), c.result);
        EXPECT_EQ(o->closed, c.closed);
        EXPECT_EQ(o->dirty, c.dirty_after);
        if (c.held && !c.closed) {
            EXPECT_FALSE(desktop.window_of(window)->visible) << "hidden, kept for its holders";
        }
    }
    // Checked once after all rows. Three of them are dirty, so this shows that an okclose answer
    // of 2, 3 or 4 replaces the question.
    EXPECT_TRUE(alerts.shown.empty());
}

// The rows show the order in which a name is picked: the file name, then the name, then the
// window's title. With "file.vylpat" and "named" both set, the question says file.vylpat.
TEST_F(Documents, TheQuestionNamesTheDocumentAndItsAnswersDecide)
{
    struct Case {
        const char *filename, *name;
        int press; // place of the button: Save, Cancel, Don't Save
        long result;
        bool closed;
        const char *prompt;
    } cases[] = {
        {"", "", 2, -1, false, "Save changes to Untitled1 before closing?"},
        {"", "named", 3, 0, true, "Save changes to named before closing?"},
        {"file.vylpat", "named", 1, -1, false, "Save changes to file.vylpat before closing?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prompt);
        // Assigning a new value empties the script in place, so s_alerts keeps pointing at the
        // same object.
        alerts = {};
        alerts.presses = {c.press};
        DocumentOwner *o = document();
        o->filename = gensym(c.filename);
        o->name = gensym(c.name);
        o->dirty = 1;
        o->saveto_result = 1; // a Save that fails keeps the window
        EXPECT_EQ(close(o), c.result);
        EXPECT_EQ(o->closed, c.closed);
        ASSERT_EQ(alerts.shown.size(), 1u);
        EXPECT_EQ(alerts.shown[0], c.prompt);
        EXPECT_EQ(alerts.buttons[0], "Save|Cancel|Don't Save");
        // The owner outlives its window, so what it heard can be read even in the row where the
        // window has closed.
        EXPECT_EQ(o->heard->front(), std::string("okclose ") + c.prompt) << "the owner saw the prompt first";
    }
}

TEST_F(Documents, ACleanParentAsksOnceForItsDirtySubpatcherAndClosesBoth)
{
    DocumentOwner *parent = document("parent");
    DocumentOwner *sub = document("sub");
    DocumentOwner *patcher = editorsupport::document_owner_new(); // the parent's patcher
    DocumentOwner *subpatcher = editorsupport::document_owner_new();
    // These two stand for patchers and get no window. They are listed only so that TearDown frees
    // them.
    owners.push_back(patcher);
    owners.push_back(subpatcher);
    // The link runs from the subpatcher up to the parent's patcher, and each window's owner names
    // its own patcher. Through these links closing the parent reaches the window of sub.
    subpatcher->parentpatcher = &patcher->ob;
    parent->patcher = &patcher->ob;
    sub->patcher = &subpatcher->ob;
    sub->dirty = 1;
    // Only one press is scripted. A second question would be answered by the default Cancel and
    // make the close return -1.
    alerts.presses = {3}; // Don't Save
    EXPECT_EQ(close(parent), 0);
    EXPECT_EQ(alerts.shown, std::vector<std::string>{"Save changes to sub before closing?"});
    EXPECT_TRUE(sub->closed);
    EXPECT_TRUE(parent->closed);
    EXPECT_EQ(desktop.count(), 0) << "both windows freed";
}

TEST_F(Documents, SavingWritesWhereTheDocumentIsElseAsks)
{
    const std::string folder = home->path();
    for (const char *name : {"here.vylpat", "there.vylpat"})
        std::ofstream(folder + "/" + name) << "{}";
    // The order tried is filepath, then savefilepath, then the panel. The number that ends a
    // saveto entry is 0 for filepath and for a name from the panel, and 1 for savefilepath.
    DocumentOwner *o = document();
    o->filepath = gensym((folder + "/here.vylpat").c_str());
    o->savefilepath = gensym((folder + "/there.vylpat").c_str());
    EXPECT_EQ(save(o), 0);
    o->filepath = gensym("");
    EXPECT_EQ(save(o), 0);
    EXPECT_EQ(*o->heard, (std::vector<std::string>{"saveto here.vylpat 0", "saveto there.vylpat 1"}));
    EXPECT_TRUE(s_proposed.empty());

    // With both paths empty only the panel is left. The document has no name yet, so "Untitled"
    // with the patcher extension is proposed, and cancelling means the owner hears nothing.
    o->savefilepath = gensym("");
    o->heard->clear();
    EXPECT_EQ(save(o), -1) << "the panel was cancelled";
    EXPECT_EQ(s_proposed, std::vector<std::string>{"Untitled.vylpat"});
    EXPECT_TRUE(o->heard->empty());

    // Now the document's name makes the proposal, "tune.vylpat", while the file written is the one
    // the panel answered.
    s_panel_confirms = true;
    o->name = gensym("tune");
    EXPECT_EQ(save(o), 0);
    EXPECT_EQ(s_proposed.back(), "tune.vylpat");
    EXPECT_EQ(*o->heard, std::vector<std::string>{"saveto chosen.vylpat 0"});
}

// A target naming no folder is looked for in the current project's own
// volume; a read-only project (or none, or one without a volume) asks for
// a name instead.
TEST_F(Documents, ABareNameSavesInsideTheProjectsVolumeUnlessItIsReadOnly)
{
    const std::string dev = home->path() + "/Dev";
    std::filesystem::create_directories(dev);
    std::ofstream(dev + "/Dev.vylproj") << R"({"autoorganize":0})";
    std::ofstream(dev + "/devpatch.vylpat") << "{}";
    t_pathid volume = 0;
    char rest[MAX_PATH_CHARS] = "";
    ASSERT_EQ(path_frompathname((dev + "/").c_str(), &volume, rest), 0);
    t_object *project = project_new(gensym("Dev"), volume, PROJECT_FLAG_NOOPEN | PROJECT_FLAG_NODATABASE);
    ASSERT_NE(project, nullptr);
    DocumentOwner *o = document();
    // A bare name without a folder, which can be found only by looking in the project's volume.
    o->filepath = gensym("devpatch.vylpat");
    struct Case {
        bool in_project;
        long readonly;
        bool with_volume;
        bool saved;
    };
    // Only the first row meets all three conditions: a current project, not read-only, with a
    // volume. Each other row breaks exactly one of them.
    for (const Case &c : {Case{true, 0, true, true}, Case{true, 1, true, false}, Case{true, 0, false, false},
                          Case{false, 0, true, false}}) {
        // The trace joins the three inputs as digits, so the row with a writable project and a
        // volume reads "101".
        SCOPED_TRACE(std::to_string(c.in_project) + std::to_string(c.readonly) + std::to_string(c.with_volume));
        o->heard->clear();
        s_proposed.clear();
        // The same project serves all rows, so both attributes are set every time and nothing
        // carries over from the row before.
        object_attr_setlong(project, gensym("readonly"), c.readonly);
        object_attr_setlong(project, gensym("pluginvol"), c.with_volume ? volume : 0);
        // The current project is taken from the event context. Each begin needs its end, so both
        // hang on the same condition, and the checks wait until the context is closed.
        if (c.in_project)
            eventcontext_begin(EVENTCONTEXT_CLASS_UI, 0, 0, project);
        const long result = save(o);
        if (c.in_project)
            eventcontext_end();
        if (c.saved) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(*o->heard, std::vector<std::string>{"saveto devpatch.vylpat 0"});
            EXPECT_TRUE(s_proposed.empty());
        } else {
            EXPECT_EQ(result, -1) << "the panel was cancelled";
            EXPECT_EQ(s_proposed.size(), 1u) << "a name is asked for";
            EXPECT_TRUE(o->heard->empty());
        }
    }
    // The fixture knows only the owners, so the project is freed here.
    object_free(project);
}

TEST_F(Documents, TheWindowTakesCloseSaveAndSaveasAsMessages)
{
    DocumentOwner *o = document();
    const std::string file = home->path() + "/typed.vylpat";
    std::ofstream(file) << "{}";
    // With a path set, save writes without asking. Save as opens the panel all the same, which
    // cancels here, so only one saveto is heard.
    o->filepath = gensym(file.c_str());
    object_method_typed(o->window, gensym("save"), 0, nullptr, nullptr);
    object_method_typed(o->window, gensym("saveas"), 0, nullptr, nullptr);
    EXPECT_EQ(s_proposed, std::vector<std::string>{"typed.vylpat"}) << "save as proposes the file's name";
    // A message result comes back as a pointer, so it is turned into a number before it is
    // compared with 0.
    EXPECT_EQ(reinterpret_cast<long>(object_method(o->window, gensym("close"))), 0);
    EXPECT_EQ(*o->heard, (std::vector<std::string>{"saveto typed.vylpat 0", "close"}));
}

// Windows are taken from the last made to the first. The clean third closes, the dirty second is
// cancelled and ends the round, and the first is never reached. A second call starts again with
// what is left.
TEST_F(Documents, ClosingAllStopsAtTheFirstCancelAndKeepsEarlierCloses)
{
    DocumentOwner *first = document("first");
    DocumentOwner *second = document("second");
    DocumentOwner *third = document("third");
    second->dirty = 1;
    alerts.presses = {2}; // Cancel
    EXPECT_EQ(jwind_closeall(), -1);
    EXPECT_TRUE(third->closed) << "the last window goes first";
    EXPECT_FALSE(second->closed);
    EXPECT_FALSE(first->closed);
    alerts.presses = {3};
    EXPECT_EQ(jwind_closeall(), 0);
    EXPECT_TRUE(first->closed);
    EXPECT_TRUE(second->closed);
}

TEST_F(Documents, QuittingAsksTheWindowsAndStopsWhenOneRefuses)
{
    // The application object is found through the symbol it is bound to, as in the other tests
    // that send it messages.
    t_object *app = gensym("vyl")->s_thing;
    DocumentOwner *o = document();
    o->dirty = 1;

    // A global flag, lowered again right after the message, because the rest of the test needs
    // quitting to be possible.
    g_msg_debug_intraceloop = 1;
    object_method_typed(app, gensym("quitnow"), 0, nullptr, nullptr);
    g_msg_debug_intraceloop = 0;
    EXPECT_EQ(alerts.shown, std::vector<std::string>{
                                "Quitting is not possible now / Before you can quit, you need to finish debugging"});
    EXPECT_FALSE(o->closed);

    alerts = {};
    alerts.presses = {2}; // Cancel
    // "quit" only queues the request, so nothing is asked until the queues run, while "quitnow"
    // acts before it returns.
    object_method_typed(app, gensym("quit"), 0, nullptr, nullptr);
    EXPECT_TRUE(alerts.shown.empty()) << "deferred";
    drain_queues();
    EXPECT_EQ(alerts.shown.size(), 1u);
    // A refused quit takes back the quitting state, so that a later attempt starts afresh.
    EXPECT_EQ(object_attr_getchar(app, gensym("quitting")), 0);
    EXPECT_FALSE(o->closed);
    EXPECT_EQ(g_vyl_quit, 0);

    alerts.presses = {3}; // Don't Save
    object_method_typed(app, gensym("quitnow"), 0, nullptr, nullptr);
    EXPECT_TRUE(o->closed);
    EXPECT_EQ(g_vyl_quit, 1);
    // Both values outlive this test and would leave the application quitting for the tests that
    // follow.
    g_vyl_quit = 0;
    object_attr_setchar(app, gensym("quitting"), 0);
}

TEST_F(Documents, AllWindowsAreMinimisedOrRaisedInTheirOwnOrder)
{
    // Filled in the order the windows are shown, which is from the back to the front, so its last
    // entry is the top window.
    std::vector<t_jwind *> shown;
    for (const char *title : {"a", "b", "c"}) {
        DocumentOwner *o = document(title);
        object_method(o->window, gensym("vis"));
        o->visible = 1;
        shown.push_back(vyl::windows::jwind_of(o->window));
    }
    ASSERT_EQ(jwind_gettopwindow(), shown.back());
    t_object *app = gensym("vyl")->s_thing;
    // Showing the windows may already have raised some, so the record starts empty before the
    // message under test.
    desktop.raised.clear();
    object_method_typed(app, gensym("bringalltofront"), 0, nullptr, nullptr);
    EXPECT_EQ(desktop.raised, shown) << "from the back to the front";
    EXPECT_EQ(jwind_gettopwindow(), shown.back()) << "the front one stays in front";

    // None of these owners has a parent patcher, so there is no subwindow to hide.
    object_method_typed(app, gensym("hidesubs"), 0, nullptr, nullptr);
    for (DocumentOwner *o : owners)
        EXPECT_TRUE(desktop.window_of(o->window)->visible) << "no subwindow is hidden";
    object_method_typed(app, gensym("minimizeall"), 0, nullptr, nullptr);
    for (DocumentOwner *o : owners)
        EXPECT_TRUE(desktop.window_of(o->window)->minimised);
}

// At file scope because the lambda used as the hook captures nothing.
std::vector<std::pair<int, int>> s_pointer;

TEST_F(Documents, ThePointerMovesToTheScreenPoint)
{
    g_appshell_hooks.move_pointer = [](int x, int y) { s_pointer.emplace_back(x, y); };
    t_object *app = gensym("vyl")->s_thing;
    t_atom xy[2];
    // The point is passed on unchanged, even with a negative coordinate. "pupdate" moves the
    // pointer just as "movecursor" does, and missing arguments count as 0.
    atom_setlong(xy, 16);
    atom_setlong(xy + 1, -1);
    object_method_typed(app, gensym("movecursor"), 2, xy, nullptr);
    atom_setlong(xy, 300);
    atom_setlong(xy + 1, 200);
    object_method_typed(app, gensym("pupdate"), 2, xy, nullptr);
    object_method_typed(app, gensym("movecursor"), 0, nullptr, nullptr);
    g_appshell_hooks.move_pointer = nullptr;
    EXPECT_EQ(s_pointer, (std::vector<std::pair<int, int>>{{16, -1}, {300, 200}, {0, 0}}));
}

std::vector<int> s_cursor;

// Hiding isn't counted. Two hides and two shows reach the hook as one 0 and one 1, because a word
// that changes nothing isn't passed on.
TEST_F(Documents, TheCursorIsShownAgainByOneShowcursor)
{
    g_appshell_hooks.cursor_visible = [](int visible) { s_cursor.push_back(visible); };
    t_object *app = gensym("vyl")->s_thing;
    for (const char *word : {"hidecursor", "hidecursor", "showcursor", "showcursor"})
        object_method_typed(app, gensym(word), 0, nullptr, nullptr);
    g_appshell_hooks.cursor_visible = nullptr;
    EXPECT_EQ(s_cursor, (std::vector<int>{0, 1}));
}

TEST_F(Documents, AlertAnswersFollowTheButtonsShown)
{
    // The answer isn't the place. With three buttons the second place gives 3 and the third gives
    // 2; with two buttons the second place still gives 3. Dismissing counts as 3.
    EXPECT_EQ(alert_answer(1, "Third"), 1);
    EXPECT_EQ(alert_answer(2, "Third"), 3);
    EXPECT_EQ(alert_answer(3, "Third"), 2);
    EXPECT_EQ(alert_answer(2, nullptr), 3);
    EXPECT_EQ(alert_answer(3, ""), 3) << "an empty third is none";
    EXPECT_EQ(alert_answer(0, "Third"), 3) << "dismissed";

    // The same mapping seen through a whole alert: pressing the third of three buttons comes back
    // as 2.
    alerts.presses = {3};
    EXPECT_EQ(advise_explain("m", "e", "A", "B", "C"), 2);
    alerts.presses = {2};
    EXPECT_EQ(advise_explain("m", "e", "A", "B", nullptr), 3);
    EXPECT_EQ(advise_explain(nullptr, "e", "A", "B", "C"), 0);
    EXPECT_EQ(alerts.shown.size(), 2u) << "nothing shown without a message";
    alerts.presses = {1};
    // The message is built from a format as with printf, and the buttons are fixed.
    EXPECT_EQ(advise("%s?", "Really"), 1);
    EXPECT_EQ(alerts.buttons.back(), "Yes|No|Cancel");
}

TEST_F(Documents, AlertTextsAreBoundedOnACharacterBoundary)
{
    // The text has 258 bytes. Byte 255 would be the first half of a two-byte character, so the cut
    // falls back to 254 instead of leaving half a character.
    std::string long_text(254, 'a');
    long_text += "\xC3\xA9\xC3\xA9"; // two-byte characters across the 255th byte
    ouchstring("%s", long_text.c_str());
    ASSERT_EQ(alerts.shown.size(), 1u);
    EXPECT_EQ(alerts.shown[0], std::string(254, 'a'));

    // Room for 7 bytes and the closing zero.
    char out[8];
    // alert_vformat takes a va_list, so this variadic lambda builds one from the arguments of each
    // call.
    auto format = [&](const char *f, ...) {
        va_list args;
        va_start(args, f);
        alert_vformat(out, sizeof out, f, args);
        va_end(args);
    };
    format("%s", "abcdef\xE2\x82\xAC"); // the euro sign's three bytes do not fit in 7
    EXPECT_STREQ(out, "abcdef");
    // Two letters and a four-byte character make 6 bytes, so one more letter fits and "yz" is
    // dropped.
    format("%s", "ab\xF0\x9F\x8E\xB5xyz");
    EXPECT_STREQ(out, "ab\xF0\x9F\x8E\xB5x");
}

TEST_F(Documents, WarningsFromOtherThreadsWaitOneAtATimeAndStayWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            for (int n = 0; n < 100; ++n)
                warn_defer(("warning " + std::to_string(t) + " " + std::to_string(n) + std::string(200, 'x')).c_str());
        });
    // All threads end before the queues run, so nothing is shown in between and the 400 warnings
    // compete for a single waiting place.
    for (std::thread &t : threads)
        t.join();
    drain_queues();
    ASSERT_EQ(alerts.shown.size(), 1u) << "the first waits, later ones are dropped";
    // Which thread comes first is open, so only the shape is checked: the opening word, and an
    // unbroken tail of 200 x, the first x in the text being the start of that tail.
    EXPECT_EQ(alerts.shown[0].rfind("warning ", 0), 0u);
    EXPECT_EQ(alerts.shown[0].size() - alerts.shown[0].find('x'), 200u) << "not torn";
    warn_defer("next");
    drain_queues();
    EXPECT_EQ(alerts.shown.back(), "next") << "shown and emptied, so the next one waits";
}

} // namespace
