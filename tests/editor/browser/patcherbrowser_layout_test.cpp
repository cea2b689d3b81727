// The browser pane's layout for a pane size, details height, switch row and
// the owner's own options row, checked without a window.
#include <gtest/gtest.h>

#include <array>

#include "patcherbrowser_layout.h"

namespace {

using vyl::editor::browser::PaneLayoutInput;
using vyl::editor::browser::patcherbrowser_layout;

// Turns a rectangle into four numbers that gtest can compare whole against literals. The test
// takes a 420 by 600 pane as its plain case, runs a table of variations over the boxes that these
// move or park, and ends with the options row and two parts of the switch.
std::array<double, 4> of(const t_rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

TEST(PatcherBrowserLayout, BoxesFollowThePaneTheDetailsHeightAndTheRowsAbove)
{
    PaneLayoutInput in;
    in.width = 420;
    in.height = 600;
    in.detailsheight = 60;
    auto l = patcherbrowser_layout(in);
    EXPECT_EQ(of(l.label), (std::array<double, 4>{5, 3, 70, 20}));
    EXPECT_EQ(of(l.search), (std::array<double, 4>{94, 3, 323, 22}));
    // The details start at 600 - 60 = 540 with the rule one above. The lists end at 530, so from
    // 31 they are 499 high.
    EXPECT_EQ(of(l.filters), (std::array<double, 4>{5, 31, 115, 499}));
    EXPECT_EQ(of(l.results), (std::array<double, 4>{120, 31, 300, 499}));
    EXPECT_EQ(of(l.details), (std::array<double, 4>{5, 540, 410, 60}));
    EXPECT_EQ(of(l.rule), (std::array<double, 4>{5, 539, 410, 1}));

    // What is added above the lists comes off their height: the switch row takes 24 (499 - 24 =
    // 475), options of 40 take 38 (499 - 38 = 461). Without details the results reach the bottom,
    // 31 + 569 = 600.
    const struct {
        const char *what;
        PaneLayoutInput in;
        std::array<double, 4> results, details, rule;
    } cases[] = {
        {"no details: both parked", {420, 600, 0, false, true, false, 0}, {120, 31, 300, 569}, {-100, -100, 10, 10},
         {-100, -100, 1, 1}},
        {"the switch row", {420, 600, 60, true, true, false, 0}, {120, 55, 300, 475}, {5, 540, 410, 60},
         {5, 539, 410, 1}},
        {"a grid is as wide as the pane", {420, 600, 60, true, false, false, 0}, {0, 55, 420, 475},
         {5, 540, 410, 60}, {5, 539, 410, 1}},
        {"the owner's options", {420, 600, 60, false, true, true, 40}, {120, 69, 300, 461}, {5, 540, 410, 60},
         {5, 539, 410, 1}},
    };
    for (const auto &c : cases) {
        auto got = patcherbrowser_layout(c.in);
        EXPECT_EQ(of(got.results), c.results) << c.what;
        EXPECT_EQ(of(got.details), c.details) << c.what;
        EXPECT_EQ(of(got.rule), c.rule) << c.what;
    }
    // The argument tells whether the switch row is there, which again moves the row by 24.
    EXPECT_EQ(of(vyl::editor::browser::patcherbrowser_optionrect(true)), (std::array<double, 4>{0, 54, 240, 28}));
    EXPECT_EQ(of(vyl::editor::browser::patcherbrowser_optionrect(false)), (std::array<double, 4>{0, 30, 240, 28}));
    EXPECT_EQ(of(l.listarea), (std::array<double, 4>{120, 31, 120, 24}));
    EXPECT_EQ(of(l.gridmark), (std::array<double, 4>{7, 36, 12, 12}));
}

} // namespace
