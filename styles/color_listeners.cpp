/*
 * Colour listeners: at most one per client object, kept in the client's
 * extension record, attached to the named-colour table.  A listener maps
 * colour ids to the set of the owner's attributes that follow that colour;
 * on "color_modified" it sets each of them to the colour's on colour (the
 * off colour never reaches linked attributes).  The extension record owns
 * the listener, so it goes with its client.
 */
#include "vyl/internal/jcolor.h"

#include "vyl/attr_args.h"
#include "vyl/class.h"
#include "vyl/hashtab.h"
#include "vyl/memory.h"
#include "vyl/obex.h"
#include "vyl/object.h"
#include "vyl/registration.h"
#include "vyl/symbol.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/types.h"

namespace {

struct t_jcolorlistener {
    t_object ob;
    t_object *owner;
    t_hashtab *ids; // colour id -> table of attribute names (value 1)
};

t_class *s_listener_class = nullptr;

t_symbol *listener_key()
{
    return gensym("#jcolorlistener");
}

t_object *id_table()
{
    return gensym("jcolor_id2color")->s_thing;
}

t_kernel_err set_attr_to(t_object *owner, t_symbol *attrname, const t_jrgba &c)
{
    float values[4] = {static_cast<float>(c.red), static_cast<float>(c.green), static_cast<float>(c.blue),
                       static_cast<float>(c.alpha)};
    return object_attr_setfloat_array(owner, attrname, 4, values);
}

void *listener_new(t_object *owner)
{
    auto *x = static_cast<t_jcolorlistener *>(object_alloc(s_listener_class));
    if (!x)
        return nullptr;
    x->owner = owner;
    x->ids = hashtab_new(0);
    if (t_object *table = id_table())
        object_attach_byptr_register(x, table, _sym_(nobox));
    return x;
}

void listener_free(t_jcolorlistener *x)
{
    if (t_object *table = id_table())
        object_detach_byptr(x, table);
    object_free(x->ids);
}

void listener_notify(t_jcolorlistener *x, t_symbol *, t_symbol *msg, void *, void *data)
{
    auto *id = static_cast<t_symbol *>(data);
    t_object *found = nullptr;
    if (msg != gensym("color_modified") || !id || hashtab_lookup(x->ids, id, &found) != KERNEL_ERR_NONE)
        return;
    t_jrgba on;
    if (jcolor_getcolor(id, &on, nullptr) != 0)
        return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    hashtab_getkeys(reinterpret_cast<t_hashtab *>(found), &count, &names);
    for (t_atom_long i = 0; i < count; ++i)
        set_attr_to(x->owner, names[i], on);
    sysmem_freeptr(names);
}

t_object *listener_of(t_object *client)
{
    t_object *found = nullptr;
    if (object_obex_lookup(client, listener_key(), &found) == KERNEL_ERR_NONE && found)
        return found;
    auto *made = static_cast<t_object *>(listener_new(client));
    if (made)
        object_obex_store(client, listener_key(), made);
    return made;
}

} // namespace

void jcolorlistener_initclass(void)
{
    if (s_listener_class)
        return;
    t_class *c = class_new("jcolorlistener", nullptr, as_method(listener_free), sizeof(t_jcolorlistener), nullptr, 0);
    class_addmethod(c, as_method(listener_notify), "notify", ATOMTYPE_CANT, 0);
    class_register(_sym_(nobox), c);
    s_listener_class = c;
}

void jcolorlistener_link(t_object *listener, t_symbol *id, t_symbol *attrname)
{
    auto *x = reinterpret_cast<t_jcolorlistener *>(listener);
    if (!x || !id || !attrname)
        return;
    t_object *found = nullptr;
    if (hashtab_lookup(x->ids, id, &found) != KERNEL_ERR_NONE || !found) {
        t_hashtab *names = hashtab_new(0);
        hashtab_readonly(names, 1);
        found = &names->ob;
        hashtab_store(x->ids, id, found);
    }
    hashtab_storelong(reinterpret_cast<t_hashtab *>(found), attrname, 1);
}

t_kernel_err jcolor_linkcolor(t_object *client, t_symbol *id, t_symbol *attrname)
{
    if (!client || !s_listener_class)
        return KERNEL_ERR_GENERIC;
    t_object *listener = listener_of(client);
    if (!listener)
        return KERNEL_ERR_GENERIC;
    jcolorlistener_link(listener, id, attrname);
    // An id that names no colour yet leaves the attribute as it is; it
    // follows once the colour is defined.
    t_jrgba now;
    if (jcolor_getcolor(id, &now, nullptr) != 0)
        return KERNEL_ERR_NONE;
    return set_attr_to(client, attrname, now);
}
