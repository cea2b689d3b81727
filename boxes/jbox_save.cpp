/*
 * The saved box dictionary: the class name, names and texts, then every
 * saved attribute that is not at its default (frozen attributes always,
 * under their frozen values), the box's own instance attributes, the
 * names of attributes the user froze, and the class's own keys ("jsave",
 * last).  Text of any length is kept whole.
 */
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "jbox_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/attr_args.h"
#include "vyl/internal/class.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/dictionary.h"
#include "vyl/internal/hashtab.h"
#include "vyl/internal/jbox_classes.h"
#include "vyl/internal/jpatcher.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/native_call.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/object.h"
#include "vyl/internal/obex.h"
#include "vyl/internal/string_object.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jboxview.h"

namespace vyl::boxes {
namespace {

struct Pass {
    t_jbox *box;
    t_dictionary *target;
    bool instance;
    bool imprint;
    std::vector<t_symbol *> frozen_names;
    bool found_instance = false;
};

/* What saving asks of an attribute object: its own attributes "save",
   "frozen", "instanceattr", "autofrozen", its default, and the function
   that reads its value (the attribute's getter, or the wrapper that runs
   its filters). */
struct AttrFacts {
    bool save, frozen, instanceattr, autofrozen;
    bool has_default;
    std::vector<t_atom> dflt;
    method getter;
};

AttrFacts read_facts(t_object *attr)
{
    AttrFacts f{};
    f.save = object_attr_getlong(attr, syms().save) != 0;
    f.frozen = object_attr_getlong(attr, syms().frozen) != 0;
    f.instanceattr = object_attr_getlong(attr, syms().instanceattr) != 0;
    f.autofrozen = object_attr_getlong(attr, syms().autofrozen) != 0;
    long count = 0;
    t_atom *dflt = nullptr;
    f.has_default = object_attr_getvalueof(attr, syms().dflt, &count, &dflt) == KERNEL_ERR_NONE;
    if (f.has_default && dflt)
        f.dflt.assign(dflt, dflt + count);
    sysmem_freeptr(dflt);
    f.getter = reinterpret_cast<method>(object_method(attr, _sym_(getmethod), _sym_(get)));
    return f;
}

/* A class's attribute: its name, the class's attribute object and, in a
   run, that object's facts. */
struct ClassAttribute {
    t_symbol *name;
    t_object *shared;
    const AttrFacts *facts;
};
using ClassAttributes = std::vector<ClassAttribute>;

/* While a run of boxes is saved, boxes of one class share their class's
   attribute objects: each object's facts are read once for the run
   rather than once per box, and the class's list carries them.  Nothing
   changes an attribute's own attributes while boxes are written out. */
struct SaveRun {
    int depth = 0;
    t_object *patcher = nullptr; // the patcher whose "imprint" was read last, and that value
    bool imprint = false;
    std::unordered_map<t_object *, AttrFacts> facts; // nodes stay put: lists point into it
    std::unordered_map<t_class *, ClassAttributes> classes;
};

thread_local SaveRun s_run;

/* The attribute object's facts: outside a run read into `scratch`. */
const AttrFacts &facts_of(t_object *attr, AttrFacts &scratch)
{
    if (s_run.depth == 0)
        return scratch = read_facts(attr);
    auto found = s_run.facts.find(attr);
    if (found == s_run.facts.end())
        found = s_run.facts.emplace(attr, read_facts(attr)).first;
    return found->second;
}

/* Whether a value equals the attribute's default. */
bool is_default(const AttrFacts &facts, long count, const t_atom *value)
{
    if (!facts.has_default || count != static_cast<long>(facts.dflt.size()))
        return false;
    for (long k = 0; k < count; ++k)
        if (!atom_equal(&facts.dflt[static_cast<size_t>(k)], value + k))
            return false;
    return true;
}

/* Whether the object's value of the attribute `name` equals the
   attribute's default. */
bool holds_default(t_object *x, t_symbol *name, const AttrFacts &facts)
{
    long count = 0;
    t_atom *value = nullptr;
    const bool equal =
        object_attr_getvalueof(x, name, &count, &value) == KERNEL_ERR_NONE && is_default(facts, count, value);
    sysmem_freeptr(value);
    return equal;
}

/* The value of the box's attribute through the attribute object already
   found, as reading it by name would: on the object that stores it. */
t_kernel_err read_value(t_object *x, t_symbol *name, t_object *attr, const AttrFacts &facts, long *count,
                        t_atom **value)
{
    if (!facts.getter)
        return KERNEL_ERR_GENERIC;
    return vyl::native::call_as<t_kernel_err>(facts.getter, static_cast<void *>(object_attr_gettarget(x, name)),
                                              static_cast<void *>(attr), count, value);
}

/* The attribute `name` as the box sees it: its own (from its table of own
   attributes, when it has one), else the class's `shared` one, whose
   facts the run may already hold. */
void visit(Pass &pass, t_symbol *name, t_hashtab *own, t_object *shared, const AttrFacts *shared_facts)
{
    t_object *x = &pass.box->b_ob;
    t_object *attr = nullptr;
    if (own)
        hashtab_lookup(own, name, &attr);
    if (attr)
        shared_facts = nullptr;
    else
        attr = shared;
    if (!attr)
        return;
    AttrFacts scratch;
    const AttrFacts &facts = shared_facts ? *shared_facts : facts_of(attr, scratch);
    bool save = false;
    if (pass.instance) {
        if (!facts.instanceattr)
            return;
        pass.found_instance = true;
        if (!pass.target)
            return;
        save = true;
    } else {
        save = facts.save;
    }
    if (facts.frozen) {
        dictionary_appendattribute_frozen(pass.target, name, name, 1, x);
        if (!facts.autofrozen)
            pass.frozen_names.push_back(name);
        return;
    }
    if (!save)
        return;
    // The value is read once, for the comparison and for the entry.
    long count = 0;
    t_atom *value = nullptr;
    if (read_value(x, name, attr, facts, &count, &value) == KERNEL_ERR_NONE &&
        (pass.imprint || !is_default(facts, count, value)))
        dictionary_appendattribute_value(pass.target, name, attr, count, value);
    sysmem_freeptr(value);
}

ClassAttributes read_class_attributes(t_class *c)
{
    ClassAttributes attributes;
    auto *table = static_cast<t_hashtab *>(c->c_attributes);
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (table && hashtab_getkeys(table, &n, &keys) == KERNEL_ERR_NONE && keys)
        for (t_atom_long k = 0; k < n; ++k)
            attributes.push_back({keys[k], class_attr_get(c, keys[k]), nullptr});
    sysmem_freeptr(keys);
    return attributes;
}

/* The class's attributes; in a run read once, with their facts. */
const ClassAttributes &class_attributes(t_class *c, ClassAttributes &scratch)
{
    if (s_run.depth == 0)
        return scratch = read_class_attributes(c);
    auto found = s_run.classes.find(c);
    if (found != s_run.classes.end())
        return found->second;
    ClassAttributes attributes = read_class_attributes(c);
    AttrFacts unused;
    for (ClassAttribute &a : attributes)
        if (a.shared)
            a.facts = &facts_of(a.shared, unused);
    return s_run.classes.emplace(c, std::move(attributes)).first->second;
}

/* Whether the patcher saves every value, defaults too; in a run read once
   for the boxes of one patcher. */
bool imprints(t_object *patcher)
{
    if (s_run.depth == 0)
        return jpatcher_get_imprint(patcher) != 0;
    if (s_run.patcher != patcher || !patcher) {
        s_run.patcher = patcher;
        s_run.imprint = jpatcher_get_imprint(patcher) != 0;
    }
    return s_run.imprint;
}

/* The box's table of its own attributes, or null. */
t_hashtab *own_attributes(t_jbox *b)
{
    t_object *own = nullptr;
    if (object_obex_lookup(b, gensym("attributes"), &own) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_hashtab *>(own);
}

std::vector<t_symbol *> own_attribute_names(t_hashtab *own)
{
    std::vector<t_symbol *> names;
    t_atom_long n = 0;
    t_symbol **keys = nullptr;
    if (own && hashtab_getkeys(own, &n, &keys) == KERNEL_ERR_NONE && keys)
        names.assign(keys, keys + n);
    sysmem_freeptr(keys);
    return names;
}

void append_atoms_text(t_jbox *b, t_dictionary *d)
{
    t_object *frozen = object_attr_get(&b->b_ob, syms().frozen_text) ? object_attr_getobj(b, syms().frozen_text) : nullptr;
    if (frozen && object_attr_getchar(b->b_patcher, syms().save_frozen_text)) {
        dictionary_appendstring(d, _sym_(text), string_getptr(reinterpret_cast<t_string *>(frozen)));
        return;
    }
    std::string text = text_of_atoms(b->b_textatoms);
    if (!text.empty())
        dictionary_appendstring(d, _sym_(text), text.c_str());
}

void append_field_text(t_jbox *b, t_dictionary *d)
{
    if (object_attr_getchar(b->b_textfield, syms().dontsave))
        return;
    const char *text = nullptr;
    long size = 0;
    object_method(b->b_textfield, gensym("gettextptr"), &text, &size);
    if (text && text[0])
        dictionary_appendstring(d, _sym_(text), text);
}

void append_text(t_jbox *b, t_dictionary *d)
{
    if (b->b_textatoms)
        append_atoms_text(b, d);
    else if (b->b_textfield)
        append_field_text(b, d);
}

void append_symbol_unless_empty(t_dictionary *d, t_symbol *key, t_symbol *value)
{
    if (value && value != _sym_(nothing))
        dictionary_appendsym(d, key, value);
}

} // namespace
} // namespace vyl::boxes

using namespace vyl::boxes;

void jbox_appendattributes(t_jbox *b, t_dictionary *d)
{
    if (!b || !d)
        return;
    Pass pass{b, d, false, imprints(b->b_patcher), {}};
    t_hashtab *own = own_attributes(b);
    if (own && hashtab_getsize(own) == 0)
        own = nullptr;
    ClassAttributes scratch;
    for (const ClassAttribute &a : class_attributes(object_class(b), scratch))
        visit(pass, a.name, own, a.shared, a.facts);
    std::vector<t_symbol *> own_names = own_attribute_names(own);
    Pass counting{b, nullptr, true, pass.imprint, {}};
    for (t_symbol *name : own_names)
        visit(counting, name, own, nullptr, nullptr);
    if (counting.found_instance) {
        t_dictionary *instance = dictionary_new();
        dictionary_readonly(instance, 1);
        dictionary_appenddictionary(d, syms().instance_attributes, reinterpret_cast<t_object *>(instance));
        Pass filling{b, instance, true, pass.imprint, {}};
        for (t_symbol *name : own_names)
            visit(filling, name, own, nullptr, nullptr);
    }
    if (!pass.frozen_names.empty()) {
        std::vector<t_atom> names(pass.frozen_names.size());
        for (size_t k = 0; k < names.size(); ++k)
            atom_setsym(&names[k], pass.frozen_names[k]);
        dictionary_appendatoms(d, syms().frozen_box_attributes, static_cast<long>(names.size()), names.data());
    }
}

void jbox_appendtodictionary(t_jbox *b, t_dictionary *d)
{
    if (!b || !d)
        return;
    t_symbol *realclass = jbox_get_realclass(&b->b_ob);
    dictionary_appendsym(d, syms().vylclass, realclass ? realclass : object_classname(b));
    if (b->b_hint)
        dictionary_appendsym(d, syms().hint, gensym(b->b_hint));
    if (b->b_annotation)
        dictionary_appendsym(d, syms().annotation, gensym(b->b_annotation));
    append_symbol_unless_empty(d, syms().varname, b->b_name);
    append_symbol_unless_empty(d, syms().prototypename, b->b_prototypename);
    append_text(b, d);
    if (b->b_presentation) {
        const t_rect &r = b->b_presentation_rect;
        t_atom v[4];
        atom_setfloat(v, r.x);
        atom_setfloat(v + 1, r.y);
        atom_setfloat(v + 2, r.width);
        atom_setfloat(v + 3, r.height);
        dictionary_appendatoms(d, _sym_(presentation_rect), 4, v);
    }
    jbox_appendattributes(b, d);
    jbox_append_boxview_attributes(&b->b_ob, d);
    if (zgetfn(&b->b_ob, gensym("jsave")))
        object_method(b, gensym("jsave"), d);
}

long jbox_isdefaultattribute(t_object *object, t_symbol *name)
{
    t_object *attr = object && name ? object_attr_get(object, name) : nullptr;
    return attr && holds_default(object, name, read_facts(attr)) ? 1 : 0;
}

void jbox_saverun_begin(void)
{
    ++s_run.depth;
}

void jbox_saverun_end(void)
{
    if (s_run.depth > 0 && --s_run.depth == 0) {
        s_run.facts.clear();
        s_run.classes.clear();
        s_run.patcher = nullptr;
    }
}
