/*
 * Reading an instance's class through its header, and the small accessors
 * of a class record.  A class made by the kernel keeps its record in the
 * first word of method-list entry 0, just in front of the entry the header
 * points at, and marks entry 0 with the tag 'obex' (or 'QIV!' for the video
 * extension library's classes, whose records have the same place).
 *
 * A class's attributes: the table of attribute objects shared by all its
 * instances, the look-up of one by name, and the copying of a table of
 * attributes onto one object (the sticky items a class gives every new
 * attribute or method object).
 */
#include <cstring>

#include "attr_names.h"
#include "class_internal.h"
#include "vyl/internal/common_symbols.h"
#include "vyl/internal/hashtab_buckets.h"
#include "vyl/internal/legacy.h"
#include "vyl/internal/mess.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/class.h"
#include "vyl/internal/types.h"

namespace {

long flag_set(const t_class *c, uint64_t bit)
{
    return c && (c->c_flags & bit) ? 1 : 0;
}

} // namespace

t_class *object_class(void *x)
{
    if (!x)
        return nullptr;
    t_class *c = vyl::classes::kernel_class_of(static_cast<t_object *>(x));
    return c ? c : legacy_class_of(x);
}

t_symbol *object_classname(void *x)
{
    t_class *c = x ? vyl::classes::class_of(x) : nullptr;
    return c && c->c_sym ? c->c_sym : ps_;
}

long object_classname_compare(void *x, t_symbol *name)
{
    return name && object_classname(x) == name ? 1 : 0;
}

/* The address is checked before the header is read: a name may be bound
   to a function or to plain data, which must not be read as an object. */
long object_isnogood(void *x)
{
    return vyl::hashtab_detail::carries_object_magic(x) ? 0 : 1;
}

t_symbol *class_nameget(t_class *c)
{
    return c ? c->c_sym : nullptr;
}

long class_obexoffset_get(t_class *c)
{
    return c ? static_cast<long>(c->c_obexoffset) : 0;
}

/* Every reader of the table trusts the offset, so one that would put the
   table pointer outside the instance is refused here. */
void class_obexoffset_set(t_class *c, long offset)
{
    if (!c)
        return;
    if (offset > 0 && offset + t_ptr_int(sizeof(void *)) > c->c_size) {
        error("class_obexoffset_set: offset %ld lies outside the %ld bytes of %s", offset, long(c->c_size),
              c->c_sym->s_name);
        return;
    }
    c->c_obexoffset = offset;
}

long class_is_box(t_class *c)
{
    return flag_set(c, CLASS_FLAG_BOX);
}

long class_is_ui(t_class *c)
{
    return flag_set(c, CLASS_FLAG_UI);
}

long class_is_multitouch(t_class *c)
{
    return flag_set(c, CLASS_FLAG_MULTITOUCH);
}

void class_set_ui(t_class *c)
{
    if (c)
        c->c_flags |= CLASS_FLAG_UI;
}

void class_set_multitouch(t_class *c)
{
    if (c)
        c->c_flags |= CLASS_FLAG_MULTITOUCH;
}

long method_true(void)
{
    return 1;
}

long method_false(void)
{
    return 0;
}

namespace vyl::classes {

bool class_answers(t_class *c, t_symbol *selector)
{
    method fn = class_method(c, selector);
    return fn && fn != as_method(method_false);
}

t_object *object_creator()
{
    return _sym_(pound_N)->s_thing;
}

} // namespace vyl::classes

namespace {

constexpr long kAttributeTableSlots = 101;

t_symbol *attribute_name(t_object *attr)
{
    return static_cast<t_symbol *>(object_method(attr, _sym_(getname)));
}

t_hashtab *attribute_table(t_class *c)
{
    if (!c->c_attributes) {
        t_hashtab *table = hashtab_new(kAttributeTableSlots);
        if (table) {
            hashtab_readonly(table, 1);
            vyl::hashtab_detail::watch(table);
        }
        c->c_attributes = table;
    }
    return static_cast<t_hashtab *>(c->c_attributes);
}

void *add_clone_of_value(t_hashtab_entry *entry, void *target)
{
    auto *clone = static_cast<t_object *>(object_clone(entry->value));
    if (clone && object_addattr(static_cast<t_object *>(target), clone) != KERNEL_ERR_NONE)
        freeobject(clone);
    return nullptr;
}

} // namespace

t_kernel_err class_addattr(t_class *c, t_object *attr)
{
    if (!c || !attr)
        return KERNEL_ERR_INVALID_PTR;
    t_symbol *name = attribute_name(attr);
    if (!name)
        return KERNEL_ERR_INVALID_PTR;
    t_hashtab *table = attribute_table(c);
    if (!table)
        return KERNEL_ERR_GENERIC;
    t_hashtab *sticky = vyl::classes::extra_subtable(c, _sym_(sticky_attr), vyl::classes::kNoTable, false);
    object_attrhash_apply(attr, sticky);
    vyl::attribute_names::note(name);
    hashtab_store(table, name, attr);
    return KERNEL_ERR_NONE;
}

/* Loading a document asks each box's class for the same few names over
   and over, most of them no attribute at all: the answers are kept while
   no class's table changes. */
t_object *class_attr_get(t_class *c, t_symbol *name)
{
    return c ? vyl::hashtab_detail::remembered_lookup(static_cast<t_hashtab *>(c->c_attributes), name) : nullptr;
}

t_kernel_err object_attrhash_apply(t_object *x, t_hashtab *attrs)
{
    if (x && attrs && hashtab_getsize(attrs) > 0)
        hashtab_funall(attrs, as_method(add_clone_of_value), x);
    return KERNEL_ERR_NONE;
}
