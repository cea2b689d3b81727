/*
 * The badges of drag-over feedback (see dragover_badges.h).
 */
#include "dragover_badges.h"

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

void DragoverBadges::update(bool finishing)
{
    const BoxMoveGesture &move = canvas.getGestures().boxMove;
    if (!finishing && !move.isMoving() && !move.isSizing())
        return;
    t_object *patcher = canvas.getPatcher();
    DragoverPass pass;
    pass.rectname = gensym(canvas.getPresentation() ? "presentation_rect" : "patching_rect");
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
    for (t_object *old : wearing)
        if (std::find(pass.badged.begin(), pass.badged.end(), old) == pass.badged.end())
            delete badgeOf(old);
    wearing.swap(pass.badged);
}

void DragoverBadges::badgeMovedBoxes(DragoverPass &pass, bool finishing)
{
    t_object *patcher = canvas.getPatcher();
    bool skipped = false;
    for (auto &c : canvas.getGestures().boxMove.getBoxes()) {
        if (!c)
            continue;
        t_object *b = c->box;
        Overlap overlap = overlap_of(patcher, b, pass.rectname, pass.understanding);
        if (overlap.self && pass.selfFeedback.size() < most_self_feedback)
            pass.selfFeedback.push_back(b);
        else if (overlap.self)
            skipped = true;
        if (overlap.reacting && !finishing) {
            wear(c.getComponent(), overlap.reacting);
            pass.badged.push_back(b);
        } else {
            delete badgeOf(b);
        }
    }
    if (skipped)
        debug_printf("drag-over feedback: more than %zu moved boxes take it; the rest wait a step\n",
                     most_self_feedback);
}

void DragoverBadges::badgeBoxesUnderSelfFeedback(DragoverPass &pass)
{
    for (t_object *m : pass.selfFeedback)
        for (t_object *o : boxes_over(canvas.getPatcher(), m, pass.rectname, pass.all))
            if (o != m && reacts(m, o))
                if (BoxComponent *oc = canvas.boxComponentFromBox(o)) {
                    wear(oc, m);
                    pass.badged.push_back(o);
                }
}

juce::Component *DragoverBadges::badgeOf(t_object *box) const
{
    return canvas.getPatchingToolsLayer()->findChildWithID(badge_id(box));
}

void DragoverBadges::wear(BoxComponent *box, t_object *other)
{
    if (juce::Component *badge = badgeOf(box->box)) {
        static_cast<DragoverFeedbackBadgeComponent *>(badge)->updateComponentBounds();
        return;
    }
    auto *badge = new DragoverFeedbackBadgeComponent(box, other, 16);
    badge->setComponentID(badge_id(box->box));
    canvas.getPatchingToolsLayer()->addChildComponent(badge);
    badge->updateComponentBounds();
    badge->setVisible(true);
    badge->repaint();
}

} // namespace vyl::editor
