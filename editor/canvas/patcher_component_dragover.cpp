/*
 * Drag-over feedback while boxes move or size: a box that answers
 * "testdragoverfeedback" non-zero for a moved box lying over it marks
 * that moved box with a badge (and a moved box that itself takes the
 * feedback marks the boxes it would react to), until a step finds no
 * reaction or the move ends.
 */
#include "dragover_feedback_badge_component.h"
#include "patcher_component.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/symbol.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/strings.h"

namespace vyl::editor {

namespace {

// More moved boxes than this taking feedback themselves are skipped for
// the step: the pairwise test over them would stall the drag.
constexpr size_t most_self_feedback = 256;

t_symbol *test_selector()
{
    static t_symbol *const s = gensym("testdragoverfeedback");
    return s;
}

juce::String badge_id(t_object *box)
{
    char id[64];
    snprintf(id, sizeof id, "%p_dofbadge", static_cast<void *>(box));
    return id;
}

std::vector<t_object *> boxes_of(t_atom *atoms, long n)
{
    std::vector<t_object *> out;
    for (long k = 0; k < n; ++k)
        out.push_back(static_cast<t_object *>(atom_getobj(atoms + k)));
    return out;
}

// The boxes among `from` whose rectangle meets the box's own.
std::vector<t_object *> boxes_over(t_object *patcher, t_object *box, t_symbol *rectname,
                                   const std::vector<t_object *> &from)
{
    t_rect r;
    if (from.empty() || jbox_get_rect_for_sym(box, rectname, &r) != KERNEL_ERR_NONE)
        return {};
    std::vector<t_atom> atoms(from.size());
    for (size_t k = 0; k < from.size(); ++k)
        atom_setobj(&atoms[k], from[k]);
    auto n = static_cast<long>(atoms.size());
    if (jpatcher_rectintersectsboxrect(patcher, &r, rectname, &n, atoms.data()) != KERNEL_ERR_NONE)
        return {};
    return boxes_of(atoms.data(), n);
}

bool reacts(t_object *box, t_object *to)
{
    return object_method(box, test_selector(), to) != nullptr;
}

// Of the boxes under a moved box that understand the test, the first
// that reacts to it, and whether the moved box is among them itself.
struct Overlap {
    t_object *reacting = nullptr;
    bool self = false;
};

Overlap overlap_of(t_object *patcher, t_object *moved, t_symbol *rectname, const std::vector<t_object *> &understanding)
{
    Overlap overlap;
    for (t_object *other : boxes_over(patcher, moved, rectname, understanding)) {
        if (other == moved)
            overlap.self = true;
        else if (!overlap.reacting && reacts(other, moved))
            overlap.reacting = other;
    }
    return overlap;
}

} // namespace

// One step of the feedback: the boxes it looks at and what it finds.
struct DragoverPass {
    t_symbol *rectname;
    std::vector<t_object *> all;           // the patcher's boxes
    std::vector<t_object *> understanding; // those that understand the test
    std::vector<t_object *> selfFeedback;  // moved boxes that take the feedback themselves
    std::vector<t_object *> badged;        // the boxes wearing a badge after the step
};

void PatcherComponent::updateDragoverFeedback(bool finishing)
{
    if (!finishing && !boxMove.isMoving() && !boxMove.isSizing())
        return;
    DragoverPass pass;
    pass.rectname = gensym(getPresentation() ? "presentation_rect" : "patching_rect");
    long n = 0;
    t_atom *atoms = nullptr;
    if (jpatcher_getboxes(patcher, &n, &atoms) != KERNEL_ERR_NONE)
        return;
    pass.all = boxes_of(atoms, n);
    jpatcher_understands(patcher, test_selector(), &n, atoms);
    pass.understanding = boxes_of(atoms, n);
    sysmem_freeptr(atoms);
    if (pass.understanding.empty())
        return;
    badgeMovedBoxes(pass, finishing);
    if (!finishing)
        badgeBoxesUnderSelfFeedback(pass);
    for (t_object *old : dragoverBadgeBoxes)
        if (std::find(pass.badged.begin(), pass.badged.end(), old) == pass.badged.end())
            delete dragoverBadgeOf(old);
    dragoverBadgeBoxes.swap(pass.badged);
}

void PatcherComponent::badgeMovedBoxes(DragoverPass &pass, bool finishing)
{
    bool skipped = false;
    for (auto &c : boxMove.getBoxes()) {
        if (!c)
            continue;
        t_object *b = c->box;
        Overlap overlap = overlap_of(patcher, b, pass.rectname, pass.understanding);
        if (overlap.self && pass.selfFeedback.size() < most_self_feedback)
            pass.selfFeedback.push_back(b);
        else if (overlap.self)
            skipped = true;
        if (overlap.reacting && !finishing) {
            wearDragoverBadge(c.getComponent(), overlap.reacting);
            pass.badged.push_back(b);
        } else {
            delete dragoverBadgeOf(b);
        }
    }
    if (skipped)
        debug_printf("drag-over feedback: more than %zu moved boxes take it; the rest wait a step\n",
                     most_self_feedback);
}

void PatcherComponent::badgeBoxesUnderSelfFeedback(DragoverPass &pass)
{
    for (t_object *m : pass.selfFeedback)
        for (t_object *o : boxes_over(patcher, m, pass.rectname, pass.all))
            if (o != m && reacts(m, o))
                if (BoxComponent *oc = boxComponentFromBox(o)) {
                    wearDragoverBadge(oc, m);
                    pass.badged.push_back(o);
                }
}

juce::Component *PatcherComponent::dragoverBadgeOf(t_object *box) const
{
    return patchingToolsLayer->findChildWithID(badge_id(box));
}

void PatcherComponent::wearDragoverBadge(BoxComponent *box, t_object *other)
{
    if (juce::Component *badge = dragoverBadgeOf(box->box)) {
        static_cast<DragoverFeedbackBadgeComponent *>(badge)->updateComponentBounds();
        return;
    }
    auto *badge = new DragoverFeedbackBadgeComponent(box, other, 16);
    badge->setComponentID(badge_id(box->box));
    patchingToolsLayer->addChildComponent(badge);
    badge->updateComponentBounds();
    badge->setVisible(true);
    badge->repaint();
}

} // namespace vyl::editor
