/*
 * The class finder: a read-only linked list of categories (16-byte blocks
 * holding a sorted list of class name symbols and the category's name),
 * kept in ascending order without regard to case.  Both kinds of list are
 * read-only because the finder is used on the main thread alone.
 */
#include "vyl/internal/classfinder.h"

#include <strings.h>

#include "vyl/internal/memory.h"
#include "vyl/internal/post.h"
#include "vyl/internal/types.h"

namespace {

t_linklist *s_categories = nullptr;

t_linklist *sorted_list(t_atom_long ownership)
{
    t_linklist *list = linklist_new();
    if (!list)
        return nullptr;
    linklist_readonly(list, 1);
    linklist_flags(list, ownership);
    return list;
}

t_linklist *categories()
{
    if (!s_categories)
        s_categories = sorted_list(OBJ_FLAG_DATA);
    return s_categories;
}

long category_goes_first(void *a, void *b)
{
    return strcasecmp(static_cast<t_finder_category *>(a)->f_name->s_name,
                      static_cast<t_finder_category *>(b)->f_name->s_name) < 0;
}

long name_goes_first(void *a, void *b)
{
    return strcasecmp(static_cast<t_symbol *>(a)->s_name, static_cast<t_symbol *>(b)->s_name) < 0;
}

long category_is_named(void *category, void *name)
{
    return static_cast<t_finder_category *>(category)->f_name == static_cast<t_symbol *>(name);
}

t_finder_category *category_find(t_symbol *name)
{
    void *found = nullptr;
    if (!s_categories || linklist_findfirst(s_categories, &found, category_is_named, name) < 0)
        return nullptr;
    return static_cast<t_finder_category *>(found);
}

t_finder_category *category_make(t_symbol *name)
{
    t_linklist *all = categories();
    auto *c = reinterpret_cast<t_finder_category *>(sysmem_newptr(sizeof(t_finder_category)));
    if (!all || !c)
        return nullptr;
    c->f_name = name;
    c->f_classes = sorted_list(OBJ_FLAG_DATA);
    linklist_insert_sorted(all, c, category_goes_first);
    return c;
}

/* Copies the items of a list into a new block. */
void list_to_block(t_linklist *list, t_atom_long *count, t_symbol ***items)
{
    t_atom_long n = linklist_getsize(list);
    *count = 0;
    if (!n)
        return;
    auto **block = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * n));
    if (!block)
        return;
    *count = linklist_makearray(list, reinterpret_cast<void **>(block), n);
    *items = block;
}

long post_class(void *name, void *)
{
    post(" %s", static_cast<t_symbol *>(name)->s_name);
    return 0;
}

long post_category(void *category, void *)
{
    auto *c = static_cast<t_finder_category *>(category);
    post("cat: %s", c->f_name->s_name);
    if (c->f_classes)
        linklist_funall(c->f_classes, as_method(post_class), nullptr);
    return 0;
}

} // namespace

t_kernel_err finder_symaddclass(t_object *x, t_symbol *category, t_symbol *classname)
{
    if (!category || !classname)
        return KERNEL_ERR_INVALID_PTR;
    t_finder_category *c = category_find(category);
    if (!c && !(c = category_make(category)))
        return KERNEL_ERR_OUT_OF_MEM;
    if (!c->f_classes)
        return KERNEL_ERR_OUT_OF_MEM;
    linklist_insert_sorted(c->f_classes, classname, name_goes_first);
    return 0;
}

void finder_addclass(const char *category, const char *classname)
{
}

void finder_getcategories(t_atom_long *count, t_symbol ***names)
{
    if (!count)
        return;
    *count = 0;
    if (!s_categories || !names)
        return;
    t_atom_long n = linklist_getsize(s_categories);
    if (!n)
        return;
    auto **block = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * n));
    if (!block)
        return;
    for (t_atom_long i = 0; i < n; ++i)
        block[i] = static_cast<t_finder_category *>(linklist_getindex(s_categories, i))->f_name;
    *count = n;
    *names = block;
}

void finder_getclasses(t_symbol *category, t_atom_long *count, t_symbol ***classes)
{
    if (!count)
        return;
    *count = 0;
    t_finder_category *c = category_find(category);
    if (c && c->f_classes && classes)
        list_to_block(c->f_classes, count, classes);
}

void finder_test(void)
{
    if (s_categories)
        linklist_funall(s_categories, as_method(post_category), nullptr);
}

void finder_oblist_method(t_object *x, t_symbol *category, t_symbol *classname, t_symbol *unused)
{
    finder_symaddclass(x, category, classname);
}

void finder_findertest_method(t_object *x)
{
    finder_test();
}
