// Recoloured copies of drawables: single-colour mode, the exact colour map
// with solid and gradient targets, nested groups, and the SVG handles'
// colour maps that wrap one remapper each.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics_fixtures.h"
#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/drawable_remapper.h"
#include "vyl/internal/symbol.h"
#include "vyl/jgraphics.h"

namespace {

// A drawable from SVG text.
std::unique_ptr<juce::Drawable> drawable_of(const std::string &body)
{
    // Each body is only a fragment, so the svg root with its namespace and size is added here to
    // make it a whole document.
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">" + body + "</svg>";
    std::unique_ptr<juce::XmlElement> xml = juce::XmlDocument::parse(juce::String::fromUTF8(text.c_str()));
    // Text that is not well-formed XML gives null, so the tests assert on the result before they
    // dereference it.
    return xml ? juce::Drawable::createFromSVG(*xml) : nullptr;
}

// Every shape's fill and stroke in the tree, in walking order: a colour as
// ARGB, or "gradient".
std::vector<std::string> fills_of(juce::Component &parent)
{
    std::vector<std::string> out;
    auto describe = [](const juce::FillType &fill) {
        // The display string includes alpha, which comes first: opaque blue reads FF0000FF. A
        // gradient becomes one word, so its stops take no part in a comparison.
        return fill.isGradient() ? std::string("gradient") : fill.colour.toDisplayString(true).toStdString();
    };
    // Only descendants are described, never the component passed in. The order is that of the
    // child list, depth first, so two trees of the same structure can be compared entry by entry.
    for (int i = 0; i < parent.getNumChildComponents(); i++) {
        juce::Component *child = parent.getChildComponent(i);
        // A shape gives exactly two entries, fill then stroke, and is not entered further. Any
        // other component adds nothing itself and is only walked, so three nested groups around
        // one rectangle still give a single pair.
        if (auto *shape = dynamic_cast<juce::DrawableShape *>(child)) {
            out.push_back(describe(shape->getFill()));
            out.push_back(describe(shape->getStrokeFill()));
        } else {
            for (const std::string &s : fills_of(*child))
                out.push_back(s);
        }
    }
    return out;
}

const char *const kRed = "<rect width=\"4\" height=\"4\" fill=\"#ff0000\"/>";
// An opacity of 0.5 becomes alpha 80 in hexadecimal, so the expected fill of this shape is
// 80FF0000 rather than FFFF0000.
const char *const kHalfRed = "<rect width=\"4\" height=\"4\" fill=\"#ff0000\" fill-opacity=\"0.5\"/>";
const char *const kOutline = "<rect width=\"4\" height=\"4\" fill=\"none\" stroke=\"#00ff00\"/>";
const char *const kGradient = "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#ff0000\"/>"
                              "<stop offset=\"1\" stop-color=\"#0000ff\"/></linearGradient></defs>"
                              "<rect width=\"4\" height=\"4\" fill=\"url(#g)\"/>";
const char *const kDeep = "<g><g><g><rect width=\"4\" height=\"4\" fill=\"#ff0000\"/></g></g></g>";

TEST(DrawableRemapper, RecoloursCopiesAndLeavesTheSource)
{
    struct Case {
        const char *what;
        const char *body;
        bool single;
        std::vector<std::string> expected; // fill, stroke of each shape
    };
    // Blue stands for the single colour and for the mapped target of red;
    // a shape without a stroke keeps the toolkit's opaque black stroke fill,
    // which the single colour takes too.
    const std::vector<Case> cases = {
        {"red mapped to blue", kRed, false, {"FF0000FF", "FF000000"}},
        {"half-transparent red is another key", kHalfRed, false, {"80FF0000", "FF000000"}},
        {"single colour keeps no fill transparent", kOutline, true, {"00000000", "FF0000FF"}},
        {"a gradient stays in the map", kGradient, false, {"gradient", "FF000000"}},
        {"a gradient stays in single colour", kGradient, true, {"gradient", "FF0000FF"}},
        {"three levels deep", kDeep, false, {"FF0000FF", "FF000000"}},
        {"single colour wins over the map", kRed, true, {"FF0000FF", "FF0000FF"}},
    };
    // Each row builds its own source and remapper, so no mapping carries over from one row to the
    // next.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<juce::Drawable> source = drawable_of(c.body);
        ASSERT_NE(source, nullptr);
        // Taken before the remapper exists, so the last check covers its construction and mapping
        // as well as the copying.
        const std::vector<std::string> before = fills_of(*source);
        // The remapper gets a raw pointer while the unique_ptr keeps ownership. The source is
        // declared first and is therefore destroyed after the remapper.
        DrawableRemapper remapper(source.get());
        // Green occurs in no expected list, so a row would fail if this first target were the one
        // kept.
        remapper.setMapColor(juce::Colours::red, juce::Colours::green);
        remapper.setMapColor(juce::Colours::red, juce::Colours::blue); // the second target holds
        // The red mapping stays in place for these rows. In the last row the black stroke turns
        // blue too, which a map with red as its only key could not do.
        if (c.single)
            remapper.setSingleMapColor(juce::Colours::blue);
        std::unique_ptr<juce::Drawable> copy = remapper.createRemappedCopy();
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(fills_of(*copy), c.expected);
        EXPECT_EQ(fills_of(*source), before) << "the source is never changed";
    }
}

// The steps share one remapper and depend on their order: empty map, cleared map, a gradient
// target, and finally no drawable.
TEST(DrawableRemapper, EmptyMapCopiesAndClearForgets)
{
    // Two rectangles give four entries, and the red one comes first, which the child lookup
    // further down relies on.
    std::unique_ptr<juce::Drawable> source = drawable_of(std::string(kRed) + kOutline);
    ASSERT_NE(source, nullptr);
    DrawableRemapper remapper(source.get());
    EXPECT_EQ(fills_of(*remapper.createRemappedCopy()), fills_of(*source));
    remapper.setMapColor(juce::Colours::red, juce::Colours::blue);
    // Clearing drops the mappings but not the drawable: the next copy is still made, and its red
    // fill stays red.
    remapper.clear();
    EXPECT_EQ(fills_of(*remapper.createRemappedCopy()), fills_of(*source));

    // A mapped gradient is laid out in a box of 100 by 100 units.
    t_dictionary *fill = dictionary_new();
    t_atom red[4], blue[4];
    // The conditions spell out RGBA values: indices 0 and 3 give red as 1 0 0 1, and indices 2 and
    // 3 give blue as 0 0 1 1.
    for (int i = 0; i < 4; i++) {
        atom_setfloat(red + i, i == 0 || i == 3);
        atom_setfloat(blue + i, i >= 2);
    }
    dictionary_appendsym(fill, gensym("type"), gensym("gradient"));
    dictionary_appendatoms(fill, gensym("color1"), 4, red);
    dictionary_appendatoms(fill, gensym("color2"), 4, blue);
    dictionary_appendfloat(fill, gensym("angle"), 0);
    remapper.setMapDictionary(juce::Colours::red, fill, 0, 0);
    std::unique_ptr<juce::Drawable> copy = remapper.createRemappedCopy();
    // Child 0 of the copy is the red rectangle, the only shape whose fill matches the mapped key.
    auto *shape = dynamic_cast<juce::DrawableShape *>(copy->getChildComponent(0));
    ASSERT_NE(shape, nullptr);
    ASSERT_TRUE(shape->getFill().isGradient());
    const juce::ColourGradient &gradient = *shape->getFill().gradient;
    // At angle 0 the gradient runs along the width, so its end points lie 100 units apart although
    // the rectangle is only 4 wide.
    EXPECT_EQ(gradient.point2.getDistanceFrom(gradient.point1), 100.0f);

    // With no drawable set, the request for a copy answers null instead of an empty drawable.
    remapper.setDrawable(nullptr);
    EXPECT_EQ(remapper.createRemappedCopy(), nullptr);
}

// The same recolouring through the C handles, judged by rendered pixels instead of by the fills in
// the tree.
TEST(DrawableRemapper, SvgColourMapsDrawRecolouredCopies)
{
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">" + std::string(kRed) + "</svg>";
    t_jsvg *svg = jsvg_create_from_xmlstring(text.c_str());
    ASSERT_NE(svg, nullptr);
    // The single colour is chosen to give whole bytes: 0.2 * 255 = 51 (33 hex) and 0.6 * 255 = 153
    // (99 hex), hence the expected ff339933.
    t_jrgba from = {1, 0, 0, 1}, to = {0, 0, 1, 1}, one = {0.2, 0.6, 0.2, 1};
    struct Case {
        const char *what;
        bool single;
        uint32_t expected; // opaque, as stored
    };
    // The second round adds the single colour on top of the red mapping, so it also shows which of
    // the two wins.
    for (const Case &c : {Case{"mapped", false, 0xff0000ffu}, Case{"single colour", true, 0xff339933u}}) {
        SCOPED_TRACE(c.what);
        t_jsvg_remap *remap = jsvg_remap_create(svg);
        jsvg_remap_addcolor(remap, &from, &to);
        if (c.single)
            jsvg_remap_addsinglecolor(remap, &one);
        t_jsvg *copy = nullptr;
        // The copy comes back through the pointer and is the caller's to destroy. It is rendered
        // after the remap handle is gone, so it must not depend on that handle.
        jsvg_remap_perform(remap, &copy);
        ASSERT_NE(copy, nullptr);
        jsvg_remap_destroy(remap);
        Canvas canvas(8, 8);
        jsvg_render(copy, canvas.g);
        // Pixel (1, 1) lies well inside the 4 by 4 rectangle, clear of any blended edge.
        EXPECT_EQ(canvas.raw(1, 1), c.expected);
        jsvg_destroy(copy);
        Canvas original(8, 8);
        jsvg_render(svg, original.g);
        EXPECT_EQ(original.raw(1, 1), 0xffff0000u) << "the image itself keeps its colours";
    }
    // Both rounds use this one image, so it is released only after the loop.
    jsvg_destroy(svg);
}

} // namespace
