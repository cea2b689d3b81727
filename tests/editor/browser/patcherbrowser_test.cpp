// The browser pane without a window: a test category owner with two tabs
// (the second with subcategories), results handed in as the browser model
// hands them, the pane's answers to its lists, the details, the saved tab
// of a category, the switch between list and grid, the hand-off to a file
// browser, and the pane's end (a click outside, a drag, its target).
#include <string>
#include <vector>

#include "browser_boxes.h"
#include "log_capture.h"
#include "patcherbrowser_layout.h"
#include "result_views_fixtures.h"
#include "vyl/atomarray.h"
#include "vyl/internal/categoryowner.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/patcherbrowser.h"
#include "vyl/internal/unibrowser.h"
#include "vyl/internal/web_box.h"

namespace {

// Runs the pane between a test owner and a test target, both of which write down what they are
// asked. The owner answers for tabs, queries and details and records its part here; the target
// records click screen messages in the fixture's heard. open builds the boxes, makes the pane,
// gives its lists views and starts the first query; answer then hands in results as the browser
// model would. A pane that ends itself after a click or a drag goes when the queue next runs, so
// the tests close the lists' views before that.
std::vector<std::string> s_owner_heard;
// How many of the labels All, Sub and Third are offered. Use 1 to 3: a larger number would add
// empty labels.
long s_tab_count = 2;
const char *s_saved_subcategory = "one"; // the second tab's "subcategory" in its query

// The base has to stay first: the same pointer is used as a TestOwner by the methods here and as a
// plain object by the class functions and the pane.
struct TestOwner {
    t_categoryowner base;
    t_dictionary *tabs;
    // When set, the owner still records the question but leaves the out pointer untouched.
    bool noquery;
};

void *owner_filtertab(TestOwner *x, t_dictionary **out)
{
    // The tabs stay the owner's: the previous dictionary is freed at each new call and the last
    // one in owner_release, so a caller may not hold one past the next call.
    if (x->tabs)
        object_free(x->tabs);
    std::vector<std::string> labels = {"All", "Sub", "Third"};
    labels.resize(size_t(s_tab_count));
    std::vector<std::vector<std::string>> subs(labels.size());
    if (subs.size() > 1)
        subs[1] = {"one", "two"};
    x->tabs = categoryowner_tabs(labels, &subs);
    *out = x->tabs;
    return nullptr;
}

void *owner_ouc_dictionary(TestOwner *x, t_atom_long tab, t_atom_long sub, t_dictionary **out)
{
    s_owner_heard.push_back("ouc_dictionary " + std::to_string(tab) + " " + std::to_string(sub));
    if (x->noquery)
        return nullptr;
    // A new dictionary each time: the pane keeps it.
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("category"), gensym(tab == 0 ? "All" : tab == 1 ? "Sub" : "Third"));
    // Subcategory 0 is answered with s_saved_subcategory. With "two" there, a question "1 0" makes
    // the pane save a query for "two", and a new pane has to find its way back to "1 1".
    if (tab == 1)
        dictionary_appendsym(d, gensym("subcategory"), gensym(sub == 1 ? "two" : s_saved_subcategory));
    dictionary_appendsym(d, gensym("filter"), gensym("kept text"));
    *out = d;
    return nullptr;
}

void *owner_makedetails(TestOwner *, t_dictionary *result, char **html, char *mustfree)
{
    t_symbol *name = nullptr;
    dictionary_getsym(result, gensym("displayname"), &name);
    // The tag and the entity are there to show that the details are read as markup: one bold run,
    // then a plain one with a real "&".
    const std::string text = std::string("<b>") + (name ? name->s_name : "") + "</b> - prints &amp; more";
    *html = sysmem_newptr(long(text.size() + 1));
    // The buffer has one byte more than the text for the closing zero. It passes to the caller,
    // who learns from the must-free flag to free it.
    std::strcpy(*html, text.c_str());
    *mustfree = 1;
    return nullptr;
}

void *owner_close(TestOwner *)
{
    s_owner_heard.push_back("close");
    return nullptr;
}

// Declared ahead because owner_make allocates from this class, and the class is built from
// owner_make.
t_class *owner_class();

void *owner_make()
{
    auto *x = static_cast<TestOwner *>(object_alloc(owner_class()));
    // "Objects" turns up as the pane's label and 60 as the details height, so the expected
    // rectangles depend on this call.
    categoryowner_setattributes(&x->base, 22, 60, "Objects", "", "kind:object", "object", 0);
    x->base.results_classname = gensym("results");
    return x;
}

void *owner_release(TestOwner *x)
{
    // Just the tabs are freed here; query dictionaries and details texts were given away.
    if (x->tabs)
        object_free(x->tabs);
    return nullptr;
}

t_class *owner_class()
{
    // The local static makes the class once, at the first call, and hands the same one to each
    // later call.
    static t_class *c = categoryowner_makeclass(
        "w135owner", nullptr, sizeof(TestOwner), as_method(owner_make), as_method(owner_release),
        CATEGORYOWNER_DETAILSHEIGHT | CATEGORYOWNER_RESULTSCLASS,
        {{"filtertab", as_method(owner_filtertab)},
         {"ouc_dictionary", as_method(owner_ouc_dictionary)},
         {"makedetails", as_method(owner_makedetails)},
         {"close", as_method(owner_close)}});
    return c;
}

/* The target view: a patcher and the messages a pane sends it. */
struct Target {
    t_object ob;
    t_object *patcher;
    // Points at the fixture's vector, so the record outlives the target. It has to be set right
    // after object_alloc, before any message comes in.
    std::vector<std::string> *heard;
};

t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("w135target", nullptr, nullptr, sizeof(Target), nullptr, 0);
        // Published as an attribute, so the patcher can be read by name without knowing this
        // struct.
        class_addattr(made, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                            long(offsetof(Target, patcher))));
        // The plus turns the lambda, which captures nothing, into a plain function pointer that
        // as_method can take.
        class_addmethod(made, as_method(+[](Target *x) { x->heard->push_back("commandupdate"); }), "commandupdate",
                        ATOMTYPE_CANT, 0);
        class_addmethod(made, as_method(+[](Target *x) { x->heard->push_back("removeclickscreen"); }),
                        "removeclickscreen", ATOMTYPE_CANT, 0);
        // The last two arguments are numbers carried in pointers, written out as in
        // "addclickscreen 0 1".
        class_addmethod(made, as_method(+[](Target *x, t_object *, void *top, void *left) {
                            x->heard->push_back("addclickscreen " + std::to_string(reinterpret_cast<intptr_t>(top)) +
                                                " " + std::to_string(reinterpret_cast<intptr_t>(left)));
                        }),
                        "addclickscreen", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Builds one result row. The file name differs from the shown name ("print" and "print.file"), so
// a test can tell which of them was used. A null kind leaves the key out, and the row then gives
// no drag.
t_dictionary *result(const char *name, const char *kind)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("displayname"), gensym(name));
    dictionary_appendsym(d, gensym("filename"), gensym((std::string(name) + ".file").c_str()));
    if (kind)
        dictionary_appendsym(d, gensym("kind"), gensym(kind));
    return d;
}

class PatcherBrowser : public resultstest::ResultViewsTest {
protected:
    void SetUp() override
    {
        ResultViewsTest::SetUp();
        browserboxes_initclass();
        clickscreen_initclass();
        patcherbrowser_initclass();
        s_owner_heard.clear();
        s_tab_count = 2;
        target = static_cast<Target *>(object_alloc(target_class()));
        target->patcher = patcher;
        target->heard = &heard;
        // Called for its effect: object_new finds the class by name, so it has to be registered
        // first.
        owner_class();
        s_saved_subcategory = "one";
        owner = static_cast<TestOwner *>(object_new(gensym("nobox"), gensym("w135owner")));
    }
    void TearDown() override
    {
        // A test may end with its pane still open. It is dropped while the target and the owner it
        // was given still exist.
        if (t_object *pane = patcherbrowser_visiblefortarget(&target->ob))
            drop(pane);
        object_free(&target->ob);
        object_free(owner);
        ResultViewsTest::TearDown();
    }

    t_object *box(const char *cls)
    {
        // The rectangle is arbitrary, as the pane's layout places the box later.
        return newobject_sprintf(panepatcher, "@vylclass %s @patching_rect 0 0 10 10", cls);
    }

    t_object *open(bool viewcontrol = false)
    {
        // Each pane gets a patcher of its own, so a second pane in one test is not mixed up with
        // the first one's boxes; filters_of and results_of look in the newest.
        panepatcher = new_patcher();
        t_patcherbrowser_setup s = {};
        s.patcher = panepatcher;
        s.targetview = &target->ob;
        s.owner = &owner->base.ob;
        s.label = box("browserlabel");
        s.search = box("browsersearch");
        s.details = box("browserlabel");
        object_method(s.details, gensym("text"), gensym(""));
        s.rule = box("browserlabel");
        // Without the switch these fields stay null from the zeroed setup.
        if (viewcontrol) {
            s.gridlabel = box("browserlabel");
            s.listlabel = box("browserlabel");
            s.gridmark = box("browserlabel");
            s.listmark = box("browserlabel");
            s.gridarea = box("clickscreen");
            s.listarea = box("clickscreen");
            gridarea = s.gridarea;
            listarea = s.listarea;
        }
        s.category = gensym("w135objects");
        s.classnamespace = gensym("box");
        s.viewcontrol = viewcontrol;
        // The copy lets tests reach the boxes after the pane is made.
        setup = s;
        t_rect r = {0, 0, 420, 600};
        t_object *pane = patcherbrowser_new(&s, &r);
        // The pane's lists are already in the patcher here. They get their views before initquery
        // sends the first question to the owner.
        show_lists();
        if (pane)
            object_method(pane, gensym("initquery"));
        return pane;
    }

    /* The lists' views close, as the pane's view closes before its
       boxes go. */
    void close_lists()
    {
        // Views of boxes in other patchers stay open, and an entry whose box is null has been
        // dealt with already.
        for (Shown &v : shown)
            if (v.box && jbox_get_patcher(v.box) == panepatcher)
                close(v.component.getComponent());
    }

    /* A switch: the old lists' views close as their boxes go (the
       selection is read first, as the pane reads it). */
    void close_lists_keeping_selection(t_object *pane, t_object *area)
    {
        // The entries are noted before the click, because the click makes new list boxes and the
        // old ones can then no longer be looked up in the patcher.
        std::vector<Shown> kept;
        for (Shown &v : shown)
            if (v.box && jbox_get_patcher(v.box) == panepatcher)
                kept.push_back(v);
        object_method(pane, gensym("clickscreen_mousedown"), area, nullptr);
        // The old box pointers are compared here but never followed, as the boxes may be gone.
        // Setting the entry's box to null keeps close_lists from closing the same view again.
        for (Shown &v : kept)
            for (Shown &w : shown)
                if (w.component.getComponent() == v.component.getComponent() && w.box == v.box) {
                    delete w.component.getComponent();
                    w.box = nullptr;
                }
        show_lists();
    }

    void drop(t_object *pane)
    {
        // The order is fixed: views first, then the pane with its boxes, then the queue, so that
        // work the pane put off has run before the test goes on.
        close_lists();
        object_free(pane);
        run_queue();
    }

    /* The lists in views of their own, as the pane's view shows them. */
    void show_lists()
    {
        for (t_object *b = jpatcher_get_firstobject(panepatcher); b; b = jbox_get_nextobject(b))
            if (object_classname(b) == gensym("results") || object_classname(b) == gensym("photogrid"))
                show(b, 300, 400);
    }

    /* The model's answer, as it notifies its clients. */
    void answer(t_object *pane, const std::vector<t_dictionary *> &rows)
    {
        t_dictionary *d = dictionary_new();
        t_atomarray *list = atomarray_new(0, nullptr);
        // The flag makes the array free its rows, so a caller gives up the dictionaries it passes
        // in and must not touch them after answer.
        atomarray_flags(list, ATOMARRAY_FLAG_FREECHILDREN);
        for (t_dictionary *row : rows) {
            t_atom a;
            atom_setobj(&a, row);
            atomarray_appendatom(list, &a);
        }
        dictionary_appendatomarray(d, gensym("results"), reinterpret_cast<t_object *>(list));
        object_method(pane, gensym("notify"), gensym("nobox"), gensym("results"), browsermodel_shared(), d);
        // The dictionary goes right after the notice while tests read rows later, so the pane has
        // to keep hold of the results itself.
        object_free(d);
    }

    t_object *filters_of()
    {
        // The filter list and the result list can be of the same class; the prefix tells them
        // apart. Gives null while the grid is shown, when there is no filter list.
        for (t_object *b = jpatcher_get_firstobject(panepatcher); b; b = jbox_get_nextobject(b))
            if (object_attr_getsym(b, gensym("prefix")) == gensym("filtertab"))
                return b;
        return nullptr;
    }

    t_object *results_of(t_object *pane)
    {
        // Finds the list form alone: while the grid shows the results this gives null.
        for (t_object *b = jpatcher_get_firstobject(panepatcher); b; b = jbox_get_nextobject(b))
            if (object_classname(b) == gensym("results") && object_attr_getsym(b, gensym("prefix")) != gensym("filtertab"))
                return b;
        return nullptr;
    }

    static std::array<double, 4> rect_of(t_object *b)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(b, &r);
        return {r.x, r.y, r.width, r.height};
    }

    Target *target = nullptr;
    TestOwner *owner = nullptr;
    t_object *panepatcher = nullptr, *gridarea = nullptr, *listarea = nullptr;
    t_patcherbrowser_setup setup = {};
    std::vector<std::string> heard;
};

TEST_F(PatcherBrowser, TheFirstQueryTakesTabZeroAndTheLayoutPlacesEveryBox)
{
    t_object *pane = open();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(patcherbrowser_visiblefortarget(&target->ob), pane);
    EXPECT_EQ(s_owner_heard, (std::vector<std::string>{"ouc_dictionary 0 0"}));
    // The pane is 420 by 600 with details of 60, so the details start at 600 - 60 = 540 and the
    // rule lies at 539.
    EXPECT_EQ(rect_of(setup.label), (std::array<double, 4>{5, 3, 70, 20}));
    EXPECT_EQ(rect_of(setup.search), (std::array<double, 4>{94, 3, 323, 22}));
    EXPECT_EQ(rect_of(setup.details), (std::array<double, 4>{5, 540, 410, 60}));
    EXPECT_EQ(rect_of(setup.rule), (std::array<double, 4>{5, 539, 410, 1}));
    ASSERT_NE(results_of(pane), nullptr);
    EXPECT_EQ(rect_of(results_of(pane)), (std::array<double, 4>{120, 31, 300, 499}));
    EXPECT_EQ(browserlabel_markup(setup.label), "Objects");
}

TEST_F(PatcherBrowser, RowsDetailsAndDragsComeFromTheResults)
{
    t_object *pane = open();
    answer(pane, {result("print", "object"), result("nothing", nullptr)});
    long count = 0;
    object_method(pane, gensym("results_count"), &count);
    EXPECT_EQ(count, 2);
    // The bogus pointer, and the 1 in mustfree below, must be overwritten: null and 0 can then
    // only come from the pane.
    char *text = nullptr, *file = nullptr, *info = reinterpret_cast<char *>(1);
    char mustfree = 1;
    // Null arguments are the number 0, so this asks for row 0.
    object_method(pane, gensym("results_getitem"), nullptr, nullptr, &text, &file, &info, &mustfree);
    EXPECT_STREQ(text, "print");
    EXPECT_STREQ(file, "print.file");
    EXPECT_EQ(info, nullptr);
    EXPECT_EQ(mustfree, 0);
    object_method(pane, gensym("results_getitem"), reinterpret_cast<void *>(7), nullptr, &text, &file, &info,
                  &mustfree);
    EXPECT_STREQ(text, "") << "past the end: the empty text";
    // Two results have the numbers 0 and 1, so 2 is the first past the end.
    EXPECT_EQ(object_method(pane, gensym("getnthresult"), reinterpret_cast<void *>(2)), nullptr);

    object_method(pane, gensym("results_itemselected"), nullptr);
    const auto runs = browserlabel_runs(browserlabel_markup(setup.details));
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].text, "print");
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[1].text, " - prints & more");
    EXPECT_FALSE(runs[1].bold);
    // -1 stands for no selection and empties the details.
    object_method(pane, gensym("results_itemselected"), reinterpret_cast<void *>(-1));
    EXPECT_EQ(browserlabel_markup(setup.details), "");

    t_object *dragger = nullptr;
    // The row without a kind is asked for first, while the pointer is still null; after a
    // successful drag a leftover pointer would spoil the check.
    object_method(pane, gensym("results_getdrag"), reinterpret_cast<void *>(1), &dragger);
    EXPECT_EQ(dragger, nullptr) << "a result without a kind gives no drag";
    object_method(pane, gensym("results_getdrag"), nullptr, &dragger);
    ASSERT_NE(dragger, nullptr);
    EXPECT_EQ(object_attr_getsym(dragger, gensym("dragrole")), gensym("object"));
    t_symbol *name = nullptr;
    object_method(dragger, gensym("getname"), &name);
    // The drag carries the file name, not the name shown in the list.
    EXPECT_EQ(name, gensym("print.file"));
    // The drag object belongs to whoever asked for it.
    object_free(dragger);
}

TEST_F(PatcherBrowser, ANewPaneRestoresTheSavedTabSubcategoryAndText)
{
    // "two" is the second of the subcategories "one" and "two", so a new pane must ask for tab 1,
    // subcategory 1. The label names the subcategory just when it is not the first: "Sub two", but
    // plain "Sub" for "one".
    const struct {
        const char *saved;
        const char *asked;
        const char *label; // the second tab's label while selected
    } cases[] = {{"two", "ouc_dictionary 1 1", "Sub two"}, {"one", "ouc_dictionary 1 0", "Sub"}};
    for (const auto &c : cases) {
        s_saved_subcategory = c.saved;
        t_object *pane = open();
        send(filters_of(), "selected 1"); // saves the tab's query
        drop(pane);
        // Forgets the first pane's questions, so that the list below holds the new pane's single
        // one.
        s_owner_heard.clear();
        pane = open();
        EXPECT_EQ(s_owner_heard, (std::vector<std::string>{c.asked})) << c.saved;
        EXPECT_EQ(browsersearch_text(setup.search), gensym("kept text"));
        char *text = nullptr;
        char mustfree = 0;
        object_method(pane, gensym("filtertab_getitem"), reinterpret_cast<void *>(1), reinterpret_cast<void *>(1),
                      &text, nullptr, nullptr, &mustfree);
        EXPECT_STREQ(text, c.label);
        // The label may be a fixed text or one made for this call; the flag says which, and only
        // the latter is freed.
        if (mustfree)
            sysmem_freeptr(text);
        drop(pane);
    }
}

TEST_F(PatcherBrowser, UpdatingTheTabsKeepsTheSelectedTabOnlyWhileItExists)
{
    // Set before open, because the pane asks for its tabs while it opens.
    s_tab_count = 3;
    t_object *pane = open();
    t_object *filters = filters_of();
    ASSERT_NE(filters, nullptr);
    send(filters, "selected 2");
    EXPECT_EQ(s_owner_heard.back(), "ouc_dictionary 2 0");
    // With two tabs left, number 2 is gone, so the pane has to fall back to tab 0 and ask for its
    // query again.
    s_tab_count = 2;
    object_method(pane, gensym("updatefiltertabs"));
    EXPECT_EQ(s_owner_heard.back(), "ouc_dictionary 0 0");
    EXPECT_EQ(selected(filters), (std::vector<long>{0}));
}

TEST_F(PatcherBrowser, TheSwitchDropsTheFilterListForTheGridAndRestoresTheSelectionForTheList)
{
    t_object *pane = open(true);
    EXPECT_EQ(rect_of(results_of(pane)), (std::array<double, 4>{120, 55, 300, 475}));
    close_lists_keeping_selection(pane, gridarea);
    show_lists();
    EXPECT_EQ(browserlabel_mark(setup.gridmark), 1);
    EXPECT_EQ(browserlabel_mark(setup.listmark), 0);
    t_object *grid = nullptr;
    int filterlists = 0;
    for (t_object *b = jpatcher_get_firstobject(panepatcher); b; b = jbox_get_nextobject(b)) {
        if (object_classname(b) == gensym("photogrid"))
            grid = b;
        // The comparison counts as 0 or 1, so the sum is the number of filter lists still in the
        // patcher.
        filterlists += object_attr_getsym(b, gensym("prefix")) == gensym("filtertab");
    }
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(filterlists, 0);
    // The grid also takes the 120 the filter list had: it starts at 0 and is 420 wide, the whole
    // pane.
    EXPECT_EQ(rect_of(grid), (std::array<double, 4>{0, 55, 420, 475}));

    close_lists_keeping_selection(pane, listarea);
    ASSERT_NE(results_of(pane), nullptr);
    ASSERT_NE(filters_of(), nullptr);
    EXPECT_EQ(rect_of(results_of(pane)), (std::array<double, 4>{120, 55, 300, 475}));
    EXPECT_EQ(browserlabel_mark(setup.listmark), 1);
    // The list made again keeps the rows selected before.
    answer(pane, {result("a", "object"), result("b", "object"), result("c", "object")});
    send(results_of(pane), "selected 2");
    // The list is already showing, yet a click on its half of the switch makes the lists again.
    close_lists_keeping_selection(pane, listarea);
    answer(pane, {result("a", "object"), result("b", "object"), result("c", "object")});
    EXPECT_EQ(selected(results_of(pane)), (std::vector<long>{2})) << "set back once the new list has refreshed";
    // Selects another row by hand before the next refresh. If the kept row 2 were still waiting,
    // it would come back here in place of the empty selection.
    send(results_of(pane), "selected 0");
    answer(pane, {result("a", "object"), result("b", "object"), result("c", "object")});
    EXPECT_EQ(selected(results_of(pane)), std::vector<long>()) << "the kept selection is used once";
}

TEST_F(PatcherBrowser, APaneGoesAtTheNextPassAfterAClickOutsideADragOrItsTargetsEnd)
{
    t_object *pane = open();
    object_method(pane, gensym("enableclickscreen"), reinterpret_cast<void *>(1));
    EXPECT_EQ(heard.back(), "addclickscreen 0 1");
    object_method(pane, gensym("clickinscreen"));
    EXPECT_EQ(patcherbrowser_visiblefortarget(&target->ob), pane) << "not under the click's own call";
    // The pane frees its boxes during the queue pass, so their views have to be closed before it.
    close_lists();
    run_queue();
    EXPECT_EQ(patcherbrowser_visiblefortarget(&target->ob), nullptr);
    EXPECT_EQ(heard.back(), "removeclickscreen");

    pane = open();
    // With 1 the pane is shrunk but stays; with 0, further down, it is gone.
    patcherview_hideslideouts(&target->ob, 1);
    object_method(pane, gensym("enableclickscreen"), reinterpret_cast<void *>(1));
    EXPECT_NE(heard.back(), "addclickscreen 0 1") << "a shrunk pane takes no click screen";
    // The release ends the drag, and the pane again waits for the next pass to go.
    object_method(pane, gensym("mouseup"));
    close_lists();
    run_queue();
    EXPECT_EQ(patcherbrowser_visiblefortarget(&target->ob), nullptr);

    open();
    // The call below removes the pane before it returns, with no queue pass between, so the views
    // are closed ahead of it.
    close_lists();
    patcherview_hideslideouts(&target->ob, 0);
    EXPECT_EQ(patcherbrowser_visiblefortarget(&target->ob), nullptr);
    // The target view goes first: the pane no longer reaches it.
    open();
    close_lists();
    object_free(&target->ob);
    EXPECT_EQ(patcherbrowser_visiblefortarget(&target->ob), nullptr);
    // Anything the pane still had queued runs now, with its target already gone.
    run_queue();
    // TearDown looks for a pane by its target and then frees the target, so it needs a live one.
    target = static_cast<Target *>(object_alloc(target_class()));
    target->patcher = patcher;
    target->heard = &heard;
}

TEST_F(PatcherBrowser, AQueryWithoutTheTabsDictionaryIsToldAndStillSent)
{
    // Set before open, since the first query is sent from there.
    owner->noquery = true;
    LogCapture log;
    t_object *pane = open();
    EXPECT_TRUE(log.holds("SENDQUERY NOGOOD"));
    EXPECT_TRUE(log.holds("NOGOOD!"));
    EXPECT_NE(pane, nullptr);
}

TEST_F(PatcherBrowser, TheHandOffEncodesTheWholeSearch)
{
    cweb_initclass();
    unibrowser_initclass();
    // These words go in front of the user's text in the search that is handed over.
    owner->base.omnistring = gensym("kind:audio factory:true");
    // A colon becomes %3A, a space %20 and "#" %23, so 300 "#" grow to 900 characters. The long
    // texts show that the address is not cut to a fixed length.
    const struct {
        std::string text, address;
    } cases[] = {
        {"drum loop", "#browse/kind%3Aaudio%20factory%3Atrue%20drum%20loop"},
        {std::string(1000, 'a'), "#browse/kind%3Aaudio%20factory%3Atrue%20" + std::string(1000, 'a')},
        {std::string(300, '#'), "#browse/kind%3Aaudio%20factory%3Atrue%20" + [] {
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += "%23";
             return s;
         }()},
    };
    for (const auto &c : cases) {
        t_object *pane = open();
        object_method(pane, gensym("notify"), gensym("nobox"), gensym("searchtext"), setup.search,
                      gensym(c.text.c_str()));
        // The pane must know the search text before openquery passes it on; the browser is looked
        // for once the queue has run.
        object_method(pane, gensym("notify"), gensym("nobox"), gensym("openquery"), pane, nullptr);
        run_queue();
        t_object *browser = unibrowser_find(gensym("file"));
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(std::string(jweb_address(unibrowser_webbox(browser))), c.address);
        // Freed in each round, so that the next one finds the browser made for its own text.
        object_free(browser);
        drop(pane);
    }
}

} // namespace
