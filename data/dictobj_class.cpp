/*
 * The "dict" box class: its class record and attributes, the constructor and
 * destructor it shares with "dictwrap", naming (which picks the shared
 * dictionary), the modification notice that reaches every object of a name,
 * and the small protocol messages ("bang", "assist", the value protocol,
 * saving with the patcher).  The key, file and coll messages live in the
 * dictobj_messages files.
 */
#include <cstring>
#include <mutex>

#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/attribute.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/linklist.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/proxy.h"
#include "vyl/internal/registration.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/dictobj.h"
#include "vyl/internal/dictobj_class.h"
#include "vyl/internal/types.h"

#include "dictobj_internal.h"

using namespace vyl::dictobj_detail;

namespace {

// Builds the class, then creates, names and frees its objects. dictobj_new reads the plain
// arguments, applies the attributes, falls back on dictobj_setname for a name and gives up if no
// dictionary results. dictobj_setname binds the object to the dictionary registered under its
// name, so objects of one name share contents; that is why incoming data is cloned into the
// existing dictionary and the pointer stays. dictobj_modify announces changes, and the class must
// be set up by dictobj_initclass before any object is made.
enum { ASSIST_IN = 1, ASSIST_OUT = 2, ASSIST_TEXT_LIMIT = 512 };

// Null until make_dict_class has run; dictobj_new answers null for a "dict" as long as it is.
t_class *s_dict_class = nullptr;

void add_symbol_attr(t_class *c, const char *attr, const char *key, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym_tr(value));
    class_attr_addattr_atoms(c, attr, key, _sym_(symbol), 0, 1, &a);
}

void add_long_attr(t_class *c, const char *attr, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, attr, key, _sym_(long), 0, 1, &a);
}

void add_char_attr(t_class *c, const char *name, long offset, const char *label)
{
    class_addattr(c, attr_offset_new(name, _sym_(char), 0, nullptr, nullptr, offset));
    add_symbol_attr(c, name, "label", label);
    add_symbol_attr(c, name, "style", "onoff");
    add_long_attr(c, name, "basic", 1);
}

// Bang: the dictionary travels by name.
void dictobj_bang(t_dictobj *x)
{
    // A wrapper is built without make_ports, so it has no outlet to send from.
    if (!x->d_dictionary_outlet)
        return;
    t_atom name;
    atom_setsym(&name, x->d_name);
    outlet_anything(x->d_dictionary_outlet, _sym_(dictionary), 1, &name);
}

// Writes up to ASSIST_TEXT_LIMIT bytes, so text must have that much room. An unknown kind or index
// leaves it untouched; the bounds 2 and 4 must follow the sizes of the tables.
void dictobj_assist(t_dictobj *, void *, long kind, long index, char *text)
{
    static const char *const inlets[] = {"dictionary input clones and sends, bang sends",
                                         "dictionary input clones but does not send"};
    static const char *const outlets[] = {"dictionary",
                                          "value for an invidual key in response to the 'get' message",
                                          "list of keys in response to 'getkeys' message",
                                          "list of dictionaries in response to 'getnames' message"};
    if (!text)
        return;
    if (kind == ASSIST_IN && index >= 0 && index < 2)
        strncpy_zero(text, inlets[index], ASSIST_TEXT_LIMIT);
    else if (kind == ASSIST_OUT && index >= 0 && index < 4)
        strncpy_zero(text, outlets[index], ASSIST_TEXT_LIMIT);
}

void dictobj_inletinfo(t_dictobj *x, void *box, long index, char *result)
{
    stdinletinfo(&x->d_ob, box, index, result);
}

t_kernel_err dictobj_getvalueof(t_dictobj *x, long *count, t_atom **atoms)
{
    char allocated = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &allocated) != 0)
        return -1;
    // The atom carries the object's own dictionary, neither cloned nor retained here, so a
    // receiver that changes it changes the data of every object of the name.
    atom_setobj(*atoms, x->d_dictionary);
    *count = 1;
    return 0;
}

// Anything but a dictionary object in the first atom is ignored and still answers 0. A dictionary
// is copied into the shared one and then sent on by name, as a bang would.
t_kernel_err dictobj_setvalueof(t_dictobj *x, long count, t_atom *atoms)
{
    if (count < 1 || !atoms || atoms[0].a_type != ATOMTYPE_OBJ)
        return 0;
    auto *source = static_cast<t_object *>(atoms[0].a_w.w_obj);
    if (!is_dictionary_object(source))
        return 0;
    // The value may be the very dictionary dictobj_getvalueof gave out; then there is nothing to
    // copy, but the bang still follows.
    if (source != reinterpret_cast<t_object *>(x->d_dictionary))
        dictionary_clone_to_existing(reinterpret_cast<t_dictionary *>(source), x->d_dictionary);
    dictobj_bang(x);
    return 0;
}

void dictobj_appendtodictionary(t_dictobj *x, t_dictionary *box)
{
    if (!x->d_embed || !box)
        return;
    // The box gets a copy of its own, so later changes to the live dictionary don't alter what is
    // being saved. load_embedded reads it back from the same "data" key.
    t_dictionary *copy = dictionary_new();
    dictionary_clone_to_existing(x->d_dictionary, copy);
    dictionary_appenddictionary(box, _sym_(data), reinterpret_cast<t_object *>(copy));
}

// A saved patcher's box dictionary, present while a box is made from it.
t_dictionary *box_dictionary()
{
    t_object *bound = gensym("#D")->s_thing;
    return is_dictionary_object(bound) ? reinterpret_cast<t_dictionary *>(bound) : nullptr;
}

// Cloning into the existing dictionary makes the saved contents visible to other objects of the
// name. Without a box dictionary or a "data" entry in it, the contents stay as they are.
void load_embedded(t_dictobj *x)
{
    t_dictionary *box = box_dictionary();
    t_object *data = nullptr;
    if (box && dictionary_getdictionary(box, _sym_(data), &data) == 0 && is_dictionary_object(data))
        dictionary_clone_to_existing(reinterpret_cast<t_dictionary *>(data), x->d_dictionary);
}

void make_ports(t_dictobj *x)
{
    // Outlets are made from right to left, so the dictionary outlet, made last, is the leftmost.
    // That order matches the assist texts: 0 dictionary, 1 value, 2 keys, 3 names.
    x->d_names_outlet = outlet_new(x, nullptr);
    x->d_keys_outlet = outlet_new(x, nullptr);
    x->d_value_outlet = outlet_new(x, nullptr);
    x->d_dictionary_outlet = outlet_new(x, "dictionary");
    x->d_proxy = proxy_new(x, 1, nullptr);
}

// What the first plain argument says: the name (or none), whether a
// dictionary was given, and the file to read.
struct Arguments {
    t_symbol *name = nullptr;
    bool dictionary_given = false;
    t_symbol *file = nullptr;
};

// Only the atoms before the first attribute count as plain. "foo data.json" gives name foo and
// file data.json; a lone number gives neither, and the object ends up with a unique name.
Arguments read_arguments(long plain, const t_atom *atoms)
{
    Arguments args;
    if (plain < 1)
        return args;
    const t_atom *first = atoms;
    t_object *o = first->a_type == ATOMTYPE_OBJ ? static_cast<t_object *>(first->a_w.w_obj) : nullptr;
    bool named = first->a_type == ATOMTYPE_SYM || (o && object_classname(o) == _sym_(string));
    if (named) {
        args.name = atom_getsym(first);
        if (plain >= 2)
            args.file = atom_getsym(atoms + 1);
    } else if (is_dictionary_object(o)) {
        // Keeps dictobj_new from loading embedded data over a dictionary that was handed in.
        args.dictionary_given = true;
        args.name = dictobj_namefromptr(reinterpret_cast<t_dictionary *>(o));
    }
    return args;
}

void class_add_methods(t_class *c)
{
    class_addmethod(c, as_method(dictobj_bang), "bang", 0);
    class_addmethod(c, as_method(dictobj_assist), "assist", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_inletinfo), "inletinfo", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_getvalueof), "getvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_setvalueof), "setvalueof", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(dictobj_appendtodictionary), "appendtodictionary", ATOMTYPE_CANT, 0);
    add_editor_messages(c);
}

void class_add_attributes(t_class *c)
{
    // The setter makes a change of the attribute switch the shared dictionary too, not just the
    // d_name field.
    class_addattr(c, attr_offset_new("name", _sym_(symbol), 0, nullptr, as_method(dictobj_setname),
                                     offsetof(t_dictobj, d_name)));
    add_symbol_attr(c, "name", "category", "Dictionary");
    add_symbol_attr(c, "name", "label", "Name");
    add_long_attr(c, "name", "basic", 1);
    add_char_attr(c, "embed", offsetof(t_dictobj, d_embed), "Embed");
    add_symbol_attr(c, "embed", "category", "Storage");
    add_long_attr(c, "embed", "save", 1);
    add_char_attr(c, "quiet", offsetof(t_dictobj, d_quiet), "Quiet");
    add_symbol_attr(c, "quiet", "introduced", "7.0.0");
}

void make_dict_class()
{
    dictobj_placeholders_init();
    // The instance list must exist before the first object, since dictobj_new appends to it.
    instances_init();
    t_class *c = class_new("dict", as_method(dictobj_new), as_method(dictobj_free), sizeof(t_dictobj), nullptr,
                           ATOMTYPE_GIMME, 0);
    class_add_methods(c);
    add_key_messages(c);
    add_file_messages(c);
    add_coll_messages(c);
    class_add_attributes(c);
    class_register(_sym_(box), c);
    s_dict_class = c;
    dictwrap_initclass();
}

} // namespace

namespace vyl::dictobj_detail {

t_class *dict_class() { return s_dict_class; }

// Null answers false, so callers can pass an unchecked pointer and cast once this says true.
bool is_dictionary_object(t_object *o) { return o && object_classname(o) == _sym_(dictionary); }

} // namespace vyl::dictobj_detail

void dictobj_initclass(void)
{
    // Later calls do nothing, and a concurrent one waits until the class is complete.
    static std::once_flag once;
    std::call_once(once, make_dict_class);
}

// Serves both classes, told apart by the class name it was called with. Answers null if the class
// isn't set up, the arguments are inconsistent or no dictionary could be had.
t_dictobj *dictobj_new(t_symbol *classname, long count, t_atom *atoms)
{
    bool wrapper = classname == dictwrap_symbol();
    t_class *c = wrapper ? dictwrap_class() : dict_class();
    if (!c || count < 0 || (count && !atoms))
        return nullptr;
    long plain = attr_args_offset(static_cast<short>(count), atoms);
    auto *x = static_cast<t_dictobj *>(object_alloc(c));
    if (!x)
        return nullptr;
    if (!wrapper)
        make_ports(x);
    Arguments args = read_arguments(plain, atoms);
    attr_args_process(x, static_cast<short>(count), atoms);
    // A name set by an attribute wins: with "foo @name bar" d_name is already bar here and foo is
    // dropped. With no name at all, the empty symbol makes dictobj_setname pick a unique one.
    if (!x->d_name) {
        t_atom name;
        atom_setsym(&name, args.name ? args.name : _sym_(nothing));
        dictobj_setname(x, nullptr, 1, &name);
    }
    if (!x->d_dictionary) {
        object_free(x);
        return nullptr;
    }
    // Has to come after naming, because it clones into d_dictionary.
    if (!args.dictionary_given)
        load_embedded(x);
    if (args.file) {
        t_atom file;
        atom_setsym(&file, args.file);
        defer_read(x, gensym("read"), 1, &file);
    }
    // Added last, so notify_instances doesn't meet an object that is still being built.
    instances_add(x);
    return x;
}

// Also runs for an object dictobj_new gave up on, so each pointer is tested before it is freed.
void dictobj_free(t_dictobj *x)
{
    if (x->d_watcher)
        object_free(x->d_watcher);
    x->d_watcher = nullptr;
    // Once off the list, the object can't be reached by a notice for its name while the rest is
    // taken down.
    instances_remove(x);
    if (x->d_stringified)
        object_free(x->d_stringified);
    x->d_stringified = nullptr;
    free_editor(x);
    if (x->d_proxy)
        object_free(x->d_proxy);
    x->d_proxy = nullptr;
    if (x->d_dictionary)
        freeobject(x->d_dictionary);
    x->d_dictionary = nullptr;
}

// Anything but a non-empty symbol leads to a fresh unique name. On failure the object keeps its
// old name and dictionary.
t_kernel_err dictobj_setname(t_dictobj *x, void *, long count, t_atom *atoms)
{
    if (!x)
        return -1;
    t_symbol *name = count > 0 && atoms && atoms[0].a_type == ATOMTYPE_SYM ? atoms[0].a_w.w_sym : nullptr;
    if (!name || name == _sym_(nothing) || !name->s_name[0])
        name = symbol_unique();
    // Returning before the lookup avoids taking a second hold on the dictionary the object already
    // has.
    if (name == x->d_name)
        return 0;
    t_dictionary *d = dictobj_findregistered_retain(name);
    // The name goes in by address because registering may change it; d_name is set from the
    // result.
    if (!d)
        d = dictobj_register(dictionary_new(), &name);
    if (!d)
        return -1;
    // The new dictionary is in place before the old one is released, so d_dictionary never points
    // at one the object has let go.
    t_dictionary *previous = x->d_dictionary;
    x->d_dictionary = d;
    x->d_name = name;
    if (previous)
        object_release(previous);
    return 0;
}

// A null d means the object's own dictionary. For another one, both dictionaries send the notice,
// then every object of this name does.
void dictobj_modify(t_dictobj *x, t_dictionary *d)
{
    if (!x)
        return;
    t_dictionary *concerned = d ? d : x->d_dictionary;
    object_notify(concerned, _sym_(modified), nullptr);
    // Without this test the object's own dictionary would send the notice twice.
    if (concerned != x->d_dictionary)
        object_notify(x->d_dictionary, _sym_(modified), nullptr);
    notify_instances(x->d_name);
}
