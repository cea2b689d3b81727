/*
 * How a box component paints its box.  Below the children: the
 * background, kept in the layer "#bglayer", and the object's own "paint".
 * Above them: the object's "paintoverchildren", the selection outline, the
 * frame (border, inlets and outlets, presentation frame), the drag-over
 * highlight and, in an unlocked view, the in-use outline and the
 * annotation mark.  The frame is described as a look and painted from the
 * drawing that boxes of that look share (frame_look.h).  A view that keeps
 * no layers gets the background and the frame drawn anew each time.  The
 * background layer, and the frame of a box with a border, are drawn again
 * only after their colours, thickness, corner size, size or the view's
 * lock changed.  Drawing is in canvas units with the origin at the box's
 * top-left corner; layers cover the margin too and sit 7 units up and left.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "box_component.h"
#include "frame_look.h"
#include "patcher_component.h"
#include "vyl/internal/assist.h"
#include "vyl/color_attributes.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jbox_paint.h"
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

/* Whether two drawings cover a layer of the same size at the same scales. */
bool same_layer(const FrameDrawing::Key &a, const FrameDrawing::Key &b)
{
    return a.width == b.width && a.height == b.height && a.scale == b.scale && a.device == b.device;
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

/* Both colours of a named colour, on and off. */
void named_pair(t_symbol *name, t_jrgba pair[2])
{
    pair[0] = pair[1] = {0, 0, 0, 1};
    jcolor_getcolor(name, &pair[0], &pair[1]);
}

/* The colours of one frame, read anew each time so that a changed
   interface colour shows at once; their names are made once, since every
   box reads them at every paint. */
struct FrameColours {
    FrameColours(t_object *box)
    {
        static t_symbol *const names[] = {gensym("patcher_io_unconnected"), gensym("toolbar_background_active"),
                                          gensym("patcher_hot_inlet"), gensym("patcher_cool_inlet"),
                                          gensym("patcher_outlet"), gensym("bgcolor")};
        t_jrgba pair[2];
        named_pair(names[0], pair);
        unconnected = pair[0];
        named_pair(names[1], pair);
        background = pair[0];
        named_pair(names[2], hot);
        named_pair(names[3], cool);
        named_pair(names[4], outlet);
        t_jrgba bg = {1, 1, 1, 1};
        object_attr_getjrgba(box, names[5], &bg);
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

/* A box with a border keeps its frame until its layer is invalidated, as
   the layer's own image was kept; one without describes its frame at every
   paint, since what changes its inlets and outlets need not invalidate
   anything.  Either way it paints the drawing its look shares. */
void BoxComponent::paintFrameLayer(PaintPass &pass)
{
    t_jboxdrawparams &p = pass.params;
    invalidateFrameIfChanged(p);
    if (!keeps_layers(pass.view)) {
        paintFrame(pass.g, &p);
        return;
    }
    FrameDrawing::Key key{{}, pass.rect.width + 2 * k_margin, pass.rect.height + 2 * k_margin, 1, 1};
    boxlayer_scales(pass.view, &key.scale, &key.device);
    t_boxlayer *layer = boxlayer_of(box, pass.view, framelayer());
    bool kept = p.d_borderthickness > 0 && p.d_bordercolor.alpha > 0 && layer && !layer->l_invalid;
    if (!kept || !frameDrawing || !same_layer(frameDrawing->key(), key)) {
        ++frameLayerDraws;
        key.look = describeFrame(p);
        if (!frameDrawing || !(frameDrawing->key() == key))
            frameDrawing = FrameDrawing::shared(key, k_margin);
        if (layer)
            layer->l_invalid = 0;
    }
    if (frameDrawing)
        frameDrawing->paint(pass.g, -k_margin, -k_margin);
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
    describeFrame(*params).draw(g);
}

FrameLook BoxComponent::describeFrame(const t_jboxdrawparams &params)
{
    FrameLook look;
    t_rect rect = rectForView();
    bool show = showsInletsOutlets();
    bool hover = mouseOverInletsOutlets && !canvas->movingOrSizingBoxes() && !canvas->getAutoLockUnselected(nullptr);
    bool emphasised = hover || highlightedInlet >= 0 || highlightedOutlet >= 0;
    double t = params.d_borderthickness;
    if (t > 0 && params.d_bordercolor.alpha > 0)
        look.strokeRounded(t / 2, t / 2, rect.width - t, rect.height - t, params.d_cornersize, t,
                           params.d_bordercolor);
    if (!canvas->getPresentation() && (show || highlightedInlet >= 0 || highlightedOutlet >= 0))
        describeInletsOutlets(look, show, emphasised);
    describePresentationFrame(look, rect, params);
    return look;
}

void BoxComponent::describeInletsOutlets(FrameLook &look, bool show, bool emphasised)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_object *view = canvas->getPatcherView();
    FrameColours colours(box);
    double zoom = zoomController->zoomFactor;
    std::vector<t_rect> places;
    for (int outlet = 0; outlet < 2; ++outlet) {
        places.resize(size_t(std::max(0L, outlet ? jbox_numoutlets(b) : jbox_numinlets(b))));
        const long count = jbox_ioplacements(b, view, outlet, places.data(), long(places.size()));
        for (long i = 0; i < count; ++i) {
            double x = places[size_t(i)].x, y = places[size_t(i)].y;
            const t_jrgba *named = colours.outlet;
            if (!outlet)
                named = assist_inletinfo(box, i) ? colours.cool : colours.hot;
            if (i == (outlet ? highlightedOutlet : highlightedInlet)) {
                bool small = zoom > 1.5;
                double s = small ? 7 : 11, inset = small ? 1 : 2;
                double hx = small ? x : x - 2, hy = small ? y + 0.5 : y - 1.5;
                look.fillDisc(hx, hy, s, named[1]);
                look.fillDisc(hx + inset, hy + inset, s - 2 * inset, colours.background);
            } else if (jbox_io_isconnected(b, i, outlet)) {
                look.fillShape(x, y + 0.5, 7, emphasised, outlet, named[0]);
                look.fillShape(x + 1, y + 1.5, 5, emphasised, outlet, colours.background);
            } else if (show) {
                bool strong = emphasised || b->b_drawiolocked;
                look.fillShape(x, y + 0.5, 7, emphasised, outlet, strong ? colours.unconnected : colours.faint);
            }
        }
    }
}

void BoxComponent::describePresentationFrame(FrameLook &look, const t_rect &rect, const t_jboxdrawparams &params)
{
    if (canvas->getPresentation() || canvas->getLocked() || isSelected() || !jbox_get_presentation(box))
        return;
    look.strokeRounded(0, 0, rect.width, rect.height, params.d_cornersize, 5, named_colour("presentation_frame"));
}

} // namespace vyl::editor
