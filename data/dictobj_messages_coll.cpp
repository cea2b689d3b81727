/*
 * Exchanging entries with a "coll" object, a class that lives outside the
 * application.  What the exchange relies on: objects of the class "coll"
 * with one name share one list of entries; the object bound to the name
 * keeps that list in its first field and the name in its sixth; each entry
 * holds its atom count, key flags, integer key, symbol key and then the
 * atoms.  Both directions run on the main thread.
 */
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/defer.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/numtext.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/types.h"

#include "dictobj_internal.h"

using namespace vyl::dictobj_detail;

namespace {

struct CollView {
    t_object ob;
    t_linklist *entries;
    void *fields[4];
    t_symbol *name;
};

enum : t_atom_long { COLL_KEY_INT = 0x1, COLL_KEY_SYM = 0x2 };

struct CollEntry {
    t_atom_long count;
    t_atom_long flags;
    t_atom_long intkey;
    t_symbol *symkey;
    t_atom atoms[1];
};

t_symbol *coll_symbol() { return gensym("coll"); }

t_symbol *entry_key(const CollEntry *e)
{
    if (e->flags & COLL_KEY_SYM)
        return e->symkey;
    if (!(e->flags & COLL_KEY_INT))
        return nullptr;
    char text[32];
    numtext_format_long(text, sizeof text, e->intkey);
    return gensym(text);
}

void pull_now(t_dictobj *x, t_symbol *name, short, t_atom *)
{
    t_object *list = dictobj_getcollref(x, name);
    if (!list || !x->d_dictionary)
        return;
    auto *entries = reinterpret_cast<t_linklist *>(list);
    t_atom_long size = linklist_getsize(entries);
    for (t_atom_long i = 0; i < size; ++i) {
        auto *e = static_cast<CollEntry *>(linklist_getindex(entries, i));
        t_symbol *key = e ? entry_key(e) : nullptr;
        if (!key)
            continue;
        dictionary_deleteentry(x->d_dictionary, key);
        dictionary_appendatoms(x->d_dictionary, key, static_cast<long>(e->count), e->atoms);
    }
    dictobj_modify(x, nullptr);
}

// The "store" message of one key: the key, then its values, a dictionary
// travelling as "dictionary" and its registered name.
std::vector<t_atom> store_message(t_symbol *key, long count, const t_atom *values)
{
    std::vector<t_atom> message(1);
    atom_setsym(&message[0], key);
    for (long i = 0; i < count; ++i) {
        t_object *o = values[i].a_type == ATOMTYPE_OBJ ? static_cast<t_object *>(values[i].a_w.w_obj) : nullptr;
        if (!is_dictionary_object(o)) {
            message.push_back(values[i]);
            continue;
        }
        t_atom word;
        atom_setsym(&word, _sym_(dictionary));
        message.push_back(word);
        t_symbol *name = dictobj_namefromptr(reinterpret_cast<t_dictionary *>(o));
        if (name && name->s_name[0]) {
            atom_setsym(&word, name);
            message.push_back(word);
        }
    }
    return message;
}

void push_entries(t_dictionary *d, t_object *coll)
{
    Transaction hold(d);
    long count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != 0 || !keys)
        return;
    for (long i = 0; i < count; ++i) {
        long n = 0;
        t_atom *values = nullptr;
        if (dictionary_getatoms_ext(d, keys[i], 1, &n, &values) != 0 || n < 1 || !values)
            continue;
        std::vector<t_atom> message = store_message(keys[i], n, values);
        object_method_typed(coll, _sym_(store), static_cast<long>(message.size()), message.data(), nullptr);
    }
    dictionary_freekeys(d, count, keys);
}

void push_now(t_dictobj *x, t_symbol *name, short, t_atom *)
{
    if (!name || !x->d_dictionary)
        return;
    t_atom args[2];
    atom_setsym(args, name);
    atom_setlong(args + 1, 1);
    auto *coll = static_cast<t_object *>(object_new_typed(_sym_(box), coll_symbol(), 2, args));
    if (!coll)
        return;
    push_entries(x->d_dictionary, coll);
    object_free(coll);
}

void dict_pull_from_coll(t_dictobj *x, t_symbol *name) { defer_pull_from_coll(x, name); }
void dict_push_to_coll(t_dictobj *x, t_symbol *name) { defer_push_to_coll(x, name); }

} // namespace

namespace vyl::dictobj_detail {

void defer_pull_from_coll(t_dictobj *x, t_symbol *name) { defer(x, as_method(pull_now), name, 0, nullptr); }

void defer_push_to_coll(t_dictobj *x, t_symbol *name) { defer(x, as_method(push_now), name, 0, nullptr); }

void add_coll_messages(t_class *c)
{
    class_addmethod(c, as_method(dict_pull_from_coll), "pull_from_coll", ATOMTYPE_SYM, 0);
    class_addmethod(c, as_method(dict_push_to_coll), "push_to_coll", ATOMTYPE_SYM, 0);
}

} // namespace vyl::dictobj_detail

// Besides the magic number and the name in its sixth field, the bound object
// must be of the class "coll": any other object's fields mean something else.
t_object *dictobj_getcollref(t_dictobj *x, t_symbol *name)
{
    if (!name)
        return nullptr;
    t_object *bound = name->s_thing;
    if (!bound) {
        object_error(x ? &x->d_ob : nullptr, "%s is not an object reference", name->s_name);
        return nullptr;
    }
    auto *coll = reinterpret_cast<CollView *>(bound);
    if (bound->o_magic != OB_MAGIC || object_classname(bound) != coll_symbol() || coll->name != name ||
        !coll->entries) {
        object_error(x ? &x->d_ob : nullptr, "%s is not a valid coll reference", name->s_name);
        return nullptr;
    }
    return reinterpret_cast<t_object *>(coll->entries);
}
