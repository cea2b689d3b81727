/*
 * The look of a box's frame as a value: the strokes and fills that draw
 * its border, inlets and outlets and presentation frame, in the order they
 * are drawn.  Boxes of one look at one size, zoom and display scale share
 * one drawing of it, made the first time a box asks for it and dropped
 * when the last box holding it lets go: a grid of like boxes draws its
 * frames a handful of times, not once a box.
 */
#ifndef VYL_EDITOR_FRAME_LOOK_H
#define VYL_EDITOR_FRAME_LOOK_H

#include <memory>
#include <vector>

#include "vyl/jgraphics_types.h"

namespace vyl::editor {

/* Strokes a rounded rectangle's outline, |width| wide. */
void stroke_rounded(t_jgraphics *g, double x, double y, double w, double h, double radius, double width,
                    const t_jrgba &colour);

class FrameLook {
public:
    void strokeRounded(double x, double y, double w, double h, double radius, double width, const t_jrgba &colour);
    void fillDisc(double x, double y, double size, const t_jrgba &colour);
    /* The half of the disc that lies inside the box: below its centre for
       an inlet, above for an outlet. */
    void fillHalfDisc(double x, double y, double size, bool outlet, const t_jrgba &colour);
    void fillShape(double x, double y, double size, bool full, bool outlet, const t_jrgba &colour);

    /* Draws the marks in their order, in the context's units. */
    void draw(t_jgraphics *g) const;
    bool operator<(const FrameLook &other) const
    {
        return marks < other.marks;
    }
    bool operator==(const FrameLook &other) const
    {
        return marks == other.marks;
    }
    /* Whether two looks can be told apart by order: a value that is not a
       number cannot. */
    bool comparable() const;

private:
    enum Kind { k_stroke, k_disc, k_half_disc };
    void add(Kind kind, std::initializer_list<double> values, const t_jrgba &colour);

    // Each mark: its kind, seven numbers, its colour's four.
    static constexpr size_t k_mark_size = 12;
    std::vector<double> marks;
};

/* One drawing of a look, on a layer of the box's size and margin: width
   and height in canvas units, scale the zoom (at most 4) and device the
   display's pixels per unit.  Most of a frame's layer is clear, and
   drawing clear pixels changes none: where a layer pixel is a whole number
   of the view's, only the bands of rows that hold a mark are drawn. */
class FrameDrawing {
public:
    struct Key {
        FrameLook look;
        double width, height, scale, device;
        bool operator<(const Key &other) const;
        bool operator==(const Key &other) const;
    };

    /* The drawing of the key: the one boxes already share, or a new one,
       drawn with its origin `margin` units inside the layer's corner.  Null
       when the layer would have no pixels. */
    static std::shared_ptr<const FrameDrawing> shared(const Key &key, double margin);
    /* How many drawings boxes hold now, and how many were ever drawn. */
    static size_t liveCount();
    static long drawCount();

    FrameDrawing(const Key &key, double margin);
    ~FrameDrawing();
    FrameDrawing(const FrameDrawing &) = delete;
    FrameDrawing &operator=(const FrameDrawing &) = delete;

    const Key &key() const
    {
        return made;
    }
    bool drawn() const
    {
        return surface != nullptr;
    }
    /* Paints the drawing into g with its corner at (x, y), in g's units. */
    void paint(t_jgraphics *g, double x, double y) const;

private:
    struct Band {
        int x, y, width, height; // in the layer's pixels
    };
    void findBands();

    Key made;
    t_jsurface *surface = nullptr;
    std::vector<Band> bands;
};

} // namespace vyl::editor

#endif
