// The pen drawing interface: pen lines with their half-pen offset and caps,
// arcs measured from twelve o'clock, 16-bit colours, integer and double
// rectangles, and polygons and regions recorded between open and close.
#include <gtest/gtest.h>

#include "graphics_fixtures.h"
#include "vyl/internal/jgraphics_qd.h"
#include "vyl/internal/object.h"
#include "vyl/jgraphics.h"

namespace {

// Each test gets its own 64 by 64 canvas and a pen state bound to that canvas's context, so pen
// size, position and colours start fresh. The canvas has to stay declared above the state, because
// members are initialised in order and qd_new reads canvas.g.
class Pen : public ::testing::Test {
protected:
    Canvas canvas{64, 64};
    t_qd *qd = qd_new(canvas.g);
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the canvas's context still
        // exists while the state is freed.
        object_free(qd);
    }
};

TEST_F(Pen, LinesCarryTheHalfPenOffsetAndTheirCap)
{
    qd_PenSize(qd, 3, 3);
    qd_LineTo(qd, 10, 0);
    const Bounds b = canvas.covered();
    EXPECT_EQ(b.x1, 0);
    EXPECT_EQ(b.x2, 13) << "from 1.5 to 11.5 with a square cap of 1.5";
    EXPECT_EQ(b.y1, 0);
    EXPECT_EQ(b.y2, 3);
    EXPECT_EQ(jgraphics_get_line_cap(canvas.g), JGRAPHICS_LINE_CAP_SQUARE);
    double x = 0, y = 0;
    qd_GetPenLoc(qd, &x, &y);
    // The half-pen offset applies to what is drawn; the stored location stays at the caller's 10,
    // 0.
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 0);

    qd_MoveTo(qd, 0, 0);
    qd_LineTo(qd, 10, 10);
    EXPECT_EQ(jgraphics_get_line_cap(canvas.g), JGRAPHICS_LINE_CAP_ROUND) << "a slanted segment";
    EXPECT_EQ(jgraphics_get_line_width(canvas.g), 3);
    // qd_Line is relative: 5 down from the pen at 10, 10 ends at y 15.
    qd_Line(qd, 0, 5);
    qd_GetPenLoc(qd, &x, &y);
    EXPECT_EQ(y, 15);
}

TEST_F(Pen, ArcsStartAtTwelveAndRunClockwise)
{
    Rect r;
    qd_SetRect(&r, 0, 0, 40, 40);
    qd_PaintArc(qd, &r, 0, 90);
    const Bounds b = canvas.covered();
    // The rectangle's centre is 20, 20, so a quarter turn clockwise from the top fills the upper
    // right quadrant.
    EXPECT_EQ(b.x1, 20);
    EXPECT_EQ(b.x2, 40);
    EXPECT_EQ(b.y1, 0);
    EXPECT_EQ(b.y2, 20);
    EXPECT_NEAR(canvas.area(), 3.14159 * 400 / 4, 5) << "a quarter of the disc of radius 20";
}

TEST_F(Pen, SixteenBitColours)
{
    RGBColor c = {};
    qd_White(qd);
    qd_GetForeColor(qd, &c);
    EXPECT_EQ(c.red, 65535);
    EXPECT_EQ(c.blue, 65535);
    const t_jrgba half = {0.5, 0.5, 0.5, 1};
    qd_SetForeJColor(qd, &half);
    qd_GetForeColor(qd, &c);
    // 0.5 of 65535 is 32767.5, so 32768 rules out plain truncation of that product.
    EXPECT_EQ(c.green, 32768);
    const t_jrgba beyond = {2, -1, 0, 1};
    qd_JRGBAToRGBColor(&beyond, &c);
    EXPECT_EQ(c.red, 65535) << "held to the ends";
    EXPECT_EQ(c.green, 0);

    const RGBColor back = {65535, 0, 0};
    qd_RGBBackColor(qd, &back);
    t_jrgba j = {};
    qd_GetBackJColor(qd, &j);
    EXPECT_EQ(j.red, 1);
    EXPECT_EQ(j.alpha, 1);
    qd_GetOpJColor(qd, &j);
    // j still holds alpha 1 from the background read above, so a 0 here must have been written by
    // this call.
    EXPECT_EQ(j.alpha, 0) << "the operation colour starts clear";

    // Erasing paints the background and leaves the foreground as source.
    qd_Black(qd);
    Rect r;
    qd_SetRect(&r, 0, 0, 4, 4);
    qd_EraseRect(qd, &r);
    EXPECT_EQ(canvas.raw(1, 1), 0xffff0000u);
    qd_SetRect(&r, 10, 10, 14, 14);
    qd_PaintRect(qd, &r);
    EXPECT_EQ(canvas.raw(11, 11), 0xff000000u);

    t_jsurface *s = jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, 4, 4);
    const RGBColor green = {0, 65535, 0};
    qd_SetCPixel(s, 2, 1, &green);
    // Fractional positions are cut, not rounded: 2.9, 1.2 reads pixel 2, 1, where rounding would
    // reach column 3. Since c held red 65535 and green 0, both components must change.
    qd_GetCPixel(s, 2.9, 1.2, &c);
    EXPECT_EQ(c.green, 65535);
    EXPECT_EQ(c.red, 0);
    jgraphics_surface_destroy(s);
}

TEST_F(Pen, Rectangles)
{
    const t_rect r = {10, 20, 30, 40};
    EXPECT_EQ(qd_TPtInTRect(&r, 40, 60), 1) << "the right and bottom edges are inside";
    EXPECT_EQ(qd_TPtInTRect(&r, 10, 20), 1);
    EXPECT_EQ(qd_TPtInTRect(&r, 40.01, 30), 0);
    EXPECT_EQ(qd_TPtInTRect(&r, 20, 19.99), 0);

    Rect q;
    const t_rect fractional = {1.7, 2.2, 10.5, 3.9};
    qd_TRectToRect(&fractional, &q);
    EXPECT_EQ(q.left, 1);
    EXPECT_EQ(q.top, 2);
    // The edges are cut, not the width: 1.7 + 10.5 is 12.2, giving 12, while cutting left and
    // width separately would give 11. Likewise the bottom is 2.2 + 3.9, cut to 6.
    EXPECT_EQ(q.right, 12);
    EXPECT_EQ(q.bottom, 6);
    qd_TRectToRectZero(&fractional, &q);
    EXPECT_EQ(q.left, 0);
    // This conversion drops the origin and cuts the size alone, 10.5 by 3.9 to 10 by 3.
    EXPECT_EQ(q.right, 10);
    EXPECT_EQ(q.bottom, 3);

    qd_SetRect(&q, 0, 0, 10, 20);
    qd_InsetRect(&q, 2, 3);
    qd_OffsetRect(&q, 5, -1);
    t_rect back;
    qd_RectToTRect(&q, &back);
    // The inset turns 0, 0, 10, 20 into 2, 3, 8, 17 and the offset into 7, 2, 13, 16, which is 6
    // wide and 14 high.
    const t_rect expected = {7, 2, 6, 14};
    EXPECT_EQ(qd_EqualTRect(&back, &expected), 1);
    t_rect moved = expected;
    qd_InsetTRect(&moved, 1, 2);
    qd_OffsetTRect(&moved, -1, -2);
    // The inset moves the origin to 8, 4 and the offset brings it back to 7, 2, but the size has
    // shrunk to 4 by 10.
    EXPECT_EQ(qd_EqualTRect(&moved, &expected), 0);
    EXPECT_EQ(moved.width, 4);
    EXPECT_EQ(moved.x, 7);
}

TEST_F(Pen, PolygonsAndRegionsAreRecorded)
{
    qd_OpenPoly(qd);
    qd_MoveTo(qd, 0, 0);
    qd_LineTo(qd, 20, 0);
    qd_LineTo(qd, 20, 20);
    EXPECT_EQ(canvas.covered().empty(), true) << "recording draws nothing";
    EXPECT_EQ(qd_CloseRgn(qd), nullptr) << "the other kind";
    qd_LineTo(qd, 0, 20);
    t_jpath *poly = qd_ClosePoly(qd);
    ASSERT_NE(poly, nullptr) << "the polygon stayed open";
    EXPECT_EQ(qd_ClosePoly(qd), nullptr) << "no longer recording";
    qd_PaintPoly(qd, poly);
    // The corner added after the refused close makes the full 20 by 20 square; without it the
    // recorded triangle would cover 200.
    EXPECT_NEAR(canvas.area(), 400, 1);
    qd_KillPoly(qd, poly);

    qd_OpenRgn(qd);
    qd_OpenPoly(qd); // already recording: ignored
    qd_LineSegment(qd, 30, 30, 40, 30);
    EXPECT_EQ(qd_ClosePoly(qd), nullptr);
    t_jpath *region = qd_CloseRgn(qd);
    ASSERT_NE(region, nullptr);
    qd_PenSize(qd, 2, 2);
    qd_FrameRgn(qd, region);
    // The recorded line encloses no area, so this pixel has to come from the frame's stroke.
    EXPECT_GT(canvas.alpha(35, 30), 0);
    qd_DisposeRgn(qd, region);
}

TEST_F(Pen, CopyingAStateKeepsTheContext)
{
    Canvas other{8, 8};
    t_qd *copy = qd_new(other.g);
    qd_PenSize(qd, 4, 5);
    qd_MoveTo(qd, 3, 7);
    qd_White(qd);
    qd_copystate(copy, qd);
    double x = 0, y = 0;
    qd_GetPenLoc(copy, &x, &y);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 7);
    RGBColor c;
    qd_GetForeColor(copy, &c);
    EXPECT_EQ(c.red, 65535);
    // The pen already stands at 3, 7, so this is a line of no length; the check below looks at the
    // source state's canvas, which must stay untouched.
    qd_LineTo(copy, 3, 7); // draws on its own context
    EXPECT_TRUE(canvas.covered().empty());
    EXPECT_EQ(qd_initialize(copy, other.g), 0);
    qd_GetForeColor(copy, &c);
    // White was copied in above, so black shows that initialising resets the colours too.
    EXPECT_EQ(c.red, 0);
    object_free(copy);
}

} // namespace
