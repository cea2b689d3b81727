/*
 * The drop: the standard read-and-connect actions, running the chosen
 * action once or once per item, the action menu, and the boxes a drop
 * makes at the drop point or near a chosen box.
 */
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vyl/atom_format.h"
#include "vyl/color_attributes.h"
#include "vyl/dictionary.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/jpatchercontroller.h"
#include "vyl/jbox.h"
#include "vyl/jpatcher.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/obex.h"
#include "vyl/patcherview.h"
#include "vyl/symbol.h"
#include "vyl/sysprocess.h"
#include "vyl/translation.h"

namespace {

// The Option key's bit in the system's modifier table.
constexpr long kOptionKey = 8;

// Creation options of the controller's new objects.
constexpr long kBringToFront = 1;
constexpr long kSelectInView = 16;
constexpr long kAvoidOthers = 32;
constexpr long kRecordRecent = 2048;

// The cast checks nothing, so callers here test the drag for null before they come this far.
t_jdrag *as_drag(t_object *drag)
{
    return reinterpret_cast<t_jdrag *>(drag);
}

// A translated format filled with the arguments, in a buffer that holds
// them all whatever their length.
std::string format_tr(const char *format, const char *first, const char *second = "")
{
    // The extra 1024 bytes hold the terminator and leave room for a translation longer than the
    // format passed in, whose length is not known here.
    std::vector<char> buffer(std::strlen(format) + std::strlen(first) + std::strlen(second) + 1024);
    sprintf_tr(buffer.data(), format, first, second);
    return buffer.data();
}

// The description with its first "%s" replaced by the name.  Not a printf
// format: a dragged name already filled in may hold any "%".
std::string fill_description(const char *description, const char *name)
{
    // A null description gives an empty text.
    std::string text = description ? description : "";
    size_t at = text.find("%s");
    // The search runs once, so a "%s" inside the name stays as it is: "Read %s" with the name
    // "50%s.txt" gives "Read 50%s.txt".
    if (at != std::string::npos)
        text.replace(at, 2, name);
    return text;
}

// A box without a patcher counts as unlocked.
bool patcher_of_box_is_locked(t_object *box)
{
    t_object *patcher = jbox_get_patcher(box);
    return patcher && jpatcher_get_locked(patcher);
}

void add_connect_action(t_object *drag, t_object *box, t_symbol *message, const std::string &item)
{
    std::string text =
        format_tr("Connect a message box containing %s %s to this object", message->s_name, item.c_str());
    jdrag_add(drag, box, gensym("drag_jbox_connect"), text.c_str(), message);
}

// With no modifiers hook installed this gives 0: Option then reads as not held, and only
// d_forcemenu can bring up the menu.
long held_modifiers()
{
    const t_jdrag_hooks *hooks = jdrag_get_hooks();
    return hooks->modifiers ? hooks->modifiers() : 0;
}

// The result is never null, since choose_from_menu reads s_name from it directly. An object
// without "getname", or one that sets null, gives the empty symbol.
t_symbol *first_item_name(t_object *drag)
{
    t_symbol *name = gensym("");
    t_object *first = jdrag_getobject(drag, 0);
    if (first && zgetfn(first, gensym("getname")))
        object_method(first, gensym("getname"), &name);
    return name ? name : gensym("");
}

// The index of the action chosen from the menu, -1 when it was dismissed.
long choose_from_menu(t_object *drag)
{
    // A missing menu hook is treated like a dismissed menu. The -1 goes straight into
    // jdrag_getaction, and the drop does nothing only because jdrag_process_drop stops on a null
    // action.
    const t_jdrag_hooks *hooks = jdrag_get_hooks();
    if (!hooks->menu)
        return -1;
    const char *name = first_item_name(drag)->s_name;
    long count = jdrag_actioncount(drag);
    std::vector<t_jdrag_menu_entry> entries(static_cast<size_t>(count));
    for (long i = 0; i < count; i++) {
        t_dropaction *action = jdrag_getaction(drag, i);
        t_jdrag_menu_entry &entry = entries[static_cast<size_t>(i)];
        // The text passes through "%s" so that a "%" in a file name is not read as a format; text
        // too long for the entry is cut and still terminated.
        std::snprintf(entry.text, sizeof entry.text, "%s", fill_description(action->a_description, name).c_str());
        // The argument of an action is untyped. It is read as an attribute's symbol only for
        // "drag_applycolor", so another selector must not reach the cast below.
        entry.colored = action->a_selector == gensym("drag_applycolor") && action->a_object;
        entry.color = {0, 0, 0, 0};
        if (entry.colored)
            object_attr_getjrgba(action->a_object, static_cast<t_symbol *>(action->a_argument), &entry.color);
    }
    // The hook counts entries from 1 and gives 0 for a dismissed menu: an answer of 3 becomes
    // index 2, and 0 becomes -1.
    return hooks->menu(count, entries.data(), as_drag(drag)->d_globalx, as_drag(drag)->d_globaly) - 1;
}

// d_selectdropped is set again before each run, then the first dragged object may change it
// through the pointer. It is always object 0 that is asked, even when a later item is being run.
// jdrag_createobject reads the outcome, so this must come before the action's method.
void call_action(t_object *drag, t_object *target, t_object *view, t_dropaction *action, long item)
{
    as_drag(drag)->d_selectdropped = 1;
    t_object *first = jdrag_getobject(drag, 0);
    if (first && zgetfn(first, gensym("selectdropped")))
        object_method(first, gensym("selectdropped"), &as_drag(drag)->d_selectdropped);
    // The item index travels by value inside a pointer-sized argument, so the receiving method
    // must take it as an integer and not dereference it.
    object_method(target, action->a_selector, drag, reinterpret_cast<void *>(static_cast<intptr_t>(item)), view,
                  action->a_argument);
}

// Halves go up for negative values too, because floor is used and not truncation: 2.5 gives 3 and
// -2.5 gives -2. The tiny addend lifts values that fall just short of a half, so 2.49999999 also
// gives 3.
int32_t round_half_up(double v)
{
    return static_cast<int32_t>(std::floor(v + 0.5 + 1.5e-8));
}

} // namespace

void jdrag_object_add(t_object *drag, t_object *object, t_symbol *message)
{
    if (!drag || !message)
        return;
    std::string item = jdrag_getitemstring(drag, 0, 0, 0);
    std::string read = format_tr("Read %s into this object", item.c_str());
    // This action has no target of its own, while the connect action below names the box.
    jdrag_add(drag, nullptr, gensym("drag_newobj_message"), read.c_str(), message);
    t_object *box = nullptr;
    // The box is found through the object's "#B" entry. Connecting adds a box and a cord, so it is
    // offered only when the patcher is not locked; reading is offered either way.
    if (object && object_obex_lookup(object, gensym("#B"), &box) == KERNEL_ERR_NONE && box &&
        !patcher_of_box_is_locked(box))
        add_connect_action(drag, box, message, item);
}

// Does for a known box what jdrag_object_add does for an object, without the "#B" lookup, and
// names the message in the read action's text.
void jdrag_box_add(t_object *drag, t_object *box, t_symbol *message)
{
    if (!drag || !box || !message)
        return;
    std::string item = jdrag_getitemstring(drag, 0, 0, 0);
    std::string read = format_tr("Read %s into this object (using message %s)", item.c_str(), message->s_name);
    jdrag_add(drag, box, gensym("drag_jbox_message"), read.c_str(), message);
    if (!patcher_of_box_is_locked(box))
        add_connect_action(drag, box, message, item);
}

// Gives the rounded point that jdrag_process_drop stored, or 0, 0 for a null drag. Both result
// pointers must be valid.
void jdrag_getlocation(t_object *drag, t_object *, double *x, double *y)
{
    *x = drag ? as_drag(drag)->d_dropx : 0;
    *y = drag ? as_drag(drag)->d_dropy : 0;
}

// Only the pointer is stored, so the box must stay alive until jdrag_createobject uses and clears
// it.
void jdrag_setboxlocation(t_object *drag, t_object *box)
{
    if (drag)
        as_drag(drag)->d_boxlocation = box;
}

void jdrag_process_drop(t_object *drag, t_object *target, t_object *view, t_symbol *, double x, double y)
{
    if (!drag || !target)
        return;
    long count = jdrag_actioncount(drag);
    // The point is stored before any action runs, since the action's method reads it back through
    // jdrag_getlocation or jdrag_createobject.
    as_drag(drag)->d_dropx = round_half_up(x);
    as_drag(drag)->d_dropy = round_half_up(y);
    bool option = (held_modifiers() & kOptionKey) != 0;
    // A drag from another application leaves it in front: the menu must
    // come up over this one.
    if (option)
        sysprocess_activate(sysprocess_getcurrentid());
    // Action 0 is the default. It runs without a question when there is a single action, or when
    // neither Option nor d_forcemenu asks for the menu.
    long chosen = 0;
    if (count >= 2 && (option || as_drag(drag)->d_forcemenu))
        chosen = choose_from_menu(drag);
    t_dropaction *action = jdrag_getaction(drag, chosen);
    if (!action)
        return;
    // The item count is read once, before the first run. An iterated action on three items gets
    // indexes 0, 1 and 2; any other action runs once with index 0.
    long runs = action->a_iterated ? jdrag_itemcount(drag) : 1;
    for (long item = 0; item < runs; item++)
        call_action(drag, target, view, action, item);
}

t_object *jdrag_createobject(t_object *drag, t_object *view, t_dictionary *box, long itemindex)
{
    if (!drag || !view || !box)
        return nullptr;
    t_jdrag *x = as_drag(drag);
    // Boxes from several items step down and right: a drop at 100, 80 puts item 2 at 150, 130.
    double offset = 25.0 * static_cast<double>(itemindex);
    double px = x->d_dropx + offset, py = x->d_dropy + offset;
    long flags = kBringToFront;
    // Near a chosen box the start is 40 above its top left corner: a box at 200, 120 puts item 1
    // at 225, 105.
    if (x->d_boxlocation) {
        t_rect near = {};
        jbox_get_rect_for_view(x->d_boxlocation, view, &near);
        px = near.x + offset;
        py = near.y + offset - 40;
        // The chosen box serves one creation only. An action making several boxes must call
        // jdrag_setboxlocation before each, or the later ones go back to the drop point.
        x->d_boxlocation = nullptr;
        flags |= kAvoidOthers;
    }
    // A dictionary that brings its own patching_rect keeps it, and the position worked out above
    // is not used.
    if (!dictionary_hasentry(box, gensym("patching_rect"))) {
        t_atom position[2];
        atom_setfloat(position, px);
        atom_setfloat(position + 1, py);
        dictionary_appendatoms(box, gensym("patching_position"), 2, position);
    }
    if (x->d_selectdropped)
        flags |= kSelectInView | kRecordRecent;
    t_object *patcher = patcherview_get_patcher(view);
    t_object *controller = patcher ? jpatcher_get_controller(patcher) : nullptr;
    // The dictionary is used up here as well: without a controller it is freed at once, otherwise
    // it goes with the wrapper that jpatchercontroller_createobject frees. The caller must not
    // touch it afterwards.
    if (!controller) {
        object_free(box);
        return nullptr;
    }
    jpatchercontroller_setpatcherview(controller, view);
    jpatchercontroller_begintransaction_localized(controller, gensym("insertobject"));
    t_object *made = jpatchercontroller_createobject(controller, box, flags);
    jpatchercontroller_setpatcherview(controller, nullptr);
    // The dragged object hears of its new box before the transaction closes, so edits it makes in
    // answer fall inside the same transaction.
    t_object *source = jdrag_getobject(drag, itemindex);
    if (made && source && zgetfn(source, gensym("dragobjectcreated")))
        object_method(source, gensym("dragobjectcreated"), made);
    jpatchercontroller_endtransaction(controller);
    return made;
}

t_object *jdrag_createnewobj(t_object *drag, t_object *view, const char *classname, const char *args, long itemindex)
{
    t_dictionary *d = dictionary_sprintf("@vylclass newobj");
    if (!d)
        return nullptr;
    std::string text = std::string(classname ? classname : "") + " " + (args ? args : "");
    // The text is appended as a plain string and not put into the format above, so a "%" or "@" in
    // the arguments is not parsed. "metro" with "500" gives "metro 500".
    dictionary_appendstring(d, gensym("text"), text.c_str());
    return jdrag_createobject(drag, view, d, itemindex);
}

t_object *jdrag_createmessage(t_object *drag, t_object *view, t_symbol *message, long argc, t_atom *argv,
                              long itemindex)
{
    t_dictionary *d = dictionary_sprintf("@vylclass message");
    if (!d)
        return nullptr;
    std::string text = std::string(message ? message->s_name : "") + " ";
    if (argc > 0 && argv) {
        // A null pointer and zero size ask atom_gettext to allocate the text, which this method
        // then owns and frees. If the conversion fails, the box is still made, with the message
        // name alone.
        long size = 0;
        char *written = nullptr;
        if (atom_gettext(argc, argv, &size, &written, ATOM_GETTEXT_PRECISION_2) == KERNEL_ERR_NONE && written)
            text += written;
        sysmem_freeptr(written);
    }
    dictionary_appendstring(d, gensym("text"), text.c_str());
    return jdrag_createobject(drag, view, d, itemindex);
}
