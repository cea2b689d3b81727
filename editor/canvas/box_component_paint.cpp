/*
 * How a box component paints its box.  Below the children: the
 * background, kept in the layer "#bglayer", and the object's own "paint".
 * Above them: the object's "paintoverchildren", the selection outline, the
 * frame (border, inlets and outlets, presentation frame), kept in the layer
 * "#framelayer" when the box has a border, the drag-over highlight and, in
 * an unlocked view, the in-use outline and the annotation mark.  A view
 * that keeps no layers gets the background and the frame drawn anew each
 * time.  Both layers are drawn again only
 * after their colours, thickness, corner size, size or the view's lock
 * changed.  Drawing is in canvas units with the origin at the box's
 * top-left corner; layers cover the margin too and sit 7 units up and left.
 */
#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "box_component.h"
#include "patcher_component.h"
#include "vyl/assist.h"
#include "vyl/internal/assist.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jcolor.h"
#include "vyl/internal/jgraphics_juce.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox_paint.h"
#include "vyl/jgraphics.h"
#include "vyl/jgraphics_color.h"
#include "vyl/jgraphics_draw.h"
#include "vyl/jgraphics_path.h"
#include "vyl/jgraphics_pattern.h"
#include "vyl/patcherview.h"

namespace vyl::editor {

namespace {

constexpr double k_margin = 7.0;

t_symbol *bglayer()
{
    static t_symbol *const s = gensym("#bglayer");
    return s;
}

t_symbol *framelayer()
{
    static t_symbol *const s = gensym("#framelayer");
    return s;
}

/* Whether the view keeps box layers; one that keeps none gets the
   background and frame drawn straight into each pass. */
bool keeps_layers(t_object *view)
{
    static t_symbol *const getboxlayer = gensym("getboxlayer");
    return view && zgetfn(view, getboxlayer);
}

bool same_colour(const t_jrgba &a, const t_jrgba &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

t_jrgba named_colour(const char *name, bool off = false)
{
    t_jrgba on = {0, 0, 0, 1}, other = {0, 0, 0, 1};
    jcolor_getcolor(gensym(name), &on, &other);
    return off ? other : on;
}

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

void fill_shape(t_jgraphics *g, double x, double y, double size, bool full, bool outlet, const t_jrgba &colour)
{
    if (full)
        fill_disc(g, x, y, size, colour);
    else
        fill_half_disc(g, x, y, size, outlet, colour);
}

void stroke_rounded(t_jgraphics *g, double x, double y, double w, double h, double radius, double width,
                    const t_jrgba &colour)
{
    jgraphics_rectangle_rounded(g, x, y, w, h, radius, radius);
    jgraphics_set_source_jrgba(g, &colour);
    jgraphics_set_line_width(g, std::fabs(width));
    jgraphics_stroke(g);
}

/* The colours of one frame, read anew each time so that a changed
   interface colour shows at once. */
struct FrameColours {
    FrameColours(t_object *box)
        : unconnected(named_colour("patcher_io_unconnected")),
          background(named_colour("toolbar_background_active")), hot{named_colour("patcher_hot_inlet"),
                                                                     named_colour("patcher_hot_inlet", true)},
          cool{named_colour("patcher_cool_inlet"), named_colour("patcher_cool_inlet", true)},
          outlet{named_colour("patcher_outlet"), named_colour("patcher_outlet", true)}
    {
        t_jrgba bg = {1, 1, 1, 1};
        object_attr_getjrgba(box, gensym("bgcolor"), &bg);
        faint = jgraphics_jrgba_contrasting(&bg, 0.21);
    }

    t_jrgba unconnected, background, faint;
    t_jrgba hot[2], cool[2], outlet[2]; // on, off
};

} // namespace

/* One pass's drawing context over the component's graphics, made the
   view's current context for as long as the pass runs. */
struct BoxComponent::PaintPass {
    PaintPass(BoxComponent &c, juce::Graphics &graphics, const juce::AffineTransform &transform)
        : graphics(graphics), view(c.canvas->getPatcherView()), rect(c.rectForView()), m(c.getMarginForScreen())
    {
        jbox_getdrawparams(reinterpret_cast<t_jbox *>(c.box), view, &params);
        base = transform.followedBy(juce::AffineTransform::translation(float(m), float(m)));
        g = jgraphics_create_internal(graphics, base, rect.width + 2 * k_margin, rect.height + 2 * k_margin);
        patcherview_set_jgraphics(view, g);
    }
    ~PaintPass()
    {
        patcherview_set_jgraphics(view, nullptr);
        if (g)
            jgraphics_destroy(g);
    }
    PaintPass(const PaintPass &) = delete;
    PaintPass &operator=(const PaintPass &) = delete;

    juce::Graphics &graphics;
    t_object *view;
    t_rect rect;
    int m;
    t_jboxdrawparams params{};
    juce::AffineTransform base;
    t_jgraphics *g = nullptr;
};

void BoxComponent::paint(juce::Graphics &graphics, const juce::AffineTransform &transform)
{
    PaintPass pass(*this, graphics, transform);
    paintBackground(pass);
    static t_symbol *const paint = gensym("paint");
    callPaintMethod(pass, paint);
}

/* A box showing a patcher draws a black line around the contents while
   both its view and its "border" are on. */
void BoxComponent::paintOverChildren(juce::Graphics &graphics, const juce::AffineTransform &transform)
{
    PaintPass pass(*this, graphics, transform);
    static t_symbol *const paintoverchildren = gensym("paintoverchildren");
    if (object_attr_getlong(box, paintoverchildren) && zgetfn(box, paintoverchildren))
        callPaintMethod(pass, paintoverchildren);
    paintSelection(pass);
    paintFrameLayer(pass);
    auto *b = reinterpret_cast<t_jbox *>(box);
    if (b->b_hilitedrag) {
        t_jrgba blue = {0, 0, 205 / 255.0, 0.25};
        double cs = pass.params.d_cornersize;
        stroke_rounded(pass.g, 3, 3, pass.rect.width - 6, pass.rect.height - 6, cs, 6, blue);
    }
    if (!canvas->getLocked())
        paintUnlockedMarks(pass);
}

void BoxComponent::invalidateBackgroundIfChanged(const t_jboxdrawparams &params)
{
    if (params.d_cornersize == lastCornerSize && same_colour(params.d_boxfillcolor, lastBodyColour))
        return;
    if (t_object *view = canvas->getPatcherView())
        jbox_invalidate_layer(box, view, bglayer());
    lastCornerSize = params.d_cornersize;
    lastBodyColour = params.d_boxfillcolor;
}

void BoxComponent::invalidateFrameIfChanged(const t_jboxdrawparams &params)
{
    if (params.d_borderthickness == lastBorderThickness && params.d_cornersize == lastFrameCornerSize &&
        same_colour(params.d_bordercolor, lastBorderColour))
        return;
    invalidateFrame();
    lastBorderThickness = params.d_borderthickness;
    lastFrameCornerSize = params.d_cornersize;
    lastBorderColour = params.d_bordercolor;
}

void BoxComponent::paintBackground(PaintPass &pass)
{
    const t_jboxdrawparams &p = pass.params;
    if (!reinterpret_cast<t_jbox *>(box)->b_backgroundfill || p.d_boxfillcolor.alpha <= 0)
        return;
    double w = pass.rect.width, h = pass.rect.height, t = p.d_borderthickness;
    auto fill = [&](t_jgraphics *g) {
        jgraphics_rectangle_rounded(g, t / 2, t / 2, w - t, h - t, p.d_cornersize, p.d_cornersize);
        jgraphics_set_source_jrgba(g, &p.d_boxfillcolor);
        jgraphics_fill(g);
    };
    if (!keeps_layers(pass.view)) {
        fill(pass.g);
        return;
    }
    invalidateBackgroundIfChanged(p);
    if (t_jgraphics *layer = jbox_start_layer(box, pass.view, bglayer(), w + 2 * k_margin, h + 2 * k_margin)) {
        ++backgroundLayerDraws;
        jgraphics_translate(layer, k_margin, k_margin);
        fill(layer);
        jbox_end_layer(box, pass.view, bglayer());
    }
    jbox_paint_layer(box, pass.view, bglayer(), -k_margin, -k_margin);
}

void BoxComponent::callPaintMethod(PaintPass &pass, t_symbol *selector)
{
    if (!zgetfn(box, selector))
        return;
    int m = pass.m;
    pass.graphics.saveState();
    pass.graphics.reduceClipRegion(m, m, getWidth() + 1 - 2 * m, getHeight() + 1 - 2 * m);
    jgraphics_save(pass.g);
    jgraphics_new_path(pass.g);
    object_method(box, selector, pass.view);
    jgraphics_new_path(pass.g);
    jgraphics_restore(pass.g);
    pass.graphics.restoreState();
}

bool BoxComponent::showsSelection()
{
    static t_symbol *const selection_aware = gensym("selection_aware");
    static t_symbol *const istarget = gensym("formatpalette_istarget");
    t_object *view = canvas->getPatcherView();
    bool ownSelection = zgetfn(box, selection_aware) && object_method(box, selection_aware) &&
                        !(view && zgetfn(view, istarget) && object_method(view, istarget, box));
    if (ownSelection || canvas->movingOrSizingBoxes())
        return false;
    bool autolock = canvas->getAutoLockUnselected(nullptr);
    return isSelected() || (autolock && (frameHover || hasInspectorButton));
}

void BoxComponent::paintSelection(PaintPass &pass)
{
    if (!showsSelection())
        return;
    static t_symbol *const cornersize = gensym("cornersize");
    bool hover = canvas->getAutoLockUnselected(nullptr) && frameHover;
    t_jrgba colour = named_colour("patcher_box_selection");
    colour.alpha = hover ? 0.4 : 0.8;
    double d = hover ? -4 : -2;
    double corner = object_attr_getfloat(box, cornersize);
    double key[4] = {d, corner, pass.rect.width, pass.rect.height};
    if (!std::equal(key, key + 4, selectionPathKey)) {
        ++selectionPathBuilds;
        std::copy(key, key + 4, selectionPathKey);
        selectionPath.clear();
        auto r = juce::Rectangle<double>(d / 2, d / 2, pass.rect.width - d, pass.rect.height - d).toFloat();
        if (corner != 0)
            selectionPath.addRoundedRectangle(r, float(corner + 3));
        else
            selectionPath.addRectangle(r);
    }
    pass.graphics.setColour(juce_color_from_jrgba(&colour));
    pass.graphics.strokePath(selectionPath, juce::PathStrokeType(float(std::fabs(d))), pass.base);
}

void BoxComponent::paintFrameLayer(PaintPass &pass)
{
    t_jboxdrawparams &p = pass.params;
    invalidateFrameIfChanged(p);
    if (p.d_borderthickness <= 0 || p.d_bordercolor.alpha <= 0 || !keeps_layers(pass.view)) {
        paintFrame(pass.g, &p);
        return;
    }
    double w = pass.rect.width + 2 * k_margin, h = pass.rect.height + 2 * k_margin;
    if (t_jgraphics *layer = jbox_start_layer(box, pass.view, framelayer(), w, h)) {
        ++frameLayerDraws;
        jgraphics_translate(layer, k_margin, k_margin);
        paintFrame(layer, &p);
        jbox_end_layer(box, pass.view, framelayer());
    }
    jbox_paint_layer(box, pass.view, framelayer(), -k_margin, -k_margin);
}

void BoxComponent::paintUnlockedMarks(PaintPass &pass)
{
    if (canvas->getCurrentUseBox() == this) {
        t_jrgba green = {0.03, 0.86, 0.24, 0.15};
        stroke_rounded(pass.g, 0, 0, pass.rect.width, pass.rect.height, pass.params.d_cornersize, 7, green);
    }
    const char *annotation = jbox_get_annotation(box);
    if (annotation && *annotation) {
        t_jrgba goldenrod = {238 / 255.0, 232 / 255.0, 170 / 255.0, 0.7};
        jgraphics_rectangle(pass.g, pass.rect.width - 9, 3, 6, 6);
        jgraphics_set_source_jrgba(pass.g, &goldenrod);
        jgraphics_fill(pass.g);
    }
}

bool BoxComponent::showsInletsOutlets()
{
    if (canvas->getLocked() && !reinterpret_cast<t_jbox *>(box)->b_drawiolocked)
        return false;
    if (canvas->getAutoLockUnselected(this) && !isSelected())
        return frameHover || hasInspectorButton || highlightedInlet >= 0 || highlightedOutlet >= 0;
    return true;
}

void BoxComponent::paintFrame(t_jgraphics *g, t_jboxdrawparams *params)
{
    t_rect rect = rectForView();
    bool show = showsInletsOutlets();
    bool hover = mouseOverInletsOutlets && !canvas->movingOrSizingBoxes() && !canvas->getAutoLockUnselected(nullptr);
    bool emphasised = hover || highlightedInlet >= 0 || highlightedOutlet >= 0;
    double t = params->d_borderthickness;
    if (t > 0 && params->d_bordercolor.alpha > 0)
        stroke_rounded(g, t / 2, t / 2, rect.width - t, rect.height - t, params->d_cornersize, t,
                       params->d_bordercolor);
    if (!canvas->getPresentation() && (show || highlightedInlet >= 0 || highlightedOutlet >= 0))
        paintInletsOutlets(g, rect, show, emphasised);
    paintPresentationFrame(g, rect, *params);
}

void BoxComponent::paintInletsOutlets(t_jgraphics *g, const t_rect &, bool show, bool emphasised)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_object *view = canvas->getPatcherView();
    FrameColours colours(box);
    double zoom = zoomController->zoomFactor;
    for (int outlet = 0; outlet < 2; ++outlet) {
        long count = outlet ? jbox_numoutlets(b) : jbox_numinlets(b);
        for (long i = 0; i < count; ++i) {
            t_rect io = {0, 0, 0, 0};
            if (jbox_ioplacement(b, view, i, &io, nullptr, outlet) != KERNEL_ERR_NONE)
                continue;
            double x = io.x, y = io.y;
            const t_jrgba *named = colours.outlet;
            if (!outlet) {
                char text[ASSIST_STRING_MAX], cold = 0;
                assist_getstring(box, ASSIST_INLET, i, text, &cold);
                named = cold ? colours.cool : colours.hot;
            }
            if (i == (outlet ? highlightedOutlet : highlightedInlet)) {
                bool small = zoom > 1.5;
                double s = small ? 7 : 11, inset = small ? 1 : 2;
                double hx = small ? x : x - 2, hy = small ? y + 0.5 : y - 1.5;
                fill_disc(g, hx, hy, s, named[1]);
                fill_disc(g, hx + inset, hy + inset, s - 2 * inset, colours.background);
            } else if (jbox_io_isconnected(b, i, outlet)) {
                fill_shape(g, x, y + 0.5, 7, emphasised, outlet, named[0]);
                fill_shape(g, x + 1, y + 1.5, 5, emphasised, outlet, colours.background);
            } else if (show) {
                bool strong = emphasised || b->b_drawiolocked;
                fill_shape(g, x, y + 0.5, 7, emphasised, outlet, strong ? colours.unconnected : colours.faint);
            }
        }
    }
}

void BoxComponent::paintPresentationFrame(t_jgraphics *g, const t_rect &rect, const t_jboxdrawparams &params)
{
    if (canvas->getPresentation() || canvas->getLocked() || isSelected() || !jbox_get_presentation(box))
        return;
    stroke_rounded(g, 0, 0, rect.width, rect.height, params.d_cornersize, 5, named_colour("presentation_frame"));
}

} // namespace vyl::editor
