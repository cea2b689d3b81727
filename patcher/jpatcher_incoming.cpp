/*
 * What the patcher does with the notifications it receives: from itself
 * (the controller changed one of its attributes), from its project and
 * from its views.  The patcher attaches to itself when it is made; the
 * object-defaults store and styles reach it here once they land.
 */
#include "jpatcher_messages.h"
#include "paste_reads.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/jstyle.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

namespace vyl::patcher {
namespace {

t_symbol *sym(const char *text)
{
    // gensym answers the same symbol for the same text, so names can be compared by pointer.
    return gensym(text);
}

t_symbol *attribute_name(void *data)
{
    // With attr_modified the data is the attribute object, which is asked for its name; null data
    // gives a null name.
    auto *attr = static_cast<t_object *>(data);
    return attr ? static_cast<t_symbol *>(object_method(attr, sym("getname"))) : nullptr;
}

void from_itself(t_jpatcher *x, t_symbol *message, void *data)
{
    // This test stands apart from the chain below: a changed attribute drops the paste reads
    // first, and the branches then still see the same message.
    if (message == _sym_(attr_modified))
        PasteReads::forget_all();
    if (message == sym("patcherattrchange")) {
        // Here the data is the attribute's name as a symbol, not an attribute object as in the
        // attr_modified branches.
        if (static_cast<t_symbol *>(data) == sym("enabletransparentbgwithtitlebar"))
            jpatcher_patchernotify(&x->p_ob, sym("bgcolor"));
        jpatcher_redraw(&x->p_ob);
    } else if (message == sym("attr_modified") && attribute_name(data) == sym("title")) {
        if (t_object *view = jpatcher_get_firstview(&x->p_ob))
            object_method(view, sym("commandupdate"));
    } else if (message == sym("attr_modified") && object_attr_isstyleattr(&x->p_ob, attribute_name(data))) {
        // Cords without a colour of their own paint in the patcher's.
        if (attribute_name(data) == sym("patchlinecolor"))
            jpatcher_updatelines(&x->p_ob);
        jpatcher_style_attrchanged(&x->p_ob, attribute_name(data));
    }
}

bool is_font_attribute(t_symbol *name)
{
    return name == sym("textjustification") || name == sym("fontface") || name == sym("fontsize") ||
           name == sym("fontname");
}

bool from_a_view(t_jpatcher *x, t_object *sender)
{
    for (t_object *view : list_items(x->p_views))
        if (view == sender)
            return true;
    return false;
}

void from_a_view(t_jpatcher *x, t_symbol *message)
{
    // With fewer than two views neither message touches p_dragging.
    if (linklist_getsize(x->p_views) < 2)
        return;
    if (message == sym("startdrag"))
        x->p_dragging = 1;
    else if (message == sym("enddrag"))
        x->p_dragging = 0;
}

} // namespace

void msg_notify(t_jpatcher *x, t_symbol *, t_symbol *message, t_object *sender, void *data)
{
    // The defaults get the first look at each message; what they take goes no further.
    if (!message || defaults_notify(x, message, sender, data))
        return;
    if (sender == &x->p_ob) {
        // Reached because attach_to_itself makes the patcher a client of its own notifications.
        from_itself(x, message, data);
    } else if (sender && message == _sym_(free) && obtrusive_errors_forget(x, sender)) {
        return;
    } else if (message == sym("param_valuechanged")) {
        snapshots_devalidate(x);
    } else if (sender && sender == x->p_project && message == _sym_(free)) {
        // The project is going away, so the pointer and the ownership mark are cleared together; a
        // later use of either would concern a freed object.
        object_detach_byptr(x, sender);
        x->p_project = nullptr;
        x->p_ownsproject = 0;
    } else if (sender && x->p_views && from_a_view(x, sender)) {
        from_a_view(x, message);
    }
}

void attach_to_itself(t_jpatcher *x)
{
    object_attach_byptr(x, x);
}

} // namespace vyl::patcher

void jpatcher_style_attrchanged(t_object *patcher, t_symbol *attribute)
{
    using namespace vyl::patcher;
    bool font = is_font_attribute(attribute);
    // The next box is read from this one only after its object was called, so a fontchanged method
    // must not free its own box.
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box)) {
        t_object *object = jbox_get_object(box);
        // Objects without a fontchanged method are passed over, but their boxes are redrawn all
        // the same.
        if (font && object && zgetfn(object, sym("fontchanged")))
            object_method(object, sym("fontchanged"), attribute);
        jbox_redraw(reinterpret_cast<t_jbox *>(box));
    }
}
