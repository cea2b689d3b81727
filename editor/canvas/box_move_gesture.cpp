/*
 * Moving and sizing boxes (see box_move_gesture.h): one begin / step / end
 * protocol for the mouse, the arrow keys and the canvas listeners.  The begin keeps
 * each box's starting rectangle on its component and opens a transaction;
 * each step recomputes every box from its start inside one bulk update, so
 * rounding never piles up and views hear once per step; the end hands each
 * start and final state to the controller as one undoable change.
 */
#include "box_move_gesture.h"

#include <algorithm>
#include <cmath>

#include "patcher_component.h"
#include "sizing_edges.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/jpatchline.h"

namespace vyl::editor {

// Keys of the starting values in a component's property set. record_starts writes the four of the
// rectangle at the begin; the font size is written by size_one_box, on the first step that scales
// the font, so a missing one, read back as 0, means the gesture has not scaled it.
const juce::Identifier BoxMoveGesture::PROP_START_X("startX");
const juce::Identifier BoxMoveGesture::PROP_START_Y("startY");
const juce::Identifier BoxMoveGesture::PROP_START_WIDTH("startWidth");
const juce::Identifier BoxMoveGesture::PROP_START_HEIGHT("startHeight");
const juce::Identifier BoxMoveGesture::PROP_START_FONTSIZE("startFontSize");

namespace {

t_symbol *patching_rect()
{
    static t_symbol *const s = gensym("patching_rect");
    return s;
}

t_symbol *presentation_rect()
{
    static t_symbol *const s = gensym("presentation_rect");
    return s;
}

// A value that was not recorded reads as 0, so the result means something only between
// record_starts and forget_start_of.
t_rect start_rect_of(juce::Component *c)
{
    const juce::NamedValueSet &p = c->getProperties();
    return {p.getWithDefault(BoxMoveGesture::PROP_START_X, 0.0), p.getWithDefault(BoxMoveGesture::PROP_START_Y, 0.0),
            p.getWithDefault(BoxMoveGesture::PROP_START_WIDTH, 0.0),
            p.getWithDefault(BoxMoveGesture::PROP_START_HEIGHT, 0.0)};
}

// The font size goes with the rectangle: left behind, it would make the next sizing of this box
// put an old font size back.
void forget_start_of(juce::Component *c)
{
    juce::NamedValueSet &p = c->getProperties();
    for (const juce::Identifier *id :
         {&BoxMoveGesture::PROP_START_X, &BoxMoveGesture::PROP_START_Y, &BoxMoveGesture::PROP_START_WIDTH,
          &BoxMoveGesture::PROP_START_HEIGHT, &BoxMoveGesture::PROP_START_FONTSIZE})
        p.remove(*id);
}

// How far each edge of a box follows the pointer.
struct EdgeDeltas {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Turns the pointer's travel into travel of the edges the grip holds. A grip on one side leaves
// the other axis at zero; a corner sets one edge on each axis. With a right-hand grip and dx = 12,
// right becomes 12 and left stays 0, so the box widens and its left edge holds.
EdgeDeltas split_deltas(SizingMode m, double dx, double dy)
{
    EdgeDeltas d;
    if (is_left_handle(m))
        d.left = dx;
    else if (is_right_handle(m))
        d.right = dx;
    if (is_top_handle(m))
        d.top = dy;
    else if (is_bottom_handle(m))
        d.bottom = dy;
    return d;
}

// Shift keeps a move on one axis while the other has strayed less than 10.
void constrain_to_axis(double &dx, double &dy)
{
    // The keys are read afresh at each step, so Shift can be pressed or let go in mid-drag.
    // Command held with Shift lifts the constraint.
    juce::ModifierKeys mods = juce::ModifierKeys::currentModifiers;
    if (!mods.isShiftDown() || mods.isCommandDown())
        return;
    // The longer axis wins, a tie going to the horizontal: (30, 8) becomes (30, 0), (30, 12) stays
    // as it is, and (4, -4) becomes (4, 0).
    if (std::abs(dy) <= std::abs(dx)) {
        if (std::abs(dy) < 10)
            dy = 0;
    } else if (std::abs(dx) < 10) {
        dx = 0;
    }
}

// Cords with both ends among the moved boxes take their bends along.
void move_bends_among(t_object *patcher, const std::vector<juce::Component::SafePointer<BoxComponent>> &moved,
                      bool firstStep, double ddx, double ddy)
{
    // The distances here are increments since the last step, unlike those of moveBoxes, which
    // count from the start of the gesture.
    if (ddx == 0 && ddy == 0)
        return;
    std::vector<t_object *> boxes;
    for (auto &c : moved)
        if (c)
            boxes.push_back(c->box);
    // The call fills in the count and an array of cords, which is freed below once the loop has
    // used it. Cords without bends are passed over, since they have nothing to carry along.
    long n = 0;
    t_atom *cords = nullptr;
    if (jpatcher_getfullyconnectedlines(patcher, static_cast<long>(boxes.size()), boxes.data(), &n, &cords) !=
        KERNEL_ERR_NONE)
        return;
    t_object *controller = jpatcher_get_controller(patcher);
    for (long k = 0; k < n; ++k)
        if (jpatchline_get_nummidpoints(static_cast<t_object *>(atom_getobj(cords + k))) > 0)
            jpatchercontroller_movelines(controller, firstStep, 1, cords + k, ddx, ddy);
    sysmem_freeptr(cords);
}

// One box from its start: the aspect rule, the object's own size check with
// the anchored edge held, and the font scaled while Shift is held.
void size_one_box(BoxComponent *c, SizingMode sizingMode, EdgeDeltas d, bool shift, t_symbol *rectname)
{
    // The deltas come in by value, so the corrections made for this box do not leak into the next
    // one.
    static t_symbol *const fontsize = gensym("fontsize");
    t_object *b = c->box;
    bool growy = jbox_get_growy(b), growboth = jbox_get_growboth(b);
    // A box that grows in height but not freely in both directions keeps its proportions at all
    // times; others do so while Shift is held.
    bool keepAspect = (growy && !growboth) || shift;
    bool sidewaysOnly = !growy && !growboth;
    // Shift scales the text of a box that sizes sideways only, provided its object has a fontsize
    // attribute.
    bool scaleFont = sidewaysOnly && shift && object_attr_get(b, fontsize);
    t_rect start = start_rect_of(c), r = start;
    // The first pass tries the edges as dragged and learns what size the object accepts; the
    // second starts from the corrected deltas, so that the aspect rule and the position agree with
    // that size. A size accepted at once needs one pass.
    for (int pass = 0; pass < 2; ++pass) {
        double l = start.x + d.left, t = start.y + d.top, rt = start.x + start.width + d.right,
               bm = start.y + start.height + d.bottom;
        if (keepAspect)
            BoxMoveGesture::constrainAspectRatio(sizingMode, l, t, rt, bm, start);
        r = {l, t, rt - l, bm - t};
        // With the font scaling along, the rectangle goes on as dragged, without the object's size
        // check.
        if (scaleFont)
            break;
        // The aspect rule may have moved the top and bottom; a box that sizes sideways only gets
        // its starting ones back before the check.
        if (sidewaysOnly) {
            r.y = start.y;
            r.height = start.height;
        }
        // The check works on a copy, so that the difference shows how much the object added or
        // took away.
        t_rect checked = r;
        jbox_checksize(reinterpret_cast<t_jbox *>(b), rectname, &checked);
        double dw = checked.width - r.width, dh = checked.height - r.height;
        // The correction goes to the dragged edge, so the opposite one stays put. A box at x =
        // 100, 60 wide, with its left edge dragged by 50 would be 10 wide; if the object insists
        // on 40, dw is 30 and the left delta drops to 20. The second pass then gives x = 120 and
        // width 40, with the right edge still at 160.
        if (is_left_handle(sizingMode))
            d.left -= dw;
        else
            d.right += dw;
        if (is_top_handle(sizingMode))
            d.top -= dh;
        else
            d.bottom += dh;
        bool corrected = dw != 0 || dh != 0;
        r = checked;
        if (!corrected)
            break;
    }
    juce::NamedValueSet &p = c->getProperties();
    double startFont = p.getWithDefault(BoxMoveGesture::PROP_START_FONTSIZE, 0.0);
    if (scaleFont) {
        // Taken before the first scaling and not again, so later steps leave the recorded size
        // alone.
        if (startFont == 0)
            p.set(BoxMoveGesture::PROP_START_FONTSIZE, jbox_get_fontsize(b));
        jbox_setrect_scalefontsize(b, rectname, &r);
        return;
    }
    // An earlier step scaled the font but this one does not, as when Shift was let go in mid-drag:
    // the font returns to its starting size.
    if (startFont != 0)
        jbox_set_fontsize(b, startFont);
    jbox_set_rect_for_sym(b, rectname, &r);
}

} // namespace

// A *count of 0 asks for an array to be allocated here, which the caller then frees with
// sysmem_freeptr; otherwise *count is the room in the caller's own array, and too little of it
// gives -1. With no boxes in the gesture it returns 0 and touches neither argument.
long BoxMoveGesture::getCurrentBoxes(long *count, t_atom **atoms) const
{
    if (!count || !atoms)
        return -1;
    auto n = static_cast<long>(currentBoxes.size());
    if (*count != 0 && *count < n)
        return -1;
    if (n == 0)
        return 0;
    if (*count == 0) {
        *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(n * static_cast<long>(sizeof(t_atom))));
        if (!*atoms)
            return -1;
        *count = n;
    }
    // A box whose component has gone since the begin keeps its slot with a null object, so the
    // indices match those of getBoxes().
    for (long k = 0; k < n; ++k)
        atom_setobj(*atoms + k,
                    currentBoxes[static_cast<size_t>(k)] ? currentBoxes[static_cast<size_t>(k)]->box : nullptr);
    return 0;
}

bool BoxMoveGesture::holds(const BoxComponent *c) const
{
    return std::any_of(currentBoxes.begin(), currentBoxes.end(), [c](auto &b) { return b.getComponent() == c; });
}

// With nothing selected no move begins, and isMoving() stays false.
void BoxMoveGesture::beginMoveSelectedBoxes(bool withMouse)
{
    long n = 0;
    t_atom *boxes = nullptr;
    if (canvas.getSelectedBoxes(&n, &boxes) == 0 && n > 0)
        beginMoveBoxes(n, boxes, "Move", withMouse);
    // The begin keeps components, not these atoms, so the array can go as soon as it returns.
    sysmem_freeptr(boxes);
}

// The begin shared by moves and sizes: the transaction, the starts, the list.
static void record_starts(PatcherComponent *canvas, long count, t_atom *atoms, t_symbol *rectname,
                          std::vector<juce::Component::SafePointer<BoxComponent>> &into)
{
    // Walks the atoms from last to first; finishMoveOrSizeObjects walks the list backwards in
    // turn, so the controller gets the boxes in the order of the atoms.
    for (long k = count; k-- > 0;) {
        BoxComponent *c = canvas->boxComponentFromBox(static_cast<t_object *>(atom_getobj(atoms + k)));
        t_rect r;
        // A box with no component on this canvas, or no rectangle in the current view, stays out
        // of the gesture.
        if (!c || jbox_get_rect_for_sym(c->box, rectname, &r) != KERNEL_ERR_NONE)
            continue;
        juce::NamedValueSet &p = c->getProperties();
        p.set(BoxMoveGesture::PROP_START_X, r.x);
        p.set(BoxMoveGesture::PROP_START_Y, r.y);
        p.set(BoxMoveGesture::PROP_START_WIDTH, r.width);
        p.set(BoxMoveGesture::PROP_START_HEIGHT, r.height);
        // The list holds safe pointers, which turn null when a component is deleted in
        // mid-gesture; that is why the loops over it test each entry.
        into.emplace_back(c);
        c->repaint();
    }
}

void BoxMoveGesture::beginMoveBoxes(long count, t_atom *atoms, const char *verb, bool withMouse)
{
    if (moving) {
        endMoveBoxes();
        return;
    }
    // A transaction that is already open, such as the one a duplicating or extracting drag begins
    // with, is joined rather than nested. moveTransactionOwned then stays false, and the finish
    // leaves the closing to whoever opened it.
    if (!canvas.transactionOpen) {
        // The undo name follows the count of atoms passed in: "Move box" for one, "Move boxes" for
        // three.
        juce::String name = juce::String(verb ? verb : "Move") + (count < 2 ? " box" : " boxes");
        jpatchercontroller_begintransaction(jpatcher_get_controller(canvas.getPatcher()), name.toRawUTF8());
        canvas.transactionOpen = moveTransactionOwned = true;
    }
    // The starts are in place before the listeners hear of the begin, so they can already ask for
    // the boxes.
    record_starts(&canvas, count, atoms, canvas.getPresentation() ? presentation_rect() : patching_rect(),
                  currentBoxes);
    moving = firstMoveStep = true;
    if (canvas.getHideWhenDraggingLayer())
        for (juce::Component *child : canvas.getHideWhenDraggingLayer()->getChildren())
            child->setVisible(false);
    canvas.notifyListeners([&](PatcherComponentListener &l) { l.moveBoxBegin(&canvas, withMouse); });
    canvas.tellView("startmoveboxes");
    // Stays set until finishMoveOrSizeObjects clears it, just before it updates the bounds or
    // scrolls.
    canvas.boundsFrozen = true;
}

// The distances are totals from the start of the gesture, not steps: calling with 10 and then 15
// leaves a box 15 from its start, not 25.
void BoxMoveGesture::moveBoxes(double dx, double dy)
{
    if (!moving || currentBoxes.empty())
        return;
    bool presentation = canvas.getPresentation();
    // Normally the rectangle of the current view moves alone. For copies both do, and both take
    // their position from the one start recorded in the current view.
    bool movePatching = !presentation || movingCopies;
    bool movePresentation = presentation || movingCopies;
    constrain_to_axis(dx, dy);
    // The first box stands for all of them when the cords' bends are moved below, so its patching
    // rectangle is noted before the step changes it.
    BoxComponent *first = currentBoxes.front().getComponent();
    t_rect firstBefore = {0, 0, 0, 0}, firstAfter = {0, 0, 0, 0};
    if (movePatching && first)
        jbox_get_rect_for_sym(first->box, patching_rect(), &firstBefore);
    jpatcher_beginbulkupdate(canvas.getPatcher());
    for (auto &c : currentBoxes) {
        if (!c)
            continue;
        t_rect start = start_rect_of(c.getComponent());
        for (t_symbol *which : {patching_rect(), presentation_rect()}) {
            if (which == patching_rect() ? !movePatching : !movePresentation)
                continue;
            // The rectangle is read again so that its present width and height survive; the step
            // replaces x and y alone.
            t_rect r;
            if (jbox_get_rect_for_sym(c->box, which, &r) != KERNEL_ERR_NONE)
                continue;
            r.x = start.x + dx;
            r.y = start.y + dy;
            jbox_set_rect_for_sym(c->box, which, &r);
        }
    }
    // The bulk update closes before the listeners are told, so they find the boxes already placed.
    jpatcher_finishbulkupdate(canvas.getPatcher());
    canvas.notifyListeners([&](PatcherComponentListener &l) { l.movedBox(&canvas); });
    // Checked again because a listener may have deleted the component. The bends follow the
    // distance the first box really travelled in this step: if it went from 110 to 115, they move
    // by 5, even though dx, counted from the start, may be 15.
    if (movePatching && first && currentBoxes.front().getComponent() == first) {
        jbox_get_rect_for_sym(first->box, patching_rect(), &firstAfter);
        move_bends_among(canvas.getPatcher(), currentBoxes, firstMoveStep, firstAfter.x - firstBefore.x,
                         firstAfter.y - firstBefore.y);
    }
    firstMoveStep = false;
    badges.update(false);
}

void BoxMoveGesture::endMoveBoxes()
{
    if (moving) {
        // Listeners hear of the end while isMoving() is still true and the boxes are still listed;
        // the finish empties the list.
        canvas.notifyListeners([&](PatcherComponentListener &l) { l.moveBoxEnd(&canvas); });
        moving = false;
    }
    canvas.tellView("endmoveboxes");
    badges.update(true);
    finishMoveOrSizeObjects();
    if (canvas.getHideWhenDraggingLayer())
        for (juce::Component *child : canvas.getHideWhenDraggingLayer()->getChildren())
            child->setVisible(true);
    for (SelectableComponent *cord : canvas.getSelectedPatchlineSet().getItemArray())
        cord->repaint();
}

// One box, selected or not. A null box passes a count of 0, so the gesture begins with an empty
// list.
void BoxMoveGesture::beginSizeBoxes(BoxComponent *box, bool showHandles, SizingMode mode)
{
    t_atom a;
    atom_setobj(&a, box ? box->box : nullptr);
    beginSizeBoxes(box ? 1 : 0, &a, showHandles, mode);
}

void BoxMoveGesture::beginSizeSelectedBoxes(bool withMouse, SizingMode mode)
{
    long n = 0;
    t_atom *boxes = nullptr;
    if (canvas.getSelectedBoxes(&n, &boxes) == 0 && n > 0)
        beginSizeBoxes(n, boxes, withMouse, mode);
    sysmem_freeptr(boxes);
}

void BoxMoveGesture::beginSizeBoxes(long count, t_atom *atoms, bool withMouse, SizingMode mode)
{
    // Unlike a second begin of a move, which just ends the first, this one ends the running
    // gesture and goes on to begin its own.
    if (sizing)
        endSizeBoxes();
    if (!canvas.transactionOpen) {
        jpatchercontroller_begintransaction_localized(jpatcher_get_controller(canvas.getPatcher()),
                                                      gensym(count < 2 ? "sizebox" : "sizeboxes"));
        canvas.transactionOpen = moveTransactionOwned = true;
    }
    record_starts(&canvas, count, atoms, canvas.getPresentation() ? presentation_rect() : patching_rect(),
                  currentBoxes);
    sizing = canvas.boundsFrozen = true;
    // The grip is fixed for the whole gesture; sizeBoxes splits every later delta by it.
    sizingMode = mode;
    if (canvas.getHideWhenDraggingLayer())
        for (juce::Component *child : canvas.getHideWhenDraggingLayer()->getChildren())
            child->setVisible(false);
    canvas.notifyListeners([&](PatcherComponentListener &l) { l.sizeBoxBegin(&canvas, withMouse); });
}

// Like moveBoxes, takes totals from the start of the gesture.
void BoxMoveGesture::sizeBoxes(double dx, double dy)
{
    if (!sizing)
        return;
    EdgeDeltas deltas = split_deltas(sizingMode, dx, dy);
    bool shift = juce::ModifierKeys::currentModifiers.isShiftDown();
    t_symbol *rectname = canvas.getPresentation() ? presentation_rect() : patching_rect();
    jpatcher_beginbulkupdate(canvas.getPatcher());
    // Boxes that refuse to grow are passed over here but stay in the list, so the finish still
    // clears their recorded starts.
    for (auto &c : currentBoxes)
        if (c && !jbox_get_nogrow(c->box))
            size_one_box(c.getComponent(), sizingMode, deltas, shift, rectname);
    jpatcher_finishbulkupdate(canvas.getPatcher());
    canvas.notifyListeners([&](PatcherComponentListener &l) { l.sizedBox(&canvas); });
    badges.update(false);
}

// Adjusts the dragged edges in place so that they keep the proportions of the start rectangle s.
// It reads no gesture state. Modes without a case leave the edges as they are.
void BoxMoveGesture::constrainAspectRatio(SizingMode mode, double &left, double &top, double &right, double &bottom,
                                          const t_rect &s)
{
    const double x = s.x, y = s.y, w = s.width, h = s.height;
    // A start without width or height has no ratio to keep, and the divisions below would be by
    // zero.
    if (w == 0 || h == 0)
        return;
    switch (mode) {
    case SIZING_RIGHT:
    case SIZING_LEFT: {
        // Half the change in height goes to each side, so the box grows about its middle. From 100
        // by 50 at y = 20, dragged to 140 wide, d is (70 - 50) / 2 = 10: top 10, bottom 80, height
        // 70.
        double d = ((right - left) * h / w - h) / 2;
        top = y - d;
        bottom = y + h + d;
        break;
    }
    case SIZING_TOP:
    case SIZING_BOTTOM: {
        // The same with the axes exchanged: 100 by 50 dragged to a height of 60 gives d = 10, and
        // so a width of 120.
        double d = ((bottom - top) * w / h - w) / 2;
        left = x - d;
        right = x + w + d;
        break;
    }
    case SIZING_TOPLEFT:
        // Compares the two growths by cross-multiplying: the side that grew more in proportion
        // leads and the other follows, with the opposite corner held. From 100 by 50, both edges
        // dragged out by 10 give 500 - 1000 < 0, so the height of 60 leads and the width becomes
        // 120. The other corners apply the same rule with their own signs.
        if ((x - left) * h + (top - y) * w < 0)
            left = right - w * (bottom - top) / h;
        else
            top = bottom - h * (right - left) / w;
        break;
    case SIZING_TOPRIGHT:
        if ((x - right) * (y - (y + h)) + (top - (y + h)) * w < 0)
            right = left + w * (bottom - top) / h;
        else
            top = bottom - h * (right - left) / w;
        break;
    case SIZING_BOTTOMRIGHT:
        if ((x - right) * h + (bottom - y) * w > 0)
            right = left + w * (bottom - top) / h;
        else
            bottom = top + h * (right - left) / w;
        break;
    case SIZING_BOTTOMLEFT:
        // Written as a negation, so here the first branch is the one where the width leads.
        if (!((x - left) * (y - (y + h)) + (bottom - (y + h)) * w > 0))
            bottom = top + h * (right - left) / w;
        else
            left = right - w * (bottom - top) / h;
        break;
    default: break;
    }
}

void BoxMoveGesture::endSizeBoxes()
{
    if (sizing) {
        // Told before the flag and the mode are reset, so a listener can still ask which grip was
        // used.
        canvas.notifyListeners([&](PatcherComponentListener &l) { l.sizeBoxEnd(&canvas); });
        sizing = false;
        sizingMode = SIZING_NONE;
    }
    if (canvas.getHideWhenDraggingLayer())
        for (juce::Component *child : canvas.getHideWhenDraggingLayer()->getChildren())
            child->setVisible(true);
    badges.update(true);
    finishMoveOrSizeObjects();
}

void BoxMoveGesture::finishMoveOrSizeObjects()
{
    // Gathered first, because the list is emptied below and the span is needed after that.
    std::vector<t_object *> boxes;
    for (auto &c : currentBoxes)
        if (c)
            boxes.push_back(c->box);
    t_rect span = {0, 0, 0, 0};
    jpatcher_boxspan(canvas.getPatcher(), canvas.getPatcherView(), static_cast<long>(boxes.size()), boxes.data(),
                     &span);
    t_object *controller = jpatcher_get_controller(canvas.getPatcher());
    t_symbol *rectname = canvas.getPresentation() ? presentation_rect() : patching_rect();
    // Hands over the start before forgetting it. A font of 0 tells the controller's call that no
    // starting font was recorded.
    for (auto k = currentBoxes.size(); k-- > 0;) {
        BoxComponent *c = currentBoxes[k].getComponent();
        if (!c)
            continue;
        t_rect start = start_rect_of(c);
        double font = c->getProperties().getWithDefault(PROP_START_FONTSIZE, 0.0);
        jpatchercontroller_finishmoveorsizebox(controller, c->box, rectname, &start, font);
        forget_start_of(c);
        c->repaint();
    }
    currentBoxes.clear();
    // Ends the transaction only if this gesture opened it and it is still open. It comes after the
    // loop, so that the changes handed over belong to the same undo step.
    if (moveTransactionOwned && canvas.transactionOpen) {
        jpatchercontroller_endtransaction(controller);
        canvas.transactionOpen = false;
    }
    moveTransactionOwned = false;
    canvas.boundsFrozen = false;
    // With no live box left there is no span to show.
    if (boxes.empty())
        return;
    t_rect visible = {0, 0, 0, 0};
    if (canvas.getPatcherView())
        object_method(canvas.getPatcherView(), gensym("getvisiblecanvasrect"), &visible);
    // True when the boxes and the visible part overlap, even partly. The comparisons are strict,
    // so merely touching does not count: with 0 to 400 visible, a span starting at x = 400 is out
    // of sight and gets scrolled to.
    bool seen = span.x < visible.x + visible.width && visible.x < span.x + span.width &&
                span.y < visible.y + visible.height && visible.y < span.y + span.height;
    if (seen)
        canvas.doUpdateBounds();
    else
        canvas.scrollViewportToShow(&span, true);
}

} // namespace vyl::editor
