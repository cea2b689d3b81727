/*
 * The records behind the drawing interface's handles: the context, its
 * drawing states, image surfaces, patterns and standalone paths, with the
 * small helpers the drawing files share.  Private to the graphics folder.
 */
#ifndef VYL_GRAPHICS_INTERNAL_H
#define VYL_GRAPHICS_INTERNAL_H

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "vyl/internal/jgraphics_juce.h"

/* The font of a state: a count kept for the font calls' record shape, and
   the toolkit font. */
struct _jfont {
    int32_t count = 1;
    juce::Font font;
};

struct _jsurface {
    juce::Image image;                 /* null for a surface over a component's graphics */
    juce::Graphics *graphics = nullptr; /* made on first need for image surfaces */
    int32_t owns_graphics = 0;
    double area_width = 0, area_height = 0; /* painted area of a component surface */
    int32_t refcount = 1;
    double offset_x = 0, offset_y = 0;  /* the device offset */
    t_symbol *name = nullptr;           /* its key in the table of surfaces named after files */
    std::unique_ptr<juce::Image::BitmapData> locked; /* the pixel lock in force */
};

/* A standalone path is a toolkit path on the heap, handed out under the
   opaque name. */
inline juce::Path *path_of(t_jpath *p)
{
    return reinterpret_cast<juce::Path *>(p);
}
inline t_jpath *new_path_handle(const juce::Path &p)
{
    return reinterpret_cast<t_jpath *>(new juce::Path(p));
}

struct _jpattern {
    int32_t refcount = 1;
    juce::AffineTransform matrix; /* user coordinates to pattern coordinates */
    int32_t extend;
    std::unique_ptr<juce::FillType> fill; /* the fill handed out last */

    explicit _jpattern(int32_t extend_mode) : extend(extend_mode) {}
    virtual ~_jpattern() = default;
    virtual t_jgraphics_pattern_type getType() const = 0;
    /* Builds the fill for one drawing call; valid until the next call. */
    const juce::FillType &getFillType(const juce::AffineTransform &transform, double alpha);
    void clearFillType() { fill.reset(); }
    /* Where a fill that does not repeat ends, in the coordinates the
       transform maps to: an area, or whole pixels when it lies on them;
       false for a fill that covers everything. */
    struct Extent {
        juce::Path area;
        std::optional<juce::Rectangle<int>> pixels;
    };
    virtual bool getExtent(const juce::AffineTransform &, Extent &) const { return false; }

protected:
    virtual juce::FillType makeFill(const juce::AffineTransform &transform) const = 0;
};

namespace vyl::graphics {

/* One drawing state; copying it adds references to its surface and source. */
struct State {
    t_jsurface *surface;
    juce::AffineTransform base, user, inverse, source_transform;
    double colour_transform[8] = {1, 0, 1, 0, 1, 0, 1, 0};
    int32_t fill_rule = 0;
    int32_t line_cap = 0;
    int32_t line_join = 0;
    double line_width = 1.0;
    std::vector<float> dashes; /* empty: a solid line */
    double dash_offset = 0;
    _jfont font;
    t_jpattern *source;
    juce::Colour colour{0xff000000};

    State(t_jsurface *on, const juce::AffineTransform &creation);
    State(const State &other);
    State &operator=(const State &) = delete;
    ~State();

    juce::Graphics &graphics() const { return *surface->graphics; }
    /* The user transform followed by the base: user coordinates to device. */
    juce::AffineTransform device() const { return user.followedBy(base); }
};

/* The toolkit's pixel format of a surface format (any other value: one channel). */
juce::Image::PixelFormat pixel_format(t_jgraphics_format format);
/* Gives an image surface its own toolkit graphics when it has none. */
void surface_ensure_graphics(t_jsurface *s);
t_jsurface *surface_wrapping(juce::Graphics &graphics, double width, double height);

/* The first frame of the movie at the path, through the video extension;
   null without it (movie_frame.cpp). */
t_jsurface *movie_frame_surface(const char *posix_path);
/* The image of PNG, JPEG or GIF file bytes; a null image for anything
   else, for broken files and for sizes no surface may have. */
juce::Image decode_image(const void *bytes, size_t size);
/* The first picture of GIF file bytes on its screen; a null image for
   files that are not GIF or hold no picture. */
juce::Image read_gif(const void *bytes, size_t size);
/* The built-in stand-in image, PNG as base64 text. */
const char *fallback_image_base64();
/* Leaves the table of named surfaces; the last release of a named one. */
void surface_forget_name(t_jsurface *s);

/* Drops the current source and clears the fill it left on the graphics. */
void drop_source(State &state);
/* Puts the source's fill for this alpha on the state's graphics for one
   drawing call; a fill that ends somewhere (an image that does not repeat)
   also keeps the drawing within its extent until the call is over. */
class AppliedSource {
public:
    AppliedSource(const State &state, double alpha);
    ~AppliedSource();
    AppliedSource(const AppliedSource &) = delete;
    AppliedSource &operator=(const AppliedSource &) = delete;

private:
    juce::Graphics *clipped_ = nullptr;
};

juce::AffineTransform transform_from_matrix(const t_jmatrix &m);
void matrix_from_transform(const juce::AffineTransform &t, t_jmatrix *m);
/* Maps a point in place through a transform, in floats. */
void map_point(const juce::AffineTransform &t, double *x, double *y);

/* A dashed stroke walks its path in float steps of one dash; beyond this
   many dashes (in one stroke, or in all the stripes of one fill) it would
   take unbounded time. */
constexpr double max_dashes_per_stroke = 1e5;

/* The toolkit stroke of a width, a join (0 miter, 1 round, other bevel) and
   a cap (0 butt, 1 round, other square). */
juce::PathStrokeType stroke_type(double thickness, int32_t join, int32_t cap);

/* A text given to the interface as a toolkit string; bytes that are not
   part of a well-formed UTF-8 character become U+FFFD. */
juce::String text_from_utf8(const char *utf8);

/* A font's point size, through the global font scale. */
void set_point_size(juce::Font &font, double size);
double point_size(const juce::Font &font);

/* Makes every toolkit font find its typeface through the system's lookup. */
void use_typeface_lookup();
/* Frees what fontconfig keeps; it starts again if asked later. */
void release_fontconfig();
/* The family standing in for the longest name of the table of families
   other systems have that begins the name, and that name's length. */
struct AliasPrefix {
    juce::String family;
    int length;
};
std::optional<AliasPrefix> aliased_prefix(const juce::String &name);

juce::Colour colour_from_doubles(double red, double green, double blue, double alpha);
/* The toolkit colour of a named interface colour: red, green and blue
   times 255 truncated into 0..255, alpha as a float. */
juce::Colour colour_truncated(const t_jrgba &c);

inline bool all_finite(double v) { return std::isfinite(v); }
template <typename... T>
inline bool all_finite(double v, T... rest) { return std::isfinite(v) && all_finite(rest...); }

/* True when a point may enter a path: finite and within the limit the
   rasteriser's fixed-point arithmetic can hold. */
inline bool storable(juce::Point<float> p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::abs(p.x) <= JGRAPHICS_COORDINATE_LIMIT &&
           std::abs(p.y) <= JGRAPHICS_COORDINATE_LIMIT;
}
bool storable(const juce::Path &p, const juce::AffineTransform &t);
/* True when every number is finite and small enough that shapes built
   from them in floats stay finite. */
inline bool usable(double v) { return std::isfinite(v) && std::abs(v) <= 1e30; }
template <typename... T>
inline bool usable(double v, T... rest) { return usable(v) && usable(rest...); }
/* True when the path holds any element, a lone move included. */
bool has_elements(const juce::Path &p);

/* True when a path drawn through a transform, grown on every side by a
   margin (half a stroke and its joins), stays where the rasteriser's
   fixed-point arithmetic can reach; farther out it would overflow. */
bool rasterisable(const juce::Path &p, const juce::AffineTransform &t, float margin = 0);

/* A user point mapped into path coordinates. */
juce::Point<float> to_path(const State &state, double x, double y);
/* Appends a shape built in user coordinates, mapped by the user transform,
   as sub-paths of its own; a shape that cannot be stored is left out. */
void append_shape(t_jgraphics *g, const juce::Path &shape);
/* Appends a shape the same way, but joins its first point to the current
   path with a line when the path is not empty. */
void append_joined(t_jgraphics *g, const juce::Path &shape);

} // namespace vyl::graphics

struct _jgraphics {
    std::unique_ptr<vyl::graphics::State> state;
    juce::Path path; /* in path coordinates */
    std::vector<std::unique_ptr<vyl::graphics::State>> saved;
    t_jsurface *target;
    int64_t refcount = 1;
};

#endif
