// The window object without a display: its life beside its owner, its
// attributes, the old window words, the answers to the old window queries
// and what "savewindow" writes, the list
// of windows, their stacking order, activation and untitled names, all on
// a desktop of fake windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fake_windows.h"
#include "log_capture.h"
#include "patcher_fixtures.h"
#include "recording_objects.h"
#include "temp_home.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/jpopupholder.h"
#include "vyl/internal/calendar.h"
#include "vyl/internal/jwind.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/binbuf.h"
#include "vyl/internal/types.h"
#include "vyl/vyl.h"

using editorsupport::FakeDesktop;
using editorsupport::FakeWindow;
using editorsupport::TestOwner;

namespace {

// Fixture for the tests that need live window objects. The desktop, the windows and the owners
// belong to a single test, while the home directory and the application object are set up per
// suite. A test that frees a window or an owner itself must also take it out of `made` or
// `owners`, or TearDown frees it a second time.
class WindowObject : public ::testing::Test {
protected:
    // GoogleTest runs this once per suite, and WindowQueries inherits it, so a run with both
    // suites passes through these initialisers twice. They have to tolerate being repeated.
    static void SetUpTestSuite()
    {
        home = std::make_unique<TempHome>(); // whatever the start-up writes goes there
        startup_application();               // the application object "vyl"
        jwind_initclass();
        g_vyl_mirrortoconsole = 1; // errors reach the system log
    }
    static void TearDownTestSuite()
    {
        home.reset();
    }
    // Windows go first, newest to oldest, and the owners after them, so a window being freed still
    // finds its owner alive. This runs before the fixture's members are destroyed, so the fake
    // desktop is still there too.
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            object_free(*it);
        for (TestOwner *o : owners)
            object_free(o);
        made.clear();
        owners.clear();
    }

    // Makes an owner and a window whose one constructor argument is that owner as an object atom.
    // The owner is recorded before the window is created, so it is cleaned up even when the
    // constructor refuses. A null window is returned but not recorded, so callers that can't rely
    // on success must check it.
    t_object *window(TestOwner **owner_out = nullptr)
    {
        TestOwner *owner = editorsupport::test_owner_new();
        owners.push_back(owner);
        t_atom a;
        atom_setobj(&a, owner);
        auto *w = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
        if (w)
            made.push_back(w);
        if (owner_out)
            *owner_out = owner;
        return w;
    }
    // The result is dereferenced without a check, so the object passed must have a window on this
    // test's desktop. One created while no desktop was set does not qualify.
    FakeWindow &fake(t_object *w)
    {
        return *desktop.window_of(w);
    }
    // Calls one of the old word methods directly. The null stands where a forwarded message
    // carries its patcher. The count is cast to long because the arguments pass without type
    // conversion, and an empty list sends count 0 with a pointer that must not be read.
    void words(t_object *w, const char *word, std::vector<t_atom> args)
    {
        object_method(w, gensym(word), nullptr, static_cast<long>(args.size()), args.data());
    }
    static t_atom L(t_atom_long v)
    {
        t_atom a;
        atom_setlong(&a, v);
        return a;
    }
    static t_atom S(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }

    // Static because the suite-level set-up has no fixture object to keep it in. WindowQueries
    // shares this same variable, which is emptied at the end of each suite.
    static inline std::unique_ptr<TempHome> home;
    FakeDesktop desktop;
    // Kept in creation order: TearDown walks it backwards, and the list test relies on made[0]
    // being the oldest window.
    std::vector<t_object *> made;
    std::vector<TestOwner *> owners;
};

TEST_F(WindowObject, NeedsAnOwnerAndOutlivesItWithoutForwarding)
{
    // The constructor must refuse both an empty argument list and an argument that is not an
    // object, by returning null.
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("jwind"), 0, nullptr), nullptr);
    t_atom number = L(3);
    EXPECT_EQ(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &number), nullptr);

    TestOwner *owner = nullptr;
    t_object *w = window(&owner);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(object_method(w, gensym("getowner")), owner);
    EXPECT_EQ(object_method(w, gensym("getassoc")), owner);
    owner->filepath = gensym("/tmp/some.vylpat");
    // The attribute is set on the window, yet the value is looked for in the owner's own field.
    object_attr_setlong(w, gensym("dirty"), 1);
    EXPECT_EQ(owner->dirty, 1) << "forwarded to the owner";

    // The owner dies first here, the reverse of the usual order. Clearing the list keeps TearDown
    // from freeing it again, and the window has to notice by itself that its owner is gone.
    object_free(owner);
    owners.clear();
    EXPECT_EQ(object_method(w, gensym("getowner")), nullptr);
    EXPECT_EQ(object_method(w, gensym("getassoc")), nullptr);
    // With no owner to ask, getrect falls back on the content rectangle of the window itself, so
    // the four numbers planted here must come back unchanged.
    fake(w).content = {5, 6, 70, 80};
    t_rect r = {};
    object_method(w, gensym("getrect"), &r);
    EXPECT_EQ(std::vector<double>({r.x, r.y, r.width, r.height}), (std::vector<double>{5, 6, 70, 80}));
    long count = 0;
    t_atom *atoms = nullptr;
    // An attribute that lives in the owner now fails with an error code, for reading as well as
    // for writing, instead of touching the freed object.
    EXPECT_EQ(object_attr_getvalueof(w, gensym("dirty"), &count, &atoms), KERNEL_ERR_GENERIC);
    EXPECT_EQ(object_attr_setlong(w, gensym("title"), 1), KERNEL_ERR_GENERIC);
    object_method(w, gensym("showinfinder"));
    EXPECT_TRUE(desktop.revealed.empty());
}

TEST_F(WindowObject, MessagesReachTheWindowTheOwnerAndTheDesktop)
{
    TestOwner *owner = nullptr;
    t_object *w = window(&owner);
    FakeWindow &f = fake(w);
    for (int k = 0; k < 3; ++k)
        object_method(w, gensym("repaint"));
    EXPECT_EQ(f.repaints, 0) << "a repaint waits for the main thread";
    // Runs the queued work by hand, as the main loop would. The three requests above share one
    // pending repaint, so the count goes from 0 to 1 and not to 3.
    sched_dequeue();
    EXPECT_EQ(f.repaints, 1) << "however often it was asked for";

    object_method(w, gensym("retain"));
    object_method(w, gensym("imbed"));
    object_method(w, gensym("release"));
    EXPECT_EQ(object_attr_getlong(w, gensym("refcount")), 1);

    f.content = {200, 100, 300, 200};
    double cx = 0, cy = 0;
    // The content starts at 200, 100, so screen point 250, 130 becomes 250 - 200 = 50 and 130 -
    // 100 = 30. The L suffixes matter: a plain int would not have the width the method reads.
    object_method(w, gensym("screentocanvas"), 250L, 130L, &cx, &cy);
    EXPECT_EQ(std::vector<double>({cx, cy}), (std::vector<double>{50, 30}));
    // Doubles do not travel through object_method's arguments: callers look it up.
    long sx = 0, sy = 0;
    // The typed call restores the real signature for the doubles. The results are rounded, not
    // truncated: 200 + 50.4 = 250.4 gives 250, and 100 + 30.6 = 130.6 gives 131.
    vyl::native::call_as<void>(object_getmethod(w, gensym("canvastoscreen")), w, 50.4, 30.6, &sx, &sy);
    EXPECT_EQ(std::vector<long>({sx, sy}), (std::vector<long>{250, 131}));
    object_method(w, gensym("movetomainscreen"));
    EXPECT_EQ(std::vector<double>({f.content.x, f.content.y, f.content.width}), (std::vector<double>{100, 124, 300}));

    // The owner has no file yet, so there is nothing an external editor could open and the answer
    // is 0.
    EXPECT_EQ(reinterpret_cast<long>(object_method(w, gensym("externaleditor_enabled"))), 0);
    // The document is really written to disk before its path is given to the owner. HOME has to be
    // set at this point, since a std::string can't be built from a null pointer.
    const std::string file = std::string(std::getenv("HOME")) + "/doc.vylpat";
    std::ofstream(file) << "{}";
    owner->filepath = gensym(file.c_str());
    EXPECT_EQ(reinterpret_cast<long>(object_method(w, gensym("externaleditor_enabled"))), 1);
    object_method(w, gensym("showinfinder"));
    object_method(w, gensym("openexternaleditor"));
    EXPECT_EQ(desktop.revealed, (std::vector<std::string>{file}));
    EXPECT_EQ(desktop.opened, (std::vector<std::string>{file}));

    // The question takes no window: the answer depends on the state of the windows on the desktop,
    // and one maximised window turns it from 1 to 0.
    EXPECT_EQ(jwind_canfullscreen(), 1);
    f.maximised = true;
    EXPECT_EQ(jwind_canfullscreen(), 0) << "a window is zoomed";
    jwind_notifyprocessactive(1);
    jwind_refreshscrollbarmode();
    // Comparing the whole list also proves that none of the earlier messages in this test left a
    // record with the owner, and that the two notices arrive in the order sent.
    EXPECT_EQ(*owner->heard, (std::vector<std::string>{"processactive 1", "refreshscrollbarmode"}));
}

TEST_F(WindowObject, FlagsReadAndWriteTheWindow)
{
    t_object *w = window();
    FakeWindow &f = fake(w);
    // Pairs an attribute name with the address of the fake window's field, so one loop can check
    // both directions: the attribute write must change the field, and the attribute read must
    // report it.
    const struct {
        const char *name;
        bool *field;
    } flags[] = {{"hasgrow", &f.resizable},
                 {"floating", &f.floating},
                 {"minimized", &f.minimised},
                 {"ishud", &f.hud},
                 {"fullscreen", &f.fullscreen}};
    for (const auto &flag : flags) {
        object_attr_setlong(w, gensym(flag.name), 0);
        EXPECT_FALSE(*flag.field) << flag.name;
        EXPECT_EQ(object_attr_getlong(w, gensym(flag.name)), 0) << flag.name;
        // Any non-zero value counts as on: 7 is written and 1 is read back. Writing 0 first makes
        // sure that it is this write which turns the flag on, whatever its default.
        object_attr_setlong(w, gensym(flag.name), 7);
        EXPECT_TRUE(*flag.field) << flag.name;
        EXPECT_EQ(object_attr_getlong(w, gensym(flag.name)), 1) << flag.name;
    }
    // This attribute is the inverse of the field it drives: no title bar means a plain window.
    object_attr_setlong(w, gensym("hastitlebar"), 0);
    EXPECT_TRUE(f.plain);
    object_attr_setlong(w, gensym("hasclose"), 0);
    EXPECT_EQ(reinterpret_cast<long>(object_method(w, gensym("canclose"))), 0);

    // Clearing hasmenu clears userwantsmenu as well and costs one menu bar update. Setting
    // userwantsmenu back changes the wish without a second update, so the count stays at 1.
    object_attr_setlong(w, gensym("hasmenu"), 0);
    EXPECT_EQ(object_attr_getlong(w, gensym("userwantsmenu")), 0);
    EXPECT_EQ(f.menu_updates, 1) << "hasmenu updates the menu bar";
    object_attr_setlong(w, gensym("userwantsmenu"), 1);
    EXPECT_EQ(f.menu_updates, 1) << "userwantsmenu alone does not";

    t_atom rect[4] = {L(10), L(20), L(300), L(200)};
    object_attr_setvalueof(w, gensym("rect"), 4, rect);
    EXPECT_EQ(f.content.width, 300);
    // Sends the first two atoms of the same array, 10 and 20, now meaning width and height. The
    // position set by the rect call must survive, hence 10, 20, 10, 20.
    object_attr_setvalueof(w, gensym("size"), 2, rect);
    EXPECT_EQ(std::vector<double>({f.content.x, f.content.y, f.content.width, f.content.height}),
              (std::vector<double>{10, 20, 10, 20}));
    // A rectangle needs four atoms; a shorter list is refused with an error.
    EXPECT_EQ(object_attr_setvalueof(w, gensym("rect"), 3, rect), KERNEL_ERR_GENERIC);
}

TEST_F(WindowObject, ConstrainClampsEachLimitAndDefaultsTheMissingOnes)
{
    t_object *w = window();
    // Arguments come as minimum width, minimum height, maximum width, maximum height. Absent ones
    // become 50 for a minimum and 32768 for a maximum, and given ones are held between 5 and
    // 32768: 2 becomes 5, 40000 becomes 32768, and a maximum of 3 becomes 5.
    const struct {
        std::vector<t_atom> args;
        vyl::windows::Limits expected;
    } cases[] = {
        {{}, {50, 50, 32768, 32768}},
        {{L(2), L(2)}, {5, 5, 32768, 32768}},
        {{L(100), L(40000), L(600), L(3)}, {100, 32768, 600, 5}},
    };
    for (const auto &c : cases) {
        words(w, "jw_constrain", c.args);
        // The limits are read straight after the word, with no jw_exec between: unlike the flags
        // and rectangles, constraints take effect at once.
        const vyl::windows::Limits l = fake(w).size_limits;
        EXPECT_EQ(std::vector<int>({l.min_width, l.min_height, l.max_width, l.max_height}),
                  (std::vector<int>{c.expected.min_width, c.expected.min_height, c.expected.max_width,
                                    c.expected.max_height}));
    }
    // The first and third frame sizes add to the height, the second and fourth to the width. So
    // 100 by 100 becomes 100 + 2 + 3 = 105 by 100 + 30 + 4 = 134, and the maximum grows by the
    // same 5 and 34.
    fake(w).frame_sizes = {30, 2, 4, 3};
    words(w, "jw_constraincontent", {L(100), L(100), L(500), L(500)});
    const vyl::windows::Limits l = fake(w).size_limits;
    EXPECT_EQ(std::vector<int>({l.min_width, l.min_height, l.max_width, l.max_height}),
              (std::vector<int>{105, 134, 505, 534}))
        << "the frame is added to the window's limits";
}

TEST_F(WindowObject, ExecAppliesThePendingRectangleAndWordsInOneRebuild)
{
    TestOwner *owner = nullptr;
    t_object *w = window(&owner);
    // The old words give corners, left, top, right, bottom, while the owner stores position and
    // size: 110 - 10 = 100 wide and 220 - 20 = 200 high.
    words(w, "jw_size", {L(10), L(20), L(110), L(220)});
    words(w, "jw_flags", {S("float"), S("notitle"), S("nozoom"), S("noclose"), S("nominimize"), S("hud")});
    words(w, "jw_exec", {});
    EXPECT_EQ(std::vector<double>(owner->rect, owner->rect + 4), (std::vector<double>{10, 20, 100, 200}));
    FakeWindow &f = fake(w);
    EXPECT_TRUE(f.floating && f.plain && f.hud);
    // Several of the flags change the window's style, yet the native window is rebuilt once,
    // because the words are collected first and applied together by jw_exec.
    EXPECT_EQ(f.recreations, 1);

    // Corners the wrong way round give no negative size.
    words(w, "jw_windowrect", {L(300), L(300), L(100), L(350)});
    words(w, "jw_exec", {});
    // The width would be 100 - 300 = -200 and is raised to 0; the height is an ordinary 350 - 300
    // = 50. The left and top corners are kept as given, not swapped.
    EXPECT_EQ(std::vector<double>(owner->windowrect, owner->windowrect + 4), (std::vector<double>{300, 300, 0, 50}));
    // Had the three numbers been accepted, the left edge would now be 1 instead of the earlier 10.
    words(w, "jw_size", {L(1), L(2), L(3)});
    words(w, "jw_exec", {});
    EXPECT_EQ(owner->rect[0], 10) << "three corners are not a rectangle";
}

TEST_F(WindowObject, OnlyTwentyWordsWaitAndTheFirstNonSymbolEndsTheList)
{
    t_object *w = window();
    // Twenty harmless words fill the waiting list, and the one that would make the window float
    // comes last, so a floating window would betray a list longer than twenty.
    std::vector<t_atom> many(20, S("nofloat"));
    many.push_back(S("float"));
    words(w, "jw_flags", many);
    words(w, "jw_exec", {});
    EXPECT_FALSE(fake(w).floating) << "the twenty-first word was dropped";
    // The word before the number takes effect and the word after it does not: the list is cut at
    // the number, not rejected as a whole.
    words(w, "jw_flags", {S("nogrow"), L(1), S("float")});
    words(w, "jw_exec", {});
    EXPECT_FALSE(fake(w).resizable);
    EXPECT_EQ(object_attr_getlong(w, gensym("hasvertscroll")), 0);
    EXPECT_FALSE(fake(w).floating);
    words(w, "jw_zoom", {L(1)});
    words(w, "jw_exec", {});
    EXPECT_TRUE(fake(w).maximised);
}

TEST_F(WindowObject, WindowPassesItsWordOnAndRefusesANumber)
{
    t_object *w = window();
    // Must exist before the bad message is sent to catch its error. It also depends on the suite
    // set-up having turned on mirroring to the system log.
    LogCapture log;
    t_atom number = L(3);
    object_method(w, gensym("window"), nullptr, 1L, &number);
    EXPECT_TRUE(log.holds("patcher: window: bad arguments"));
    // The first symbol picks the word and the rest are its arguments, so this reaches the same
    // pending list as jw_flags. The second message, "exec", is needed before the window changes.
    t_atom flags[] = {S("flags"), S("float")};
    object_method(w, gensym("window"), nullptr, 2L, flags);
    t_atom exec = S("exec");
    object_method(w, gensym("window"), nullptr, 1L, &exec);
    EXPECT_TRUE(fake(w).floating);
}

TEST_F(WindowObject, SavewindowWritesTheOldDescription)
{
    TestOwner *owner = nullptr;
    t_object *w = window(&owner);
    fake(w).frame_sizes = {30, 2, 4, 3};
    // The saved line must repeat these content limits as given, 100 and 500, and not the window
    // limits with the frame sizes added.
    words(w, "jw_constraincontent", {L(100), L(100), L(500), L(500)});
    // Saving turns position and size back into corners with whole numbers: 10 + 300 = 310, the .7
    // being cut off, and 20 + 200 = 220.
    owner->rect[0] = 10, owner->rect[1] = 20, owner->rect[2] = 300.7, owner->rect[3] = 200;
    t_binbuf *b = binbuf_new();
    object_method(w, gensym("savewindow"), b, gensym("#P"));
    t_handle h = sysmem_newhandle(0);
    t_ptr_size length = 0;
    ASSERT_EQ(binbuf_totext(b, h, &length), 0);
    // The text is copied by its reported length and not up to a terminator, and the copy is made
    // before the handle is freed.
    std::string written(*h, length);
    // The buffer's text may separate its lines with carriage returns; turning them into newlines
    // lets the expected text be written plainly.
    std::replace(written.begin(), written.end(), '\r', '\n');
    sysmem_freehandle(h);
    // Order matters in this text: the exec line comes last because flags and size stay pending
    // until it is read. An untitled window writes the word title with no argument.
    EXPECT_EQ(written, "#P window flags grow close zoom nofloat menu minimize;\n"
                       "#P window constraincontent 100 100 500 500;\n"
                       "#P window size 10 20 310 220;\n"
                       "#P window title;\n"
                       "#P window exec;\n");
    object_free(b);
}

// The old window queries answer "window ..." out of the outlet the shell's
// hook gives; a test object's outlet stands in for the serving
// "thispatcher" object's, and a recording object hears the answers.
class WindowQueries : public WindowObject {
protected:
    void SetUp() override
    {
        editorsupport::recording_objects_init();
        sender = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("trec"), 0, nullptr));
        listener = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("trec"), 0, nullptr));
        ASSERT_TRUE(sender && listener);
        s_outlet = outlet_nth(sender, 0);
        ASSERT_EQ(outlet_add(s_outlet, listener), 0) << "connected";
        // The hooks are global to the program, so the whole set is copied before one is replaced,
        // and TearDown puts it back for the tests that follow.
        saved_hooks = g_appshell_hooks;
        // The hook is a plain function pointer, which a lambda can become only if it captures
        // nothing. That is why the outlet is a static member.
        g_appshell_hooks.thispatcher_outlet = [] { return static_cast<void *>(s_outlet); };
    }
    // The hooks are restored before the windows are freed, so nothing sent meanwhile can reach the
    // test outlet. The connection is then removed while both of its ends still exist.
    void TearDown() override
    {
        g_appshell_hooks = saved_hooks;
        WindowObject::TearDown();
        outlet_rm(s_outlet, listener);
        object_free(sender);
        object_free(listener);
    }

    // What each of the five queries answered, in this order: title, flags,
    // size, window rectangle, visible canvas rectangle; "-" for nothing.
    std::vector<std::string> answers(t_object *w, t_object *patcher = nullptr)
    {
        std::vector<std::string> out;
        for (const char *query : {"gettitle", "getflags", "getsize", "getwindowrect", "getvisiblecanvasrect"}) {
            editorsupport::heard_messages().clear();
            t_atom word = S(query);
            object_method(w, gensym("window"), patcher, 1L, &word);
            std::string heard;
            for (const std::string &m : editorsupport::heard_by(listener))
                heard += (heard.empty() ? "" : " | ") + m;
            out.push_back(heard.empty() ? "-" : heard);
        }
        return out;
    }
    // The field must have room for all the values given; the rectangles here hold four, as x, y,
    // width and height.
    static void set_rect(double *field, std::vector<double> values)
    {
        std::copy(values.begin(), values.end(), field);
    }

    static inline t_outlet *s_outlet = nullptr;
    t_object *sender = nullptr, *listener = nullptr;
    t_appshell_hooks saved_hooks = {};
};

TEST_F(WindowQueries, TheFlagsComeFromTheWindowAndTheRectanglesFromTheOwner)
{
    TestOwner *owner = nullptr;
    t_object *w = window(&owner);
    // The fractions are chosen to tell truncating before adding from adding first: 10 + 300 = 310,
    // where 10.6 + 300.7 would give 311. Truncation goes towards zero, so -12.5 becomes -12 and
    // the right edge is -12 + 640 = 628.
    set_rect(owner->rect, {10.6, 20.2, 300.7, 200.9});
    set_rect(owner->windowrect, {5, 6, 400, 330});
    set_rect(owner->visiblecanvasrect, {-12.5, 0, 640.5, 480});
    FakeWindow &f = fake(w);
    f.resizable = false;
    f.floating = true;
    f.buttons[static_cast<int>(vyl::windows::Button::zoom)] = false;
    EXPECT_EQ(answers(w), (std::vector<std::string>{"window title", "window flags nogrow close nozoom float minimize",
                                                    "window size 10 20 310 220", "window windowrect 5 6 405 336",
                                                    "window visiblecanvasrect -12 0 628 480"}))
        << "position and size truncated, then added";

    // Turns each of the five flags the other way, so both spellings of every flag word are seen.
    // Only the title and flags answers are compared, since the owner's rectangles have not
    // changed.
    f.resizable = true;
    f.floating = false;
    f.plain = true;
    f.buttons[static_cast<int>(vyl::windows::Button::zoom)] = true;
    f.buttons[static_cast<int>(vyl::windows::Button::close)] = false;
    f.buttons[static_cast<int>(vyl::windows::Button::minimise)] = false;
    const std::vector<std::string> flipped = answers(w);
    EXPECT_EQ(std::vector<std::string>(flipped.begin(), flipped.begin() + 2),
              (std::vector<std::string>{"window notitle", "window flags grow noclose zoom nofloat nominimize"}));
}

TEST_F(WindowQueries, WithoutAnOwnerTheSizeIsTheAskingPatchersDefaultAndTheRestZeros)
{
    TestOwner *owner = nullptr;
    t_object *w = window(&owner);
    object_free(owner);
    owners.clear();
    // The asking patcher travels with the message, and its default rectangle replaces the lost
    // owner's for the size alone: 30 + 500 = 530 and 40 + 300 = 340, with 500.9 truncated.
    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    ASSERT_NE(patcher, nullptr);
    t_atom defrect[4];
    const double r[4] = {30, 40, 500.9, 300};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(defrect + k, r[k]);
    ASSERT_EQ(object_attr_setvalueof(patcher, gensym("defrect"), 4, defrect), KERNEL_ERR_NONE);
    EXPECT_EQ(answers(w, patcher),
              (std::vector<std::string>{"window title", "window flags grow close zoom nofloat minimize",
                                        "window size 30 40 530 340", "window windowrect 0 0 0 0",
                                        "window visiblecanvasrect 0 0 0 0"}));
    // Entry 2 is the size answer. Without either source it stays silent, while the other two
    // rectangles fall back to zeros.
    EXPECT_EQ(answers(w)[2], "-") << "no owner and no patcher: nothing to read";
    object_free(patcher);
}

TEST_F(WindowQueries, AFailedReadOrAMissingWindowOrOutletAnswersNothing)
{
    // An owner without the rectangles.
    auto *bare = static_cast<t_object *>(object_new_typed(gensym("box"), gensym("trec"), 0, nullptr));
    object_register(gensym("nobox"), symbol_unique(), bare);
    t_atom a;
    atom_setobj(&a, bare);
    auto *w = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jwind"), 1, &a));
    ASSERT_NE(w, nullptr);
    // An owner that exists but can't supply a rectangle silences that answer; the zeros and the
    // patcher's default are for a window with no owner at all.
    EXPECT_EQ(answers(w), (std::vector<std::string>{"window title", "window flags grow close zoom nofloat minimize",
                                                    "-", "-", "-"}));
    // Neither object was made through the fixture's helper, so the test frees them itself, the
    // window before its owner as TearDown does.
    object_free(w);
    object_free(bare);

    // No desktop: a window object without a window has no flags to tell.
    vyl::windows::set_desktop(nullptr);
    TestOwner *owner = nullptr;
    t_object *frameless = window(&owner);
    vyl::windows::set_desktop(&desktop);
    set_rect(owner->rect, {1, 2, 3, 4});
    // Title and flags need a real window and stay silent. The rectangles come from the owner and
    // still work: 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(answers(frameless),
              (std::vector<std::string>{"-", "-", "window size 1 2 4 6", "window windowrect 0 0 0 0",
                                        "window visiblecanvasrect 0 0 0 0"}));

    // Outside a forwarded message: no outlet, or no hook at all.
    const std::vector<std::string> silent(5, "-");
    g_appshell_hooks.thispatcher_outlet = [] { return static_cast<void *>(nullptr); };
    EXPECT_EQ(answers(frameless), silent);
    // This one has a real window, so its silence can come only from the outlet and not from having
    // nothing to report.
    t_object *framed = window();
    EXPECT_EQ(answers(framed), silent);
    // A null hook is a separate case from a hook that returns null: here there is no function to
    // call, so the pointer itself has to be tested.
    g_appshell_hooks.thispatcher_outlet = nullptr;
    EXPECT_EQ(answers(framed), silent);
}

TEST_F(WindowObject, ActivationTellsTheApplicationAndBothCommandTargets)
{
    TestOwner *a_owner = nullptr, *b_owner = nullptr;
    t_object *a = window(&a_owner);
    t_object *b = window(&b_owner);
    // The application object is reached through the symbol it is bound to, which the suite set-up
    // has filled.
    t_object *app = gensym("vyl")->s_thing;
    jwind_activation_changed(vyl::windows::jwind_of(a), 1);
    jwind_activation_changed(vyl::windows::jwind_of(a), 0);
    jwind_activation_changed(vyl::windows::jwind_of(b), 1);
    EXPECT_EQ(object_attr_getlong(b, gensym("active")), 1);
    EXPECT_EQ(object_attr_getlong(a, gensym("active")), 0);
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), b);
    EXPECT_EQ(object_attr_getobj(app, gensym("activenonfloatingwindow")), b);
    // Activation arrives at the owner as -1, not as the 1 passed in, and deactivation as 0.
    EXPECT_EQ(*a_owner->heard, (std::vector<std::string>{"activate -1", "activate 0"}));
    EXPECT_EQ(*b_owner->heard, (std::vector<std::string>{"activate -1"}));

    // Floating splits the two application attributes: activating a moves activewindow to a, while
    // activenonfloatingwindow stays on b.
    object_attr_setlong(a, gensym("floating"), 1);
    jwind_activation_changed(vyl::windows::jwind_of(a), 1);
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), a);
    EXPECT_EQ(object_attr_getobj(app, gensym("activenonfloatingwindow")), b) << "a floating window never is";

    // Asking about a window that is not the active one returns the active one. Asking about the
    // active one returns null, and afterwards the application names no active window.
    EXPECT_EQ(jwind_checkactive(vyl::windows::jwind_of(b)), a);
    EXPECT_EQ(jwind_checkactive(vyl::windows::jwind_of(a)), nullptr);
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), nullptr);

    // A freed window is no longer named by the application.
    jwind_activation_changed(vyl::windows::jwind_of(b), 1);
    object_free(b);
    made.erase(std::find(made.begin(), made.end(), b));
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), nullptr);
    EXPECT_EQ(object_attr_getobj(app, gensym("activenonfloatingwindow")), nullptr);
}

// A non-zero return ends the walk and becomes the result of the iteration, here 42 on the second
// visit. The visited owners are collected through the caller's pointer.
long count_and_stop_at_second(t_object *owner, void *arg, t_jwind *)
{
    auto *visited = static_cast<std::vector<t_object *> *>(arg);
    visited->push_back(owner);
    return visited->size() == 2 ? 42 : 0;
}

TEST_F(WindowObject, TheListSkipsOtherWindowsAndIterateStopsAtTheFirstAnswer)
{
    // The foreign window occupies an index and is counted, so three window objects give a count of
    // 4 and sit at indexes 1 to 3. Asking for index 0 gives null, just like an index out of range.
    desktop.addOtherWindow(); // a console at index 0
    TestOwner *first = nullptr, *second = nullptr, *third = nullptr;
    window(&first);
    window(&second);
    window(&third);
    EXPECT_EQ(jwind_getcount(), 4);
    EXPECT_EQ(jwind_getat(0), nullptr);
    EXPECT_EQ(jwind_getat(4), nullptr);
    EXPECT_EQ(jwind_getat(-1), nullptr);
    EXPECT_EQ(jwind_getat(1), made[0]);

    // The class method keeps the form its callers use.
    t_class *c = class_findbyname(gensym("nobox"), gensym("jwind"));
    // Callers find iterate through the class and pass the callback as an untyped pointer, so the
    // method's argument order and pointer-sized result are part of its contract.
    method iterate = class_method(c, gensym("iterate"));
    std::vector<t_object *> visited;
    EXPECT_EQ(reinterpret_cast<long>(iterate(reinterpret_cast<void *>(count_and_stop_at_second), &visited)), 42);
    // Index 3 is visited first, then index 2, where the callback stops the walk; the first owner
    // is not reached.
    EXPECT_EQ(visited, (std::vector<t_object *>{&third->ob, &second->ob})) << "from the last index down";
    visited.clear();
    std::vector<t_object *> all;
    jwind_iterate(
        [](t_object *owner, void *arg, t_jwind *) -> long {
            static_cast<std::vector<t_object *> *>(arg)->push_back(owner);
            return 0;
        },
        &all);
    EXPECT_EQ(all.size(), 3u) << "the console is not visited";
    EXPECT_EQ(vyl::windows::object_of(jwind_withnativehandle(&fake(made[1]))), made[1]);
    EXPECT_EQ(vyl::windows::object_of(jwind_fromsyswind(&fake(made[2]))), made[2]);
    EXPECT_EQ(jwind_fromsyswind(nullptr), nullptr);
}

TEST_F(WindowObject, StackingWrapsFromFrontToBackAndNextOfTheBackIsNull)
{
    t_object *a = window();
    t_object *b = window();
    t_object *c = window();
    // Each window shown comes to the front, so showing a, b, c in turn leaves c on top.
    for (t_object *w : {a, b, c})
        object_method(w, gensym("vis"));
    // Front to back: c, b, a.
    auto *ja = vyl::windows::jwind_of(a), *jb = vyl::windows::jwind_of(b), *jc = vyl::windows::jwind_of(c);
    EXPECT_EQ(jwind_gettopwindow(), jc);
    EXPECT_EQ(jwind_getnext(jc), jb);
    // The two directions differ at the ends: next stops with null at the backmost window, whereas
    // previous wraps round from the frontmost.
    EXPECT_EQ(jwind_getnext(ja), nullptr);
    EXPECT_EQ(jwind_getprev(jb), jc);
    EXPECT_EQ(jwind_getprev(jc), ja) << "the frontmost's previous is the backmost";
    EXPECT_EQ(object_attr_getobj(c, gensym("next")), b);
    long count = 0;
    t_atom *atoms = nullptr;
    // For the backmost window the attribute read reports an error instead of delivering a null
    // object.
    EXPECT_EQ(object_attr_getvalueof(a, gensym("next"), &count, &atoms), KERNEL_ERR_GENERIC);

    // The order is now b, a, c, and sending a behind b leaves a directly after b.
    object_method(c, gensym("sendtoback"));
    EXPECT_EQ(jwind_gettopwindow(), jb);
    EXPECT_EQ(jwind_getnext(ja), jc);
    object_method(a, gensym("sendbehind"), b);
    EXPECT_EQ(jwind_getnext(jb), ja);

    // "nextwindow": this one goes back, the one behind it comes forward.
    object_method_typed(b, gensym("nextwindow"), 0, nullptr, nullptr);
    EXPECT_EQ(desktop.active_window, ja);
    object_method(a, gensym("invis"));
    EXPECT_EQ(jwind_getnext(ja), nullptr) << "a hidden window is not in the order";
}

TEST_F(WindowObject, NextWindowOnTheOnlyWindowBringsItBack)
{
    t_object *only = window();
    object_method(only, gensym("vis"));
    // Cleared before each of the two messages, so the window being active afterwards can only be
    // the work of that message.
    desktop.active_window = nullptr;
    object_method_typed(only, gensym("nextwindow"), 0, nullptr, nullptr);
    EXPECT_EQ(desktop.active_window, vyl::windows::jwind_of(only));
    desktop.active_window = nullptr;
    object_method_typed(only, gensym("previouswindow"), 0, nullptr, nullptr);
    EXPECT_EQ(desktop.active_window, vyl::windows::jwind_of(only));
}

TEST(UntitledNames, CountUpAndSkipNumbersInUse)
{
    // The counter belongs to the whole program, so the test starts from whatever number it finds.
    // "Untitled" has 8 characters, and digits must follow, or stol throws.
    const std::string first = jwind_nextuntitled()->s_name;
    ASSERT_EQ(first.rfind("Untitled", 0), 0u);
    const long n = std::stol(first.substr(8));
    EXPECT_EQ(std::string(jwind_nextuntitled()->s_name), "Untitled" + std::to_string(n + 1));
    // With n = 1 the names so far are 1 and 2; marking 7 as used makes the next one 8. Marking 2
    // afterwards lies below the counter and does not turn it back, so 9 follows.
    jwind_setuntitlednum_inuse(n + 6);
    EXPECT_EQ(std::string(jwind_nextuntitled()->s_name), "Untitled" + std::to_string(n + 7));
    jwind_setuntitlednum_inuse(2);
    EXPECT_EQ(std::string(jwind_nextuntitled()->s_name), "Untitled" + std::to_string(n + 8));
    EXPECT_STREQ(jwind_getuntitledprefix(), "Untitled");
}

TEST(WindowPlacement, TheCascadeTakesTheLeastUsedSlotAndAMoveFreesIt)
{
    const t_rect area = {0, 24, 1280, 1000};
    std::vector<int> slots;
    double x = 0, y = 0;
    for (int k = 0; k < 7; ++k) {
        // A slot moves the window 25 right and 25 down: slot 2 gives x = 25 + 50 = 75 and y = 24 +
        // 47 + 50 = 121. After six takes the slots are equally used, so the seventh take starts
        // again at 0.
        slots.push_back(vyl::windows::cascade_take(area, &x, &y));
        EXPECT_EQ(x, 25 + 25 * slots.back());
        EXPECT_EQ(y, 24 + 47 + 25 * slots.back());
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 1, 2, 3, 4, 5, 0}));
    // Slot 3 now has no user while the others have at least one, so the next take picks it instead
    // of continuing with slot 1.
    vyl::windows::cascade_release(3);
    EXPECT_EQ(vyl::windows::cascade_take(area, &x, &y), 3);
    // The use counts outlive this test. The list matches what is still held, slot 0 twice and the
    // others once, and so returns the counts to where they began.
    for (int slot : {0, 1, 2, 3, 4, 5, 0})
        vyl::windows::cascade_release(slot);
}

TEST(WindowPlacement, ATitleStripOffTheDisplaysMovesBackOntoTheNearest)
{
    // Two displays side by side, the second narrower and lower, covering x from 0 to 1800 without
    // a gap.
    const t_rect areas[] = {{0, 0, 1000, 800}, {1000, 0, 800, 600}};
    const struct {
        t_rect strip, window;
        int dx, dy;
    } cases[] = {
        {{100, -200, 300, 20}, {100, -180, 300, 200}, 0, 200},  // above the top: down to it
        {{900, 100, 300, 20}, {900, 120, 300, 200}, 0, 0},      // across two displays: covered
        {{-50, 100, 300, 20}, {-50, 120, 300, 200}, 50, 0},     // left of the display
        {{1700, 100, 300, 20}, {1700, 120, 300, 200}, -200, 0}, // past the right edge
        {{100, 900, 300, 20}, {100, 920, 300, 200}, 0, -220},   // below the bottom
    };
    for (const auto &c : cases) {
        const auto shift = vyl::windows::offdisplay_shift(c.strip, c.window, areas, 2);
        EXPECT_EQ(shift.dx, c.dx) << c.strip.x << "," << c.strip.y;
        EXPECT_EQ(shift.dy, c.dy) << c.strip.x << "," << c.strip.y;
    }
}

// The shell's window classes, and the calendar's without the editor (its
// popup window then says it is not available).
TEST(ShellClassesFound, AllSixAfterTheirInitialisers)
{
    // This suite has no fixture, so it registers the class itself. Other suites in the same
    // program may have done so already, which the initialiser must accept.
    jwind_initclass();
    // The list compiles only while the three initialisers share one signature. Four calls in all
    // have to provide the six names below, so some of them register more than one class.
    for (auto init : {jpopupholder_initclass, sornwind_initclass, calendar_init})
        init();
    const struct {
        const char *space, *name;
    } classes[] = {{"nobox", "jwind"},    {"nobox", "jpopupholder"},   {"nobox", "sornwind"},
                   {"nobox", "calendar"}, {"box", "calendarwindow"}, {"box", "saveastemplatewindow"}};
    // The name space is part of the key: the last two classes are looked up under "box", the
    // others under "nobox".
    for (const auto &c : classes)
        EXPECT_NE(class_findbyname(gensym(c.space), gensym(c.name)), nullptr) << c.name;
}

} // namespace
