/*
 * The one drag of the system: its classes, its items and offered actions,
 * the text that names it in the toolkit's drag description, role tests
 * and item names.
 */
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "vyl/attr_args.h"
#include "vyl/attribute.h"
#include "vyl/class.h"
#include "vyl/fileformat.h"
#include "vyl/internal/jdrag.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/types.h"
#include "vyl/linklist.h"
#include "vyl/memory.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/path_names.h"
#include "vyl/pathobject.h"
#include "vyl/symbol.h"

namespace {

t_class *s_drag_class = nullptr;
t_class *s_item_class = nullptr;
t_class *s_action_class = nullptr;
t_jdrag *s_drag = nullptr;
t_jdrag_hooks s_hooks = {};

// Shared by every drag: callers copy what they keep before the next call.
char s_dragtext[256];
char s_itemtext[2048];

t_jdrag *as_drag(t_object *drag)
{
    return reinterpret_cast<t_jdrag *>(drag);
}

void item_free(t_dragitem *x)
{
    if (!x->i_object || (x->i_flags & (DRAGITEM_SOURCE_KEEPS | DRAGITEM_KEPT)))
        return;
    if (x->i_flags & DRAGITEM_MEMORY)
        sysmem_freeptr(x->i_object);
    else
        object_free(x->i_object);
}

void action_free(t_dropaction *x)
{
    sysmem_freeptr(x->a_description);
}

void drag_free(t_jdrag *x)
{
    object_free(x->d_items);
    object_free(x->d_actions);
    if (s_drag == x)
        s_drag = nullptr;
}

void *drag_getobject_method(t_object *drag, long n)
{
    return jdrag_getobject(drag, n);
}

void *drag_matchdragrole_method(t_object *drag, t_symbol *role, long flags)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(jdrag_matchdragrole(drag, role, flags)));
}

void drag_setglobalcoords_method(t_object *drag, long x, long y)
{
    jdrag_setglobalcoords(drag, x, y);
}

t_dragitem *item_at(t_object *drag, long n)
{
    if (!drag || n < 0)
        return nullptr;
    return static_cast<t_dragitem *>(linklist_getindex(as_drag(drag)->d_items, n));
}

// The name an item's object answers to "getname", or null.
t_symbol *item_name(t_dragitem *item)
{
    if (!item || !item->i_object || !zgetfn(item->i_object, gensym("getname")))
        return nullptr;
    t_symbol *name = nullptr;
    object_method(item->i_object, gensym("getname"), &name);
    return name;
}

// The first atom of the object's "dragrole" value; false without one.
bool item_role(t_object *object, t_atom *role)
{
    long count = 0;
    t_atom *values = nullptr;
    bool found = object_attr_getvalueof(object, gensym("dragrole"), &count, &values) == KERNEL_ERR_NONE && count > 0;
    if (found)
        *role = values[0];
    sysmem_freeptr(values);
    return found;
}

void new_lists(t_jdrag *x)
{
    x->d_items = linklist_new();
    x->d_actions = linklist_new();
}

void append_action(t_object *drag, t_object *object, t_symbol *selector, const char *description, void *argument,
                   char iterated)
{
    if (!drag)
        return;
    auto *action = static_cast<t_dropaction *>(object_alloc(s_action_class));
    action->a_drag = as_drag(drag);
    size_t length = description ? std::strlen(description) : 0;
    action->a_description = sysmem_newptrclear(static_cast<t_ptr_size>(length + 1));
    if (length)
        std::memcpy(action->a_description, description, length);
    action->a_selector = selector;
    action->a_object = object;
    action->a_argument = argument;
    action->a_iterated = iterated;
    linklist_append(as_drag(drag)->d_actions, action);
}

// The last path component of a name whose folder cannot be resolved.
void file_name_part(const char *name, char *out)
{
    t_pathid folder = 0;
    if (path_frompathname(name, &folder, out) == 0 && out[0])
        return;
    const char *slash = std::strrchr(name, '/');
    std::snprintf(out, MAX_PATH_CHARS, "%s", slash ? slash + 1 : name);
}

} // namespace

void jdrag_set_hooks(const t_jdrag_hooks *hooks)
{
    s_hooks = hooks ? *hooks : t_jdrag_hooks{};
}

const t_jdrag_hooks *jdrag_get_hooks()
{
    return &s_hooks;
}

void jdrag_initclass()
{
    if (s_drag_class)
        return;
    t_class *c = class_new("jdrag", nullptr, as_method(drag_free), sizeof(t_jdrag), nullptr, 0, 0);
    class_addmethod(c, as_method(drag_setglobalcoords_method), "setglobalcoords", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(drag_matchdragrole_method), "matchdragrole", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(drag_getobject_method), "getobject", ATOMTYPE_CANT, 0);
    class_addattr(c, attr_offset_new("forcemenu", gensym("char"), 0, nullptr, nullptr, offsetof(t_jdrag, d_forcemenu)));
    class_register(gensym("nobox"), c);
    s_drag_class = c;
    s_item_class = class_new("dragitem", nullptr, as_method(item_free), sizeof(t_dragitem), nullptr, 0, 0);
    s_action_class = class_new("dropaction", nullptr, as_method(action_free), sizeof(t_dropaction), nullptr, 0, 0);
}

void jdrag_reinitialize(t_object *drag)
{
    t_jdrag *x = as_drag(drag);
    object_free(x->d_items);
    object_free(x->d_actions);
    new_lists(x);
    x->d_identity = nullptr;
    x->d_forcemenu = 0;
}

t_object *jdrag_new()
{
    jdrag_initclass();
    if (!s_drag) {
        s_drag = static_cast<t_jdrag *>(object_alloc(s_drag_class));
        new_lists(s_drag);
        s_drag->d_selectdropped = 1;
        return &s_drag->d_ob;
    }
    jdrag_reinitialize(&s_drag->d_ob);
    return &s_drag->d_ob;
}

t_object *jdrag_current()
{
    return s_drag ? &s_drag->d_ob : nullptr;
}

t_object *jdrag_newhash(t_symbol *identity, long *isnew)
{
    if (s_drag && s_drag->d_identity == identity && identity) {
        *isnew = 0;
        return &s_drag->d_ob;
    }
    t_object *drag = jdrag_new();
    as_drag(drag)->d_identity = identity;
    *isnew = 1;
    return drag;
}

void jdrag_additem(t_object *drag, t_object *object, long flags)
{
    if (!drag)
        return;
    auto *item = static_cast<t_dragitem *>(object_alloc(s_item_class));
    item->i_object = object;
    item->i_flags = flags;
    linklist_append(as_drag(drag)->d_items, item);
}

void jdrag_addsource(t_object *drag, t_object *object, long)
{
    jdrag_additem(drag, object, DRAGITEM_SOURCE_KEEPS);
}

const char *jdrag_tostring(t_object *drag)
{
    std::snprintf(s_dragtext, sizeof s_dragtext, "%p", static_cast<void *>(drag));
    return s_dragtext;
}

t_object *jdrag_fromstring(const char *text)
{
    // Only the address of the one live drag is accepted, and it is compared
    // before anything is read there: a stale or foreign text names nothing.
    void *address = nullptr;
    if (!s_drag || !text || std::sscanf(text, "%p", &address) != 1 || address != s_drag)
        return nullptr;
    if (s_drag->d_ob.o_magic != OB_MAGIC || object_classname(s_drag) != gensym("jdrag"))
        return nullptr;
    return &s_drag->d_ob;
}

long jdrag_itemcount(t_object *drag)
{
    return drag ? static_cast<long>(linklist_getsize(as_drag(drag)->d_items)) : 0;
}

t_object *jdrag_getobject(t_object *drag, long n)
{
    t_dragitem *item = item_at(drag, n);
    return item ? item->i_object : nullptr;
}

const char *jdrag_getitemstring(t_object *drag, long n, long quote, long size)
{
    s_itemtext[0] = 0;
    t_symbol *name = item_name(item_at(drag, n));
    if (!name || !name->s_name[0])
        return s_itemtext;
    if (!quote) {
        std::snprintf(s_itemtext, sizeof s_itemtext, "%s", name->s_name);
        return s_itemtext;
    }
    long limit = size > 0 && size < static_cast<long>(sizeof s_itemtext) ? size : static_cast<long>(sizeof s_itemtext);
    jdrag_quotename(name->s_name, s_itemtext, limit);
    return s_itemtext;
}

void jdrag_quotename(const char *name, char *out, long size)
{
    // Escaped and quoted as the message-text writer does, so that a name
    // holding a blank, ";", ",", "$1" or a double quote reads back as the
    // one symbol it is wherever the text is parsed.
    std::vector<char> token(32768);
    if (!slash(token.data(), name))
        std::snprintf(token.data(), token.size(), "%s", name);
    requote(token.data());
    if (size > 0)
        std::snprintf(out, static_cast<size_t>(size), "%s", token.data());
}

t_symbol *jdrag_getitemsymbol(t_object *drag, long n)
{
    char name[MAX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", jdrag_getitemstring(drag, n, 0, 0));
    short kind = 0;
    if (path_namehasseparators(name, &kind)) {
        char part[MAX_PATH_CHARS];
        file_name_part(name, part);
        std::snprintf(name, sizeof name, "%s", part);
    }
    if (s_hooks.patcher_types) {
        uint32_t types[64];
        short count = 0;
        s_hooks.patcher_types(types, &count);
        fileformat_stripsuffix(name, types, count);
    }
    return gensym(name);
}

t_kernel_err jdrag_attribute_getnames(t_object *drag, long *count, t_atom **names)
{
    long n = jdrag_itemcount(drag);
    *count = n;
    *names = reinterpret_cast<t_atom *>(sysmem_newptrclear(static_cast<t_ptr_size>((n ? n : 1) * sizeof(t_atom))));
    for (long i = 0; i < n; i++) {
        t_symbol *name = item_name(item_at(drag, i));
        atom_setsym(*names + i, name ? name : gensym(""));
    }
    return KERNEL_ERR_NONE;
}

long jdrag_matchdragrole(t_object *drag, t_symbol *role, long flags)
{
    t_atom wanted;
    atom_setsym(&wanted, role);
    long matched = 0;
    for (long i = 0, n = jdrag_itemcount(drag); i < n; i++) {
        t_object *object = jdrag_getobject(drag, i);
        if (!object)
            continue;
        t_atom found;
        bool has = item_role(object, &found);
        if (flags & 1) {
            if (has && atom_equal(&found, &wanted))
                return 1;
            continue;
        }
        if (!has)
            return 0;
        matched = atom_equal(&found, &wanted) ? 1 : 0;
        if (!matched)
            return 0;
    }
    return matched;
}

void jdrag_setglobalcoords(t_object *drag, long x, long y)
{
    as_drag(drag)->d_globalx = static_cast<int32_t>(x);
    as_drag(drag)->d_globaly = static_cast<int32_t>(y);
}

long jdrag_actioncount(t_object *drag)
{
    return drag ? static_cast<long>(linklist_getsize(as_drag(drag)->d_actions)) : 0;
}

void jdrag_clearactions(t_object *drag)
{
    object_free(jdrag_swapactions(drag, linklist_new()));
}

t_linklist *jdrag_swapactions(t_object *drag, t_linklist *actions)
{
    t_linklist *previous = as_drag(drag)->d_actions;
    as_drag(drag)->d_actions = actions;
    return previous;
}

t_dropaction *jdrag_getaction(t_object *drag, long n)
{
    if (!drag || n < 0)
        return nullptr;
    return static_cast<t_dropaction *>(linklist_getindex(as_drag(drag)->d_actions, n));
}

void jdrag_add(t_object *drag, t_object *object, t_symbol *selector, const char *description, void *argument)
{
    append_action(drag, object, selector, description, argument, 0);
}

void jdrag_add_iterated(t_object *drag, t_object *object, t_symbol *selector, const char *description, void *argument)
{
    append_action(drag, object, selector, description, argument, 1);
}
