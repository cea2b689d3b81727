// A box's modify menu, built from the interface's "modifymenu": the box's
// class heads it, plain commands show their labels (a header command as a
// header), enumerated commands show the entries the patcher view answers,
// nested in titled submenus; the chosen entry goes back to the view with
// its index, text, the box and the values; the view hears which entry the
// mouse is over and, once, when it leaves them; a menu with nothing to
// choose, and enumerations that answer nonsense, show nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "popup_menu.h"
#include "canvas_fixtures.h"
#include "post_circular_menu.h"
#include "vyl/internal/class.h"
#include "vyl/internal/jcommand.h"
#include "vyl/internal/jmenu.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"

namespace modifymenutest {

using vyl::editor::PopupRequest;
using vyl::editor::PostCircularMenu;

// A shown item, and the items of its submenu.
struct Shown {
    std::string text;
    int id;
    bool header, separator, enabled, ticked;
    // Empty both for a plain item and for a submenu without entries.
    std::vector<Shown> submenu;
};

// Turns a menu into plain data, in order and through all levels, so that the tests can examine it
// after show() has returned.
std::vector<Shown> shown_of(const juce::PopupMenu &menu)
{
    std::vector<Shown> out;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();) {
        const juce::PopupMenu::Item &item = it.getItem();
        // subMenu is null for an item without one; otherwise the function calls itself on it.
        out.push_back({item.text.toStdString(), item.itemID, item.isSectionHeader, item.isSeparator, item.isEnabled,
                       item.isTicked, item.subMenu ? shown_of(*item.subMenu) : std::vector<Shown>{}});
    }
    return out;
}

// What the test's view answers and heard.
struct ViewScript {
    // The two lists run in parallel. A position beyond the end of values is answered with an empty
    // symbol.
    std::vector<std::string> texts, values;
    long count = -2; // -2: the size of texts
    // nullTexts leaves the caller's texts pointer untouched; keep says that the texts array
    // remains the view's property.
    bool nullTexts = false, keep = false;
    // One line for each call the view receives, in order of arrival, so a test can compare the
    // whole exchange at once.
    std::vector<std::string> heard;
};

// File-wide because the view's methods and the popup hook are free functions that get no pointer
// to the fixture. SetUp resets the script and the other settings below.
ViewScript s_script;
std::vector<Shown> s_shown;
int s_shows = 0;
// The item id the hook returns as the user's choice; 0 chooses nothing.
int s_choice = 0;
// Items whose highlight the menu reports while it shows, then none.
std::vector<int> s_hover;

// Storage behind the arrays handed out by view_enum. It has to outlast that call, since view_pick
// reads the values after the menu has closed.
std::vector<t_symbol *> s_values;
std::vector<t_symbol *> s_kept;

// Answers an enumeration from s_script, nonsense included: the count can disagree with the arrays,
// and the texts can be missing altogether.
void view_enum(t_object *, t_symbol *, t_object *, long *count, t_symbol ***texts, void ***, void ***,
               t_symbol ***values, char *keep)
{
    s_script.heard.push_back("enum");
    const size_t n = s_script.texts.size();
    *count = s_script.count == -2 ? long(n) : s_script.count;
    // Filled completely before data() is taken below, because a growing vector may move its
    // storage.
    s_values.clear();
    for (size_t i = 0; i < n; ++i)
        s_values.push_back(gensym(i < s_script.values.size() ? s_script.values[i].c_str() : ""));
    *values = s_values.data();
    *keep = s_script.keep;
    if (s_script.nullTexts)
        return;
    // With keep the texts live in s_kept; without it they are in a fresh sysmem block that passes
    // to the caller. The one extra slot keeps the size above zero when there are no texts.
    t_symbol **made = s_script.keep ? (s_kept.resize(n + 1), s_kept.data())
                                    : reinterpret_cast<t_symbol **>(sysmem_newptr(long((n + 1) * sizeof(t_symbol *))));
    for (size_t i = 0; i < n; ++i)
        made[i] = gensym(s_script.texts[i].c_str());
    *texts = made;
}

// Receives the choice as four atoms: index, text, box and the values array. Any other number of
// atoms is not logged, which makes the comparison in the test fail.
void view_pick(t_object *, t_symbol *s, long argc, t_atom *argv)
{
    if (argc != 4)
        return;
    auto *box = static_cast<t_object *>(atom_getobj(argv + 2));
    // The array travels as an object atom. Reading values[index] from it shows that it is still
    // the array the view answered with: index 2 of v0, v1, v2 logs "v2".
    auto *values = reinterpret_cast<t_symbol **>(atom_getobj(argv + 3));
    const long index = long(atom_getlong(argv));
    s_script.heard.push_back(std::string(s->s_name) + " " + std::to_string(index) + " " +
                             atom_getsym(argv + 1)->s_name + " " + (box ? object_classname(box)->s_name : "none") +
                             " " + (values ? values[index]->s_name : "none"));
}

// Logs a highlighted entry. A null text is written as "0", which is how the log shows that the
// mouse has left the entries.
void view_track(t_object *, t_symbol *command, t_object *box, t_symbol *text, t_atom_long index, t_atom_long,
                t_atom_long, void *)
{
    s_script.heard.push_back(std::string("track ") + command->s_name + " " + (box ? "box" : "none") + " " +
                             (text ? text->s_name : "0") + " " + std::to_string(index));
}

// Form B: the view adds one item of its own with the base id.
void view_formb(t_object *, t_object *, t_atom_long base, t_jpopupmenu **menu, void *)
{
    // The base leaves its low bits free for the view's own number, here 7.
    jpopupmenu_additem(*menu, int(base | 7), "own item", nullptr, 0, 0, nullptr);
}

// Takes the place of showing the menu: it records the items, plays the scripted highlights and
// returns the scripted choice. The direction is checked on every call.
int record_and_choose(t_jpopupmenu &menu, const PopupRequest &request)
{
    ++s_shows;
    s_shown = shown_of(menu.menu);
    EXPECT_EQ(vyl::editor::PopupDirection::centred, request.direction);
#if VYL_JUCE_PATCHED
    juce::PopupMenu::Callback *callback = vyl::editor::popup_item_callback();
    // Looks each id up through all submenus and reports its item as highlighted; an id that is not
    // in the menu reports nothing.
    for (int id : s_hover)
        for (juce::PopupMenu::MenuItemIterator it(menu.menu, true); it.next();)
            if (it.getItem().itemID == id)
                callback->itemHighlighted(it.getItem());
    // A default item has id 0 and stands for nothing being highlighted, as when the pointer leaves
    // the menu.
    if (!s_hover.empty())
        callback->itemHighlighted(juce::PopupMenu::Item());
#endif
    return s_choice;
}

// Registered commands outlast a test, so an existing one is returned as it is, and the other
// arguments count only on the first call for a name.
t_jcommand *command(const char *name, const char *label, const char *enummsg, t_atom_long flags)
{
    t_symbol *e = gensym("");
    if (t_jcommand *made = jcommand_lookup(gensym(name)))
        return made;
    return jcommand_new(gensym(name), gensym(label), gensym("window"), nullptr, gensym(enummsg), e, e, e, flags, 0,
                        nullptr, nullptr, nullptr, nullptr, e, e, 0, nullptr);
}

// The interface's modify menu of these commands.
void make_modifymenu(const std::vector<const char *> &names)
{
    jmenu_init();
    // The flags select the kind of item: 0x200 a header, 8 an enumeration in a submenu of its own,
    // 0x2000 a view that adds its items itself. With 0, the enumeration message decides between a
    // plain command and enumerated entries.
    command("tmodheader", "Edit", "", 0x200);
    command("tmodcut", "Cut", "", 0);
    command("tmodpick", "Pick", "tmodenum", 0);
    command("tmodsub", "Sub", "tmodenum", 8);
    command("tmodformb", "Own", "tmodformb", 0x2000);
    // The name "-" stands for a separator and has no command behind it.
    std::vector<t_atom> atoms(names.size());
    for (size_t k = 0; k < names.size(); ++k)
        atom_setsym(&atoms[k], gensym(names[k]));
    // Made again under the same name for each case; the tests rely on the newest definition being
    // the one that is shown.
    jmenu_new(gensym("modifymenu"), gensym("modifymenu"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
              long(atoms.size()), atoms.data());
}

class ModifyMenu : public canvastest::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        s_script = {};
        s_shown.clear();
        s_shows = 0;
        s_choice = 0;
        s_hover.clear();
        vyl::editor::set_popup_show_function(record_and_choose);
        // The methods go on the view's class, not on this one view. tmodpick and tmodsub share
        // view_pick, which tells them apart by the message symbol.
        t_class *c = object_class(&view->ob);
        class_addmethod(c, as_method(view_enum), "tmodenum", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(view_pick), "tmodpick", ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(view_pick), "tmodsub", ATOMTYPE_GIMME, 0);
        class_addmethod(c, as_method(view_track), "enumitemtrack", ATOMTYPE_CANT, 0);
        class_addmethod(c, as_method(view_formb), "tmodformb", ATOMTYPE_CANT, 0);
        target = box("tnoborder", 100, 100, 60, 20);
    }
    void TearDown() override
    {
        vyl::editor::set_popup_show_function(nullptr);
        // The interface menu is found by name and not owned by the fixture, so it is left without
        // items for whichever test comes next.
        jmenu_new(gensym("modifymenu"), gensym("modifymenu"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                  0, 0, nullptr);
        CanvasTest::TearDown();
    }
    // The hook answers at once, so s_shown and s_script.heard are complete when this returns.
    void show()
    {
        PostCircularMenu::show(component(target), canvas.get());
    }
    // The number of the command's item in the current menu, or -1 when it has none. Items are
    // numbered when the menu is shown, so call show() first. Separators have no command and are
    // passed over.
    static long itemId(const char *command)
    {
        t_jmenu *menu = jmenu_lookup(gensym("modifymenu"));
        for (t_atom_long k = 0; k < linklist_getsize(menu->items); ++k) {
            auto *item = static_cast<t_jmenuitem *>(linklist_getindex(menu->items, k));
            if (item->command && item->command->name == gensym(command))
                return long(item->id);
        }
        return -1;
    }
    // Packs the item's number above bit 16, a bit marking an enumerated entry, and the index in
    // the low 16 bits: item 3 with index 2 gives 0x40030002. A plain command's id is just its
    // number shifted by 16.
    static int entryId(const char *command, int index)
    {
        return int((itemId(command) << 16) | 0x40000000 | index);
    }
    t_object *target = nullptr;
};

TEST_F(ModifyMenu, HeadersEntriesAndSubmenusShowAsTheViewAnswers)
{
    make_modifymenu({"tmodheader", "tmodcut", "-", "tmodpick"});
    // The push and pop marks and the separator use up indices too: "!ticked" is at 6, "(disabled"
    // at 7 and "plain" at 9, and the ids below carry these numbers. A submenu takes its title from
    // the value at its push mark, so "Group" is at 0 and "Empty" at 4.
    s_script.texts = {"##pushsubmenu##", "one",       "two", "##popsubmenu##", "##pushsubmenu##", "##popsubmenu##",
                      "!ticked",         "(disabled", "-",   "plain"};
    s_script.values = {"Group", "", "", "", "Empty"};
    show();
    ASSERT_EQ(1, s_shows);
    // Index 0 with the low 16 bits cleared leaves the part that all entries of this command share.
    // It is read after show(), once the item has its number.
    const int pick = entryId("tmodpick", 0) & ~0xffff;
    const std::vector<std::pair<std::string, int>> expected = {
        {"tnoborder", 0}, // the class heads it
        {"Edit", 0},      // a header command
        {"Cut", int(itemId("tmodcut") << 16)},
        {"", 0},      // the separator
        {"Group", 0}, // the submenu; the empty one is not there
        {"ticked", pick | 6},
        {"disabled", pick | 7},
        {"", 0},
        {"plain", pick | 9},
    };
    // Fatal, because the loop and the checks after it index s_shown up to 8.
    ASSERT_EQ(expected.size(), s_shown.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(expected[k].first, s_shown[k].text) << k;
        // Headers, separators and the submenu are listed with 0, and their ids are not compared.
        if (expected[k].second) {
            EXPECT_EQ(expected[k].second, s_shown[k].id) << k;
        }
    }
    EXPECT_TRUE(s_shown[0].header && s_shown[1].header);
    EXPECT_TRUE(s_shown[3].separator);
    EXPECT_TRUE(s_shown[5].ticked && s_shown[5].enabled);
    EXPECT_FALSE(s_shown[6].enabled);
    EXPECT_FALSE(s_shown[8].ticked || !s_shown[8].enabled);
    const std::vector<Shown> &group = s_shown[4].submenu;
    ASSERT_EQ(3u, group.size()) << "its header and its two entries";
    EXPECT_TRUE(group[0].header);
    EXPECT_EQ("Group", group[0].text);
    EXPECT_EQ("one", group[1].text);
    // "two" keeps its index 2 from the view's flat list, although it is the second entry of the
    // submenu.
    EXPECT_EQ(pick | 2, group[2].id);
    EXPECT_NE(0, itemId("tmodpick")) << "an enumerated command's item is numbered";
}

TEST_F(ModifyMenu, TheChosenEntryGoesToTheViewWithItsIndexTextBoxAndValues)
{
    struct Case {
        const char *command;
        int index;
        const char *heard;
    };
    const Case cases[] = {
        {"tmodpick", 2, "tmodpick 2 third tnoborder v2"},
        {"tmodsub", 0, "tmodsub 0 first tnoborder v0"},
    };
    for (const Case &c : cases) {
        // A new menu has new items, so each case needs a first show() with no choice before
        // entryId can be worked out.
        make_modifymenu({c.command});
        s_script = {};
        s_script.texts = {"first", "second", "third"};
        s_script.values = {"v0", "v1", "v2"};
        s_choice = 0;
        show(); // numbers the item
        s_choice = entryId(c.command, c.index);
        // Drops the "enum" logged by the first show, so the comparison covers the second one
        // alone: one enumeration, then one choice.
        s_script.heard.clear();
        show();
        EXPECT_EQ((std::vector<std::string>{"enum", c.heard}), s_script.heard) << c.command;
        t_object *kept = nullptr;
        object_obex_lookup(&view->ob, gensym("menu"), &kept);
        EXPECT_EQ(nullptr, kept) << "the view keeps no word of the box once the menu is gone";
    }
    // s_shown still holds the last case, tmodsub.
    ASSERT_EQ(2u, s_shown.size()) << "a command of its own submenu: one item under the class";
    EXPECT_EQ("Sub", s_shown[1].text);
    // Three entries and no header, unlike a submenu opened by a push mark, which repeats its title
    // as its first item.
    EXPECT_EQ(3u, s_shown[1].submenu.size());
}

#if VYL_JUCE_PATCHED
TEST_F(ModifyMenu, HoveringEntriesTellsTheViewAndLeavingThemTellsItOnce)
{
    make_modifymenu({"tmodcut", "tmodpick"});
    s_script.texts = {"first", "second"};
    show();
    // The plain command is hovered first and must add nothing to the log, since the view tracks
    // enumerated entries only.
    s_hover = {int(itemId("tmodcut") << 16), entryId("tmodpick", 0), entryId("tmodpick", 1)};
    s_script.heard.clear();
    show();
    // Leaving is logged with a null text and index 0, under the command last hovered.
    const std::vector<std::string> expected = {"enum", "track tmodpick box first 0", "track tmodpick box second 1",
                                               "track tmodpick box 0 0"};
    EXPECT_EQ(expected, s_script.heard);
}
#endif

TEST_F(ModifyMenu, TheViewAddsItsOwnItemsInTheSecondForm)
{
    make_modifymenu({"tmodformb"});
    show();
    ASSERT_EQ(2u, s_shown.size());
    EXPECT_EQ("own item", s_shown[1].text);
    EXPECT_EQ(int((itemId("tmodformb") << 16) | 0x40000000 | 7), s_shown[1].id);
}

TEST_F(ModifyMenu, NothingToChooseOrNonsenseShowsNoMenuAndSendsNothing)
{
    struct Case {
        const char *what;
        std::vector<const char *> menu;
        std::vector<std::string> texts;
        long count;
        bool nullTexts;
    };
    // A count of -2 means the true number of texts, while -5 reaches the menu code as it stands.
    // The last three cases are well-formed counts that still leave nothing to choose.
    const Case cases[] = {
        {"no items", {}, {}, -2, false},
        {"a negative count", {"tmodpick"}, {"a", "b"}, -5, false},
        {"no texts", {"tmodpick"}, {"a"}, 1, true},
        {"a pop without a push", {"tmodpick"}, {"##popsubmenu##"}, -2, false},
        {"a push then a pop", {"tmodpick"}, {"##pushsubmenu##", "##popsubmenu##"}, -2, false},
        {"an empty own submenu", {"tmodsub"}, {}, -2, false},
    };
    for (const Case &c : cases) {
        make_modifymenu(c.menu);
        s_script = {};
        s_script.texts = c.texts;
        s_script.count = c.count;
        s_script.nullTexts = c.nullTexts;
        s_shows = 0;
        // The form of a plain command's id, so if a menu were shown by mistake the hook would
        // answer with a choice and not with 0.
        s_choice = 1 << 16;
        show();
        EXPECT_EQ(0, s_shows) << c.what;
    }
    jmenu_new(gensym("modifymenu"), gensym("modifymenu"), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0,
              nullptr);
    s_shows = 0;
    show();
    EXPECT_EQ(0, s_shows) << "an empty interface menu";
}

TEST_F(ModifyMenu, AnUnclosedSubmenuIsClosedAtTheEndAndKeptArraysStayTheViews)
{
    make_modifymenu({"tmodpick"});
    // The push at index 0 has no matching pop, yet "inner" has to end up in a finished submenu
    // titled by the value "Open".
    s_script.texts = {"##pushsubmenu##", "inner"};
    s_script.values = {"Open"};
    s_script.keep = true; // the arrays are the view's own: freeing one would fail here
    show();
    ASSERT_EQ(2u, s_shown.size());
    EXPECT_EQ("Open", s_shown[1].text);
    // The title as a header, then the single entry.
    ASSERT_EQ(2u, s_shown[1].submenu.size());
    EXPECT_EQ("inner", s_shown[1].submenu[1].text);
}

} // namespace modifymenutest
