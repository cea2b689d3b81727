/*
 * The pen drawing interface on the drawing context: each pen state is a
 * small "qd" object bound to one context, and each pen call becomes a few
 * context calls.  While a polygon or a region is recorded, pen moves build
 * the context's path instead of stroking; closing hands out a copy.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/graphics_hooks.h"
#include "vyl/internal/jgraphics_qd.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"

// The state one pen carries between calls. The object header stays first, as the block comes from
// object_alloc and is used both as an object and as a t_qd.
struct _qd {
    t_object ob;
    double pen_x, pen_y;
    // Lent, not owned: no reference is taken, so the context must live as long as the pen draws on
    // it.
    t_jgraphics *context;
    t_jrgba foreground;
    t_jrgba background;
    double pen_width, pen_height;
    // One Recording value, so a polygon and a region cannot be recorded at the same time on one
    // pen.
    int16_t recording;
    int64_t reserved[3];
    int16_t reserved_short[3];
    t_jrgba operation;
};

namespace {

enum Recording : int16_t { kNone = 0, kPolygon = 1, kRegion = 2 };

constexpr double kChannelFactor = 1.5259021896696422e-5; // 1 / 65535
constexpr double kTwelveOClock = 4.71238898038469;       // 3 pi / 2
constexpr t_jrgba kBlack = {0, 0, 0, 1};

t_class *s_class = nullptr;

/* A channel in 0 .. 1 as 16 bits, rounded; outside values are held to the
   ends rather than wrapping. */
uint16_t channel16(double v)
{
    // NaN is replaced first, because clamping would let it through and its conversion to an
    // integer is undefined. 0.5 gives 32767.5 + 0.5 = 32768; 1 gives 65535.5, which is held to
    // 65535.
    return static_cast<uint16_t>(std::clamp(std::isnan(v) ? 0.0 : v * 65535 + 0.5, 0.0, 65535.0));
}

/* A coordinate as 16 bits, truncated; held to the 16-bit range. */
int16_t coordinate16(double v)
{
    // Truncation goes towards zero: -3.7 becomes -3, and 40000 is held to 32767.
    return static_cast<int16_t>(std::clamp(std::isnan(v) ? 0.0 : std::trunc(v), -32768.0, 32767.0));
}

// The pen's colour and the context's source are changed together, since the paint and frame calls
// draw with whatever source the context has and do not set it themselves.
void set_foreground(t_qd *qd, const t_jrgba &c)
{
    qd->foreground = c;
    jgraphics_set_source_rgba(qd->context, c.red, c.green, c.blue, c.alpha);
}

t_jrgba from16(const RGBColor *c)
{
    t_jrgba out = kBlack;
    qd_RGBColorToJRGBA(c, &out);
    return out;
}

/* Width and height of an integer rectangle, in 32-bit integers. */
double width_of(const Rect *r)
{
    // The difference may exceed 16 bits: left -30000 and right 30000 give 60000.
    return static_cast<double>(static_cast<int32_t>(r->right) - r->left);
}

double height_of(const Rect *r)
{
    return static_cast<double>(static_cast<int32_t>(r->bottom) - r->top);
}

/* The rectangle inset by half the pen on each side. */
void inset_by_pen(const t_qd *qd, const Rect *r, double *x, double *y, double *w, double *h)
{
    // A stroke lies half on each side of its path, so the inset keeps it inside the rectangle.
    // From 0 to 10 with a pen of 2, the path runs from 1 to 9 and the ink covers 0 to 10.
    const double pw = qd->pen_width;
    *x = r->left + pw / 2;
    *y = r->top + pw / 2;
    *w = width_of(r) - pw;
    *h = height_of(r) - pw;
}

// Angles come in degrees, counted from the top of the oval, and extent is relative to start. The
// shrink is taken off both radii, to keep a stroke within the rectangle.
void arc_path(t_qd *qd, const Rect *r, double start, double extent, double shrink)
{
    const double rx = width_of(r) / 2, ry = height_of(r) / 2;
    // A start of 90 gives pi / 2 + 3 pi / 2 = 2 pi, a full turn and so the three o'clock position.
    const double a1 = start * M_PI / 180 + kTwelveOClock;
    jgraphics_ovalarc(qd->context, r->left + rx, r->top + ry, rx - shrink, ry - shrink, a1, a1 + extent * M_PI / 180);
}

void open_recording(t_qd *qd, int16_t kind)
{
    // Opening during a recording is ignored and the first one goes on with its own kind: a region
    // opened inside a polygon records nothing of its own, and closing that region returns null.
    if (qd->recording != kNone)
        return;
    qd->recording = kind;
    // Dropping the old path keeps earlier drawing out of the recording.
    jgraphics_new_path(qd->context);
}

t_jpath *close_recording(t_qd *qd, int16_t kind)
{
    if (qd->recording != kind)
        return nullptr;
    // The path is closed before it is copied, so the copy holds its closing edge.
    jgraphics_close_path(qd->context);
    t_jpath *copy = jgraphics_copy_path(qd->context);
    // Recording ends even if no copy could be made, so the pen goes back to stroking either way.
    qd->recording = kNone;
    return copy;
}

void replace_path(t_qd *qd, t_jpath *path)
{
    // Without a new path the given one would be added to what the context already holds, and both
    // would be drawn.
    jgraphics_new_path(qd->context);
    jgraphics_append_path(qd->context, path);
}

} // namespace

void qd_initclass(void)
{
    // Repeated calls do nothing once the class exists. The pointer is set only after registration,
    // so a failed class_new can be tried again.
    if (s_class)
        return;
    t_class *c = class_new("qd", nullptr, nullptr, sizeof(t_qd), nullptr, 0);
    if (!c)
        return;
    class_register(_sym_(nobox), c);
    s_class = c;
}

t_qd *qd_new(t_jgraphics *g)
{
    // The class is made on first use, so no earlier call to qd_initclass is needed.
    if (!s_class)
        qd_initclass();
    auto *qd = static_cast<t_qd *>(object_alloc(s_class));
    if (!qd)
        return nullptr;
    // These fields are set here because qd_initialize does not touch them.
    std::fill(std::begin(qd->reserved_short), std::end(qd->reserved_short), 0);
    qd->operation = {0, 0, 0, 0};
    qd_initialize(qd, g);
    return qd;
}

// Resets position, colours, pen size and recording, and binds the pen to g. It can also be used to
// reset an existing pen. The context's source is not changed here, only when a foreground colour
// is next set.
long qd_initialize(t_qd *qd, t_jgraphics *g)
{
    qd->pen_x = qd->pen_y = 0;
    qd->context = g;
    qd->foreground = qd->background = kBlack;
    qd->pen_width = qd->pen_height = 1;
    qd->recording = kNone;
    std::fill(std::begin(qd->reserved), std::end(qd->reserved), 0);
    return 0;
}

// The context is not copied, so the destination goes on drawing on its own. Its source colour is
// not updated either, though the pen's foreground is.
void qd_copystate(t_qd *destination, t_qd *source)
{
    destination->pen_x = source->pen_x;
    destination->pen_y = source->pen_y;
    destination->foreground = source->foreground;
    destination->background = source->background;
    destination->pen_width = source->pen_width;
    destination->pen_height = source->pen_height;
    destination->recording = source->recording;
    destination->reserved[0] = source->reserved[0];
    destination->reserved[1] = source->reserved[1];
    std::copy(std::begin(source->reserved_short), std::end(source->reserved_short), destination->reserved_short);
    destination->operation = source->operation;
}

void qd_PenNormal(t_qd *qd)
{
    qd_PenSize(qd, 1, 1);
}

void qd_PenSize(t_qd *qd, double width, double height)
{
    // The size is only stored; the context gets a line width when something is stroked.
    qd->pen_width = width;
    qd->pen_height = height;
}

void qd_GetPenLoc(t_qd *qd, double *x, double *y)
{
    *x = qd->pen_x;
    *y = qd->pen_y;
}

void qd_SetForeJColor(t_qd *qd, const t_jrgba *color)
{
    set_foreground(qd, *color);
}

void qd_SetBackJColor(t_qd *qd, const t_jrgba *color)
{
    // The background is only remembered; it reaches the context while qd_EraseRect paints.
    qd->background = *color;
}

void qd_SetOpJColor(t_qd *qd, const t_jrgba *color)
{
    qd->operation = *color;
}

void qd_GetForeJColor(t_qd *qd, t_jrgba *color)
{
    *color = qd->foreground;
}

void qd_GetBackJColor(t_qd *qd, t_jrgba *color)
{
    *color = qd->background;
}

void qd_GetOpJColor(t_qd *qd, t_jrgba *color)
{
    *color = qd->operation;
}

void qd_RGBForeColor(t_qd *qd, const RGBColor *color)
{
    set_foreground(qd, from16(color));
}

void qd_RGBBackColor(t_qd *qd, const RGBColor *color)
{
    qd->background = from16(color);
}

void qd_OpColor(t_qd *qd, const RGBColor *color)
{
    qd->operation = from16(color);
}

void qd_GetForeColor(t_qd *qd, RGBColor *color)
{
    // RGBColor has no alpha, so the pen's alpha is lost here.
    qd_JRGBAToRGBColor(&qd->foreground, color);
}

void qd_GetBackColor(t_qd *qd, RGBColor *color)
{
    qd_JRGBAToRGBColor(&qd->background, color);
}

void qd_GetPortOpColor(t_qd *qd, RGBColor *color)
{
    qd_JRGBAToRGBColor(&qd->operation, color);
}

// Each channel is divided by 65535 and alpha becomes 1. With the rounding in channel16, a 16-bit
// value converted there and back comes out unchanged.
void qd_RGBColorToJRGBA(const RGBColor *from, t_jrgba *to)
{
    *to = {from->red * kChannelFactor, from->green * kChannelFactor, from->blue * kChannelFactor, 1};
}

void qd_JRGBAToRGBColor(const t_jrgba *from, RGBColor *to)
{
    *to = {channel16(from->red), channel16(from->green), channel16(from->blue)};
}

void qd_BoxcolorIndexForeColor(t_qd *qd, long index)
{
    // Black is the answer when no hook is installed, or when the hook does not write a colour.
    t_jrgba c = kBlack;
    if (g_graphics_hooks.boxcolor_index)
        g_graphics_hooks.boxcolor_index(index, &c);
    set_foreground(qd, c);
}

void qd_Black(t_qd *qd)
{
    set_foreground(qd, kBlack);
}

void qd_White(t_qd *qd)
{
    set_foreground(qd, {1, 1, 1, 1});
}

void qd_SetCPixel(t_jsurface *s, long x, long y, const RGBColor *color)
{
    jgraphics_image_surface_set_pixel(s, static_cast<int>(x), static_cast<int>(y), from16(color));
}

void qd_GetCPixel(t_jsurface *s, double x, double y, RGBColor *color)
{
    // The colour is filled in beforehand, so that a read which writes nothing gives black instead
    // of leftover memory.
    t_jrgba c = {0, 0, 0, 0};
    jgraphics_image_surface_get_pixel(s, static_cast<int>(x), static_cast<int>(y), &c);
    qd_JRGBAToRGBColor(&c, color);
}

// A Rect is stored as top, left, bottom, right, not in the order of these parameters.
void qd_SetRect(Rect *r, short left, short top, short right, short bottom)
{
    *r = {top, left, bottom, right};
}

// Negative amounts enlarge the rectangle. The sums are cut back to 16 bits, so results beyond that
// range are not held to its ends as in coordinate16.
void qd_InsetRect(Rect *r, short dx, short dy)
{
    r->left = static_cast<int16_t>(r->left + dx);
    r->top = static_cast<int16_t>(r->top + dy);
    r->right = static_cast<int16_t>(r->right - dx);
    r->bottom = static_cast<int16_t>(r->bottom - dy);
}

void qd_OffsetRect(Rect *r, short dx, short dy)
{
    r->left = static_cast<int16_t>(r->left + dx);
    r->right = static_cast<int16_t>(r->right + dx);
    r->top = static_cast<int16_t>(r->top + dy);
    r->bottom = static_cast<int16_t>(r->bottom + dy);
}

void qd_InsetTRect(t_rect *r, double dx, double dy)
{
    r->x += dx;
    r->y += dy;
    // The size shrinks by twice the inset, once for each side: x 0 and width 10 inset by 2 give x
    // 2 and width 6.
    r->width -= 2 * dx;
    r->height -= 2 * dy;
}

void qd_OffsetTRect(t_rect *r, double dx, double dy)
{
    r->x += dx;
    r->y += dy;
}

long qd_EqualTRect(const t_rect *a, const t_rect *b)
{
    // An exact comparison without tolerance; a rectangle holding NaN is not even equal to itself.
    return a->x == b->x && a->y == b->y && a->width == b->width && a->height == b->height;
}

long qd_TPtInTRect(const t_rect *r, double px, double py)
{
    // All four edges count as inside, so a point on the shared edge of two neighbours lies in
    // both.
    return r->x <= px && px <= r->x + r->width && r->y <= py && py <= r->y + r->height;
}

// The far corner is truncated as a position, not as a size: x 1.6 and width 1.6 give left 1 and
// right 3, which is 2 wide.
void qd_TRectToRect(const t_rect *from, Rect *to)
{
    *to = {coordinate16(from->y), coordinate16(from->x), coordinate16(from->y + from->height),
           coordinate16(from->x + from->width)};
}

void qd_RectToTRect(const Rect *from, t_rect *to)
{
    *to = {static_cast<double>(from->left), static_cast<double>(from->top), width_of(from), height_of(from)};
}

// Only the size is used, truncated; the position is dropped and the result starts at 0, 0.
void qd_TRectToRectZero(const t_rect *from, Rect *to)
{
    *to = {0, 0, coordinate16(from->height), coordinate16(from->width)};
}

void qd_MoveTo(t_qd *qd, double x, double y)
{
    // Outside a recording a move only changes the pen and leaves the context's path alone.
    if (qd->recording != kNone)
        jgraphics_move_to(qd->context, x, y);
    qd->pen_x = x;
    qd->pen_y = y;
}

void qd_LineTo(t_qd *qd, double x, double y)
{
    if (qd->recording != kNone)
        jgraphics_line_to(qd->context, x, y);
    else
        qd_LineSegment(qd, qd->pen_x, qd->pen_y, x, y);
    // The pen is moved after drawing, because its old position is the start of the segment;
    // qd_LineSegment itself does not move it.
    qd->pen_x = x;
    qd->pen_y = y;
}

void qd_Move(t_qd *qd, double dx, double dy)
{
    // Going through the absolute call keeps the recording rule in one place.
    qd_MoveTo(qd, qd->pen_x + dx, qd->pen_y + dy);
}

void qd_Line(t_qd *qd, double dx, double dy)
{
    qd_LineTo(qd, qd->pen_x + dx, qd->pen_y + dy);
}

/* The half-pen offset puts a pen of its width below and to the right of
   the coordinates. */
void qd_LineSegment(t_qd *qd, double xa, double ya, double xb, double yb)
{
    t_jgraphics *g = qd->context;
    // A recorded segment keeps its plain coordinates. The half-pen offset belongs to stroking and
    // would shift the shape.
    if (qd->recording != kNone) {
        jgraphics_move_to(g, xa, ya);
        jgraphics_line_to(g, xb, yb);
        return;
    }
    // With a pen of 2, a line from (0, 0) to (10, 0) is stroked along y 1 and covers y 0 to 2.
    const double o = qd->pen_width * 0.5;
    jgraphics_new_path(g);
    jgraphics_move_to(g, xa + o, ya + o);
    jgraphics_line_to(g, xb + o, yb + o);
    jgraphics_set_line_width(g, qd->pen_width);
    // Square caps add half the pen at each end of a level or upright line: the example runs from x
    // 1 to 11 and its ink covers 0 to 12. Slanted lines get round ends.
    jgraphics_set_line_cap(g, ya == yb || xa == xb ? JGRAPHICS_LINE_CAP_SQUARE : JGRAPHICS_LINE_CAP_ROUND);
    jgraphics_stroke(g);
}

void qd_PaintTRect(t_qd *qd, const t_rect *r)
{
    jgraphics_rectangle_fill_fast(qd->context, r->x, r->y, r->width, r->height);
}

void qd_PaintRect(t_qd *qd, const Rect *r)
{
    jgraphics_rectangle_fill_fast(qd->context, r->left, r->top, width_of(r), height_of(r));
}

void qd_EraseRect(t_qd *qd, const Rect *r)
{
    // The background is borrowed for one fill. The source is then set from the pen's foreground,
    // so a source that was set directly on the context does not survive this call.
    jgraphics_set_source_jrgba(qd->context, &qd->background);
    qd_PaintRect(qd, r);
    jgraphics_set_source_jrgba(qd->context, &qd->foreground);
}

void qd_FrameRect(t_qd *qd, const Rect *r)
{
    jgraphics_rectangle_draw_fast(qd->context, r->left, r->top, width_of(r), height_of(r), qd->pen_width);
}

void qd_PaintOval(t_qd *qd, const Rect *r)
{
    // A fill has no line thickness to allow for, so the oval takes the whole rectangle, unlike in
    // qd_FrameOval.
    jgraphics_ellipse(qd->context, r->left, r->top, width_of(r), height_of(r));
    jgraphics_fill(qd->context);
}

void qd_FrameOval(t_qd *qd, const Rect *r)
{
    double x, y, w, h;
    inset_by_pen(qd, r, &x, &y, &w, &h);
    jgraphics_ellipse(qd->context, x, y, w, h);
    jgraphics_set_line_width(qd->context, qd->pen_width);
    jgraphics_stroke(qd->context);
}

void qd_PaintArc(t_qd *qd, const Rect *r, double start, double extent)
{
    arc_path(qd, r, start, extent, 0);
    // The line to the centre makes a wedge. Without it, closing the path would join the two ends
    // of the arc and fill only the part beyond that chord.
    jgraphics_line_to(qd->context, r->left + width_of(r) / 2, r->top + height_of(r) / 2);
    jgraphics_close_path(qd->context);
    jgraphics_fill(qd->context);
}

void qd_FrameArc(t_qd *qd, const Rect *r, double start, double extent)
{
    // For a rectangle 20 wide and a pen of 2 the radius is 10 - 1 = 9, so the outer edge of the
    // stroke reaches 10. The arc is left open, with no lines to the centre.
    arc_path(qd, r, start, extent, qd->pen_width / 2);
    jgraphics_set_line_width(qd->context, qd->pen_width);
    jgraphics_stroke(qd->context);
}

void qd_PaintRoundRect(t_qd *qd, const Rect *r, double ovalwidth, double ovalheight)
{
    double x, y, w, h;
    inset_by_pen(qd, r, &x, &y, &w, &h);
    jgraphics_rectangle_rounded(qd->context, x, y, w, h, ovalwidth, ovalheight);
    // The path is preserved because the stroke that follows uses it again.
    jgraphics_fill_preserve(qd->context);
    jgraphics_stroke(qd->context);
}

void qd_FrameRoundRect(t_qd *qd, const Rect *r, double ovalwidth, double ovalheight)
{
    double x, y, w, h;
    inset_by_pen(qd, r, &x, &y, &w, &h);
    jgraphics_rectangle_rounded(qd->context, x, y, w, h, ovalwidth, ovalheight);
    jgraphics_set_line_width(qd->context, qd->pen_width);
    jgraphics_stroke(qd->context);
}

void qd_OpenPoly(t_qd *qd)
{
    open_recording(qd, kPolygon);
}

t_jpath *qd_ClosePoly(t_qd *qd)
{
    // Null means that no polygon was being recorded or that the copy failed. Otherwise the path
    // belongs to the caller, who ends it with qd_KillPoly.
    t_jpath *path = close_recording(qd, kPolygon);
    if (path)
        qd->reserved[2] = 0;
    return path;
}

void qd_OpenRgn(t_qd *qd)
{
    open_recording(qd, kRegion);
}

t_jpath *qd_CloseRgn(t_qd *qd)
{
    // As for polygons, the path belongs to the caller, who ends it with qd_DisposeRgn.
    return close_recording(qd, kRegion);
}

void qd_PaintPoly(t_qd *qd, t_jpath *path)
{
    replace_path(qd, path);
    jgraphics_fill(qd->context);
}

void qd_PaintRgn(t_qd *qd, t_jpath *path)
{
    // A region is held as a path like a polygon, so both are filled the same way.
    qd_PaintPoly(qd, path);
}

void qd_FramePoly(t_qd *qd, t_jpath *path)
{
    replace_path(qd, path);
    jgraphics_set_line_width(qd->context, qd->pen_width);
    jgraphics_stroke(qd->context);
}

void qd_FrameRgn(t_qd *qd, t_jpath *path)
{
    replace_path(qd, path);
    jgraphics_stroke(qd->context);
}

void qd_KillPoly(t_qd *, t_jpath *path)
{
    // Paths are not tied to the pen that recorded them, so the pen is not needed here.
    jgraphics_path_destroy(path);
}

void qd_DisposeRgn(t_qd *, t_jpath *path)
{
    jgraphics_path_destroy(path);
}
