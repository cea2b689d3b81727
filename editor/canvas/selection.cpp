/*
 * Selection sets: membership with the "selected" mark and look of each
 * member, the view's selection attributes, the grips of selected boxes,
 * and the selection as atoms.
 */
#include "selection.h"

#include "box_component.h"
#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {
namespace {

const juce::Identifier &selected_property()
{
    static const juce::Identifier id("selected");
    return id;
}

t_symbol *sym_box()
{
    static t_symbol *const s = gensym("box");
    return s;
}

void clear_atom(t_atom *a)
{
    a->a_type = ATOMTYPE_NOTHING;
    a->a_w.w_long = 0;
}

// The mode is what dragging the grip resizes, the position where it sits. They differ for a box
// that cannot grow in height: its grips sit at the corners but size only left or right.
struct Grip {
    SizingMode mode, position;
};

/* The grips a selected box gets, in the order they are made. */
std::vector<Grip> grips_for(bool presentation, bool growy, bool growboth)
{
    if (!presentation) {
        if (growy || growboth)
            return {{SIZING_TOPLEFT, SIZING_TOPLEFT},
                    {SIZING_TOPRIGHT, SIZING_TOPRIGHT},
                    {SIZING_BOTTOMRIGHT, SIZING_BOTTOMRIGHT},
                    {SIZING_BOTTOMLEFT, SIZING_BOTTOMLEFT}};
        return {{SIZING_LEFT, SIZING_TOPLEFT},
                {SIZING_RIGHT, SIZING_TOPRIGHT},
                {SIZING_RIGHT, SIZING_BOTTOMRIGHT},
                {SIZING_LEFT, SIZING_BOTTOMLEFT}};
    }
    // In presentation, neither flag gives right and left; growboth alone gives all four sides and
    // the corners, eight grips; growy, with or without growboth, gives the corners only.
    std::vector<Grip> grips;
    if (!growy)
        grips.push_back({SIZING_RIGHT, SIZING_RIGHT}), grips.push_back({SIZING_LEFT, SIZING_LEFT});
    if (growboth && !growy)
        grips.push_back({SIZING_TOP, SIZING_TOP}), grips.push_back({SIZING_BOTTOM, SIZING_BOTTOM});
    if (growy || growboth)
        for (SizingMode corner : {SIZING_TOPLEFT, SIZING_TOPRIGHT, SIZING_BOTTOMRIGHT, SIZING_BOTTOMLEFT})
            grips.push_back({corner, corner});
    return grips;
}

} // namespace

SelectableComponent::SelectableComponent(PatcherComponent *canvas)
    : ZoomableComponent(canvas->getZoomController()), canvas(canvas)
{}

bool SelectableComponent::isSelected() const
{
    // A component that was never selected has no such property; the void value reads as false.
    return getProperties()[selected_property()];
}

void SelectedComponentSet::addToSelection(SelectableComponent *item)
{
    if (!item || isSelected(item))
        return;
    // JUCE delivers change messages later from the message loop, so listeners see the finished
    // change although it is announced first.
    sendChangeMessage();
    items.add(item);
    members.insert(item);
    // Must come after both containers hold the item: itemSelected may refuse it, and its deselect
    // does nothing for an item that is not a member.
    itemSelected(item);
}

void SelectedComponentSet::deselect(SelectableComponent *item)
{
    // The hash set answers for non-members without a linear search of the ordered list.
    int index = members.count(item) ? items.indexOf(item) : -1;
    if (index < 0)
        return;
    sendChangeMessage();
    items.remove(index);
    members.erase(item);
    itemDeselected(item);
}

void SelectedComponentSet::deselectAll()
{
    // The grips are freed in one go when the first member is a box; the later calls through
    // itemDeselected then look at one box at a time.
    if (items.isEmpty())
        return;
    sendChangeMessage();
    // Every grip belongs to a selected box: they go together, at once.
    if (items.getFirst()->getType() == sym_box())
        patcherComponent->freeAllBoxSizingComponents();
    while (!items.isEmpty()) {
        SelectableComponent *item = items.removeAndReturn(items.size() - 1);
        members.erase(item);
        itemDeselected(item);
    }
}

void SelectedComponentSet::itemSelected(SelectableComponent *item)
{
    // A refused item leaves through the ordinary deselect, so its deselection is notified although
    // its selection never was.
    if (!item->canSelect()) {
        deselect(item);
        return;
    }
    // Set before notifySelectionChanged, because updateComponent reads this property through
    // isSelected to decide whether the box gets grips.
    item->getProperties().set(selected_property(), true);
    item->selectionStatusChanged(true);
    item->repaint();
    notifySelectionChanged(item);
}

void SelectedComponentSet::itemDeselected(SelectableComponent *item)
{
    item->getProperties().set(selected_property(), false);
    item->selectionStatusChanged(false);
    item->repaint();
    notifySelectionChanged(item);
}

// Runs after the set has changed, so the attribute value read for the notification already
// reflects it. Anything that is not a box is reported as a line and brought to the front without
// taking focus, on deselection too. Without a view only the notification is skipped.
void SelectedComponentSet::notifySelectionChanged(SelectableComponent *item)
{
    static t_symbol *const selectedboxes = gensym("selectedboxes");
    static t_symbol *const selectedlines = gensym("selectedlines");
    static t_symbol *const attr_modified = gensym("attr_modified");
    t_symbol *kind = item->getType();
    t_symbol *name = selectedboxes;
    if (kind != sym_box()) {
        name = selectedlines;
        item->toFront(false);
    }
    t_object *view = patcherComponent->getPatcherView();
    if (view)
        object_notify(view, attr_modified, object_attr_get(view, name));
    updateComponent(item);
    patcherComponent->notifySelectionChanged(kind);
}

void SelectedComponentSet::updateComponent(SelectableComponent *item)
{
    if (item->getType() != sym_box())
        return;
    auto *box = static_cast<BoxComponent *>(item);
    PatcherComponent *canvas = patcherComponent;
    // A box that stays selected across a mode switch shows only the grips
    // of the new mode.
    canvas->freeBoxSizingComponentsForBoxComponent(box);
    // Tested after the old grips are freed, so a box just deselected ends up with none.
    if (!item->isSelected() || canvas->scalingHandlesActive())
        return;
    bool growy = jbox_get_growy(box->box), growboth = jbox_get_growboth(box->box);
    for (const Grip &g : grips_for(canvas->getPresentation(), growy, growboth))
        canvas->createBoxSizingComponent(box, g.mode, g.position);
}

void SelectedComponentSet::updateSelectionForView()
{
    if (patcherComponent->getLocked()) {
        deselectAll();
        return;
    }
    // Both loops run from the end because deselect removes from items: taking out index k leaves
    // the lower indexes valid. In presentation, cords and boxes that are not part of it drop out,
    // and the members left get fresh grips.
    if (patcherComponent->getPresentation())
        for (int k = items.size(); --k >= 0;) {
            SelectableComponent *item = items[k];
            if (item->getType() != sym_box() || !jbox_get_presentation(item->getObject()))
                deselect(item);
        }
    for (int k = items.size(); --k >= 0;)
        updateComponent(items[k]);
}

// The result is the leading cleared atoms, the selected objects in order, then the trailing
// cleared ones: three members with 1 leading and 2 trailing make 6. A *count of 0 asks for a new
// block, which the caller then holds; otherwise *atoms must already have room, so a *count of 4
// here fails with -1.
long SelectedComponentSet::getSelectedObjects(long *count, t_atom **atoms, long leading, long trailing) const
{
    if (!count || !atoms)
        return -1;
    long total = items.size() + leading + trailing;
    if (*count != 0) {
        // A caller's larger buffer is accepted, but *count is left as it was and does not tell how
        // many atoms were written.
        if (*count < total || !*atoms)
            return -1;
    } else {
        *count = total;
        *atoms = total > 0 ? reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * total)) : nullptr;
        if (total > 0 && !*atoms)
            return -1;
    }
    t_atom *a = *atoms;
    for (long k = 0; k < leading; ++k)
        clear_atom(a++);
    for (SelectableComponent *item : items)
        atom_setobj(a++, item->getObject());
    for (long k = 0; k < trailing; ++k)
        clear_atom(a++);
    return 0;
}

// Only the difference is applied, so members that stay get no notifications: from A, B, C to B, D
// removes A and C and adds D. A repeated entry in wanted does no harm, since addToSelection
// ignores members and null.
void SelectedComponentSet::setSelectedComponents(const juce::Array<SelectableComponent *> &wanted)
{
    juce::Array<SelectableComponent *> toAdd(wanted);
    std::unordered_set<SelectableComponent *> wantedSet(wanted.begin(), wanted.end());
    juce::Array<SelectableComponent *> toRemove;
    for (SelectableComponent *item : items) {
        if (wantedSet.count(item))
            toAdd.removeFirstMatchingValue(item);
        else
            toRemove.add(item);
    }
    // The removals were collected first because deselect changes items, which the loop above
    // walks.
    for (SelectableComponent *item : toRemove)
        deselect(item);
    for (SelectableComponent *item : toAdd)
        addToSelection(item);
}

} // namespace vyl::editor
