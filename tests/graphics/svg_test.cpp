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

int rows(const Bounds &b)
{
    return b.empty() ? 0 : b.height();
}

TEST(Svg, ADrawingFarLargerThanItsSurfaceDrawsWithinIt)
{
    // A turned glyph thirty million pixels high once took gigabytes, and
    // edges past the range of whole numbers overflowed.  The toolkit counts
    // pixels in 256ths, in ints: what reaches past four million pixels
    // from the surface's origin is not drawn, while what is merely far
    // larger than its surface is drawn within it.
    const std::string turned_text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">"
                                    "<g transform=\"rotate(10) scale(3000)\"><text x=\"0\" y=\"10\" font-size=\"10000\">Vyl"
                                    "</text></g></svg>";
    const std::string wide_rect = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">"
                                  "<rect width=\"1e34\" height=\"20\" fill=\"#000000\"/></svg>";
    const struct {
        const char *what;
        std::string text;
        double scale;
        int covers;        // rows of the 32 by 32 surface covered at its own size, scaled (-1: not asked)
        int fitted_covers; // the same, fitted into ten by twenty, scaled
    } cases[] = {
        {"a text thirty million pixels high, turned", turned_text, 1, 0, -1},
        {"a rectangle 1e34 wide", wide_rect, 1, 0, 0}, // fitted, it has no height at all
        {"ten by twenty at 100 times", kTall, 100, 32, 32},
        {"ten by twenty at 100000 times", kTall, 1e5, 32, 32},
        {"ten by twenty at a million times", kTall, 1e6, 0, 0},
    };
    for (const auto &c : cases) {
        t_jsvg *svg = jsvg_create_from_xmlstring(c.text.c_str());
        ASSERT_NE(svg, nullptr) << c.what;
        Canvas own(32, 32);
        jgraphics_scale(own.g, c.scale, c.scale);
        jsvg_render(svg, own.g);
        if (c.covers >= 0) {
            EXPECT_EQ(rows(own.covered()), c.covers) << c.what;
        }
        Canvas fitted(32, 32);
        t_rect into = {0, 0, 10 * c.scale, 20 * c.scale};
        jgraphics_draw_jsvg(fitted.g, svg, &into, 0, 1.0);
        if (c.fitted_covers >= 0) {
            EXPECT_EQ(rows(fitted.covered()), c.fitted_covers) << c.what;
        }
        jsvg_destroy(svg);
    }
}

TEST(Svg, AnImageNestedTooDeeplyForTheToolkitsSumsIsNone)
{
    for (const auto &[groups, drawn] : {std::pair{20, true}, std::pair{40, false}}) {
        std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"20\">";
        for (int i = 0; i < groups; ++i)
            text += "<g transform=\"translate(1 0)\">";
        text += "<rect width=\"5\" height=\"5\" fill=\"#000000\"/>";
        for (int i = 0; i < groups; ++i)
            text += "</g>";
        text += "</svg>";
        t_jsvg *svg = jsvg_create_from_xmlstring(text.c_str());
        ASSERT_NE(svg, nullptr) << groups;
        Canvas canvas(64, 64);
        jsvg_render(svg, canvas.g);
        EXPECT_EQ(!canvas.covered().empty(), drawn) << groups;
        if (drawn) {
            EXPECT_EQ(canvas.covered().x1, groups) << "each group moves it one to the right";
        }
        jsvg_destroy(svg);
    }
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
