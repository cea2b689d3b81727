/*
 * Reading an instance's class through its header, and the small accessors
 * of a class record.  A class made by the kernel keeps its record in the
 * first word of method-list entry 0, just in front of the entry the header
 * points at, and marks entry 0 with the tag 'obex' (or 'QIV!' for the video
 * extension library's classes, whose records have the same place).
 */
#include <cstring>

#include "class_internal.h"
#include "vyl/common_symbols.h"
#include "vyl/mess.h"
#include "vyl/object.h"
#include "vyl/post.h"
#include "vyl/symbol.h"
#include "vyl/legacy.h"

namespace {

const t_messlist *entry_zero(const t_object *x)
{
    return x->o_messlist ? x->o_messlist - 1 : nullptr;
}

int64_t tag_of(const t_messlist *entry)
{
    int64_t tag;
    std::memcpy(&tag, entry->m_type, sizeof tag);
    return tag;
}

bool has_class_record(const t_messlist *entry)
{
    int64_t tag = tag_of(entry);
    return tag == VYL_TAG_OBEX || tag == VYL_TAG_QIV;
}

long flag_set(const t_class *c, uint64_t bit)
{
    return c && (c->c_flags & bit) ? 1 : 0;
}

} // namespace

t_class *object_class(void *x)
{
    if (!x)
        return nullptr;
    const t_messlist *entry = entry_zero(static_cast<t_object *>(x));
    if (!entry || !has_class_record(entry))
        return legacy_class_of(x);
    return reinterpret_cast<t_class *>(entry->m_sym);
}

t_symbol *object_classname(void *x)
{
    t_class *c = object_class(x);
    return c && c->c_sym ? c->c_sym : ps_;
}

long object_classname_compare(void *x, t_symbol *name)
{
    return name && object_classname(x) == name ? 1 : 0;
}

long object_isnogood(void *x)
{
    return !x || static_cast<t_object *>(x)->o_magic != OB_MAGIC;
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
