/*
 * The canvas's selection and hidden state as atom lists, snapshots of its
 * content (of the selection alone, if asked), and whether an unselected
 * box takes clicks as if the view were locked.
 */
#include "patcher_component.h"

#include <unordered_set>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"

namespace vyl::editor {
namespace {

/* A new array of object atoms, or null for none (or no memory). */
t_atom *object_atoms(const std::vector<t_object *> &objects)
{
    // Callers read a null result as "nothing to list", so an empty vector and a failed allocation
    // look the same to them.
    if (objects.empty())
        return nullptr;
    // The array comes from sysmem_newptr, so whoever receives it must release it with
    // sysmem_freeptr, as AtomList does.
    auto *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * objects.size()));
    if (atoms)
        for (size_t k = 0; k < objects.size(); ++k)
            atom_setobj(atoms + k, objects[k]);
    return atoms;
}

// Keeps count and array in step: the count is 0 whenever the array is null. Three hidden boxes
// give a count of 3 and return 0; no hidden box gives 0, null and -1. Both pointers are written
// without a test, so they must not be null.
long hidden_list(const std::vector<t_object *> &hidden, long *ac, t_atom **av)
{
    *av = object_atoms(hidden);
    *ac = *av ? static_cast<long>(hidden.size()) : 0;
    return *av ? 0 : -1;
}

// Collects the objects in a set so that setHiddenBoxes can look up each box without walking the
// list again. Atoms of other types are skipped and duplicates collapse.
std::unordered_set<t_object *> objects_of(long ac, t_atom *av)
{
    std::unordered_set<t_object *> out;
    for (long k = 0; k < ac; ++k)
        if (atom_gettype(av + k) == ATOMTYPE_OBJ)
            out.insert(static_cast<t_object *>(atom_getobj(av + k)));
    return out;
}

/* The caller's lists, freed when it goes. */
struct AtomList {
    long count = 0;
    t_atom *atoms = nullptr;
    // Owns the array, so an AtomList must not be copied: both copies would free the same memory.
    ~AtomList() { sysmem_freeptr(atoms); }
};

} // namespace

// While the view has mapping enabled, the boxes count as unselected: the outputs are emptied and
// -1 is returned without asking the selection. On that path either output pointer may be null.
long PatcherComponent::getSelectedBoxes(long *ac, t_atom **av, long leading, long trailing)
{
    static t_symbol *const ismappingenabled = gensym("ismappingenabled");
    if (patcherView && object_attr_getchar(patcherView, ismappingenabled)) {
        if (ac)
            *ac = 0;
        if (av)
            *av = nullptr;
        return -1;
    }
    return selectedBoxes.getSelectedObjects(ac, av, leading, trailing);
}

long PatcherComponent::getSelectedLines(long *ac, t_atom **av)
{
    return selectedPatchlines.getSelectedObjects(ac, av, 0, 0);
}

// Resolves each atom to a box and then to its component on this canvas, skipping what has neither.
// In presentation, boxes that are not part of it are skipped too. The selection gets the whole
// list in one call, so a count of 0 passes it an empty list.
void PatcherComponent::setSelectedBoxes(long ac, t_atom *av)
{
    bool presentation = getPresentation();
    juce::Array<SelectableComponent *> wanted;
    for (long k = 0; k < ac; ++k) {
        t_object *box = jpatcher_boxfromatom(patcher, av + k);
        BoxComponent *c = box ? boxComponentFromBox(box) : nullptr;
        if (c && !(presentation && !jbox_get_presentation(box)))
            wanted.add(c);
    }
    selectedBoxes.setSelectedComponents(wanted);
}

// In presentation the call returns before touching the selection, so an empty list clears nothing
// there.
void PatcherComponent::setSelectedLines(long ac, t_atom *av)
{
    if (getPresentation())
        return;
    juce::Array<SelectableComponent *> wanted;
    for (long k = 0; k < ac; ++k) {
        // The type is tested before the object is read, so an atom holding a number or symbol is
        // passed over.
        t_object *line = atom_gettype(av + k) == ATOMTYPE_OBJ ? static_cast<t_object *>(atom_getobj(av + k)) : nullptr;
        if (PatchlineComponent *c = line ? patchlineComponentFromLine(line) : nullptr)
            wanted.add(c);
    }
    selectedPatchlines.setSelectedComponents(wanted);
}

// Lists the boxes that have a component on this canvas, going by the box's own hidden flag and not
// by whether its component is visible. The caller owns the array.
long PatcherComponent::getHiddenBoxes(long *ac, t_atom **av)
{
    std::vector<t_object *> hidden;
    for (auto &c : boxComponents)
        if (jbox_get_hidden(c->box))
            hidden.push_back(c->box);
    return hidden_list(hidden, ac, av);
}

// The list is the whole new state, not a change to it: with boxes A, B and C and a list holding B,
// B is hidden and A and C are shown. An empty list therefore unhides each box that has a
// component.
long PatcherComponent::setHiddenBoxes(long ac, t_atom *av)
{
    std::unordered_set<t_object *> hidden = objects_of(ac, av);
    for (auto &c : boxComponents)
        jbox_set_hidden(c->box, hidden.count(c->box) ? 1 : 0);
    return 0;
}

juce::Image PatcherComponent::createPatcherSnapshot(const t_rect *area, bool selectionOnly, bool noFade)
{
    int fadetime = s_boxfadetime;
    // A selection-only image hides the other components for the render
    // and leaves the boxes' and cords' "hidden" alone: an unlocked view,
    // the only one with a selection, would show hidden items anyway.
    std::vector<juce::Component *> hiddenForRender;
    // Worked out before the selection is let go of below, because it asks each component whether
    // it is selected.
    if (selectionOnly) {
        for (auto &c : boxComponents)
            if (!c->isSelected() && c->isVisible())
                hiddenForRender.push_back(c.get());
        for (auto &c : patchlineComponents) {
            BoxComponent *from = boxComponentFromBox(jpatchline_get_box1(c->line));
            BoxComponent *to = boxComponentFromBox(jpatchline_get_box2(c->line));
            // A cord belongs to the image when both its end boxes are selected; whether the cord
            // itself is selected does not count.
            if (!(from && from->isSelected() && to && to->isSelected()) && c->isVisible())
                hiddenForRender.push_back(c.get());
        }
    }
    // The selection is kept as objects, not components, while the image is taken with nothing
    // selected; the lists free themselves on return.
    AtomList boxes, lines;
    getSelectedBoxes(&boxes.count, &boxes.atoms);
    getSelectedLines(&lines.count, &lines.atoms);
    selectedBoxes.deselectAll();
    selectedPatchlines.deselectAll();
    juce::Rectangle<int> r = contentComponent.getLocalBounds();
    // The area is in canvas coordinates. Both corners are converted and then subtracted, so the
    // size follows the zoom as well as the position. A null area, or one without width or height,
    // means the whole content.
    if (area && area->width > 0 && area->height > 0) {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        canvasToComponentPosition(&contentComponent, area->x, area->y, x0, y0);
        canvasToComponentPosition(&contentComponent, area->x + area->width, area->y + area->height, x1, y1);
        r = {x0, y0, x1 - x0, y1 - y0};
    }
    if (noFade)
        s_boxfadetime = 0;
    for (juce::Component *c : hiddenForRender)
        c->setVisible(false);
    // The cord layer's cache holds only the cords in view; a snapshot
    // shows every one.
    patchlineLayer.setBufferLayerToImage(false);
    // An empty rectangle yields a null image; the restoring steps below still run.
    juce::Image image = r.isEmpty() ? juce::Image() : contentComponent.createComponentSnapshot(r, true, 1.0f);
    patchlineLayer.setBufferLayerToImage(true);
    // The list took in visible components alone, so those hidden before the render stay hidden.
    for (juce::Component *c : hiddenForRender)
        c->setVisible(true);
    // s_boxfadetime also governs how hideGoing fades out freed boxes and cords, so the saved value
    // has to go back on the way out.
    s_boxfadetime = fadetime;
    setSelectedBoxes(boxes.count, boxes.atoms);
    setSelectedLines(lines.count, lines.atoms);
    return image;
}

// A null box asks about the view's setting alone. With the setting on, a box whose object pointer
// is null counts as locked, and one that ignores clicks does not.
bool PatcherComponent::getAutoLockUnselected(BoxComponent *box)
{
    static t_symbol *const autolockunselected = gensym("autolockunselected");
    static t_symbol *const noautolockunselected = gensym("noautolockunselected");
    bool A = patcherView && object_attr_getlong(patcherView, autolockunselected) != 0;
    if (!box || !A)
        return A;
    if (!box->box)
        return true;
    if (jbox_get_ignoreclick(box->box))
        return false;
    t_object *object = jbox_get_object(box->box);
    // The box's object can opt out by answering noautolockunselected with a nonzero value. The
    // method is looked up first, so an object without it is not called and its box counts as
    // locked.
    return !(object && zgetfn(object, noautolockunselected) && object_method(object, noautolockunselected));
}

void PatcherComponent::deselectAll(PatcherComponentSelection which)
{
    if (which == SELECTION_BOXES)
        selectedBoxes.deselectAll();
    else if (which == SELECTION_PATCHLINES)
        selectedPatchlines.deselectAll();
}

} // namespace vyl::editor
