// The console viewer box in a patcher: the messages it posts into a store
// of its own, its row colours, its row context menu (choices scripted),
// the hover highlight in the active patcher view, a burst of posts scrolled
// to once a frame, rows dropped past the row limit; and revealing the object of a row, which opens a closed
// subpatcher through its owner, and the obtrusive error report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console_rows.h"
#include "event_viewer_component.h"
#include "event_viewer_model.h"
#include "popup_menu.h"
#include "search_row_boxes.h"
#include "searchrow.h"
#include "temp_home.h"
#include "view_fixtures.h"
#include "vylviewerbox.h"
#include "vylwindowcontroller.h"
#include "vyl/internal/console.h"
#include "vyl/internal/console_hooks.h"
#include "vyl/internal/editor.h"
#include "vyl/internal/fontpanel_client.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/object_reveal.h"

namespace {

using namespace viewtest;

// An object that posts, names itself "print" and sits in the patcher its
// "#P" names.
struct Poster {
    // Has to be the first member: tests hand a Poster to calls that expect a t_object, and make()
    // stores &x->ob as the pointer that is freed later.
    t_object ob;
    void *obex;
};

// Answers through the out parameter, and the viewer puts the name before the text, as in "print:
// bang". Every Poster of this class gives the same name, so a test that must tell two of them
// apart has to go by the object.
void poster_postname(Poster *, t_symbol **name)
{
    *name = gensym("print");
}

// What a Console controller is to its viewer box, and the root view of its
// window: it answers the current tab's view and counts command refreshes.
struct Host {
    // The fields below are also attributes at their offsets in this struct (see register_classes),
    // so a value written straight into a field is what an attribute read answers.
    t_object ob;
    t_object *rootpatcherview;
    char now;
    char showtimestamps;
    t_object *tab;
    long refreshes;
};

// The view goes back through the out parameter. A tab that is null is passed on as null.
void host_currenttab(Host *x, t_object **out)
{
    *out = x->tab;
}

void host_refreshcommands(Host *x)
{
    ++x->refreshes;
}

// The owner of a subpatcher, which opens it in a view of its own.
struct Owner {
    t_object ob;
    t_object *opens; // the view it answers
    t_object *asked; // the patcher it was asked to open
};

// Notes the request and answers a view prepared by the test, so opening a subpatcher can be
// checked without creating a real view for it.
t_object *owner_openassoc(Owner *x, t_object *patcher)
{
    x->asked = patcher;
    return x->opens;
}

// The class comes back unregistered, since methods and attributes are added to it before
// class_register. An obexoffset of -1 means that the struct has no obex field, and the offset is
// then not set.
t_class *make_class(const char *name, size_t size, long obexoffset)
{
    t_class *c = class_new(name, nullptr, nullptr, long(size), nullptr, 0);
    if (obexoffset >= 0)
        class_obexoffset_set(c, obexoffset);
    return c;
}

void register_classes()
{
    // The one class here with an obex, which object_obex_store needs to keep the "#P" patcher of a
    // Poster.
    t_class *poster = make_class("consoleviewer_poster", sizeof(Poster), offsetof(Poster, obex));
    class_addmethod(poster, as_method(poster_postname), "postname", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), poster);
    t_class *host = make_class("consoleviewer_host", sizeof(Host), -1);
    class_addattr(host, attr_offset_new("rootpatcherview", gensym("object"), 0, nullptr, nullptr,
                                        long(offsetof(Host, rootpatcherview))));
    class_addattr(host, attr_offset_new("now", gensym("char"), 0, nullptr, nullptr, long(offsetof(Host, now))));
    class_addattr(host, attr_offset_new("showtimestamps", gensym("char"), 0, nullptr, nullptr,
                                        long(offsetof(Host, showtimestamps))));
    class_addmethod(host, as_method(host_currenttab), "currenttabpatcherview", ATOMTYPE_CANT, 0);
    class_addmethod(host, as_method(host_refreshcommands), "refreshcommands", 0);
    class_register(gensym("nobox"), host);
    t_class *owner = make_class("consoleviewer_owner", sizeof(Owner), -1);
    class_addmethod(owner, as_method(owner_openassoc), "openassoc", ATOMTYPE_CANT, 0);
    class_register(gensym("nobox"), owner);
}

// The menus shown: their item ids and texts, and the item the test picks.
std::vector<std::vector<int>> g_menus;
// Filled in step with g_menus: entry i of both describes the same menu, and back() is the latest
// one shown.
std::vector<std::vector<std::string>> g_menu_texts;
// Item id that the next menus answer; 0 stands for a menu dismissed without a choice. It keeps its
// value after a menu, so a test that opens several menus has to set it again when the choice
// changes.
int g_pick = 0;
std::string g_clipboard;

// Takes the place of showing a popup: it notes the items, then returns g_pick at once, so no test
// waits for a mouse. The pick is not checked against the items, so a test should also compare the
// recorded ids or texts to know that the item was on offer.
int scripted_menu(t_jpopupmenu &menu, const vyl::editor::PopupRequest &)
{
    std::vector<int> ids;
    std::vector<std::string> texts;
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();) {
        ids.push_back(it.getItem().itemID);
        texts.push_back(it.getItem().text.toStdString());
    }
    g_menus.push_back(ids);
    g_menu_texts.push_back(texts);
    return g_pick;
}

// Base of all the fixtures here. A test makes a box with viewer(), objects with make() or
// poster(), and rows with post(), then reads back what the box's model shows. Menus and clipboard
// are replaced by functions that write to the globals above.
class ConsoleViewer : public ViewTest {
protected:
    // GoogleTest runs this once per test suite, and the derived fixtures inherit it. In a full run
    // the calls below are therefore made several times in one process, and anything added here has
    // to bear that.
    static void SetUpTestSuite()
    {
        ViewTest::SetUpTestSuite();
        vylwindow_initclass();
        editor_console_initclasses();
        register_classes();
    }
    void SetUp() override
    {
        ViewTest::SetUp();
        // The recorders are globals and outlive a test, so each test starts by emptying them.
        g_menus.clear();
        g_menu_texts.clear();
        g_pick = 0;
        g_clipboard.clear();
        vyl::editor::set_popup_show_function(scripted_menu);
        // The lambda captures nothing and writes to a global, which is why the clipboard text is
        // not a member of the fixture.
        vylviewerbox_setclipboard([](const char *text) { g_clipboard = text; });
    }
    void TearDown() override
    {
        // The replacements are taken out before any object is freed, and the next SetUp installs
        // them again.
        vyl::editor::set_popup_show_function(nullptr);
        vylviewerbox_setclipboard(nullptr);
        // Newest first, so an object goes before those made earlier. A test that frees one of
        // these objects itself must first erase it from owned, or it would be freed a second time
        // here.
        for (auto x = owned.rbegin(); x != owned.rend(); ++x)
            object_free(*x);
        ViewTest::TearDown();
    }

    // A viewer box with a store of its own and its context menu on.
    t_vylviewerbox *viewer(const char *more = "")
    {
        // The box is built from its text form, so more can add any further attributes, such as
        // "@autoscroll 1". With globalvylwindow at 0 the box gets a store of its own, and rows
        // posted to it stay apart from those of the global Console.
        const std::string text = std::string("@vylclass vylviewerbox @patching_rect 0 0 200 200 @globalvylwindow 0 "
                                             "@showcontextmenu 1 ") + more;
        return reinterpret_cast<t_vylviewerbox *>(make_text(text.c_str()));
    }
    template <typename T>
    T *make(const char *classname)
    {
        // The class has to be registered under "nobox" by then, and T must start with a t_object
        // named ob.
        auto *x = static_cast<T *>(object_alloc(class_findbyname(gensym("nobox"), gensym(classname))));
        owned.push_back(&x->ob);
        return x;
    }
    // With a null patcher the object gets no "#P" and so belongs to no patcher, a case of its own
    // for error reports.
    Poster *poster(t_object *in)
    {
        auto *x = make<Poster>("consoleviewer_poster");
        if (in)
            object_obex_store(x, gensym("#P"), in);
        return x;
    }
    // Posting and draining go together, so the new row can be read from the model as soon as this
    // returns. A null from makes a row without an object.
    static void post(t_vylviewerbox *x, Poster *from, long kind, const char *text)
    {
        vylwindow_poststring(vylviewerbox_store(x), from ? &from->ob : nullptr, kind, 7, text);
        vyl::console::drain(vylviewerbox_store(x));
    }
    // Copies the texts, so the result stays valid when rows are deleted afterwards.
    static std::vector<std::string> shown_texts(t_vylviewerbox *x)
    {
        std::vector<std::string> texts;
        for (Postrow *row : vylviewerbox_model(x)->shownRows())
            texts.push_back(row->text);
        return texts;
    }
    // Indexes the rows as shown, after any filter. at() throws when i is past the end, so a
    // missing row fails the test instead of reading beyond the vector.
    static Postrow *row(t_vylviewerbox *x, size_t i)
    {
        return vylviewerbox_model(x)->shownRows().at(i);
    }
    // Objects that TearDown frees. Patchers and views are not put here; the tests free those
    // themselves.
    std::vector<t_object *> owned;
};

TEST_F(ConsoleViewer, MessagesArePostedIntoTheBoxsOwnStoreAsText)
{
    // Taken before the box is made, because the global store may already hold rows from earlier
    // tests. Only the difference counts.
    const size_t global_rows = vyl::console::rows().size();
    t_vylviewerbox *x = viewer();
    ASSERT_NE(nullptr, x);
    ASSERT_NE(vylwindow_global(), vylviewerbox_store(x));
    t_atom args[3];
    atom_setlong(args, 1);
    atom_setlong(args + 1, 2);
    atom_setfloat(args + 2, 2.5);
    // The selector is part of the text except for int, float and list, which show their values
    // alone: "hello" with 1 and 2 reads "hello 1 2", while "list" with all three atoms reads "1 2
    // 2.5". A selector without arguments is shown as itself.
    const struct {
        const char *selector;
        long argc;
        t_atom *argv;
    } messages[] = {{"hello", 2, args},   {"int", 1, args + 1}, {"float", 1, args + 2},
                    {"bang", 0, nullptr}, {"list", 3, args},    {"alone", 0, nullptr}};
    for (const auto &m : messages)
        object_method_typed(x, gensym(m.selector), m.argc, m.argv, nullptr);
    // One drain after all six messages, which also shows that they come out in the order in which
    // they were sent.
    vyl::console::drain(vylviewerbox_store(x));
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"hello 1 2", "2", "2.5", "bang", "1 2 2.5", "alone"}));
    for (Postrow *r : vylviewerbox_model(x)->shownRows())
        EXPECT_EQ(0, r->kind);
    EXPECT_EQ(global_rows, vyl::console::rows().size()) << "the Console shows nothing of it";
}

TEST_F(ConsoleViewer, RowColoursFollowTheKindAndTheRowsParity)
{
    t_vylviewerbox *x = viewer();
    // The position in this array fixes the test colour, so cases below can name an attribute and
    // have its value worked out from here.
    const char *attributes[] = {"bgcolor",    "stripe2",    "errorbg1",   "errorbg2", "warnbg1",
                                "warnbg2",    "posttext",   "errortext",  "warntext", "bugtext",
                                "postobject", "hilitetext", "selectionbg"};
    // Entry k gets (k + 1) / 20 in all four components: bgcolor 0.05, stripe2 0.10, up to
    // selectionbg 0.65. As no two entries share a value, comparing the red component is enough to
    // tell which attribute a colour came from.
    for (size_t k = 0; k < std::size(attributes); ++k) {
        t_atom rgba[4];
        for (int c = 0; c < 4; ++c)
            atom_setfloat(rgba + c, double(k + 1) / 20.0);
        object_attr_setvalueof(reinterpret_cast<t_object *>(x), gensym(attributes[k]), 4, rgba);
    }
    // The reverse of the loop above. A name that is not in the list gives -1, which matches none
    // of the colours set, so a misspelt case fails.
    auto red_of = [](const char *attribute, const char *const *names, size_t n) {
        for (size_t k = 0; k < n; ++k)
            if (std::string(names[k]) == attribute)
                return double(k + 1) / 20.0;
        return -1.0;
    };
    // Rows 0 to 7 get these kinds in order, so the index decides parity and kind at once: row 3 is
    // kind 2 on an odd row and takes warnbg2, row 4 is kind 2 on an even row and takes warnbg1.
    for (long kind : {0, 0, 0, 2, 2, 1, 3, 7})
        post(x, nullptr, kind, "row");
    // Row 6 is kind 3, which shares the warning background but has a text colour of its own. Row 7
    // has kind 7 and is coloured like a plain row. Row 99 does not exist, yet its odd index still
    // gives stripe2.
    const struct {
        long index;
        const char *background, *text, *name;
    } cases[] = {
        {0, "bgcolor", "posttext", "postobject"},  {3, "warnbg2", "warntext", "warntext"},
        {4, "warnbg1", "warntext", "warntext"},    {5, "errorbg2", "errortext", "errortext"},
        {6, "warnbg1", "bugtext", "bugtext"},      {7, "stripe2", "posttext", "postobject"},
        {99, "stripe2", "posttext", "postobject"}, // outside the list: kind 0
    };
    for (const auto &c : cases) {
        t_jrgba background{}, text{}, name{}, lit{};
        // The row index travels as a pointer-sized value, and the colour is written through the
        // last argument.
        object_method(x, gensym("background"), reinterpret_cast<void *>(c.index), &background);
        object_method(x, gensym("textcolor"), reinterpret_cast<void *>(c.index), &text);
        // Fills two colours in one call: the usual colour of the name and the one for a lit name,
        // which is hilitetext whatever the kind of the row.
        object_method(x, gensym("name_textcolor"), reinterpret_cast<void *>(c.index), &name, &lit);
        EXPECT_DOUBLE_EQ(red_of(c.background, attributes, std::size(attributes)), background.red) << c.index;
        EXPECT_DOUBLE_EQ(red_of(c.text, attributes, std::size(attributes)), text.red) << c.index;
        EXPECT_DOUBLE_EQ(red_of(c.name, attributes, std::size(attributes)), name.red) << c.index;
        EXPECT_DOUBLE_EQ(red_of("hilitetext", attributes, std::size(attributes)), lit.red) << c.index;
    }
}

TEST_F(ConsoleViewer, TheContextMenuOffersWhatTheRowAndSelectionAllow)
{
    // No view shows the box yet, so the component is asked for only after bare_view() below.
    t_vylviewerbox *x = viewer();
    t_object *view = bare_view();
    ASSERT_NE(nullptr, vylviewerbox_component(x)) << "the view shows the box's list";
    // Both objects post under the name "print". Choices that act on the row's object must
    // therefore compare objects: copying or deleting by name would also take the row of the other
    // one.
    Poster *printer = poster(patcher);
    Poster *other = poster(patcher);
    post(x, printer, 0, "bang");
    post(x, other, 0, "other");
    post(x, printer, 0, "bang");
    juce::IrregularListBox &list = vylviewerbox_component(x)->getListBox();

    // Shown twice with g_pick at 0, so nothing is carried out: first without a selection, then
    // with row 1 selected, which adds item 10. The row clicked need not be the selected one.
    object_method(x, gensym("contextmenu"), row(x, 0), nullptr, nullptr);
    list.selectRangeOfRows(1, 1, true);
    object_method(x, gensym("contextmenu"), row(x, 0), nullptr, nullptr);
    EXPECT_EQ(g_menus, (std::vector<std::vector<int>>{{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 10}}));
    list.deselectAllRows();

    // Item 4 copies the rows posted by the object of row 0, here rows 0 and 2, each ending in a
    // newline. The row of the other object between them is left out.
    g_pick = 4;
    object_method(x, gensym("contextmenu"), row(x, 0), nullptr, nullptr);
    EXPECT_EQ("print: bang\nprint: bang\n", g_clipboard);
    // Item 5 deletes by the same rule. It is opened on row 2, yet row 0 goes as well, and the row
    // "other" moves up to index 0 for the steps below.
    g_pick = 5;
    object_method(x, gensym("contextmenu"), row(x, 2), nullptr, nullptr);
    EXPECT_EQ(shown_texts(x), std::vector<std::string>{"other"}) << "exactly that object's rows go";

    // Its object freed and nothing selected: no menu at all; with a
    // selection, only the copy of the selection.
    g_menus.clear();
    // Taken off the list first, since the object is freed here and TearDown must not free it
    // again.
    owned.erase(std::find(owned.begin(), owned.end(), &other->ob));
    object_free(other);
    // The row outlives the object that posted it, so it can still be passed to the menu; the menu
    // has to notice that the object is gone.
    object_method(x, gensym("contextmenu"), row(x, 0), nullptr, nullptr);
    EXPECT_TRUE(g_menus.empty());
    list.selectRangeOfRows(0, 0, true);
    g_pick = 6;
    object_method(x, gensym("contextmenu"), row(x, 0), nullptr, nullptr);
    EXPECT_EQ(g_menus, (std::vector<std::vector<int>>{{6}}));
    // The name "print" was asked for while the object existed. It comes from the row, as the
    // object can no longer answer.
    EXPECT_EQ("print: other\n", g_clipboard) << "a row keeps the name it was posted under";
    object_free(view);
}

TEST_F(ConsoleViewer, ABurstOfPostsIsCountedAtOnceAndScrolledToOnceAFrame)
{
    // Without autoscroll the list would not follow new rows, and there would be no scrolling to
    // measure.
    t_vylviewerbox *x = viewer("@autoscroll 1");
    t_object *view = bare_view();
    juce::IrregularListBox &list = vylviewerbox_component(x)->getListBox();
    juce::Viewport &shown = *list.getViewport();
    // Lowest content line in view: the scroll offset plus the visible height. The last row is
    // fully shown and the list at its end when this equals the bottom of row 199.
    auto bottom_shown = [&shown] { return shown.getViewPositionY() + shown.getMaximumVisibleHeight(); };
    Poster *printer = poster(patcher);
    // The start of the burst is noted because the check for a pending scroll makes sense only
    // while less than 30 ms have passed. On a slow run that check is skipped instead of failing.
    const double began = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 200; i++)
        post(x, printer, 0, "flood");
    // Rows count from 0, so 199 is the last of 200. A list that had not yet counted them all could
    // not answer 199 as its selected row.
    list.selectRangeOfRows(199, 199, true);
    EXPECT_EQ(list.getLastRowSelected(), 199) << "the list counts every row at once";
    // Scrolled for the first row only, unless the burst outlasted a frame.
    if (juce::Time::getMillisecondCounterHiRes() - began < 30) {
        EXPECT_LT(bottom_shown(), list.getRowPosition(199, false).getBottom()) << "the burst waits for a frame";
    }
    // Running the message loop gives the delayed scroll its chance; 100 ms is well above the 30 ms
    // used as the bound for a frame.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(100);
    EXPECT_EQ(bottom_shown(), list.getRowPosition(199, false).getBottom()) << "the last of a burst shows";
    object_free(view);
}

TEST_F(ConsoleViewer, RowsDroppedPastTheLimitLeaveTheListWithItsSelection)
{
    // The limit holds for the whole process, not for this box alone, so it is put back at the end
    // of the test. The smallest limit, 1000, keeps the number of posts low.
    ASSERT_EQ(vylwindow_setrowlimit(VYLWINDOW_ROWLIMIT_MIN), KERNEL_ERR_NONE);
    t_vylviewerbox *x = viewer();
    t_object *view = bare_view();
    juce::IrregularListBox &list = vylviewerbox_component(x)->getListBox();
    Poster *printer = poster(patcher);
    // Fills the store exactly to the limit. Nothing is dropped yet, so row i still stands at index
    // i.
    for (int i = 0; i < VYLWINDOW_ROWLIMIT_MIN; i++)
        post(x, printer, 0, ("row " + std::to_string(i)).c_str());
    list.selectRangeOfRows(950, 950, true);
    // Row 1001 goes past the limit and rows 0 to 100 are dropped together. What stays is 899
    // numbered rows, this new one and the notice at the front, 901 in all.
    post(x, printer, 0, "one too many");
    const std::vector<std::string> shown = shown_texts(x);
    ASSERT_EQ(long(shown.size()), vylwindow_getsize(vylviewerbox_store(x))) << "the list shows the store as it is";
    EXPECT_EQ(shown.front(), "101 older rows were dropped: the Vyl Console keeps the newest 1000.");
    // Index 0 is now the notice, so the oldest row that was kept stands at index 1.
    EXPECT_EQ(shown[1], "row 101");
    EXPECT_EQ(shown.back(), "one too many");
    ASSERT_EQ(list.getSelectedRows().size(), 1);
    // The selected row moved from index 950 to 850: 101 rows left before it and the notice was
    // added. The text is compared, not the index, to show that the selection follows the row.
    EXPECT_EQ(shown.at(size_t(list.getLastRowSelected())), "row 950") << "the selection stays with its row";
    object_free(view);
    // Later tests count on the default limit, and the preferences test below reads it back.
    vylwindow_setrowlimit(VYLWINDOW_ROWLIMIT_DEFAULT);
}

// The calls work on the list of the component, so the box needs a view for them to have a
// selection to read.
TEST_F(ConsoleViewer, SelectionFunctionsReadTheListsSelection)
{
    t_vylviewerbox *x = viewer();
    t_object *view = bare_view();
    Poster *printer = poster(patcher);
    for (const char *text : {"one", "two", "three"})
        post(x, printer, 0, text);
    // A row without an object, which selecting by object has to leave out and selecting all has to
    // take in.
    post(x, nullptr, 0, "four");
    EXPECT_EQ(0, vylviewerbox_numselectedrows(x));
    EXPECT_EQ(nullptr, vylviewerbox_firstselected(x));
    EXPECT_EQ(nullptr, vylviewerbox_getselectedtext(x));

    vylviewerbox_selectbyreferent(x, &printer->ob);
    EXPECT_EQ(3, vylviewerbox_numselectedrows(x));
    // The text is allocated for the caller, who frees it with sysmem_freeptr. With nothing
    // selected the answer is null, as checked above.
    char *text = vylviewerbox_getselectedtext(x);
    EXPECT_STREQ("print: one\nprint: two\nprint: three\n", text);
    sysmem_freeptr(text);
    vylviewerbox_selectallrows(x);
    EXPECT_EQ(4, vylviewerbox_numselectedrows(x));
    EXPECT_EQ(row(x, 0), vylviewerbox_firstselected(x));

    // All four rows are still selected at this point. Clearing first leaves just rows 1 and 2, so
    // "one" and "four" survive the deletion.
    vylviewerbox_component(x)->getListBox().deselectAllRows();
    vylviewerbox_component(x)->getListBox().selectRangeOfRows(1, 2, true);
    vylviewerbox_deleteselectedrows(x);
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"one", "four"}));
    EXPECT_EQ(0, vylviewerbox_numselectedrows(x)) << "a clear drops the selection";
    object_free(view);
}

// The viewer reaches the highlight through its controller, that controller's root view and the
// current tab. Here one Host plays the first two, and a recording view stands at the end to note
// the calls that arrive.
TEST_F(ConsoleViewer, HoveringKeepsOneHighlightAndFadesItForAnotherPatcher)
{
    t_vylviewerbox *x = viewer();
    editorsupport::RecordingView *tab = editorsupport::recording_view_new(patcher);
    auto *host = make<Host>("consoleviewer_host");
    // The host names itself as root view, so the question for the current tab comes back to
    // host_currenttab.
    host->rootpatcherview = &host->ob;
    host->tab = &tab->ob;
    t_object *elsewhere = new_patcher();
    Poster *here = poster(patcher);
    Poster *there = poster(elsewhere);
    post(x, here, 0, "here");
    post(x, there, 0, "there");

    object_method(x, gensym("tinge"), here);
    EXPECT_TRUE(tab->calls->empty()) << "no controller, no highlight";
    vylviewerbox_setcontroller(x, &host->ob);
    // The pointer staying on rows of one object gives a single "tinge kept", not one for each
    // call. The object of the other patcher then causes a "fadetinge 1" and no highlight of its
    // own, so tinged still names the first object.
    for (int i = 0; i < 3; ++i)
        object_method(x, gensym("tinge"), here);
    object_method(x, gensym("tinge"), there);
    EXPECT_EQ(*tab->calls, (std::vector<std::string>{"tinge kept", "fadetinge 1"}));
    EXPECT_EQ(&here->ob, tab->tinged);

    object_method(x, gensym("selectionchanged"));
    EXPECT_EQ(1, host->refreshes);
    // Unhooked while host still exists; host is in owned and is freed in TearDown.
    vylviewerbox_setcontroller(x, nullptr);
    object_free(tab);
    // The poster names elsewhere in its "#P", so it is freed before that patcher.
    owned.erase(std::find(owned.begin(), owned.end(), &there->ob));
    object_free(there);
    object_free(elsewhere);
}

TEST_F(ConsoleViewer, DoubleClickingARowOpensAClosedSubpatcherThroughItsOwner)
{
    t_vylviewerbox *x = viewer();
    // This patcher has no view, so a double click cannot simply highlight the object and has to
    // ask the owner for a view.
    t_object *sub = new_patcher();
    auto *owner = make<Owner>("consoleviewer_owner");
    object_method(sub, gensym("setassoc"), owner);
    // Made without a patcher: it only has to be the view that the owner answers and to record what
    // is then sent to it.
    editorsupport::RecordingView *opened = editorsupport::recording_view_new(nullptr);
    owner->opens = &opened->ob;
    Poster *inside = poster(sub);
    post(x, inside, 0, "deep");

    // The argument is a row index, 0 for the only row, and not a pointer to the row.
    object_method(x, gensym("rowdoubleclicked"), reinterpret_cast<void *>(0));
    EXPECT_EQ(sub, owner->asked);
    EXPECT_EQ(*opened->calls, std::vector<std::string>{"tinge"}) << "a highlight that fades by itself";
    EXPECT_EQ(&inside->ob, opened->tinged);
    // An index past the end is ignored: the count below is still the one "tinge" from the double
    // click before.
    object_method(x, gensym("rowdoubleclicked"), reinterpret_cast<void *>(7)); // outside the list
    EXPECT_EQ(1u, opened->calls->size());

    // Without an owner and without a view nothing is opened when only a
    // visible patcher may show it.
    object_method(sub, gensym("setassoc"), nullptr);
    t_object *objects[] = {&inside->ob};
    object_show_ifvisible(1, objects, nullptr);
    // No view was opened as a side effect of asking.
    EXPECT_EQ(0, object_attr_getlong(sub, gensym("numviews")));
    // The two calls fail for different reasons: the first has an object but no patcher that is
    // already visible, the second has no object at all. Both answer null instead of reporting an
    // error.
    EXPECT_EQ(nullptr, object_reveal(&inside->ob, 0));
    EXPECT_EQ(nullptr, object_reveal(nullptr, 1));
    object_free(opened);
    // The poster goes first, as it still names sub as its patcher.
    owned.erase(std::find(owned.begin(), owned.end(), &inside->ob));
    object_free(inside);
    object_free(sub);
}

// The same call has two outcomes, depending on the object. One in a patcher with a shown view
// becomes a banner there and leaves the console alone; one without a patcher becomes a console row
// of kind 1.
TEST_F(ConsoleViewer, AnObtrusiveErrorIsABannerOfThePatcherElseAConsoleError)
{
    // A banner needs a shown view in a window frame.
    editorsupport::RecordingView *shown_view = editorsupport::recording_view_new(patcher);
    // Set by hand, since a recording view has no real window. The frame component just points back
    // at the view.
    shown_view->visible = 1;
    shown_view->framecomponent = shown_view;
    t_object *view = &shown_view->ob;
    t_object *placed = box("tui", 10, 10);
    const size_t before = vyl::console::rows().size();
    // Takes a format and arguments as printf does, so the banner holds the finished text "broken
    // 3".
    object_error_obtrusive(placed, "broken %d", 3);
    EXPECT_EQ(1, jpatcher_count_obtrusiveerrors(patcher));
    vyl::patcher::ObtrusiveError shown;
    ASSERT_TRUE(vyl::patcher::get_obtrusive_error(patcher, 0, shown));
    EXPECT_EQ("broken 3", shown.message);
    EXPECT_EQ(placed, shown.object);
    EXPECT_EQ(before, vyl::console::rows().size()) << "no console row of its own";

    // Without a "#P" there is no patcher that could carry the banner.
    Poster *loose = poster(nullptr);
    object_error_obtrusive(&loose->ob, "lost %s", "it");
    // Read again after the call, since the earlier count alone cannot show what the new last row
    // holds.
    std::vector<vyl::console::Row> rows = vyl::console::rows();
    ASSERT_EQ(before + 1, rows.size());
    EXPECT_EQ(1, rows.back().kind);
    EXPECT_EQ("lost it", rows.back().text);
    EXPECT_EQ(&loose->ob, rows.back().object);
    // Removes the banner while its patcher still exists, so that the test leaves no error behind
    // in it.
    jpatcher_clear_obtrusiveerror(patcher, 0);
    object_free(view);
}

TEST_F(ConsoleViewer, ConsolePreferencesKeepWhatTheyRefuse)
{
    // The preferences are attributes of the object bound to the symbol "vyl", so they are set and
    // read like those of any other object.
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(nullptr, app);
    auto floats = [](std::vector<double> values) {
        std::vector<t_atom> atoms(values.size());
        for (size_t i = 0; i < values.size(); ++i)
            atom_setfloat(&atoms[i], values[i]);
        return atoms;
    };
    // Starts from a count of 0 and a null pointer, so the call allocates the atoms and they are
    // freed here. A symbol is read as -1, which keeps the number of values right even for an
    // attribute that is not numeric.
    auto read = [&](const char *name) {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(app, gensym(name), &count, &atoms);
        std::vector<double> values;
        for (long i = 0; i < count; ++i)
            values.push_back(atom_gettype(atoms + i) == ATOMTYPE_SYM ? -1 : atom_getfloat(atoms + i));
        sysmem_freeptr(atoms);
        return values;
    };
    // The cases run in order on one shared object, and each sees what the ones before it left. A
    // value can be adjusted without an error, as a width of 50 that becomes 100 or a font size of
    // 0 that becomes 12, or answered with KERNEL_ERR_GENERIC, as a row limit of 999 that leaves
    // the default in place.
    const struct {
        const char *name;
        std::vector<double> set;
        t_kernel_err answer;
        std::vector<double> after;
    } cases[] = {
        {"vylwindow_rect", {10, 20, 50, 300}, KERNEL_ERR_NONE, {10, 20, 100, 300}},
        {"vylwindow_rect", {730, 100, 575, 480}, KERNEL_ERR_NONE, {730, 100, 575, 480}},
        {"vylwindow_queuesize", {5000}, KERNEL_ERR_GENERIC, {double(VYLWINDOW_QUEUESIZE_MIN)}},
        {"vylwindow_dequeuesize", {100}, KERNEL_ERR_GENERIC, {double(VYLWINDOW_DEQUEUESIZE_MIN)}},
        {"vylwindow_rowlimit", {999}, KERNEL_ERR_GENERIC, {double(VYLWINDOW_ROWLIMIT_DEFAULT)}},
        {"vylwindow_rowlimit", {250000}, KERNEL_ERR_NONE, {250000}},
        {"vylwindow_rowlimit", {double(VYLWINDOW_ROWLIMIT_DEFAULT)}, KERNEL_ERR_NONE, {double(VYLWINDOW_ROWLIMIT_DEFAULT)}},
        {"vylwindow_fontsize", {0}, KERNEL_ERR_NONE, {12}},
        {"vylwindow_showtime", {1}, KERNEL_ERR_NONE, {1}},
        {"vylwindow_showtime", {0}, KERNEL_ERR_NONE, {0}},
    };
    for (const auto &c : cases) {
        std::vector<t_atom> atoms = floats(c.set);
        // Both the answer and the stored value are checked, because an accepted value may still
        // differ from the one passed in.
        EXPECT_EQ(c.answer, object_attr_setvalueof(app, gensym(c.name), long(atoms.size()), atoms.data())) << c.name;
        EXPECT_EQ(c.after, read(c.name)) << c.name;
    }
    EXPECT_EQ(VYLWINDOW_QUEUESIZE_MIN, vylwindow_getqueuesize());
    object_attr_setsym(app, gensym("vylwindow_fontname"), gensym(""));
    EXPECT_EQ(gensym("Arial"), object_attr_getsym(app, gensym("vylwindow_fontname"))) << "an empty name is ignored";
}

TEST_F(ConsoleViewer, TheConsoleLocationIsTheOpenWindowsElseTheSavedOne)
{
    t_object *app = gensym("vyl")->s_thing;
    ASSERT_NE(nullptr, app);
    auto read = [app] {
        long count = 0;
        t_atom *atoms = nullptr;
        object_attr_getvalueof(app, gensym("vylwindow_rect"), &count, &atoms);
        std::vector<double> values;
        for (long i = 0; i < count; ++i)
            values.push_back(atom_getfloat(atoms + i));
        sysmem_freeptr(atoms);
        return values;
    };
    // The expected values are read instead of written down, since earlier tests may have changed
    // the saved rectangle.
    double saved[4];
    vylwindow_getsavedrect(saved);
    // The hook is shared by the whole process, so the former one is kept and put back at the end.
    auto *before = g_console_hooks.window_rect;
    // Static, because the hook is a plain function pointer and its lambda can capture nothing.
    static long open = 0;
    // Writes its rectangle in both cases and only varies the answer. The round with 0 thus shows
    // that the return value decides, and that what was written is dropped when no window is open.
    g_console_hooks.window_rect = [](double rect[4]) {
        const double shown[4] = {1, 2, 300, 400};
        std::copy(shown, shown + 4, rect);
        return open;
    };
    const std::vector<double> shown = {1, 2, 300, 400}, kept(saved, saved + 4);
    for (long state : {1L, 0L}) {
        open = state;
        EXPECT_EQ(state ? shown : kept, read()) << state;
    }
    g_console_hooks.window_rect = before;
}

// A sidebar Console controller over a fresh global store, its patcher
// shown in a view so that its viewer has rows to select.
class ConsoleController : public ConsoleViewer {
protected:
    // The controller brings its own patcher and viewer, which shows the global store. The tests
    // post with post_global() and act through command(), so rows go in and commands take effect
    // without any window.
    void SetUp() override
    {
        ConsoleViewer::SetUp();
        controller = vylwindowcontroller_new(1);
        ASSERT_NE(nullptr, controller);
        // The global store outlives each test; without this, rows of earlier tests would shift the
        // indexes and counts.
        object_method(controller, gensym("vylclearall"));
        view = bare_view(vylwindowcontroller_getpatcher(controller));
        x = vylwindowcontroller_getviewer(controller);
        ASSERT_NE(nullptr, x);
    }
    // The view shows the controller's patcher, so it goes before the controller. The posters are
    // freed last, by the base class.
    void TearDown() override
    {
        object_free(view);
        object_free(controller);
        ConsoleViewer::TearDown();
    }
    // Like post(), but into the global store, which is the one the controller's viewer reads.
    void post_global(Poster *from, long kind, const char *text)
    {
        vylwindow_poststring(vylwindow_global(), from ? &from->ob : nullptr, kind, 7, text);
        vyl::console::drain(vylwindow_global());
    }
    void command(const char *name)
    {
        object_method(controller, gensym(name));
    }
    // The method wants a folder as a path id, not as text. The id is obtained by splitting the
    // full path of a file that exists in that folder, and only name is then passed on as the file
    // to write.
    long saveto(const std::string &dir, const char *name)
    {
        t_pathid path = 0;
        char file[512] = "";
        std::ofstream(dir + "/probe").put('\n'); // the folder is named through a file in it
        EXPECT_EQ(0, path_frompathname((dir + "/probe").c_str(), &path, file));
        // The answer comes back in a pointer and is converted through an integer of the same size,
        // so that -1 keeps its sign.
        return long(reinterpret_cast<t_ptr_int>(
            object_method(controller, gensym("saveto"), const_cast<char *>(name), reinterpret_cast<void *>(path))));
    }

    t_vylwindowcontroller *controller = nullptr;
    t_object *view = nullptr;
    t_vylviewerbox *x = nullptr;
};

TEST_F(ConsoleController, ItsPatcherIsLockedAndHoldsTheGlobalViewerFillingTheView)
{
    // Hides the fixture's patcher, which is a different one: this is the patcher that holds the
    // viewer.
    t_object *patcher = vylwindowcontroller_getpatcher(controller);
    EXPECT_EQ(1, object_attr_getlong(patcher, gensym("locked")));
    EXPECT_EQ(vylwindow_global(), vylviewerbox_store(x));
    EXPECT_EQ(gensym("thevylviewer"), jbox_get_varname(reinterpret_cast<t_object *>(x)));
    EXPECT_EQ(1, object_attr_getlong(controller, gensym("now")));
    double saved[4];
    vylwindow_getsavedrect(saved);
    t_rect r;
    jbox_get_patching_rect(reinterpret_cast<t_object *>(x), &r);
    // The box starts at the origin and takes only the size of the saved window, elements 2 and 3;
    // where that window stood on the screen does not matter inside the patcher.
    EXPECT_EQ((std::vector<double>{0, 0, saved[2], saved[3]}), (std::vector<double>{r.x, r.y, r.width, r.height}));
    long count = 0;
    t_fourcc *types = nullptr;
    // The window asks the view, which asks its owner.
    object_attr_setobj(view, gensym("owner"), reinterpret_cast<t_object *>(controller));
    // The view has no file types of its own to offer here, so the answer shows that the question
    // was passed to the owner set above. The list is allocated for the caller and freed below.
    object_method(view, gensym("gettypelist"), &count, &types);
    ASSERT_EQ(1, count);
    EXPECT_EQ(t_fourcc(0x54455854), types[0]) << "TEXT";
    sysmem_freeptr(types);
    char extension[16] = "";
    object_method(view, gensym("getdefext"), extension);
    EXPECT_STREQ(".txt", extension);
}

TEST_F(ConsoleController, CommandsActOnTheSelectedRowsAndFlipTheViewOptions)
{
    Poster *printer = poster(patcher);
    for (const char *text : {"one", "two", "three"})
        post_global(printer, 0, text);
    // Copy and clear act on the selection alone. With none they do nothing, and clear in
    // particular must not be taken as "clear all".
    command("copy");
    EXPECT_EQ("", g_clipboard) << "nothing selected, nothing copied";
    command("clr");
    EXPECT_EQ(3u, shown_texts(x).size());
    vylviewerbox_component(x)->getListBox().selectRangeOfRows(1, 1, true);
    // Cut is a copy followed by a deletion of the same rows, so both the clipboard and the list
    // are checked.
    command("cut");
    EXPECT_EQ("print: two\n", g_clipboard);
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"one", "three"}));
    command("selectall");
    command("copy");
    EXPECT_EQ("print: one\nprint: three\n", g_clipboard);

    // Kind 1 makes this the only row that passes the errors filter. The filter just hides the
    // others: switching it off brings them back in their old order.
    post_global(printer, 1, "bad");
    const char before = *vylwindow_onlyerrorspref();
    command("showonlyerrors");
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"bad"}));
    command("showonlyerrors");
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"one", "three", "bad"}));
    EXPECT_EQ(before, *vylwindow_onlyerrorspref()) << "a sidebar keeps the preference";

    command("now");
    EXPECT_EQ(0, object_attr_getlong(controller, gensym("now")));
    command("now");
    EXPECT_EQ(1, object_attr_getlong(controller, gensym("now")));
    command("showtimestamps");
    EXPECT_TRUE(vylviewerbox_model(x)->showTimes);
    command("showtimestamps");
    EXPECT_FALSE(vylviewerbox_model(x)->showTimes);
    command("vylclearall");
    EXPECT_TRUE(shown_texts(x).empty());
}

// Three outcomes of saveto: nothing to write answers 0 and creates no file, a written file answers
// 0, and a failure answers -1 and posts an error to the console.
TEST_F(ConsoleController, SavingWritesTheShownRowsAsUtf8AndSaysWhenItCannot)
{
    TempHome home;
    const std::string dir = home.path();
    EXPECT_EQ(0, saveto(dir, "empty.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/empty.txt")) << "no rows, no file";

    // One character of two bytes and two of three bytes in UTF-8. The file must hold the same
    // bytes plus a newline, and as the row has no object, no name stands before them.
    post_global(nullptr, 0, "\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac");
    EXPECT_EQ(0, saveto(dir, "console.txt"));
    EXPECT_EQ("\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac\n", file_contents(dir + "/console.txt"));

    // A directory of the same name makes the write fail without relying on file permissions.
    std::filesystem::create_directory(dir + "/taken");
    EXPECT_EQ(-1, saveto(dir, "taken")) << "a folder stands where the file would go";
    EXPECT_TRUE(console_has("could not save taken"));
}

// A sidebar Console shown in its own view, whose window's current tab
// shows the test's patcher (named "sub"), with the stand-in text boxes.
class ConsoleSearchRows : public ConsoleViewer {
protected:
    // Unlike the fixture before, the view here is made by the controller through
    // vylwindowcontroller_vis, so TearDown frees the controller and not the view.
    void SetUp() override
    {
        ConsoleViewer::SetUp();
        editorsupport::search_row_boxes_init();
        // This name is what the Patcher menu and the search rows show for the test's patcher.
        object_attr_setsym(patcher, gensym("name"), gensym("sub"));
        controller = vylwindowcontroller_new(1);
        ASSERT_NE(nullptr, controller);
        object_method(controller, gensym("vylclearall"));
        view = vylwindowcontroller_vis(controller, 1);
        ASSERT_NE(nullptr, view);
        x = vylwindowcontroller_getviewer(controller);
        tab = editorsupport::recording_view_new(patcher);
        host = make<Host>("consoleviewer_host");
        host->tab = &tab->ob;
        // Makes the controller ask host for the current tab, so "this patcher" in the menus means
        // the patcher of tab.
        object_attr_setobj(controller, gensym("rootpatcherview"), &host->ob);
    }
    void TearDown() override
    {
        // The link is cut while host and tab are both still alive. The controller and tab are
        // freed next, and host only in the base class with the other owned objects.
        object_attr_setobj(controller, gensym("rootpatcherview"), nullptr);
        object_free(controller);
        object_free(tab);
        ConsoleViewer::TearDown();
    }
    void post_global(Poster *from, const char *text)
    {
        vylwindow_poststring(vylwindow_global(), from ? &from->ob : nullptr, 0, 7, text);
        vyl::console::drain(vylwindow_global());
    }
    t_rect rect_of(t_object *box)
    {
        t_rect r = {0, 0, 0, 0};
        jbox_get_patching_rect(box, &r);
        return r;
    }
    // The boxes of a class in the controller's patcher, top to bottom, then
    // left to right.
    std::vector<t_object *> boxes_of(const char *classname)
    {
        // Rows can be inserted between others, so the order in which the patcher holds its boxes
        // says nothing about their place. Sorting by position gives indexes that area() and
        // row_texts() can work with.
        std::vector<t_object *> found;
        for (t_object *b = jpatcher_get_firstobject(vylwindowcontroller_getpatcher(controller)); b;
             b = jbox_get_nextobject(b))
            if (object_classname(jbox_get_object(b)) == gensym(classname))
                found.push_back(b);
        std::sort(found.begin(), found.end(), [this](t_object *a, t_object *b) {
            // Pairs compare y first and x only when y is equal. Within a row the criterion and
            // value areas lie 4 below the strip and the icons 8 below, so the icons come after
            // both.
            return std::make_pair(rect_of(a).y, rect_of(a).x) < std::make_pair(rect_of(b).y, rect_of(b).x);
        });
        return found;
    }
    // Presses and releases a click area as the canvas does, the point by value.
    void click(t_object *area)
    {
        using Mouse = void (*)(t_object *, t_object *, t_pt, long);
        // The method is fetched and called through its real signature, because it takes the point
        // as a struct by value, which the pointer-sized arguments of object_method cannot carry.
        for (const char *selector : {"mousedown", "mouseup"})
            reinterpret_cast<Mouse>(reinterpret_cast<void *>(object_getmethod(area, gensym(selector))))(area, view,
                                                                                                        t_pt{1, 1}, 0);
    }
    // Row r's click areas: 0 criterion, 1 value, 2 minus, 3 plus.
    t_object *area(size_t r, size_t which)
    {
        // Four areas a row in sorted order: the minus of the second row, area(1, 2), is index 6.
        // The areas are looked up at each call, so indexes follow rows that were added or removed.
        return boxes_of("clickscreen").at(r * 4 + which);
    }
    // The texts shown by row r: criterion, "is", value.
    std::vector<std::string> row_texts(size_t r)
    {
        // Three texts a row, so row 1 has entries 3 to 5. With fewer boxes than expected the
        // result is shorter, and the comparison in the test fails without reading past the end.
        std::vector<t_object *> texts = boxes_of("comment");
        std::vector<std::string> shown;
        for (size_t i = r * 3; i < r * 3 + 3 && i < texts.size(); ++i)
            shown.push_back(editorsupport::shown_texts()[texts[i]].text);
        return shown;
    }
    // The pick has to be set before the click, because the menu opens and is answered while the
    // click is handled.
    void choose(size_t r, size_t which, int item)
    {
        g_pick = item;
        click(area(r, which));
    }

    t_vylwindowcontroller *controller = nullptr;
    t_object *view = nullptr;
    t_vylviewerbox *x = nullptr;
    editorsupport::RecordingView *tab = nullptr;
    Host *host = nullptr;
};

TEST_F(ConsoleSearchRows, ASidebarConsolesViewIsTheControllersAndStaysOutOfTheWindowList)
{
    EXPECT_EQ(reinterpret_cast<t_object *>(controller), object_attr_getobj(view, gensym("owner")));
    EXPECT_EQ(0, object_attr_getlong(view, gensym("listwindow")));
    EXPECT_EQ(view, object_attr_getobj(reinterpret_cast<t_object *>(controller), gensym("patcherview")));
    t_object *p = vylwindowcontroller_getpatcher(controller);
    EXPECT_EQ(gensym("vyl console"), object_attr_getsym(p, gensym("title"))) << "lower-cased in a sidebar";
    EXPECT_EQ(gensym("sidebarvylwindow"), object_attr_getsym(p, gensym("toolbarid")));
}

// A search row is 30 high and spans the top of the patcher. The viewer starts where the rows end
// and gives up that height, so two rows put it at y 60.
TEST_F(ConsoleSearchRows, RowsStackAboveTheViewerAndComeAndGoByTheirButtons)
{
    double width = 0, height = 0;
    ASSERT_TRUE(vylwindowcontroller_getviewsize(controller, &width, &height));
    const size_t posted = vyl::console::rows().size();
    object_method(controller, gensym("addsearchrow"));
    object_method(controller, gensym("addsearchrow"));
    EXPECT_EQ(posted, vyl::console::rows().size()) << "the boxes it cannot make are left out silently";
    ASSERT_EQ(2, vylwindowcontroller_searchrowcount(controller));
    t_rect viewer = rect_of(reinterpret_cast<t_object *>(x));
    EXPECT_EQ((std::vector<double>{0, 60, width, height - 60}),
              (std::vector<double>{viewer.x, viewer.y, viewer.width, viewer.height}));

    // Criterion at x 5, 4 below its strip, 20 high; the icons' areas 14 wide
    // at 8 below; the second row 30 lower.
    t_rect criterion = rect_of(area(1, 0)), minus = rect_of(area(1, 2)), plus = rect_of(area(1, 3));
    // Second row, so its strip starts at 30: the criterion is at 30 + 4 = 34 and the icons at 30 +
    // 8 = 38.
    EXPECT_EQ((std::vector<double>{5, 34, 20}), (std::vector<double>{criterion.x, criterion.y, criterion.height}));
    EXPECT_GE(criterion.width, 100);
    EXPECT_EQ((std::vector<double>{38, 14, 14}), (std::vector<double>{minus.y, minus.width, minus.height}));
    // The plus stands 8 to the right of the minus, which is 14 wide.
    EXPECT_DOUBLE_EQ(minus.x + 14 + 8, plus.x);
    EXPECT_EQ(row_texts(0), (std::vector<std::string>{"Class", "is", "Any"}));
    const editorsupport::ShownText shown = editorsupport::shown_texts()[boxes_of("comment").at(0)];
    EXPECT_EQ(long(std::lround(criterion.width - 4)), shown.width);
    EXPECT_EQ("  \u25be", shown.suffix);

    click(area(0, 3)); // plus: a row after the first
    EXPECT_EQ(3, vylwindowcontroller_searchrowcount(controller));
    // Kept only to compare addresses. The row is deleted by the time of that comparison, so the
    // pointer must not be followed.
    t_searchrow *first = vylwindowcontroller_searchrow(controller, 0);
    // The press comes from a box that belongs to the row being removed, so the row has to last
    // until the click has been handled. The deletion is therefore only queued.
    click(area(0, 2)); // minus: gone only after the event
    click(area(0, 2)); // a second press before it ran deletes nothing more
    EXPECT_EQ(3, vylwindowcontroller_searchrowcount(controller));
    // Runs the queued deletion. The two presses take the count from 3 to 2, not to 1.
    sched_dequeue();
    EXPECT_EQ(2, vylwindowcontroller_searchrowcount(controller));
    EXPECT_NE(first, vylwindowcontroller_searchrow(controller, 0));
    // Two rows are left with three texts each.
    EXPECT_EQ(6u, boxes_of("comment").size()) << "its boxes went with it";
    EXPECT_DOUBLE_EQ(60, rect_of(reinterpret_cast<t_object *>(x)).y);
}

TEST_F(ConsoleSearchRows, MenusChooseTheCriterionAndAValueThatMayFollowTheActivePatcher)
{
    t_object *other = new_patcher();
    object_attr_setsym(other, gensym("name"), gensym("other"));
    Poster *here = poster(patcher);
    Poster *there = poster(other);
    // Posts like the others but is freed before any menu opens. Its row stays in the store, yet
    // the Patcher filter for "sub" below shows "here" alone, and the Object menu does not list it.
    Poster *gone = poster(patcher);
    post_global(here, "here");
    post_global(there, "there");
    post_global(gone, "gone");
    owned.erase(std::find(owned.begin(), owned.end(), &gone->ob));
    object_free(gone);
    object_method(controller, gensym("addsearchrow"));
    object_method(controller, gensym("addsearchrow"));

    choose(0, 0, 2); // Patcher
    EXPECT_EQ(g_menu_texts.back(), (std::vector<std::string>{"Class", "Patcher", "Object"}));
    EXPECT_EQ(row_texts(0), (std::vector<std::string>{"Patcher", "is", "Any"})) << "the value starts over";
    // Item 2 stands for whatever patcher is active, although the row shows its present name "sub".
    // Item 3 names a fixed patcher, and that difference shows only when the tab changes.
    choose(0, 1, 2); // the active patcher
    EXPECT_EQ(g_menu_texts.back(), (std::vector<std::string>{"Any", "sub (this patcher)", "other"}));
    EXPECT_EQ(row_texts(0), (std::vector<std::string>{"Patcher", "is", "sub"}));
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"here"}));
    // The second row uses the same criterion with another value. Rows of one criterion widen the
    // result: a message passes when it matches either of them.
    choose(1, 0, 2);
    choose(1, 1, 3); // "other": does not follow
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"here", "there"})) << "one criterion: either patcher";

    // The sidebar's tab now shows "other": the first row follows it.
    editorsupport::RecordingView *next = editorsupport::recording_view_new(other);
    // Sent as the host would when its tab changes: the sender is the root view that the controller
    // knows, and the data is the new tab's view.
    object_method(controller, gensym("notify"), gensym("nobox"), gensym("activetabviewchanged"), &host->ob, &next->ob);
    EXPECT_EQ(row_texts(0), (std::vector<std::string>{"Patcher", "is", "other"}));
    // This row was set to "other" itself, so it reads as before. Both rows now ask for the same
    // patcher, and "here" drops out.
    EXPECT_EQ(row_texts(1), (std::vector<std::string>{"Patcher", "is", "other"}));
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"there"}));

    choose(1, 0, 3); // Object: freed objects are not offered
    g_pick = 0;
    click(area(1, 1));
    std::vector<std::string> offered = g_menu_texts.back();
    // "Any" must come first and is left out of the sort. The order of the objects after it is not
    // part of what is tested.
    std::sort(offered.begin() + 1, offered.end());
    EXPECT_EQ(offered,
              (std::vector<std::string>{"Any", "consoleviewer_poster (in other)", "consoleviewer_poster (in sub)"}));
    EXPECT_EQ(row_texts(1), (std::vector<std::string>{"Object", "is", "Any"})) << "a dismissed menu changes nothing";
    object_free(next);
    // The posters go before the patcher that one of them names, and leave owned so that TearDown
    // does not free them again.
    for (Poster *p : {here, there}) {
        owned.erase(std::find(owned.begin(), owned.end(), &p->ob));
        object_free(p);
    }
    object_free(other);
}

TEST_F(ConsoleSearchRows, ClassRowsCombineAndFilterByThisObjectLeavesOneObjectRow)
{
    // Same struct as the first class, hence the same obex offset, but another class name, so the
    // Class menu has two values to offer.
    t_class *second = make_class("consoleviewer_second", sizeof(Poster), offsetof(Poster, obex));
    class_register(gensym("nobox"), second);
    Poster *first = poster(patcher);
    auto *other = make<Poster>("consoleviewer_second");
    object_obex_store(other, gensym("#P"), patcher);
    post_global(first, "first");
    post_global(other, "second");
    post_global(nullptr, "nobody");
    object_method(controller, gensym("addsearchrow"));
    object_method(controller, gensym("addsearchrow"));
    choose(0, 1, 2);
    EXPECT_EQ(g_menu_texts.back(), (std::vector<std::string>{"Any", "consoleviewer_poster", "consoleviewer_second"}));
    // Two Class rows with different values let both objects through. The row posted without an
    // object has no class and matches neither.
    choose(1, 1, 3);
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"first", "second"}));

    // "Filter By This Object" of a row's context menu.
    g_pick = 3;
    // Row 1 of the filtered list is "second". Both Class rows are replaced by one Object row for
    // its poster, and with one row left the viewer moves up to y 30.
    object_method(x, gensym("contextmenu"), row(x, 1), nullptr, nullptr);
    ASSERT_EQ(1, vylwindowcontroller_searchrowcount(controller));
    EXPECT_EQ(row_texts(0), (std::vector<std::string>{"Object", "is", "consoleviewer_second"}));
    EXPECT_EQ(shown_texts(x), (std::vector<std::string>{"second"}));
    EXPECT_DOUBLE_EQ(30, rect_of(reinterpret_cast<t_object *>(x)).y);
}

TEST_F(ConsoleSearchRows, CommandStatesFollowTheSelectionAndTheToggles)
{
    Poster *printer = poster(patcher);
    post_global(printer, "one");
    post_global(nullptr, "two");
    // The state is the return value, while handled reports whether the controller knows the
    // command at all. It starts at 0, so a command that is not answered leaves it there.
    auto state = [this](const char *name) {
        t_atom_long handled = 0;
        auto enabled = long(
            reinterpret_cast<t_ptr_int>(object_method(controller, gensym("updatecommand"), gensym(name), &handled)));
        return std::pair<long, t_atom_long>{enabled, handled};
    };
    // Expected state with nothing selected, with row 0 and with row 1 selected. Row 1 has no
    // object, so it can be copied or cleared, but reveal has nothing to go to and stays off.
    const struct {
        const char *command;
        long nothing, own_row, loose_row;
    } cases[] = {
        {"copy", 0, 1, 1}, {"cut", 0, 1, 1},       {"clr", 0, 1, 1},          {"reveal", 0, 1, 0},
        {"now", 1, 1, 1},  {"selectall", 1, 1, 1}, {"addsearchrow", 1, 1, 1}, {"windsave", 1, 1, 1},
    };
    juce::IrregularListBox &list = vylviewerbox_component(x)->getListBox();
    // -1 stands for no selection; the loop clears the list each time so that one round does not
    // carry over into the next.
    for (int selected : {-1, 0, 1}) {
        list.deselectAllRows();
        if (selected >= 0)
            list.selectRangeOfRows(selected, selected, true);
        for (const auto &c : cases) {
            const long expected = selected < 0 ? c.nothing : selected == 0 ? c.own_row : c.loose_row;
            EXPECT_EQ(std::make_pair(expected, t_atom_long(1)), state(c.command)) << c.command << " " << selected;
        }
    }
    EXPECT_EQ(t_atom_long(0), state("nosuchcommand").second) << "other commands are the view's";

    long count = 0;
    t_atom *atoms = nullptr;
    list.deselectAllRows();
    // Without a selected row there is no box to name, and the attribute answers an error instead
    // of an empty success.
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_getvalueof(reinterpret_cast<t_object *>(controller),
                                                         gensym("selectedboxes"), &count, &atoms));
    sysmem_freeptr(atoms);
    owned.erase(std::find(owned.begin(), owned.end(), &printer->ob));
    object_free(printer);
}

} // namespace

// The Console in a window's sidebar: a view with a frame whose window
// records what it is asked, so that nothing reaches the screen.
class ConsoleSidebar : public ConsoleSearchRows {
protected:
    // Builds on the search row fixture, so there is a second Console besides the one in the
    // drawer: controller and x still mean the fixture's own, and sidebar_controller() gives the
    // one under test.
    void SetUp() override
    {
        ConsoleSearchRows::SetUp();
        window = new_patcher();
        root = view_of(window);
        ASSERT_NE(nullptr, root);
        ASSERT_NE(nullptr, rec(root)->patcherframe);
        // The view's window object is exchanged for a "testwind" that is made with the root view
        // as its argument. The old one is freed first, since the field is about to be overwritten.
        object_free(rec(root)->wind);
        t_atom self = obj_atom(root);
        rec(root)->wind = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("testwind"), 1, &self));
        drawer = rec(root)->drawercontroller;
    }
    void TearDown() override
    {
        // A test may free the root view itself, and must then set root to null. Otherwise the view
        // goes before the patcher it shows.
        if (root)
            object_free(root);
        object_free(window);
        ConsoleSearchRows::TearDown();
    }
    t_object *shown_in_drawer()
    {
        return object_attr_getobj(drawer, gensym("activeview"));
    }
    // Goes from the view in the drawer to its owner, the controller. The answer is null while the
    // drawer shows nothing.
    t_vylwindowcontroller *sidebar_controller()
    {
        t_object *shown = shown_in_drawer();
        return shown ? reinterpret_cast<t_vylwindowcontroller *>(object_attr_getobj(shown, gensym("owner"))) : nullptr;
    }

    t_object *window = nullptr; // the patcher the window shows
    t_object *root = nullptr;
    t_object *drawer = nullptr;
};

TEST_F(ConsoleSidebar, ShowingAnObjectsOutputOpensTheSidebarConsoleFilteredToIt)
{
    // Belongs to the patcher shown by root, so that is the window whose sidebar has to open.
    Poster *mine = poster(window);
    post_global(mine, "mine");
    post_global(nullptr, "other");
    vylwindow_showoutput(&mine->ob);

    EXPECT_TRUE(rec(root)->patcherframe->isDrawerOpen());
    EXPECT_EQ(gensym("Vyl"), object_attr_getsym(drawer, gensym("activeviewname")));
    t_vylwindowcontroller *console = sidebar_controller();
    ASSERT_NE(nullptr, console);
    EXPECT_EQ(gensym("vylwindowcontroller"), object_classname(console));
    EXPECT_EQ(1, rec(shown_in_drawer())->visible);
    // In the drawer the Console works in the root view's window.
    EXPECT_EQ(root, object_attr_getobj(reinterpret_cast<t_object *>(console), gensym("rootpatcherview")));
    // The filter is an ordinary search row, so the row without an object disappears and only
    // "mine" is left.
    EXPECT_EQ(1, vylwindowcontroller_searchrowcount(console));
    EXPECT_EQ(shown_texts(vylwindowcontroller_getviewer(console)), (std::vector<std::string>{"mine"}));

    // Asked again, the same Console answers, from the root or a tab.
    t_object *first = shown_in_drawer();
    // A second view of the same patcher that is given the window of root, as a tab would be.
    // Asking through it must find the Console that is already open, not make another.
    t_object *tab = view_of(window, {sym_atom("jwind"), obj_atom(rec(root)->wind)});
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(vylwindowcontroller_getpatcher(console), object_method(tab, gensym("keepopenvylsidebar")));
    EXPECT_EQ(first, shown_in_drawer());
    object_free(tab);
    // The poster goes before the patcher it names.
    owned.erase(std::find(owned.begin(), owned.end(), &mine->ob));
    object_free(mine);
}

TEST_F(ConsoleSidebar, ClosingTheSidebarHidesTheConsoleAndTheWindowsViewFreesIt)
{
    // Counts the views that exist with root in place but without a Console in its drawer; the
    // later counts are relative to this.
    const long before = vyl::editor::view::instances();
    ASSERT_NE(nullptr, object_method(root, gensym("keepopenvylsidebar")));
    t_object *console = shown_in_drawer();
    ASSERT_NE(nullptr, console);
    EXPECT_EQ(before + 1, vyl::editor::view::instances());

    object_method(root, gensym("closesidebar"));
    EXPECT_FALSE(rec(root)->patcherframe->isDrawerOpen());
    // Closing hides the view and does not free it, which is what lets the drawer come back with
    // the same Console below.
    EXPECT_EQ(0, rec(console)->visible);
    EXPECT_EQ(1, rec(root)->active) << "the window's view takes the commands again";

    // Opened without a view, the drawer shows the tab it showed last.
    object_method(root, gensym("opendrawerwithpatcherview"), nullptr);
    EXPECT_TRUE(rec(root)->patcherframe->isDrawerOpen());
    EXPECT_EQ(1, rec(console)->visible);

    object_free(root);
    // Tells TearDown that the view is already gone.
    root = nullptr;
    // One less than at the start: root was part of that count, and the Console view added since
    // has gone with it.
    EXPECT_EQ(before - 1, vyl::editor::view::instances()) << "the root and its sidebar Console are gone";
}

TEST_F(ConsoleSidebar, AViewWithoutAFrameKeepsNoSidebar)
{
    t_object *bare = bare_view();
    EXPECT_EQ(nullptr, object_method(bare, gensym("keepopenvylsidebar")));
    object_free(bare);
    // The drawer of the window is untouched by the request to a view outside it.
    EXPECT_EQ(nullptr, shown_in_drawer());
}

TEST_F(ConsoleSidebar, HoveringRowsTingesTheWindowsBoxOnceAndAnotherPatchersObjectFadesIt)
{
    // A real box in the window, since the highlight checked here is a component placed over it and
    // not a recorded call.
    t_object *box = editorsupport::make_test_box(window, "tui", 20, 20, 60, 30);
    ASSERT_NE(nullptr, box);
    // The rows name the object inside the box, while the highlight belongs to the box, so the two
    // must not be mixed up.
    t_object *object = jbox_get_object(box);
    t_object *elsewhere = new_patcher();
    Poster *there = poster(elsewhere);
    // Rows name the objects that posted them.
    vylwindow_poststring(vylwindow_global(), object, 0, 7, "in the window");
    post_global(there, "elsewhere");
    ASSERT_NE(nullptr, object_method(root, gensym("keepopenvylsidebar")));
    t_vylviewerbox *sidebar = vylwindowcontroller_getviewer(sidebar_controller());
    // Counts the highlights as components in the tools layer of the root view, adding 1 for each
    // child of that type.
    auto tinges = [this] {
        int count = 0;
        for (juce::Component *c : rec(root)->patchercomponent->getToolsLayer()->getChildren())
            count += dynamic_cast<vyl::editor::TingeComponent *>(c) != nullptr;
        return count;
    };
    // Three hovers in a row keep one component; a new one for each would give 3.
    for (int i = 0; i < 3; ++i)
        object_method(sidebar, gensym("tinge"), object);
    EXPECT_EQ(1, tinges());
    object_method(sidebar, gensym("tinge"), &there->ob);
    EXPECT_EQ(0, tinges()) << "a row of another patcher's object fades the highlight";
    owned.erase(std::find(owned.begin(), owned.end(), &there->ob));
    object_free(there);
    object_free(elsewhere);
}

TEST_F(ConsoleController, TheFontPanelStartsFromTheConsoleFontAndItsChangeReachesTheRows)
{
    // The controller is at once the client of the font panel and its own font target, so a change
    // made in the panel comes back to this object.
    auto *client = reinterpret_cast<t_object *>(controller);
    EXPECT_EQ(1, object_attr_getlong(client, gensym("fontpanel_isclientwindow")));
    EXPECT_EQ(client, object_attr_getobj(client, gensym("fonttarget")));
    EXPECT_EQ(vylwindow_getfontname(), object_attr_getsym(client, gensym("fontname")));
    EXPECT_DOUBLE_EQ(double(vylwindow_getfontsize()), object_attr_getfloat(client, gensym("fontsize")));

    t_symbol *consolefont = vylwindow_getfontname();
    // Storing the choice and applying it are two steps: the font reaches the rows with the
    // fontinfochanged message that follows.
    fontpanel_clientwindow_setfontinfo(client, gensym("Courier New"), 0, 15);
    object_method(client, gensym("fontinfochanged"));
    juce::Font shown = vylviewerbox_model(x)->getFont();
    EXPECT_EQ("Courier New", shown.getTypefaceName().toStdString());
    // The height is compared in points, the unit of the size set above, with a small tolerance for
    // the conversion.
    EXPECT_NEAR(15.0, shown.getHeightInPoints(), 0.01);
    EXPECT_EQ(consolefont, vylwindow_getfontname()) << "a sidebar Console leaves the console font as it was";
    // Puts the console font back into the client's font info, which was changed above to a font
    // used by this test alone.
    fontpanel_clientwindow_setfontinfo(client, consolefont, 0, double(vylwindow_getfontsize()));
}
