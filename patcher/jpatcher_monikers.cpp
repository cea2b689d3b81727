/*
 * Monikers: small read-only dictionaries that name a box, a patchline or
 * a patcher by ids, so that undo and redo, which free and re-make the
 * objects, can find them again.  Making one for an object, finding the
 * object one names, and telling whether two name the same thing.  A
 * moniker is outside input (undo records, scripting), so any key may be
 * missing or of the wrong type; such a moniker names nothing.
 */
#include "jpatcher_record.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jpatchline.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"

using vyl::patcher::as_patcher;

namespace {

// gensym returns one symbol for each text, so the code below compares types and ids by pointer.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

bool is_class(t_object *object, const char *name)
{
    return object && object_classname(object) == gensym(name);
}

// Tested before every cast to t_dictionary in this code, since a moniker argument may be an object
// of another class.
bool is_dictionary(t_object *object)
{
    return is_class(object, "dictionary");
}

// Both a null id and the empty symbol come back as null, so callers need one test for "this box
// has no id".
t_symbol *id_of(t_object *box)
{
    t_symbol *id = jbox_get_id(box);
    return id && id != _sym_(nothing) ? id : nullptr;
}

// held_object tells the object inside a box from the box itself. "isfirstin" is written only for
// the object, so its absence means the box.
t_dictionary *box_moniker(t_symbol *id, bool held_object)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, sym("type"), sym("jbox"));
    dictionary_appendsym(d, sym("id"), id);
    if (held_object)
        dictionary_appendlong(d, sym("isfirstin"), 1);
    return d;
}

// Names a cord by its two box ids and its outlet and inlet numbers. Both ids are checked before
// the dictionary is made, so a cord with an unnamed end gives null and leaves nothing to free.
t_dictionary *line_moniker(t_object *line)
{
    t_symbol *box1 = id_of(jpatchline_get_box1(line));
    t_symbol *box2 = id_of(jpatchline_get_box2(line));
    if (!box1 || !box2)
        return nullptr;
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, sym("type"), sym("jpatchline"));
    dictionary_appendsym(d, sym("box1"), box1);
    dictionary_appendlong(d, sym("outletnum"), jpatchline_get_outletnum(line));
    dictionary_appendsym(d, sym("box2"), box2);
    dictionary_appendlong(d, sym("inletnum"), jpatchline_get_inletnum(line));
    return d;
}

t_dictionary *patcher_moniker(t_object *patcher)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, sym("type"), sym("jpatcher"));
    dictionary_appendsym(d, sym("id"), jpatcher_get_patcherid(patcher));
    return d;
}

// Null passes through, which lets the refusal of line_moniker reach the caller unchanged.
t_dictionary *readonly(t_dictionary *d)
{
    if (d)
        dictionary_readonly(d, 1);
    return d;
}

// The types must agree before the values are looked at: a long 1 and a float 1.0 are different
// here. Symbols and objects are equal only when they are the same pointer.
bool same_atom(const t_atom &a, const t_atom &b)
{
    if (a.a_type != b.a_type)
        return false;
    switch (a.a_type) {
    case ATOMTYPE_LONG:
        return a.a_w.w_long == b.a_w.w_long;
    case ATOMTYPE_FLOAT:
        return a.a_w.w_float == b.a_w.w_float;
    case ATOMTYPE_SYM:
        return a.a_w.w_sym == b.a_w.w_sym;
    case ATOMTYPE_OBJ:
        return a.a_w.w_obj == b.a_w.w_obj;
    default:
        return false;
    }
}

/* Both dictionaries have the key, with equal values. */
bool same_entry(t_dictionary *a, t_dictionary *b, const char *key)
{
    // Both atoms start unset. The order of the && chain matters: same_atom reads them only after
    // both lookups have succeeded.
    t_atom va, vb;
    return dictionary_getatom(a, sym(key), &va) == KERNEL_ERR_NONE &&
           dictionary_getatom(b, sym(key), &vb) == KERNEL_ERR_NONE && same_atom(va, vb);
}

// A "type" that is missing or not a symbol gives null, which the callers treat as naming nothing.
t_symbol *type_of(t_dictionary *d)
{
    t_symbol *type = nullptr;
    return dictionary_getsym(d, sym("type"), &type) == KERNEL_ERR_NONE ? type : nullptr;
}

// All four keys are required, with no default for a missing outlet or inlet, and both boxes must
// still be found in the given patcher before the cord between them is looked for.
t_object *line_for(t_object *patcher, t_dictionary *d)
{
    t_symbol *id1 = nullptr, *id2 = nullptr;
    t_atom_long outlet = 0, inlet = 0;
    if (dictionary_getsym(d, sym("box1"), &id1) != KERNEL_ERR_NONE ||
        dictionary_getsym(d, sym("box2"), &id2) != KERNEL_ERR_NONE ||
        dictionary_getlong(d, sym("outletnum"), &outlet) != KERNEL_ERR_NONE ||
        dictionary_getlong(d, sym("inletnum"), &inlet) != KERNEL_ERR_NONE)
        return nullptr;
    t_object *box1 = jpatcher_getboxfromid(patcher, id1);
    t_object *box2 = jpatcher_getboxfromid(patcher, id2);
    if (!box1 || !box2)
        return nullptr;
    return jpatcher_getpatchline(patcher, box1, static_cast<long>(outlet), box2, static_cast<long>(inlet));
}

} // namespace

// Each call that succeeds makes a new dictionary. The patcher test comes before the box tests, so
// a subpatcher is named by its own patcher id and not through the box that holds it.
t_dictionary *jpatcher_monikerforobject(t_object *, t_object *object)
{
    if (!object)
        return nullptr;
    if (is_class(object, "jpatchline"))
        return readonly(line_moniker(object));
    if (as_patcher(object))
        return readonly(patcher_moniker(object));
    if (t_symbol *id = id_of(object))
        return readonly(box_moniker(id, false));
    // The object is neither cord nor patcher and has no box id of its own, so the box stored with
    // it is tried, and the moniker is marked as meaning the object inside.
    t_object *box = nullptr;
    object_obex_lookup(object, _sym_(pound_B), &box);
    if (t_symbol *id = id_of(box))
        return readonly(box_moniker(id, true));
    return nullptr;
}

// Anything but a dictionary, null included, is returned as it came, so a caller may pass either an
// object or its moniker.
t_object *jpatcher_objectformoniker(t_object *patcher, t_object *moniker)
{
    if (!moniker || !is_dictionary(moniker))
        return moniker;
    auto *d = reinterpret_cast<t_dictionary *>(moniker);
    t_symbol *type = type_of(d);
    if (type == sym("jbox")) {
        t_symbol *id = nullptr;
        if (dictionary_getsym(d, sym("id"), &id) != KERNEL_ERR_NONE)
            return nullptr;
        t_object *box = jpatcher_getboxfromid(patcher, id);
        // The key is optional, so the result of the lookup is not tested: when absent, the zero
        // stands and the box itself is returned.
        t_atom_long firstin = 0;
        dictionary_getlong(d, sym("isfirstin"), &firstin);
        return box && firstin ? jbox_get_object(box) : box;
    }
    if (type == sym("jpatchline"))
        return line_for(patcher, d);
    // The id alone finds the patcher; the patcher argument plays no part in this case.
    if (type == sym("jpatcher")) {
        t_symbol *id = nullptr;
        return dictionary_getsym(d, sym("id"), &id) == KERNEL_ERR_NONE ? jpatcher_frompatcherid(id) : nullptr;
    }
    return nullptr;
}

// Compares what the monikers say without finding the objects, so it works while these do not
// exist. "isfirstin" is not compared: monikers of a box and of the object inside it count as
// equal.
long jpatcher_comparemonikers(t_object *, t_object *a, t_object *b)
{
    if (!a || !b)
        return 0;
    if (a == b)
        return 1;
    if (!is_dictionary(a) || !is_dictionary(b))
        return 0;
    auto *da = reinterpret_cast<t_dictionary *>(a);
    auto *db = reinterpret_cast<t_dictionary *>(b);
    t_symbol *type = type_of(da);
    // Without the null test, two dictionaries that both lack a type would go on as if their types
    // agreed.
    if (!type || type != type_of(db))
        return 0;
    if (type == sym("jbox"))
        return same_entry(da, db, "id");
    if (type == sym("jpatchline"))
        return same_entry(da, db, "box1") && same_entry(da, db, "box2") && same_entry(da, db, "outletnum") &&
               same_entry(da, db, "inletnum");
    return 0;
}

// Each atom may hold an object, a moniker or a symbol, but both must be of the same kind: a symbol
// never equals a moniker with that id.
long jpatcher_compareboxatoms(t_object *, t_atom *a, t_atom *b)
{
    if (!a || !b)
        return 0;
    if (atom_gettype(a) == ATOMTYPE_OBJ && atom_gettype(b) == ATOMTYPE_OBJ) {
        auto *oa = static_cast<t_object *>(atom_getobj(a));
        auto *ob = static_cast<t_object *>(atom_getobj(b));
        // Only "id" is read here, not the type, so two cord monikers, which have no "id", are not
        // equal even when they name the same cord.
        if (is_dictionary(oa) && is_dictionary(ob))
            return same_entry(reinterpret_cast<t_dictionary *>(oa), reinterpret_cast<t_dictionary *>(ob), "id");
        return oa == ob;
    }
    if (atom_gettype(a) == ATOMTYPE_SYM && atom_gettype(b) == ATOMTYPE_SYM)
        return atom_getsym(a) == atom_getsym(b);
    return 0;
}
