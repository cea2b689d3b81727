// The reference sidebar "refbarwindow" beside a stand-in patcher view,
// over pages on a temporary search path: following the view's selection,
// the digest line and title, the history, the details of a list row, the
// details pane's links and documents, and the pane switched off.
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "learning_test_objects.h"
#include "log_capture.h"
#include "patcher_fixtures.h"
#include "refpage_fixtures.h"
#include "sidebar_views.h"
#include "vyl/attr_attr.h"
#include "vyl/internal/markup_box.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/internal/refbar.h"
#include "vyl/internal/refpage_hooks.h"
#include "vyl/internal/startup.h"

namespace {

using editorsupport::FakeView;
using editorsupport::TargetView;

// The arguments go into the XML as they are, so any markup characters in them must already be
// escaped. The description "About " plus the name lets a test tell from the details pane which
// page was used.
std::string page_of(const char *name, const char *digest, const std::string &more = "")
{
    return std::string("<refpage name=\"") + name + "\"><digest>" + digest + "</digest><description>About " + name +
           "</description>" + more + "</refpage>";
}

class RefbarWindow : public patchertest::PatcherTest {
protected:
    // The sidebar's patcher contains comment, markup and refbar boxes, so their classes are
    // registered before a sidebar is made. The two w48 box classes give the selection test real
    // boxes whose class names match pages.
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        startup_application();
        juce::MessageManager::getInstance();
        panelboxes_initclass();
        markup_initclass();
        refbar_initclass();
        refbarwindow_initclass();
        editorsupport::fake_views();
        patchertest::box_class("w48print");
        patchertest::box_class("w48pack");
    }

    void SetUp() override
    {
        PatcherTest::SetUp();
        pages = std::make_unique<TempPages>(home);
        // The display name holds escaped quotes and 600 further characters, for the test on
        // escaping and length. The empty description in the next page is there for the test on
        // falling back to the digest.
        pages->page("w48print", page_of("w48print", "Print messages",
                                     "<seealsos><seealso name=\"w48other\" displayname=\"Say &quot;hi&quot;" +
                                         std::string(600, 'n') + "\"/></seealsos>"));
        pages->page("w48pack", page_of("w48pack", "Combine into a list",
                                    "<methods><method name=\"list\"><digest>Pack a list</digest>"
                                    "<description></description></method></methods>"));
        pages->page("w48other", page_of("w48other", "The other one"));
        pages->file("w48intro.vylvig.xml", "<vignette/>");
        learningtest::documents_shown().clear();
        owner = static_cast<TargetView *>(object_alloc(editorsupport::target_class()));
        owner->selected = new std::vector<t_object *>;
        owner->patcher = patcher;
        object_attr_setobj(gensym("vyl")->s_thing, gensym("activewindow"), &owner->ob);
    }

    void TearDown() override
    {
        // The sidebar was created with a pointer to the owner, so it is freed first. A test that
        // has already freed it sets the pointer to null to skip this step.
        if (sidebar)
            object_free(sidebar);
        object_attr_setobj(gensym("vyl")->s_thing, gensym("activewindow"), nullptr);
        object_free(&owner->ob);
        PatcherTest::TearDown();
        pages.reset();
    }

    /* The sidebar in the owner's drawer, as the Reference tab makes it. */
    void open(const char *name = "")
    {
        // The order of the arguments is fixed: the object's name, an empty symbol, a zero and the
        // owning view. With an empty name the sidebar opens on no particular object and the test
        // drives it through the selection.
        t_atom args[4];
        atom_setsym(args, gensym(name));
        atom_setsym(args + 1, gensym(""));
        atom_setlong(args + 2, 0);
        atom_setobj(args + 3, &owner->ob);
        sidebar = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("refbarwindow"), 4, args));
        ASSERT_NE(sidebar, nullptr);
        view = static_cast<t_object *>(object_method(sidebar, gensym("makepatcherview"), reinterpret_cast<void *>(1)));
        ASSERT_NE(view, nullptr);
        // Making the view also has to register it with the owner as its docked view.
        EXPECT_EQ(owner->docview, view);
    }

    // The cast relies on fake_views() having supplied the view class, and on open() having stored
    // a view. It does not use the sidebar pointer, so it still works after a test has cleared
    // that.
    t_object *sidebar_patcher() { return reinterpret_cast<FakeView *>(view)->patcher; }

    /* The first box of the sidebar patcher of the class. */
    t_object *box_of(const char *classname)
    {
        for (t_object *b = jpatcher_get_firstobject(sidebar_patcher()); b; b = jbox_get_nextobject(b))
            if (jbox_get_vylclass(b) == gensym(classname))
                return b;
        return nullptr;
    }

    std::string digest_line()
    {
        t_symbol *text = object_attr_getsym(jbox_get_object(box_of("comment")), gensym("text"));
        return text ? text->s_name : "";
    }

    std::string title() { return object_attr_getsym(sidebar_patcher(), gensym("title"))->s_name; }

    std::string details()
    {
        long length = 0;
        char *t = nullptr;
        // The text arrives in a buffer that the caller must release, so it is copied into a string
        // first. A missing text reads as an empty string.
        object_method(jbox_get_object(box_of("markup")), gensym("getattrtext"), gensym("text"), &length, &t);
        std::string out = t ? t : "";
        sysmem_freeptr(t);
        return out;
    }

    void select(std::vector<t_object *> boxes)
    {
        std::vector<t_atom> atoms(boxes.size());
        for (size_t i = 0; i < boxes.size(); ++i)
            atom_setobj(&atoms[i], boxes[i]);
        // Only the owner's attribute is set and the sidebar is never called directly, so a test
        // that sees new content has shown that the sidebar follows its owner. An empty vector sets
        // a list of zero atoms, meaning nothing is selected.
        object_attr_setvalueof(&owner->ob, gensym("selectedboxes"), long(atoms.size()), atoms.data());
    }

    void link(const std::string &href)
    {
        long count = 0;
        t_atom *atoms = nullptr;
        // The link text is split into atoms, so "object w48pack" becomes two symbols. The count is
        // passed as a pointer-sized value, and the atoms stay allocated until the call has
        // returned.
        atom_setparse(&count, &atoms, href.c_str());
        object_method(sidebar, gensym("linkaction"), reinterpret_cast<void *>(count), atoms);
        sysmem_freeptr(atoms);
    }

    bool enabled(const char *command) { return object_commandenabled(sidebar, gensym(command)) != 0; }

    void run(const char *command) { object_handlecommand(sidebar, gensym(command), nullptr, nullptr, nullptr); }

    double list_height()
    {
        t_rect r = {};
        jbox_get_patching_rect(box_of("refbar"), &r);
        return r.height;
    }

    TempHome home;
    std::unique_ptr<TempPages> pages;
    TargetView *owner = nullptr;
    t_object *sidebar = nullptr;
    t_object *view = nullptr;
};

} // namespace

TEST_F(RefbarWindow, OneSelectedBoxIsShownAndTwoKeepIt)
{
    // Interface boxes of two test classes, each its own object.
    t_object *print = make_text("@vylclass w48print @patching_rect 0 0 40 20");
    t_object *pack = make_text("@vylclass w48pack @patching_rect 0 50 40 20");
    open();
    select({print});
    EXPECT_EQ(digest_line(), "Print messages");
    EXPECT_EQ(title(), "w48print reference");
    EXPECT_NE(details().find("About w48print"), std::string::npos) << details();
    // Two boxes name no single object, so the page for w48print stays. Selecting one box again
    // afterwards shows that the sidebar is still following.
    select({print, pack});
    EXPECT_EQ(title(), "w48print reference");
    select({pack});
    EXPECT_EQ(title(), "w48pack reference");
    EXPECT_EQ(digest_line(), "Combine into a list");
}

TEST_F(RefbarWindow, BackAndForwardFollowWhatWasShown)
{
    open("w48print");
    EXPECT_FALSE(enabled("refbar_back"));
    // The history runs as follows: print is shown, the link shows pack with print behind it, and
    // back returns to print with pack ahead. Forward and back repeat that, then the link to
    // w48other keeps print behind it and drops pack.
    link("object w48pack");
    EXPECT_EQ(title(), "w48pack reference");
    EXPECT_TRUE(enabled("refbar_back"));
    run("refbar_back");
    EXPECT_EQ(title(), "w48print reference");
    EXPECT_TRUE(enabled("refbar_fwd"));
    EXPECT_FALSE(enabled("refbar_back"));
    run("refbar_fwd");
    EXPECT_EQ(title(), "w48pack reference");
    run("refbar_back");
    link("object w48other");
    EXPECT_EQ(title(), "w48other reference");
    EXPECT_FALSE(enabled("refbar_fwd")) << "a new object empties the forward history";
    EXPECT_TRUE(enabled("refbar_back"));
}

TEST_F(RefbarWindow, AnUnknownObjectKeepsWhatIsShown)
{
    open("w48print");
    // Title and digest line are both checked, since a switch that failed halfway could change one
    // and leave the other.
    link("object w48nosuch");
    EXPECT_EQ(title(), "w48print reference");
    EXPECT_EQ(digest_line(), "Print messages");
}

TEST_F(RefbarWindow, ARowsDetailsFallBackFromAnEmptyDescription)
{
    open("w48pack");
    t_atom pair[2];
    atom_setsym(pair, gensym("methods"));
    atom_setsym(pair + 1, gensym("list"));
    // Setting the attribute on the list box stands for a click on a row. The "list" method has an
    // empty description element, which must count as none so that its digest follows the bold
    // name.
    object_attr_setvalueof(jbox_get_object(box_of("refbar")), gensym("selecteditem"), 2, pair);
    EXPECT_EQ(details(), "<b>list</b><br /> Pack a list");
}

TEST_F(RefbarWindow, TitlesAreEscapedInsideAttributesAndNeverCut)
{
    // A see-also entry whose display name holds quotes and 600 more
    // characters: the link's attributes stay well formed, the header whole.
    open("w48print");
    t_atom pair[2];
    atom_setsym(pair, gensym("seealsos"));
    atom_setsym(pair + 1, gensym("w48other"));
    object_attr_setvalueof(jbox_get_object(box_of("refbar")), gensym("selecteditem"), 2, pair);
    // The page's parser turns the entities into plain quotes, so the sidebar has to escape them
    // again. The name is then 608 characters long and appears twice, in the attribute and as the
    // link's text, so the result is well over 1200 characters.
    const std::string shown = "Say &quot;hi&quot;" + std::string(600, 'n');
    EXPECT_EQ(details(), "<link type=\"refpage\" name=\"w48other\" display=\"" + shown + "\">" + shown +
                             "</link><br /> <description>About w48other</description>");
}

TEST_F(RefbarWindow, LinksShowObjectsAndOpenDocumentsOnTheSearchPath)
{
    open("w48print");
    link("object w48other");
    EXPECT_EQ(title(), "w48other reference");
    t_object *app = learningtest::new_document_app();
    t_object *saved = gensym("vyl")->s_thing;
    // The recording object is in place just for the two document links. The second names a file
    // that does not exist on the search path, so one entry is expected, with the full path of the
    // file found.
    gensym("vyl")->s_thing = app;
    link("link type vignette name w48intro");
    link("link type vignette name w48absent");
    gensym("vyl")->s_thing = saved;
    object_free(app);
    ASSERT_EQ(learningtest::documents_shown().size(), 1u);
    EXPECT_EQ(learningtest::documents_shown()[0], pages->folder + "/w48intro.vylvig.xml");
    link("link type refpage name w48pack display Packer");
    EXPECT_EQ(title(), "Packer reference") << "a refpage link shows its display name with the named page";
    EXPECT_EQ(digest_line(), "Combine into a list");
}

TEST_F(RefbarWindow, SwitchingOffTheDetailsHidesThemAndLengthensTheList)
{
    open("w48print");
    const double with = list_height();
    object_attr_setlong(sidebar, gensym("showdetails"), 0);
    // The list grows by 120 when the pane is hidden, and switching the pane on again must give
    // back exactly the earlier height. The markup box stays in the patcher and is merely hidden,
    // so box_of() still finds it.
    EXPECT_DOUBLE_EQ(list_height(), with + 120);
    EXPECT_EQ(object_attr_getlong(box_of("markup"), gensym("hidden")), 1);
    object_attr_setlong(sidebar, gensym("showdetails"), 1);
    EXPECT_DOUBLE_EQ(list_height(), with);
    EXPECT_EQ(object_attr_getlong(box_of("markup"), gensym("hidden")), 0);
}

// Closing the sidebar frees its patcher, which frees the sidebar (the
// sanitizer builds see a leak or a late use).
TEST_F(RefbarWindow, ClosingItsPatcherFreesTheSidebar)
{
    open("w48print");
    // The pointer is cleared first because freeing the patcher also frees the sidebar, and
    // TearDown would otherwise free it a second time.
    sidebar = nullptr;
    object_free(sidebar_patcher());
}

// In a patcher of another namespace with nothing selected, the sidebar
// lists the namespace's operators (its dictionary bound to its name); a
// chosen operator's details come from its page in that namespace.
TEST_F(RefbarWindow, ACodeGenerationPatcherWithNothingSelectedListsItsOperators)
{
    t_symbol *space = gensym("w48.zyv");
    t_dictionary *ops = dictionary_fromjson(R"({"Math":{"w48other":{}}})");
    // The sidebar finds the operators through the object bound to the namespace's symbol, so the
    // binding and the patcher's namespace are both set before it opens.
    space->s_thing = reinterpret_cast<t_object *>(ops);
    object_attr_setsym(patcher, gensym("classnamespace"), space);
    open();
    select({});
    EXPECT_EQ(digest_line(), "operator list");
    long count = 0;
    t_symbol **keys = nullptr;
    object_method(jbox_get_object(box_of("refbar")), gensym("getcategories"), &count, &keys);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(keys[0]->s_name, "Math");
    sysmem_freeptr(keys);
    t_atom pair[2];
    // For operators the first atom is the dictionary's own category name, "Math", where a class
    // page uses a key such as "methods". The operator's entry is empty, so the details must come
    // from its page.
    atom_setsym(pair, gensym("Math"));
    atom_setsym(pair + 1, gensym("w48other"));
    object_attr_setvalueof(jbox_get_object(box_of("refbar")), gensym("selecteditem"), 2, pair);
    EXPECT_EQ(details(), "<o>w48other</o><br /> <description>About w48other</description>");
    // The symbol outlives this test, so it is unbound before the dictionary is freed, and the
    // patcher goes back to the "box" namespace first so that nothing looks the operators up again.
    object_attr_setsym(patcher, gensym("classnamespace"), gensym("box"));
    space->s_thing = nullptr;
    object_free(ops);
}
