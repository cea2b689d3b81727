/*
 * Naming boxes: the scripting-name table and its queries, the unique name
 * for a new box, the follow-ups that connect "pvar" objects to a name,
 * and name paths ("a::b::x") that reach through nested patchers, with the
 * instance suffix "name.N" selecting one instance of a "poly~".  Paths are
 * outside input (scripting, stored parameters), so a path with more parts
 * or longer parts than the resolvers' fixed limits names nothing.
 */
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "jpatcher_names.h"
#include "vyl/internal/types.h"
#include "vyl/defer.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/symbol.h"

using vyl::patcher::as_patcher;

namespace vyl::patcher {
namespace {

// split_path allocates one entry more than this, so that a full path of 255 parts still ends in a
// null.
constexpr size_t k_max_parts = 255;
constexpr size_t k_part_size = 512;      /* a part and its terminator */
// Limits the part before the dot in "name.N": at most 255 characters are looked up.
constexpr size_t k_instance_name_size = 256;

t_symbol *sym_global()
{
    static t_symbol *const s = gensym("global");
    return s;
}

t_symbol *sym_parent()
{
    static t_symbol *const s = gensym("parent");
    return s;
}

bool is_poly(t_object *object)
{
    static t_symbol *const poly = gensym("poly~");
    return object && object_classname(object) == poly;
}

/* The instance number after the dot at `dot`: a positive decimal number,
   leading blanks and a sign accepted, read up to the first non-digit. */
long instance_number(const char *after_dot)
{
    // "2" and "2b" both give 2, while "0", "-1" and "b" give 0, which callers read as "no instance
    // number". An unmoved end pointer means no digits were found.
    char *end = nullptr;
    long n = std::strtol(after_dot, &end, 10);
    return end != after_dot && n > 0 ? n : 0;
}

/* The subpatcher `index` of the object, or null. */
t_object *subpatcher_at(t_object *object, long index)
{
    // object_subpatcher takes the index by address, so it is handed a copy.
    long position = index;
    t_object *found = object ? object_subpatcher(object, &position, nullptr) : nullptr;
    return is_live_patcher(found) ? found : nullptr;
}

/* The patcher "parent" moves to: the enclosing patcher, else what a
   "poly~" owner gives as its parent patcher. */
t_object *parent_of(t_object *patcher)
{
    if (t_object *parent = jpatcher_getparentpatcher(patcher))
        return parent;
    // Starts null, so that is_poly refuses it if the call stores no owner.
    t_object *owner = nullptr;
    object_method(patcher, gensym("getassoc"), &owner);
    if (!is_poly(owner))
        return nullptr;
    t_object *parent = nullptr;
    object_method(owner, _sym_(parentpatcher), &parent);
    return as_patcher(parent) ? parent : nullptr;
}

/* The patcher registered under the global name, or null. */
t_object *global_patcher(t_symbol *name)
{
    // The table is itself looked up by name on each call and may be absent, so it is tested before
    // the lookup.
    auto *table = static_cast<t_hashtab *>(
        object_findregistered(_sym_(nobox), gensym("__pattr_marker_tab")));
    t_object *found = nullptr;
    if (!table || hashtab_lookup(table, name, &found) != KERNEL_ERR_NONE)
        return nullptr;
    return as_patcher(found) ? found : nullptr;
}

bool has_attribute(t_object *object, t_symbol *name)
{
    return object && object_attr_get(object, name) != nullptr;
}

using Lookup = t_object *(t_object *patcher, t_symbol *name);

/* Algorithm shared by names and ids: a direct hit, else name.N with the
   box holding a "poly~" selecting its instance N.  `strict` (ids) makes a
   missing instance a miss. */
t_object *lookup_with_instance(t_object *patcher, t_symbol *name, t_object **instance, Lookup *lookup,
                               bool strict)
{
    // Cleared before the first return, so a caller can rely on null meaning that no instance was
    // selected.
    if (instance)
        *instance = nullptr;
    if (!as_patcher(patcher) || !name)
        return nullptr;
    // The whole name wins: a box really named "a.2" is found before the name is read as instance 2
    // of "a".
    if (t_object *box = lookup(patcher, name))
        return box;
    size_t length = std::strlen(name->s_name);
    // Walks from the last character down to index 1. Index 0 is left out because a leading dot
    // would leave an empty name before it.
    for (size_t k = length; k-- > 1;) {
        if (name->s_name[k] != '.')
            continue;
        // A dot with no number after it is passed over and the search goes on to the left. In
        // "a.2.b" the last dot is skipped, and the one before it gives instance 2 of "a".
        long n = instance_number(name->s_name + k + 1);
        if (!n)
            continue;
        if (k >= k_instance_name_size)
            return nullptr;
        t_object *box = lookup(patcher, gensym(std::string(name->s_name, k).c_str()));
        // The first dot with a number decides; dots further left are not tried after a miss.
        if (!box)
            return nullptr;
        t_object *object = jbox_get_object(box);
        // The suffix has no meaning for other objects, so the box is returned with no instance,
        // even when strict.
        if (!is_poly(object))
            return box;
        // Instances are numbered from 1 in names and from 0 in the lookup: "a.3" asks for index 2.
        t_object *found = subpatcher_at(object, n - 1);
        if (instance)
            *instance = found;
        // For a missing instance a name still gives the box, with a null instance, whereas an id
        // gives null.
        return found || !strict ? box : nullptr;
    }
    return nullptr;
}

t_object *named_box(t_object *patcher, t_symbol *name)
{
    return jpatcher_getnamedbox(patcher, name);
}

t_object *box_with_id(t_object *patcher, t_symbol *id)
{
    return jpatcher_getboxfromid(patcher, id);
}

// The patcher moves along as the walk goes deeper. The other two are the caller's own out
// pointers; either may be null and is tested before each write.
struct PathWalk {
    t_object *patcher;
    t_symbol **attribute;
    t_object **owner;
};

/* One step through a part that is not the last; the patcher to go on in,
   or null when the walk ends (with its answer in `answer`). */
t_object *step(PathWalk &w, t_symbol *part, t_symbol *next, bool next_is_last, t_object **answer)
{
    *answer = nullptr;
    t_object *instance = nullptr;
    t_object *box = jpatcher_getnamedbox_ex(w.patcher, part, &instance);
    if (!box)
        return nullptr;
    // A part such as "p.2" goes on inside the selected instance rather than in the first
    // subpatcher.
    if (instance)
        return instance;
    t_object *sub = jpatcher_subpatcherfrombox_withindex(box, 0);
    t_jpatcher *s = as_patcher(sub);
    // The last part may name an attribute instead of a box. For "a::b", when the object in "a" has
    // an attribute "b", the answer is the box "a", with "b" as attribute and the patcher holding
    // "a" as owner. If "a" holds a patcher whose class namespace is "box", this is not tried, and
    // "b" is looked for as a box inside it.
    if ((!s || s->p_classnamespace != _sym_(box)) && next_is_last && has_attribute(jbox_get_object(box), next)) {
        if (w.attribute)
            *w.attribute = next;
        if (w.owner)
            *w.owner = w.patcher;
        *answer = box;
        return nullptr;
    }
    return sub;
}

// Needs a null-terminated array with at least one part, because parts[count - 1] is read after the
// loop. The loop uses up all parts but the last, each moving the walk to another patcher, and the
// last is then looked up as a box there.
t_object *resolve_parts(PathWalk w, t_symbol **parts)
{
    size_t count = 0;
    while (parts[count])
        ++count;
    for (size_t k = 0; k + 1 < count; ++k) {
        t_symbol *part = parts[k];
        t_object *next = nullptr;
        if (part == sym_parent()) {
            next = parent_of(w.patcher);
        } else if (part == sym_global() && k == 0) {
            // "global" is special only as the first part; later on it is an ordinary box name.
            // parts[1] exists because the loop stops before the last part.
            next = global_patcher(parts[1]);
            // "global::m" names a patcher and no box, so the result is null and the patcher is
            // handed back through owner.
            if (count == 2) {
                if (w.owner)
                    *w.owner = next;
                return nullptr;
            }
            // In "global::m::b" this moves k to 1 and the loop to 2, which ends it, leaving "b" to
            // be looked up in the patcher "m".
            ++k; // the looked-up name is used up
        } else {
            t_object *answer = nullptr;
            next = step(w, part, parts[k + 1], k + 2 == count, &answer);
            if (answer)
                return answer;
        }
        // A part that leads nowhere ends the whole walk; the remaining parts are not tried in the
        // patcher reached so far.
        if (!next)
            return nullptr;
        w.patcher = next;
    }
    t_object *instance = nullptr;
    t_object *box = jpatcher_getnamedbox_ex(w.patcher, parts[count - 1], &instance);
    if (box) {
        // When the last part selects an instance, that instance is reported and not the patcher
        // that holds the box.
        if (w.owner)
            *w.owner = instance ? instance : w.patcher;
        return box;
    }
    // A final "parent" gives no box, so only the owner tells the caller which patcher was meant. A
    // box that is really named "parent" was already returned above.
    if (parts[count - 1] == sym_parent() && w.owner)
        *w.owner = jpatcher_getparentpatcher(w.patcher);
    return nullptr;
}

t_object *object_or_null(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

/* "pvar" objects follow the name through these selectors. */
void tell_pvars(t_jpatcher *x, const char *selector, t_symbol *name)
{
    t_symbol *s = gensym(selector);
    for (t_atom_long k = 0; k < linklist_getsize(x->p_pvars); ++k)
        object_method(linklist_getindex(x->p_pvars, k), s, name);
}

} // namespace

// Cuts the name at runs of colons of any length, so "a:b" and "a::b" give the same two parts. The
// array is allocated even for a null name or a refused path, so the caller frees it whatever count
// is returned. It starts zeroed, which makes an early return an empty, terminated list.
long split_path(t_symbol *name, t_symbol ***parts)
{
    *parts = reinterpret_cast<t_symbol **>(sysmem_newptrclear((k_max_parts + 1) * sizeof(t_symbol *)));
    if (!*parts || !name)
        return 0;
    const char *text = name->s_name;
    size_t count = 0;
    // A leading colon stands for "global": "::m::b" gives "global", "m", "b".
    if (*text == ':')
        (*parts)[count++] = sym_global();
    while (*text) {
        while (*text == ':')
            ++text;
        const char *end = std::strchr(text, ':');
        size_t length = end ? static_cast<size_t>(end - text) : std::strlen(text);
        // Reached with nothing left after trailing colons, so "a::" has the single part "a".
        if (!length)
            break;
        // The count is tested before the write, which keeps the last entry free for the null. A
        // part may have up to 511 characters.
        if (count == k_max_parts || length >= k_part_size) {
            (*parts)[0] = nullptr; // refused whole: a cut path would name something else
            return 0;
        }
        (*parts)[count++] = gensym(std::string(text, length).c_str());
        text += length;
    }
    (*parts)[count] = nullptr;
    return static_cast<long>(count);
}

t_object *getboxfromid_ex(t_object *patcher, t_symbol *id, t_object **instance)
{
    return lookup_with_instance(patcher, id, instance, box_with_id, true);
}

// The follow-up is queued with defer_low and runs later, not inside the naming itself. Any event
// other than "varname_set" is handled as an unset.
void names_varname_event(t_jpatcher *x, t_symbol *event, t_symbol *name)
{
    method follow = event == gensym("varname_set") ? as_method(jpatcher_varname_set)
                                                   : as_method(jpatcher_varname_unset);
    defer_low(&x->p_ob, follow, name, 0, nullptr);
}

/* Per base name, the suffix jpatcher_uniqueboxname starts from: every
   suffix below it is taken.  Without it, naming the n-th box of one class
   would try n names, and a patcher of n such boxes n * n / 2. */
t_hashtab *suffix_hints(t_jpatcher *x, bool make)
{
    static t_symbol *const key = gensym("#uniquenamehints");
    t_object *found = nullptr;
    if (object_obex_lookup(&x->p_ob, key, &found) == KERNEL_ERR_NONE && found)
        return reinterpret_cast<t_hashtab *>(found);
    // Callers that only read pass false, so a patcher in which no name ever clashed gets no table.
    if (!make)
        return nullptr;
    t_hashtab *made = hashtab_new(0);
    if (!made)
        return nullptr;
    hashtab_flags(made, 2); // plain numbers
    object_obex_store(&x->p_ob, key, &made->ob);
    return made;
}

// Gives 1, the first suffix, when there is no table, no entry for the base name or an entry that
// is not positive.
t_atom_long suffix_hint(t_jpatcher *x, t_symbol *base)
{
    t_atom_long hint = 1;
    t_hashtab *hints = suffix_hints(x, false);
    if (hints)
        hashtab_lookuplong(hints, base, &hint);
    return hint > 0 ? hint : 1;
}

// Keeps the rule of the hints when a name becomes free. If the hint for "osc" is 7 and "osc[3]" is
// released, suffix 3 is no longer taken, so the hint drops to 3.
void names_released(t_jpatcher *x, t_symbol *name)
{
    t_hashtab *hints = suffix_hints(x, false);
    const char *text = name ? name->s_name : "";
    const char *open = std::strrchr(text, '[');
    size_t length = std::strlen(text);
    // The length test comes before the look at the last character, so an empty text is never
    // indexed below its start. The shortest text that passes has the form "[1]".
    if (!hints || !open || length < 3 || text[length - 1] != ']')
        return;
    char *end = nullptr;
    long n = std::strtol(open + 1, &end, 10);
    // The number must run right up to the closing bracket: "a[2]" passes, "a[2x]" and "a[]" do
    // not.
    if (end != text + length - 1 || n < 1)
        return;
    // The last bracket was searched for, so "a[1][2]" releases suffix 2 of the base "a[1]".
    t_symbol *base = gensym(std::string(text, size_t(open - text)).c_str());
    // The hint is only ever lowered here. Raising it could pass over suffixes that are free.
    if (n < suffix_hint(x, base))
        hashtab_storelong(hints, base, n);
}

} // namespace vyl::patcher

using namespace vyl::patcher;

// Exact lookup in the patcher's name table, with no paths or instance suffixes; the other name
// queries build on it. The empty symbol means "no name" and finds nothing.
t_object *jpatcher_getnamedbox(t_object *patcher, t_symbol *name)
{
    t_jpatcher *x = as_patcher(patcher);
    t_object *box = nullptr;
    if (!x || !name || name == _sym_(nothing) || hashtab_lookup(x->p_names, name, &box) != KERNEL_ERR_NONE)
        return nullptr;
    return box;
}

// The out pointers are tested first and then cleared, so a caller that passes a wrong patcher
// still reads an empty list along with the error.
t_kernel_err jpatcher_getboxnames(t_object *patcher, long *count, t_symbol ***names)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!count || !names)
        return KERNEL_ERR_INVALID_PTR;
    *count = 0;
    *names = nullptr;
    if (!x)
        return KERNEL_ERR_INVALID_PTR;
    t_atom_long keys = 0;
    t_kernel_err err = hashtab_getkeys(x->p_names, &keys, names);
    *count = static_cast<long>(keys);
    return err;
}

// Returns the text itself while it is free, else the first free "text[n]" from the hint on. With
// "osc" and "osc[1]" taken and no hint yet, the answer is "osc[2]". The name is not reserved:
// until a box takes it, a second call gives the same one.
t_symbol *jpatcher_uniqueboxname(t_object *patcher, const char *text)
{
    if (!as_patcher(patcher) || !text || std::strlen(text) >= k_part_size)
        return nullptr;
    t_symbol *plain = gensym(text);
    if (!jpatcher_getnamedbox(patcher, plain))
        return plain;
    t_jpatcher *x = as_patcher(patcher);
    char candidate[k_part_size];
    for (t_atom_long n = suffix_hint(x, plain); n > 0 && n < INT32_MAX; ++n) {
        // snprintf returns the length the whole name would need, so a result of 512 or more means
        // it was cut. A cut name could be that of another box, so none is given.
        if (std::snprintf(candidate, sizeof candidate, "%s[%lld]", text, static_cast<long long>(n)) >=
            static_cast<int>(sizeof candidate))
            return nullptr;
        t_symbol *name = gensym(candidate);
        if (!jpatcher_getnamedbox(patcher, name)) {
            // Stores n and not n + 1, because this suffix is not taken yet and only those below it
            // are. Without a table the name is still good; the next search just starts from 1
            // again.
            if (t_hashtab *hints = suffix_hints(x, true))
                hashtab_storelong(hints, plain, n);
            return name;
        }
    }
    return nullptr;
}

// Runs deferred after a box is named, so the patcher is checked again here. The "pvar" objects are
// connected before the notification goes out.
void jpatcher_varname_set(t_object *patcher, t_symbol *name)
{
    t_jpatcher *x = as_patcher(patcher);
    if (!x || !name)
        return;
    tell_pvars(x, "connectsym", name);
    object_notify(x, gensym("varname_set"), name);
}

void jpatcher_varname_unset(t_object *patcher, t_symbol *name)
{
    t_jpatcher *x = as_patcher(patcher);
    if (x && name)
        tell_pvars(x, "disconnectsym", name);
}

// The array comes from split_path, and the caller frees it even when the count is 0.
long jpatcher_namepath_symarray_new(t_symbol *name, t_symbol ***parts)
{
    if (!parts)
        return 0;
    return split_path(name, parts);
}

// A missing instance still gives the box here; a caller that needs the instance must test it for
// null.
t_object *jpatcher_getnamedbox_ex(t_object *patcher, t_symbol *name, t_object **instance)
{
    return lookup_with_instance(patcher, name, instance, named_box, false);
}

t_object *jpatcher_getboxfromid_ex(t_object *patcher, t_symbol *id, t_object **instance)
{
    return getboxfromid_ex(patcher, id, instance);
}

// When the box holds a patcher directly, that patcher is returned whatever the index; the index
// counts only for objects that own several.
t_object *jpatcher_subpatcherfrombox_withindex(t_object *box, long index)
{
    t_object *object = jbox_get_object(box);
    if (!object)
        return nullptr;
    if (as_patcher(object))
        return object;
    return subpatcher_at(object, index);
}

// The owner is cleared on entry but the attribute is not: it is written only when the path ends in
// an attribute, so the caller sets it to null beforehand.
t_object *jpatcher_resolvebox_symarray_ex(t_object *patcher, t_symbol **parts, t_symbol **attribute,
                                          t_object **owner)
{
    if (owner)
        *owner = nullptr;
    // An empty list is stopped here, since resolve_parts needs at least one part.
    if (!as_patcher(patcher) || !parts || !parts[0])
        return nullptr;
    return resolve_parts({patcher, attribute, owner}, parts);
}

// The whole name is tried as a plain box name first, so a box whose own name contains "::" can
// still be reached.
t_object *jpatcher_resolvebox_ex(t_object *patcher, t_symbol *name, t_symbol **attribute, t_object **owner)
{
    if (owner)
        *owner = nullptr;
    if (!as_patcher(patcher) || !name)
        return nullptr;
    if (t_object *box = jpatcher_getnamedbox(patcher, name)) {
        if (owner)
            *owner = patcher;
        return box;
    }
    t_symbol **parts = nullptr;
    // The count is not needed: a refused or empty path leaves a null first entry, which the
    // resolver turns into a null result.
    split_path(name, &parts);
    t_object *box = parts ? jpatcher_resolvebox_symarray_ex(patcher, parts, attribute, owner) : nullptr;
    // Only the array is freed; the parts are symbols and belong to the symbol table.
    sysmem_freeptr(parts);
    return box;
}

t_object *jpatcher_resolvebox(t_object *patcher, t_symbol *name, t_symbol **attribute)
{
    return jpatcher_resolvebox_ex(patcher, name, attribute, nullptr);
}

// For a path that ends in an attribute, this is the object that has the attribute.
t_object *jpatcher_resolveobj(t_object *patcher, t_symbol *name, t_symbol **attribute)
{
    return object_or_null(jpatcher_resolvebox(patcher, name, attribute));
}

// Tries the name as a box of this patcher first, then as a path.
t_object *jpatcher_resolvepatcher(t_object *patcher, t_symbol *name)
{
    t_object *instance = nullptr;
    if (t_object *box = jpatcher_getnamedbox_ex(patcher, name, &instance))
        return instance ? instance : jpatcher_subpatcherfrombox_withindex(box, 0);
    t_object *owner = nullptr;
    t_symbol *attribute = nullptr;
    t_object *box = jpatcher_resolvebox_ex(patcher, name, &attribute, &owner);
    // A path without a box can still name a patcher: for "parent" or "global::m" the answer is in
    // owner, which stays null when the path leads nowhere.
    return box ? jpatcher_subpatcherfrombox_withindex(box, 0) : owner;
}
