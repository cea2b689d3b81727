// The Clue window without a display: its object and patcher made at the
// first show, the texts written before it opened shown when it does, the
// read-only "headline" and "text" attributes, the user background kept
// through a clear, and the location preference's least size.
#include <gtest/gtest.h>

#include <array>

#include "patcher_fixtures.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/panelboxes.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/attr_args.h"
#include "vyl/attr_geometry.h"
#include "vyl/class.h"
#include "vyl/preferences.h"

namespace {

class ClueWindow : public patchertest::PatcherTest {
protected:
    static void SetUpTestSuite()
    {
        PatcherTest::SetUpTestSuite();
        startup_application();
        panelboxes_initclass(); // the two comment boxes
    }
};

t_symbol *attribute_text(t_object *x, const char *name)
{
    return object_attr_getsym(x, gensym(name));
}

TEST_F(ClueWindow, TextsWrittenBeforeTheWindowShowWhenItOpens)
{
    jclue_initclass();
    jclue_writetext(1, "Annotation", "written before the window");
    jclue_show();
    t_object *clue = jclue_instance();
    ASSERT_NE(clue, nullptr);
    EXPECT_EQ(attribute_text(clue, "headline"), gensym("Annotation"));
    EXPECT_EQ(attribute_text(clue, "text"), gensym("written before the window"));

    // Read-only: a write is refused and changes nothing.
    object_attr_setsym(clue, gensym("headline"), gensym("other"));
    EXPECT_EQ(attribute_text(clue, "headline"), gensym("Annotation"));

    t_object *patcher = jclue_getpatcher();
    ASSERT_NE(patcher, nullptr);
    t_jrgba user{}, system{};
    object_attr_getcolor(patcher, gensym("bgcolor"), &user);
    jclue_clear();
    EXPECT_EQ(attribute_text(clue, "headline"), gensym(""));
    t_jrgba after_clear{};
    object_attr_getcolor(patcher, gensym("bgcolor"), &after_clear);
    EXPECT_DOUBLE_EQ(after_clear.green, user.green) << "a clear keeps the user background";
    jclue_writetext(0, "Command", "from the system");
    object_attr_getcolor(patcher, gensym("bgcolor"), &system);
    EXPECT_NE(system.green, user.green);
    EXPECT_EQ(preferences_getchar("cluewindow_startup"), 1);
}

TEST_F(ClueWindow, TheLocationIsAtLeastFiftyWideAndHigh)
{
    jclue_initclass();
    t_atom rect[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(rect + i, std::array<double, 4>{10, 20, 30, 400}[size_t(i)]);
    ASSERT_EQ(preferences_setatoms("cluewindow_rect", 4, rect), KERNEL_ERR_NONE);
    long count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(preferences_getatoms("cluewindow_rect", &count, &atoms), KERNEL_ERR_NONE);
    ASSERT_EQ(count, 4);
    EXPECT_EQ(atom_getfloat(atoms + 2), 50);
    EXPECT_EQ(atom_getfloat(atoms + 3), 400);
    sysmem_freeptr(atoms);
}

} // namespace
