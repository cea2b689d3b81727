// The box menus' clippings on a real patcher view: "listclippings" gives a
// titled submenu per folder holding files that fit the patcher's kind,
// "pastefrom" pastes the chosen file under its box as one undo step, and
// the modify menu's Paste From reaches both; entries the view did not hand
// out, or a box of another patcher, paste nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "popup_menu.h"
#include "post_circular_menu.h"
#include "temp_home.h"
#include "view_fixtures.h"
#include "vyl/internal/files_hooks.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/memory.h"
#include "vyl/jbox.h"
#include "vyl/pathobject.h"

namespace clippingstest {

using namespace viewtest;

// Two packages' clippings folders: one with files of every kind, one with
// nothing that fits a patcher.
std::vector<t_pathid> s_folders;

// Takes the place of the packages_createsubpathlist hook while a test runs, so the view's listing
// draws its folders from s_folders. The list's slots hold path ids cast to pointers, not objects,
// hence the data flag.
t_linklist *clipping_folders(const char *subname, long)
{
    t_linklist *list = linklist_new();
    linklist_flags(list, OBJ_FLAG_DATA);
    // Another subfolder name gets an empty list, not null, so a listing that asked for the wrong
    // name would show no entries and fail the tests.
    if (std::string(subname) == "clippings")
        for (t_pathid id : s_folders)
            linklist_append(list, reinterpret_cast<void *>(static_cast<intptr_t>(id)));
    return list;
}

// Gives the JSON of a patcher with a single "tin" box, 40 by 20, at the given place. The place
// matters to the paste test: a clipping saved at 300, 200 has to be moved to end up under its
// target.
std::string one_box_patcher(double x, double y)
{
    return R"({"patcher": {"boxes": [{"box": {"id": "obj-1", "vylclass": "tin", "patching_rect": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(, 40.0, 20.0]}}], "lines": []}})";
}

// Receives the out-arguments of "listclippings". keep starts at 1, so finding 0 afterwards shows
// that the view itself said the texts pass to the caller.
struct Listed {
    long count = 0;
    t_symbol **texts = nullptr, **values = nullptr;
    void **icons = nullptr, **shortcuts = nullptr;
    char keep = 1;

    // Pairs each text with its value as strings, so a whole listing compares in one expectation.
    // Call it before release(), which clears texts but leaves count as it was.
    std::vector<std::pair<std::string, std::string>> entries() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (long i = 0; i < count; ++i)
            out.emplace_back(texts[i]->s_name, values[i]->s_name);
        return out;
    }
};

class Clippings : public ViewTest {
protected:
    // The files and folder ids must exist and the hook must be in before a test asks for a
    // listing. The old hook is kept in saved for TearDown to put back.
    void SetUp() override
    {
        ViewTest::SetUp();
        namespace fs = std::filesystem;
        const fs::path kept(home.folder("clippingstest_pkgA/clippings")),
            none(home.folder("clippingstest_pkgB/clippings"));
        // Each stream is a temporary that closes at the end of its statement, so the file is
        // complete on disk before the folders are looked up.
        std::ofstream(kept / "arp.vylpat") << one_box_patcher(300, 200);
        std::ofstream(kept / "notes.txt") << "x";
        // The two snippets differ in kind: one names no type and is listed for a "box" patcher,
        // the other is typed "zyvaudio" and is listed for "dsp.zyv".
        std::ofstream(kept / "plain.vylsnip") << R"({"patcher": {"snippetinfo": {"name": "plain"}}})";
        std::ofstream(kept / "noise.vylsnip") << R"({"patcher": {"snippetinfo": {"type": "zyvaudio"}}})";
        std::ofstream(none / "readme.txt") << "x";
        s_folders.clear();
        for (const fs::path &p : {kept, none}) {
            t_pathid id = 0;
            char rest[MAX_PATH_CHARS];
            ASSERT_EQ(0, path_frompathname(p.string().c_str(), &id, rest));
            s_folders.push_back(id);
        }
        arp = (kept / "arp.vylpat").string();
        saved = g_files_hooks.packages_createsubpathlist;
        g_files_hooks.packages_createsubpathlist = clipping_folders;
        view = bare_view();
        object_attr_setlong(patcher, gensym("locked"), 0);
        // The target's left edge is 100 and its bottom 100 + 20 = 120; the paste test measures
        // from both.
        target = box("tin", 100, 100, 60, 20);
    }
    // The popup function and the hook are global, so both are reset here, where even a test that
    // stopped at a failed ASSERT passes through.
    void TearDown() override
    {
        vyl::editor::set_popup_show_function(nullptr);
        object_free(view);
        g_files_hooks.packages_createsubpathlist = saved;
        ViewTest::TearDown();
    }
    // The name goes in twice: first to pick the method, then as the method's own first argument.
    // The rest are addresses in l that the view fills.
    Listed list()
    {
        Listed l;
        object_method(view, gensym("listclippings"), gensym("listclippings"), target, &l.count, &l.texts, &l.icons,
                      &l.shortcuts, &l.values, &l.keep);
        return l;
    }
    // Frees the texts only when the view gave them up by setting keep to 0. values is not freed
    // here, and texts is cleared so that a second call does nothing.
    static void release(Listed &l)
    {
        if (l.texts && !l.keep)
            sysmem_freeptr(l.texts);
        l.texts = nullptr;
    }
    // Sends "pastefrom" as a menu choice would: index, text, box, values array. The text is "arp"
    // whatever the index, so a refusal has to come from the other three.
    void paste(t_atom_long index, void *values, t_object *under)
    {
        t_atom a[4];
        atom_setlong(a, index);
        atom_setsym(a + 1, gensym("arp"));
        atom_setobj(a + 2, under);
        atom_setobj(a + 3, values);
        object_method_typed(view, gensym("pastefrom"), 4, a, nullptr);
    }
    long boxes() const
    {
        long n = 0;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            ++n;
        return n;
    }
    // Finds a pasted box by relying on new boxes joining the end of the patcher's list. It gives
    // null for an empty patcher.
    t_object *last_box() const
    {
        t_object *last = nullptr;
        for (t_object *b = jpatcher_get_firstobject(patcher); b; b = jbox_get_nextobject(b))
            last = b;
        return last;
    }

    TempHome home;
    decltype(g_files_hooks.packages_createsubpathlist) saved = nullptr;
    std::string arp;
    t_object *view = nullptr;
    t_object *target = nullptr;
};

TEST_F(Clippings, EachFolderWithFilesThatFitThePatchersKindIsATitledSubmenu)
{
    struct ListCase {
        const char *registry;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    const std::string folder =
        std::filesystem::path(arp).parent_path().string() + "/";
    // The first pair opens a submenu with the folder's name as its title and the last closes it;
    // between them stand file names without extension and their full paths. notes.txt appears in
    // neither case, and clippingstest_pkgB gets no submenu at all.
    for (const ListCase &c : {ListCase{"box",
                                       {{"##pushsubmenu##", "clippingstest_pkgA"},
                                        {"arp", folder + "arp.vylpat"},
                                        {"plain", folder + "plain.vylsnip"},
                                        {"##popsubmenu##", ""}}},
                              ListCase{"dsp.zyv",
                                       {{"##pushsubmenu##", "clippingstest_pkgA"},
                                        {"noise", folder + "noise.vylsnip"},
                                        {"##popsubmenu##", ""}}}}) {
        SCOPED_TRACE(c.registry);
        object_attr_setsym(patcher, gensym("classnamespace"), gensym(c.registry));
        Listed l = list();
        EXPECT_EQ(c.entries, l.entries());
        EXPECT_EQ(0, l.keep) << "the texts are the menu's";
        EXPECT_EQ(nullptr, l.icons);
        EXPECT_EQ(nullptr, l.shortcuts);
        release(l);
    }
    s_folders.clear();
    Listed empty = list();
    EXPECT_EQ(0, empty.count) << "no folders, no entries";
    release(empty);
}

TEST_F(Clippings, TheChosenFileIsPastedUnderItsBoxAsOneUndoStep)
{
    Listed l = list();
    // Index 0 is the submenu's start, so the first file is entry 1.
    ASSERT_EQ("arp", std::string(l.texts[1]->s_name));
    const long before = boxes();
    paste(1, l.values, target);
    ASSERT_EQ(before + 1, boxes());
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(last_box(), &r);
    EXPECT_DOUBLE_EQ(100, r.x) << "at the box's left edge";
    // The expected top is 100 + 20 + 15 = 135; the 300, 200 saved in the file plays no part.
    EXPECT_DOUBLE_EQ(100 + 20 + 15, r.y) << "15 under its bottom";
    jpatchercontroller_undo(jpatcher_get_controller(patcher));
    EXPECT_EQ(before, boxes()) << "one undo takes it back";
    release(l);
}

TEST_F(Clippings, EntriesTheViewDidNotHandOutPasteNothing)
{
    t_object *other = make_subpatcher(patcher, "other");
    ASSERT_NE(nullptr, other);
    t_object *elsewhere = editorsupport::make_test_box(other, "tin", 10, 10, 40, 20);
    Listed l = list();
    // Null symbols in an array the view has never seen: it must be turned away by its address,
    // before an entry is read.
    t_symbol *foreign[4] = {};
    struct BadCase {
        const char *what;
        t_atom_long index;
        void *values;
        t_object *under;
    };
    // Each row spoils one argument of a paste that would otherwise work. Entries run from 0 to
    // count - 1, so count itself is the first index past the end.
    for (const BadCase &c : {BadCase{"a submenu's start", 0, l.values, target},
                             BadCase{"past the end", l.count, l.values, target},
                             BadCase{"a negative index", -1, l.values, target},
                             BadCase{"another values array", 1, foreign, target},
                             BadCase{"a box of another patcher", 1, l.values, elsewhere},
                             BadCase{"no box", 1, l.values, nullptr}}) {
        SCOPED_TRACE(c.what);
        const long before = boxes();
        paste(c.index, c.values, c.under);
        EXPECT_EQ(before, boxes());
    }
    t_atom two[2];
    atom_setlong(two, 1);
    atom_setsym(two + 1, gensym("arp"));
    const long before = boxes();
    object_method_typed(view, gensym("pastefrom"), 2, two, nullptr);
    EXPECT_EQ(before, boxes()) << "too few atoms";
    release(l);
    // A second listing replaces the first: its values are no longer ours.
    Listed first = list();
    Listed second = list();
    // The allocator may give the second listing the address of the first, which would make the old
    // pointer valid again; null is sent in that case. Only the address is passed on, the old array
    // is not read here.
    paste(1, first.values == second.values ? nullptr : first.values, target);
    EXPECT_EQ(before, boxes());
    release(first);
    release(second);
}

// The modify menu's Paste From, as the interface file has it: a submenu
// titled "Paste From" holding the folder's submenu; choosing "arp" there
// pastes it.
int s_pick = 0;
std::vector<std::string> s_titles;

// Answers for the user when the popup would be shown: notes the outer titles, looks for "arp"
// under Paste From and returns its item id. An id of 0 means nothing was chosen.
int choose_arp(t_jpopupmenu &menu, const vyl::editor::PopupRequest &)
{
    s_titles.clear();
    for (juce::PopupMenu::MenuItemIterator it(menu.menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        s_titles.push_back(item.text.toStdString());
        if (!item.subMenu || item.text != "Paste From")
            continue;
        // The search is recursive because "arp" sits one level further down, in its folder's
        // submenu.
        for (juce::PopupMenu::MenuItemIterator in(*item.subMenu, true); in.next();)
            if (in.getItem().text == "arp")
                s_pick = in.getItem().itemID;
    }
    return s_pick;
}

TEST_F(Clippings, TheModifyMenusPasteFromPastesTheChosenClipping)
{
    jmenu_init();
    t_symbol *e = gensym("");
    // The command is registered only if its name is not yet known, so one that is already there
    // stays as it is.
    if (!jcommand_lookup(gensym("pastefrom")))
        jcommand_new(gensym("pastefrom"), gensym("Paste From"), gensym("owner"), nullptr, gensym("listclippings"), e, e,
                     e, 8, 0, nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
    t_atom item;
    atom_setsym(&item, gensym("pastefrom"));
    jmenu_new(gensym("modifymenu"), gensym("modifymenu"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 1,
              &item);
    // s_pick outlives a test, so it is cleared to make sure a non-zero value comes from this
    // popup.
    s_pick = 0;
    vyl::editor::set_popup_show_function(choose_arp);
    vyl::editor::PatcherComponent *canvas = rec(view)->patchercomponent;
    const long before = boxes();
    // The checks follow at once, so they need the popup, the choice and the paste all to be done
    // by the time show() returns.
    vyl::editor::PostCircularMenu::show(canvas->boxComponentFromBox(target), canvas);
    EXPECT_EQ((std::vector<std::string>{"tin", "Paste From"}), s_titles);
    EXPECT_NE(0, s_pick) << "no arp under Paste From";
    EXPECT_EQ(before + 1, boxes()) << "nothing pasted";
    // The same menu name is set up again with no items, so Paste From is not carried over into
    // other tests.
    jmenu_new(gensym("modifymenu"), gensym("modifymenu"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
              nullptr);
}

} // namespace clippingstest
