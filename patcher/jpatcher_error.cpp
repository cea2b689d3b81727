/*
 * Error banners: the grave errors a patcher shows in the message bar of
 * its window, oldest first, one entry per text.  An entry goes to the
 * patcher whose view is the visible framed one (an enclosing patcher's
 * window for a patcher shown in a box); with no such view the text is an
 * ordinary error of its object.  Dismissing an entry tells its owner
 * "errordismissed" with the entry's parameter.  The patcher attaches to
 * the objects its entries name, so an object freed meanwhile reads as
 * null and never as a dangling pointer.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "jpatcher_messages.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/jpatcher_error.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

using namespace vyl::patcher;

struct Entry {
    t_object *object; // not owned
    t_object *owner;  // not owned; hears "errordismissed"
    t_atom_long param;
    std::string message, linktext, hyperlink;
    t_symbol *dontshowid;
};

using Entries = std::vector<Entry>;

Entries *entries_of(t_jpatcher *x, bool make)
{
    if (!x->p_obtrusiveerrors && make)
        x->p_obtrusiveerrors = new Entries;
    return static_cast<Entries *>(x->p_obtrusiveerrors);
}

const Entry *entry_at(t_object *patcher, long index)
{
    t_jpatcher *x = as_patcher(patcher);
    Entries *list = x ? entries_of(x, false) : nullptr;
    if (!list || index < 0 || index >= static_cast<long>(list->size()))
        return nullptr;
    return &(*list)[static_cast<size_t>(index)];
}

bool names(const Entries &list, t_object *object)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Entry &e) { return e.object == object || e.owner == object; });
}

/* Heard "free" from each object an entry names, once per object.  An
   object that cannot be watched (one on its way out, whose free has begun:
   it can no longer be registered, so its end would not be heard) is not
   named at all: the entry reads null, as for an object freed later. */
t_object *watched(t_jpatcher *x, const Entries &list, t_object *object)
{
    if (!object || object == &x->p_ob || names(list, object))
        return object;
    object_attach_byptr_register(x, object, _sym_(nobox));
    t_symbol *name_space = nullptr, *name = nullptr;
    return object_findregisteredbyptr(&name_space, &name, object) == KERNEL_ERR_NONE ? object : nullptr;
}

void unwatch(t_jpatcher *x, const Entries &list, t_object *object)
{
    if (object && object != &x->p_ob && !names(list, object))
        object_detach_byptr(x, object);
}

/* The patcher that shows the banner: the nearest patcher, this one or
   one enclosing it, with a visible view in a window frame. */
t_object *receiving_patcher(t_object *patcher, t_object **view)
{
    *view = jpatcher_getview(patcher, 7);
    if (!*view)
        return nullptr;
    for (t_object *p = patcher; p; p = jpatcher_getparentpatcher(p))
        if (jpatcher_getview(p, 3) == *view)
            return p;
    return nullptr;
}

/* Takes the entry out and tells its owner; the list may change meanwhile. */
void dismiss(t_jpatcher *x, size_t index)
{
    Entries &list = *entries_of(x, false);
    Entry entry = list[index];
    list.erase(list.begin() + static_cast<long>(index));
    unwatch(x, list, entry.object);
    if (entry.owner != entry.object)
        unwatch(x, list, entry.owner);
    if (entry.owner)
        object_method(entry.owner, gensym("errordismissed"), reinterpret_cast<void *>(entry.param));
}

void msg_error(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    long size = 0;
    char *text = nullptr;
    if (argc > 0 && atom_gettext(argc, argv, &size, &text, 0) == KERNEL_ERR_NONE && text)
        jpatcher_error_obtrusive(&x->p_ob, nullptr, text, nullptr, nullptr, nullptr);
    sysmem_freeptr(text);
}

void msg_errorwithlink(t_jpatcher *x, t_symbol *, long argc, t_atom *argv)
{
    if (argc < 1)
        return;
    long size = 0;
    char *text = nullptr, *link = nullptr;
    if (argc > 1)
        atom_gettext(argc - 1, argv, &size, &text, 0);
    size = 0;
    atom_gettext(1, argv + argc - 1, &size, &link, 0);
    jpatcher_error_obtrusive(&x->p_ob, nullptr, text ? text : "", link, nullptr, nullptr);
    sysmem_freeptr(text);
    sysmem_freeptr(link);
}

} // namespace

void jpatcher_error_obtrusive_owner(t_object *patcher, t_object *object, const char *text, t_object *owner,
                                    t_atom_long param, const char *linktext, const char *hyperlink,
                                    t_symbol *dontshowid)
{
    if (!text)
        return;
    t_object *view = nullptr;
    t_jpatcher *x = as_patcher(receiving_patcher(patcher, &view));
    if (!x) {
        object_error(object, "%s", text);
        // Nothing will show the entry, so nothing would ever dismiss it:
        // an owner waiting for that (outlets silenced by an overflow)
        // would wait for ever.
        if (owner)
            object_method(owner, gensym("errordismissed"), reinterpret_cast<void *>(param));
        return;
    }
    Entries &list = *entries_of(x, true);
    if (std::any_of(list.begin(), list.end(), [&](const Entry &e) { return e.message == text; }))
        return;
    object = watched(x, list, object);
    owner = watched(x, list, owner);
    list.push_back({object, owner, param, text, linktext ? linktext : "", hyperlink ? hyperlink : "", dontshowid});
    jpatcher_patchernotify(&x->p_ob, gensym("obtrusiveerror"));
    object_method(view, gensym("vis"));
}

void jpatcher_error_obtrusive(t_object *patcher, t_object *object, const char *text, const char *linktext,
                              const char *hyperlink, t_symbol *dontshowid)
{
    jpatcher_error_obtrusive_owner(patcher, object, text, nullptr, 0, linktext, hyperlink, dontshowid);
}

long jpatcher_get_obtrusiveerror(t_object *patcher, long index, t_object **object, const char **text, t_object **owner,
                                 t_atom_long *param, const char **linktext, const char **hyperlink,
                                 t_symbol **dontshowid)
{
    if (object)
        *object = nullptr;
    if (text)
        *text = nullptr;
    const Entry *entry = entry_at(patcher, index);
    if (!entry)
        return -1;
    if (object)
        *object = entry->object;
    if (text)
        *text = entry->message.c_str();
    if (owner)
        *owner = entry->owner;
    if (param)
        *param = entry->param;
    if (linktext)
        *linktext = entry->linktext.c_str();
    if (hyperlink)
        *hyperlink = entry->hyperlink.c_str();
    if (dontshowid)
        *dontshowid = entry->dontshowid;
    return 0;
}

long jpatcher_clear_obtrusiveerror(t_object *patcher, long index)
{
    if (!entry_at(patcher, index))
        return -1;
    t_jpatcher *x = as_patcher(patcher);
    dismiss(x, static_cast<size_t>(index));
    jpatcher_patchernotify(patcher, gensym("obtrusiveerror"));
    return 0;
}

void jpatcher_clearall_obtrusiveerrors(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !x->p_obtrusiveerrors)
        return;
    while (!entries_of(x, false)->empty())
        jpatcher_clear_obtrusiveerror(patcher, 0);
    delete entries_of(x, false);
    x->p_obtrusiveerrors = nullptr;
}

long jpatcher_count_obtrusiveerrors(t_object *patcher)
{
    t_jpatcher *x = as_patcher(patcher);
    Entries *list = x ? entries_of(x, false) : nullptr;
    return list ? static_cast<long>(list->size()) : 0;
}

void jpatcher_obtrusiveerror_linkclicked(t_object *, long, const char *link)
{
    static const std::string scheme = "vyl:";
    t_object *app = gensym("vyl")->s_thing;
    if (!link || !app || std::string(link).compare(0, scheme.size(), scheme) != 0)
        return;
    long count = 0;
    t_atom *atoms = nullptr;
    if (atom_setparse(&count, &atoms, link + scheme.size()) == KERNEL_ERR_NONE && count > 0 &&
        atom_gettype(atoms) == ATOMTYPE_SYM)
        object_method_typed(app, atom_getsym(atoms), count - 1, atoms + 1, nullptr);
    if (atoms)
        sysmem_freeptr(atoms);
}

bool vyl::patcher::get_obtrusive_error(t_object *patcher, long index, ObtrusiveError &out)
{
    const Entry *entry = entry_at(patcher, index);
    if (!entry)
        return false;
    out = {entry->object, entry->message, entry->linktext, entry->hyperlink, entry->dontshowid};
    return true;
}

namespace vyl::patcher {

void clear_obtrusive_errors(t_object *patcher)
{
    jpatcher_clearall_obtrusiveerrors(patcher);
}

bool obtrusive_errors_forget(t_jpatcher *x, t_object *sender)
{
    Entries *list = entries_of(x, false);
    if (!list || !names(*list, sender))
        return false;
    for (Entry &entry : *list) {
        if (entry.object == sender)
            entry.object = nullptr;
        if (entry.owner == sender)
            entry.owner = nullptr;
    }
    object_detach_byptr(x, sender);
    return true;
}

void errors_addmessages(t_class *c)
{
    class_addmethod(c, as_method(msg_error), "error", ATOMTYPE_GIMME, 0);
    class_addmethod(c, as_method(msg_errorwithlink), "errorwithlink", ATOMTYPE_GIMME, 0);
}

} // namespace vyl::patcher
