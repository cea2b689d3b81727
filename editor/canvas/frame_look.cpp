/*
 * A box frame's look as a list of marks, the drawing of a list, and the
 * drawings boxes share, keyed by look, layer size, zoom and display scale.
 */
#include "frame_look.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "vyl/jgraphics.h"
#include "vyl/jgraphics_color.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_image.h"
#include "vyl/jgraphics_path.h"

namespace vyl::editor {

namespace {

void fill_disc(t_jgraphics *g, double x, double y, double size, const t_jrgba &colour)
{
    jgraphics_ellipse(g, x, y, size, size);
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_fill(g);
}

/* The half of a disc of this size that lies inside the box, its straight
   edge through the disc's centre, with its corner at the origin: made once
   for each size and side, since every box has two or three and building
   the arc anew for each cost more than filling it.  The shapes are kept
   while the sizes in use are few (zooming through many sizes starts the
   keeping again) and freed with the program. */
struct PathFree {
    void operator()(t_jpath *p) const
    {
        jgraphics_path_destroy(p);
    }
};

t_jpath *half_disc_shape(t_jgraphics *g, double size, bool outlet)
{
    static std::map<std::pair<double, bool>, std::unique_ptr<t_jpath, PathFree>> shapes;
    constexpr size_t k_most_kept = 64;
    if (auto found = shapes.find({size, outlet}); found != shapes.end())
        return found->second.get();
    if (shapes.size() >= k_most_kept)
        shapes.clear();
    t_jmatrix user;
    jgraphics_get_matrix(g, &user);
    jgraphics_identity_matrix(g);
    double r = size / 2;
    jgraphics_new_path(g);
    if (outlet)
        jgraphics_arc(g, r, r, r, M_PI, 2 * M_PI);
    else
        jgraphics_arc(g, r, r, r, 0, M_PI);
    jgraphics_close_path(g);
    t_jpath *shape = jgraphics_copy_path(g);
    shapes[{size, outlet}].reset(shape);
    jgraphics_set_matrix(g, &user);
    return shape;
}

void fill_half_disc(t_jgraphics *g, double x, double y, double size, bool outlet, const t_jrgba &colour)
{
    t_jpath *shape = half_disc_shape(g, size, outlet);
    t_jmatrix user;
    jgraphics_get_matrix(g, &user);
    jgraphics_translate(g, x, y);
    jgraphics_new_path(g);
    jgraphics_append_path(g, shape);
    jgraphics_set_matrix(g, &user);
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_fill(g);
}

/* The drawings boxes hold now, by key.  Each drawing takes itself out
   when its last holder lets go; the table itself lives as long as the
   program, since a box may let go of its drawing while statics are torn
   down. */
using Registry = std::map<FrameDrawing::Key, std::weak_ptr<const FrameDrawing>>;

Registry &registry()
{
    static Registry *const drawings = new Registry;
    return *drawings;
}

long s_draws = 0;

void forget(const FrameDrawing *drawing)
{
    Registry &r = registry();
    auto found = r.find(drawing->key());
    if (found != r.end() && found->second.expired())
        r.erase(found);
    delete drawing;
}

int pixels(double units, double scale, double device)
{
    return static_cast<int>(units * scale * device);
}

} // namespace

void stroke_rounded(t_jgraphics *g, double x, double y, double w, double h, double radius, double width,
                    const t_jrgba &colour)
{
    jgraphics_rectangle_rounded(g, x, y, w, h, radius, radius);
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_set_line_width(g, std::fabs(width));
    jgraphics_stroke(g);
}

void FrameLook::add(Kind kind, std::initializer_list<double> values, const t_jrgba &colour)
{
    size_t start = marks.size();
    marks.push_back(kind);
    marks.insert(marks.end(), values);
    marks.resize(start + k_mark_size - 4, 0);
    marks.insert(marks.end(), {colour.red, colour.green, colour.blue, colour.alpha});
}

void FrameLook::strokeRounded(double x, double y, double w, double h, double radius, double width,
                              const t_jrgba &colour)
{
    add(k_stroke, {x, y, w, h, radius, width}, colour);
}

void FrameLook::fillDisc(double x, double y, double size, const t_jrgba &colour)
{
    add(k_disc, {x, y, size}, colour);
}

void FrameLook::fillHalfDisc(double x, double y, double size, bool outlet, const t_jrgba &colour)
{
    add(k_half_disc, {x, y, size, outlet ? 1.0 : 0.0}, colour);
}

void FrameLook::fillShape(double x, double y, double size, bool full, bool outlet, const t_jrgba &colour)
{
    if (full)
        fillDisc(x, y, size, colour);
    else
        fillHalfDisc(x, y, size, outlet, colour);
}

void FrameLook::draw(t_jgraphics *g) const
{
    for (size_t k = 0; k + k_mark_size <= marks.size(); k += k_mark_size) {
        const double *m = &marks[k];
        const t_jrgba colour = {m[8], m[9], m[10], m[11]};
        switch (static_cast<Kind>(m[0])) {
        case k_stroke: stroke_rounded(g, m[1], m[2], m[3], m[4], m[5], m[6], colour); break;
        case k_disc: fill_disc(g, m[1], m[2], m[3], colour); break;
        case k_half_disc: fill_half_disc(g, m[1], m[2], m[3], m[4] != 0, colour); break;
        }
    }
}

bool FrameLook::comparable() const
{
    for (double v : marks)
        if (std::isnan(v))
            return false;
    return true;
}

bool FrameDrawing::Key::operator<(const Key &other) const
{
    if (!(look == other.look))
        return look < other.look;
    return std::make_tuple(width, height, scale, device) <
           std::make_tuple(other.width, other.height, other.scale, other.device);
}

bool FrameDrawing::Key::operator==(const Key &other) const
{
    return look == other.look && width == other.width && height == other.height && scale == other.scale &&
           device == other.device;
}

std::shared_ptr<const FrameDrawing> FrameDrawing::shared(const Key &key, double margin)
{
    if (pixels(key.width, key.scale, key.device) <= 0 || pixels(key.height, key.scale, key.device) <= 0)
        return nullptr;
    // A key holding a value that is not a number has no place in the order:
    // its drawing is the box's own.
    if (!key.look.comparable() || std::isnan(key.width + key.height + key.scale + key.device))
        return std::make_shared<const FrameDrawing>(key, margin);
    std::weak_ptr<const FrameDrawing> &held = registry()[key];
    if (auto drawing = held.lock())
        return drawing;
    std::shared_ptr<const FrameDrawing> drawing(new FrameDrawing(key, margin), forget);
    held = drawing;
    return drawing;
}

size_t FrameDrawing::liveCount()
{
    return registry().size();
}

long FrameDrawing::drawCount()
{
    return s_draws;
}

/* Made as a box's own layer image is made, so that a shared drawing shows
   exactly the pixels of one drawn for a single box. */
FrameDrawing::FrameDrawing(const Key &key, double margin) : made(key)
{
    int w = pixels(key.width, key.scale, key.device), h = pixels(key.height, key.scale, key.device);
    surface = w > 0 && h > 0 ? jgraphics_image_surface_create(JGRAPHICS_FORMAT_ARGB32, w, h) : nullptr;
    if (!surface)
        return;
    ++s_draws;
    t_jgraphics *g = jgraphics_create_zoomed(surface, key.scale * key.device);
    jgraphics_translate(g, margin, margin);
    key.look.draw(g);
    jgraphics_destroy(g);
    findBands();
}

/* The runs of rows with a pixel that is not clear, each as wide as its
   pixels reach. */
void FrameDrawing::findBands()
{
    const int w = jgraphics_image_surface_get_width(surface), h = jgraphics_image_surface_get_height(surface);
    int stride = 0, step = 0;
    const unsigned char *pixels = jgraphics_image_surface_lockpixels_readonly(surface, 0, 0, w, h, &stride, &step);
    if (!pixels)
        return;
    constexpr int k_alpha = 3; // the byte of alpha in a pixel
    Band band{w, 0, 0, 0};
    for (int y = 0; y <= h; ++y) {
        int left = w, right = -1;
        for (int x = 0; y < h && x < w; ++x)
            if (pixels[y * stride + x * step + k_alpha] != 0) {
                left = std::min(left, x);
                right = x;
            }
        if (right >= 0) {
            if (band.height == 0)
                band = {left, y, right + 1 - left, 0};
            band.width = std::max(band.x + band.width, right + 1) - std::min(band.x, left);
            band.x = std::min(band.x, left);
            ++band.height;
        } else if (band.height > 0) {
            bands.push_back(band);
            band = {w, 0, 0, 0};
        }
    }
    jgraphics_image_surface_unlockpixels_readonly(surface, pixels);
}

FrameDrawing::~FrameDrawing()
{
    if (surface)
        jgraphics_surface_destroy(surface);
}

void FrameDrawing::paint(t_jgraphics *g, double x, double y) const
{
    if (!surface || !g)
        return;
    const double d = made.device, s = made.scale, k = s * d;
    // A layer pixel of 1 or 2 by 2 units places every band on whole pixels
    // of the view, exactly as the whole layer would lie; at other scales
    // the layer is drawn whole.
    if (d == 1 && (s == 1 || s == 2)) {
        for (const Band &b : bands)
            jgraphics_image_surface_draw(g, surface,
                                         t_rect{double(b.x), double(b.y), double(b.width), double(b.height)},
                                         t_rect{x + b.x / k, y + b.y / k, b.width / k, b.height / k});
        return;
    }
    jgraphics_image_surface_draw(g, surface, t_rect{0, 0, made.width * k, made.height * k},
                                 t_rect{x, y, made.width, made.height});
}

} // namespace vyl::editor
