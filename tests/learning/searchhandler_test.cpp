// The box "searchhandler" under the full start-up, with files on a
// temporary search path: each page command's action, the file names a
// page may not reach with, "onloadend" reaching the handler's clients,
// and a hostile table of lists that must do nothing harmful.
#include <string>
#include <vector>

#include "refpage_fixtures.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/post.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/types.h"

namespace {

std::vector<std::string> &heard()
{
    static std::vector<std::string> said;
    return said;
}

/* Stands for the application object, or for a client of the handler:
   writes down what it is told. */
t_object *new_listener()
{
    static t_class *c = [] {
        t_class *made = class_new("tsearchlistener", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        for (const char *name : {"showdoc", "launchbrowser", "showpackage"})
            class_addmethod(made, as_method(+[](t_object *, t_symbol *arg) { heard().push_back(arg->s_name); }),
                            name, ATOMTYPE_CANT, 0);
        // The prefix keeps a notification apart from the bare arguments that the three commands
        // above write down.
        class_addmethod(made, as_method(+[](t_object *, t_symbol *, t_symbol *msg, void *, void *) -> t_kernel_err {
                            heard().push_back(std::string("notify ") + msg->s_name);
                            return KERNEL_ERR_NONE;
                        }),
                        "notify", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    // The class has no constructor, so the object is allocated directly and not made by name.
    return static_cast<t_object *>(object_alloc(c));
}

// Page requests arrive through a help hook and not through the application object, so they get
// their own list. The hook's lambda captures nothing and needs a place it can reach without the
// fixture.
std::vector<std::string> &pages_asked()
{
    static std::vector<std::string> asked;
    return asked;
}

class SearchHandler : public RefpageTest {
protected:
    void SetUp() override
    {
        RefpageTest::SetUp();
        g_vyl_mirrortoconsole = 1;
        handler = static_cast<t_object *>(object_new(gensym("box"), gensym("searchhandler")));
        ASSERT_NE(handler, nullptr);
        app = new_listener();
        // The handler is made while the real application is still in place; from here on, whatever
        // looks up the symbol "vyl" finds the listener.
        saved_app = gensym("vyl")->s_thing;
        gensym("vyl")->s_thing = app;
        saved_hooks = *jpatcher_get_help_hooks();
        // The recording set starts as a copy, so the hooks other than show_refpage stay as they
        // were.
        t_jpatcher_help_hooks recording = saved_hooks;
        recording.show_refpage = [](t_symbol *page) { pages_asked().push_back(page->s_name); };
        jpatcher_set_help_hooks(&recording);
        heard().clear();
        pages_asked().clear();
    }

    void TearDown() override
    {
        // The hooks and the application go back before the listener is freed, so the symbol never
        // points at a freed object. The base class, which takes the folder off the search path,
        // comes last.
        jpatcher_set_help_hooks(&saved_hooks);
        gensym("vyl")->s_thing = saved_app;
        object_free(app);
        object_free(handler);
        RefpageTest::TearDown();
    }

    // The first word becomes the command and the rest its arguments. The parser allocates the
    // atoms because it is given a null pointer, so they are freed here after the call.
    void send(const std::string &text)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        atom_setparse(&count, &atoms, text.c_str());
        object_method_typed(handler, gensym("list"), count, atoms, nullptr);
        sysmem_freeptr(atoms);
    }

    t_object *handler = nullptr, *app = nullptr, *saved_app = nullptr;
    t_jpatcher_help_hooks saved_hooks = {};
};

} // namespace

TEST_F(SearchHandler, EachCommandTakesItsAction)
{
    temp->file("w42target.vylpat", printing_patcher("w42target"));
    temp->file("w42thing.vylhelp", printing_patcher("w42thinghelp"));
    const struct {
        const char *list;
        // An empty list means that nothing of that kind may happen. So "../w42target.vylpat" and
        // "pages/w42target.vylpat" must open nothing although the file exists, and "zyvobject_qiv
        // foo" must ask for "zyv_qiv_foo" and nothing else.
        std::vector<std::string> printed, heard, pages;
    } cases[] = {
        {"openfile w42target.vylpat", {"w42target"}, {}, {}},
        {"openfile ../w42target.vylpat", {}, {}, {}},
        {"openfile pages/w42target.vylpat", {}, {}, {}},
        {"openfile w42absent.vylpat", {}, {}, {}},
        {"openhelp w42thing", {"w42thinghelp"}, {}, {}},
        {"opengenref zyvobject_qiv foo", {}, {}, {"zyv_qiv_foo"}},
        {"opengenref zyvobject_dsp foo", {}, {}, {"zyv_dsp_foo"}},
        {"openref w42thing", {}, {}, {"w42thing"}},
        {"openurl", {}, {""}, {}},
        {"opendoc intro.vylvig.xml", {}, {"intro.vylvig.xml"}, {}},
        {"showpackage w42pack", {}, {"w42pack"}, {}},
        {"nosuchcommand w42target.vylpat", {}, {}, {}},
    };
    for (const auto &c : cases) {
        heard().clear();
        pages_asked().clear();
        LogCapture log;
        send(c.list);
        // A patcher prints its tag at the start of a line, so the handler's own line, which begins
        // with "searchhandler_openfile", is not counted even though it contains the file name.
        EXPECT_EQ(tags_printed(log, "w42"), c.printed) << c.list;
        EXPECT_EQ(heard(), c.heard) << c.list;
        EXPECT_EQ(pages_asked(), c.pages) << c.list;
        const std::string name = std::string(c.list).substr(std::string(c.list).find(' ') + 1);
        if (std::string(c.list).rfind("openfile", 0) == 0) {
            // The name is logged as it was given, path included, for the refused and absent files
            // as well.
            EXPECT_TRUE(log.holds("searchhandler_openfile: [" + name + "]")) << c.list;
        }
    }
}

TEST_F(SearchHandler, OnloadendReachesItsClients)
{
    t_object *client = new_listener();
    object_attach_byptr_register(client, handler, gensym("box"));
    object_method_typed(handler, gensym("onloadend"), 0, nullptr, nullptr);
    // The client is detached before it is freed, so the handler is not left with a client that is
    // gone.
    object_detach_byptr(client, handler);
    object_free(client);
    EXPECT_EQ(heard(), std::vector<std::string>{"notify onloadend"});
}

TEST_F(SearchHandler, HostileListsOpenNothing)
{
    temp->file("w42target.vylpat", printing_patcher("w42target"));
    // That is 102,400 characters, far longer than a usual file name.
    const std::string huge(100 * 1024, 'x');
    const struct {
        // The atoms are built by hand because send() goes through text; this way the table can
        // hold an empty list, a list led by a number, and a float where a file name belongs.
        std::vector<t_atom> list;
    } cases[] = {
        {{}},
        {{[] { t_atom a; atom_setlong(&a, 7); return a; }()}},
        {{[] { t_atom a; atom_setsym(&a, gensym("openfile")); return a; }(),
          [] { t_atom a; atom_setfloat(&a, 1.5); return a; }()}},
        {{[] { t_atom a; atom_setsym(&a, gensym("openfile")); return a; }(),
          [&] { t_atom a; atom_setsym(&a, gensym(huge.c_str())); return a; }()}},
        {{[] { t_atom a; atom_setsym(&a, gensym("openref")); return a; }(),
          [&] { t_atom a; atom_setsym(&a, gensym(huge.c_str())); return a; }()}},
        {{[] { t_atom a; atom_setsym(&a, gensym("opengenref")); return a; }(),
          [&] { t_atom a; atom_setsym(&a, gensym(huge.c_str())); return a; }(),
          [&] { t_atom a; atom_setsym(&a, gensym(huge.c_str())); return a; }()}},
    };
    for (const auto &c : cases) {
        LogCapture log;
        // The table is const and the call takes a writable pointer, so each row is copied first.
        // The empty row passes a count of 0.
        std::vector<t_atom> list = c.list;
        object_method_typed(handler, gensym("list"), long(list.size()), list.data(), nullptr);
        EXPECT_TRUE(tags_printed(log, "w42").empty());
    }
    // Nothing empties the list inside the loop, so this one check covers all the rows.
    EXPECT_TRUE(heard().empty());
}
