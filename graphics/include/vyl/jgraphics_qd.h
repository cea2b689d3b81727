/*
 * The pen drawing interface of older plug-ins: a pen state bound to one
 * drawing context, with a pen position and size, foreground, background
 * and operation colours, integer rectangles, 16-bit colours, and polygons
 * and regions recorded between an open and a close call.
 */
#ifndef VYL_JGRAPHICS_QD_H
#define VYL_JGRAPHICS_QD_H

#include "vyl/jgraphics_types.h"

/* Drawing goes through a pen state that is created for one context and carries the pen position,
   pen size and colours from call to call, so results depend on what was set before. Shapes are
   painted or framed from rectangles, while polygons and regions are recorded between an open and a
   close call, which returns a path to paint, frame and finally release. Rectangle arithmetic,
   colour conversion and single-pixel access take no pen state and work without one. */
VYL_EXTERN_C_BEGIN

/* An integer rectangle: top, left, bottom, right. */
typedef struct _qd_rect {
    /* The vertical coordinate comes first in each corner, while qd_SetRect takes left, top, right,
       bottom. An initializer {10, 20, 30, 40} therefore means top 10 and left 20, but
       qd_SetRect(r, 10, 20, 30, 40) names left 10 and top 20. Each edge holds only -32768 to
       32767. */
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} Rect;

/* The pen state, an object of the class "qd". */
typedef struct _qd t_qd;

VYL_EXPORT t_qd *qd_new(t_jgraphics *g);
VYL_EXPORT long qd_initialize(t_qd *qd, t_jgraphics *g);
/* The destination comes first here, unlike the conversion calls below, which take the source
   first. */
VYL_EXPORT void qd_copystate(t_qd *destination, t_qd *source);

/* The pen and the colours. */
VYL_EXPORT void qd_PenNormal(t_qd *qd);
VYL_EXPORT void qd_PenSize(t_qd *qd, double width, double height);
VYL_EXPORT void qd_GetPenLoc(t_qd *qd, double *x, double *y);
VYL_EXPORT void qd_SetForeJColor(t_qd *qd, const t_jrgba *color);
VYL_EXPORT void qd_SetBackJColor(t_qd *qd, const t_jrgba *color);
VYL_EXPORT void qd_SetOpJColor(t_qd *qd, const t_jrgba *color);
VYL_EXPORT void qd_GetForeJColor(t_qd *qd, t_jrgba *color);
VYL_EXPORT void qd_GetBackJColor(t_qd *qd, t_jrgba *color);
VYL_EXPORT void qd_GetOpJColor(t_qd *qd, t_jrgba *color);
VYL_EXPORT void qd_RGBForeColor(t_qd *qd, const RGBColor *color);
VYL_EXPORT void qd_RGBBackColor(t_qd *qd, const RGBColor *color);
VYL_EXPORT void qd_OpColor(t_qd *qd, const RGBColor *color);
VYL_EXPORT void qd_GetForeColor(t_qd *qd, RGBColor *color);
VYL_EXPORT void qd_GetBackColor(t_qd *qd, RGBColor *color);
VYL_EXPORT void qd_GetPortOpColor(t_qd *qd, RGBColor *color);
/* RGBColor has three channels and no alpha, so a colour taken to it and back cannot keep its
   original alpha. */
VYL_EXPORT void qd_RGBColorToJRGBA(const RGBColor *from, t_jrgba *to);
VYL_EXPORT void qd_JRGBAToRGBColor(const t_jrgba *from, RGBColor *to);
VYL_EXPORT void qd_BoxcolorIndexForeColor(t_qd *qd, long index);
VYL_EXPORT void qd_Black(t_qd *qd);
VYL_EXPORT void qd_White(t_qd *qd);
/* The pixel calls address a surface directly, not the context a pen state is bound to. */
VYL_EXPORT void qd_SetCPixel(t_jsurface *s, long x, long y, const RGBColor *color);
VYL_EXPORT void qd_GetCPixel(t_jsurface *s, double x, double y, RGBColor *color);

/* Rectangles, without drawing. */
VYL_EXPORT void qd_SetRect(Rect *r, short left, short top, short right, short bottom);
VYL_EXPORT void qd_InsetRect(Rect *r, short dx, short dy);
VYL_EXPORT void qd_OffsetRect(Rect *r, short dx, short dy);
VYL_EXPORT void qd_InsetTRect(t_rect *r, double dx, double dy);
VYL_EXPORT void qd_OffsetTRect(t_rect *r, double dx, double dy);
VYL_EXPORT long qd_EqualTRect(const t_rect *a, const t_rect *b);
VYL_EXPORT long qd_TPtInTRect(const t_rect *r, double px, double py);
/* The target has 16-bit integer edges, so fractions cannot survive and coordinates outside that
   range do not fit. */
VYL_EXPORT void qd_TRectToRect(const t_rect *from, Rect *to);
VYL_EXPORT void qd_RectToTRect(const Rect *from, t_rect *to);
VYL_EXPORT void qd_TRectToRectZero(const t_rect *from, Rect *to);

/* Lines. */
VYL_EXPORT void qd_MoveTo(t_qd *qd, double x, double y);
VYL_EXPORT void qd_LineTo(t_qd *qd, double x, double y);
VYL_EXPORT void qd_Move(t_qd *qd, double dx, double dy);
VYL_EXPORT void qd_Line(t_qd *qd, double dx, double dy);
/* Both ends are passed in, whereas qd_LineTo and qd_Line are given only a target or a distance and
   start from the pen. */
VYL_EXPORT void qd_LineSegment(t_qd *qd, double xa, double ya, double xb, double yb);

/* Shapes; arc angles in degrees clockwise from twelve o'clock. */
VYL_EXPORT void qd_PaintTRect(t_qd *qd, const t_rect *r);
VYL_EXPORT void qd_PaintRect(t_qd *qd, const Rect *r);
VYL_EXPORT void qd_EraseRect(t_qd *qd, const Rect *r);
VYL_EXPORT void qd_FrameRect(t_qd *qd, const Rect *r);
VYL_EXPORT void qd_PaintOval(t_qd *qd, const Rect *r);
VYL_EXPORT void qd_FrameOval(t_qd *qd, const Rect *r);
/* The last argument is a sweep, not an end angle: start 90 with extent 90 runs from three o'clock
   to six o'clock. jgraphics_arc counts radians from three o'clock instead, so on a circle 90
   degrees here is 0 there, and 0 here is -pi/2. */
VYL_EXPORT void qd_PaintArc(t_qd *qd, const Rect *r, double start, double extent);
VYL_EXPORT void qd_FrameArc(t_qd *qd, const Rect *r, double start, double extent);
VYL_EXPORT void qd_PaintRoundRect(t_qd *qd, const Rect *r, double ovalwidth, double ovalheight);
VYL_EXPORT void qd_FrameRoundRect(t_qd *qd, const Rect *r, double ovalwidth, double ovalheight);

/* Polygons and regions: recorded paths the caller owns. */
VYL_EXPORT void qd_OpenPoly(t_qd *qd);
/* The returned path belongs to the caller and outlives the recording; painting or framing it does
   not replace the release through qd_KillPoly. */
VYL_EXPORT t_jpath *qd_ClosePoly(t_qd *qd);
VYL_EXPORT void qd_OpenRgn(t_qd *qd);
VYL_EXPORT t_jpath *qd_CloseRgn(t_qd *qd);
VYL_EXPORT void qd_PaintPoly(t_qd *qd, t_jpath *path);
VYL_EXPORT void qd_PaintRgn(t_qd *qd, t_jpath *path);
VYL_EXPORT void qd_FramePoly(t_qd *qd, t_jpath *path);
VYL_EXPORT void qd_FrameRgn(t_qd *qd, t_jpath *path);
VYL_EXPORT void qd_KillPoly(t_qd *qd, t_jpath *path);
VYL_EXPORT void qd_DisposeRgn(t_qd *qd, t_jpath *path);

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(Rect) == 8 && offsetof(Rect, left) == 2 && offsetof(Rect, right) == 6,
              "rectangle is top left bottom right, 16 bits each");
/* Three 16-bit channels at offsets 0, 2 and 4 fill exactly 6 bytes, so padding or a reordered
   field stops a C++ build. C builds skip both checks. */
static_assert(sizeof(RGBColor) == 6 && offsetof(RGBColor, green) == 2 && offsetof(RGBColor, blue) == 4,
              "colour is red green blue, 16 bits each");
#endif

#endif
