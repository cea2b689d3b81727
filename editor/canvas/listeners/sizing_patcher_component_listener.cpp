/*
 * The sizing listener's gestures: the begin and end of a move, a resize
 * and a drag of the window-size corner, which reference box each step
 * snaps by, and the read-out of the change in the layout bubble or the
 * clue window.
 */
#include "sizing_patcher_component_listener.h"

#include <cstdio>

#include "../alignment_guide_component.h"
#include "../patcher_component.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/bubble_component.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jclue.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/preferences.h"
#include "vyl/translation.h"

namespace vyl::editor {
namespace {

constexpr int guide_fade_time = 200; // the canvas's fade time of boxes

bool layout_bubbles()
{
    return preferences_getchar("layoutbubbles") != 0;
}

t_symbol *rectname_of(PatcherComponent *canvas)
{
    return gensym(canvas->getPresentation() ? "presentation_rect" : "patching_rect");
}

// Collects the boxes the running gesture works on. Atoms that hold no object are skipped, so
// callers can use each entry untested; the atom array is freed here, the boxes themselves are only
// borrowed.
std::vector<t_object *> current_boxes(PatcherComponent *canvas)
{
    long count = 0;
    t_atom *atoms = nullptr;
    std::vector<t_object *> boxes;
    canvas->getGestures().boxMove.getCurrentBoxes(&count, &atoms);
    for (long k = 0; k < count; ++k)
        if (auto *box = static_cast<t_object *>(atom_getobj(atoms + k)))
            boxes.push_back(box);
    sysmem_freeptr(atoms);
    return boxes;
}

// Gives the rectangle around the boxes in the canvas's current view. The vector is taken by
// non-const reference because the call needs a writable array of pointers.
t_rect span_of(PatcherComponent *canvas, std::vector<t_object *> &boxes)
{
    t_rect span = {0, 0, 0, 0};
    jpatcher_boxspan(canvas->getPatcher(), canvas->getPatcherView(), static_cast<long>(boxes.size()), boxes.data(),
                     &span);
    return span;
}

// Reads a value kept on the box's component for the start of the gesture. If the component or the
// property is absent the result is 0, and the change worked out from it then equals the full
// coordinate or size.
double start_property(t_object *box, PatcherComponent *canvas, const juce::Identifier &which)
{
    BoxComponent *c = canvas->boxComponentFromBox(box);
    return c ? static_cast<double>(c->getProperties().getWithDefault(which, 0.0)) : 0.0;
}

juce::String description_of(t_object *box)
{
    t_symbol *d = object_attr_getsym(box, gensym("description"));
    return juce::String::fromUTF8(d ? d->s_name : "");
}

// All four numbers are always passed, and a format that uses fewer simply ignores the rest, so
// each format must take them from the first onwards and only as %d. The formats hold multi-byte
// UTF-8, hence fromUTF8; text beyond 511 bytes is cut.
juce::String formatted(const char *format, int a, int b, int c = 0, int d = 0)
{
    char text[512];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return juce::String::fromUTF8(text);
}

} // namespace

SizingPatcherComponentListener::~SizingPatcherComponentListener()
{
    stopTimer();
    freeAssistanceComponent();
    freeAlignmentGuides(false);
}

BubbleMessageComponent *SizingPatcherComponentListener::getBubble() const
{
    return bubble.getComponent();
}

// Translates the dragged handle into the edges that may snap; a corner sets two.
// SIZING_BOTTOMRIGHT, for example, gives SNAP_RIGHT | SNAP_BOTTOM, and a mode not listed here
// gives 0.
long SizingPatcherComponentListener::flagsForSizingMode(int mode)
{
    long flags = 0;
    if (mode == SIZING_TOPLEFT || mode == SIZING_BOTTOMLEFT || mode == SIZING_LEFT)
        flags |= SNAP_LEFT;
    if (mode == SIZING_TOPLEFT || mode == SIZING_TOP || mode == SIZING_TOPRIGHT)
        flags |= SNAP_TOP;
    if (mode == SIZING_TOPRIGHT || mode == SIZING_RIGHT || mode == SIZING_BOTTOMRIGHT)
        flags |= SNAP_RIGHT;
    if (mode == SIZING_BOTTOMRIGHT || mode == SIZING_BOTTOM || mode == SIZING_BOTTOMLEFT)
        flags |= SNAP_BOTTOM;
    return flags;
}

void SizingPatcherComponentListener::begin(bool mouse)
{
    // A key gesture that has just ended may still have its delayed fade pending. Stopping the
    // timer and dropping the old guides keeps that fade from removing the guides of the new
    // gesture.
    stopTimer();
    freeAlignmentGuides(false);
    withMouse = mouse;
    if (layout_bubbles())
        makeAssistanceComponent();
}

void SizingPatcherComponentListener::end()
{
    if (layout_bubbles())
        freeAssistanceComponent();
    else
        jclue_clear();
    // After a mouse gesture the guides fade at once. After a key gesture they stay for
    // guideFadeDelay, and a further key step inside that time calls begin(), which cancels the
    // wait.
    if (withMouse)
        freeAlignmentGuides(true);
    else
        startTimer(guideFadeDelay);
}

void SizingPatcherComponentListener::moveBoxBegin(PatcherComponent *, bool mouse)
{
    begin(mouse);
}

void SizingPatcherComponentListener::sizeBoxBegin(PatcherComponent *, bool mouse)
{
    begin(mouse);
}

void SizingPatcherComponentListener::moveBoxEnd(PatcherComponent *)
{
    end();
}

void SizingPatcherComponentListener::sizeBoxEnd(PatcherComponent *)
{
    end();
}

// Snaps the moved boxes by one reference box, then reports the change. A key move uses the first
// box and ends after snapping, with no read-out. A mouse move prefers the box under the mouse if
// it is selected, otherwise the one nearest the top left of the span; with no box near the mouse,
// nothing is done.
void SizingPatcherComponentListener::movedBox(PatcherComponent *canvas)
{
    std::vector<t_object *> boxes = current_boxes(canvas);
    if (boxes.empty())
        return;
    t_object *reference = boxes.front();
    if (withMouse) {
        BoxComponent *under = canvas->getMouseNearBox();
        if (!under)
            return;
        reference = under->isSelected() ? under->box : nullptr;
        std::vector<t_atom> list(boxes.size());
        for (size_t k = 0; k < boxes.size(); ++k)
            atom_setobj(&list[k], boxes[k]);
        // The span takes in every cord between the boxes: it is found only
        // when a reference is looked for, never for a key move.
        if (!reference) {
            const t_rect span = span_of(canvas, boxes);
            jpatcher_nearestbox(canvas->getPatcher(), canvas->getPatcherView(), static_cast<long>(list.size()),
                                list.data(), &reference, span.x, span.y);
        }
        if (!reference)
            return;
    }
    // The snap comes before the rectangle is read below, so the reported numbers are those of the
    // place the boxes snapped to.
    snapBoxes(canvas, boxes, reference, SNAP_LEFT | SNAP_TOP | SNAP_MOVE);
    if (!withMouse)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_sym(reference, rectname_of(canvas), &r);
    // The change is measured from the start of the gesture, not from the last step: a reference
    // that began at x 100 and now lies at 130 reads 30, however many steps it took.
    const int dx = static_cast<int>(r.x - start_property(reference, canvas, BoxMoveGesture::PROP_START_X));
    const int dy = static_cast<int>(r.y - start_property(reference, canvas, BoxMoveGesture::PROP_START_Y));
    juce::String text =
        boxes.size() == 1
            ? description_of(reference) + "\n" +
                  formatted("\xce\x94x: %d \xce\x94y: %d, x: %d y: %d", dx, dy, int(r.x), int(r.y))
            : formatted("\xce\x94x: %d \xce\x94y: %d", dx, dy);
    // The span is taken again because the snap may have moved the boxes since the one used to find
    // the reference.
    report(canvas, span_of(canvas, boxes), boxes.size() == 1 ? "Move Object" : "Move Objects", text);
}

// The box under the mouse is what the others snap by, along the edges its handle drags, while the
// numbers come from the first box of the gesture. Without gesture boxes or a box near the mouse,
// it neither snaps nor reports.
void SizingPatcherComponentListener::sizedBox(PatcherComponent *canvas)
{
    std::vector<t_object *> boxes = current_boxes(canvas);
    BoxComponent *under = canvas->getMouseNearBox();
    if (boxes.empty() || !under)
        return;
    snapBoxes(canvas, boxes, under->box, flagsForSizingMode(canvas->getGestures().boxMove.getSizingMode()));
    t_object *first = boxes.front();
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_sym(first, rectname_of(canvas), &r);
    const int dw = static_cast<int>(r.width - start_property(first, canvas, BoxMoveGesture::PROP_START_WIDTH));
    const int dh = static_cast<int>(r.height - start_property(first, canvas, BoxMoveGesture::PROP_START_HEIGHT));
    juce::String text;
    if (boxes.size() > 1)
        text = formatted("\xce\x94w: %d \xce\x94h: %d", dw, dh);
    else if (jbox_get_growboth(first))
        text = description_of(first) + "\n" +
               formatted("\xce\x94w: %d \xce\x94h: %d, w: %d h: %d", dw, dh, int(r.width), int(r.height));
    else
        text = description_of(first) + "\n" + formatted("\xce\x94w: %d, w: %d h: %d", dw, int(r.width), int(r.height));
    report(canvas, span_of(canvas, boxes), boxes.size() == 1 ? "Size Object" : "Size Objects", text);
}

// Does not go through begin(): this drag snaps no boxes, so guides and their pending fade are left
// alone.
void SizingPatcherComponentListener::sizeOpenRectBegin(PatcherComponent *)
{
    if (layout_bubbles())
        makeAssistanceComponent();
}

void SizingPatcherComponentListener::sizedOpenRect(PatcherComponent *canvas)
{
    const OpenRectSizingGesture &gesture = canvas->getGestures().openRectSizing;
    const OpenRectSizingGesture::Edges edges = gesture.getEdges();
    const t_rect start = gesture.getStart();
    t_rect now = {0, 0, 0, 0};
    // Fills all four fields of the rectangle through the address of the first, which relies on
    // t_rect being four doubles in a row: x, y, width, height.
    object_attr_getdouble_array(canvas->getPatcher(), gensym("openrect"), 4, &now.x);
    // When the device width is what is being dragged, it replaces the width just read, and the
    // change below is measured with it.
    if (edges.deviceWidth)
        now.width = object_attr_getfloat(canvas->getPatcher(), gensym("devicewidth"));
    const int dw = int(now.width - start.width), dh = int(now.height - start.height);
    const int w = int(now.width), h = int(now.height);
    juce::String text;
    // The order of the tests matters: a device-width drag is settled first, then the corner, so
    // the last two cases are a single edge, bottom and then right.
    if (edges.deviceWidth)
        text = formatted("\xce\x94w: %d, w: %d", dw, w);
    else if (edges.right && edges.bottom)
        text = formatted("\xce\x94w: %d \xce\x94h: %d, w: %d h: %d", dw, dh, w, h);
    else if (!edges.right)
        text = formatted("\xce\x94h: %d, w: %d h: %d", dh, w, h);
    else
        text = formatted("\xce\x94w: %d, w: %d h: %d", dw, w, h);
    // The bubble is placed by the last 100 units before the bottom right corner, not by the whole
    // window area. A size of 640 by 480 gives {540, 380, 100, 100}; a width of 80 gives x 0 and
    // width 80, so the area never starts below 0.
    const t_rect corner = {now.width > 100 ? now.width - 100 : 0, now.height > 100 ? now.height - 100 : 0,
                           std::min(100.0, now.width), std::min(100.0, now.height)};
    report(canvas, corner, "Initial Window Size", text);
}

void SizingPatcherComponentListener::sizeOpenRectEnd(PatcherComponent *)
{
    if (layout_bubbles())
        freeAssistanceComponent();
    else
        jclue_clear();
}

// Runs when the delay set by end() for a key gesture is over. The timer need not be stopped here:
// later ticks find both guides already reset and do nothing.
void SizingPatcherComponentListener::timerCallback()
{
    freeAlignmentGuides(true);
}

void SizingPatcherComponentListener::report(PatcherComponent *canvas, const t_rect &span, const char *headline,
                                            const juce::String &text)
{
    // The preference is read at each step. If it is switched on in mid-gesture there is no bubble
    // yet, and nothing is shown until the next gesture makes one. The headline appears only in the
    // clue window.
    if (layout_bubbles() && bubble)
        showAt(canvas, span, text);
    else if (!layout_bubbles())
        jclue_writetext(0, str_tr(headline), text.toRawUTF8());
}

void SizingPatcherComponentListener::showAt(PatcherComponent *canvas, const t_rect &rect, const juce::String &text)
{
    if (!bubble)
        return;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // Both corners are converted to screen positions and the size taken from their difference, so
    // any scaling or scrolling in the conversion is included.
    canvas->canvasToScreen(rect.x, rect.y, x1, y1);
    canvas->canvasToScreen(rect.x + rect.width, rect.y + rect.height, x2, y2);
    // The area given to the bubble is 10 pixels larger on each side. The lower limit of -20
    // offsets the 20 added below, so the width and height passed on cannot be negative.
    const int width = std::max(x2 - x1, -20), height = std::max(y2 - y1, -20);
    bubble->showAt(juce::Rectangle<int>(x1 - 10, y1 - 10, width + 20, height + 20), text);
}

// Any earlier bubble is released first, since only one is tracked. The new one is owned by no
// smart pointer: it lives until freeAssistanceComponent tells it to delete itself. Zero fade times
// make it come and go at once.
void SizingPatcherComponentListener::makeAssistanceComponent()
{
    freeAssistanceComponent();
    auto *made = new BubbleMessageComponent();
    made->setFadeTimes(0, 0);
    // Off the screen (no display, a hidden canvas) the bubble keeps its
    // text without a window.
    if (patcherComponent->isShowing()) {
        made->addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks |
                           juce::ComponentPeer::windowIgnoresKeyPresses);
        made->setAlwaysOnTop(true);
    }
    bubble = made;
}

void SizingPatcherComponentListener::freeAssistanceComponent()
{
    if (BubbleMessageComponent *going = bubble.getComponent())
        going->fadeOutAndDelete();
    // Cleared at once, without waiting for the bubble to be deleted, so that a late report finds
    // no bubble instead of writing to one that is going.
    bubble = nullptr;
}

void SizingPatcherComponentListener::freeAlignmentGuides(bool fade)
{
    for (auto *guide : {&verticalGuide, &horizontalGuide}) {
        if (fade && *guide && (*guide)->isShowing())
            juce::Desktop::getInstance().getAnimator().fadeOut(guide->get(), guide_fade_time);
        guide->reset();
    }
}

// Lists the boxes that touch the given box's rectangle widened by 10 on every side, in the chosen
// view. The list is empty if the rectangle or the patcher's boxes cannot be read.
std::vector<t_object *> SizingPatcherComponentListener::getNearBoxes(t_object *patcher, bool presentation,
                                                                     t_object *box)
{
    t_symbol *rectname = gensym(presentation ? "presentation_rect" : "patching_rect");
    t_rect r = {0, 0, 0, 0};
    std::vector<t_object *> near;
    long n = 0;
    t_atom *all = nullptr;
    if (jbox_get_rect_for_sym(box, rectname, &r) != KERNEL_ERR_NONE ||
        jpatcher_getboxes(patcher, &n, &all) != KERNEL_ERR_NONE)
        return near;
    // A box at 50, 50 sized 100 by 20 becomes 40, 40 sized 120 by 40: the origin moves back by 10,
    // so the size must grow by 20.
    t_rect grown = {r.x - 10, r.y - 10, r.width + 20, r.height + 20};
    // The array is filtered in place and n lowered to the number kept, so the loop below must use
    // n as it is after this call.
    jpatcher_rectintersectsboxrect(patcher, &grown, rectname, &n, all);
    for (long k = 0; k < n; ++k)
        near.push_back(static_cast<t_object *>(atom_getobj(all + k)));
    sysmem_freeptr(all);
    return near;
}

} // namespace vyl::editor
