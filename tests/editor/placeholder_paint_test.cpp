// The look of the placeholder box "juibogus": the name of the class it
// stands for over stripes, drawn as large as it fits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_paint_fixtures.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/editor.h"

namespace {

using boxpainttest::paint;

class PlaceholderLook : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        patchertest::PatcherTest::SetUp();
        editor_init();
    }
};

// Covered pixels in the band of rows, as a count.
int covered_in_rows(const Canvas &c, int y0, int y1, int x0, int x1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += c.alpha(x, y) > 40;
    return n;
}

TEST_F(PlaceholderLook, PaintsTheMissingClassNameOverStripes)
{
    struct Case {
        const char *json;
        const char *name;
    } cases[] = {
        {R"({"vylclass": "fooui", "patching_rect": [0.0, 0.0, 120.0, 40.0]})", "(fooui)"},
        {R"({"vylclass": "juibogus", "patching_rect": [0.0, 0.0, 120.0, 40.0]})", "(juibogus)"},
    };
    std::vector<std::string> inks;
    for (const Case &c : cases) {
        t_dictionary *d = dictionary_fromjson(c.json);
        t_object *box = make(d);
        ASSERT_NE(box, nullptr) << c.name;
        Canvas canvas(120, 40);
        paint(box, canvas);
        // Stripes: a row crosses several separate strokes of the fill.
        std::string row = canvas.row(3, 2, 118);
        int runs = 0;
        for (size_t i = 1; i < row.size(); i++)
            runs += row[i] == '#' && row[i - 1] == '.';
        EXPECT_GE(runs, 5) << c.name << " " << row;
        // Text: dark grey ink (below the stripes' light colour) in the text area.
        std::string ink;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 120; x++) {
                juce::Colour px = canvas.image().getPixelAt(x, y);
                ink += px.getAlpha() > 200 && px.getRed() < 140 && px.getGreen() < 140 ? '#' : '.';
            }
        EXPECT_GT(std::count(ink.begin(), ink.end(), '#'), 20) << c.name;
        EXPECT_EQ(ink.find('#') % 120 >= 12, true) << "the text starts past the inset";
        inks.push_back(ink);
        EXPECT_GT(covered_in_rows(canvas, 0, 40, 0, 1), 30) << "the frame";
        object_free(d);
    }
    EXPECT_NE(inks[0], inks[1]) << "the name shown is the box's own";
}

TEST(PlaceholderText, DrawsNothingWhenNoSizeFits)
{
    char text[] = "(a rather long class name)";
    t_rect rect = {0, 0, 30, 12};
    t_jrgba ink = {0, 0, 0, 1};
    Canvas canvas(40, 20);
    jgraphics_textbox(canvas.g, text, &rect, &ink, 9, gensym("Arial"), 0, 1, 0.1, 10, 24);
    EXPECT_EQ(canvas.area(), 0.0);
    jgraphics_textbox(canvas.g, text, &rect, &ink, 9, gensym("Arial"), 0, 1, 0.1, 24, 10); // largest below smallest
    EXPECT_EQ(canvas.area(), 0.0);
    rect = {0, 0, 40, 20};
    char shorter[] = "ab";
    jgraphics_textbox(canvas.g, shorter, &rect, &ink, 9, gensym("Arial"), 0, 1, 0.1, 4, 24);
    EXPECT_GT(canvas.area(), 2.0);
}

} // namespace
