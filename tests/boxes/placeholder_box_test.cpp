// The placeholder box "juibogus": a saved box of a missing class keeps the
// class it stands for, writes every entry it was read from back, and paints
// its class's name over stripes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics_fixtures.h"
#include "patcher_fixtures.h"
#include "vyl/jbox_paint.h"
#include "vyl/internal/kernel_hooks.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jsonwriter.h"
#include "vyl/internal/dictionary.h"

namespace {

using PlaceholderBox = patchertest::PatcherTest;

std::string json_of(t_dictionary *d, t_symbol *key)
{
    t_dictionary *one = dictionary_new();
    t_symbol *keys[] = {key, nullptr};
    dictionary_copyentries(d, one, keys);
    t_jsonwriter *writer = jsonwriter_new();
    std::string out;
    t_handle text = nullptr;
    if (jsonwriter_writedictionary(writer, reinterpret_cast<t_object *>(one)) == KERNEL_ERR_NONE &&
        jsonwriter_getoutput(writer, &text) == KERNEL_ERR_NONE && text && *text)
        out = *text;
    object_free(writer);
    object_free(one);
    return out;
}

TEST_F(PlaceholderBox, SavesEveryEntryOfAMissingClassBack)
{
    const char *saved_text = R"({"vylclass": "fooui", "id": "obj-7", "patching_rect": [10.0, 20.0, 50.0, 40.0],
        "numinlets": 2, "numoutlets": 1, "fooui_mode": "wide", "fooui_table": {"a": [1, 2, 3]},
        "fooui_levels": [0.5, 0.25]})";
    t_dictionary *d = dictionary_fromjson(saved_text);
    ASSERT_NE(d, nullptr);
    t_object *box = make(d);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(object_classname(box), gensym("juibogus"));
    EXPECT_EQ(jbox_get_realclass(box), gensym("fooui"));
    EXPECT_EQ(rec(box)->b_bogus, 1);

    t_dictionary *again = dictionary_new();
    jbox_appendtodictionary(rec(box), again);
    for (const char *key : {"vylclass", "fooui_mode", "fooui_table", "fooui_levels", "id", "numinlets"})
    {
        ASSERT_FALSE(json_of(d, gensym(key)).empty()) << key;
        EXPECT_EQ(json_of(again, gensym(key)), json_of(d, gensym(key))) << key;
    }
    EXPECT_FALSE(dictionary_hasentry(again, gensym("realclass")));
    EXPECT_FALSE(dictionary_hasentry(again, gensym("#P")));
    object_free(again);
    object_free(d);
}

TEST_F(PlaceholderBox, TakesEveryMessageSilentlyAndNamesItsClass)
{
    t_dictionary *d = dictionary_fromjson(R"({"vylclass": "fooui", "patching_rect": [0.0, 0.0, 40.0, 20.0]})");
    t_object *box = make(d);
    object_free(d);
    ASSERT_NE(box, nullptr);
    auto saved_post = g_kernel_hooks.post;
    g_kernel_hooks.post = [](t_object *, long, long, const char *text) { ADD_FAILURE() << "posted: " << text; };
    t_atom one;
    atom_setlong(&one, 1);
    typedmess(box, gensym("bang"), 0, nullptr);
    for (const char *selector : {"int", "float", "list", "anything", "whatever"})
        typedmess(box, gensym(selector), 1, &one);
    g_kernel_hooks.post = saved_post;

    char help[256] = "";
    object_method(box, gensym("helpname"), help);
    EXPECT_STREQ(help, "fooui");
    EXPECT_EQ(object_method(box, gensym("postname")), static_cast<void *>(gensym("fooui")));
}

// The view's current context while a box paints: the canvas of the test.
t_jgraphics *s_current = nullptr;
t_jgraphics *current_jgraphics(t_object *)
{
    return s_current;
}

// Paints the box into a fresh canvas of its size through the view seam.
void paint(t_object *box, Canvas &canvas)
{
    t_object *view = &static_cast<patchertest::View *>(object_alloc(patchertest::view_class()))->ob;
    jbox_set_patcherview_jgraphics_hook(current_jgraphics);
    s_current = canvas.g;
    object_method(box, gensym("paint"), view);
    s_current = nullptr;
    jbox_set_patcherview_jgraphics_hook(nullptr);
    object_free(view);
}

// Covered pixels in the band of rows, as a count.
int covered_in_rows(const Canvas &c, int y0, int y1, int x0, int x1)
{
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            n += c.alpha(x, y) > 40;
    return n;
}

TEST_F(PlaceholderBox, PaintsTheMissingClassNameOverStripes)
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
