// The icons of file kinds: read from the application's "fileicons" folder
// once per kind, then answered from the cache.
#include <gtest/gtest.h>

#include "vyl/internal/fileformat.h"
#include "vyl/internal/filekind.h"
#include "vyl/internal/filekind_icons.h"
#include "vyl/internal/path_startup.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics.h"
#include "graphics_internal.h"

namespace {

TEST(FileKindIcons, AKindsIconIsReadOnceThenCached)
{
    fileformat_init(); // the kinds of the file-type table
    path_init();       // the resources folder beside the program
    t_jsurface *first = filekind_nametoicon(gensym("object"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(jgraphics_image_surface_get_width(first), 32);
    // The cache and the caller hold it; the table of named files finds it.
    EXPECT_EQ(first->refcount, 2);
    t_jsurface *second = filekind_nametoicon(gensym("object"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->refcount, 3);
    jgraphics_surface_destroy(first);
    jgraphics_surface_destroy(second);

    // No name: the bogus icon, not cached.
    t_jsurface *bogus = filekind_nametoicon(nullptr);
    ASSERT_NE(bogus, nullptr);
    EXPECT_EQ(bogus->refcount, 1);
    jgraphics_surface_destroy(bogus);
    EXPECT_EQ(filekind_nametoicon(gensym("no_kind_has_this_name")), nullptr);
}

} // namespace
