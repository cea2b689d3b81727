/*
 * Which rows an inspector box has: one editor per attribute the inspectees
 * share (and, for boxes that wrap objects of one class, per attribute of
 * those objects), the category each row belongs to, which rows count as
 * basic, and the order rows come in.
 */
#include "row_parts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "vyl/class.h"
#include "vyl/hashtab.h"
#include "vyl/internal/attr_attr.h"
#include "vyl/internal/jbox.h"
#include "vyl/internal/jinspector.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/attr_query.h"
#include "vyl/jbox.h"
#include "vyl/memory.h"
#include "vyl/object.h"
#include "vyl/symbol.h"
#include "vyl/translation.h"

using vyl::inspector::sym;
using vyl::inspector::first_of;

namespace {

std::vector<t_attreditor *> all_editors(t_jinspector *x)
{
    std::vector<t_attreditor *> out;
    t_atom_long count = 0;
    t_symbol **keys = nullptr;
    hashtab_getkeys(x->editors, &count, &keys);
    for (t_atom_long i = 0; i < count; ++i)
        if (t_attreditor *e = jinspector_editor(x, keys[i]))
            out.push_back(e);
    sysmem_freeptr(keys);
    return out;
}

bool wraps_objects(t_object *box)
{
    // Box flag 0x20000 keeps the inspector away from the wrapped object.
    return box && class_is_box(object_class(box)) && !reinterpret_cast<t_jbox *>(box)->b_bit17;
}

/* One editor per name; answers how many were made. */
long make_editors(t_jinspector *x, t_objectlist *list, long count, t_symbol **names, long objectattr)
{
    long made = 0;
    for (long i = 0; i < count; ++i)
        if (attreditor_new(x, list, names[i], 0, objectattr))
            ++made;
    return made;
}

/* The wrapped objects' own attributes; the list, when editors were made
   on it (else freed, null). */
t_objectlist *object_attribute_editors(t_jinspector *x)
{
    if (!wraps_objects(objectlist_getfirst(x->inspectees)))
        return nullptr;
    t_objectlist *wrapped = objectlist_fromboxobjectlist(x->inspectees);
    if (!wrapped || objectlist_same(wrapped, x->inspectees)) {
        if (wrapped)
            object_free(wrapped);
        return nullptr;
    }
    long count = 0;
    t_symbol **names = nullptr;
    objectlist_getcommonobjattributes(wrapped, &count, &names);
    const long made = make_editors(x, wrapped, count, names, 1);
    sysmem_freeptr(names);
    if (made)
        return wrapped;
    object_free(wrapped);
    return nullptr;
}

void collect_categories(t_jinspector *x)
{
    static t_class *category_class = [] {
        t_class *c = class_new("inspectorcategory", nullptr, nullptr, sizeof(t_inspectorcategory), nullptr, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    for (t_attreditor *e : all_editors(x)) {
        t_symbol *name = attreditor_category(e);
        t_object *found = nullptr;
        if (hashtab_lookup(x->categories, name, &found) == KERNEL_ERR_NONE)
            continue;
        if (t_object *made = static_cast<t_object *>(object_alloc(category_class)))
            hashtab_store(x->categories, name, made);
    }
}

long order_of(t_attreditor *e)
{
    return long(object_attr_attr_getlong(first_of(e), e->name, sym("order")));
}

/* Positive orders first, rising; then none; then negative, -1 first. */
int order_rank(long order)
{
    return order > 0 ? 0 : order == 0 ? 1 : 2;
}

} // namespace

void jinspector_initialize(t_jinspector *x)
{
    if (!objectlist_count(x->inspectees))
        return;
    t_objectlist *wrapped = object_attribute_editors(x);
    long count = 0;
    t_symbol **names = nullptr;
    objectlist_getcommonboxattributes(x->inspectees, &count, &names);
    const long made = make_editors(x, x->inspectees, count, names, 0);
    sysmem_freeptr(names);
    if (!made) {
        if (wrapped)
            object_free(wrapped);
        return;
    }
    collect_categories(x);
    jinspector_analyzeattributes(x);
    objectlist_attach(x->inspectees, &x->j_box.b_ob);
    if (wrapped) {
        x->objects = wrapped;
        objectlist_attach(x->objects, &x->j_box.b_ob);
    }
}

t_symbol *attreditor_category(t_attreditor *e)
{
    t_object *first = first_of(e);
    t_symbol *category = object_attr_attr_getsym(first, e->name, sym("category"));
    if (category && category->s_name[0])
        return category;
    if (objectlist_count(e->list) > 1 && !objectlist_sameclass(e->list))
        return gensym_tr("Uncategorized");
    return object_classname(first);
}

void jinspector_analyzeattributes(t_jinspector *x)
{
    std::vector<t_attreditor *> editors = all_editors(x);
    std::sort(editors.begin(), editors.end(),
              [](t_attreditor *a, t_attreditor *b) { return attreditor_compare(a, b) < 0; });
    long own = 0, basic = 0;
    for (t_attreditor *e : editors) {
        own += e->isboxattr ? 0 : 1;
        basic += e->basic ? 1 : 0;
    }
    if (basic > 2)
        return;
    long allowance = 5 - basic;
    for (t_attreditor *e : editors) {
        if (allowance <= 0)
            break;
        if (e->isboxattr)
            continue;
        e->basic = 1;
        --allowance;
    }
    if (own > 2)
        return;
    for (t_attreditor *e : editors)
        if (e->isboxattr && (e->name == sym("hidden") || e->name == sym("varname") ||
                             e->name == sym("annotation") || e->name == sym("color")))
            e->basic = 1;
}

long attreditor_compare(t_attreditor *a, t_attreditor *b)
{
    const long oa = order_of(a), ob = order_of(b);
    const int ra = order_rank(oa), rb = order_rank(ob);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 0 && oa != ob)
        return oa < ob ? -1 : 1;
    if (ra == 2 && oa != ob)
        return oa > ob ? -1 : 1;
    const int byte_order = std::strcmp(object_attr_getlabel(first_of(a), a->name)->s_name,
                                       object_attr_getlabel(first_of(b), b->name)->s_name);
    return byte_order < 0 ? -1 : byte_order > 0 ? 1 : 0;
}

long attreditor_sort(t_attreditor *a, t_attreditor *b)
{
    t_jinspector *x = reinterpret_cast<t_jinspector *>(a->inspectorbox);
    const bool forwards = !x->sortrecord || x->sortrecord->forwards;
    const long order = attreditor_compare(a, b);
    return forwards ? order < 0 : order > 0;
}
