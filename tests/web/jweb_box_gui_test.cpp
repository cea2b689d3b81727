// The web view box showing its page in a view: what the page reports
// leaves the box's outlet (load, address, title), links and images of the
// system's own addresses send their messages while the page stays, the
// application hears only file pages, and find and edit commands reach the
// page.  The view is a test view that hosts the box's component in a
// window, as a patcher view does.
#include "web_fixtures.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include <juce_gui_extra/juce_gui_extra.h>

#include "log_capture.h"
#include "offscreen_web_component.h"
#include "page_still.h"
#include "web_component.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/post.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/web_box.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"

namespace {

// Lines of what reached a recorder: the selector and each atom's text.
struct Heard {
    // Comes first in the struct so that a pointer to the object is a pointer to the whole recorder
    // too.
    t_object ob;
    // Borrowed from the test, which must keep the list alive as long as messages can arrive.
    std::vector<std::string> *lines;
};

// Joins the selector and the arguments with single blanks, so onloadend with the number 200
// becomes "onloadend 200", the form the tests wait for. atom_gettext is handed no buffer, so the
// text it gives back is allocated and freed here after it has been copied into the line.
void heard(Heard *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string line = s->s_name;
    for (long i = 0; i < argc; ++i) {
        long size = 0;
        char *text = nullptr;
        atom_gettext(1, argv + i, &size, &text, 0);
        line += std::string(" ") + (text ? text : "");
        if (text)
            sysmem_freeptr(text);
    }
    x->lines->push_back(line);
}

// The class is made and registered once, on the first call, by the initialiser of the static. One
// function takes both "anything" and "list", so messages with a selector of their own and plain
// lists end up in the same record.
t_class *heard_class()
{
    static t_class *c = [] {
        t_class *made = class_new("jwebtest_heard", nullptr, nullptr, sizeof(Heard), nullptr, 0);
        class_addmethod(made, as_method(heard), "anything", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(heard), "list", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A view holding the components boxes hand it, shown in its window, with
// a lock and a find text.
struct TestView {
    t_object ob;
    long locked;
    t_symbol *findtext;
    t_object *findmaster;
    t_object *topview; // itself: no view holds it
    // Points to one of the fixture's two maps. The components in it are deleted by the fixture,
    // not by the view.
    std::map<t_object *, juce::Component *> *shown;
    juce::Component *window;
};

// Answers the messages a box sends to the view showing it. They are typed as ATOMTYPE_CANT because
// they pass plain C pointers instead of atoms, so the parameters here must match what the caller
// passes. The plus sign turns each lambda into an ordinary function pointer.
t_class *view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("jwebtest_view", nullptr, nullptr, sizeof(TestView), nullptr, 0);
        // Notes the component under its box and puts it in the view's window, at 320 by 240 in the
        // top left corner. The window is a plain parent and does not own it.
        class_addmethod(made, as_method(+[](TestView *x, t_object *box, juce::Component *component) {
                            (*x->shown)[box] = component;
                            x->window->addAndMakeVisible(component);
                            component->setBounds(0, 0, 320, 240);
                        }),
                        "setcontainedcomponent", ATOMTYPE_CANT, 0);
        // Looks before indexing, because indexing a map with an unknown box would add an empty
        // entry to it.
        class_addmethod(made, as_method(+[](TestView *x, t_object *box, juce::Component **out) {
                            *out = x->shown->count(box) ? (*x->shown)[box] : nullptr;
                        }),
                        "getcontainedcomponent", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](TestView *x, char **out) {
                            // A copy the caller frees, as a patcher view answers.
                            *out = static_cast<char *>(sysmem_newptr(std::strlen(x->findtext->s_name) + 1));
                            std::strcpy(*out, x->findtext->s_name);
                        }),
                        "getfindtext", ATOMTYPE_CANT, 0);
        // Attributes laid over the struct's fields: a test sets locked directly, and the box
        // reaches the same value by its name.
        class_addattr(made, attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr, offsetof(TestView, locked)));
        class_addattr(made, attr_offset_new("findmaster", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(TestView, findmaster)));
        class_addattr(made, attr_offset_new("topview", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(TestView, topview)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Sets up a patcher, a recorder on the boxes' outlets and a window for the views. A test makes a
// box, shows it in a view, sends it messages and then runs the event loop until the expected line
// has arrived. What the page reports comes in while that loop runs, so a check right after a send
// would be too early.
class JwebView : public WebEngineTest {
protected:
    static void SetUpTestSuite()
    {
        scheduler_init();
        sched_init();
        defer_init();
        jpatcher_api_init();
        cweb_initclass();
        g_vyl_mirrortoconsole = 1; // posts reach the log the test reads
    }
    void SetUp() override
    {
        WebEngineTest::SetUp();
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        recorder = static_cast<Heard *>(object_alloc(heard_class()));
        // Set before a box is connected, since the recorder writes through this pointer as soon as
        // a message arrives.
        recorder->lines = &lines;
        window.setBounds(40, 40, 340, 260);
        window.addToDesktop(0);
        window.setVisible(true);
    }
    // Takes things down from the user to the used: the boxes let go of the views, the patcher is
    // freed, and then the components, the views and the recorder follow. Freed earlier, a view or
    // the recorder could still be reached from a box.
    void TearDown() override
    {
        // Each box is told about each view, even one it was never shown in, so the message has to
        // be harmless for a view the box does not know.
        for (t_object *box : boxes)
            for (TestView *v : views)
                object_method(box, gensym("freepatcherview"), v);
        object_free(patcher);
        for (TestView *v : views) {
            for (auto *held : {&shown, &shown_apart})
                for (auto &[box, component] : *held)
                    delete component;
            // Emptied within the loop over the views: the first pass deletes the components of
            // both maps, and later passes must not find them again.
            shown.clear();
            shown_apart.clear();
            object_free(v);
        }
        window_apart.removeFromDesktop();
        // Done here as well as in the test that changes it, because a failed ASSERT leaves that
        // test before its own last lines.
        gensym("vyl")->s_thing = saved_application;
        object_free(recorder);
        window.removeFromDesktop();
        WebEngineTest::TearDown();
    }

    // The attributes are pasted into the JSON text, so they must start with a comma:
    // ,"rendermode":1 gives a box with vylclass and rendermode. The result is null when no box
    // could be made; otherwise its first outlet is connected to the recorder and the box is noted
    // for the teardown.
    t_object *make_box(const std::string &attributes)
    {
        t_dictionary *d = dictionary_fromjson(("{\"box\":{\"vylclass\":\"jweb\"" + attributes + "}}").c_str());
        t_object *box = newobject_fromdictionary(patcher, d);
        object_free(d);
        if (box) {
            outlet_add(outlet_nth(box, 0), &recorder->ob);
            boxes.push_back(box);
        }
        return box;
    }
    // A view in the fixture's window, or in a window apart.
    TestView *show(t_object *box, long locked = 1, bool apart = false)
    {
        // The fields are filled in before the box hears of the view, because it may ask for the
        // lock, the find text or the contained component while handling the messages below.
        auto *v = static_cast<TestView *>(object_alloc(view_class()));
        v->locked = locked;
        v->findtext = gensym("");
    v->findmaster = nullptr;
    v->topview = &v->ob;
        v->shown = apart ? &shown_apart : &shown;
        v->window = apart ? &window_apart : &window;
        views.push_back(v);
        // The box first learns that the view exists, then that it is visible. A test sends the
        // second message again after changing the lock.
        object_method(box, gensym("newpatcherview"), v);
        object_method(box, gensym("patcherview_vis"), v);
        return v;
    }
    void send(t_object *box, const char *selector, const char *text = nullptr)
    {
        // The text travels as a single symbol, blanks included, so a whole script is one argument.
        // Without a text the atom is still filled in, but the count of 0 keeps it from being read.
        t_atom a;
        atom_setsym(&a, gensym(text ? text : ""));
        object_method_typed(box, gensym(selector), text ? 1 : 0, &a, nullptr);
    }
    bool heard_line(const std::string &line, int ms = 15000)
    {
        // Compares whole lines and searches all that were heard since the last clear. A line
        // already there is found at once, so a test waiting for a second arrival has to clear the
        // list first.
        return web_run_until([&] { return std::find(lines.begin(), lines.end(), line) != lines.end(); }, ms);
    }

    t_object *patcher = nullptr;
    Heard *recorder = nullptr;
    std::vector<std::string> lines;
    std::vector<t_object *> boxes;
    std::vector<TestView *> views;
    // Two maps, since one box can have a component in each window at the same time.
    std::map<t_object *, juce::Component *> shown, shown_apart;
    juce::Component window, window_apart;
    // Read when the fixture is constructed, before a test can put its own object there.
    t_object *saved_application = gensym("vyl")->s_thing;
};

TEST_F(JwebView, AFilePageReportsItsLoadAndItsOwnAddressesSendTheirMessages)
{
    Heard *application = static_cast<Heard *>(object_alloc(heard_class()));
    std::vector<std::string> told;
    application->lines = &told;
    // The object bound to this symbol hears what the page says to the application, so a recorder
    // takes its place during the test.
    gensym("vyl")->s_thing = &application->ob;
    t_object *box = make_box("");
    ASSERT_NE(box, nullptr);
    show(box);
    const std::string page = web_page("events.html");
    send(box, "read", page.c_str());
    ASSERT_TRUE(heard_line("onloadend 200")) << ::testing::PrintToString(lines);
    EXPECT_TRUE(heard_line("title Events"));
    EXPECT_TRUE(heard_line("url " + page));
    // Had no onloadstart arrived, the search would give the end of the list, which is not before
    // onloadend, and the check would fail as it should.
    const auto start = std::find(lines.begin(), lines.end(), "onloadstart");
    EXPECT_LT(start - lines.begin(), std::find(lines.begin(), lines.end(), "onloadend 200") - lines.begin());
    EXPECT_TRUE(heard_line("vylmessage img 2")) << "an image of the page";

    // From here on an onloadstart can only come from the clicks below; the count of zero further
    // down relies on this.
    lines.clear();
    send(box, "executejavascript", "document.getElementById('go').click()");
    ASSERT_TRUE(heard_line("vylmessage go 1"));
    send(box, "executejavascript", "document.getElementById('paths').click()");
    ASSERT_TRUE(web_run_until([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{"paths"});
    // Nothing can be waited for when nothing should happen, so the loop runs 200 ms to give a page
    // load the time to report itself.
    web_run_until([] { return false; }, 200);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "onloadstart"), 0) << "the page stays";

    // The same link from a page of a server asks nothing of the application.
    WebLoopbackServer server("200 OK", "<title>Far</title><a id='paths' href='vyl:paths'>paths</a>");
    // Begun before the click so that the refusal posted by it is caught.
    LogCapture log;
    told.clear();
    send(box, "read", ("http://127.0.0.1:" + std::to_string(server.port()) + "/").c_str());
    ASSERT_TRUE(heard_line("title Far"));
    send(box, "executejavascript", "document.getElementById('paths').click()");
    // Waiting for the refusal shows that the click was dealt with; without it an empty list could
    // just mean that the click had not arrived yet.
    ASSERT_TRUE(web_run_until([&] { return log.holds("may not send messages to the application"); }));
    EXPECT_TRUE(told.empty());
    // Put back before the recorder is freed, so that the symbol never points to a freed object.
    gensym("vyl")->s_thing = saved_application;
    object_free(application);
}

TEST_F(JwebView, HistoryFindAndEditCommandsReachThePage)
{
    t_object *box = make_box(R"(,"rendermode":1)");
    ASSERT_NE(box, nullptr);
    TestView *view = show(box);
    EXPECT_EQ(view->findmaster, box) << "an on-screen page serves its view's find bar";
    send(box, "read", web_page("a.html").c_str());
    ASSERT_TRUE(heard_line("title A"));
    // Starts at 1 so that the 0 read next must have been written by the box.
    char flag = 1;
    object_method(box, gensym("canback"), &flag);
    EXPECT_EQ(flag, 0);
    send(box, "read", web_page("events.html").c_str());
    ASSERT_TRUE(heard_line("title Events"));
    ASSERT_TRUE(heard_line("onloadend 200"));
    // The second page has put the first one into the history, so there is now a way back.
    object_method(box, gensym("canback"), &flag);
    EXPECT_EQ(flag, 1);

    // Where the selection starts after each step, told by the page's title
    // (asked again until it is the one expected, or the time is up).
    auto selection_reaches = [&](const char *step, const std::string &expected) {
        // The step is sent once, outside the repeated part; sending it again would move the
        // selection on.
        object_method(box, gensym(step));
        return web_run_until(
            [&] {
                // Cleared for each question, so the last line looked at belongs to this answer and
                // not to an earlier one.
                lines.clear();
                send(box, "executejavascript",
                     "document.title = 'at_' + (String(window.getSelection()) ? window.getSelection().anchorOffset : -1)");
                web_run_until([&] { return !lines.empty() && lines.back().compare(0, 9, "title at_") == 0; }, 1000);
                return !lines.empty() && lines.back() == "title at_" + expected;
            },
            5000);
    };
    // In "a needle here and a needle there" the word starts at 2 and at 20, the offsets expected
    // below. The search text is in capitals to show that case does not count.
    view->findtext = gensym("NEEDLE");
    EXPECT_TRUE(selection_reaches("findtextchanged", "2")) << "the first of two, whatever the case";
    EXPECT_TRUE(selection_reaches("findnextclicked", "20"));
    EXPECT_TRUE(selection_reaches("findprevclicked", "2"));
    EXPECT_EQ(object_method(box, gensym("find_enableselectall")), nullptr);

    // Puts other text on the clipboard first, so that the page's text found later must come from
    // the copy command.
    std::system("printf old | xclip -selection clipboard 2>/dev/null");
    object_method(box, gensym("finddoneclicked"));
    object_method(box, gensym("selectall"));
    object_method(box, gensym("bcopy"));
    // The box's page owns the clipboard: it answers while the loop runs,
    // and the copy lands a moment after the command.
    const std::string copied = home.path() + "/clipboard.txt";
    auto holds_page = [&] {
        if (file_contents(copied).find("a needle here and a needle there") != std::string::npos)
            return true;
        // The trailing & makes the command return at once. Run in the foreground, it would hold up
        // the very loop the page needs to answer it. The file is read on the next round, after the
        // loop has had 200 ms.
        std::system(("xclip -o -selection clipboard >" + copied + " 2>/dev/null &").c_str());
        web_run_until([] { return false; }, 200);
        return false;
    };
    EXPECT_TRUE(web_run_until(holds_page, 8000)) << file_contents(copied);

    // The title of the first page was heard before, so without clearing the wait would end at
    // once.
    lines.clear();
    object_method(box, gensym("back"));
    EXPECT_TRUE(heard_line("title A"));
}

TEST_F(JwebView, AnOnScreenPageShowsOnlyInALockedViewAndATransparentOneOnTransparentWhite)
{
    t_object *onscreen = make_box(R"(,"rendermode":1)");
    t_object *clear = make_box(R"(,"rendermode":2)");
    ASSERT_NE(onscreen, nullptr);
    ASSERT_NE(clear, nullptr);
    TestView *view = show(onscreen, 0);
    show(clear, 0);
    // The view's map holds plain components; the cast also proves that the box handed over a web
    // component.
    auto *page = dynamic_cast<vyl::web::WebComponent *>(shown[onscreen]);
    auto *transparent = dynamic_cast<vyl::web::WebComponent *>(shown[clear]);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(transparent, nullptr);
    EXPECT_FALSE(page->isVisible()) << "an editing view shows the info panel";
    EXPECT_TRUE(transparent->isVisible());
    EXPECT_EQ(transparent->getBackground(), juce::Colours::transparentWhite);
    EXPECT_EQ(page->getBackground(), juce::Colours::white);
    view->locked = 1;
    // Changing the field tells the box nothing, so the message is sent again to make it read the
    // lock.
    object_method(onscreen, gensym("patcherview_vis"), view);
    EXPECT_TRUE(page->isVisible());
    object_attr_setlong(onscreen, gensym("rendermode"), 0);
    view->locked = 0;
    object_method(onscreen, gensym("patcherview_vis"), view);
    EXPECT_TRUE(page->isVisible()) << "an off-screen page shows in every view";
    // From here on this number hides the fixture's map of the same name. It starts at 1 so that
    // the 0 shows the box has written its answer.
    long shown = 1;
    EXPECT_EQ(object_method(onscreen, gensym("showfind"), &shown), nullptr);
    EXPECT_EQ(shown, 0);
}

// The X window's parent, as the X server has it ("" when unknown).
std::string x_parent_of(unsigned long window)
{
    std::string parent;
    if (FILE *out = popen(("xwininfo -tree -id " + std::to_string(window) + " 2>/dev/null").c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, out))
            if (std::strncmp(line, "  Parent window id:", 19) == 0)
                parent = line + 19;
        pclose(out);
    }
    return parent;
}

// What the X server says of a window (xwininfo with the options): the
// rest of the line after the field ("" when there is none).
std::string x_field(unsigned long window, const std::string &options, const std::string &field)
{
    std::string value;
    const std::string command = "xwininfo " + options + " -id " + std::to_string(window) + " 2>/dev/null";
    if (FILE *out = popen(command.c_str(), "r")) {
        char line[512];
        // Reads to the end of the output; if several lines hold the field, the last one counts.
        // The value keeps its line end, so callers search in it or read a number from its start.
        while (std::fgets(line, sizeof line, out))
            if (const char *found = std::strstr(line, field.c_str()))
                value = found + field.size();
        pclose(out);
    }
    return value;
}

unsigned long x_parent(unsigned long window)
{
    // Window 0 is answered with 0 without asking the server, so calls can be nested even when the
    // inner one finds nothing. Base 0 lets stoul take the 0x form and stop at the first character
    // after the number.
    const std::string id = window ? x_field(window, "-tree", "Parent window id: ") : "";
    return id.empty() ? 0 : std::stoul(id, nullptr, 0);
}

// The window is mapped in an embedder that is a child of the component's
// window, as the toolkit's embedding makes it.
bool embedded_in(unsigned long window, juce::Component &holder)
{
    // A component without a native window holds nothing. Otherwise two steps up from the page's
    // window must lead to that native window, and the page's own window must be viewable, not
    // merely created.
    return holder.getPeer() &&
           x_parent(x_parent(window)) == reinterpret_cast<unsigned long>(holder.getPeer()->getNativeHandle()) &&
           x_field(window, "", "Map State: ").find("IsViewable") != std::string::npos;
}

// Takes the middle pixel of a snapshot, with room for slight differences in colour. An area not
// painted yet fails the test of the red part, so callers can repeat the question until the page
// has been drawn.
bool red_at_centre(juce::Component &c)
{
    const juce::Image shot = c.createComponentSnapshot(c.getLocalBounds());
    const juce::Colour colour = shot.getPixelAt(shot.getWidth() / 2, shot.getHeight() / 2);
    return colour.getRed() > 200 && colour.getGreen() < 50 && colour.getBlue() < 50;
}

TEST_F(JwebView, AnOnScreenPageWaitsForAWindowLivesInItAndComesBackAsAnImageOffScreen)
{
    t_object *box = make_box(R"(,"rendermode":1)");
    ASSERT_NE(box, nullptr);
    // SetUp has already put the window on the desktop, so it is taken off before the view is
    // shown.
    window.removeFromDesktop(); // the view's window is not shown yet
    show(box);
    send(box, "read", web_page("red.html").c_str());
    web_run_until([] { return false; }, 500);
    EXPECT_EQ(std::find(lines.begin(), lines.end(), "onloadstart"), lines.end()) << "nothing loads out of a window";
    void *native = nullptr;
    object_method(box, gensym("nativewindow"), &native);
    EXPECT_EQ(native, nullptr);

    window.addToDesktop(0);
    window.setVisible(true);
    ASSERT_TRUE(heard_line("onloadend 200")) << ::testing::PrintToString(lines);
    object_method(box, gensym("nativewindow"), &native);
    // The page can finish loading before the X server has its window in place, so the embedding is
    // asked for repeatedly, for up to five seconds.
    EXPECT_TRUE(web_run_until([&] { return embedded_in(reinterpret_cast<unsigned long>(native), window); }, 5000));
    ASSERT_NE(native, nullptr);
    auto *page = dynamic_cast<vyl::web::WebComponent *>(shown[box]);
    ASSERT_NE(page, nullptr);
    EXPECT_NE(dynamic_cast<juce::XEmbedComponent *>(page->child()), nullptr);
    const std::string parent = x_parent_of(reinterpret_cast<unsigned long>(native));
    EXPECT_FALSE(parent.empty());
    EXPECT_EQ(parent.find("the root window"), std::string::npos) << "the page's window is embedded: " << parent;

    // The same line was heard for the on-screen load; clearing makes the next one count for the
    // load off screen.
    lines.clear();
    object_attr_setlong(box, gensym("rendermode"), 0);
    ASSERT_TRUE(heard_line("onloadend 200")) << "the same page, loaded again off screen";
    // The web component in the view stays the same object; the change of mode swaps the child
    // inside it.
    EXPECT_NE(dynamic_cast<vyl::web::OffscreenWebComponent *>(page->child()), nullptr);
    // Emptied again, because otherwise the id from before would remain if the box wrote nothing.
    native = nullptr;
    object_method(box, gensym("nativewindow"), &native);
    EXPECT_EQ(native, nullptr) << "the test view has no window of its own to answer";
    EXPECT_TRUE(web_run_until([&] { return red_at_centre(*page); }, 10000));
}

TEST_F(JwebView, AnOnScreenPageShowsInEveryViewItsWindowInTheViewUsedLast)
{
    t_object *box = make_box(R"(,"rendermode":1)");
    ASSERT_NE(box, nullptr);
    show(box);
    send(box, "read", web_page("red.html").c_str());
    ASSERT_TRUE(heard_line("onloadend 200")) << ::testing::PrintToString(lines);
    // Begins at 420, to the right of the first window, which ends at 380. They do not overlap, so
    // the click further down lands on the picture and not on the other window.
    window_apart.setBounds(420, 40, 340, 260);
    // A plain component does not take the keyboard focus unless told to, and the focus is what
    // moves the page later.
    window_apart.setWantsKeyboardFocus(true);
    window_apart.addToDesktop(0);
    window_apart.setVisible(true);
    show(box, 1, true);
    auto *first = dynamic_cast<vyl::web::WebComponent *>(shown[box]);
    auto *second = dynamic_cast<vyl::web::WebComponent *>(shown_apart[box]);
    ASSERT_TRUE(first && second);
    void *native = nullptr;
    object_method(box, gensym("nativewindow"), &native);
    // The id is kept for the whole test. Finding this same window first in one view's window and
    // then in the other shows that it was moved and not made again.
    const auto page = reinterpret_cast<unsigned long>(native);
    ASSERT_NE(page, 0UL);

    // The view shown first holds the page's window; the other its picture.
    EXPECT_TRUE(first->holds_page_window());
    EXPECT_NE(dynamic_cast<juce::XEmbedComponent *>(first->child()), nullptr);
    EXPECT_NE(dynamic_cast<vyl::web::PageStill *>(second->child()), nullptr);
    // The picture arrives some time after the view does, so its colour is waited for.
    EXPECT_TRUE(web_run_until([&] { return red_at_centre(*second); }, 10000)) << "the picture shows the page";

    // Focus entering the other window brings the page's window there, and
    // a click on the picture left behind brings it back.
    window_apart.grabKeyboardFocus();
    ASSERT_TRUE(web_run_until([&] { return second->holds_page_window(); }, 5000));
    EXPECT_FALSE(first->holds_page_window());
    EXPECT_NE(dynamic_cast<vyl::web::PageStill *>(first->child()), nullptr);
    EXPECT_TRUE(web_run_until([&] { return embedded_in(page, window_apart); }, 5000))
        << x_field(page, "", "Map State: ");
    EXPECT_TRUE(web_run_until([&] { return red_at_centre(*first); }, 10000));

    // The click goes to the screen, so the point is turned into screen coordinates: with the
    // window at 40, 40 and a component of 320 by 240, the centre is 200, 160.
    const juce::Point<int> at = first->localPointToGlobal(first->getLocalBounds().getCentre());
    const std::string click = "xdotool mousemove " + std::to_string(at.x) + " " + std::to_string(at.y) + " click 1";
    // A real click sent through the X server, so it takes the same way as one by a user; the
    // result 0 says that the tool ran.
    ASSERT_EQ(0, std::system(click.c_str()));
    ASSERT_TRUE(web_run_until([&] { return first->holds_page_window(); }, 5000));
    EXPECT_NE(dynamic_cast<vyl::web::PageStill *>(second->child()), nullptr);
    EXPECT_TRUE(web_run_until([&] { return embedded_in(page, window); }, 5000)) << x_field(page, "", "Map State: ");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "onloadstart"), 1) << "the page moved, never loaded again";
}

TEST_F(JwebView, AViewThatDeletedItsComponentFirstIsForgottenWithItsFindRole)
{
    t_object *box = make_box(R"(,"rendermode":1)");
    ASSERT_NE(box, nullptr);
    TestView *view = show(box);
    ASSERT_EQ(view->findmaster, box) << "a locked view lends its find bar to the on-screen page";
    // As a patcher view closes: its components go, then it tells the box.
    delete shown[box];
    // Taken out of the map so that the teardown does not delete the component a second time.
    shown.erase(box);
    // The component is gone by now, so the box has to let go of the view without touching it, and
    // give back the find role it took.
    object_method(box, gensym("freepatcherview"), view);
    EXPECT_EQ(view->findmaster, nullptr);
    // The view and the box also leave the fixture's lists before they are freed, because the
    // teardown sends messages to whatever it still finds there.
    views.erase(std::find(views.begin(), views.end(), view));
    object_free(view);
    boxes.erase(std::find(boxes.begin(), boxes.end(), box));
    object_free(box); // asks nothing of the view that went
}

} // namespace
