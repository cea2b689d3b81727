// The font panel object without a display: three boxes of a patcher shown
// through a stand-in patcher view, the font picked in the panel applied as
// one edit, the font shown to the panel (its hooks recorded), the targets
// followed through selections, drags and freed boxes, and the lists of
// recent and favourite fonts with their files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fontpanel_record.h"
#include "patcher_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/appshell_hooks.h"
#include "vyl/internal/fontpanel.h"
#include "vyl/internal/fontpanel_client.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

using namespace patchertest;

// ---- The panel's hooks, recorded: what it was last shown. ----

struct Shown {
    // The starting values -1 and the empty name match no expectation in the tests below, so a
    // check on these fields can pass only after the selection hook has run.
    bool visible = false;
    int updates = 0;
    std::string name;
    long mixed = -1;
    double size = -1;
    long fixedwidth = -1;
};

// The hooks are lambdas without captures and cannot carry a reference to the fixture, so they
// reach their record through this function. The record lives as long as the process, and SetUp
// resets it for each test.
Shown &shown()
{
    static Shown s;
    return s;
}

// ---- A stand-in patcher view: its font targets are what the test sets;
// its owner answers "matchinspectees" with `match`. ----

struct FontView {
    // Kept as the first member, so that a FontView pointer and a t_object pointer to it are
    // interchangeable.
    t_object ob;
    long count;
    // Room for four targets. select() copies its list in without checking the length, so a test
    // must not pass more than four boxes.
    t_atom targets[4];
    t_object *owner;
};

struct Owner {
    t_object ob;
    long match;
};

// Getter behind the "fonttarget" attribute. It hands out copies of the atoms, so a caller's list
// does not change when select() later rewrites the view's own array.
t_kernel_err fonttarget_get(FontView *x, t_object *, long *count, t_atom **atoms)
{
    char alloc = 0;
    if (atom_alloc_array(x->count, count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    for (long i = 0; i < x->count; ++i)
        (*atoms)[i] = x->targets[i];
    *count = x->count;
    return KERNEL_ERR_NONE;
}

// The class is built and registered on the first call; the static keeps later calls from
// registering it a second time.
t_class *font_view_class()
{
    static t_class *c = [] {
        t_class *made = class_new("patcherview", nullptr, nullptr, sizeof(FontView), nullptr, 0);
        // The attribute has a getter and no setter, because the tests change the targets by
        // writing the struct in select() and then sending the notification themselves.
        class_addattr(made, attribute_new("fonttarget", gensym("object"), 2, as_method(fonttarget_get), nullptr));
        // "owner" is read straight from the struct by its offset, so assigning view->owner is
        // enough to change what a reader of the attribute gets.
        class_addattr(made, attr_offset_new("owner", gensym("object"), 0, nullptr, nullptr, offsetof(FontView, owner)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("fontpaneltestowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        // The plus sign turns the lambda into a plain function pointer, which as_method needs. The
        // answer travels as a number inside the returned pointer, so it is first widened to
        // pointer size.
        class_addmethod(made, as_method(+[](Owner *x, long, t_object **) -> void * {
                            return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->match));
                        }),
                        "matchinspectees", ATOMTYPE_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// One entry for each "fontinfochanged" message a box receives, in order and with repeats, so its
// size counts messages and not distinct boxes.
std::vector<t_object *> &fontinfochanged()
{
    static std::vector<t_object *> heard;
    return heard;
}

// Copies a dictionary's keys, in their stored order, into strings, so the result stays valid after
// the key array is freed. When no array comes back, the result is empty and there is nothing to
// free.
std::vector<std::string> keys(t_dictionary *d)
{
    long count = 0;
    t_symbol **names = nullptr;
    std::vector<std::string> out;
    dictionary_getkeys_ordered(d, &count, &names);
    for (long i = 0; i < count; ++i)
        out.emplace_back(names[i]->s_name);
    if (names)
        dictionary_freekeys(d, count, names);
    return out;
}

// The application, the hooks and the panel are shared by the whole suite, while the view, its
// owner and the boxes are made anew for each test. State that stays in the shared part therefore
// has to be cleared in SetUp or TearDown.
class FontPanel : public PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        // The temporary home must exist before the application starts, so that the preferences and
        // font lists belong to it from the beginning.
        home = std::make_unique<TempHome>();
        startup_application();
        g_appshell_hooks.fontpanel_show = [](long visible) { shown().visible = visible != 0; };
        g_appshell_hooks.fontpanel_isvisible = []() -> long { return shown().visible; };
        // Counts each call as well as keeping its values, which lets a test tell an update that
        // repeats the same font from no update. The colour argument is not recorded.
        g_appshell_hooks.fontpanel_setselection = [](const char *name, const t_jrgba *, long fixed, long mixed,
                                                     double size) {
            ++shown().updates;
            shown().name = name;
            shown().mixed = mixed;
            shown().size = size;
            shown().fixedwidth = fixed;
        };
    }
    static void TearDownTestSuite()
    {
        // The hooks are global and would otherwise go on recording for suites that run later in
        // the same process.
        g_appshell_hooks.fontpanel_show = nullptr;
        g_appshell_hooks.fontpanel_isvisible = nullptr;
        g_appshell_hooks.fontpanel_setselection = nullptr;
        jgraphics_cleanup(); // what fontconfig keeps for the fixed-width tests, as the application's quitting does
        home.reset();
    }
    void SetUp() override
    {
        PatcherTest::SetUp();
        // Made once, on the first SetUp, because the class stays registered from one test to the
        // next. Its "fontinfochanged" method is how the tests learn which boxes were told about a
        // font change.
        static t_class *const c = [] {
            t_class *made = box_class("fontpanelbox", {BOXFLAG_FONTATTR});
            class_addmethod(made, as_method(+[](t_object *x) { fontinfochanged().push_back(x); }), "fontinfochanged",
                            0);
            return made;
        }();
        (void)c;
        // Both records outlive a test, so what the previous one left is dropped before anything
        // new is made.
        shown() = Shown{};
        fontinfochanged().clear();
        panel = fontpanel_getinstance();
        // The panel is shared too, and entries left in its two lists would show up in the exact
        // key lists that later tests expect.
        dictionary_clear(fontpanel_getrecent(0));
        dictionary_clear(fontpanel_getfavorites());
        view = reinterpret_cast<FontView *>(object_alloc(font_view_class()));
        owner = reinterpret_cast<Owner *>(object_alloc(owner_class()));
        view->owner = &owner->ob;
        // The tests count on this mix: boxes 0 and 1 share Lato, box 2 has DejaVu Sans, and all
        // three have size 12. Names therefore differ across the three while sizes agree.
        boxes = {make_text("@vylclass fontpanelbox @fontname Lato @fontsize 12"),
                 make_text("@vylclass fontpanelbox @fontname Lato @fontsize 12"),
                 make_text("@vylclass fontpanelbox @fontname \"DejaVu Sans\" @fontsize 12")};
        controller = jpatcher_get_controller(patcher);
    }
    void TearDown() override
    {
        // This has to come before the view, its owner and the boxes go away, since the panel lives
        // on into the next test and would otherwise still refer to them.
        object_method(panel, gensym("set"), nullptr, nullptr, nullptr); // no view: no targets
        object_free(view);
        object_free(owner);
        PatcherTest::TearDown();
    }

    // The view's targets become these, and it says its selection changed.
    void select(std::vector<t_object *> targets, FontView *v = nullptr)
    {
        // Without an explicit view the fixture's own view is meant.
        v = v ? v : view;
        v->count = static_cast<long>(targets.size());
        for (size_t i = 0; i < targets.size(); ++i)
            atom_setobj(v->targets + i, targets[i]);
        // Sent after the targets are written, because a listener may read "fonttarget" while it is
        // being notified and must find the new list.
        object_notify(v, gensym("attr_modified"), class_attr_get(font_view_class(), gensym("fonttarget")));
    }
    // The view becomes the panel's client, showing its targets.
    void show_view(std::vector<t_object *> targets)
    {
        // Fills the view's count and targets first, as the "set" message below passes exactly
        // these two.
        select(targets);
        object_method(panel, gensym("set"), reinterpret_cast<void *>(static_cast<t_ptr_int>(view->count)),
                      view->targets, view);
        object_method(panel, gensym("show"));
    }
    // What the panel writes when the person picks a font.
    static void pick(const char *name)
    {
        // The name goes to an attribute of the application object and not to the panel, so each
        // pick exercises the whole way from the application through the panel to the boxes.
        object_attr_setsym(gensym("vyl")->s_thing, gensym("fontpanelfontname"), gensym(name));
    }
    static std::string font_of(t_object *box)
    {
        return object_attr_getsym(box, gensym("fontname"))->s_name;
    }

    static std::unique_ptr<TempHome> home;
    t_object *panel = nullptr;
    FontView *view = nullptr;
    Owner *owner = nullptr;
    std::vector<t_object *> boxes;
    t_object *controller = nullptr;
};

std::unique_ptr<TempHome> FontPanel::home;

} // namespace

TEST_F(FontPanel, APickChangesTheDifferingBoxesInOneEdit)
{
    show_view(boxes);
    EXPECT_TRUE(shown().visible);
    EXPECT_EQ(shown().name, "Lato");
    EXPECT_EQ(shown().mixed, 1); // names differ, sizes do not
    EXPECT_EQ(shown().size, 12);
    pick("DejaVu Sans");
    for (t_object *b : boxes)
        EXPECT_EQ(font_of(b), "DejaVu Sans");
    // The undo entry's name shows that the pick was recorded as an edit of the patcher.
    EXPECT_STREQ(jpatchercontroller_topundoname(controller), "changefont");
    // Three messages for three boxes, although box 2 already had the picked font.
    EXPECT_EQ(fontinfochanged().size(), 3u);
    fontinfochanged().clear();
    // A single undo must bring back both Lato boxes, which proves that they were changed in one
    // edit and not in one edit per box.
    jpatchercontroller_undo(controller);
    EXPECT_EQ(font_of(boxes[0]), "Lato");
    EXPECT_EQ(font_of(boxes[1]), "Lato");
    EXPECT_EQ(font_of(boxes[2]), "DejaVu Sans");

    jpatchercontroller_redo(controller); // DejaVu Sans everywhere again
    fontinfochanged().clear();
    pick("DejaVu Sans"); // all three have it: nothing recorded, nothing told
    EXPECT_TRUE(fontinfochanged().empty());
    // Had the second pick been recorded, this undo would only take back that empty edit and box 0
    // would still show DejaVu Sans.
    jpatchercontroller_undo(controller); // the one edit is still the top one
    EXPECT_EQ(font_of(boxes[0]), "Lato");
    EXPECT_EQ(font_of(boxes[2]), "DejaVu Sans");
}

TEST_F(FontPanel, SizesAndFacesReachTheBoxesAndTheMixedBitsTheFirstDifference)
{
    // Now both the name and the size of box 2 differ from the others.
    object_attr_setfloat(boxes[2], gensym("fontsize"), 18);
    show_view(boxes);
    // Bit 1 stands for differing names and bit 4 for differing sizes, so the expected value is 5.
    // With equal sizes, as in the test above, it is 1.
    EXPECT_EQ(shown().mixed, 1 | 4);
    object_attr_setfloat(gensym("vyl")->s_thing, gensym("fontpanelfontsize"), 24);
    for (t_object *b : boxes)
        EXPECT_EQ(object_attr_getfloat(b, gensym("fontsize")), 24);
    object_attr_setlong(gensym("vyl")->s_thing, gensym("fontpanelfontface"), 1);
    for (t_object *b : boxes)
        EXPECT_EQ(object_attr_getlong(b, gensym("fontface")), 1);
    // The application object outlives this test, so its face goes back to plain for the tests that
    // follow.
    object_attr_setlong(gensym("vyl")->s_thing, gensym("fontpanelfontface"), 0);
}

TEST_F(FontPanel, AFreedTargetIsDroppedBeforeTheNextPick)
{
    show_view(boxes);
    // From here on boxes[1] is a dangling pointer. The panel has to forget it before the pick, or
    // it would write to a freed object, and the test itself touches only boxes 0 and 2.
    object_free(boxes[1]); // deleted while shown
    pick("Liberation Serif");
    EXPECT_EQ(font_of(boxes[0]), "Liberation Serif");
    EXPECT_EQ(font_of(boxes[2]), "Liberation Serif");
    EXPECT_EQ(fontinfochanged().size(), 2u);
}

TEST_F(FontPanel, SelectionsFollowTheClientButWaitForTheEndOfADrag)
{
    show_view({boxes[0]});
    // Taken as a base, because the number of updates that showing the view causes is not what is
    // tested here.
    const int updates = shown().updates;
    object_notify(view, gensym("startdrag"), nullptr);
    // The view announces its new target in the middle of the drag, and the panel must hold the
    // change back.
    select({boxes[2]});
    EXPECT_EQ(shown().updates, updates);
    object_notify(view, gensym("enddrag"), nullptr);
    // Exactly one update when the drag ends, and it shows the target chosen during the drag.
    EXPECT_EQ(shown().updates, updates + 1);
    EXPECT_EQ(shown().name, "DejaVu Sans");
    // With no drag going on, the change is shown at once. Both boxes have Lato at size 12, so
    // nothing is mixed.
    select({boxes[0], boxes[1]});
    EXPECT_EQ(shown().name, "Lato");
    EXPECT_EQ(shown().mixed, 0);
}

TEST_F(FontPanel, AViewWhoseOwnerMatchesTheTargetsLeavesTheClient)
{
    show_view({boxes[2]});
    auto *other = reinterpret_cast<FontView *>(object_alloc(font_view_class()));
    auto *matching = reinterpret_cast<Owner *>(object_alloc(owner_class()));
    // This owner answers "matchinspectees" with 1, which makes the panel refuse its view as the
    // new client.
    matching->match = 1;
    other->owner = &matching->ob;
    other->count = 1;
    atom_setobj(other->targets, boxes[0]);
    object_method(panel, gensym("set"), reinterpret_cast<void *>(1), other->targets, other);
    select({boxes[1]}); // the first view still speaks for the panel
    // The name alone does not tell the two views apart, as box 0 of the refused view is Lato too.
    // The pick landing on box 1 does.
    EXPECT_EQ(shown().name, "Lato");
    pick("Liberation Mono");
    EXPECT_EQ(font_of(boxes[1]), "Liberation Mono");
    object_free(other);
    object_free(matching);
}

TEST_F(FontPanel, RecentFontsKeepTheLastOfARunAndTwenty)
{
    show_view({boxes[0]});
    EXPECT_EQ(keys(fontpanel_getrecent(0)), std::vector<std::string>{"Lato"});
    // One target list whose font changes five times (a text window).
    for (const char *name : {"Liberation Sans", "Liberation Serif", "Liberation Mono", "DejaVu Sans", "DejaVu Serif"}) {
        // The target list stays the same, so each font replaces the entry of the one before: Lato
        // becomes Liberation Sans and so on, until DejaVu Serif is the one entry left.
        object_attr_setsym(boxes[0], gensym("fontname"), gensym(name));
        fontpanel_platform_update(panel);
    }
    EXPECT_EQ(keys(fontpanel_getrecent(0)), std::vector<std::string>{"DejaVu Serif"});
    // Keys run from the oldest to the newest, so the added font comes last.
    select({boxes[2]}); // a new target list adds an entry
    EXPECT_EQ(keys(fontpanel_getrecent(0)), (std::vector<std::string>{"DejaVu Serif", "DejaVu Sans"}));

    dictionary_clear(fontpanel_getrecent(0));
    auto *record = reinterpret_cast<t_fontpanel *>(panel);
    for (int i = 0; i < 21; ++i) {
        // Set again before each add, so that every font counts as coming from a new target list.
        // Otherwise the adds would form one run and leave a single entry.
        record->newselection = 1;
        fontpanel_addrecent(gensym(("Font " + std::to_string(i)).c_str()));
    }
    const auto names = keys(fontpanel_getrecent(0));
    // Of the 21 fonts from "Font 0" to "Font 20" the list holds 20, and the oldest one, "Font 0",
    // is pushed out.
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.front(), "Font 1");
    EXPECT_EQ(names.back(), "Font 20");
    fontpanel_addrecent(gensym(""));
    EXPECT_EQ(keys(fontpanel_getrecent(0)).size(), 20u);

    record->newselection = 1;
    // The list is full, so this font and Lato push out "Font 1" and "Font 2" and the count stays
    // at 20.
    fontpanel_addrecent(gensym("Liberation Mono"));
    record->newselection = 1;
    fontpanel_addrecent(gensym("Lato"));
    EXPECT_EQ(keys(fontpanel_getrecent(1)), std::vector<std::string>{"Liberation Mono"}); // no proportional font
    EXPECT_EQ(keys(fontpanel_getrecent(0)).size(), 20u);                                 // the list itself stays
    EXPECT_EQ(keys(fontpanel_getrecent(0)).back(), "Lato");
    // A fixed-width font comes back unchanged, while a proportional one is replaced by the default
    // fixed-width font.
    EXPECT_EQ(fontpanel_enforce_fixedwidth(gensym("Liberation Mono")), gensym("Liberation Mono"));
    EXPECT_EQ(fontpanel_enforce_fixedwidth(gensym("Lato")), gensym(jfont_get_default_fixedwidth_name()));
}

TEST_F(FontPanel, FavouritesFromTheApplicationAreSavedOnce)
{
    t_object *app = gensym("vyl")->s_thing;
    t_atom lato;
    atom_setsym(&lato, gensym("Lato"));
    // The same favourite is sent twice on purpose: the saved file must have one key for it.
    object_method_typed(app, gensym("favoritefont"), 1, &lato, nullptr);
    object_method_typed(app, gensym("favoritefont"), 1, &lato, nullptr);
    // Shutting the panel down writes the favourites, so the file can be read only after this call.
    fontpanel_shutdown();
    short folder = 0;
    ASSERT_EQ(preferences_path("", 0, &folder), 0);
    t_dictionary *saved = nullptr;
    ASSERT_EQ(dictionary_read("favoritefonts.vylfonts", folder, &saved), KERNEL_ERR_NONE);
    EXPECT_EQ(keys(saved), std::vector<std::string>{"Lato"});
    object_free(saved);
}

TEST_F(FontPanel, ListFilesThatAreNoListsGiveWhatTheyCan)
{
    short folder = 0;
    ASSERT_EQ(preferences_path("", 1, &folder), 0);
    char posix[MAX_PATH_CHARS];
    // Each case pairs the text of a list file with the names a new panel should load from it. In
    // the last one the names count whatever their values are: Lato has a string and DejaVu Sans a
    // dictionary.
    struct Case {
        const char *text;
        std::vector<std::string> recent;
    } cases[] = {
        {"[1, 2, 3]", {}},
        {"not json at all", {}},
        {"{\"Lato\": \"\", \"\": 4, \"DejaVu Sans\": {\"a\": 1}}", {"Lato", "DejaVu Sans"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        path_toabsolutesystempath(folder, "recentfonts.vylfonts", posix);
        // The unnamed stream is closed at the end of this statement, so the whole text is in the
        // file before the new panel reads it. Opening it also truncates what the previous case
        // wrote.
        std::ofstream(posix) << c.text;
        // A second panel is made instead of using the shared one, because the list file is read
        // when a panel is created.
        t_object *other = fontpanel_new(0, nullptr, nullptr);
        EXPECT_EQ(keys(reinterpret_cast<t_fontpanel *>(other)->recent), c.recent);
        object_free(other);
    }
    std::string many = "{";
    // Builds one object with the keys F0 to F9999; every key but the first is preceded by a comma.
    for (int i = 0; i < 10000; ++i)
        many += (i ? ", \"" : "\"") + std::string("F") + std::to_string(i) + "\": \"\"";
    path_toabsolutesystempath(folder, "recentfonts.vylfonts", posix);
    std::ofstream(posix) << many << "}";
    t_object *other = fontpanel_new(0, nullptr, nullptr);
    const auto names = keys(reinterpret_cast<t_fontpanel *>(other)->recent);
    // The limit of twenty holds for loading as well, and the names kept are from the end of the
    // file.
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names.back(), "F9999");
    object_free(other);
    // The oversized list is removed so that no later panel starts from it.
    std::remove(posix);
}
