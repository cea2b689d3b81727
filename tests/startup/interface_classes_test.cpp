// The interface classes' start-up: one ordered list of named slots, from
// the patcher's words to the chooser, each filled by its library's
// initialiser (the editor's left empty where no windows are shown), and
// run once by jpatcher_api_init.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vyl/internal/class.h"
#include "vyl/internal/interface_classes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/symbol.h"

namespace {

std::vector<std::string> &ran()
{
    static std::vector<std::string> names;
    return names;
}

long slot_of(const std::string &name)
{
    for (long k = 0; k < interface_classes_count(); ++k)
        if (name == interface_classes_name(k))
            return k;
    return -1;
}

TEST(InterfaceClasses, TheListHoldsEveryClassInItsPlace)
{
    ASSERT_EQ(interface_classes_count(), 101);
    EXPECT_STREQ(interface_classes_name(0), "jpatcher_syms_init");
    EXPECT_STREQ(interface_classes_name(100), "chooser_initclass");
    EXPECT_EQ(interface_classes_name(101), nullptr);
    // A few neighbours of the order, as the start-up depends on them.
    EXPECT_LT(slot_of("style_initclass"), slot_of("jpatcher_initclass"));
    EXPECT_LT(slot_of("jpatcher_initclass"), slot_of("patcherview_initjuce"));
    EXPECT_LT(slot_of("jnewobj_initclass"), slot_of("textfield_initclass"));
    EXPECT_LT(slot_of("jpatcher_registerfileformats"), slot_of("jboxgroup_initclass"));
    // The libraries of this program filled theirs; the editor and the
    // windows, which this program does not have, left theirs empty.
    for (const char *filled : {"style_initclass", "jpatcher_initclass", "jpatchline_initclass", "jnewobj_initclass",
                               "textfield_initclass", "vylwindow_initclass", "jboxgroup_initclass"})
        EXPECT_TRUE(interface_classes_filled(slot_of(filled))) << filled;
    for (const char *empty : {"patcherview_initjuce", "patcherview_initclass", "jwind_initclass", "chooser_initclass"})
        EXPECT_FALSE(interface_classes_filled(slot_of(empty))) << empty;
    EXPECT_EQ(interface_classes_fill("no_such_initclass", nullptr), -1);
}

TEST(InterfaceClasses, TheApiInitRunsTheSlotsOnceInOrder)
{
    if (class_findbyname(gensym("nobox"), gensym("jpatcher")))
        GTEST_SKIP() << "the interface classes were made before this test, in this process";
    ASSERT_EQ(interface_classes_fill("chooser_initclass", [] { ran().push_back("chooser"); }), 0);
    ASSERT_EQ(interface_classes_fill("jpatcher_syms_init", [] { ran().push_back("syms"); }), 0);
    ASSERT_EQ(interface_classes_fill("tourguide_initclass", [] { ran().push_back("tourguide"); }), 0);
    jpatcher_api_init();
    jpatcher_api_init();
    EXPECT_EQ(ran(), (std::vector<std::string>{"syms", "tourguide", "chooser"}));
    EXPECT_NE(class_findbyname(gensym("nobox"), gensym("jpatcher")), nullptr) << "the filled slots ran";
    EXPECT_NE(class_findbyname(gensym("box"), gensym("newobj")), nullptr);
}

} // namespace
