/*
 * The category table: six categories in a fixed order, the order of the
 * window's sections, of the file's "contents" and of every walk over the
 * items.  Each of the first five takes the file kinds it lists; "other"
 * takes every kind the five leave, so each kind has exactly one category
 * and an unknown kind, "file" or "folder", falls to "other".
 */
#include <strings.h>

#include <iterator>
#include <new>

#include "project_internal.h"
#include "vyl/internal/object.h"
#include "vyl/internal/post.h"

namespace {

struct Row {
    const char *name;
    std::vector<const char *> kinds;
};

const Row k_rows[] = {
    {"patchers", {"patcher", "helpfile", "clipping", "snippetfile", "vylforsorn"}},
    {"media", {"audiofile", "moviefile", "imagefile", "vectorimagefile", "material", "model"}},
    {"code", {"javascript", "shader", "pass", "java", "lua", "zyvqiv", "zyvdsp"}},
    {"data", {"textfile", "xmlfile", "json", "vylsnapshot", "vyldatafile", "vorlemdatafile"}},
    {"externals", {"object"}},
};

/* Never destroyed: the table lives until the class shuts it down, also
   past the end of static lifetimes in a program that never does. */
std::vector<t_catref *> &s_catrefs = *new std::vector<t_catref *>;

bool holds(t_hashtab *table, t_symbol *kind)
{
    t_atom_long ignored = 0;
    return table && hashtab_lookuplong(table, kind, &ignored) == KERNEL_ERR_NONE;
}

bool accepts(const t_catref *cat, t_symbol *kind)
{
    return (!cat->include || holds(cat->include, kind)) && (!cat->exclude || !holds(cat->exclude, kind));
}

t_catref *catref_new(const char *name, bool include, bool exclude)
{
    auto *cat = new (std::nothrow)
        t_catref{gensym(name), include ? hashtab_new(0) : nullptr, exclude ? hashtab_new(0) : nullptr};
    if (cat && ((include && !cat->include) || (exclude && !cat->exclude))) {
        delete cat;
        return nullptr;
    }
    return cat;
}

void catref_free(t_catref *cat)
{
    for (t_hashtab *table : {cat->include, cat->exclude})
        if (table)
            object_free(table);
    delete cat;
}

} // namespace

void project_catrefs_build()
{
    if (!s_catrefs.empty())
        return;
    t_catref *other = catref_new("other", false, true);
    std::vector<t_catref *> made;
    for (const Row &row : k_rows) {
        t_catref *cat = other ? catref_new(row.name, true, false) : nullptr;
        if (!cat)
            break;
        for (const char *kind : row.kinds) {
            hashtab_storelong(cat->include, gensym(kind), 1);
            hashtab_storelong(other->exclude, gensym(kind), 1);
        }
        made.push_back(cat);
    }
    if (!other || made.size() != std::size(k_rows)) {
        cpost("could not initialize project catrefs. probably fatal.\n");
        for (t_catref *cat : made)
            catref_free(cat);
        if (other)
            catref_free(other);
        return;
    }
    made.push_back(other);
    s_catrefs = std::move(made);
}

void project_catrefs_free()
{
    for (t_catref *cat : s_catrefs)
        catref_free(cat);
    s_catrefs.clear();
}

const std::vector<t_catref *> &project_catrefs()
{
    return s_catrefs;
}

t_catref *project_category_for_kind(t_symbol *kind)
{
    for (t_catref *cat : s_catrefs)
        if (kind && accepts(cat, kind))
            return cat;
    return nullptr;
}

t_catref *project_category_named(const char *name)
{
    for (t_catref *cat : s_catrefs)
        if (name && strcasecmp(cat->name->s_name, name) == 0)
            return cat;
    return nullptr;
}

long project_catref_index(t_catref *cat)
{
    for (size_t i = 0; i < s_catrefs.size(); ++i)
        if (s_catrefs[i] == cat)
            return static_cast<long>(i);
    return -1;
}
