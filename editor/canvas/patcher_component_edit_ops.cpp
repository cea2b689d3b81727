/*
 * The canvas's Edit-menu operations: cut, copy, paste, clear (with Shift:
 * the box pulled out of its chain first), duplicate with the distance of
 * the last duplicate repeated, the reference page, the colour of the
 * selection and the selection facts the view's menu enablers read.  Each
 * command goes to the box whose text is being edited, else to a box that
 * keeps the keyboard, else to the selection through the controller.
 */
#include <vector>

#include "mouse_modifiers.h"
#include "patcher_component.h"
#include "cord_splicing.h"
#include "vyl/attr_geometry.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/patcherview.h"
#include "vyl/preferences.h"

namespace vyl::editor {

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

// A missing view counts as not mapping.
bool mapping_on(t_object *view)
{
    return view && object_attr_getchar(view, sym("ismappingenabled"));
}

// Copies the selection into atoms, the form the controller's calls take. It is a snapshot: items
// that leave the selection later stay in the array, so a caller that changes the selection has to
// ask again.
std::vector<t_atom> objects_of(const SelectedComponentSet &set)
{
    std::vector<t_atom> out;
    for (SelectableComponent *item : set.getItemArray()) {
        t_atom a;
        atom_setobj(&a, item->getObject());
        out.push_back(a);
    }
    return out;
}

// The smallest rectangle round the whole set, in the view's coordinates. Boxes at 10, 10 sized 50
// by 20 and at 100, 40 sized 30 by 30 give 10, 10 sized 120 by 60. An empty set gives zeros.
t_rect span_of(const SelectedComponentSet &set, t_object *view)
{
    // Without this flag the starting zeros would count as an edge, and boxes away from the origin
    // would get a span stretched back to it.
    bool first = true;
    double left = 0, top = 0, right = 0, bottom = 0;
    for (SelectableComponent *item : set.getItemArray()) {
        t_rect r{};
        jbox_get_rect_for_view(item->getObject(), view, &r);
        if (first || r.x < left)
            left = r.x;
        if (first || r.y < top)
            top = r.y;
        if (first || r.x + r.width > right)
            right = r.x + r.width;
        if (first || r.y + r.height > bottom)
            bottom = r.y + r.height;
        first = false;
    }
    return {left, top, right - left, bottom - top};
}

// The right and bottom edges are outside, so a rectangle of zero size contains no point.
bool inside(const t_rect &r, double x, double y)
{
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

/* The colour named by the object's "colorattrname" (else "color"); when
   that cannot be read, the attribute its style maps to "color". */
bool read_colour(t_object *object, t_jrgba *rgba)
{
    t_symbol *name = object_attr_getsym(object, sym("colorattrname"));
    if (!name || name == sym(""))
        name = sym("color");
    if (object_attr_getcolor(object, name, rgba) == KERNEL_ERR_NONE)
        return true;
    t_symbol *mapped = object_attr_attrname_forstylemap(object, sym("color"));
    return mapped && object_attr_getcolor(object, mapped, rgba) == KERNEL_ERR_NONE;
}

/* The style map names every attribute after itself when nothing else
   takes "color": only a mapping that reads counts. */
bool has_colour(t_object *box)
{
    t_jrgba c;
    if (jbox_get_color(box, &c) == KERNEL_ERR_NONE)
        return true;
    t_symbol *mapped = object_attr_attrname_forstylemap(box, sym("color"));
    return mapped && object_attr_getcolor(box, mapped, &c) == KERNEL_ERR_NONE;
}

// Which class counts depends on the patcher's own class namespace, which the caller passes as
// boxkind.
bool holds_subpatcher(t_object *object, bool boxkind)
{
    if (!object)
        return false;
    if (boxkind)
        return object_classname(object) == sym("jpatcher");
    return object_classname(object) == sym("zyv");
}

} // namespace

BoxComponent *PatcherComponent::getFocusedChildBoxComponent()
{
    // Climbs from the focused component to the nearest box around it. That box alone decides: if
    // it belongs to another canvas, such as one nested in a box of this canvas, the answer is null
    // and the climb stops.
    for (juce::Component *c = juce::Component::getCurrentlyFocusedComponent(); c; c = c->getParentComponent())
        if (auto *box = dynamic_cast<BoxComponent *>(c))
            return box->canvas == this ? box : nullptr;
    return nullptr;
}

/* Steps 1 and 2 of the routing: true when the edited box's text or a
   focused box took the command. */
bool PatcherComponent::routeEditCommand(const char *boxMessage, void (BoxComponent::*typedEdit)())
{
    if (auto *edited = dynamic_cast<BoxComponent *>(gestures.textEdit.getHost())) {
        // Having a host is not enough: a host that is not editing lets the command go on to the
        // focused box.
        if (edited->isEditing()) {
            (edited->*typedEdit)();
            return true;
        }
    }
    if (BoxComponent *focused = getFocusedChildBoxComponent()) {
        t_object *object = jbox_get_object(focused->getObject());
        static t_symbol *const continuous = sym("unlockedinteraction_continuousfocus");
        // The method is looked up before it is called, so an object without it simply does not
        // keep the focus. In a locked patcher the question does not matter: a focused box that has
        // an object takes the command.
        const bool keeps = object && zgetfn(object, continuous) && object_method(object, continuous);
        if (object && (getLocked() || keeps)) {
            // The message goes to the object in the box, not to the box. Its result is not looked
            // at: once sent, the command counts as taken and the selection is left alone.
            object_method(object, sym(boxMessage), patcherView);
            return true;
        }
    }
    return false;
}

void PatcherComponent::menu_cut()
{
    // The order matters: while mapping is on the command stops here, before it can reach even the
    // text being edited. Copy, paste and clear begin the same way.
    if (mapping_on(patcherView) || routeEditCommand("bcut", &BoxComponent::menu_cut))
        return;
    std::vector<t_atom> boxes = objects_of(selectedBoxes);
    // Only boxes are handed over, so a selection of cords alone leaves the controller uncalled.
    if (!boxes.empty())
        jpatchercontroller_cutboxes(jpatcher_get_controller(patcher), static_cast<long>(boxes.size()), boxes.data());
}

void PatcherComponent::menu_copy(bool compressed)
{
    if (mapping_on(patcherView) || routeEditCommand("bcopy", &BoxComponent::menu_copy))
        return;
    std::vector<t_atom> boxes = objects_of(selectedBoxes);
    if (!boxes.empty())
        jpatchercontroller_copyboxes(jpatcher_get_controller(patcher), static_cast<long>(boxes.size()), boxes.data(),
                                     compressed ? 1 : 0);
}

void PatcherComponent::menu_paste(bool atPointer)
{
    if (mapping_on(patcherView) || routeEditCommand("bpaste", &BoxComponent::menu_paste))
        return;
    deselectAll(SELECTION_PATCHLINES);
    t_object *controller = jpatcher_get_controller(patcher);
    // The controller refers to this view only for the length of the paste and is set back to null
    // below; a return added in between would leave it pointing here.
    jpatchercontroller_setpatcherview(controller, patcherView);
    if (atPointer) {
        double px = 0, py = 0;
        // The place is that of the last recorded mouse-down, not of the mouse now, turned from
        // zoomed and scrolled pixels into canvas units.
        zoomController.worldToCanvas(mouseDownPoint.x, mouseDownPoint.y, px, py);
        jpatchercontroller_pasteat(controller, px, py);
    } else {
        jpatchercontroller_paste(controller);
    }
    jpatchercontroller_setpatcherview(controller, nullptr);
}

void PatcherComponent::menu_clear()
{
    if (mapping_on(patcherView) || routeEditCommand("bclear", &BoxComponent::menu_clear))
        return;
    deleteSelection();
}

void PatcherComponent::menu_selectall()
{
    if (auto *edited = dynamic_cast<BoxComponent *>(gestures.textEdit.getHost()); edited && edited->isEditing()) {
        edited->menu_selectall();
        return;
    }
    if (getLocked())
        return;
    std::vector<t_atom> shown;
    // Boxes that are not showing are left out, so a later command cannot change something the user
    // does not see selected.
    for (const auto &c : boxComponents)
        if (c->isVisible()) {
            shown.emplace_back();
            atom_setobj(&shown.back(), c->box);
        }
    setSelectedBoxes(static_cast<long>(shown.size()), shown.data());
}

void PatcherComponent::deleteSelection()
{
    std::vector<t_atom> boxes = objects_of(selectedBoxes);
    std::vector<t_atom> lines = objects_of(selectedPatchlines);
    t_object *controller = jpatcher_get_controller(patcher);
    bool open = false;
    // Boxes and cords are removed by two calls, so a transaction joins them into one step. A
    // selection of one kind needs a single call and opens none here.
    if (!boxes.empty() && !lines.empty())
        open = jpatchercontroller_begintransaction_localized(controller, sym("delete")) == 0;
    // This case needs an empty list of cords and the one above a non-empty one, so at most one of
    // the two transactions is begun.
    if (boxes.size() == 1 && lines.empty() && juce::ModifierKeys::currentModifiers.isShiftDown()) {
        auto *box = static_cast<t_object *>(atom_getobj(&boxes[0]));
        if (canBoxBeExtracted(patcher, box)) {
            open = jpatchercontroller_begintransaction_localized(controller, sym("extract")) == 0;
            if (!extractBox(patcher, box)) {
                // A refused link: the transaction is undone and the box stays.
                jpatchercontroller_canceltransaction(controller, 1);
                return;
            }
        }
    }
    // An extracted box is removed here too, inside the transaction opened for the extraction.
    if (!boxes.empty())
        jpatchercontroller_removeobjects(controller, static_cast<long>(boxes.size()), boxes.data());
    // The boxes took their own cords with them: what is still selected.
    lines = objects_of(selectedPatchlines);
    if (!lines.empty())
        jpatchercontroller_removelines(controller, static_cast<long>(lines.size()), lines.data());
    if (open)
        jpatchercontroller_endtransaction(controller);
}

void PatcherComponent::menu_dup()
{
    if (getLocked() || mapping_on(patcherView))
        return;
    // Ends a running text edit first and adds its box to the selection, so the box just typed in
    // is duplicated as well.
    if (BoxComponent *edited = gestures.textEdit.end())
        selectedBoxes.addToSelection(edited);
    if (selectedBoxes.getNumSelected() == 0)
        return;
    const t_rect span = span_of(selectedBoxes, patcherView);
    t_object *controller = jpatcher_get_controller(patcher);
    jpatchercontroller_setpatcherview(controller, patcherView);
    // A rectangle without size means there is no earlier duplicate to measure from, and the
    // controller's own offset is used.
    if (lastDuplicateRect.width != 0 || lastDuplicateRect.height != 0) {
        // The distance moved since the last duplicate is applied again. If that span began at 10,
        // 10 and this one begins at 60, 40, the offset is 50, 30 and the point tested below is
        // 110, 70.
        const double dx = span.x - lastDuplicateRect.x, dy = span.y - lastDuplicateRect.y;
        t_rect visible{};
        if (patcherView)
            object_method(patcherView, sym("getvisiblecanvasrect"), &visible);
        // With the preference on, only the top-left corner of the new place has to be visible.
        // Without a view the visible rectangle stays empty, so the test fails and the offset is
        // not repeated.
        if (!preferences_getchar("constrainduplicates") || inside(visible, span.x + dx, span.y + dy)) {
            jpatcher_setoffset(patcher, dx, dy);
            jpatchercontroller_disableoffset(controller, 1);
        }
    }
    deselectAll(SELECTION_PATCHLINES);
    std::vector<t_atom> boxes = objects_of(selectedBoxes);
    jpatchercontroller_duplicateboxes(controller, static_cast<long>(boxes.size()), boxes.data());
    jpatchercontroller_setpatcherview(controller, nullptr);
    // Reset whether or not it was switched on above, so that a later paste or duplicate is offset
    // as usual.
    jpatchercontroller_disableoffset(controller, 0);
    // Keeps the span of the originals, measured before the copies were made: the next call
    // compares its selection with this.
    lastDuplicateRect = span;
}

void PatcherComponent::menu_reference()
{
    if (selectedBoxes.getNumSelected() > 0) {
        // The box opens its object's page, whether or not the object is
        // the box itself.
        for (SelectableComponent *item : selectedBoxes.getItemArray())
            if (t_object *box = item->getObject())
                object_method_typed(box, sym("reference"), 0, nullptr, nullptr);
        return;
    }
    if (auto *edited = dynamic_cast<BoxComponent *>(gestures.textEdit.getHost())) {
        t_object *field = jbox_get_textfield(edited->getObject());
        if (auto *name = field ? static_cast<t_symbol *>(object_method(field, sym("getptr"))) : nullptr)
            classname_openrefpage(name->s_name);
        return;
    }
    if (t_object *application = sym("vyl")->s_thing)
        object_method(application, sym("showunibrowser"));
}

// Cords go before boxes, and the first selected item speaks for the rest. The result tells whether
// something is selected, not whether a colour was read; rgba may be null when only that is asked.
long PatcherComponent::getColorOfSelection(t_jrgba *rgba)
{
    t_object *object = nullptr;
    if (selectedPatchlines.getNumSelected() > 0)
        object = selectedPatchlines.getSelectedItem(0)->getObject();
    else if (selectedBoxes.getNumSelected() > 0)
        object = selectedBoxes.getSelectedItem(0)->getObject();
    if (!object)
        return 0;
    if (rgba)
        read_colour(object, rgba);
    return 1;
}

void PatcherComponent::menu_selectioninfo(t_pvselinfo *info)
{
    // The record is cleared as a whole so that the counts start at zero, and this one field is
    // carried over it.
    const int64_t kept = info->unused;
    *info = {};
    info->unused = kept;
    const bool boxkind = object_attr_getsym(patcher, sym("classnamespace")) == sym("box");
    for (SelectableComponent *item : selectedPatchlines.getItemArray()) {
        t_object *line = item->getObject();
        ++info->linecount;
        info->hiddenlinecount += jpatchline_get_hidden(line) ? 1 : 0;
        if (t_object *tap = jpatchline_get_wiretap(line)) {
            // The two low bits are counted apart: flags of 3 add one to both flag counts but only
            // one to the active count, and flags of 0 add to the wiretap count alone.
            const t_atom_long flags = wiretap_get_flags(tap);
            ++info->wiretapcount;
            info->wiretapflag1count += (flags & 1) ? 1 : 0;
            info->wiretapflag2count += (flags & 2) ? 1 : 0;
            info->activewiretapcount += flags ? 1 : 0;
        }
        info->midpointlinecount += jpatchline_get_nummidpoints(line) > 0 ? 1 : 0;
        info->disabledlinecount += object_attr_getlong(line, sym("disabled")) ? 1 : 0;
        info->signallinecount += jpatchline_issignaltype(line) ? 1 : 0;
    }
    t_symbol *firstclass = nullptr;
    bool oneclass = true;
    for (SelectableComponent *item : selectedBoxes.getItemArray()) {
        t_object *box = item->getObject();
        t_object *object = jbox_get_object(box);
        ++info->boxcount;
        info->hiddenboxcount += jbox_get_hidden(box) ? 1 : 0;
        const bool ignores = jbox_get_ignoreclick(box) != 0;
        info->clickableboxcount += ignores ? 0 : 1;
        // Counts boxes that ignore clicks now and whose setting the user may change; boxes that
        // take clicks are in the count above instead.
        info->settableignoreclickcount += ignores && object_attr_usercanset(box, sym("ignoreclick")) ? 1 : 0;
        info->backgroundboxcount += jbox_get_background(box) ? 1 : 0;
        info->colorboxcount += has_colour(box) ? 1 : 0;
        // Asks whether the object has such a method, without calling it.
        info->infoboxcount += object && zgetfn(object, sym("info")) ? 1 : 0;
        info->fixwidthboxcount += object && zgetfn(object, sym("bfixwidth")) ? 1 : 0;
        info->subpatchercount += holds_subpatcher(object, boxkind) ? 1 : 0;
        info->presentationboxcount += jbox_get_presentation(box) ? 1 : 0;
        info->dblclickboxcount += object && zgetfn(object, sym("dblclick")) ? 1 : 0;
        t_symbol *cls = object ? object_classname(object) : nullptr;
        if (!firstclass)
            firstclass = cls;
        else if (cls != firstclass)
            oneclass = false;
    }
    // Selected boxes decide by their classes and cords beside them are ignored; cords alone count
    // as one class, and an empty selection gives 0.
    info->sameclass = (info->boxcount > 0 && oneclass) || (info->boxcount == 0 && info->linecount > 0) ? 1 : 0;
    auto *edited = dynamic_cast<BoxComponent *>(gestures.textEdit.getHost());
    info->editing = edited && edited->isEditing() ? 1 : 0;
}

} // namespace vyl::editor
