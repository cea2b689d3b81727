/*
 * Records and handles of the drawing interface.  Colours, matrices,
 * rectangles, points and path elements are plain records whose layout
 * plug-ins rely on; contexts, surfaces, patterns, fonts and paths are opaque
 * handles (the first four reference-counted).
 */
#ifndef VYL_JGRAPHICS_TYPES_H
#define VYL_JGRAPHICS_TYPES_H

#include "vyl/jgeometry.h"
#include "vyl/types.h"

VYL_EXTERN_C_BEGIN

/* A 2-D affine matrix: (x, y) maps to (xx*x + xy*y + x0, yx*x + yy*y + y0). */
typedef struct _jmatrix {
    double xx;
    double yx;
    double xy;
    double yy;
    double x0;
    double y0;
} t_jmatrix;

/* One element of a path as handed out by jgraphics_path_getpathelems. */
typedef enum {
    JGRAPHICS_PATH_MOVETO = 0,
    JGRAPHICS_PATH_LINETO = 1,
    JGRAPHICS_PATH_QUADRATICTO = 2,
    JGRAPHICS_PATH_CUBICTO = 3,
    JGRAPHICS_PATH_CLOSEPATH = 4
} t_jgraphics_path_type;

typedef struct _jgraphics_path_elem {
    float x1, y1, x2, y2, x3, y3;
    int32_t type; /* t_jgraphics_path_type */
} t_jgraphics_path_elem;

typedef enum {
    JGRAPHICS_FORMAT_ARGB32 = 0,
    JGRAPHICS_FORMAT_RGB24 = 1,
    JGRAPHICS_FORMAT_A8 = 2
} t_jgraphics_format;

typedef enum { JGRAPHICS_FILL_RULE_WINDING = 0, JGRAPHICS_FILL_RULE_EVEN_ODD = 1 } t_jgraphics_fill_rule;
typedef enum { JGRAPHICS_LINE_CAP_BUTT = 0, JGRAPHICS_LINE_CAP_ROUND = 1, JGRAPHICS_LINE_CAP_SQUARE = 2 } t_jgraphics_line_cap;
typedef enum { JGRAPHICS_LINE_JOIN_MITER = 0, JGRAPHICS_LINE_JOIN_ROUND = 1, JGRAPHICS_LINE_JOIN_BEVEL = 2 } t_jgraphics_line_join;

typedef enum {
    JGRAPHICS_PATTERN_TYPE_SOLID = 0,
    JGRAPHICS_PATTERN_TYPE_SURFACE = 1,
    JGRAPHICS_PATTERN_TYPE_LINEAR = 2,
    JGRAPHICS_PATTERN_TYPE_RADIAL = 3
} t_jgraphics_pattern_type;

typedef enum {
    JGRAPHICS_EXTEND_NONE = 0,
    JGRAPHICS_EXTEND_REPEAT = 1,
    JGRAPHICS_EXTEND_REFLECT = 2,
    JGRAPHICS_EXTEND_PAD = 3
} t_jgraphics_pattern_extend;

/* The side of a bubble that carries its arrow. */
typedef enum _jgraphics_bubble_side {
    JGRAPHICS_BUBBLE_SIDE_TOP = 0,
    JGRAPHICS_BUBBLE_SIDE_LEFT = 1,
    JGRAPHICS_BUBBLE_SIDE_BOTTOM = 2,
    JGRAPHICS_BUBBLE_SIDE_RIGHT = 3
} t_jgraphics_bubble_side;

/* Font measurements; the two advances are always 0. */
typedef struct _jgraphics_font_extents {
    double ascent;
    double descent;
    double height;
    double max_x_advance;
    double max_y_advance;
} t_jgraphics_font_extents;

typedef enum { JGRAPHICS_FONT_SLANT_NORMAL = 0, JGRAPHICS_FONT_SLANT_ITALIC = 1 } t_jgraphics_font_slant;
typedef enum { JGRAPHICS_FONT_WEIGHT_NORMAL = 0, JGRAPHICS_FONT_WEIGHT_BOLD = 1 } t_jgraphics_font_weight;

/* Justification of laid-out text (bits may be combined). */
typedef enum {
    JGRAPHICS_TEXT_JUSTIFICATION_LEFT = 1,
    JGRAPHICS_TEXT_JUSTIFICATION_RIGHT = 2,
    JGRAPHICS_TEXT_JUSTIFICATION_HCENTERED = 4,
    JGRAPHICS_TEXT_JUSTIFICATION_TOP = 8,
    JGRAPHICS_TEXT_JUSTIFICATION_BOTTOM = 16,
    JGRAPHICS_TEXT_JUSTIFICATION_VCENTERED = 32,
    JGRAPHICS_TEXT_JUSTIFICATION_HJUSTIFIED = 64,
    JGRAPHICS_TEXT_JUSTIFICATION_CENTERED = 36
} t_jgraphics_text_justification;

typedef enum {
    JGRAPHICS_TEXTLAYOUT_NOWRAP = 1,
    JGRAPHICS_TEXTLAYOUT_USEELLIPSIS = 3
} t_jgraphics_textlayout_flags;

typedef struct _jgraphics t_jgraphics;
typedef struct _jsurface t_jsurface;
typedef struct _jpattern t_jpattern;
typedef struct _jfont t_jfont;
typedef struct _jpath t_jpath;
typedef struct _jtextlayout t_jtextlayout;

VYL_EXTERN_C_END

#ifdef __cplusplus
static_assert(sizeof(t_jrgba) == 32, "colour is four doubles");
static_assert(sizeof(t_jmatrix) == 48 && offsetof(t_jmatrix, x0) == 32, "matrix is six doubles, xx yx xy yy x0 y0");
static_assert(sizeof(t_rect) == 32 && offsetof(t_rect, width) == 16, "rectangle is x y width height");
static_assert(sizeof(t_pt) == 16, "point is two doubles");
static_assert(sizeof(t_jgraphics_font_extents) == 40, "font extents are five doubles");
static_assert(sizeof(t_jgraphics_path_elem) == 28 && offsetof(t_jgraphics_path_elem, type) == 24,
              "path element is six floats and the type");
#endif

#endif
