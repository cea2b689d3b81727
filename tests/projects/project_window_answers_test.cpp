// What a project answers its window: the item and header menus and their
// actions (Update Dependencies rewriting a legacy patcher file, and never
// over another file), the details pane's text, the window's layout with
// and without the details pane, dropped files by category, the commands'
// enables and check marks, and building the project into a collective,
// which says it succeeded only when it did.
#include "project_fixtures.h"

#include <filesystem>

#include "project_internal.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/path.h"
#include "vyl/internal/projects_hooks.h"
#include "vyl/internal/types.h"

namespace projectwindowtest {

using namespace projecttest;
namespace fs = std::filesystem;

// A box of the window as far as the layout sees it.
struct LayoutBox {
    // The object header has to come first, because the boxes are cast between LayoutBox and
    // t_object in both directions.
    t_object ob;
    // Left, top, width and height, as the layout test reads them.
    double rect[4];
    t_atom_long hidden;
};

t_object *layout_box()
{
    // Built on the first call only, so the class is registered once however many boxes and tests
    // ask for one.
    static t_class *c = [] {
        t_class *k = class_new("projecttest_layoutbox", nullptr, nullptr, sizeof(LayoutBox), nullptr, 0, 0);
        class_addattr(k, attr_offset_array_new("patching_rect", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                               long(offsetof(LayoutBox, rect))));
        class_addattr(k, attr_offset_new("hidden", gensym("long"), 0, nullptr, nullptr, long(offsetof(LayoutBox, hidden))));
        // The same offset as patching_rect: a write through either attribute name lands in the one
        // array the tests read.
        class_addattr(k, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                               long(offsetof(LayoutBox, rect))));
        class_register(gensym("nobox"), k);
        return k;
    }();
    // The class has no constructor, so the box is allocated directly instead of being made by
    // name.
    return static_cast<t_object *>(object_alloc(c));
}

// The collective hooks append here. It outlives a single test, so SetUp empties it.
std::vector<std::string> s_collected;
long s_states = 0;

// Serves as the hook that loads a patcher from disk: it reads the file as a dictionary and builds
// a jpatcher from it. A file that can't be read gives null.
t_object *load_patcher(char *name, short folder, uint32_t)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, folder, &d) != KERNEL_ERR_NONE || !d)
        return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    auto *p = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &arg));
    // This function owns the dictionary and only lends it to the constructor, so it is freed
    // whether or not a patcher was made.
    object_free(d);
    return p;
}

// A drag inside the application: its first object, whose name and role it
// carries.
struct Dragged {
    t_object ob;
    t_symbol *name;
    t_symbol *dragrole;
};
// Points to its first object without owning it. The class has no free method, so a test frees the
// drag and the dragged object separately.
struct Drag {
    t_object ob;
    t_object *first;
};

// Makes an object that can be dragged. The name is asked for by a method and the role is read as
// an attribute, so it needs both.
t_object *dragged(const char *name, const char *role)
{
    static t_class *c = [] {
        t_class *k = class_new("projecttest_dragged", nullptr, nullptr, sizeof(Dragged), nullptr, 0, 0);
        // The plus sign turns the lambda into a plain function pointer, which works only while it
        // captures nothing. The name goes out through the pointer, not as the return value.
        class_addmethod(k, as_method(+[](Dragged *x, t_symbol **out) { *out = x->name; }), "getname", ATOMTYPE_CANT, 0);
        class_addattr(k, attr_offset_new("dragrole", gensym("symbol"), 0, nullptr, nullptr, long(offsetof(Dragged, dragrole))));
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *x = static_cast<Dragged *>(object_alloc(c));
    x->name = gensym(name);
    x->dragrole = gensym(role);
    return &x->ob;
}

// Wraps one object as a drag. It answers the two questions the tests need: which object is at an
// index, and whether the role matches.
t_object *drag_of(t_object *first)
{
    static t_class *c = [] {
        t_class *k = class_new("projecttest_drag", nullptr, nullptr, sizeof(Drag), nullptr, 0, 0);
        // The drag holds one object: index 0 gives it and any other index gives null, which ends a
        // walk over the objects.
        class_addmethod(k, as_method(+[](Drag *x, t_ptr_int n) -> void * { return n == 0 ? x->first : nullptr; }),
                        "getobject", ATOMTYPE_CANT, 0);
        // Roles are compared as symbol pointers, which works because gensym gives the same symbol
        // for the same text. The yes or no is sent back as 1 or 0 inside a pointer.
        class_addmethod(k, as_method(+[](Drag *x, t_symbol *role, t_ptr_int) -> void * {
                            return reinterpret_cast<void *>(
                                t_ptr_int(object_attr_getsym(x->first, gensym("dragrole")) == role));
                        }),
                        "matchdragrole", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    auto *x = static_cast<Drag *>(object_alloc(c));
    x->first = first;
    return &x->ob;
}

// Gives each test the same project on disk with one item in each state that matters: a patcher
// opened on load, a plain patcher, a missing one, a local sound and a sound taken from outside the
// project.
class ProjectWindowAnswers : public ProjectTest {
protected:
    void SetUp() override
    {
        ProjectTest::SetUp();
        // The hooks are global, so they are emptied before the one loader is set. The collective
        // test relies on there being no collective writer at this point.
        g_projects_hooks = {};
        g_projects_hooks.fileload = load_patcher;
        s_collected.clear();
        home.file("Song/patchers/main.vylpat", "{\"patcher\":{\"boxes\":[]}}");
        home.file("Song/patchers/x.pat", "{\"patcher\":{\"boxes\":[]}}");
        home.file("Song/media/loop.wav", "RIFF loop");
        home.file("Song/media/shared.wav", "RIFF mine");
        // The same name as the file in Song/media but with other contents. With App on the search
        // path, the item marked "local":0 can take this copy.
        home.file("App/shared.wav", "RIFF app");
        on_search_path("App");
        // With autoorganize at 0, opening leaves the files where they were put. No gone.vylpat was
        // written above, which makes that item the missing one.
        write_project("Song", R"({"autoorganize":0,"contents":{
            "patchers":{"main.vylpat":{"kind":"patcher","local":1,"toplevel":1},"x.pat":{"kind":"patcher","local":1},
                        "gone.vylpat":{"kind":"patcher","local":1}},
            "media":{"loop.wav":{"kind":"audiofile","local":1},"shared.wav":{"kind":"audiofile","local":0}}}})");
    }
    void TearDown() override
    {
        ProjectTest::TearDown();
        // The hooks are cleared after the base teardown, so they stay set while it runs.
        g_projects_hooks = {};
    }
    // Returns the menu as strings. For an unknown item the count is 0 and the result is empty. The
    // array is the caller's to free, but the names in it are symbols and are not.
    static std::vector<std::string> menu(t_object *x, const char *category, const char *name)
    {
        long count = 0;
        t_symbol **items = nullptr;
        object_method(x, gensym("getcontextualmenu"), category_named(x, category), gensym(name), &count, &items);
        std::vector<std::string> out;
        for (long k = 0; k < count; ++k)
            out.emplace_back(items[k]->s_name);
        sysmem_freeptr(items);
        return out;
    }
    static t_project *record(t_object *x) { return reinterpret_cast<t_project *>(x); }
    // Finds the project's own record of an item, or null if the category has no such name. The
    // pointer is lent: it must not be freed, nor used once the item is deleted.
    static t_dataspec *item(t_object *x, const char *category, const char *name)
    {
        return project_spec_from_cat_item_impl(record(x), static_cast<t_catref *>(category_named(x, category)),
                                               gensym(name), 0);
    }
    bool exists(const std::string &relative) const { return fs::exists(home.path() + "/" + relative); }
};

// An entry that begins with "(" is disabled and "-" is a divider. A missing file gets the short
// menu, with only removal enabled. Disabled entries keep their place, so an entry's position does
// not shift with the state of a file that is there.
TEST_F(ProjectWindowAnswers, ItemMenusFollowTheItemsStateAndSide)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    const struct {
        const char *category, *name;
        std::vector<std::string> expected;
    } cases[] = {
        {"patchers", "gone.vylpat", {"(Open", "(Reveal in Finder", "-", "Remove From Project"}},
        {"patchers", "main.vylpat",
         {"Open", "Reveal in Finder", "-", "Remove From Project", "Don't Open on Project Load", "(Use Global Version",
          "(Copy to Project Folder, Overwriting Existing", "Update Dependencies"}},
        {"media", "shared.wav",
         {"Open", "Reveal in Finder", "-", "Remove From Project", "(Open on Project Load",
          "Use Version in Project Folder", "Copy to Project Folder, Overwriting Existing", "(Update Dependencies"}},
        {"media", "nothing.wav", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(menu(x, c.category, c.name), c.expected) << c.name;

    long count = 0;
    t_symbol **items = nullptr;
    // The header's menu follows the same ownership as an item's: free the array, not the names.
    object_method(x, gensym("getheadercontextualmenu"), category_named(x, "media"), &count, &items);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(items[0]->s_name, "Add Existing File...");
    sysmem_freeptr(items);
}

TEST_F(ProjectWindowAnswers, UpdateDependenciesRewritesALegacyFileAndNeverOverAnother)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // The number is the entry's position from 0 with the divider counted: Open is 0, the divider
    // 2, Remove From Project 3 and Update Dependencies 7.
    object_method(x, gensym("contextualmenuresult"), category_named(x, "patchers"), gensym("x.pat"), arg(7));
    // The old contents stay under the .bak name and the new file takes the new suffix, so x.pat
    // becomes x.bak.pat and x.vylpat.
    EXPECT_TRUE(exists("Song/patchers/x.bak.pat"));
    EXPECT_TRUE(exists("Song/patchers/x.vylpat"));
    EXPECT_EQ(item(x, "patchers", "x.pat"), nullptr);
    EXPECT_NE(item(x, "patchers", "x.vylpat"), nullptr) << "the item took the new name";

    // Another x.pat beside an x.vylpat that is not its own: nothing is
    // written, and the user is told.
    home.file("Song/patchers/y.pat", "{\"patcher\":{\"boxes\":[]}}");
    // The contents are not a patcher on purpose, so any write over the file would show in the
    // comparison below.
    home.file("Song/patchers/y.vylpat", "theirs");
    ASSERT_EQ(answer(object_method(x, gensym("add"), "y.pat", arg(folder("Song/patchers")))), 0);
    object_method(x, gensym("contextualmenuresult"), category_named(x, "patchers"), gensym("y.pat"), arg(7));
    EXPECT_EQ(file_contents(home.path() + "/Song/patchers/y.vylpat"), "theirs");
    // No backup either: a refusal must not leave the update half done.
    EXPECT_FALSE(exists("Song/patchers/y.bak.pat"));
    EXPECT_EQ(rows_holding("project: y.vylpat exists and is not replaced"), 1);
    // The item keeps its old name, in step with the file that was not converted.
    EXPECT_NE(item(x, "patchers", "y.pat"), nullptr);
}

TEST_F(ProjectWindowAnswers, DetailsTellKindPlaceAndOpening)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_dataspec *main = item(x, "patchers", "main.vylpat");
    ASSERT_NE(main, nullptr);
    // Any object will do as the patcher here; while the item points to one, the text says
    // "(currently open)".
    t_object *open_patcher = layout_box();
    main->patcher = open_patcher;
    const std::string path = home.path() + "/Song/patchers/main.vylpat";
    EXPECT_EQ(project_details_text(record(x), main),
              "<b>main.vylpat</b><br />Kind: <i>patcher</i><br />Path: <i>" + path +
                  "</i> (project folder)<br />Is opened on project load (currently open)<br />");
    // Nothing is attached to this object, so no notice would clear the pointer when it goes. It
    // has to be reset by hand before the free.
    main->patcher = nullptr;
    object_free(open_patcher);
    // For a missing file the path gives way to the word "missing". The entry has no "toplevel",
    // hence the "not" before "opened".
    EXPECT_EQ(project_details_text(record(x), item(x, "patchers", "gone.vylpat")),
              "<b>gone.vylpat</b><br />Kind: <i>patcher</i><br />Path: <i><b>missing</b></i><br />Is <i>not</i> "
              "opened on project load<br />");
    // This item is "local":0 and resolves to the copy in App, so its place reads "(global)".
    EXPECT_NE(project_details_text(record(x), item(x, "media", "shared.wav")).find("(global)"), std::string::npos);
}

TEST_F(ProjectWindowAnswers, TheDetailsLinkMarksTheParentsAndASelectionClearsTheMarks)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_dataspec *loop = item(x, "media", "loop.wav");
    // Parents are set by hand because the fixture's patchers have no boxes and so use no files.
    loop->parents = std::make_unique<std::unordered_set<t_symbol *>>();
    loop->parents->insert(gensym("main.vylpat"));
    EXPECT_NE(project_details_text(record(x), loop)
                  .find("<i>Explicit</i> dependency [<showparents>show parent(s)</showparents>]<br />"),
              std::string::npos);
    struct View {
        t_object ob;
    };
    // Static because the lambda below captures nothing. It is assigned on its own line so that it
    // is set again on each run, whereas the class is built only once.
    static void *s_media;
    s_media = category_named(x, "media");
    static t_class *c = [] {
        t_class *k = class_new("projecttest_selectingview", nullptr, nullptr, sizeof(View), nullptr, 0, 0);
        // The link itself carries no item. The project asks the view for the selection and gets
        // the category and name through the two pointers.
        class_addmethod(k, as_method(+[](View *, void **cat, t_symbol **name) {
                            *cat = s_media;
                            *name = gensym("loop.wav");
                        }),
                        "getselection", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    t_object *view = static_cast<t_object *>(object_alloc(c));
    record(x)->viewbox = view;
    t_atom link;
    atom_setsym(&link, gensym("showparents"));
    // The atom carries the tag name from the link in the details text, "showparents".
    object_method(x, gensym("linkaction"), arg(1), &link);
    EXPECT_TRUE(flags_of(x, "patchers", "main.vylpat") & PROJECT_ITEM_MARKED);
    // x.pat is in the same category but is not a parent, so marking goes by the names in the set.
    EXPECT_FALSE(flags_of(x, "patchers", "x.pat") & PROJECT_ITEM_MARKED);
    // The item selected is the one already selected, and the marks go all the same.
    object_method(x, gensym("categoryitemselected"), s_media, gensym("loop.wav"));
    EXPECT_FALSE(flags_of(x, "patchers", "main.vylpat") & PROJECT_ITEM_MARKED) << "a new selection clears the marks";
    // The project holds a bare pointer to the view, so it is cleared before the view is freed.
    record(x)->viewbox = nullptr;
    object_free(view);
}

TEST_F(ProjectWindowAnswers, ShowingDetailsLaysTheWindowOut)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_project *p = record(x);
    LayoutBox *boxes[4];
    for (LayoutBox *&b : boxes)
        b = reinterpret_cast<LayoutBox *>(layout_box());
    double window[4] = {0, 0, 300, 500};
    // Only the window gets a size. The other three rectangles are what the layout has to work out
    // from it.
    std::memcpy(boxes[0]->rect, window, sizeof window);
    p->windowview = &boxes[0]->ob;
    p->viewbox = &boxes[1]->ob;
    p->dividerbox = &boxes[2]->ob;
    p->detailsbox = &boxes[3]->ob;
    // The command is a toggle: this call shows the details pane and the same call further down
    // hides it.
    object_handlecommand(x, gensym("showitemdetails"), nullptr, nullptr, nullptr);
    // With a window height of 500, the view gets 380 and ends at 381. The divider is 1 high at
    // 382, and the details run from 383 for 119, to 502. Divider and details are 301 wide, one
    // more than the window.
    EXPECT_EQ(std::vector<double>(boxes[1]->rect, boxes[1]->rect + 4), (std::vector<double>{0, 1, 300, 380}));
    EXPECT_EQ(std::vector<double>(boxes[3]->rect, boxes[3]->rect + 4), (std::vector<double>{0, 383, 301, 119}));
    EXPECT_EQ(std::vector<double>(boxes[2]->rect, boxes[2]->rect + 4), (std::vector<double>{0, 382, 301, 1}));
    EXPECT_EQ(boxes[3]->hidden, 0);
    object_handlecommand(x, gensym("showitemdetails"), nullptr, nullptr, nullptr);
    // With the pane hidden the view takes the full height of 500 again but keeps its top at 1.
    EXPECT_EQ(std::vector<double>(boxes[1]->rect, boxes[1]->rect + 4), (std::vector<double>{0, 1, 300, 500}));
    EXPECT_EQ(boxes[3]->hidden, 1);
    EXPECT_EQ(boxes[2]->hidden, 1);
    // The boxes belong to this test, so the project must let go of all four before they are freed.
    p->windowview = p->viewbox = p->dividerbox = p->detailsbox = nullptr;
    for (LayoutBox *b : boxes)
        object_free(&b->ob);
}

TEST_F(ProjectWindowAnswers, DroppedFilesGoByCategory)
{
    home.file("Outside/take.wav", "RIFF take");
    home.file("Outside/tune.vylpat", "{}");
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // Turns names under the home folder into atoms that hold full paths. The calls below take
    // data() from the result, so each list is kept in a variable that lives past the call.
    auto paths = [this](std::initializer_list<const char *> names) {
        std::vector<t_atom> atoms;
        for (const char *n : names) {
            atoms.emplace_back();
            atom_setsym(&atoms.back(), gensym((home.path() + "/" + n).c_str()));
        }
        return atoms;
    };
    void *media = category_named(x, "media");
    auto wav = paths({"Outside/take.wav"});
    auto patcher = paths({"Outside/tune.vylpat"});
    EXPECT_EQ(answer(object_method(x, gensym("candropfiles"), media, nullptr, arg(1), wav.data())), 1);
    // A patcher file is refused by media although the same call with a sound is accepted, so the
    // file's type decides.
    EXPECT_EQ(answer(object_method(x, gensym("candropfiles"), media, nullptr, arg(1), patcher.data())), 0);
    // With no category given, dropped files are refused. Drags inside the application differ:
    // there the first category that fits is taken.
    EXPECT_EQ(answer(object_method(x, gensym("candropfiles"), nullptr, gensym(""), arg(1), wav.data())), 0);
    auto mixed = paths({"Outside/nowhere/none.wav", "Outside/take.wav"});
    // One path out of two resolves, and the answer is still 1.
    EXPECT_EQ(answer(object_method(x, gensym("dropfiles"), media, gensym("loop.wav"), arg(2), mixed.data())), 1);
    EXPECT_EQ(items(x, "media"), (std::vector<std::string>{"take.wav", "loop.wav", "shared.wav"}))
        << "the path that does not resolve is skipped; the file goes before the named item";
}

TEST_F(ProjectWindowAnswers, DragsInsideTheApplicationGoByRoleAndMoveOnlyWhileSortedByHand)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_project *p = record(x);
    void *media = category_named(x, "media");
    void *patchers = category_named(x, "patchers");
    t_object *take = dragged("take.wav", "audiofile");
    t_object *from_outside = drag_of(take);
    // The role "audiofile" fits media and not patchers. This test writes no take.wav, so the
    // answer comes from the drag alone.
    EXPECT_EQ(answer(object_method(x, gensym("item_acceptsdrag"), media, nullptr, from_outside)), 1);
    EXPECT_EQ(answer(object_method(x, gensym("item_acceptsdrag"), patchers, nullptr, from_outside)), 0);
    EXPECT_EQ(answer(object_method(x, gensym("item_acceptsdrag"), nullptr, nullptr, from_outside)), 1)
        << "the first category that takes it";
    // The name given is the item to insert before, so take.wav lands between loop.wav and
    // shared.wav.
    EXPECT_EQ(answer(object_method(x, gensym("item_dragdrop"), media, gensym("shared.wav"), from_outside)), 1);
    EXPECT_EQ(items(x, "media"), (std::vector<std::string>{"loop.wav", "take.wav", "shared.wav"}));

    // The window's own items: moved while sorted by hand, refused while
    // sorted by name.
    t_object *view = dragged("shared.wav", "audiofile");
    // The drag counts as the window's own because its first object is the project's viewbox.
    p->viewbox = view;
    t_object *own = drag_of(view);
    // Mode 1 is sorted by name and mode 0 by hand. The same drag is asked about under both, so
    // only the mode can change the answer.
    object_attr_setlong(x, gensym("sortmode"), 1);
    EXPECT_EQ(answer(object_method(x, gensym("item_acceptsdrag"), media, nullptr, own)), 0);
    object_attr_setlong(x, gensym("sortmode"), 0);
    EXPECT_EQ(answer(object_method(x, gensym("item_acceptsdrag"), media, nullptr, own)), 1);
    // Moves shared.wav before loop.wav: loop, take, shared becomes shared, loop, take. No second
    // entry appears.
    object_method(x, gensym("item_dragdrop"), media, gensym("loop.wav"), own);
    EXPECT_EQ(items(x, "media"), (std::vector<std::string>{"shared.wav", "loop.wav", "take.wav"}));
    EXPECT_EQ(flags_of(x, "media", "shared.wav") & PROJECT_ITEM_LOCAL, 0) << "the same item, kept";
    p->viewbox = nullptr;
    // Each drag is freed before the object it points to.
    for (t_object *o : {own, view, from_outside, take})
        object_free(o);
}

TEST_F(ProjectWindowAnswers, TheSelectionOutlivesARebuildButNotItsItem)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // Static so that the lambda below can reach it without a capture, and therefore emptied by
    // hand at the start of each run.
    static std::vector<std::string> restored;
    restored.clear();
    struct View {
        t_object ob;
    };
    static t_class *c = [] {
        t_class *k = class_new("projecttest_view", nullptr, nullptr, sizeof(View), nullptr, 0, 0);
        class_addmethod(k, as_method(+[](View *, void *, t_symbol *name) { restored.push_back(name->s_name); }),
                        "restoreselection", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    t_object *view = static_cast<t_object *>(object_alloc(c));
    record(x)->viewbox = view;
    void *media = category_named(x, "media");
    // The selection is kept by the project between these two calls, and the view hears of it only
    // through restoreselection.
    object_method(x, gensym("regenerate_cacheselection"), media, gensym("loop.wav"));
    object_method(x, gensym("regenerate_restoreselection"));
    EXPECT_EQ(restored, std::vector<std::string>{"loop.wav"});
    // Cached anew so that the deletion, and not an empty cache, is what stops the second restore.
    object_method(x, gensym("regenerate_cacheselection"), media, gensym("loop.wav"));
    project_delete_dataspec(record(x), item(x, "media", "loop.wav"), 1);
    object_method(x, gensym("regenerate_restoreselection"));
    // Still one entry: a second call to the view would have added another "loop.wav".
    EXPECT_EQ(restored, std::vector<std::string>{"loop.wav"}) << "a deleted item is not selected again";
    record(x)->viewbox = nullptr;
    object_free(view);
}

TEST_F(ProjectWindowAnswers, CommandsAnswerEnablesAndCheckMarks)
{
    static std::vector<std::pair<std::string, long>> states;
    states.clear();
    // Check marks arrive through this hook and not in the answer to updatecommand. The lambda
    // captures nothing, which is why the list is static.
    g_projects_hooks.command_setstate = [](t_symbol *name, long state) { states.emplace_back(name->s_name, state); };
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    t_atom_long handled = 0;
    EXPECT_EQ(answer(object_method(x, gensym("updatecommand"), gensym("showitemdetails"), &handled)), 1);
    EXPECT_EQ(handled, 1);
    // The pane is hidden at first, so its check mark is reported as 0.
    EXPECT_EQ(states, (std::vector<std::pair<std::string, long>>{{"showitemdetails", 0}}));
    EXPECT_EQ(object_commandenabled(x, gensym("showprojectfolder")), 1);
    EXPECT_EQ(object_commandenabled(x, gensym("dupeproject")), 1);
    // An unknown command answers 0, the same as a disabled one.
    EXPECT_EQ(object_commandenabled(x, gensym("nosuchcommand")), 0);
    t_atom result;
    // The same name works as a command and as a typed message without arguments. It toggles, so
    // detailsvisible goes from 0 to 1.
    object_method_typed(x, gensym("showitemdetails"), 0, nullptr, &result);
    EXPECT_EQ(record(x)->detailsvisible, 1) << "sent as a message";
    t_symbol *title = static_cast<t_symbol *>(object_method(x, gensym("inspector_title")));
    EXPECT_EQ(title, gensym("Project Inspector"));
}

// The classes made by name: "workspace" reveals files, "filepreferences"
// shows a project's search path.  Absent, their commands do nothing.
std::vector<std::string> s_heard;

// One layout serves both classes. The "workspace" class uses none of the fields after the header.
struct Named {
    t_object ob;
    t_object *model;
    t_atom_long showincludeincollective;
    t_symbol *title;
};

// Registers both classes once for the whole process. Nothing removes them again, so a check of how
// things work without them has to come before this call.
void register_named_classes()
{
    static bool done = [] {
        t_class *w = class_new("workspace", as_method(+[]() -> void * {
                                   // The lambda can't capture the class pointer, so the
                                   // constructor looks its own class up by name.
                                   return object_alloc(class_findbyname(gensym("nobox"), gensym("workspace")));
                               }),
                               nullptr, sizeof(Named), nullptr, 0);
        class_addmethod(w, as_method(+[](Named *, t_ptr_int folder, t_symbol *name) {
                            char path[MAX_PATH_CHARS] = "";
                            path_topathname(static_cast<t_pathid>(folder), name->s_name, path);
                            s_heard.push_back(std::string("reveal ") + path);
                        }),
                        "revealinfinder", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), w);
        t_class *f = class_new("filepreferences", as_method(+[](t_object *model) -> void * {
                                   auto *x = static_cast<Named *>(
                                       object_alloc(class_findbyname(gensym("nobox"), gensym("filepreferences"))));
                                   // The project passes itself as the one argument, and the window
                                   // keeps it as its model.
                                   x->model = model;
                                   return x;
                               }),
                               nullptr, sizeof(Named), nullptr, ATOMTYPE_OBJ, 0);
        class_addattr(f, attr_offset_new("showincludeincollective", gensym("long"), 0, nullptr, nullptr,
                                         long(offsetof(Named, showincludeincollective))));
        class_addattr(f, attr_offset_new("title", gensym("symbol"), 0, nullptr, nullptr, long(offsetof(Named, title))));
        class_addmethod(f, as_method(+[](Named *x) {
                            // Records the title and the flag as they are when "show" is called, so
                            // the project must set both attributes before it shows the window.
                            s_heard.push_back(std::string("show ") + x->title->s_name + " " +
                                              std::to_string(x->showincludeincollective));
                        }),
                        "show", 0);
        class_register(gensym("nobox"), f);
        return true;
    }();
    (void)done;
}

TEST_F(ProjectWindowAnswers, RevealAndSearchPathsGoThroughTheClassesMadeByName)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    s_heard.clear();
    object_handlecommand(x, gensym("showprojectfolder"), nullptr, nullptr, nullptr);
    EXPECT_TRUE(s_heard.empty()) << "no workspace: nothing happens";
    register_named_classes();
    object_handlecommand(x, gensym("showprojectfolder"), nullptr, nullptr, nullptr);
    // Entry 1 of the item menu is "Reveal in Finder".
    object_method(x, gensym("contextualmenuresult"), category_named(x, "media"), gensym("loop.wav"), arg(1));
    object_handlecommand(x, gensym("projectsearchpaths"), nullptr, nullptr, nullptr);
    // Asked twice on purpose: the window is shown again, not made a second time.
    object_handlecommand(x, gensym("projectsearchpaths"), nullptr, nullptr, nullptr);
    const std::string song = "Macintosh HD:" + home.path() + "/Song";
    EXPECT_EQ(s_heard, (std::vector<std::string>{"reveal " + song, "reveal " + song + "/media/loop.wav",
                                                  "show Project Search Paths 1", "show Project Search Paths 1"}));
    t_object *window = record(x)->searchpathwindow;
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(reinterpret_cast<Named *>(window)->model, x) << "made once, the project its model (which frees it)";
}

TEST_F(ProjectWindowAnswers, SaveCollSaysItBuiltOnlyWhenItDid)
{
    t_object *x = open("Song");
    ASSERT_NE(x, nullptr);
    // The fixture sets only the loader hook, so there is no writer and the command must report a
    // failure.
    object_handlecommand(x, gensym("savecoll"), nullptr, nullptr, nullptr);
    EXPECT_EQ(rows_holding("project Song: could not build the collective"), 1) << "no collective writer";
    EXPECT_EQ(rows_holding("Successfully built"), 0);

    // The hooks capture nothing, so a static lets the test change what the writer answers between
    // two builds.
    static long s_end_answer;
    g_projects_hooks.collective_begin = [](const char *name, short) -> t_object * {
        s_collected.push_back(std::string("begin ") + name);
        // Just a pointer that is not null, to tell the project that the collective was begun. The
        // other two hooks ignore it.
        return reinterpret_cast<t_object *>(&s_collected);
    };
    g_projects_hooks.collective_add = [](t_object *, const char *name, short) -> long {
        s_collected.push_back(name);
        return 0;
    };
    g_projects_hooks.collective_end = [](t_object *) { return s_end_answer; };
    s_end_answer = -1;
    object_handlecommand(x, gensym("savecoll"), nullptr, nullptr, nullptr);
    // The console is not cleared in between, so 2 means one message from each failed attempt.
    EXPECT_EQ(rows_holding("project Song: could not build the collective"), 2) << "the writer failed";
    // Drops what the failed attempt collected, so the first entry checked below belongs to the
    // build that succeeds.
    s_collected.clear();
    s_end_answer = 0;
    object_handlecommand(x, gensym("savecoll"), nullptr, nullptr, nullptr);
    EXPECT_EQ(rows_holding("Successfully built project Song to collective."), 1);
    ASSERT_FALSE(s_collected.empty());
    EXPECT_EQ(s_collected[0], "begin Song.vyf");
    // Only presence is checked, not order. The global shared.wav goes in as well, though it lies
    // outside the project folder.
    for (const char *file : {"main.vylpat", "x.pat", "loop.wav", "shared.wav"})
        EXPECT_NE(std::find(s_collected.begin(), s_collected.end(), file), s_collected.end()) << file;
    // A missing item is left out and does not make the build fail.
    EXPECT_EQ(std::find(s_collected.begin(), s_collected.end(), "gone.vylpat"), s_collected.end());
}

} // namespace projectwindowtest
