/*
 * Box transforms: adding them to a class (with the marks each carries:
 * label, text, enabler), the default transform that
 * answers the dictionary of its stored text, and the standard one that
 * turns the attributes the user changed into @-arguments of an object
 * box's text.
 */
#include "vyl/internal/box_transform.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "vyl/internal/atom.h"
#include "vyl/internal/atom_format.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"

namespace {

/* The marks of each transform, by class and name: method records carry
   no attributes of their own, so they are kept beside them. */
std::map<std::pair<t_class *, t_symbol *>, std::map<t_symbol *, t_symbol *>> &marks()
{
    // Allocated once and never deleted, so the table outlives static destructors and can still be
    // read while the program exits.
    static auto *table = new std::map<std::pair<t_class *, t_symbol *>, std::map<t_symbol *, t_symbol *>>;
    return *table;
}

// A null value removes the mark, so adding a transform again without a label drops the label of
// the earlier call.
void mark_method(t_class *c, t_symbol *name, const char *attr, const char *value)
{
    auto &of = marks()[{c, name}];
    if (value)
        of[gensym(attr)] = gensym(value);
    else
        of.erase(gensym(attr));
}

/* An attribute and its value as the new text will hold it. */
using Entry = std::pair<t_symbol *, std::vector<t_atom>>;

/* The @-arguments of the parsed text, in order. */
std::vector<Entry> at_arguments(long ac, t_atom *av)
{
    // Atoms before the first name are dropped, since plain_part keeps them as text. For "qiv.foo 3
    // @a 1 2 @b" the entries are a with 1 and 2, and b with no values.
    std::vector<Entry> entries;
    // The offset function takes a short, so the count it sees is capped at 32767 to keep the cast
    // from wrapping. The loop itself still runs to the full count.
    for (long k = attr_args_offset(static_cast<short>(std::min<long>(ac, 32767)), av); k < ac; ++k) {
        t_symbol *s = atom_gettype(av + k) == ATOMTYPE_SYM ? atom_getsym(av + k) : nullptr;
        // A lone "@" names nothing and is kept as a value of the entry before it.
        if (s && s->s_name[0] == '@' && s->s_name[1])
            entries.emplace_back(gensym(s->s_name + 1), std::vector<t_atom>{});
        else if (!entries.empty())
            entries.back().second.push_back(av[k]);
    }
    return entries;
}

// Answers the first entry of that name, or null. The pointer is into the vector, so it is good
// only until an entry is added or erased.
Entry *entry_named(std::vector<Entry> &entries, t_symbol *name)
{
    auto found = std::find_if(entries.begin(), entries.end(), [name](const Entry &e) { return e.first == name; });
    return found == entries.end() ? nullptr : &*found;
}

void erase_named(std::vector<Entry> &entries, t_symbol *name)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [name](const Entry &e) { return e.first == name; }),
                  entries.end());
}

// Answers an empty list when the attribute cannot be read. The atoms are copied and the getter's
// array is freed, even when the getter reports an error.
std::vector<t_atom> current_value(t_object *object, t_symbol *attr)
{
    long count = 0;
    t_atom *atoms = nullptr;
    std::vector<t_atom> value;
    if (object_attr_getvalueof(object, attr, &count, &atoms) == KERNEL_ERR_NONE && atoms)
        value.assign(atoms, atoms + count);
    if (atoms)
        sysmem_freeptr(atoms);
    return value;
}

bool is_rotation(t_symbol *name)
{
    return name == gensym("rotate") || name == gensym("rotatexyz") || name == gensym("quat");
}

/* Takes the current value of every attribute the user changed, froze or
   already gave as an argument; answers whether a rotation was among them. */
bool take_changed(t_object *object, long kind, std::vector<Entry> &entries)
{
    long count = 0;
    t_symbol **names = nullptr;
    bool rotated = false;
    if (object_attr_getnames(object, &count, &names) != KERNEL_ERR_NONE)
        return false;
    for (long k = 0; k < count; ++k) {
        t_symbol *name = names[k];
        if (!object_attr_usercanset(object, name))
            continue;
        // For a "qiv.gl." object these two are never collected from the object; if the text
        // already names one, its typed value stays.
        if (kind == 2 && (name == gensym("boundcalc") || name == gensym("bounds")))
            continue;
        Entry *given = entry_named(entries, name);
        // An attribute already in the text is refreshed even if it is neither dirty nor frozen, so
        // the new text shows its current value and not the typed one.
        if (!given && !object_attr_getdirty(object, name) && !object_attr_frozen(object, name))
            continue;
        std::vector<t_atom> value = current_value(object, name);
        // A value that begins with the nothing symbol is passed over, and an argument already
        // typed keeps its old value.
        if (!value.empty() && atom_gettype(&value[0]) == ATOMTYPE_SYM && atom_getsym(&value[0]) == _sym_(nothing))
            continue;
        // A given argument is updated in place and a new one goes to the end, so the user's order
        // is kept.
        if (given)
            given->second = std::move(value);
        else
            entries.emplace_back(name, std::move(value));
        rotated = rotated || (kind == 2 && is_rotation(name));
    }
    // Only the array is freed; the symbols in it are shared and stay.
    if (names)
        sysmem_freeptr(names);
    return rotated;
}

/* The rotation is written once, as "rotatexyz". */
void keep_one_rotation(t_object *object, std::vector<Entry> &entries)
{
    // The other two forms go first. An entry "rotatexyz" already present was refreshed by
    // take_changed; if there is none, the value is read from the object and added last. So "@quat"
    // with four numbers leaves and "@rotatexyz" takes its place at the end.
    erase_named(entries, gensym("rotate"));
    erase_named(entries, gensym("quat"));
    if (!entry_named(entries, gensym("rotatexyz")))
        entries.emplace_back(gensym("rotatexyz"), current_value(object, gensym("rotatexyz")));
}

std::string atoms_text(const std::vector<t_atom> &value)
{
    long size = 0;
    char *text = nullptr;
    if (value.empty() ||
        atom_gettext(static_cast<long>(value.size()), value.data(), &size, &text, 0) != KERNEL_ERR_NONE || !text)
        return std::string();
    std::string made(text);
    sysmem_freeptr(text);
    return made;
}

/* The text before its first "@", without the blanks that led to it. */
std::string plain_part(const char *text)
{
    // Without an "@" the whole text is taken. "qiv.foo 3  @a 1" gives "qiv.foo 3".
    std::string plain(text, std::strcspn(text, "@"));
    while (!plain.empty() && (plain.back() == ' ' || plain.back() == '\t'))
        plain.pop_back();
    return plain;
}

// The longer prefix is tested first because a "qiv.gl." name also begins with "qiv." and would
// otherwise get 1. Kind 2 turns on the handling of bounds and rotation in take_changed.
long object_kind(const char *text)
{
    if (std::strncmp(text, "qiv.gl.", 7) == 0)
        return 2;
    return std::strncmp(text, "qiv.", 4) == 0 ? 1 : 0;
}

} // namespace

// Looks up with find, so asking about an unknown class or transform adds nothing to the table. A
// missing transform and a missing mark both give null.
t_symbol *class_transformattr(t_class *c, t_symbol *name, t_symbol *attr)
{
    auto of = marks().find({c, name});
    if (of == marks().end())
        return nullptr;
    auto found = of->second.find(attr);
    return found == of->second.end() ? nullptr : found->second;
}

t_kernel_err class_addtransform(t_class *c, method m, const char *name, const char *enabler, const char *label,
                                const char *text)
{
    if (!c || !name)
        return KERNEL_ERR_INVALID_PTR;
    // Without a method of its own the transform is answered by object_transform_parse, which reads
    // the text marked below. The marks are set only once the method is in the class, so a failure
    // here leaves them as they were.
    t_kernel_err err = class_addmethod(c, m ? m : as_method(object_transform_parse), name, ATOMTYPE_CANT, 0);
    if (err != KERNEL_ERR_NONE)
        return err;
    mark_method(c, gensym(name), "transform", text);
    mark_method(c, gensym(name), "transformlabel", label);
    mark_method(c, gensym(name), "transformenabler", enabler);
    return KERNEL_ERR_NONE;
}

void object_transform_parse(t_object *box, t_symbol *name, struct dictionary **d)
{
    if (!d)
        return;
    *d = nullptr;
    // The name must be the one the transform was added under, since the marks are keyed by class
    // and name.
    t_symbol *text = box ? class_transformattr(object_class(box), name, gensym("transform")) : nullptr;
    // The text goes in as an argument of "%s", so a percent sign in it is not taken for a format.
    if (text && text != _sym_(nothing))
        *d = dictionary_sprintf("%s", text->s_name);
}

void jnewobj_addstandardtransforms(t_class *c)
{
    // No text is given, because this transform has its own method and builds its dictionary from
    // the live object.
    class_addtransform(c, as_method(object_transform_changedattrs), "transform_changedattrs",
                       "transform_changedattrs_enable", "Changed Attributes to Arguments", nullptr);
}

// The dictionary belongs to the caller. It stays null when there is no box, object, text field or
// text.
void object_transform_changedattrs(t_object *box, t_symbol *, struct dictionary **d)
{
    if (!d)
        return;
    *d = nullptr;
    t_object *object = box ? jbox_get_object(box) : nullptr;
    t_object *field = object ? jbox_get_textfield(box) : nullptr;
    auto *text = field ? static_cast<const char *>(object_method(field, _sym_(getptr))) : nullptr;
    if (!text)
        return;
    long ac = 0;
    t_atom *av = nullptr;
    atom_setparse(&ac, &av, text);
    std::vector<Entry> entries = at_arguments(ac, av);
    // The entries hold copies of the atoms, so the parsed array can go before they are used.
    if (av)
        sysmem_freeptr(av);
    long kind = object_kind(text);
    if (take_changed(object, kind, entries))
        keep_one_rotation(object, entries);
    // Rebuilds the text from the part before the arguments and the entries in order. If "qiv.foo 3
    // @a 1" now has a at 5 and a changed b at 2, the result is "qiv.foo 3 @a 5 @b 2".
    std::string made = plain_part(text);
    for (const Entry &e : entries)
        made += " @" + std::string(e.first->s_name) + " " + atoms_text(e.second);
    *d = dictionary_new();
    // The result describes a "newobj" box, so the whole text, with the object's name first, goes
    // under the text key.
    dictionary_appendsym(*d, gensym("vylclass"), gensym("newobj"));
    dictionary_appendstring(*d, _sym_(text), made.c_str());
}
