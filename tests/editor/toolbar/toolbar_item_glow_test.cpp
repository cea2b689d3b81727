// The glow of a lit toolbar item whose command glows: a halo of the on
// colour around the icon, made at the pixels of the context it is painted
// into, so that on a dense display (a context scaled by 2) it lies where it
// lies at scale 1, no wider and no narrower, and leaves the icon's edge sharp.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

#include "patcher_toolbar_item_component.h"
#include "temp_home.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jcommand.h"
#include "vyl/jcommand.h"
#include "vyl/path_names.h"
#include "vyl/pathlist.h"
#include "vyl/vyl.h"

namespace {

using vyl::editor::PatcherToolbarItemComponent;

constexpr t_jrgba kOnRed = {1, 0, 0, 1};
constexpr t_jrgba kWhite = {1, 1, 1, 1};

class ToolbarItemGlow : public ::testing::Test {
protected:
    void SetUp() override
    {
        jmenu_init();
        jcolor_initclass();
        jcolor_new(gensym("toolbar_enabled_on"), &kOnRed, &kOnRed, 0, "On", "Test");
        jcolor_new(gensym("toolbar_background_inactive"), &kWhite, &kWhite, 0, "Background", "Test");
        // A black square in the middle of a 16-unit icon.
        std::ofstream(home.path() + "/glowicon.svg")
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\" viewBox=\"0 0 16 16\">"
               "<rect x=\"5\" y=\"5\" width=\"6\" height=\"6\" fill=\"#000000\"/></svg>";
        t_pathid path = 0;
        char rest[MAX_PATH_CHARS] = {};
        path_frompathname(home.path().c_str(), &path, rest);
        path_setdefault(path, 0);
        t_symbol *e = gensym("");
        if (!jcommand_lookup(gensym("tglowcmd")))
            jcommand_new(gensym("tglowcmd"), gensym("Glow"), e, e, e, e, e, e, 0x80, 0, gensym("glowicon.svg"), nullptr,
                         nullptr, nullptr, e, e, 0, nullptr);
        entry = jtoolbaritem_new(gensym("tglowcmd"));
        item = std::make_unique<PatcherToolbarItemComponent>(nullptr, 2, entry);
        item->setSize(29, 34);
    }
    void TearDown() override
    {
        item.reset();
        object_free(entry);
    }
    // The item painted on white into a context scaled by s.
    juce::Image painted(int s)
    {
        juce::Image image(juce::Image::ARGB, 29 * s, 34 * s, true);
        juce::Graphics g(image);
        g.fillAll(juce::Colours::white);
        g.addTransform(juce::AffineTransform::scale(float(s)));
        item->paintButtonArea(g, 29, 34, false, false);
        return image;
    }
    // How far the pixel is from white towards red: its loss of green.
    static int redness(juce::Colour c)
    {
        return 255 - c.getGreen();
    }

    TempHome home;
    t_jtoolbaritem *entry = nullptr;
    std::unique_ptr<PatcherToolbarItemComponent> item;
};

TEST_F(ToolbarItemGlow, ALitItemsHaloLiesAsAtScaleOneOnADenseDisplay)
{
    ASSERT_TRUE(item->hasIcon());
    item->setState(0);
    const juce::Image unlit = painted(1);
    item->setState(1);
    const juce::Image one = painted(1), two = painted(2);
    // The icon fills x 6.5..22.5, y 9..25: the halo lies just outside.
    EXPECT_EQ(redness(unlit.getPixelAt(4, 17)), 0) << "no glow while off";
    EXPECT_GT(redness(one.getPixelAt(4, 17)), 10) << "a halo at scale 1";
    EXPECT_GT(redness(two.getPixelAt(8, 34)), 10) << "a halo at scale 2";
    EXPECT_EQ(redness(one.getPixelAt(0, 0)), 0) << "none far away";
    EXPECT_EQ(redness(two.getPixelAt(0, 0)), 0) << "none far away";
    // Each physical block of four at scale 2 averages to the pixel at
    // scale 1: the halo is neither moved, nor grown, nor shrunk.
    int worst = 0;
    for (int y = 0; y < 34; ++y)
        for (int x = 0; x < 29; ++x) {
            int sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += redness(two.getPixelAt(2 * x + k % 2, 2 * y + k / 2));
            worst = std::max(worst, std::abs(sum / 4 - redness(one.getPixelAt(x, y))));
        }
    EXPECT_LE(worst, 24);
    // Made at the dense pixels, the icon's edge stays sharp: the physical
    // pixel right outside it holds the halo only, as the whole pixel
    // outside does at scale 1, where a glow made at scale 1 and enlarged
    // smears the icon's edge over it.
    EXPECT_LE(redness(two.getPixelAt(12, 34)), redness(one.getPixelAt(5, 17)) + 6);
    EXPECT_EQ(redness(two.getPixelAt(13, 34)), 255) << "the icon's own edge";
}

} // namespace
