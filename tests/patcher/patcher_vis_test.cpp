// Showing a patcher, the model's side, through a stand-in "patcherview"
// class that records what it is sent: the first showing makes one window
// view, window messages wait for it in order, "getsize" is answered at
// once, presentation as the views hold it, titles and name strings, help
// names, global names made unique, and opening an abstraction's file.
#include "patcher_fixtures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "temp_home.h"
#include "vyl/internal/types.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/outlet.h"
#include "vyl/internal/registration.h"

namespace {

using namespace patchertest;

struct StandInView {
    t_object ob;
    t_object *patcher;
    t_atom_long ownswindow;
    t_atom_long presentation;
};

// Kept in a function-local static because the class's methods are plain functions with no test
// object to write to. It outlives each test, so SetUp empties it.
std::vector<std::string> &view_log()
{
    static std::vector<std::string> log;
    return log;
}

// Makes a view of the patcher given as the first argument and links it to that patcher itself, so
// whoever creates a view need not link it. The log tells a window view from a box view.
void *standin_new(t_symbol *, long argc, t_atom *argv)
{
    // The class is found by its registered name, so standin_class must have run before the first
    // view is made; the fixture's SetUp sees to that.
    static t_class *c = class_findbyname(gensym("nobox"), gensym("patcherview"));
    auto *x = static_cast<StandInView *>(object_alloc(c));
    x->patcher = argc > 0 ? static_cast<t_object *>(atom_getobj(argv)) : nullptr;
    // A view made for display inside a box (an empty symbol) has no window.
    x->ownswindow = !(argc > 1 && atom_gettype(argv + 1) == ATOMTYPE_SYM);
    x->presentation = 0;
    // The fields are filled in before linking, so the patcher never has a view in its list with
    // unset values.
    jpatcher_linkview(x->patcher, &x->ob);
    view_log().push_back(x->ownswindow ? "new window view" : "new box view");
    return x;
}

// Writes the message as one line of text, so symbols "flags" and "nomenu" are logged as "window
// flags nomenu". An atom that isn't a symbol is read as a whole number.
void standin_window(StandInView *, t_object *, long argc, t_atom *argv)
{
    std::string text = "window";
    for (long k = 0; k < argc; ++k)
        text += std::string(" ") + (atom_gettype(argv + k) == ATOMTYPE_SYM ? atom_getsym(argv + k)->s_name
                                                                           : std::to_string(atom_getlong(argv + k)));
    view_log().push_back(text);
}

// Notifications have a list of their own, so the tests can compare view_log exactly without them
// in between.
std::vector<std::string> &view_events()
{
    static std::vector<std::string> events;
    return events;
}

// Keeps just the first atom, the name of the event; a notification without atoms is not recorded.
void standin_patchernotify(StandInView *, t_symbol *, long argc, t_atom *argv)
{
    if (argc > 0)
        view_events().push_back(atom_getsym(argv)->s_name);
}

void standin_wclose(StandInView *x)
{
    view_log().push_back("wclose");
    // Unlinking comes before freeing, while the patcher pointer can still be read, so the
    // patcher's list never holds a freed view.
    jpatcher_unlinkview(x->patcher, &x->ob);
    object_free(x); // a closed window's view goes with it
}

// The static initialiser registers the class once for the whole program, however many tests run.
// Later calls only return it.
t_class *standin_class()
{
    static t_class *c = [] {
        t_class *made = class_new("patcherview", as_method(standin_new), nullptr, sizeof(StandInView), nullptr,
                                  ATOMTYPE_GIMME, 0);
        // These attributes go straight to the struct's fields by offset, so setting one on the
        // view changes what the tests read back without accessors.
        class_addattr(made, attr_offset_new("viewownswindow", gensym("long"), 0, nullptr, nullptr,
                                            static_cast<long>(offsetof(StandInView, ownswindow))));
        class_addattr(made, attr_offset_new("presentation", gensym("long"), 0, nullptr, nullptr,
                                            static_cast<long>(offsetof(StandInView, presentation))));
        // The unary plus turns a lambda without captures into a plain function pointer, which
        // as_method can take.
        class_addmethod(made, as_method(+[](StandInView *) { view_log().push_back("moveifoffdisplay"); }),
                        "moveifoffdisplay", 0);
        class_addmethod(made, as_method(standin_window), "window", ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(standin_wclose), "wclose", 0);
        class_addmethod(made, as_method(standin_patchernotify), "patchernotify", ATOMTYPE_GIMME, 0);
        // Like the real view's, the box-editing messages take atoms.
        class_addmethod(made, as_method(+[](StandInView *, t_symbol *, long argc, t_atom *argv) {
                            // Anything but exactly one atom, or a null object in it, is logged as
                            // "edit ?", so a malformed message shows up in the log instead of
                            // crashing the test.
                            auto *box = argc == 1 ? static_cast<t_object *>(atom_getobj(argv)) : nullptr;
                            view_log().push_back(std::string("edit ") + (box ? jbox_get_id(box)->s_name : "?"));
                        }),
                        "begineditbox", ATOMTYPE_GIMME, 0);
        class_addmethod(made, as_method(+[](StandInView *, t_symbol *, long argc, t_atom *argv) {
                            // A message without exactly two atoms leaves no trace, so the missing
                            // log line fails the test that expects it.
                            if (argc == 2)
                                view_log().push_back("highlight " + std::to_string(atom_getlong(argv)) + " " +
                                                     std::to_string(atom_getlong(argv + 1)));
                        }),
                        "seteditboxhighlightedregion", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The "thispatcher" object being served: its outlet reaches a receiver.
struct Receiver {
    t_object ob;
};
// Holds what came out of the outlet, one line for each message, and is emptied in SetUp like the
// other logs.
std::vector<std::string> &received()
{
    static std::vector<std::string> v;
    return v;
}
// At file scope because the hook that answers it is a captureless lambda and can't reach a test's
// local variable.
t_outlet *s_serving = nullptr;

class PatcherVis : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        standin_class();
        view_log().clear();
        view_events().clear();
        received().clear();
    }
    void TearDown() override
    {
        // The views go first, while the patcher they are linked to still exists.
        free_views(patcher);
        PatcherTest::TearDown();
    }
    // The views the patcher made; a watching view of the fixture is its own.
    static void free_views(t_object *p)
    {
        // Takes the first view again each time instead of stepping along the list, because
        // unlinking changes it. Each pass shortens the list, so the loop ends.
        while (t_object *view = jpatcher_get_firstview(p)) {
            jpatcher_unlinkview(p, view);
            // A view of another class is unlinked but not freed, as it belongs to whoever made it.
            if (object_classname(view) == gensym("patcherview"))
                object_free(view);
        }
    }
    static long attr_long(t_object *p, const char *name) { return static_cast<long>(object_attr_getlong(p, gensym(name))); }
    static t_atom sym_atom(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
};

TEST_F(PatcherVis, TheFirstShowingMakesOneWindowViewEvenBesideABoxView)
{
    // Makes a view for display inside a box, so the patcher has a view but no window yet when it
    // is first shown.
    object_method(patcher, gensym("getboxview"));
    ASSERT_EQ(attr_long(patcher, "numviews"), 1);
    EXPECT_EQ(attr_long(patcher, "numwindowviews"), 0);
    t_object *first = jpatcher_vis_imp(patcher, 1);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(attr_long(patcher, "numviews"), 2);
    EXPECT_EQ(attr_long(patcher, "numwindowviews"), 1);
    object_method(patcher, gensym("vis"));
    EXPECT_EQ(attr_long(patcher, "numviews"), 2) << "a second showing makes no second view";
    // Four moves are two views times two showings: the box view gets the message as well as the
    // window view.
    EXPECT_EQ(view_log(), (std::vector<std::string>{"new box view", "new window view", "moveifoffdisplay",
                                                    "moveifoffdisplay", "moveifoffdisplay", "moveifoffdisplay"}));
    EXPECT_EQ(std::count(view_events().begin(), view_events().end(), "vis"), 4) << "each view told of each showing";
    object_method(patcher, gensym("wclose"));
    EXPECT_EQ(attr_long(patcher, "numviews"), 0) << "every view closed, though each left the list";
}

TEST_F(PatcherVis, WindowMessagesWaitForTheShowingAndRunInOrder)
{
    t_atom first[] = {sym_atom("flags"), sym_atom("nomenu")};
    t_atom second[] = {sym_atom("exec")};
    object_method_typed(patcher, gensym("window"), 2, first, nullptr);
    object_method_typed(patcher, gensym("window"), 1, second, nullptr);
    EXPECT_TRUE(view_log().empty());
    jpatcher_vis_imp(patcher, 0);
    // The window view has to exist before the kept messages can reach it, so its line comes first.
    // Showing with 0 sends no "moveifoffdisplay", unlike showing with 1.
    EXPECT_EQ(view_log(), (std::vector<std::string>{"new window view", "window flags nomenu", "window exec"}));
    view_log().clear();
    jpatcher_vis_imp(patcher, 0);
    EXPECT_TRUE(view_log().empty()) << "kept messages run once";
    object_method_typed(patcher, gensym("window"), 1, second, nullptr);
    EXPECT_EQ(view_log(), (std::vector<std::string>{"window exec"})) << "with a view at once";
}

TEST_F(PatcherVis, GetsizeIsAnsweredAtOnceWithoutAView)
{
    // Built once, as class registration is global. Its "anything" method takes whatever selector
    // comes and logs it with its arguments on one line.
    static t_class *receiver = [] {
        t_class *c = class_new("testwindowreceiver", nullptr, nullptr, sizeof(Receiver), nullptr, 0);
        class_addmethod(c, as_method(+[](Receiver *, t_symbol *s, long argc, t_atom *argv) {
                            std::string text = s->s_name;
                            for (long k = 0; k < argc; ++k)
                                text += " " + (atom_gettype(argv + k) == ATOMTYPE_SYM
                                                   ? std::string(atom_getsym(argv + k)->s_name)
                                                   : std::to_string(atom_getlong(argv + k)));
                            received().push_back(text);
                        }),
                        "anything", ATOMTYPE_GIMME, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    // Lends its first outlet to the test, standing for the object that sent the message.
    Wrapped *owner = new_wrapped();
    auto *to = static_cast<Receiver *>(object_alloc(receiver));
    s_serving = outlet_nth(&owner->ob, 0);
    outlet_add(s_serving, &to->ob);
    // Zeroed first, so that the hooks not set here are null.
    t_jpatcher_showing_hooks hooks = {};
    hooks.thispatcher_outlet = [] { return static_cast<void *>(s_serving); };
    jpatcher_set_showing_hooks(&hooks);

    t_atom rect[4];
    // Given as left, top, width and height but answered as left, top, right and bottom: 10 + 300 =
    // 310 and 20 + 200 = 220.
    const double r[4] = {10, 20, 300, 200};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(rect + k, r[k]);
    object_attr_setvalueof(patcher, gensym("defrect"), 4, rect);
    t_atom getsize = sym_atom("getsize");
    object_method_typed(patcher, gensym("window"), 1, &getsize, nullptr);
    EXPECT_EQ(received(), (std::vector<std::string>{"window size 10 20 310 220"}));
    EXPECT_TRUE(view_log().empty()) << "no view made for it";

    // The hook is taken away first because it hands out the outlet; then the receiver leaves the
    // outlet before either object is freed.
    jpatcher_set_showing_hooks(nullptr);
    outlet_rm(s_serving, &to->ob);
    object_free(to);
    object_free(owner);
}

TEST_F(PatcherVis, PresentationReadsFromTheViewsOrMinusOneWithout)
{
    object_attr_setlong(patcher, gensym("presentation"), 1);
    // With no view to ask, a setting of 1 reads back as -1, while 0 still reads back as 0.
    EXPECT_EQ(attr_long(patcher, "presentation"), -1);
    object_attr_setlong(patcher, gensym("presentation"), 0);
    EXPECT_EQ(attr_long(patcher, "presentation"), 0);
    t_object *view = jpatcher_vis_imp(patcher, 1);
    // Now that a view exists the setting is passed on to it, and the patcher reads 1 instead of
    // -1.
    object_attr_setlong(patcher, gensym("presentation"), 1);
    EXPECT_EQ(object_attr_getlong(view, gensym("presentation")), 1);
    EXPECT_EQ(attr_long(patcher, "presentation"), 1);
}

TEST_F(PatcherVis, GlobalNamesAreMadeUniqueAndKeptByTheirPatcher)
{
    t_object *other = new_patcher();
    object_attr_setsym(patcher, gensym("globalpatchername"), gensym("x"));
    // The name is taken, so the second patcher gets "x[1]" while the first keeps "x".
    object_attr_setsym(other, gensym("globalpatchername"), gensym("x"));
    EXPECT_EQ(object_attr_getsym(patcher, gensym("globalpatchername")), gensym("x"));
    EXPECT_EQ(object_attr_getsym(other, gensym("globalpatchername")), gensym("x[1]"));
    object_attr_setsym(other, gensym("globalpatchername"), gensym("x"));
    EXPECT_EQ(object_attr_getsym(other, gensym("globalpatchername")), gensym("x[1]")) << "asking again keeps it";

    box_class("nbox", {0, 2, 2}); // as every test of the program makes it
    t_object *inside = make_text("@vylclass nbox @varname knob", other);
    // Resolved starting from the first patcher although the box is in the other one: the leading
    // "::" makes the path begin at a global name and not among the patcher's own boxes.
    EXPECT_EQ(jpatcher_resolvebox(patcher, gensym("::x[1]::knob"), nullptr), inside) << "reached by global path";
    EXPECT_EQ(jpatcher_resolvepatcher(patcher, gensym("::x")), patcher);
    object_free(other);
    // The first patcher asks for its own name again after the other is gone; "x[1]" must then lead
    // nowhere.
    object_attr_setsym(patcher, gensym("globalpatchername"), gensym("x"));
    EXPECT_EQ(jpatcher_resolvepatcher(patcher, gensym("::x[1]")), nullptr) << "a freed patcher leaves the table";
}

TEST_F(PatcherVis, TitlesNamesAndHelpNames)
{
    char text[512];
    jpatcher_namestring(patcher, text);
    EXPECT_STREQ(text, "patcher");
    // Starts at a value the call doesn't give, so both the 0 and the 1 expected below are seen to
    // be written.
    long is_title = -1;
    jpatcher_filename(patcher, "song.vylpat", 0);
    // With no title set, the window title comes from the file name without its suffix, and the
    // flag says 0.
    EXPECT_EQ(jpatcher_get_windowtitle(patcher, &is_title), gensym("song"));
    EXPECT_EQ(is_title, 0);
    // A title may come as several atoms; they are joined with a space into one symbol.
    t_atom words[2] = {sym_atom("my"), sym_atom("mixer")};
    object_attr_setvalueof(patcher, gensym("title"), 2, words);
    EXPECT_EQ(jpatcher_get_windowtitle(patcher, &is_title), gensym("my mixer"));
    EXPECT_EQ(is_title, 1);
    EXPECT_EQ(object_attr_getsym(patcher, gensym("fulltitle")), gensym("my mixer"));
    // The name string still follows the file and not the title just set.
    jpatcher_namestring(patcher, text);
    EXPECT_STREQ(text, "song");

    box_class("nbox", {0, 2, 2}); // as every test of the program makes it
    t_object *sub = nullptr;
    {
        t_dictionary *d = dictionary_fromjson(R"({"box":{"vylclass":"newobj","text":"p inner","patcher":{}}})");
        t_object *box = make(d);
        object_free(d);
        ASSERT_NE(box, nullptr);
        // The box is only the frame; the subpatcher is the object it holds.
        sub = jbox_get_object(box);
    }
    ASSERT_EQ(object_classname(sub), gensym("jpatcher"));
    char help[512] = "";
    object_method(sub, gensym("helpname"), help);
    EXPECT_STREQ(help, "patcher") << "a subpatcher in an object box without its own help file";
}

TEST_F(PatcherVis, OpenOriginalAnswersMinusOneWithoutAFileOrWhenTheLoadFails)
{
    // The method's answer is a number carried in a pointer, so it is cast back before comparing.
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(patcher, gensym("openoriginal"))), -1);
    jpatcher_filename(patcher, "missing.vylpat", 0);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(patcher, gensym("openoriginal"))), -1)
        << "a load that fails is a failure, and does nothing else";
    EXPECT_TRUE(view_log().empty());

    TempHome home; // the opened file joins the recent items
    // Static so that the hook below, a lambda that can't capture, can return it.
    static t_object *loaded = nullptr;
    loaded = new_patcher();
    t_jpatcher_showing_hooks hooks = {};
    // The patcher still has the name of a file that doesn't exist; the hook makes the load succeed
    // by handing over a ready patcher.
    hooks.fileload = [](char *, short) { return loaded; };
    jpatcher_set_showing_hooks(&hooks);
    EXPECT_EQ(reinterpret_cast<t_atom_long>(object_method(patcher, gensym("openoriginal"))), 0);
    EXPECT_EQ(view_log().front(), "new window view") << "the loaded patcher is shown";
    jpatcher_set_showing_hooks(nullptr);
    // The fixture's TearDown frees only the views of its own patcher, so those of the loaded one
    // are freed here, before the patcher itself.
    free_views(loaded);
    object_free(loaded);
}

TEST_F(PatcherVis, ViewMessagesReachOneViewByIndexOrAll)
{
    // Makes the box view first and the window view second, giving the two views that the messages
    // below are counted on.
    object_method(patcher, gensym("getboxview"));
    jpatcher_vis_imp(patcher, 0);
    view_log().clear();
    // Starting with a symbol, the message goes to every view, which adds two lines.
    t_atom to_all[] = {sym_atom("moveifoffdisplay")};
    object_method_typed(patcher, gensym("view"), 1, to_all, nullptr);
    EXPECT_EQ(view_log().size(), 2u);
    // A leading number picks one view by its index and the rest is the message for it, so the
    // total goes from two lines to three.
    t_atom to_one[2];
    atom_setlong(to_one, 1);
    to_one[1] = sym_atom("moveifoffdisplay");
    object_method_typed(patcher, gensym("view"), 2, to_one, nullptr);
    EXPECT_EQ(view_log().size(), 3u);
    // An index with no message after it sends nothing, and the total stays at three.
    t_atom no_selector[1];
    atom_setlong(no_selector, 0);
    object_method_typed(patcher, gensym("view"), 1, no_selector, nullptr);
    EXPECT_EQ(view_log().size(), 3u);
    EXPECT_EQ(jpatcher_getview(patcher, 0), jpatcher_get_firstview(patcher));
    // An index past the last view gives null.
    EXPECT_EQ(object_method(patcher, gensym("getnthview"), 5), nullptr);
}

} // namespace

namespace {

TEST_F(PatcherVis, ColourChangesTellWhoShowsThem)
{
    box_class("nbox", {0, 2, 2});
    t_object *a = make_text("@vylclass nbox"), *b = make_text("@vylclass nbox");
    // The patch line is there to be told: a change of the default line colour is heard from the
    // line, not from the patcher.
    jpatcher_connectobj(patcher, a, 0, b, 0, 0, nullptr, 0);
    watch();
    t_atom rgb[3];
    for (int k = 0; k < 3; ++k)
        atom_setfloat(rgb + k, 0.5);
    // Three values are given and four come back, with the alpha filled in.
    object_attr_setvalueof(patcher, gensym("locked_bgcolor"), 3, rgb);
    long count = 0;
    t_atom *got = nullptr;
    object_attr_getvalueof(patcher, gensym("locked_bgcolor"), &count, &got);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(atom_getfloat(got + 3), 1.0) << "a missing alpha is 1";
    // The values were allocated for the caller by the getter, so each read frees them.
    sysmem_freeptr(got);
    EXPECT_EQ(count_heard("patcher:locked_bgcolor", patcher), 1);
    object_attr_setvalueof(patcher, gensym("default_plcolor"), 3, rgb);
    EXPECT_EQ(count_heard("line:linechanged", jpatcher_get_firstline(patcher)), 1);
    object_attr_setvalueof(patcher, gensym("unlocked_iocolor"), 3, rgb);
    EXPECT_EQ(count_heard("patcher:redraw", patcher), 1);

    t_object *other = new_patcher();
    // Set on one patcher and read from another that was made before the change.
    object_attr_setvalueof(patcher, gensym("boguscolor"), 3, rgb);
    count = 0;
    got = nullptr;
    object_attr_getvalueof(other, gensym("boguscolor"), &count, &got);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(atom_getfloat(got), 0.5) << "one colour shared by every patcher";
    sysmem_freeptr(got);
    // The colour is shared and outlives both patchers, so it is set to these values at the end to
    // keep the grey of this test from reaching later ones. Either patcher would do for setting it.
    t_atom factory[4];
    const double f[4] = {0.73, 0.62, 0.52, 0.35};
    for (int k = 0; k < 4; ++k)
        atom_setfloat(factory + k, f[k]);
    object_attr_setvalueof(other, gensym("boguscolor"), 4, factory);
    object_free(other);
}

} // namespace

namespace {

TEST_F(PatcherVis, SelectingABoxWaitsForTheShowingAndToolbarItemsAreSaved)
{
    box_class("nbox", {0, 2, 2}); // as every test of the program makes it
    make_text("@vylclass nbox @id obj-7 @varname knob");
    t_atom name = sym_atom("knob");
    // The box is named by its varname, but the log below shows its id: the request is kept until a
    // view exists and by then has been resolved to the box itself.
    object_method_typed(patcher, gensym("selectbox"), 1, &name, nullptr);
    EXPECT_TRUE(view_log().empty());
    jpatcher_vis_imp(patcher, 0);
    EXPECT_EQ(view_log(), (std::vector<std::string>{"new window view", "edit obj-7", "highlight 0 -1"}));

    // "grid" is excluded and then included, which only lifts the exclusion. "lock" was never
    // excluded, so including it makes it an addition.
    object_method(patcher, gensym("excludetoolbaritem"), gensym("grid"));
    object_method(patcher, gensym("includetoolbaritem"), gensym("lock"));
    object_method(patcher, gensym("includetoolbaritem"), gensym("grid")); // leaves the exclusions instead
    t_dictionary *d = dictionary_new();
    jpatcher_appendtodictionary(patcher, d);
    t_object *inner = nullptr;
    // The patcher's own entries are in a dictionary under "patcher". It belongs to the outer one,
    // so it is used only while that one exists.
    dictionary_getdictionary(d, gensym("patcher"), &inner);
    auto *p = reinterpret_cast<t_dictionary *>(inner);
    EXPECT_TRUE(dictionary_hasentry(p, gensym("toolbaradditions")));
    EXPECT_FALSE(dictionary_hasentry(p, gensym("toolbarexclusions"))) << "an empty list is not written";
    // The new patcher is made from a copy, because the original is still needed here and is freed
    // at the end.
    t_object *again = patcher_from(dictionary_clone(d));
    t_dictionary *d2 = dictionary_new();
    jpatcher_appendtodictionary(again, d2);
    dictionary_getdictionary(d2, gensym("patcher"), &inner);
    long count = 0;
    t_atom *items = nullptr;
    dictionary_getatoms(reinterpret_cast<t_dictionary *>(inner), gensym("toolbaradditions"), &count, &items);
    // One item, not two: "grid" did not become an addition, and "lock" survived the saving and
    // reading back.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(atom_getsym(items), gensym("lock"));
    // Freed after the items are read, since they are still held by this dictionary.
    object_free(d2);
    object_free(again);
    object_free(d);
}

} // namespace

namespace {

TEST_F(PatcherVis, WindowAttributesRefuseAnEmptyValueAndTellTheViews)
{
    watch();
    // A count of zero is refused with an error and leaves the value alone.
    EXPECT_NE(object_attr_setvalueof(patcher, gensym("enablehscroll"), 0, nullptr), KERNEL_ERR_NONE);
    EXPECT_EQ(attr_long(patcher, "enablehscroll"), 1) << "unchanged";
    object_attr_setlong(patcher, gensym("enablehscroll"), 5);
    EXPECT_EQ(attr_long(patcher, "enablehscroll"), 1) << "stored as 0 or 1";
    // One notification for two attempts: the refused one is silent, while the accepted one is
    // heard even though 5 is stored as the 1 that was already there.
    EXPECT_EQ(count_heard("patcher:enablehscroll", patcher), 1);
    EXPECT_NE(object_attr_setvalueof(patcher, gensym("toolbarvisible"), 0, nullptr), KERNEL_ERR_NONE);
    object_attr_setlong(patcher, gensym("toolbarvisible"), 0);
    EXPECT_EQ(attr_long(patcher, "toolbarvisible"), 0);
    EXPECT_EQ(count_heard("patcher:toolbarvisible", patcher), 1) << "the open views follow";

    EXPECT_EQ(attr_long(patcher, "statusbarvisible"), 2);
    object_attr_setsym(patcher, gensym("toolbarid"), gensym("custom"));
    object_attr_setsym(patcher, gensym("toolbarid"), gensym(""));
    EXPECT_EQ(attr_long(patcher, "statusbarvisible"), 0) << "no toolbar: no status bar either";
    // Both changes of the toolbar are told, the setting and the clearing.
    EXPECT_EQ(count_heard("patcher:toolbarid", patcher), 2);
}

} // namespace

namespace {

TEST_F(PatcherVis, TextLayoutKeptFromTheDocumentIsTakenOnceBeforeShowing)
{
    box_class("nbox", {0, 2, 2}); // as every test of the program makes it
    // The box is made from text with its line count and fixed width, as a saved box would give
    // them, before the patcher has a view.
    t_object *box = make_text("@vylclass nbox @linecount 2 @fixwidth 1");
    ASSERT_NE(box, nullptr);
    t_object *kept = nullptr;
    object_obex_lookup(box, gensym("boxtextinfo"), &kept);
    ASSERT_NE(kept, nullptr) << "made while no view was visible";
    // The record is read as three whole numbers in a row: the fixed width flag, the line count and
    // the presentation line count.
    const auto *info = reinterpret_cast<const t_atom_long *>(kept);
    EXPECT_EQ(info[0], 1) << "fixed width";
    EXPECT_EQ(info[1], 2) << "line count";
    EXPECT_EQ(info[2], 0) << "presentation line count";
    jpatcher_update_boxes_before_vis(patcher);
    // Cleared so that the second lookup doesn't start from the pointer to the record already
    // taken.
    kept = nullptr;
    EXPECT_NE(object_obex_lookup(box, gensym("boxtextinfo"), &kept), KERNEL_ERR_NONE);
    jpatcher_update_boxes_before_vis(patcher); // nothing left to take
}

TEST_F(PatcherVis, ABoxThatSavedNoTextLayoutKeepsNoRecordOfIt)
{
    box_class("nbox", {0, 2, 2}); // as every test of the program makes it
    t_object *box = make_text("@vylclass nbox @linecount 0");
    ASSERT_NE(box, nullptr);
    t_object *kept = nullptr;
    EXPECT_NE(object_obex_lookup(box, gensym("boxtextinfo"), &kept), KERNEL_ERR_NONE) << "three zeros read as none";
    jpatcher_update_boxes_before_vis(patcher); // a box without the record is passed over
}

TEST_F(PatcherVis, APatcherFromACollectiveIsShownWithoutCloseBoxAndHeldFromEditing)
{
    Wrapped *collective = new_wrapped();
    // This one message makes the window, sends it the "noclose" flag, applies that with "exec" and
    // then moves it into view, in that order.
    object_method(patcher, gensym("frontcoll"), collective, 1);
    EXPECT_EQ(view_log(), (std::vector<std::string>{"new window view", "window flags noclose", "window exec",
                                                    "moveifoffdisplay"}));
    EXPECT_EQ(jpatcher_get_noedit(patcher), 1);
    // The patcher's reference is set to null before the collective is freed, so the fixture
    // doesn't later tear down a patcher that points to a freed object.
    t_atom none;
    atom_setobj(&none, nullptr);
    object_attr_setvalueof(patcher, gensym("collective"), 1, &none);
    object_free(collective);
}

} // namespace
