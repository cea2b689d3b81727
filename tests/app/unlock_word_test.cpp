// The unlock word of the edit lock is the application's setting
// "unlockword": it opens a locked patcher tree, the default word then no
// longer does, and the setting is neither shown nor written out.
#include <gtest/gtest.h>

#include "vyl/internal/attr_attr.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/preferences.h"
#include "vyl/internal/startup.h"
#include "vyl/vyl.h"

namespace {

t_atom_long allowedit(t_object *patcher, const char *word)
{
    return reinterpret_cast<t_atom_long>(object_method(patcher, gensym("allowedit"), gensym(word)));
}

TEST(UnlockWord, TheSettingOpensTheLockAndIsKeptOutOfSightAndOutOfTheFile)
{
    startup_application();
    t_object *vyl = gensym("vyl")->s_thing;
    ASSERT_NE(vyl, nullptr);
    EXPECT_EQ(preferences_getsym("unlockword"), gensym("grovek"));
    EXPECT_EQ(object_attr_attr_getlong(vyl, gensym("unlockword"), gensym("invisible")), 1);
    EXPECT_EQ(object_attr_attr_getlong(vyl, gensym("unlockword"), gensym("save")), 0);

    auto *patcher = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    object_method(patcher, gensym("noedit"));
    preferences_setsym("unlockword", gensym("open sesame"));
    EXPECT_EQ(allowedit(patcher, "grovek"), -1);
    EXPECT_EQ(jpatcher_get_noedit(patcher), 1);
    EXPECT_EQ(allowedit(patcher, "open sesame"), 0);
    EXPECT_EQ(jpatcher_get_noedit(patcher), 0);
    preferences_setsym("unlockword", gensym(""));
    EXPECT_EQ(preferences_getsym("unlockword"), gensym("open sesame")) << "an empty word is refused";
    preferences_setsym("unlockword", gensym("grovek"));
    object_free(patcher);
}

} // namespace
