// Page scripting end to end: a real page in a web view box, its page
// objects in WebKit's web process, their messages through the engine to
// the box and back.  The page fixture (pages/api.html) binds "foo",
// registers for theme changes and opens the file dialog on request.
#include "web_fixtures.h"

#include <map>

#include "vyl/dictobj.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jdialog.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/sched.h"
#include "vyl/internal/web_box.h"
#include "vyl/jpatcher.h"

namespace {

// What left a box, a line a message; a registered dictionary named in it
// is shown with its contents, read as it arrives.
struct ScriptHeard {
    t_object ob;
    // Borrowed from the test, which must keep the vector alive for as long as the box can send;
    // page_box sets it before the outlet is connected.
    std::vector<std::string> *lines;
};

// Writes selector and atoms as text, so a dictionary sent after other values reads like "list 1
// two dictionary u123 (a 1)". atom_gettext allocates the text, which is freed on each round. The
// dictionary found is retained and so must be released. A dictionary without the key "a" shows -1.
void script_heard(ScriptHeard *x, t_symbol *s, long argc, t_atom *argv)
{
    std::string line = s->s_name;
    for (long i = 0; i < argc; ++i) {
        long size = 0;
        char *text = nullptr;
        atom_gettext(1, argv + i, &size, &text, 0);
        line += std::string(" ") + (text ? text : "");
        sysmem_freeptr(text);
        if (i > 0 && atom_getsym(argv + i - 1) == gensym("dictionary") && atom_gettype(argv + i) == ATOMTYPE_SYM)
            if (t_dictionary *d = dictobj_findregistered_retain(atom_getsym(argv + i))) {
                t_atom_long a = -1;
                dictionary_getlong(d, gensym("a"), &a);
                line += " (a " + std::to_string(a) + ")";
                dictobj_release(d);
            }
    }
    x->lines->push_back(line);
}

// A view that shows the components boxes give it, in its window.
struct ScriptView {
    // The window and the map belong to the fixture and are only pointed to here. locked and
    // topview are also attributes of the class, so they can be asked for by name.
    t_object ob;
    long locked;
    t_object *topview;
    juce::Component *window;
    std::map<t_object *, juce::Component *> *shown;
};

// The application object: its "colortheme" is what boxes watch.
struct ScriptApplication {
    t_object ob;
    t_symbol *colortheme;
};

// Runs add between creating and registering the class, so its methods and attributes are in place
// by the time it is registered. The callers keep the result in a static, so a name is registered
// once.
t_class *script_class(const char *name, long size, const std::function<void(t_class *)> &add)
{
    t_class *made = class_new(name, nullptr, nullptr, size, nullptr, 0);
    add(made);
    class_register(gensym("nobox"), made);
    return made;
}

t_class *script_heard_class()
{
    static t_class *c = script_class("pagescript_heard", sizeof(ScriptHeard), [](t_class *made) {
        class_addmethod(made, as_method(script_heard), "anything", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(script_heard), "list", ATOMTYPE_GIMME, 0);
    });
    return c;
}

t_class *script_view_class()
{
    static t_class *c = script_class("pagescript_view", sizeof(ScriptView), [](t_class *made) {
        // Notes the component under its box, so that TearDown can delete it, and puts it in the
        // window at a fixed 320 by 240. The plus sign turns the lambda into the plain function
        // pointer that as_method needs.
        class_addmethod(made, as_method(+[](ScriptView *x, t_object *box, juce::Component *component) {
                            (*x->shown)[box] = component;
                            x->window->addAndMakeVisible(component);
                            component->setBounds(0, 0, 320, 240);
                        }),
                        "setcontainedcomponent", ATOMTYPE_CANT, 0);
        class_addattr(made, attr_offset_new("locked", gensym("long"), 0, nullptr, nullptr, offsetof(ScriptView, locked)));
        class_addattr(made, attr_offset_new("topview", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(ScriptView, topview)));
    });
    return c;
}

t_class *script_application_class()
{
    static t_class *c = script_class("pagescript_application", sizeof(ScriptApplication), [](t_class *made) {
        // An attribute, not just a field, so that setting it by name goes through the attribute
        // system and can tell those who watch the object.
        class_addattr(made, attr_offset_new("colortheme", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(ScriptApplication, colortheme)));
    });
    return c;
}

int &script_dialogs_shown()
{
    // A static count, because the dialog hook is a plain function pointer and cannot capture the
    // fixture. It is not reset between tests, so the exact count of 1 holds while a single test
    // opens the dialog.
    static int shown = 0;
    return shown;
}

class PageScripting : public WebEngineTest {
protected:
    static void SetUpTestSuite()
    {
        // The scheduler and the deferring queue are set up first, then the patcher and the box
        // class.
        scheduler_init();
        sched_init();
        defer_init();
        jpatcher_api_init();
        cweb_initclass();
        jcolor_initclass();
        const t_jrgba on = {0.2, 0.4, 0.6, 1};
        jcolor_new(gensym("pagescript_colour"), &on, nullptr, 0, "Page colour", nullptr); // one named colour in the theme
    }
    void SetUp() override
    {
        WebEngineTest::SetUp();
        // The application object is in place before a patcher or box exists, so boxes made in a
        // test can find it under "vyl" and watch its theme.
        application = static_cast<ScriptApplication *>(object_alloc(script_application_class()));
        application->colortheme = gensym("default");
        gensym("vyl")->s_thing = &application->ob;
        // The dialog answers as the user pressing Escape would.
        g_jdialog_toolkit.choosemulti = [](t_linklist **, short, long, const t_fourcc *, long) -> long {
            script_dialogs_shown()++;
            return 1;
        };
        patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
        window.setBounds(40, 40, 700, 260);
        window.addToDesktop(0);
        window.setVisible(true);
    }
    void TearDown() override
    {
        // Order matters here. The boxes let go of their views while both still exist, then the
        // patcher is freed, then the components, and the views and recorders last. After the
        // patcher is gone the box pointers in views and shown are stale, so the later loops use
        // just the second half of each pair.
        for (auto &[box, view] : views)
            object_method(box, gensym("freepatcherview"), view);
        object_free(patcher);
        for (auto &[box, component] : shown)
            delete component;
        for (auto &[box, view] : views)
            object_free(view);
        for (ScriptHeard *heard : recorders_)
            object_free(heard);
        // The hook and the symbol are global and would otherwise carry over into the next test.
        // The symbol is put back before the application object is freed, so it does not point at
        // freed memory.
        g_jdialog_toolkit.choosemulti = nullptr;
        gensym("vyl")->s_thing = saved_application;
        object_free(application);
        window.removeFromDesktop();
        WebEngineTest::TearDown();
    }

    // A box on the page, shown, its outlet into the lines given.
    t_object *page_box(std::vector<std::string> &lines, const char *page = "api.html")
    {
        t_dictionary *d = dictionary_fromjson("{\"box\":{\"vylclass\":\"jweb\"}}");
        t_object *box = newobject_fromdictionary(patcher, d);
        object_free(d);
        if (!box)
            return nullptr;
        // The recorder and the view are connected before the page is read, so the first messages
        // of the page are caught and its component has a window to go to. Null is returned if the
        // box could not be made.
        auto *heard = static_cast<ScriptHeard *>(object_alloc(script_heard_class()));
        heard->lines = &lines;
        recorders_.push_back(heard);
        outlet_add(outlet_nth(box, 0), &heard->ob);
        auto *view = static_cast<ScriptView *>(object_alloc(script_view_class()));
        view->locked = 1;
        // The view is its own top view, since there is no patcher nested around it.
        view->topview = &view->ob;
        view->window = &window;
        view->shown = &shown;
        views.emplace_back(box, view);
        object_method(box, gensym("newpatcherview"), view);
        object_method(box, gensym("patcherview_vis"), view);
        t_atom a;
        atom_setsym(&a, gensym(web_page(page).c_str()));
        object_method_typed(box, gensym("read"), 1, &a, nullptr);
        return box;
    }
    void script(t_object *box, const char *code)
    {
        t_atom a;
        atom_setsym(&a, gensym(code));
        object_method_typed(box, gensym("executejavascript"), 1, &a, nullptr);
    }
    // Runs the event loop until some line begins with the text given, or gives up and returns
    // false after ms milliseconds. Lines are not used up, so text that was heard earlier matches
    // at once; a test should wait for something new.
    static bool hears(const std::vector<std::string> &lines, const std::string &start, int ms = 15000)
    {
        return web_run_until(
            [&] {
                return std::any_of(lines.begin(), lines.end(),
                                   [&](const std::string &line) { return line.compare(0, start.size(), start) == 0; });
            },
            ms);
    }

    t_object *patcher = nullptr;
    ScriptApplication *application = nullptr;
    // Filled by page_box, whereas shown is filled when a box hands its component to the view.
    std::vector<std::pair<t_object *, ScriptView *>> views;
    std::map<t_object *, juce::Component *> shown;
    juce::Component window;
    t_object *saved_application = gensym("vyl")->s_thing;

private:
    std::vector<ScriptHeard *> recorders_;
};

TEST_F(PageScripting, APageSendsValuesAnswersTheBoxAndHearsTheTheme)
{
    std::vector<std::string> lines;
    t_object *box = page_box(lines);
    ASSERT_NE(box, nullptr);
    // The page's title is the sign that it has loaded; scripts and messages are sent after that.
    ASSERT_TRUE(hears(lines, "title API")) << ::testing::PrintToString(lines);

    script(box, "VylAPI.outlet(1, 'two', {a: 1})");
    // The object arrives as the word dictionary and a name. The match ends at the "u" because the
    // rest of the name can differ from run to run.
    ASSERT_TRUE(hears(lines, "list 1 two dictionary u")) << ::testing::PrintToString(lines);
    const auto sent = std::find_if(lines.begin(), lines.end(), [](const std::string &l) { return l.rfind("list 1 two", 0) == 0; });
    EXPECT_NE(sent->find(" (a 1)"), std::string::npos) << *sent;

    t_atom numbers[2];
    atom_setlong(numbers, 1);
    atom_setlong(numbers + 1, 2);
    // The full round trip: the box passes foo to the page, whose bound function answers through
    // the outlet with "got" and the same numbers.
    object_method_typed(box, gensym("foo"), 2, numbers, nullptr);
    EXPECT_TRUE(hears(lines, "list got 1 2")) << ::testing::PrintToString(lines);

    // Set through the attribute and not by writing the field as SetUp does, so that the box is
    // told of the change and the page hears it.
    object_attr_setsym(&application->ob, gensym("colortheme"), gensym("solarized"));
    EXPECT_TRUE(hears(lines, "list theme colors")) << ::testing::PrintToString(lines);

    script(box, "openDialog()");
    EXPECT_TRUE(hears(lines, "list files \"[  ]\"")) << ::testing::PrintToString(lines);
    EXPECT_EQ(script_dialogs_shown(), 1);
}

TEST_F(PageScripting, TwoBoxesOnOnePageHearOnlyTheirOwnMessages)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    t_object *one = page_box(first);
    t_object *two = page_box(second);
    ASSERT_TRUE(one && two);
    ASSERT_TRUE(hears(first, "title API"));
    ASSERT_TRUE(hears(second, "title API"));
    t_atom a;
    atom_setlong(&a, 7);
    // The message goes to the first box alone; both show the same page, so an answer from the
    // second would also start with "list got".
    object_method_typed(one, gensym("foo"), 1, &a, nullptr);
    ASSERT_TRUE(hears(first, "list got 7"));
    // Whatever the second page would say has had its time by now: a
    // round trip through the first page's process came back.
    script(two, "VylAPI.outlet('done')");
    ASSERT_TRUE(hears(second, "done"));
    // Searches the whole line for "got", not just its start, so that a stray answer in another
    // form is caught as well.
    EXPECT_FALSE(std::any_of(second.begin(), second.end(), [](const std::string &l) { return l.find("got") != std::string::npos; }));
}

// A frame of the page's own origin gets the page objects; one from
// another origin (here a data: address) does not.
TEST_F(PageScripting, OnlyFramesOfThePagesOwnOriginGetThePageObjects)
{
    std::vector<std::string> lines;
    t_object *box = page_box(lines, "frames.html");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(hears(lines, "loaded")) << ::testing::PrintToString(lines); // both frames have run
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string &l) { return l.find("same") != std::string::npos; }))
        << ::testing::PrintToString(lines);
    // That a frame stayed silent means something only after "loaded" has been heard; checked
    // earlier, it would pass simply because the frame had not run yet.
    EXPECT_FALSE(std::any_of(lines.begin(), lines.end(), [](const std::string &l) { return l.find("other") != std::string::npos; }))
        << ::testing::PrintToString(lines);
}

} // namespace
