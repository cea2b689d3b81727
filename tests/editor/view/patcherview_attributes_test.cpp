// The patcher view's attributes that do more than keep a value: the font
// target, titles, the grid and toolbar setters that leave things alone,
// the lock and owner setters' answers, the canvas rectangles, the
// background colour of a locked view and the explorer target's freeing.
#include <gtest/gtest.h>

#include "view_fixtures.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/memory.h"

namespace {

using namespace viewtest;

class PatcherviewAttributes : public ViewTest {
protected:
    void TearDown() override
    {
        for (t_object *v : views)
            object_free(v);
        views.clear();
        ViewTest::TearDown();
    }
    t_object *keep(t_object *view)
    {
        views.push_back(view);
        return view;
    }
    std::string title_of(t_object *view)
    {
        return object_attr_getsym(view, gensym("title"))->s_name;
    }
    std::vector<t_object *> views;
};

TEST_F(PatcherviewAttributes, WithNothingSelectedTheFontTargetIsThePatcher)
{
    t_object *view = keep(bare_view());
    box("tin", 10, 10);
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_getvalueof(view, gensym("fonttarget"), &count, &atoms));
    ASSERT_EQ(1, count);
    EXPECT_EQ(patcher, atom_getobj(atoms));
    sysmem_freeptr(atoms);
    count = 0;
    atoms = nullptr;
    ASSERT_EQ(KERNEL_ERR_NONE, object_attr_getvalueof(view, gensym("selectedboxes"), &count, &atoms));
    EXPECT_EQ(0, count);
    if (atoms)
        sysmem_freeptr(atoms);
}

TEST_F(PatcherviewAttributes, TitlesOfFilesSubpatchersAndUntitledSubpatchers)
{
    object_method(patcher, gensym("setname"), gensym("t.vylpat"));
    t_object *view = keep(bare_view());
    for (char locked : {1, 0}) {
        rec(view)->locked = locked;
        EXPECT_EQ("t.vylpat", title_of(view)) << "locked " << int(locked);
    }
    t_object *sub = make_subpatcher(patcher, "inner");
    ASSERT_NE(nullptr, sub);
    t_object *inner = keep(bare_view(sub));
    EXPECT_EQ("[sub patch]", title_of(inner));
    object_method(sub, gensym("setname"), gensym("mixer"));
    EXPECT_EQ("[mixer]", title_of(inner));
    object_attr_setsym(inner, gensym("title"), gensym("own"));
    EXPECT_EQ("own", title_of(inner));
}

// A patcher read from or saved to a file is named by the file less its
// suffix, and its windows are titled by that name, locked or not.
TEST_F(PatcherviewAttributes, AFilesWindowIsTitledByTheFileLessItsSuffix)
{
    t_object *view = keep(bare_view());
    const struct {
        const char *file, *title;
    } cases[] = {
        {"closebang_print.vylpat", "closebang_print"},
        {"two.dots.vylpat", "two.dots"},
        {"song.vylhelp", "song"},
        {"plain", "plain"},
    };
    for (const auto &c : cases) {
        jpatcher_filename(patcher, c.file, 0);
        for (char locked : {1, 0}) {
            rec(view)->locked = locked;
            EXPECT_EQ(c.title, title_of(view)) << c.file << ", locked " << int(locked);
        }
    }
}

TEST_F(PatcherviewAttributes, SettersThatChangeNothing)
{
    t_object *view = keep(view_of(patcher));
    t_patcherview *x = rec(view);
    // The grid set again, as another true value, repaints nothing.
    object_attr_setlong(view, gensym("grid"), 1);
    object_attr_setlong(view, gensym("grid"), 5);
    EXPECT_EQ(1, x->grid);
    // A first toolbar id, and the same id again, rebuild no toolbar.
    x->toolbarid = nullptr;
    x->toolbarvisible = 1;
    object_attr_setsym(view, gensym("toolbarid"), gensym("a"));
    object_attr_setsym(view, gensym("toolbarid"), gensym("a"));
    // A rebuilt toolbar reads the view's id again.
    EXPECT_NE(gensym("a"), x->patcherframe->getPatcherToolbarComponent(1)->getToolbarName());
    object_attr_setsym(view, gensym("toolbarid"), gensym("b"));
    EXPECT_EQ(gensym("b"), x->patcherframe->getPatcherToolbarComponent(1)->getToolbarName());
    // The lock follows the patcher, not its setter.
    char locked = x->locked;
    EXPECT_EQ(KERNEL_ERR_NONE, object_attr_setlong(view, gensym("locked"), !locked));
    EXPECT_EQ(locked, object_attr_getlong(view, gensym("locked")));
    // The owner is stored, and the setter answers -1 still.
    t_object *owner = keep(bare_view());
    EXPECT_EQ(KERNEL_ERR_GENERIC, object_attr_setobj(view, gensym("owner"), owner));
    EXPECT_EQ(owner, object_attr_getobj(view, gensym("owner")));
    x->owner = nullptr;
}

TEST_F(PatcherviewAttributes, TheUnclippedCanvasRectIsTheVisibleOne)
{
    t_object *view = keep(bare_view());
    rec(view)->patchercomponent->setBounds(0, 0, 500, 300);
    double visible[4] = {}, unclipped[4] = {};
    ASSERT_EQ(4, object_attr_getdouble_array(view, gensym("visiblecanvasrect"), 4, visible));
    ASSERT_EQ(4, object_attr_getdouble_array(view, gensym("unclippedcanvasrect"), 4, unclipped));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(visible[k], unclipped[k]) << k;
    EXPECT_GT(visible[2], 0);
    EXPECT_GT(visible[3], 0);
}

TEST_F(PatcherviewAttributes, ALockedViewsBackgroundIsTheLockedColour)
{
    double locked_colour[4] = {0.1, 0.2, 0.3, 1}, editing_colour[4] = {0.9, 0.8, 0.7, 1};
    object_attr_setdouble_array(patcher, gensym("locked_bgcolor"), 4, locked_colour);
    object_attr_setdouble_array(patcher, gensym("editing_bgcolor"), 4, editing_colour);
    t_object *view = keep(bare_view());
    for (char locked : {1, 0}) {
        rec(view)->locked = locked;
        double got[4] = {};
        ASSERT_EQ(4, object_attr_getdouble_array(view, gensym("bgcolor"), 4, got));
        EXPECT_DOUBLE_EQ(locked ? 0.1 : 0.9, got[0]);
    }
    EXPECT_NE(KERNEL_ERR_NONE, object_attr_setdouble_array(view, gensym("bgcolor"), 4, editing_colour));
}

TEST_F(PatcherviewAttributes, AFreedExplorerTargetIsForgottenBeforeTheNextIsSet)
{
    t_object *view = keep(bare_view());
    t_object *first = box("tin", 10, 10);
    object_attr_setobj(view, gensym("explorertarget"), first);
    EXPECT_EQ(first, rec(view)->explorertarget);
    object_free(first);
    EXPECT_EQ(nullptr, rec(view)->explorertarget);
    t_object *second = box("tin", 60, 10);
    object_attr_setobj(view, gensym("explorertarget"), second); // reads nothing of the freed box
    EXPECT_EQ(second, rec(view)->explorertarget);
}

} // namespace

// The box of the mapping overlay's context menu: a patcher's message
// cannot set it, the editor's own code can, while its menu shows.
TEST_F(PatcherviewAttributes, TheMappingContextBoxIsReadOnlyToMessages)
{
    t_object *view = keep(bare_view());
    t_object *b = box("tin", 10, 10);
    static t_symbol *const ctx = gensym("mapping_ctx_box");
    t_atom a;
    atom_setobj(&a, b);
    object_method_typed(view, ctx, 1, &a, nullptr);
    EXPECT_EQ(nullptr, object_attr_getobj(view, ctx));
    EXPECT_EQ(0, object_attr_usercanset(view, ctx));
    object_attr_setobj(view, ctx, b);
    EXPECT_EQ(b, object_attr_getobj(view, ctx));
    object_attr_setobj(view, ctx, nullptr);
    EXPECT_EQ(nullptr, object_attr_getobj(view, ctx));
}
