/*
 * The holder of a tour stop's view ("tourholder", nobox) and its component
 * `TourHolderComponent`: it lies over the tour window's frame (but its
 * drawer), paints the guide's tinted overlay with clear holes where the
 * masks are, centres the stop's canvas, lets a press in a command mask's
 * hole through to the toolbar control beneath, and slides the stop in and
 * out over 600 ms.
 */
#include "vyl/internal/tour_boxes.h"

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "../frame/patcher_frame_component.h"
#include "tour_overlay.h"
#include "vyl/attr_args.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/attr_dictionary.h"
#include "vyl/dictionary.h"
#include "vyl/jpatcher.h"
#include "vyl/obex.h"
#include "vyl/patcherview.h"

using vyl::editor::PatcherFrameComponent;

namespace {

// Used for sliding in and sliding out alike.
constexpr int k_slide_ms = 600;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// The view writes its frame through the pointer. A null view, an unanswered call or a component of
// another type all end as null, which callers must check.
PatcherFrameComponent *frame_of_view(t_object *view)
{
    juce::Component *frame = nullptr;
    if (view)
        object_method(view, sym("getframecomponent"), &frame);
    return dynamic_cast<PatcherFrameComponent *>(frame);
}

// Rounds outwards, so the result covers the whole rectangle. The far edge is rounded rather than
// the width: x = 10.6 with width 20.6 ends at 31.2, giving left 10, right 32 and width 22, where
// rounding the width alone would give 21 and fall short.
juce::Rectangle<int> whole_pixels(const t_rect &r)
{
    const int left = int(std::floor(r.x)), top = int(std::floor(r.y));
    return {left, top, int(std::ceil(r.x + r.width)) - left, int(std::ceil(r.y + r.height)) - top};
}

class TourHolderComponent : public juce::Component {
public:
    // Takes the view's canvas in as a child, if the view has one. The guide may be null; the
    // methods that ask it fall back to defaults.
    TourHolderComponent(t_object *stopView, t_object *guideObject) : view(stopView), guide(guideObject)
    {
        setInterceptsMouseClicks(true, true);
        juce::Component *canvas = nullptr;
        object_method(view, sym("patchercomponent"), &canvas);
        patcher = canvas;
        if (canvas)
            addAndMakeVisible(canvas);
    }

    ~TourHolderComponent() override
    {
        // False stops the animation where it is, without a jump to the final bounds.
        juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
        // The canvas belongs to the view, so it is detached and not deleted, and only if it still
        // exists and is still a child of this holder.
        if (patcher && patcher->getParentComponent() == this)
            removeChildComponent(patcher.getComponent());
    }

    void setGuide(t_object *g) { guide = g; }

    void setOwnerView(t_object *owner)
    {
        // Stored first because updateOwnerRect looks the frame up through this field.
        ownerView = owner;
        PatcherFrameComponent *frame = frame_of_view(owner);
        if (!frame)
            return;
        frame->addAndMakeVisible(this);
        updateOwnerRect();
        // Remembered at full size, before slideIn narrows the holder and the canvas moves with it.
        // For the same reason updateOwnerRect has to come before slideIn, which takes the current
        // bounds as its goal.
        patcherBounds = patcher ? patcher->getBounds() : juce::Rectangle<int>();
        slideIn();
    }

    t_object *getOwnerView() const { return ownerView; }

    void updateOwnerRect()
    {
        // The holder is a child of the frame, so the frame's local bounds serve directly: a frame
        // 1000 wide with a drawer of 250 gives a holder 750 wide.
        if (PatcherFrameComponent *frame = frame_of_view(ownerView))
            setBounds(frame->getLocalBounds().withTrimmedRight(frame->getDrawerWidth()));
        repaint();
    }

    void show()
    {
        setVisible(true);
        patcherBounds = patcher ? patcher->getBounds() : juce::Rectangle<int>();
        slideIn();
    }

    void hide()
    {
        // No guide counts as being freed: the holder then vanishes at once, with no animation left
        // running on the frame.
        const bool freeing = !guide || object_method(guide, sym("isfreeing"));
        if (freeing || !isShowing()) {
            setVisible(false);
            return;
        }
        // The proxy, an image of the holder, shrinks; the holder is hidden.
        const long direction = guideDirection();
        const juce::Rectangle<int> full = getBounds();
        // The strip lies at the left edge for direction 0 or below and at the right edge above 0.
        // With bounds from 0 to 750, direction 1 shrinks towards x = 749, width 1.
        const juce::Rectangle<int> strip = direction <= 0 ? full.withWidth(1) : full.withLeft(full.getRight() - 1);
        juce::Desktop::getInstance().getAnimator().animateComponent(this, strip, 1.0f, k_slide_ms, true, 3.0, 0.0);
        setVisible(false);
    }

    /* The canvas's bounds, laid out afresh: the view may have placed it
       since the holder remembered them. */
    juce::Rectangle<int> getPatcherRect()
    {
        // Called directly because the holder's own size may not have changed, in which case
        // nothing else would centre the canvas again. If the canvas is gone, the last remembered
        // bounds are returned.
        resized();
        if (patcher)
            patcherBounds = patcher->getBounds();
        return patcherBounds;
    }

    // Moves the canvas without resizing it. This also runs at each step of slideIn, so the canvas
    // travels with the middle of the growing holder.
    void resized() override
    {
        if (patcher)
            patcher->setCentrePosition(getLocalBounds().getCentre());
    }

    void paint(juce::Graphics &g) override
    {
        // Black at 40 percent stands when there is no guide or the guide leaves the array
        // untouched.
        double rgba[4] = {0, 0, 0, 0.4};
        if (guide)
            object_method(guide, sym("getoverlaycolor"), rgba);
        std::vector<juce::Rectangle<int>> holes;
        for (int i = 0; i < maskCount(); ++i) {
            t_rect r{};
            // Masks are given in frame coordinates and painting is local, so the holder's position
            // is subtracted. With the holder at x = 300 during a slide, a mask at 320 becomes a
            // hole at 20 and stays over its control.
            if (mask(i, &r, nullptr))
                holes.push_back(whole_pixels(r).translated(-getX(), -getY()));
        }
        vyl::editor::paint_tour_overlay(
            g, getLocalBounds(),
            juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]), float(rgba[3])), holes);
    }

    /* Presses in a command mask's hole over a toolbar control are the
       control's: the holder is not there for them. */
    bool hitTest(int x, int y) override
    {
        // Local to frame coordinates, the space in which masks and toolbar children are placed.
        const juce::Point<int> at = juce::Point<int>(x, y) + getPosition();
        for (int i = 0; i < maskCount(); ++i) {
            t_rect r{};
            t_object *box = nullptr;
            // All conditions must hold for the press to pass through. A command mask with no
            // control under the pointer keeps the press, which then reaches mouseDown.
            if (mask(i, &r, &box) && contains(r, at) && hasCommand(box) && toolbarControlAt(at))
                return false;
        }
        return juce::Component::hitTest(x, y);
    }

    void mouseDown(const juce::MouseEvent &e) override
    {
        const juce::Point<int> at = e.getPosition() + getPosition();
        // The loop does not stop at the first match, so overlapping masks each get the message and
        // decide for themselves whether to notify.
        for (int i = 0; i < maskCount(); ++i) {
            t_rect r{};
            t_object *box = nullptr;
            if (mask(i, &r, &box) && contains(r, at) && box)
                object_method(box, sym("toolbarmousedown"));
        }
    }

    bool wantsFocus() const { return getWantsKeyboardFocus(); }

private:
    static bool contains(const t_rect &r, juce::Point<int> at)
    {
        // Left and top edges belong to the rectangle, right and bottom do not: x = 10 with width
        // 20 takes 10 to 29, so adjoining masks do not both claim a point.
        return at.x >= r.x && at.y >= r.y && at.x < r.x + r.width && at.y < r.y + r.height;
    }

    static bool hasCommand(t_object *box)
    {
        t_symbol *command = box ? object_attr_getsym(box, sym("command")) : nullptr;
        return command && *command->s_name;
    }

    /* A control of a toolbar of the frame under the point (frame coordinates). */
    bool toolbarControlAt(juce::Point<int> at) const
    {
        PatcherFrameComponent *frame = frame_of_view(ownerView);
        if (!frame)
            return false;
        for (juce::Component *child : frame->getChildren()) {
            // Skipping the holder itself is essential: getComponentAt on it would call hitTest,
            // which calls this method again without end.
            if (child == this || !child->isVisible() || !child->getBounds().contains(at))
                continue;
            // The point is converted to the child's coordinates. A hit on the child itself is bare
            // background, so only something nested inside it counts as a control.
            if (juce::Component *hit = child->getComponentAt(at - child->getPosition()); hit && hit != child)
                return true;
        }
        return false;
    }

    // The guide's answer comes back as a pointer-sized value and is cast to a number. Without a
    // guide it is 0, so the loops over masks do not run.
    int maskCount() const
    {
        return guide ? int(reinterpret_cast<t_ptr_int>(object_method(guide, sym("getmaskcount")))) : 0;
    }

    // The guide answers 0 for success, hence the negation. Callers that need no box pass null, as
    // paint does.
    bool mask(int index, t_rect *r, t_object **box) const
    {
        return guide && !object_method(guide, sym("getmask"), reinterpret_cast<void *>(t_ptr_int(index)), r, box);
    }

    long guideDirection() const
    {
        return guide ? long(reinterpret_cast<t_ptr_int>(object_method(guide, sym("getdirection")))) : 0;
    }

    /* Forward (direction negative) the stop grows from its right edge,
       back from its left; without a step it simply shows. */
    void slideIn()
    {
        const long direction = guideDirection();
        const juce::Rectangle<int> full = getBounds();
        if (direction == 0 || full.isEmpty())
            return;
        // Starts as a strip one pixel wide at the edge it grows from: with bounds from 0 to 750,
        // direction -1 starts at x = 749. This already triggers resized, so callers remember the
        // canvas's bounds beforehand.
        setBounds(direction < 0 ? full.withLeft(full.getRight() - 1) : full.withWidth(1));
        // Here the holder itself is animated, not a proxy, and it starts fast and slows to a stop.
        juce::Desktop::getInstance().getAnimator().animateComponent(this, full, 1.0f, k_slide_ms, false, 3.0, 0.0);
    }

    // The view, guide and owner view are plain pointers that the holder does not own.
    t_object *view;
    t_object *guide;
    t_object *ownerView = nullptr;
    // The view deletes its canvas before its holder.
    juce::Component::SafePointer<juce::Component> patcher;
    // The canvas's bounds within the holder, from the last time they were read at full size or
    // asked for.
    juce::Rectangle<int> patcherBounds;
};

// ---- "tourholder" ----

struct TourHolder {
    t_object ob;
    t_object *view;
    TourHolderComponent *component;
};

t_class *s_class = nullptr;

// The guide is kept in the patcher's obex under a fixed name. The result stays null if there is no
// patcher or no such entry.
t_object *guide_of(t_object *view)
{
    t_object *patcher = patcherview_get_patcher(view), *guide = nullptr;
    if (patcher)
        object_obex_lookup(patcher, sym("__tourguide__"), &guide);
    return guide;
}

t_kernel_err ownerview_get(TourHolder *x, t_object *, long *count, t_atom **atoms)
{
    t_atom a;
    atom_setobj(&a, x->component->getOwnerView());
    return vyl::atoms::answer(count, atoms, a);
}

// Setting this attribute is what places the holder on a frame and starts the slide. Anything but
// an object atom is refused and changes nothing.
t_kernel_err ownerview_set(TourHolder *x, t_object *, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || atom_gettype(atoms) != ATOMTYPE_OBJ)
        return KERNEL_ERR_GENERIC;
    x->component->setOwnerView(static_cast<t_object *>(atom_getobj(atoms)));
    return KERNEL_ERR_NONE;
}

// Expects the stop's view as first argument and, optionally, a dictionary of attributes as second.
void *holder_new(t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1 || atom_gettype(argv) != ATOMTYPE_OBJ)
        return nullptr;
    auto *x = static_cast<TourHolder *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->view = static_cast<t_object *>(atom_getobj(argv));
    // The component must exist before the dictionary is processed, because an "ownerview" entry
    // there goes through ownerview_set straight to it.
    x->component = new TourHolderComponent(x->view, guide_of(x->view));
    if (argc >= 2 && atom_gettype(argv + 1) == ATOMTYPE_OBJ)
        attr_dictionary_process(x, static_cast<t_dictionary *>(atom_getobj(argv + 1)));
    return x;
}

void holder_free(TourHolder *x)
{
    // Destroying the component also takes it out of the frame it was added to.
    delete x->component;
}

void holder_vis(TourHolder *x)
{
    x->component->show();
}

void holder_invis(TourHolder *x)
{
    x->component->hide();
}

// Reports the bounds of the moment in frame coordinates, so during a slide the width is still
// growing.
void holder_getrect(TourHolder *x, t_rect *r)
{
    const juce::Rectangle<int> b = x->component->getBounds();
    *r = {double(b.getX()), double(b.getY()), double(b.getWidth()), double(b.getHeight())};
}

// Unlike holder_getrect this is relative to the holder, and asking for it centres the canvas
// again.
void holder_getpatcherrect(TourHolder *x, t_rect *r)
{
    const juce::Rectangle<int> b = x->component->getPatcherRect();
    *r = {double(b.getX()), double(b.getY()), double(b.getWidth()), double(b.getHeight())};
}

void holder_getdefaultfocuscomponent(TourHolder *x, juce::Component **out)
{
    if (out)
        *out = x->component->wantsFocus() ? x->component : nullptr;
}

void *holder_getcomponentpeer(TourHolder *x)
{
    return x->component->getPeer();
}

long holder_answers_one(TourHolder *)
{
    return 1;
}

long holder_answers_zero(TourHolder *)
{
    return 0;
}

// Stands in for "notify" and "setrect": the holder accepts both but ignores them, since its bounds
// come from the frame.
void holder_nothing(TourHolder *) {}

void holder_setguide(TourHolder *x, t_object *guide)
{
    x->component->setGuide(guide);
}

void holder_updateownerrect(TourHolder *x)
{
    x->component->updateOwnerRect();
}

} // namespace

void tourholder_initclass(void)
{
    if (s_class)
        return;
    t_class *c = class_new("tourholder", as_method(holder_new), as_method(holder_free), sizeof(TourHolder), nullptr,
                           ATOMTYPE_GIMME, 0);
    const struct {
        method fn;
        const char *name;
    } methods[] = {
        {as_method(holder_nothing), "notify"},
        {as_method(holder_vis), "vis"},
        {as_method(holder_invis), "invis"},
        {as_method(holder_getrect), "getrect"},
        {as_method(holder_getpatcherrect), "getpatcherrect"},
        {as_method(holder_nothing), "setrect"},
        {as_method(holder_getdefaultfocuscomponent), "getdefaultfocuscomponent"},
        {as_method(holder_getcomponentpeer), "getcomponentpeer"},
        {as_method(holder_answers_one), "paintsbackground"},
        {as_method(holder_answers_zero), "helpok"},
        {as_method(holder_setguide), "setguide"},
        {as_method(holder_updateownerrect), "updateownerrect"},
    };
    for (const auto &m : methods)
        class_addmethod(c, m.fn, m.name, ATOMTYPE_CANT, 0);
    // Offset 0 is not used for storage, as both accessors go through the component.
    class_addattr(c, attr_offset_new("ownerview", sym("object"), 0, as_method(ownerview_get),
                                     as_method(ownerview_set), 0));
    class_register(sym("nobox"), c);
    s_class = c;
}

// Returns 0 on success and -1 when the frame, command, item or rect is missing, or when the item
// has no width. In that last case rect has already been written, so callers must go by the return
// value.
long tour_toolbaritemrect(t_object *view, t_symbol *command, t_rect *rect)
{
    PatcherFrameComponent *frame = frame_of_view(view);
    juce::Component *item = frame && command ? frame->getToolbarItemForCommand(command) : nullptr;
    if (!item || !rect)
        return -1;
    // Going through screen positions gives frame coordinates however deeply the item is nested: an
    // item at 540, 130 in a frame at 500, 100 gives 40, 30.
    const juce::Rectangle<int> b = item->getScreenBounds() - frame->getScreenPosition();
    *rect = {double(b.getX()), double(b.getY()), double(b.getWidth()), double(b.getHeight())};
    return b.getWidth() > 0 ? 0 : -1;
}
