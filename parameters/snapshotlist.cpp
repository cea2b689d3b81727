/*
 * The snapshot list of a client (a top-level patcher): the record the
 * snapshot layer keeps for it, with its name, the client's class name,
 * the payload types it accepts and whether the client's state still
 * matches its current snapshot, which the client shows as its instance
 * attribute "snapshotvalid".  No snapshots are taken or stored yet: a
 * document's saved snapshots stay in the document as it was read.
 */
#include "vyl/internal/snapshotlist.h"

#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

struct t_snapshotlist {
    t_object ob;
    t_object *client;               /* not owned */
    t_symbol *name;                 /* "snapshotlist" */
    t_symbol *classname;            /* the client's */
    std::vector<t_symbol *> *types; /* the accepted payload types, "list" left out */
    char valid;
};

t_class *s_class = nullptr;

t_symbol *sym_key()
{
    static t_symbol *const s = gensym("snapshotlist");
    return s;
}

t_snapshotlist *list_of(t_object *client)
{
    t_object *found = nullptr;
    if (!client || object_obex_lookup(client, sym_key(), &found) != KERNEL_ERR_NONE || !found)
        return nullptr;
    return object_class(found) == s_class ? reinterpret_cast<t_snapshotlist *>(found) : nullptr;
}

t_kernel_err valid_get(t_object *client, t_object *, long *count, t_atom **atoms)
{
    t_snapshotlist *x = list_of(client);
    char alloc = 0;
    if (!x || atom_alloc(count, atoms, &alloc) != KERNEL_ERR_NONE)
        return KERNEL_ERR_GENERIC;
    atom_setlong(*atoms, x->valid);
    *count = 1;
    return KERNEL_ERR_NONE;
}

t_kernel_err valid_set(t_object *client, t_object *, long count, t_atom *atoms)
{
    t_snapshotlist *x = list_of(client);
    if (!x || count != 1 || !atoms)
        return KERNEL_ERR_GENERIC;
    x->valid = atom_getlong(atoms) ? 1 : 0;
    return KERNEL_ERR_NONE;
}

void add_valid_attribute(t_object *client)
{
    t_object *attr = attribute_new("snapshotvalid", _sym_(char), 0, as_method(valid_get), as_method(valid_set));
    if (!attr || object_addattr(client, attr) != KERNEL_ERR_NONE)
        return;
    object_attr_addattr_parse(client, "snapshotvalid", "default", _sym_(long), 0, "1");
    object_attr_addattr_parse(client, "snapshotvalid", "invisible", _sym_(long), 0, "1");
}

void snapshotlist_free(t_snapshotlist *x)
{
    delete x->types;
    x->types = nullptr;
    if (x->client && list_of(x->client) == x)
        object_obex_chuck(x->client, sym_key());
}

void initclass()
{
    if (s_class)
        return;
    t_class *c = class_new("snapshotlist", nullptr, as_method(snapshotlist_free), sizeof(t_snapshotlist), nullptr, 0);
    class_register(_sym_(nobox), c);
    s_class = c;
}

} // namespace

t_object *snapshotlist_setup(t_object *client, t_symbol *, t_symbol *, long count, t_symbol **types,
                             struct dictionary *, long)
{
    if (!client)
        return nullptr;
    initclass();
    auto *x = static_cast<t_snapshotlist *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    x->client = client;
    x->name = sym_key();
    x->classname = object_classname(client);
    x->types = new std::vector<t_symbol *>();
    for (long k = 0; types && k < count; ++k)
        if (types[k] && types[k] != _sym_(list))
            x->types->push_back(types[k]);
    x->valid = 1;
    object_obex_storeflags(client, sym_key(), &x->ob, OBJ_FLAG_REF);
    add_valid_attribute(client);
    return &x->ob;
}
