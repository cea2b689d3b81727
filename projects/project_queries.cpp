/*
 * The queries with which the project window reads a project: its
 * categories, the items of each in display order, the implicit items a
 * patcher item depends on, one item's flags and where its file is.  A
 * category is given as its record, an item by its name.
 */
#include <cctype>
#include <cstring>

#include "project_internal.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/class.h"
#include "vyl/internal/memory.h"
#include "vyl/internal/path_names.h"
#include "vyl/internal/pathobject.h"
#include "vyl/internal/strings.h"
#include "vyl/internal/translation.h"
#include "vyl/internal/types.h"

namespace {

// Messages return a void pointer, so a number such as -1 travels in the pointer itself and is
// never followed.
void *as_answer(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

/* One implicit item as the window gets it. */
struct t_implicititem {
    t_catref *category;
    t_symbol *name;
};

long index_of(void *value)
{
    return static_cast<long>(reinterpret_cast<t_ptr_int>(value));
}

void *getnumcategories(t_project *)
{
    return as_answer(static_cast<t_ptr_int>(project_catrefs().size()));
}

// Indexes count from 0, so the last valid one is getnumcategories less 1; a negative or larger
// index gives null.
void *getcategoryreference(t_project *, void *index)
{
    const long i = index_of(index);
    const auto &cats = project_catrefs();
    return i >= 0 && static_cast<size_t>(i) < cats.size() ? cats[i] : nullptr;
}

void *getnumitemsforcategory(t_project *x, t_catref *cat)
{
    vyl::projects::Category *c = cat ? project_category_to_dict(x, cat) : nullptr;
    return as_answer(c ? static_cast<t_ptr_int>(c->order.size()) : 0);
}

// An empty category answers -1, but one whose items are all implicit answers 0 with a count of 0
// when explicit_only is set. A filled array is left to the caller and not kept here.
void *items_of(t_project *x, t_catref *cat, long *count, t_atom **atoms, bool explicit_only)
{
    // Both outputs are cleared before any check, so that a failure leaves a count of 0 and a null
    // array.
    if (count)
        *count = 0;
    if (atoms)
        *atoms = nullptr;
    vyl::projects::Category *c = cat ? project_category_to_dict(x, cat) : nullptr;
    if (!c || c->order.empty() || !count || !atoms)
        return as_answer(-1);
    // Counted first to size the array; this filter must match that of the filling loop below, or
    // the writes run past the end.
    long n = 0;
    for (t_dataspec *item : c->order)
        n += !explicit_only || item->isexplicit;
    if (n == 0)
        return as_answer(0);
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_int>(n * sizeof(t_atom))));
    if (!*atoms)
        return as_answer(-1);
    for (t_dataspec *item : c->order)
        if (!explicit_only || item->isexplicit)
            atom_setsym(*atoms + (*count)++, item->name);
    return as_answer(0);
}

void *getitemsforcategory(t_project *x, t_catref *cat, long *count, t_atom **atoms)
{
    return items_of(x, cat, count, atoms, false);
}

void *getexplicititemsforcategory(t_project *x, t_catref *cat, long *count, t_atom **atoms)
{
    return items_of(x, cat, count, atoms, true);
}

/* Every pair {category, name} of the implicit items the patcher item of
   that name uses, category by category in display order. */
void *getimplicititemsforcategoryitem(t_project *x, t_catref *cat, t_symbol *name, long *count, t_atom **atoms)
{
    if (count)
        *count = 0;
    if (atoms)
        *atoms = nullptr;
    if (!cat || cat != project_category_named("patchers") || !name || !count || !atoms)
        return as_answer(-1);
    // The lookup runs backwards: the patcher is not read, but each implicit item is asked whether
    // name is among its parents. A sound used by two patchers is therefore found under either
    // name.
    std::vector<t_implicititem> found;
    for (const vyl::projects::Category &c : x->contents->categories)
        for (t_dataspec *item : c.order)
            if (!item->isexplicit && item->parents && item->parents->count(name))
                found.push_back({c.ref, item->name});
    // Unlike in items_of, finding nothing is a -1 here; -4 means that memory ran out.
    if (found.empty())
        return as_answer(-1);
    *atoms = reinterpret_cast<t_atom *>(sysmem_newptr(static_cast<t_ptr_int>(found.size() * sizeof(t_atom))));
    if (!*atoms)
        return as_answer(-4);
    // An atom holds just a pointer, so each pair gets a block of its own; the caller has these
    // blocks and the array to free.
    for (const t_implicititem &pair : found) {
        auto *made = reinterpret_cast<t_implicititem *>(sysmem_newptr(sizeof(t_implicititem)));
        if (!made) {
            // *count is the number of pairs made so far: if the third allocation fails it is 2,
            // and pairs 0 and 1 are freed.
            for (long i = 0; i < *count; ++i)
                sysmem_freeptr(atom_getobj(*atoms + i));
            sysmem_freeptr(*atoms);
            *atoms = nullptr;
            *count = 0;
            return as_answer(-4);
        }
        *made = pair;
        atom_setobj(*atoms + (*count)++, made);
    }
    return as_answer(0);
}

// Each output may be null, but a text buffer given must hold MAX_PATH_CHARS. The result is the
// item record itself, not a copy, or null when none is found.
void *getitemincategory(t_project *x, t_catref *cat, t_symbol *name, char *outname, char *outkind, long *flags)
{
    t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0);
    if (!item)
        return nullptr;
    if (outname)
        strncpy_zero(outname, item->name->s_name, MAX_PATH_CHARS);
    if (outkind)
        strncpy_zero(outkind, item->kind->s_name, MAX_PATH_CHARS);
    if (flags)
        *flags = project_item_flags(item);
    return item;
}

void *getcategoryheadername(t_project *, t_catref *cat, t_symbol **out)
{
    if (!cat || !out)
        return nullptr;
    char text[MAX_PATH_CHARS];
    string_firstupper(cat->name->s_name, text);
    *out = gensym(text);
    return nullptr;
}

void *getcategoryheadericon(t_project *, t_catref *, char *out)
{
    if (out)
        out[0] = 0;
    return nullptr;
}

/* Where the item's file is, in one buffer the next call overwrites. */
void *getitempathname(t_project *x, t_catref *cat, t_symbol *name, char **out)
{
    static char s_text[MAX_PATH_CHARS];
    // Emptied before the lookup, so that an unknown item yields an empty text and not the answer
    // of the previous call.
    s_text[0] = 0;
    if (out)
        *out = s_text;
    t_dataspec *item = project_spec_from_cat_item_impl(x, cat, name, 0);
    if (!item)
        return nullptr;
    // A missing or embedded item has no file of its own to point at, so its bare name is the
    // answer.
    if (item->missing || item->path == PROJECT_DEVICEFOLDER) {
        strncpy_zero(s_text, item->name->s_name, MAX_PATH_CHARS);
        return nullptr;
    }
    char found[MAX_PATH_CHARS], absolute[MAX_PATH_CHARS];
    t_pathid folder = 0;
    // A copy, so that the lookup can write its result without changing the item's record.
    long side = item->local;
    // The last of the three steps writes s_text itself; if any step fails, the message below
    // overwrites what is there.
    if (project_locate_dataspec(x, item, found, &folder, &side) == 0 && path_topathname(folder, found, absolute) == 0 &&
        path_nameconform(absolute, s_text, PATH_STYLE_NATIVE, PATH_TYPE_BOOT) == 0)
        return nullptr;
    snprintf_zero(s_text, sizeof s_text, str_tr("unable to locate %s"), item->name->s_name);
    return nullptr;
}

void *update(t_project *x)
{
    project_schedule_view_update(x);
    return nullptr;
}

void *nothing(t_project *)
{
    return nullptr;
}

} // namespace

// No length is passed: the destination needs room for the whole source and its zero byte.
// "audioFILES" becomes "Audiofiles".
void string_firstupper(const char *source, char *destination)
{
    size_t i = 0;
    for (; source[i]; ++i) {
        // toupper and tolower take unsigned char values or EOF, so a byte above 127 must not
        // arrive as a negative number.
        const int c = static_cast<unsigned char>(source[i]);
        destination[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    destination[i] = 0;
}

void project_queries_addmessages(t_class *c)
{
    class_addmethod(c, as_method(getnumcategories), "getnumcategories", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getcategoryreference), "getcategoryreference", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getnumitemsforcategory), "getnumitemsforcategory", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getitemsforcategory), "getitemsforcategory", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getexplicititemsforcategory), "getexplicititemsforcategory", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getimplicititemsforcategoryitem), "getimplicititemsforcategoryitem", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getitemincategory), "getitemincategory", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getcategoryheadername), "getcategoryheadername", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getcategoryheadericon), "getcategoryheadericon", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(getitempathname), "getitempathname", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(update), "update", ATOMTYPE_CANT, 0);
    // These three notices are accepted, but a project does nothing on them.
    class_addmethod(c, as_method(nothing), "categoryitemclicked", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(nothing), "headeritemclicked", ATOMTYPE_CANT, 0);
    class_addmethod(c, as_method(nothing), "parentpatcher_changed", ATOMTYPE_CANT, 0);
}
