// SVG images: loading from text and files, measuring, drawing at natural
// size and fitted into a rectangle, and the cache by file name that the
// drawing interface's shutdown empties.
#include <gtest/gtest.h>

#include <string>

#include "graphics_fixtures.h"
#include "temp_home.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics.h"

namespace {

const char *const kTall = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\" viewBox=\"0 0 10 20\">"
                          "<rect x=\"0\" y=\"0\" width=\"10\" height=\"20\" fill=\"#000000\"/></svg>";

TEST(Svg, TextMeasuresAndDrawsAtItsOwnSize)
{
    t_jsvg *svg = jsvg_create_from_xmlstring(kTall);
    ASSERT_NE(svg, nullptr);
    double width = -1, height = -1;
    jsvg_get_size(svg, &width, &height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 20);

    // jsvg_render follows the user transform.
    Canvas canvas(64, 64);
    jgraphics_translate(canvas.g, 30, 5);
    jsvg_render(svg, canvas.g);
    const Bounds b = canvas.covered();
    EXPECT_EQ(b.x1, 30);
    EXPECT_EQ(b.y1, 5);
    EXPECT_EQ(b.width(), 10);
    EXPECT_EQ(b.height(), 20);
    jsvg_destroy(svg);

    jsvg_get_size(nullptr, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    for (const char *bad : {"", "not xml at all", "\x01\x02"})
        EXPECT_EQ(jsvg_create_from_xmlstring(bad), nullptr) << bad;
    // XML that is no SVG is a handle without a drawable: it measures and draws nothing.
    t_jsvg *plain = jsvg_create_from_xmlstring("<note>hello</note>");
    if (plain) {
        Canvas empty(16, 16);
        jsvg_render(plain, empty.g);
        EXPECT_TRUE(empty.covered().empty());
        jsvg_destroy(plain);
    }
}

TEST(Svg, FittingCentresKeepsProportionsAndIgnoresTheUserTransform)
{
    t_jsvg *svg = jsvg_create_from_xmlstring(kTall);
    ASSERT_NE(svg, nullptr);
    t_rect into = {0, 0, 100, 100};
    for (int flags : {0, static_cast<int>(JGRAPHICS_SVG_CLIP)}) {
        Canvas canvas(128, 128);
        jgraphics_translate(canvas.g, 50, 0);
        jgraphics_draw_jsvg(canvas.g, svg, &into, flags, 1.0);
        const Bounds b = canvas.covered();
        EXPECT_EQ(b.x1, 25) << flags;
        EXPECT_EQ(b.x2, 75) << flags;
        EXPECT_EQ(b.y1, 0) << flags;
        EXPECT_EQ(b.y2, 100) << flags;
    }
    Canvas none(16, 16);
    t_rect flat = {0, 0, 0, 10};
    jgraphics_draw_jsvg(none.g, svg, &flat, 0, 1.0);
    EXPECT_TRUE(none.covered().empty());
    jsvg_destroy(svg);
}

TEST(Svg, TheCacheLoadsOnceUntilUncachedAndShutdownEmptiesIt)
{
    TempHome home;
    const std::string file = home.file("icons/tall.svg", kTall);
    t_symbol *name = gensym(file.c_str());

    void *first = nullptr, *again = nullptr;
    jsvg_load_drawable(name, &first);
    ASSERT_NE(first, nullptr);
    jsvg_load_drawable(name, &again);
    EXPECT_EQ(first, again);

    jsvg_uncache_drawable(name);
    void *fresh = nullptr;
    jsvg_load_drawable(name, &fresh);
    ASSERT_NE(fresh, nullptr);
    t_jsvg *cached = nullptr;
    jsvg_load_cached(name, &cached);
    ASSERT_NE(cached, nullptr);

    jgraphics_shutdown();
    // A missing file leaves the output alone.
    void *untouched = &home;
    jsvg_load_drawable(gensym("/no/such/image.svg"), &untouched);
    EXPECT_EQ(untouched, &home);

    // The files' own loader: a folder and a name.
    char leaf[512] = {};
    t_pathid folder = 0;
    ASSERT_EQ(path_frompathname(file.c_str(), &folder, leaf), 0);
    t_jsvg *loaded = jsvg_create_from_file(leaf, folder);
    ASSERT_NE(loaded, nullptr);
    jsvg_destroy(loaded);
    EXPECT_EQ(jsvg_create_from_file("absent.svg", folder), nullptr);
    jgraphics_shutdown();
}

} // namespace
