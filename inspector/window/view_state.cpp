/*
 * The view state of an inspector of one object: its search text, open
 * sections (per tab or category), scroll position, header, columns and
 * sort, kept in the object under "inspectorstate" while the inspector is
 * rebuilt or hidden.  A stored state is outside input of a kind (another
 * version may have written it): entries of the wrong type are skipped.
 */
#include "vyl/internal/jinspector_window.h"

#include <vector>

#include "vyl/dictionary.h"
#include "vyl/internal/atom.h"
#include "vyl/internal/jdataview.h"
#include "vyl/internal/object.h"
#include "vyl/internal/objectlist.h"
#include "vyl/internal/symbol.h"
#include "vyl/internal/types.h"
#include "vyl/memory.h"
#include "vyl/obex.h"

namespace {

t_symbol *sym(const char *text)
{
    return gensym(text);
}

/* The long under the key, when it is one. */
bool read_long(t_dictionary *d, const char *key, t_atom_long *out)
{
    t_atom a;
    // The type must match exactly: a float 1.0 counts as missing, and *out keeps the default the
    // caller gave it.
    if (dictionary_getatom(d, sym(key), &a) != KERNEL_ERR_NONE || atom_gettype(&a) != ATOMTYPE_LONG)
        return false;
    *out = atom_getlong(&a);
    return true;
}

// Follows the same contract as read_long: on false, *out is untouched.
bool read_symbol(t_dictionary *d, const char *key, t_symbol **out)
{
    t_atom a;
    if (dictionary_getatom(d, sym(key), &a) != KERNEL_ERR_NONE || atom_gettype(&a) != ATOMTYPE_SYM)
        return false;
    *out = atom_getsym(&a);
    return true;
}

// The result still belongs to `d`, so callers must not free it, and whatever they append to it
// becomes part of `d`.
t_dictionary *read_dictionary(t_dictionary *d, const char *key)
{
    t_object *sub = nullptr;
    if (!dictionary_entryisdictionary(d, sym(key)) || dictionary_getdictionary(d, sym(key), &sub) != KERNEL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(sub);
}

// Also the null guard for its callers, which use x and x->dv freely once this holds. No selection,
// or several objects, means no state.
bool one_inspectee(t_jinspector *x)
{
    return x && x->dv && objectlist_count(x->inspectees) == 1;
}

/* The sections a user can open and close (the view's own first one has
   no header). */
std::vector<t_jsection *> sections(t_jinspector *x)
{
    std::vector<t_jsection *> out;
    for (long i = 0; i < jdataview_numsections(x->dv); ++i) {
        t_jsection *s = jdataview_getnthsection(x->dv, i);
        if (jdataview_section_headervisible(x->dv, s))
            out.push_back(s);
    }
    return out;
}

// An id of 0 means the view names no sort column; the fallback field may be null too, and then no
// sort is saved.
t_jcolumn *sort_column(t_jdataview *dv)
{
    if (const long id = jdataview_getsortcolumn(dv))
        return jdataview_id2column(dv, int(id));
    return dv->d_sortcolumn;
}

// Each column gets a sub-dictionary under its name; a shown column 120 wide is kept as visible 1,
// width 120.
t_dictionary *column_widths(t_jdataview *dv)
{
    t_dictionary *widths = dictionary_new();
    for (long i = 0; i < jdataview_getnumcolumns(dv); ++i) {
        t_jcolumn *column = jdataview_getnthcolumn(dv, i);
        t_dictionary *entry = dictionary_new();
        dictionary_appendlong(entry, sym("visible"), jcolumn_getvisible(column) ? 1 : 0);
        dictionary_appendlong(entry, sym("width"), jcolumn_getwidth(column));
        dictionary_appenddictionary(widths, jcolumn_getname(column), &entry->d_ob);
    }
    return widths;
}

// Stored names without a column in this view are skipped. Width and visibility are read
// separately, so a bad width does not lose the visibility.
void restore_columns(t_jdataview *dv, t_dictionary *widths)
{
    long count = 0;
    t_symbol **names = nullptr;
    if (!widths || dictionary_getkeys_ordered(widths, &count, &names) != KERNEL_ERR_NONE)
        return;
    for (long i = count - 1; i >= 0; --i) {
        t_jcolumn *column = jdataview_getnamedcolumn(dv, names[i]);
        t_dictionary *entry = column ? read_dictionary(widths, names[i]->s_name) : nullptr;
        t_atom_long visible = 0, width = 0;
        if (!entry)
            continue;
        // A stored width of 0 or less keeps the width the column has now.
        if (read_long(entry, "width", &width) && width > 0)
            jcolumn_setwidth(column, long(width));
        if (read_long(entry, "visible", &visible))
            jcolumn_setvisible(column, visible ? 1 : 0);
    }
    // The key array has to be released here, which is why the loop skips bad entries with continue
    // and does not return.
    dictionary_freekeys(widths, count, names);
}

// The size passed back is the one just read, so only the start moves.
void restore_scroll(t_jdataview *dv, t_atom_long position)
{
    double min = 0, max = 0, start = 0, size = 0;
    if (jdataview_getvertscrollvalues(dv, &min, &max, &start, &size) == 0)
        jdataview_setvertscrollvalues(dv, double(position), size);
}

} // namespace

// Keeps one sub-dictionary per view name, holding 1 or 0 per section name. It is updated in place,
// so sections not shown at the moment keep their earlier flag.
void jinspector_rememberdisclosure(t_jinspector *x)
{
    if (!x || !x->dv || !x->viewname)
        return;
    if (!x->disclosure)
        x->disclosure = dictionary_new();
    t_dictionary *open = read_dictionary(x->disclosure, x->viewname->s_name);
    if (!open) {
        open = dictionary_new();
        // Appended while still empty: the loop below fills it through `open`, which relies on the
        // parent holding this same object.
        dictionary_appenddictionary(x->disclosure, x->viewname, &open->d_ob);
    }
    for (t_jsection *s : sections(x))
        dictionary_appendlong(open, jdataview_section_getname(x->dv, s), jdataview_section_isopen(x->dv, s) ? 1 : 0);
}

// Sections without a stored flag stay as they are, and a view name never remembered changes
// nothing.
void jinspector_restoredisclosure(t_jinspector *x)
{
    t_dictionary *open = x && x->dv && x->disclosure && x->viewname
                             ? read_dictionary(x->disclosure, x->viewname->s_name)
                             : nullptr;
    if (!open)
        return;
    for (t_jsection *s : sections(x)) {
        t_atom_long flag = 0;
        if (read_long(open, jdataview_section_getname(x->dv, s)->s_name, &flag))
            jdataview_section_setopen(x->dv, s, flag ? 1 : 0);
    }
}

// Builds a new dictionary that passes to the caller, or answers null unless exactly one object is
// inspected.
t_dictionary *jinspector_getcachestate(t_jinspector *x)
{
    if (!one_inspectee(x))
        return nullptr;
    // Has to come before the clone below, or the open sections of the current view would be
    // missing from the state.
    jinspector_rememberdisclosure(x);
    t_dictionary *state = dictionary_new();
    dictionary_appendsym(state, sym("filtertext"), x->searchtext ? x->searchtext : sym(""));
    // A copy, because x->disclosure goes on changing and is freed when a state is restored.
    t_dictionary *disclosure = x->disclosure ? dictionary_clone(x->disclosure) : dictionary_new();
    dictionary_appenddictionary(state, sym("disclosurestate"), &disclosure->d_ob);
    double min = 0, max = 0, start = 0, size = 0;
    const bool scrolls = jdataview_getvertscrollvalues(x->dv, &min, &max, &start, &size) == 0;
    // Stored as a long because read_long accepts nothing else; a start of 37.8 is kept as 37.
    dictionary_appendlong(state, sym("scrollposition"), scrolls ? t_atom_long(start) : 0);
    dictionary_appendlong(state, sym("headervisible"), jdataview_getcolumnheaderheight(x->dv) > 0 ? 1 : 0);
    dictionary_appenddictionary(state, sym("columnwidths"), &column_widths(x->dv)->d_ob);
    if (t_jcolumn *column = sort_column(x->dv)) {
        dictionary_appendsym(state, sym("sortcolumn"), jcolumn_getname(column));
        dictionary_appendlong(state, sym("sortdirection"), jcolumn_getsortdirection(column));
    }
    return state;
}

// Each piece is optional and applied by itself, so a partial state restores what it has. The
// search text is not applied here.
void jinspector_restorecachestate(t_jinspector *x, t_dictionary *state)
{
    if (!one_inspectee(x) || !state)
        return;
    restore_columns(x->dv, read_dictionary(state, "columnwidths"));
    t_symbol *sortname = nullptr;
    t_atom_long direction = 0;
    // A name without a direction, or the reverse, leaves the sorting alone.
    if (read_symbol(state, "sortcolumn", &sortname) && read_long(state, "sortdirection", &direction))
        jdataview_sortcolumn(x->dv, sortname, direction);
    t_atom_long header = 0;
    if (read_long(state, "headervisible", &header)) {
        // Only shown or hidden was stored, so a visible header comes back at 24 whatever its
        // height was. The controller's flag is set along with it to keep the two in agreement.
        jdataview_setcolumnheaderheight(x->dv, header ? 24 : 0);
        *inspectorcontroller_showcolumnheader() = char(header ? 1 : 0);
    }
    if (t_dictionary *disclosure = read_dictionary(state, "disclosurestate")) {
        if (x->disclosure)
            object_free(x->disclosure);
        // Cloned so that the inspector can free its own copy later without touching the caller's
        // state.
        x->disclosure = dictionary_clone(disclosure);
        jinspector_restoredisclosure(x);
    }
    t_atom_long position = 0;
    // Scrolling comes last because columns, sorting and opened sections change the layout that the
    // position refers to.
    if (read_long(state, "scrollposition", &position))
        restore_scroll(x->dv, position);
}

// The object keeps the dictionary, so callers must not free it. The class name is checked before
// the cast because the key could hold another kind of object.
t_dictionary *jinspector_storedstate(t_object *o)
{
    t_object *state = nullptr;
    if (!o || object_obex_lookup(o, sym("inspectorstate"), &state) != KERNEL_ERR_NONE || !state ||
        object_classname(state) != sym("dictionary"))
        return nullptr;
    return reinterpret_cast<t_dictionary *>(state);
}

// Hands over the dictionary itself, not a copy, so the caller must not free it afterwards. A null
// state, as jinspector_getcachestate may answer, leaves an earlier stored one in place.
void jinspector_storestate(t_object *o, t_dictionary *state)
{
    if (o && state)
        object_obex_store(o, sym("inspectorstate"), &state->d_ob);
}
