/*
 * Reading an instance's class through its header, and the small accessors
 * of a class record.  A class made by the kernel keeps its record in the
 * first word of method-list entry 0, just in front of the entry the header
 * points at, and marks entry 0 with the tag 'obex' (or 'QIV!' for the video
 * extension library's classes, whose records have the same place).
 *
 * A class's attributes: the table of attribute objects shared by all its
 * instances, the look-up of one by name (kept per thread while the table
 * is unchanged), and the copying of a table of attributes onto one object
 * (the sticky items a class gives every new attribute or method object).
 */
#include <array>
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

namespace {

/* What a class's attribute table answered for a name, and at which count
   of the watched tables (hashtab_watch.cpp): every change of a class's
   table moves the count, so an answer of the current count is the
   table's.  Loading a document asks each box's class for the same few
   names over and over, most of them no attribute at all; each thread
   keeps the answers it had last, one per place. */
struct AttrAnswer {
    const t_hashtab *table = nullptr;
    const t_symbol *name = nullptr;
    t_object *attr = nullptr;
    uint64_t generation = 0;
};

constexpr unsigned kAnswerBits = 7;
thread_local std::array<AttrAnswer, size_t(1) << kAnswerBits> t_answers;

/* The top bits of the product, which depend on every bit of both. */
AttrAnswer &answer_place(const t_hashtab *table, const t_symbol *name)
{
    const uint64_t h = (reinterpret_cast<uintptr_t>(table) ^ reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull;
    return t_answers[h >> (64 - kAnswerBits)];
}

} // namespace

t_object *class_attr_get(t_class *c, t_symbol *name)
{
    if (!c)
        return nullptr;
    auto *table = static_cast<t_hashtab *>(c->c_attributes);
    t_object *attr = nullptr;
    // A table not counted, as a plug-in may give its class, is asked each time.
    if (!table || !vyl::hashtab_detail::is_watched(table)) {
        hashtab_lookup(table, name, &attr);
        return attr;
    }
    // The count is read before the table: a change meanwhile leaves the
    // answer kept under an older count, which is not taken again.
    const uint64_t generation = vyl::hashtab_detail::watched_generation();
    AttrAnswer &kept = answer_place(table, name);
    if (kept.table == table && kept.name == name && kept.generation == generation)
        return kept.attr;
    hashtab_lookup(table, name, &attr);
    kept = {table, name, attr, generation};
    return attr;
}

t_kernel_err object_attrhash_apply(t_object *x, t_hashtab *attrs)
{
    if (x && attrs && hashtab_getsize(attrs) > 0)
        hashtab_funall(attrs, as_method(add_clone_of_value), x);
    return KERNEL_ERR_NONE;
}
